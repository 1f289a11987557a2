// The goal's shutters, its random corner, the goalie's dive and the intro.
#include "Scripts/Game/Play/GoalieController.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    using OrvixEngine::Component;
    using OrvixEngine::Vector3;

    namespace
    {
        // Ease code 4: out cubic.
        constexpr int32_t kOutCubic = Tween::kEaseCubicOut;
        constexpr float kCloseTime = 0.25f;
        constexpr float kOpenTime = 0.15f;
        constexpr float kDiveTime = 0.3f;

        // The closed pose of each shutter: the upper ones about x, the lower ones about the vertical.
        const Vector3 kUpperAClosed{ 90.0f, 0.0f, 0.0f };
        // The two lower shutters close with opposite signs, -90 and 90, so they swing in mirrored
        // directions, while both upper ones use the same angle.
        const Vector3 kLowerAClosed{ 0.0f, -90.0f, 0.0f };
        const Vector3 kUpperBClosed{ 90.0f, 0.0f, 0.0f };
        const Vector3 kLowerBClosed{ 0.0f, 90.0f, 0.0f };

        // The kind string does two jobs: it is the argument's key, and its first letter picks the
        // tween. "angles" goes to RotateTo and "z" to MoveTo, so a new key beginning with 'a'
        // would also rotate.
        void Tween(Component* target, const char* kind, TarmicObject* value, float duration, bool local)
        {
            // A shutter or body left unassigned in the scene is skipped, so the other parts still
            // move.
            if (target == nullptr)
                return;
            System::Collections::Hashtable* args =
                TweenArgs({ { kind, value }, { "duration", Boxed(duration) }, { "ease", Boxed<int32_t>(kOutCubic) }, { "local", Boxed(local) } });
            if (kind[0] == 'a')
                Tweener::RotateTo(target->gameObject(), args);
            else
                Tweener::MoveTo(target->gameObject(), args);
        }
    }

    void GoalieController::Close(Component* shutter, Vector3 closed)
    {
        Tween(shutter, "angles", Boxed(closed), kCloseTime, true);
    }

    void GoalieController::Open(Component* shutter)
    {
        Tween(shutter, "angles", Boxed(Vector3{ 0.0f, 0.0f, 0.0f }), kOpenTime, true);
    }

    void GoalieController::StartGuard()
    {
        if (CharacterAnimator* animator = GetComponentInChildren<CharacterAnimator>())
            animator->SetGuard();
    }

    void GoalieController::CloseCorners()
    {
        Close(upperA, kUpperAClosed);
        Close(upperB, kUpperBClosed);
        Close(lowerA, kLowerAClosed);
        Close(lowerB, kLowerBClosed);
    }

    // Only opens a shutter and closes none, so CloseCorners has to come first if a single corner
    // is to stand open. For example, chosen 0 with r 0.7 sets chosenAim to aimA, openUpper to 1
    // and decoyAim to aimB, and opens upperA.
    void GoalieController::OpenRandomCorner()
    {
        OrvixEngine::Transform* const aims[2] = { aimA, aimB };
        // The value indexes the two aim points and also gives the decoy as 1 - chosen, so it must
        // stay 0 or 1.
        const int32_t chosen = OrvixEngine::Random::Range(0, 2);
        chosenAim = aims[chosen];
        const float r = OrvixEngine::Random::Range(0.0f, 1.0f);
        // A draw of exactly 0.5 counts as the lower corner.
        openUpper = r > 0.5f ? 1 : 0;
        if (chosen == 0)
            Open(openUpper == 1 ? upperA : lowerA);
        else
            Open(openUpper == 1 ? upperB : lowerB);
        // The other aim point is the decoy; drawing until one differs would never end with one aim
        // point in both fields.
        decoyAim = aims[1 - chosen];
        if (aimA == aimB)
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8("Both aim points of the goal are the same: the goalie dives to the open corner"), nullptr);
    }

    // Needs decoyAim from OpenRandomCorner or SetDecoyAim. Without it the body stays where it is,
    // but the dive animation still fires.
    void GoalieController::Dive()
    {
        if (body != nullptr && decoyAim != nullptr)
            Tween(body, "z", Boxed(decoyAim->GetPosition().z), kDiveTime, false);
        if (CharacterAnimator* animator = GetComponentInChildren<CharacterAnimator>())
            animator->TriggerDive();
    }

    void GoalieController::StartIntro()
    {
        GoalieIntroRoutine* routine = static_cast<GoalieIntroRoutine*>(Tarmic::ObjectNew(GoalieIntroRoutine::Class()));
        routine->goalie = this;
        TimedRoutine::Run(this, routine);
    }

    // Each call handles at most one step and returns true until the last one. With the waits
    // below, the corners close at about 0.15 s, the single corners open at 0.45, 0.65, 0.85 and
    // 1.05 s, and the last one closes at 1.25 s.
    bool GoalieIntroRoutine::MoveNext()
    {
        GoalieController* g = goalie;
        // The waits after each step, then what each step does.
        static constexpr float kWaits[] = { 0.15f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f };
        // Step 0 has no wait. The bounds keep the index step - 1 within the six entries.
        if (step > 0 && step <= 6 && !Waited(kWaits[step - 1]))
            return true;
        switch (step)
        {
            case 0:
                break;
            case 1:
                g->CloseCorners();
                break;
            case 2:
                GoalieController::Open(g->upperA);
                break;
            case 3:
                // Closing takes 0.25 s but the next step follows after 0.2 s, so this shutter is
                // still finishing its turn when the corner after next starts to open.
                GoalieController::Close(g->upperA, kUpperAClosed);
                GoalieController::Open(g->upperB);
                break;
            case 4:
                GoalieController::Close(g->upperB, kUpperBClosed);
                GoalieController::Open(g->lowerA);
                break;
            case 5:
                GoalieController::Close(g->lowerA, kLowerAClosed);
                GoalieController::Open(g->lowerB);
                break;
            // Reached at step 6: it closes the last shown corner and ends the routine without
            // moving on to another step.
            default:
                GoalieController::Close(g->lowerB, kLowerBClosed);
                return false;
        }
        Next();
        return true;
    }
}

TARMIC_DEFINE_TABLE(Game::GoalieIntroRoutine)
TARMIC_DEFINE_TABLE(Game::GoalieController)
