// The shot window: the countdown with its zoom, the attempt's window and the goalie's dodge, the
// tutorial's stop of time with its demonstrating pointer, and the frame-to-frame swipe.
#include "Scripts/Game/Menus/SwipeInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Time;
    using OrvixEngine::Vector3;

    namespace
    {
        // The camera's field of view widens from 45 to 60 degrees in the same second in which the
        // countdown waits for the intro.
        constexpr float kZoomFrom = 45.0f;
        constexpr float kZoomTo = 60.0f;
        constexpr float kZoomSeconds = 1.0f;
        constexpr int32_t kZoomEase = Tween::kEaseCubicOut;
        constexpr float kIntroWait = 1.0f;
        constexpr int32_t kCountFrom = 3;
        constexpr float kNumberSeconds = 0.5f;
        constexpr float kStartWordSeconds = 1.0f;
        constexpr float kNumberShrink = 0.3f;
        constexpr float kShrinkShare = 0.9f;
        constexpr int32_t kShrinkEase = Tween::kEaseCubicIn;
        // The window's factor table applies to this kind of character only.
        constexpr int32_t kQuickKind = 1;
        constexpr float kPointerReach = 300.0f;
        constexpr float kPointerHeight = 100.0f;
        constexpr float kPointerShrinkSeconds = 0.5f;
        constexpr float kPointerMoveSeconds = 1.5f;
        constexpr float kPointerHold = 1.25f;
        constexpr float kPointerRest = 0.6f;
        constexpr int32_t kPointerEase = Tween::kEaseCubicOut;
        constexpr const char* kStartWordSuffix = "!";
        constexpr const char* kFieldOfViewMessage = "SetFieldOfView";
        constexpr float kDegreesPerRadian = 57.29578f;

        GameObject* OwnerObjectOf(OrvixEngine::Component* component)
        {
            return static_cast<GameObject*>(NullChecked(component)->GetGameObjectObject());
        }

        // The unscaled flag is true for the pointer, which plays while the time scale is 0, and
        // false for the countdown's labels.
        void ScaleTween(GameObject* target, Vector3 scale, float seconds, int32_t ease, bool unscaled)
        {
            Tweener::ScaleTo(target, TweenArgs({ { "scale", Boxed(scale) }, { "local", Boxed(true) }, { "duration", Boxed(seconds) }, { "ease", Boxed(ease) },
                                         { "unscaled", Boxed(unscaled) } }));
        }

        Vector3 Uniform(float value) { return Vector3{ value, value, value }; }
    }

    void SwipeInput::Construct()
    {
        swipeThreshold = 0.05f;
        rampAttempts = 3;
        shortWindow = 0.25f;
        longWindow = 0.75f;
    }

    void SwipeInput::OnEnable()
    {
        PopupBase::OnEnable();
        started = false;
        swiped = false;
        // No frame is read between attempts, so a release then goes unseen: the last attempt's
        // pointer must not be measured from.
        lastPointer = Vector3::get_zero();
        hasLastPointer = false;
        TarmicString* empty = Tarmic::StringNewUTF8("");
        NullChecked(countdownText)->set_text(empty);
        NullChecked(hintText)->set_text(empty);
        NullChecked(hintPanel)->Show(false, false);
        SwipeCountdownRoutine* routine = static_cast<SwipeCountdownRoutine*>(Tarmic::ObjectNew(SwipeCountdownRoutine::Class()));
        routine->window = this;
        TimedRoutine::Run(this, routine);
        // The window length is read only when the countdown has ended, so it already sees this
        // increment. A count of 1 gives a ramp of 0, the longest window.
        ++attemptCount;
    }

    void SwipeInput::OnDisable()
    {
        // The routine that would undo the stop ends with the window, so the game would stay stopped.
        if (stoppedTime)
            RestoreTime();
    }

    // With three ramp attempts the counts 1, 2 and 3 give 0, 0.5 and 1; higher counts stay at 1.
    float SwipeInput::GetRampFactor()
    {
        const float ramp = static_cast<float>(attemptCount - 1) / static_cast<float>(rampAttempts - 1);
        // Written so that a one-attempt ramp (0 / 0) gives the shortest window.
        return ramp < 1.0f ? ramp : 1.0f;
    }

    // Shrinks from longWindow to shortWindow along the ramp: 0.75 and 0.25 give 0.75, 0.5 and 0.25
    // seconds for the first three counts.
    float SwipeInput::WindowLength() { return longWindow - (longWindow - shortWindow) * GetRampFactor(); }

    // The zoom tween reaches this method by name through kFieldOfViewMessage, so the two must be
    // renamed together.
    void SwipeInput::SetFieldOfView(float value) { NullChecked(zoomCamera)->set_fieldOfView(value); }

    void SwipeInput::AddSwipeHandler(SwipeHandler* handler) { onSwipe = CombinedEvent(onSwipe, handler); }
    void SwipeInput::RemoveSwipeHandler(SwipeHandler* handler) { onSwipe = RemovedEvent(onSwipe, handler); }

    // The flag marks the stop as this window's own, which is how OnDisable knows that it has to
    // undo it.
    void SwipeInput::StopTime()
    {
        PauseMenu::SetPlayTimeScale(0.0f);
        stoppedTime = true;
    }

    void SwipeInput::RestoreTime()
    {
        PauseMenu::SetPlayTimeScale(1.0f);
        stoppedTime = false;
    }

    // The countdown calls this at its end. Until started is set, Update takes no swipe.
    void SwipeInput::StartAttempt()
    {
        started = true;
        SwipeAttemptRoutine* routine = static_cast<SwipeAttemptRoutine*>(Tarmic::ObjectNew(SwipeAttemptRoutine::Class()));
        routine->window = this;
        TimedRoutine::Run(this, routine);
    }

    // Starts as a plain coroutine, not through TimedRoutine::Run, and keeps its own real-time
    // clock, since it plays while the time scale is 0.
    void SwipeInput::StartPointer()
    {
        SwipePointerRoutine* routine = static_cast<SwipePointerRoutine*>(Tarmic::ObjectNew(SwipePointerRoutine::Class()));
        routine->window = this;
        StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine)));
    }

    // Without a handler nothing is decided: swiped stays false and the attempt stays open. With
    // one, swiped is set before the call, so neither Update nor the time-out reports the same
    // attempt again.
    void SwipeInput::Report(bool result)
    {
        if (onSwipe == nullptr)
            return;
        swiped = true;
        NullChecked(skater)->CloseCorners();
        onSwipe->Invoke(result);
    }

    void SwipeInput::Update()
    {
        if (!started || swiped)
            return;
        const bool tutorial = TutorialFlags::IsShotTutorialPending();
        // In the tutorial only the stopped moment takes a swipe.
        if (tutorial && Time::get_timeScale() != 0.0f)
            return;
        if (!OrvixEngine::Input::GetMouseButton(0))
        {
            // Lifting the finger forgets the last position; otherwise the next press would be
            // measured as a jump from there.
            lastPointer = Vector3::get_zero();
            hasLastPointer = false;
            return;
        }
        const Vector3 pointer = OrvixEngine::Input::get_mousePosition();
        if (hasLastPointer)
        {
            // The move is taken as a share of the screen, so the threshold doesn't depend on
            // resolution, and a downward part counts as 0. On a 1000 by 2000 screen, 60 pixels
            // right and 160 up give 0.06 and 0.08, a length of 0.1, which passes a threshold of
            // 0.05.
            const float dx = (pointer.x - lastPointer.x) / static_cast<float>(OrvixEngine::Screen::get_width());
            const float dy = std::max((pointer.y - lastPointer.y) / static_cast<float>(OrvixEngine::Screen::get_height()), 0.0f);
            const float length = std::sqrt(dx * dx + dy * dy);
            // After a shorter step lastPointer moves on, so a slow drag doesn't add up to a swipe
            // however far it goes.
            if (length >= swipeThreshold)
            {
                // Rounding could push the quotient just past 1 or -1, where acos has no result.
                const float cosine = std::clamp(dx / length, -1.0f, 1.0f);
                GoalieController* motion = NullChecked(skater);
                // The angle runs from 0 for right to 180 for left. A cosine of 0.6 is about 53
                // degrees and picks aimB; straight up and anything to the left pick aimA.
                OrvixEngine::Transform* chosen = std::acos(cosine) * kDegreesPerRadian >= 90.0f ? motion->aimA : motion->aimB;
                const bool hit = OrvixEngine::Object::OpEquality(chosen, motion->GetChosenAim());
                if (!hit)
                    motion->SetDecoyAim(chosen);
                if (tutorial)
                {
                    // A wrong swipe is ignored while time stays stopped.
                    if (!hit)
                        return;
                    // Time has to run again before the handlers are called, so that they don't
                    // start in the stopped moment.
                    RestoreTime();
                }
                Report(hit);
            }
        }
        lastPointer = pointer;
        hasLastPointer = true;
    }

    // Shows one label and starts its shrink. The count decides the form: above 0 it is a number
    // with a sound, held for 0.5 s and shrunk to 0.3 in 0.45 s; at 0 it is the start word, silent,
    // held for 1 s and shrunk to nothing in 0.9 s.
    void SwipeCountdownRoutine::ShowLabel(TarmicString* text)
    {
        OrvixEngine::UI::Text* label = NullChecked(window->countdownText);
        if (!System::StringEquals(text, label->get_text()) && count != 0)
        {
            SoundBank* bank = SoundBank::Instance();
            if (bank != nullptr && bank->playScreenClips != nullptr)
                bank->Play(bank->playScreenClips->countdown, 0.0f);
        }
        const bool last = count < 1;
        wait = last ? kStartWordSeconds : kNumberSeconds;
        label->set_text(text);
        // The label before left the text shrunk, so it goes back to full size before the new tween
        // starts.
        label->transform()->SetLocalScale(Uniform(1.0f));
        ScaleTween(OwnerObjectOf(label), Uniform(last ? 0.0f : kNumberShrink), kShrinkShare * wait, kShrinkEase, false);
        Next();
    }

    // Steps 0 and 1 start the zoom and the intro, step 2 waits and shows the first number, and the
    // default step repeats once per label until the attempt starts.
    bool SwipeCountdownRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                Tweener::ValueTo(window->gameObject(),
                    TweenArgs({ { "from", Boxed(kZoomFrom) }, { "to", Boxed(kZoomTo) }, { "duration", Boxed(kZoomSeconds) }, { "ease", Boxed(kZoomEase) },
                        { "onStep", Tarmic::StringNewUTF8(kFieldOfViewMessage) }, { "onStepTarget", window->gameObject() } }));
                Next();
                return true;
            case 1:
                NullChecked(window->skater)->StartIntro();
                Next();
                return true;
            case 2:
                if (!Waited(kIntroWait))
                    return true;
                count = kCountFrom;
                ShowLabel(Tarmic::StringNewUTF8(std::to_string(count).c_str()));
                return true;
            default:
            {
                if (!Waited(wait))
                    return true;
                // The value before the decrement picks the branch: 3 shows "2", 2 shows "1", 1
                // shows the start word, and 0 starts the attempt once that word has had its time.
                const int32_t shown = count;
                count = shown - 1;
                if (shown <= 0)
                {
                    window->StartAttempt();
                    return false;
                }
                TarmicString* text = shown > 1 ? Tarmic::StringNewUTF8(std::to_string(count).c_str())
                                               : Tarmic::StringConcat(Localized(GameTexts::kSwipeStartWordKey), Tarmic::StringNewUTF8(kStartWordSuffix));
                ShowLabel(text);
                // ShowLabel has already moved the step on; setting it back keeps the loop on one
                // step number.
                step = 3;
                return true;
            }
        }
    }

    // A normal attempt waits out the whole span and then times out. A tutorial attempt waits half
    // of it, stops time until a swipe or something else sets it going, and then waits the other
    // half.
    bool SwipeAttemptRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
            {
                span = window->WindowLength();
                GameController* controller = SceneLoader::Get<GameController>();
                PlayerController* player = controller != nullptr ? controller->player : nullptr;
                // The player is optional here: without one, or with another kind, the span stays
                // as the ramp gave it.
                if (OrvixEngine::Object::OpImplicit(player) && player->GetKind() == kQuickKind)
                {
                    // The tables are made on first use, so this check has to come before the
                    // lookup.
                    if (CharacterTuningTables::AccelerationFactor == nullptr)
                        CharacterTuningTables::MakeTables();
                    span *= (*CharacterTuningTables::AccelerationFactor)[static_cast<uint32_t>(player->GetVariantIndex())];
                }
                GoalieController* motion = NullChecked(window->skater);
                // Closing first keeps a corner from an earlier attempt from standing open beside
                // the new one.
                motion->CloseCorners();
                motion->OpenRandomCorner();
                tutorial = TutorialFlags::IsShotTutorialPending();
                Next();
                // Goes straight on to step 1 in the same frame instead of giving a frame away
                // before the wait.
                return MoveNext();
            }
            case 1:
                if (!Waited(tutorial ? 0.5f * span : span))
                    return true;
                if (!tutorial)
                    break;
                // Update accepts a tutorial swipe only at a time scale of 0, so the stop comes
                // before the hint that asks for one.
                window->StopTime();
                NullChecked(window->hintPanel)->Show(true, false);
                window->StartPointer();
                Next();
                return true;
            case 2:
            {
                // The routine watches the time scale, not the swipe itself; a correct swipe gets
                // here through RestoreTime.
                if (Time::get_timeScale() == 0.0f)
                    return true;
                // Whoever set time going again, the stop is no longer ours to undo.
                window->stoppedTime = false;
                TutorialFlags* flags = TutorialFlags::Instance();
                flags->SetShotCount(flags->GetShotCount() + 1);
                NullChecked(window->hintText)->set_text(Tarmic::StringNewUTF8(""));
                GameObject* panel = OwnerObjectOf(window->hintPanel);
                Tweener::Stop(panel, false);
                // Hiding the panel also ends the pointer's loop, which starts another round only
                // while the panel is active.
                panel->SetActive(false);
                Next();
                return true;
            }
            default:
                // This wait runs even after a correct swipe; swiped then keeps the time-out below
                // from reporting.
                if (!Waited(0.5f * span))
                    return true;
                break;
        }
        // The time-out: no swipe decided the attempt.
        if (!window->swiped)
        {
            NullChecked(window->skater)->CloseCorners();
            if (window->onSwipe != nullptr)
            {
                // The flag goes up before the handlers run, as in Report, so a swipe can't decide
                // the attempt a second time.
                window->swiped = true;
                window->onSwipe->Invoke(false);
            }
        }
        return false;
    }

    // One round of the demonstration: shrink and slide to the side, hold, grow back, rest, return
    // home. Each round is a routine of its own, and the last step starts the next one.
    bool SwipePointerRoutine::MoveNext()
    {
        const float now = Time::get_realtimeSinceStartup();
        GameObject* panel = OwnerObjectOf(window->hintPanel);
        OrvixEngine::Transform* place = panel->GetTransform();
        switch (step)
        {
            case 0:
            {
                NullChecked(window->hintText)->set_text(Localized(GameTexts::kSwipeInstructionKey));
                GoalieController* motion = NullChecked(window->skater);
                // The side matches Update's reading of a swipe: aimA lies to the left, aimB to the
                // right.
                const float x = OrvixEngine::Object::OpEquality(motion->GetChosenAim(), motion->aimA) ? -kPointerReach : kPointerReach;
                place->SetLocalScale(Uniform(1.0f));
                // Home has to be read before the slide starts, so that each round begins at the
                // same place.
                home = place->GetLocalPosition();
                ScaleTween(panel, Uniform(0.5f), kPointerShrinkSeconds, kPointerEase, true);
                Tweener::MoveTo(panel, TweenArgs({ { "position", Boxed(Vector3{ x, kPointerHeight, 0.0f }) }, { "local", Boxed(true) },
                                           { "duration", Boxed(kPointerMoveSeconds) }, { "ease", Boxed(kPointerEase) }, { "unscaled", Boxed(true) } }));
                break;
            }
            case 1:
                // The hold of 1.25 s is shorter than the slide of 1.5 s, so the panel starts
                // growing while still moving. With the rest of 0.6 s, 1.85 s pass, enough for the
                // slide and for the growth that ends at 1.75 s.
                if (now - stepStart < kPointerHold)
                    return true;
                ScaleTween(panel, Uniform(1.0f), kPointerShrinkSeconds, kPointerEase, true);
                break;
            default:
                if (now - stepStart < kPointerRest)
                    return true;
                // A tween still running would move the panel away from home again, so it is
                // stopped first.
                Tweener::Stop(panel, false);
                place->SetLocalPosition(home);
                if (panel->GetActiveSelf())
                    window->StartPointer();
                return false;
        }
        // Only the two steps that started a tween get here; a step that is still waiting returns
        // earlier and keeps its start time.
        ++step;
        stepStart = now;
        return true;
    }
}

TARMIC_DEFINE_TABLE(Game::SwipeCountdownRoutine)
TARMIC_DEFINE_TABLE(Game::SwipeAttemptRoutine)
TARMIC_DEFINE_TABLE(Game::SwipePointerRoutine)
TARMIC_DEFINE_TABLE(Game::SwipeInput)
