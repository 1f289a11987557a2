// Inactive copies of effect prefabs made ahead of time and handed out in turn, so that showing an
// effect makes no object. The static operations act on the pool that woke last.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    using EffectCopies = System::Collections::Generic::List<OrvixEngine::GameObject*>;
    using EffectPools = System::Collections::Generic::Dictionary<int32_t, EffectCopies*>;
    using EffectCursors = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    struct PrefabPool : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PrefabPool, OrvixEngine::TarmicBehaviour, "Game", "PrefabPool")
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, prefabs, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<int32_t>*, counts, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, hideInHierarchy, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, ready, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EffectPools*, pools, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EffectCursors*, cursors, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(PrefabPool*, instance, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Preload)
        TARMIC_METHOD(Spawn)
        TARMIC_METHOD(Unload)
        TARMIC_METHOD(IsReady)

        void Construct();
        void Awake();
        // Every prefab with its count; a prefab without one gets no copies, with a warning.
        void Start();
        // Appends count copies, inactive, their auto-destruction set to deactivate and their light
        // fades kept; a new prefab's cursor starts at 0.
        static void Preload(OrvixEngine::GameObject* prefab, int32_t count);
        // The next copy in turn, whether or not the one before is still in use; activated when
        // asked. Null, with an error, for a prefab with no copies.
        static OrvixEngine::GameObject* Spawn(OrvixEngine::GameObject* prefab, bool activate);
        // Destroys every copy, in use or not, and forgets the prefab.
        static void Unload(OrvixEngine::GameObject* prefab);
        static bool IsReady();
        // True when the current pool holds copies of the prefab; false, without a message, when
        // it holds none or no pool is awake.
        static bool Holds(OrvixEngine::GameObject* prefab);
        static PrefabPool* Current();

    private:
        // The live current pool and the prefab's key, or false with an error.
        static bool Reach(OrvixEngine::GameObject* prefab, PrefabPool*& pool, int32_t& key);
    };
}

TARMIC_EXTERN_TABLE(Game::PrefabPool)
