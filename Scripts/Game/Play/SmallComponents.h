// Small components of the play scene: the rising coin counter, the list of outfit skins, the random
// start pose and the child made from a prefab at start.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    struct PointsPopup;

    // Waits a frame (the batch-mode player resumes no end-of-frame waits), then the rise.
    struct PopupRiseRoutine : TimedRoutine
    {
        TARMIC_CLASS(PopupRiseRoutine, TimedRoutine, "Game", "PopupRiseRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(PointsPopup*, popup, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // The floating coin counter: each time it is enabled it rises from its height at wake-up and then
    // hides itself.
    struct PointsPopup : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PointsPopup, OrvixEngine::TarmicBehaviour, "Game", "PointsPopup")
        TARMIC_FIELD(OrvixEngine::TextMesh*, frontText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::TextMesh*, backText, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, riseHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, riseTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, baseY, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(SetValue)
        TARMIC_METHOD(Hide)

        void Construct();
        void Awake();
        void OnEnable();
        // "+n" for a positive value, nothing otherwise, on both texts.
        void SetValue(int32_t value);
        void Hide();
    };

    // The skins: every texture of the outfit folder, named by a fixed prefix and the texture's name.
    struct OutfitPartList : TarmicObject
    {
        TARMIC_CLASS(OutfitPartList, TarmicObject, "Game", "OutfitPartList", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(bool, loaded, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<OrvixEngine::Texture2D*>*, textures, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<TarmicString*>*, partNames, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Load)
        TARMIC_METHOD(FindTexture)
        TARMIC_METHOD(RandomPartName)
        TARMIC_METHOD(RandomNameOtherThan)
        TARMIC_METHOD(Count)

        // Once a run.
        static void Load();
        // Null for a name that is not in the list.
        static OrvixEngine::Texture2D* FindTexture(TarmicString* name);
        // Any of the names; the empty name when there are none.
        static TarmicString* RandomPartName();
        // One draw among the names that differ from the name; null when there are none.
        static TarmicString* RandomNameOtherThan(TarmicString* name);
        static int32_t Count();
    };

    // One of the two start poses at random.
    struct RandomAnimationPicker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomAnimationPicker, OrvixEngine::TarmicBehaviour, "Game", "RandomAnimationPicker")
        TARMIC_METHOD(Start)
        void Start();
    };

    // Its prefab as its own child, at the origin, at start.
    struct ChildPrefabAttacher : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ChildPrefabAttacher, OrvixEngine::TarmicBehaviour, "Game", "ChildPrefabAttacher")
        TARMIC_FIELD(OrvixEngine::GameObject*, prefab, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)
        void Start();
    };
}

TARMIC_EXTERN_TABLE(Game::PopupRiseRoutine)
TARMIC_EXTERN_TABLE(Game::PointsPopup)
TARMIC_EXTERN_TABLE(Game::OutfitPartList)
TARMIC_EXTERN_TABLE(Game::RandomAnimationPicker)
TARMIC_EXTERN_TABLE(Game::ChildPrefabAttacher)
