// Pulls an object toward a target each frame; the follow factors scale the target's coordinates,
// and a z factor of exactly 0 keeps the follower's own depth.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct PositionFollower : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PositionFollower, OrvixEngine::TarmicBehaviour, "Game", "PositionFollower")
        TARMIC_FIELD(OrvixEngine::Component*, target, Tarmic::kFieldPublic)
        // Looked at once, at start.
        TARMIC_FIELD(OrvixEngine::Transform*, lookTarget, Tarmic::kFieldPublic)
        // Interpolation rate per second.
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, followFactors, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        // A missing target or look target is a null reference.
        void Start();
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::PositionFollower)
