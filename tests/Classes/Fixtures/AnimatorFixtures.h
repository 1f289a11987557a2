// The fixture script assembly "AnimatorFixtures.dll", compiled ahead of time like the game's
// scripts: a skater that turns its animator's "skating" bool at a frame and counts the clip's
// event, and a behaviour that takes the animator's move for itself.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace AnimatorFixtures
{
    constexpr const char* kImageName = "AnimatorFixtures.dll";

    struct Counters
    {
        int32_t steps = 0;
        int32_t moves = 0;
        int32_t updates = 0;
    };
    Counters& GetCounters();

    struct Skater : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Skater, OrvixEngine::TarmicBehaviour, "AnimatorFixtures", "Skater")
        TARMIC_FIELD(int32_t, m_SkateAtUpdate, Tarmic::kFieldPublic)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnStep)

        // At the m_SkateAtUpdate-th Update: SetBool("skating", true) on the animator beside it.
        void Update();
        // The clip's animation event.
        void OnStep();
    };

    struct MoveTaker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(MoveTaker, OrvixEngine::TarmicBehaviour, "AnimatorFixtures", "MoveTaker")
        TARMIC_METHOD(OnAnimatorMove)

        void OnAnimatorMove();
    };
}
