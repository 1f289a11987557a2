// Jitters an object's local position about where it stood when the shake began, for a while; the
// impact view of the run starts it.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct Shaker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Shaker, OrvixEngine::TarmicBehaviour, "Game", "Shaker")
        // Per-axis scale of the offsets.
        TARMIC_FIELD(OrvixEngine::Vector3, amplitude, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, magnitude, Tarmic::kFieldPublic)
        // The lowest random factor of an offset.
        TARMIC_FIELD(float, minFactor, Tarmic::kFieldPublic)
        // Seconds; 0 or less shakes for as good as ever.
        TARMIC_FIELD(float, duration, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, shakeOnStart, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, timeLeft, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, origin, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Shake)
        TARMIC_METHOD(Update)

        static constexpr float kEndlessDuration = 99999.0f;

        void Construct();
        void Start();
        // A running shake goes on from its own origin: it is not restarted.
        void Shake();
        // Each offset: amplitude × magnitude × a factor in [minFactor, 1] × a random sign, drawn
        // factor then sign per axis, x first. The last frame puts the object back at its origin.
        void Update();
        bool IsShaking() const { return timeLeft > 0.0f; }
    };
}

TARMIC_EXTERN_TABLE(Game::Shaker)
