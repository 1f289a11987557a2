// The effect showcase's controllers: a list of effects, one current, a copy of it placed where the
// ground is clicked or at a steady interval along a row or at random, the current one switched by
// keys and buttons, the ground's look and visibility, slow motion and the shared orbit switch.
// Four variants: prefabs with an immediate-mode GUI row; its own children, keeping the copies it
// made; prefabs with spawn heights by name; its children sorted by name with two labels, driven
// by the GUI-texture widgets' messages.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    using EffectList = Tarmic::Array<OrvixEngine::GameObject*>;
    using SpawnedEffects = System::Collections::Generic::List<OrvixEngine::GameObject*>;
    using SpawnHeights = System::Collections::Generic::Dictionary<TarmicString*, float>;

    struct EffectCycler : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EffectCycler, OrvixEngine::TarmicBehaviour, "Game", "EffectCycler")
        TARMIC_FIELD(bool, rowPlacement, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowStep, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowHalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowOffset, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Material*, groundMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Material*, altGroundMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(EffectList*, effects, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, currentIndex, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, intervalText, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, autoSpawn, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, slowMotion, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(SpawnCurrent)
        TARMIC_METHOD(OnMouseDown)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(PreviousEffect)
        TARMIC_METHOD(NextEffect)
        TARMIC_METHOD(AutoSpawnRoutine)
        TARMIC_METHOD(OnGUI)

        void Construct();
        // A copy of the current effect at (0, its own height, 0), active with its direct children.
        OrvixEngine::GameObject* SpawnCurrent();
        void OnMouseDown();
        void Update();
        void PreviousEffect();
        void NextEffect();
        System::Collections::IEnumerator* AutoSpawnRoutine();
        void OnGUI();
    };

    struct EffectCyclerGroups : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EffectCyclerGroups, OrvixEngine::TarmicBehaviour, "Game", "EffectCyclerGroups")
        TARMIC_FIELD(bool, rowPlacement, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowStep, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowHalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowOffset, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Renderer*, groundRenderer, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Collider*, groundCollider, Tarmic::kFieldPublic)
        TARMIC_FIELD(EffectList*, effects, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, currentIndex, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, intervalText, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, autoSpawn, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, slowMotion, Tarmic::kFieldPublic)
        TARMIC_FIELD(SpawnedEffects*, spawned, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(SpawnCurrent)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(PreviousEffect)
        TARMIC_METHOD(NextEffect)
        TARMIC_METHOD(ClearSpawned)
        TARMIC_METHOD(AutoSpawnRoutine)
        TARMIC_METHOD(PruneRoutine)
        TARMIC_METHOD(OnGUI)

        void Construct();
        void Start();
        // As the prefab cycler's; a copy of a looping effect is stopped after 2.5 s and removed once
        // spent, and every copy is kept in spawned.
        OrvixEngine::GameObject* SpawnCurrent();
        void Update();
        void PreviousEffect();
        void NextEffect();
        void ClearSpawned();
        System::Collections::IEnumerator* AutoSpawnRoutine();
        System::Collections::IEnumerator* PruneRoutine();
        void OnGUI();
    };

    struct EffectCyclerMaterials : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EffectCyclerMaterials, OrvixEngine::TarmicBehaviour, "Game", "EffectCyclerMaterials")
        TARMIC_FIELD(bool, rowPlacement, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowStep, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowHalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, rowOffset, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Material*, groundMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Material*, altGroundMaterial, Tarmic::kFieldPublic)
        TARMIC_FIELD(EffectList*, effects, Tarmic::kFieldPublic)
        TARMIC_FIELD(SpawnHeights*, spawnHeights, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, currentIndex, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, intervalText, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, autoSpawn, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, slowMotion, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(SpawnCurrent)
        TARMIC_METHOD(SpawnHeightOf)
        TARMIC_METHOD(OnMouseDown)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(PreviousEffect)
        TARMIC_METHOD(NextEffect)
        TARMIC_METHOD(AutoSpawnRoutine)
        TARMIC_METHOD(OnGUI)

        void Construct();
        // A copy at (0, the height its name's prefix gives, 0).
        OrvixEngine::GameObject* SpawnCurrent();
        // The height of the first prefix, in the order added, that begins the name; 0 for none.
        float SpawnHeightOf(TarmicString* name);
        void OnMouseDown();
        void Update();
        void PreviousEffect();
        void NextEffect();
        System::Collections::IEnumerator* AutoSpawnRoutine();
        void OnGUI();
    };

    struct EffectCyclerLabels : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EffectCyclerLabels, OrvixEngine::TarmicBehaviour, "Game", "EffectCyclerLabels")
        TARMIC_FIELD(OrvixEngine::GUIText*, nameLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GUIText*, counterLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Renderer*, groundRenderer, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Collider*, groundCollider, Tarmic::kFieldPublic)
        TARMIC_FIELD(EffectList*, effects, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, currentIndex, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, slowMotion, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, homePosition, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Quaternion, homeRotation, Tarmic::kFieldPublic)
        TARMIC_FIELD(SpawnedEffects*, spawned, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(SpawnCurrent)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(PreviousEffect)
        TARMIC_METHOD(NextEffect)
        TARMIC_METHOD(ClearSpawned)
        TARMIC_METHOD(PruneRoutine)
        TARMIC_METHOD(UpdateLabels)
        TARMIC_METHOD(OnToggleGround)
        TARMIC_METHOD(OnToggleOrbit)
        TARMIC_METHOD(OnToggleSlowMotion)
        TARMIC_METHOD(OnPrevious)
        TARMIC_METHOD(OnNext)

        void Construct();
        void Start();
        // A copy at (0, its own height, 0), only the copy activated; kept as the groups' are.
        OrvixEngine::GameObject* SpawnCurrent();
        void Update();
        void PreviousEffect();
        void NextEffect();
        void ClearSpawned();
        System::Collections::IEnumerator* PruneRoutine();
        void UpdateLabels();
        void OnToggleGround();
        void OnToggleOrbit();
        void OnToggleSlowMotion();
        void OnPrevious() { PreviousEffect(); }
        void OnNext() { NextEffect(); }
    };

    // The auto-spawn routine of the three variants that have one: a copy at once, then one every
    // interval of scaled time.
    struct AutoSpawnSteps : TimedRoutine
    {
        TARMIC_CLASS(AutoSpawnSteps, TimedRoutine, "Game", "AutoSpawnSteps", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::TarmicBehaviour*, owner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, wait, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        TarmicObject* get_Current();
        bool MoveNext();
    };

    // Every 5 s drops the destroyed copies from the owner's spawned list.
    struct PruneSteps : TimedRoutine
    {
        TARMIC_CLASS(PruneSteps, TimedRoutine, "Game", "PruneSteps", Tarmic::kTypeSealed)
        TARMIC_FIELD(SpawnedEffects*, spawned, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        TarmicObject* get_Current();
        bool MoveNext();
    };

    // The interval text with every match of the filter removed.
    TarmicString* FilterIntervalText(TarmicString* text);
}

TARMIC_EXTERN_TABLE(Game::EffectCycler)
TARMIC_EXTERN_TABLE(Game::EffectCyclerGroups)
TARMIC_EXTERN_TABLE(Game::EffectCyclerMaterials)
TARMIC_EXTERN_TABLE(Game::EffectCyclerLabels)
TARMIC_EXTERN_TABLE(Game::AutoSpawnSteps)
TARMIC_EXTERN_TABLE(Game::PruneSteps)
