// A decoration that turns while enabled. The rink's props only switch it on and off; the menus
// give it its random turn and drift.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct RandomRotator : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomRotator, OrvixEngine::TarmicBehaviour, "Game", "RandomRotator")
        TARMIC_FIELD(float, degreesPerSecond, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)

        void Construct() { degreesPerSecond = 180.0f; }
        // About its own vertical axis.
        void Update();
    };
}
