// The animator fixture scripts' bodies and their registration in "AnimatorFixtures.dll".
#include "tests/Classes/Fixtures/AnimatorFixtures.h"

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"

namespace AnimatorFixtures
{
    // One mutable set for the whole process, so instances of both scripts add to the same counts.
    Counters& GetCounters()
    {
        static Counters s_Counters;
        return s_Counters;
    }

    void Skater::Update()
    {
        // The increment comes before the comparison: from a fresh count, 3 matches on the third
        // call only, and 0 is already passed on the first.
        if (++GetCounters().updates != m_SkateAtUpdate)
            return;
        // Without an animator the update still counts, but nothing is set.
        if (OrvixEngine::Animator* animator = GetComponent<OrvixEngine::Animator>())
            animator->SetBool(Tarmic::StringNew(u"skating"), true);
    }

    void Skater::OnStep()
    {
        ++GetCounters().steps;
    }

    void MoveTaker::OnAnimatorMove()
    {
        ++GetCounters().moves;
    }

    TARMIC_REGISTER_CLASS(kImageName, Skater)
    TARMIC_REGISTER_CLASS(kImageName, MoveTaker)
}
