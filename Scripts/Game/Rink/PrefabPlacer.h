// Places copies of prefabs at world positions under itself: the run's formations and the menus'
// scenes use the one that woke last.
#pragma once

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct PrefabPlacer : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PrefabPlacer, OrvixEngine::TarmicBehaviour, "Game", "PrefabPlacer")
        TARMIC_FIELD(OrvixEngine::GameObject*, unusedA, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, unusedB, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, prefabs, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(PrefabPlacer*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Instance)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(RandomPrefab)
        TARMIC_METHOD(Place)

        static PrefabPlacer* Instance() { return s_Instance; }
        void Awake() { s_Instance = this; }
        // Any of the prefabs; null, with an error, when there are none.
        OrvixEngine::GameObject* RandomPrefab();
        // A copy under the placer, at exactly the world position.
        void Place(OrvixEngine::GameObject* prefab, OrvixEngine::Vector3 position);
    };
}

TARMIC_EXTERN_TABLE(Game::PrefabPlacer)
