// The hop series of the swaying props and the mover's tumbling jumps.
#include "Scripts/Game/Rink/HoppingProps.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Rink/PropTweens.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    using namespace PropTweens;

    namespace
    {
        constexpr float kHopPause = 0.25f;
        constexpr float kJumpTime = 0.5f;
        constexpr float kLandWait = 0.4f;

        void MoveY(GameObject* body, float y, float duration, int32_t ease) { MoveAxis(body, "y", y, duration, ease); }
    }

    // ---- the series props ----

    void HoppingProp::Construct()
    {
        hopHeight = 0.45f;
        hopTime = 0.15f;
    }

    void HoppingProp::BeginSeries(bool showBody)
    {
        // Ends a series still running, so that two never drive the same body. This happens even
        // when there is no body to start a new one with.
        StopAllCoroutines();
        if (body == nullptr)
            return;
        if (showBody)
            body->SetActive(true);
        OrvixEngine::Transform* pose = body->GetTransform();
        pose->SetLocalPosition(Vector3{ 0.0f, 0.0f, 0.0f });
        pose->SetLocalEulerAngles(Vector3{ 0.0f, QuarterTurn(), 0.0f });
        StartSeries();
    }

    // BeginSeries comes here only with a body, and the routine's own restart relies on that same
    // check.
    void HoppingProp::StartSeries()
    {
        HopSeriesRoutine* routine = static_cast<HopSeriesRoutine*>(Tarmic::ObjectNew(HopSeriesRoutine::Class()));
        routine->prop = this;
        TimedRoutine::Run(this, routine);
    }

    bool HopSeriesRoutine::MoveNext()
    {
        GameObject* body = prop->body;
        const float hop = prop->hopTime;
        enum : int32_t
        {
            kStart,
            kUp,
            kDown,
            kPause,
            kFinalUp,
            kFinalDown,
        };
        switch (step)
        {
            case kStart:
                // The integer range excludes 3, so this gives one or two plain hops. The closing
                // hop with its turn always follows, which makes a series two or three hops long.
                hops = OrvixEngine::Random::Range(1, 3);
                done = 0;
                MoveY(body, prop->hopHeight, hop, kOutCubic);
                GoTo(this, kUp);
                return true;
            case kUp:
                // Returning true without changing the step keeps the routine waiting in the same
                // case until the rise has had its time.
                if (!Waited(hop))
                    return true;
                MoveY(body, 0.0f, hop, kOutCubic);
                GoTo(this, kDown);
                return true;
            case kDown:
                if (!Waited(hop))
                    return true;
                GoTo(this, kPause);
                return true;
            case kPause:
                if (!Waited(kHopPause))
                    return true;
                // With hops = 2, the first pause makes done 1 and starts another plain hop; the
                // second makes it 2 and goes on to the closing hop.
                if (++done < hops)
                {
                    MoveY(body, prop->hopHeight, hop, kOutCubic);
                    GoTo(this, kUp);
                    return true;
                }
                {
                    MoveY(body, prop->hopHeight, hop, kOutCubic);
                    // The turn lasts as long as the rise and fall together, 0.3 seconds at the
                    // default hopTime, so it spans the whole closing hop.
                    TurnTo(body, QuarterTurn(), 2.0f * hop, kInOutCubic);
                }
                GoTo(this, kFinalUp);
                return true;
            case kFinalUp:
                if (!Waited(hop))
                    return true;
                MoveY(body, 0.0f, hop, kOutCubic);
                GoTo(this, kFinalDown);
                return true;
            default:
                if (!Waited(hop))
                    return true;
                // A new routine takes over with a fresh draw, so the hopping repeats until the
                // coroutines are stopped.
                prop->StartSeries();
                return false;
        }
    }

    void RandomShowHideProp::OnHit()
    {
        ContactTarget::OnHit();
        // Without this the series would go on moving the hidden body and keep restarting itself.
        // The body stays hidden until something activates it, as BeginSeries does when showBody is
        // true.
        StopAllCoroutines();
        if (body != nullptr)
            body->SetActive(false);
    }

    // ---- the mover ----

    void RandomMover::Start()
    {
        countdown = OrvixEngine::Random::Range(minInterval, maxInterval);
        // The second draw takes a random part of the first, so movers that start together do not
        // jump together. With an interval of 2 to 4 and a first draw of 3, the first jump comes
        // after 0 to 3 seconds.
        countdown = OrvixEngine::Random::Range(0.0f, countdown);
        if (body == nullptr)
            return;
        OrvixEngine::Transform* pose = body->GetTransform();
        const Vector3 at = pose->GetLocalPosition();
        pose->SetLocalPosition(Vector3{ at.x, restHeight, at.z });
    }

    void RandomMover::Update()
    {
        countdown -= OrvixEngine::Time::get_deltaTime();
        if (countdown > 0.0f)
            return;
        // Counted from the start of a hop, not its end. A hop takes about 0.9 seconds (kJumpTime
        // plus kLandWait), so minInterval has to exceed that for one to finish before the next
        // begins.
        countdown = OrvixEngine::Random::Range(minInterval, maxInterval);
        if (body == nullptr)
            return;
        MoverHopRoutine* routine = static_cast<MoverHopRoutine*>(Tarmic::ObjectNew(MoverHopRoutine::Class()));
        routine->mover = this;
        TimedRoutine::Run(this, routine);
    }

    void RandomMover::OnDisable()
    {
        // The tween engine moves the body apart from the routine, so its tweens are ended
        // explicitly when the mover is disabled.
        Tweener::Stop(body, false);
    }

    bool MoverHopRoutine::MoveNext()
    {
        GameObject* body = mover->body;
        switch (step)
        {
            case 0:
            {
                const float a = QuarterTurn(), b = QuarterTurn(), c = QuarterTurn();
                body->GetTransform()->SetLocalEulerAngles(Vector3{ a, b, c });
                MoveY(body, mover->jumpHeight, kJumpTime, kOutCubic);
                Next();
                return true;
            }
            case 1:
                if (!Waited(kJumpTime))
                    return true;
                // The rise eases out and the fall eases in, so the body slows toward the top and
                // gathers speed downward. It falls to restHeight, the height Start gave it.
                MoveY(body, mover->restHeight, kJumpTime, kInCubic);
                Next();
                return true;
            default:
                // The fall takes 0.5 seconds but this wait is 0.4, so the hit effect appears about
                // 0.1 seconds before the body is fully down. A change to kJumpTime shifts that
                // lead.
                if (!Waited(kLandWait))
                    return true;
                mover->SpawnHitEffect();
                return false;
        }
    }
}

TARMIC_DEFINE_TABLE(Game::HoppingProp)
TARMIC_DEFINE_TABLE(Game::HopSeriesRoutine)
TARMIC_DEFINE_TABLE(Game::RandomWaveProp)
TARMIC_DEFINE_TABLE(Game::RandomShowHideProp)
TARMIC_DEFINE_TABLE(Game::RandomMover)
TARMIC_DEFINE_TABLE(Game::MoverHopRoutine)
