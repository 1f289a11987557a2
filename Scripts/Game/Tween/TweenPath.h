// A path for move tweens: world positions of its node transforms, in order.
#pragma once

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    struct TweenPath : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TweenPath, OrvixEngine::TarmicBehaviour, "Game", "TweenPath")
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::Transform*>*, nodes, Tarmic::kFieldPublic)
    };
}

TARMIC_EXTERN_TABLE(Game::TweenPath)
