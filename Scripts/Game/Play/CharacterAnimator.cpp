// The character animator's operations over the fixed parameter names.
#include "Scripts/Game/Play/CharacterAnimator.h"

#include <initializer_list>
#include <utility>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    namespace GT = GameTexts;

    namespace
    {
        // A new managed string is made on each call; none is kept between calls.
        TarmicString* Parameter(const char* name) { return Tarmic::StringNewUTF8(name); }

        // Writes the pairs in list order. A parameter that is not listed keeps its value, so each
        // state below must list all the flags it needs changed.
        void SetBools(OrvixEngine::Animator* animator, std::initializer_list<std::pair<const char*, bool>> values)
        {
            for (const auto& [name, value] : values)
                animator->SetBool(Parameter(name), value);
        }

        void Fire(OrvixEngine::Animator* animator, const char* name)
        {
            animator->SetTrigger(Parameter(name));
        }
    }

    void CharacterAnimator::ResetStates()
    {
        // The guard flag is not in this list: SetGuard raises it and TriggerDive lowers it.
        SetBools(animator, { { GT::kIdleParameter, true }, { GT::kSkatingParameter, false }, { GT::kBrakingParameter, false },
                               { GT::kDuelStanceParameter, false }, { GT::kEvadingParameter, false }, { GT::kRevivedParameter, false } });
    }

    void CharacterAnimator::SetDuelStance()
    {
        // Braking is not touched here; TriggerDuelStart is the operation that lowers it for a
        // duel.
        SetBools(animator, { { GT::kIdleParameter, false }, { GT::kSkatingParameter, false }, { GT::kEvadingParameter, false },
                               { GT::kDuelStanceParameter, true } });
    }

    void CharacterAnimator::SetSkating()
    {
        // Lowering braking and evading makes this the way back from SetBraking and SetEvading,
        // which only raise their own flag.
        SetBools(animator, { { GT::kIdleParameter, false }, { GT::kSkatingParameter, true }, { GT::kBrakingParameter, false },
                               { GT::kEvadingParameter, false } });
    }

    // Raises one flag on top of the current state, so skating stays as it was while the character
    // brakes.
    void CharacterAnimator::SetBraking() { SetBools(animator, { { GT::kBrakingParameter, true } }); }
    void CharacterAnimator::SetEvading() { SetBools(animator, { { GT::kEvadingParameter, true } }); }
    void CharacterAnimator::TriggerShot() { Fire(animator, GT::kShotParameter); }

    void CharacterAnimator::SetRevived()
    {
        // Writes the same six flags as ResetStates, but with revived raised in place of idle.
        // ResetStates is what lowers revived again.
        SetBools(animator, { { GT::kIdleParameter, false }, { GT::kSkatingParameter, false }, { GT::kBrakingParameter, false },
                               { GT::kDuelStanceParameter, false }, { GT::kEvadingParameter, false }, { GT::kRevivedParameter, true } });
    }

    void CharacterAnimator::TriggerDuelStart()
    {
        // The movement flags go down before the trigger is set, so the duel's start does not
        // compete with skating or braking.
        SetBools(animator, { { GT::kSkatingParameter, false }, { GT::kBrakingParameter, false } });
        Fire(animator, GT::kDuelStartParameter);
    }

    void CharacterAnimator::TriggerDuelMoveA() { Fire(animator, GT::kDuelMoveAParameter); }
    void CharacterAnimator::TriggerDuelMoveB() { Fire(animator, GT::kDuelMoveBParameter); }
    void CharacterAnimator::TriggerDuelEndA() { Fire(animator, GT::kDuelEndAParameter); }
    void CharacterAnimator::TriggerDuelEndB() { Fire(animator, GT::kDuelEndBParameter); }
    void CharacterAnimator::TriggerKnockDown() { Fire(animator, GT::kKnockDownParameter); }

    void CharacterAnimator::SetGuard()
    {
        // Guard replaces idle as the resting state; the two are written together so that they are
        // not both raised.
        SetBools(animator, { { GT::kIdleParameter, false }, { GT::kGuardParameter, true } });
    }

    void CharacterAnimator::TriggerDive()
    {
        // Idle and guard are both lowered first, so neither resting state is still asked for when
        // the dive is triggered.
        SetBools(animator, { { GT::kIdleParameter, false }, { GT::kGuardParameter, false } });
        Fire(animator, GT::kDiveParameter);
    }

    void CharacterAnimator::TriggerStumble() { Fire(animator, GT::kStumbleParameter); }
    void CharacterAnimator::TriggerGetUp() { Fire(animator, GT::kGetUpParameter); }

    void CharacterAnimator::PlayPoseA()
    {
        // The blend is written before the trigger so that the pose starts with this call's draw
        // and not with the one left from an earlier pose.
        animator->SetFloat(Parameter(GT::kPoseBlendParameter), OrvixEngine::Random::Range(0.0f, 1.0f));
        Fire(animator, GT::kPoseAParameter);
    }

    void CharacterAnimator::PlayPoseB()
    {
        // Shares the blend parameter with PlayPoseA, so each pose draws its own value anew.
        animator->SetFloat(Parameter(GT::kPoseBlendParameter), OrvixEngine::Random::Range(0.0f, 1.0f));
        Fire(animator, GT::kPoseBParameter);
    }
}

TARMIC_DEFINE_TABLE(Game::CharacterAnimator)
