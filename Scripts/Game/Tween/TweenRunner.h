// The hidden behaviour that runs the tween timeline once a frame, after the Update behaviours. It
// lives on an object of its own that survives scene loads.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct TweenRunner : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TweenRunner, OrvixEngine::TarmicBehaviour, "Game", "TweenRunner", Tarmic::kTypeSealed)
        TARMIC_METHOD(LateUpdate)

        void LateUpdate();
    };
}

TARMIC_EXTERN_TABLE(Game::TweenRunner)
