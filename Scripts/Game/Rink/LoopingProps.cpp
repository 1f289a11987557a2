// The looping props' tweens and routines.
#include "Scripts/Game/Rink/LoopingProps.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Rink/PropTweens.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    using namespace PropTweens;

    namespace
    {
        constexpr float kSquareHalf = 0.5f;
        constexpr float kCornerTurnTime = 0.1f;
        constexpr float kTurnTime = 0.5f;
        constexpr float kSwayStagger = 0.25f;

        // The patrol's and the rotate loop's hover: the body at its rest height, a random quarter
        // turn, and the bob above it.
        void StartHover(GameObject* body, float restY, float height, float duration)
        {
            SetLocalY(body, restY);
            SetYaw(body, QuarterTurn());
            MoveAxis(body, "y", restY + height, duration, kInOutSine, 0.0f, kPingPong);
        }

        Vector3 Corner(int32_t i)
        {
            const float h = kSquareHalf;
            static const float corners[4][2] = { { 1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f }, { -1.0f, 1.0f } };
            return Vector3{ h * corners[i % 4][0], 0.0f, h * corners[i % 4][1] };
        }
    }

    // ---- the square walker ----

    void LoopingPropMover::Construct()
    {
        hoverHeight = 0.25f;
        hoverTime = 0.15f;
        legTime = 1.5f;
    }

    void LoopingPropMover::OnEnable()
    {
        if (walker != nullptr)
            StartSquare();
        if (hoverer != nullptr)
        {
            SetLocalY(hoverer, 0.0f);
            MoveAxis(hoverer, "y", hoverHeight, hoverTime, kOutCubic, 0.0f, kPingPong);
        }
    }

    void LoopingPropMover::OnDisable()
    {
        StopAllCoroutines();
        Tweener::Stop(walker, false);
        Tweener::Stop(hoverer, false);
    }

    void LoopingPropMover::StartSquare()
    {
        SquareRoutine* routine = static_cast<SquareRoutine*>(Tarmic::ObjectNew(SquareRoutine::Class()));
        routine->mover = this;
        TimedRoutine::Run(this, routine);
    }

    bool SquareRoutine::MoveNext()
    {
        GameObject* walker = mover->walker;
        if (step == 0)
        {
            walker->GetTransform()->SetLocalPosition(Corner(0));
            corner = 1;
        }
        else if (!Waited(mover->legTime))
            return true;
        else if (++corner == 5)
        {
            mover->StartSquare();
            return false;
        }
        Tweener::MoveTo(walker, TweenArgs({ { "position", Boxed(Corner(corner)) }, { "local", Boxed(true) }, { "duration", Boxed(mover->legTime) },
                                    { "ease", Boxed(kLinear) } }));
        TurnTo(walker, 90.0f * static_cast<float>(corner) + 180.0f, kCornerTurnTime, kOutCubic);
        Next();
        return true;
    }

    // ---- the patrol ----

    void TweenPatrol::Construct()
    {
        hoverHeight = 0.1f;
        hoverTime = 4.0f;
    }

    void TweenPatrol::Awake()
    {
        if (body != nullptr)
            restY = body->GetTransform()->GetLocalPosition().y;
    }

    void TweenPatrol::OnEnable()
    {
        if (body != nullptr)
            StartHover(body, restY, hoverHeight, hoverTime);
    }

    void TweenPatrol::OnDisable()
    {
        StopAllCoroutines();
        Tweener::Stop(body, false);
    }

    // ---- the rotate loop ----

    void RandomRotateLoop::Construct()
    {
        hoverHeight = 0.1f;
        hoverTime = 4.0f;
    }

    // Its rest height: a hover that started from wherever a disable left the body would creep upward
    // with every reuse of its piece.
    void RandomRotateLoop::Awake()
    {
        if (body != nullptr)
            restY = body->GetTransform()->GetLocalPosition().y;
    }

    void RandomRotateLoop::OnEnable()
    {
        StopAllCoroutines();
        if (body == nullptr)
            return;
        Tweener::Stop(body, false);
        StartHover(body, restY, hoverHeight, hoverTime);
        StartTurn();
    }

    void RandomRotateLoop::OnDisable()
    {
        StopAllCoroutines();
        Tweener::Stop(body, false);
    }

    void RandomRotateLoop::StartTurn()
    {
        TurnRoutine* routine = static_cast<TurnRoutine*>(Tarmic::ObjectNew(TurnRoutine::Class()));
        routine->loop = this;
        TimedRoutine::Run(this, routine);
    }

    bool TurnRoutine::MoveNext()
    {
        if (step == 0)
        {
            pause = OrvixEngine::Random::Range(1, 3);
            Next();
            return true;
        }
        if (!Waited(static_cast<float>(pause)))
            return true;
        TurnTo(loop->body, QuarterTurn(), kTurnTime, kOutCubic);
        loop->StartTurn();
        return false;
    }

    // ---- the swaying items ----

    void TweenBackAndForth::Construct()
    {
        swayDistance = 0.15f;
        swayTime = 3.0f;
    }

    void TweenBackAndForth::Awake()
    {
        if (items == nullptr || items->Length() == 0 || items->Data()[0] == nullptr)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8("TweenBackAndForth: no first item to read the rest depth from; the items stand still"), nullptr);
            items = nullptr;
            return;
        }
        restZ = items->Data()[0]->GetTransform()->GetLocalPosition().z;
    }

    void TweenBackAndForth::OnEnable()
    {
        for (uint32_t i = 0; items != nullptr && i < items->Length(); ++i)
        {
            GameObject* item = items->Data()[i];
            if (item == nullptr)
                continue;
            SetLocalZ(item, restZ);
            MoveAxis(item, "z", restZ + swayDistance, swayTime, kInOutSine, kSwayStagger * static_cast<float>(i), kPingPong);
        }
    }

    void TweenBackAndForth::OnDisable()
    {
        for (uint32_t i = 0; items != nullptr && i < items->Length(); ++i)
            Tweener::Stop(items->Data()[i], false);
    }
}

TARMIC_DEFINE_TABLE(Game::LoopingPropMover)
TARMIC_DEFINE_TABLE(Game::SquareRoutine)
TARMIC_DEFINE_TABLE(Game::TweenPatrol)
TARMIC_DEFINE_TABLE(Game::RandomRotateLoop)
TARMIC_DEFINE_TABLE(Game::TurnRoutine)
TARMIC_DEFINE_TABLE(Game::TweenBackAndForth)
