// Holds one instance of itself for whoever asks; the first ask makes one on a game object of its
// own, since a component that belongs to no object is never alive.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct InstanceHolder : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(InstanceHolder, OrvixEngine::TarmicBehaviour, "Game", "InstanceHolder")
        TARMIC_STATIC_FIELD(InstanceHolder*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD(SetInstance)
        TARMIC_METHOD(GetInstance)

        static constexpr const char* kObjectName = "InstanceHolder";

        static void SetInstance(InstanceHolder* instance) { s_Instance = instance; }
        // The stored one, or a new one when it is null by the engine's test (destroyed counts).
        static InstanceHolder* GetInstance();
    };
}

TARMIC_EXTERN_TABLE(Game::InstanceHolder)
