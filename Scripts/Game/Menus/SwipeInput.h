// The window of a run's shot at the goal. Each activation is one attempt: the window slides in, a
// countdown of 3, 2, 1 and the start word runs while the camera zooms, then the goalie opens a
// corner and the player has a short window to swipe toward it. The result reaches the swipe event
// once per attempt. In a player's first attempts a tutorial stops time until the expected swipe.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    typedef System::Action1<bool> SwipeHandler;
    // The controller's name for the same event.
    typedef SwipeHandler ShotEvent;

    struct SwipeInput;

    struct SwipeCountdownRoutine : TimedRoutine
    {
        TARMIC_CLASS(SwipeCountdownRoutine, TimedRoutine, "Game", "SwipeCountdownRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(SwipeInput*, window, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, count, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, wait, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
        // Shows the label for the current count and sets how long it stays.
        void ShowLabel(TarmicString* text);
    };

    struct SwipeAttemptRoutine : TimedRoutine
    {
        TARMIC_CLASS(SwipeAttemptRoutine, TimedRoutine, "Game", "SwipeAttemptRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(SwipeInput*, window, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, span, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, tutorial, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // The tutorial's demonstrating pointer; its waits are in real time, as time is stopped.
    struct SwipePointerRoutine : TarmicObject
    {
        TARMIC_CLASS(SwipePointerRoutine, TarmicObject, "Game", "SwipePointerRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(SwipeInput*, window, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, step, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, stepStart, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, home, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TarmicObject* get_Current() { return nullptr; }
        bool MoveNext();
        void Reset() { step = 0; }
    };

    struct SwipeInput : PopupBase
    {
        TARMIC_CLASS(SwipeInput, PopupBase, "Game", "SwipeInput")
        TARMIC_FIELD(OrvixEngine::Camera*, zoomCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, hintPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, countdownText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, hintText, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, swipeThreshold, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, rampAttempts, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, shortWindow, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, longWindow, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, attemptCount, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, started, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, swiped, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieController*, skater, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, lastPointer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(SwipeHandler*, onSwipe, Tarmic::kFieldPrivate)
        // A pointer held at the screen's corner is a real previous position, so "none" is a flag.
        TARMIC_FIELD(bool, hasLastPointer, Tarmic::kFieldPrivate)
        // The tutorial's stop of time is ours to undo until the expected swipe comes.
        TARMIC_FIELD(bool, stoppedTime, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(GetRampFactor)
        TARMIC_METHOD(SetFieldOfView)
        TARMIC_METHOD(SetSkater)
        TARMIC_METHOD(SetTarget)
        TARMIC_METHOD(AddSwipeHandler)
        TARMIC_METHOD(RemoveSwipeHandler)
        TARMIC_METHOD(add_Shot)
        TARMIC_METHOD(remove_Shot)

        static constexpr int32_t kTutorialAttempts = 3;

        void Construct();
        void OnEnable();
        void OnDisable();
        void Update();
        float GetRampFactor();
        // The current attempt's window in seconds, before the character's factor.
        float WindowLength();
        void SetFieldOfView(float value);
        void SetSkater(GoalieController* motion) { skater = motion; }
        // The controller's name: stores the goalie for the next activation.
        void SetTarget(GoalieController* goalie) { SetSkater(goalie); }
        void AddSwipeHandler(SwipeHandler* handler);
        void RemoveSwipeHandler(SwipeHandler* handler);
        void add_Shot(ShotEvent* handler) { AddSwipeHandler(handler); }
        void remove_Shot(ShotEvent* handler) { RemoveSwipeHandler(handler); }

        bool IsStarted() const { return started; }
        bool IsSwiped() const { return swiped; }
        int32_t GetAttemptCount() const { return attemptCount; }

        void StopTime();
        void RestoreTime();
        void StartAttempt();
        void StartPointer();
        // Decides the attempt with the flag when anyone listens.
        void Report(bool result);
    };
}

TARMIC_EXTERN_TABLE(Game::SwipeCountdownRoutine)
TARMIC_EXTERN_TABLE(Game::SwipeAttemptRoutine)
TARMIC_EXTERN_TABLE(Game::SwipePointerRoutine)
TARMIC_EXTERN_TABLE(Game::SwipeInput)
