// A decoration that spins about an axis while enabled, optionally from a random angle at a random
// speed. The rink's props only switch it on and off.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct RandomRotator : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomRotator, OrvixEngine::TarmicBehaviour, "Game", "RandomRotator")
        TARMIC_FIELD(OrvixEngine::Vector3, axis, Tarmic::kFieldPublic)
        // Degrees per second.
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, invert, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, randomStart, Tarmic::kFieldPublic)
        // The lowest random speed, as a fraction of speed.
        TARMIC_FIELD(float, speedVariance, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        // With randomStart: whole-degree start angles masked by the axis, then a speed between
        // speed × speedVariance and speed in a random direction.
        void Start();
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::RandomRotator)
