// The swipe of the shot encounter. Activated with a goalie as its target it starts the goalie's
// intro and opens one corner; the first frame whose touch has moved far enough picks a side by the
// swipe's angle, and the shot event says whether that side was the open one. No swipe in time is a
// miss.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/GoalieController.h"

namespace Game
{
    typedef System::Action1<bool> ShotEvent;

    struct SwipeInput : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SwipeInput, OrvixEngine::TarmicBehaviour, "Game", "SwipeInput")
        TARMIC_FIELD(GoalieController*, target, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ShotEvent*, onShot, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, elapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, touching, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, shot, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector2, touchStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(SetTarget)
        TARMIC_METHOD(add_Shot)
        TARMIC_METHOD(remove_Shot)

        // Share of the screen width a touch must move to count as a swipe.
        static constexpr float kSwipeShare = 0.05f;
        static constexpr float kTimeLimit = 3.0f;

        void OnEnable();
        void Update();
        // Also starts the encounter when the object is already active.
        void SetTarget(GoalieController* goalie);
        void add_Shot(ShotEvent* handler);
        void remove_Shot(ShotEvent* handler);

        // The swipe from its start to the point, in pixels: true for side A (90 degrees or more).
        static bool IsSideA(OrvixEngine::Vector2 swipe);
        void Begin();
        void Finish(bool scored);
    };
}
