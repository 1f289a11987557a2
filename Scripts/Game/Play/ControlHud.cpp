// The control HUD's presses and frames, the banner's routines and the tutorial's points.
#include "Scripts/Game/Play/ControlHud.h"

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Platform/Services/Tween/TweenEase.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Play/ForceTouchTracker.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        void ShowHint(HintPanel* hint, bool visible)
        {
            if (hint != nullptr)
                hint->Show(visible, true);
        }

        // A missing hint counts as inactive, so a HUD without hints never enters the handover in
        // Press.
        bool HintActive(HintPanel* hint)
        {
            return hint != nullptr && hint->gameObject()->GetActiveSelf();
        }

        // R needs banner and duration fields. Both are filled before the routine is handed to Run,
        // since its first MoveNext already uses them.
        template<class R>
        R* NewBannerRoutine(TweenSequenceProp* banner, float duration)
        {
            R* routine = static_cast<R*>(Tarmic::ObjectNew(R::Class()));
            routine->banner = banner;
            routine->duration = duration;
            return routine;
        }
    }

    // ---- control HUD ----

    void ControlHud::Construct()
    {
        stepDelayFrames = 2;
        hintFlipsLeft = 10;
        pressesLeft = 10;
    }

    void ControlHud::Start()
    {
        // The four handlers are made together, so a null test of one stands for all of them, here
        // and in OnDestroy. Their lambdas hold a plain pointer to this HUD, which is why they must
        // leave the hubs before it goes.
        if (leftPressHandler == nullptr)
        {
            ControlHud* self = this;
            leftPressHandler = GameEventHandler::FromLambda([self] { self->PressLeft(); });
            leftReleaseHandler = GameEventHandler::FromLambda([self] { self->ReleaseLeft(); });
            rightPressHandler = GameEventHandler::FromLambda([self] { self->PressRight(); });
            rightReleaseHandler = GameEventHandler::FromLambda([self] { self->ReleaseRight(); });
        }
        if (leftHub != nullptr)
        {
            leftHub->add_Pressed(leftPressHandler);
            leftHub->add_Released(leftReleaseHandler);
        }
        if (rightHub != nullptr)
        {
            rightHub->add_Pressed(rightPressHandler);
            rightHub->add_Released(rightReleaseHandler);
        }
        // One hint at most is up at the start: Press hands over only from an active hint to an
        // inactive one.
        ShowHint(rightHint, TutorialFlags::IsFirstPlay());
        ShowHint(leftHint, false);
    }

    void ControlHud::OnDestroy()
    {
        // Live hubs only: one destroyed with the scene has nothing left to call.
        if (leftPressHandler == nullptr)
            return;
        if (OrvixEngine::Object::OpImplicit(leftHub))
        {
            leftHub->remove_Pressed(leftPressHandler);
            leftHub->remove_Released(leftReleaseHandler);
        }
        if (OrvixEngine::Object::OpImplicit(rightHub))
        {
            rightHub->remove_Pressed(rightPressHandler);
            rightHub->remove_Released(rightReleaseHandler);
        }
    }

    // The flags come in by reference, so one body serves both sides. A repeated press without a
    // release in between changes nothing.
    void ControlHud::Press(bool& held, bool otherHeld, Vector2 step, HintPanel* ownHint, HintPanel* otherHint)
    {
        if (held)
            return;
        held = true;
        if (otherHeld)
        {
            // Both down: the step still waiting from the first press gives way to the evade.
            pendingStep = Vector2{ 0.0f, 0.0f };
            doublePressPending = true;
            doublePressTime = 0.0f;
            return;
        }
        // Single presses alone are counted; the second press of a pair has already returned above.
        SetPressesLeft(pressesLeft - 1);
        // A step still waiting is replaced, not queued, so two quick taps within the delay steer
        // once, by the later one.
        pendingStep = step;
        doublePressPending = false;
        if (HintActive(ownHint) && !HintActive(otherHint))
        {
            ShowHint(ownHint, false);
            // The count before the decrement decides: it is 10 at the first handover and 1 at the
            // tenth, which still bring up the other hint. At the eleventh it is 0, so this side's
            // hint goes and the other stays hidden.
            const int32_t flips = hintFlipsLeft;
            hintFlipsLeft = flips - 1;
            ShowHint(otherHint, flips > 0);
        }
    }

    // Both components of a step must be non-zero, because Update takes a zero in either one as no
    // step waiting.
    void ControlHud::PressLeft() { Press(leftHeld, rightHeld, Vector2{ -1.0f, 1.0f }, leftHint, rightHint); }
    void ControlHud::PressRight() { Press(rightHeld, leftHeld, Vector2{ 1.0f, 1.0f }, rightHint, leftHint); }

    // Letting go before the next Update cancels the evade, but the waiting step stays, so a tap
    // shorter than the delay still steers.
    void ControlHud::ReleaseLeft()
    {
        leftHeld = false;
        doublePressPending = false;
    }

    void ControlHud::ReleaseRight()
    {
        rightHeld = false;
        doublePressPending = false;
    }

    void ControlHud::Update()
    {
        if (player == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(player))
            return;
        const float delta = OrvixEngine::Time::get_deltaTime();
        if (pendingStep.x != 0.0f && pendingStep.y != 0.0f)
        {
            // The delay leaves time for the other side's press to turn the step into an evade.
            // With a delay of 2, two Updates raise the counter to 1 and 2, and the third steers
            // and resets it.
            if (stepFrameCounter < stepDelayFrames)
                ++stepFrameCounter;
            else
            {
                stepFrameCounter = 0;
                player->Steer(pendingStep);
                pendingStep = Vector2{ 0.0f, 0.0f };
            }
        }
        if (doublePressPending)
        {
            // Press set the time to 0 and the flag is cleared below, so this test runs once per
            // double press, on that one frame's delta. A frame longer than tapMaxTime gives no
            // evade.
            doublePressTime += delta;
            if (doublePressTime <= player->tapMaxTime)
                player->StartEvade();
            doublePressPending = false;
        }
        // Either side keeps the hold going, so sliding over from one to the other with no free
        // frame between doesn't restart it. Past the limit, Brake is called on each frame until
        // both are released.
        if (leftHeld || rightHeld)
        {
            holdTime += delta;
            if (holdTime >= player->holdTimeToBrake && !doublePressPending)
                player->Brake();
        }
        else
            holdTime = 0.0f;
        // A scene without the tracker plays on without force touch.
        ForceTouchTracker* tracker = ForceTouchTracker::GetInstance();
        if (tracker == nullptr || tracker->state != OrvixPlugins::ForceTouchState::Available || tracker->touches->get_Count() == 0)
            return;
        for (int32_t i = 0; i < tracker->touches->get_Count(); ++i)
        {
            const OrvixPlugins::ForceTouchData touch = tracker->touches->get_Item(i);
            // The comparison is strict: a force of 4 out of 5 is 0.8 and brakes, 3 out of 4 is
            // exactly 0.75 and doesn't. No hold time is needed, and each hard touch makes its own
            // call.
            if (touch.force / touch.maximumPossibleForce > kHardPressShare)
                player->Brake();
        }
    }

    // With both hints up, a press hands nothing over, as the other side's hint is already active.
    void ControlHud::ShowHints()
    {
        ShowHint(leftHint, true);
        ShowHint(rightHint, true);
    }

    void ControlHud::HideHints()
    {
        ShowHint(leftHint, false);
        ShowHint(rightHint, false);
    }

    void ControlHud::Show(float time)
    {
        PlacePanel(leftPanel, Vector3{ 0.0f, 0.0f, 0.0f }, time);
        PlacePanel(rightPanel, Vector3{ 0.0f, 0.0f, 0.0f }, time);
    }

    void ControlHud::Hide(float time)
    {
        // The offsets are local and measured from the zero position that Show restores, so the
        // panels part in opposite directions.
        PlacePanel(leftPanel, Vector3{ -kPanelSlide, 0.0f, 0.0f }, time);
        PlacePanel(rightPanel, Vector3{ kPanelSlide, 0.0f, 0.0f }, time);
    }

    void ControlHud::PlacePanel(GameObject* panel, Vector3 to, float time)
    {
        if (panel == nullptr)
            return;
        // No time places the panel at once: a tween of none would land only on the next frame, and a
        // slide still under way would carry it back.
        if (time <= 0.0f)
        {
            Tweener::Stop(panel, false);
            panel->GetTransform()->SetLocalPosition(to);
            return;
        }
        Tweener::MoveToLocal(panel, to, time);
    }

    void ControlHud::SetPressesLeft(int32_t value)
    {
        pressesLeft = value;
        // Testing for exactly 0 starts the fade once: from 10, the tenth single press reaches it
        // and later ones go negative. On the first play the count passes 0 without a fade.
        if (value == 0 && !TutorialFlags::IsFirstPlay())
            FadeControls();
    }

    void ControlHud::FadeControls()
    {
        // The tween calls SetControlsAlpha by its name on this object, so renaming the method
        // means changing this string too. The fade starts from full alpha, whatever the graphics
        // show at the time.
        Tweener::ValueTo(gameObject(), TweenArgs({ { "from", Boxed(1.0f) }, { "to", Boxed(0.0f) }, { "duration", Boxed(kFadeSeconds) },
                                           { "onStep", Tarmic::StringNewUTF8("SetControlsAlpha") }, { "onStepTarget", gameObject() } }));
    }

    void ControlHud::SetControlsAlpha(float alpha)
    {
        for (uint32_t i = 0; fadeGraphics != nullptr && i < fadeGraphics->Length(); ++i)
        {
            OrvixEngine::UI::Graphic* graphic = fadeGraphics->Data()[i];
            // The fade runs over many frames, so a graphic may be destroyed midway; it is skipped
            // and the others go on.
            if (graphic == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(graphic))
                continue;
            OrvixEngine::Color colour = OrvixEngine::UI::Graphic::CallColor(graphic);
            colour.a = alpha;
            OrvixEngine::UI::Graphic::CallSetColor(graphic, colour);
        }
    }

    // ---- banner ----

    bool BannerShowRoutine::MoveNext()
    {
        // Each call does at most one step and returns true to be called again. A duration of 4
        // gives 0.5 for the slide down, 3 for the hold and 0.5 for the retract.
        TweenSequenceProp* prop = banner;
        switch (step)
        {
            case 0:
                // The text was set when the routine began.
                prop->SlideTo(Vector3{ 0.0f, TweenSequenceProp::kShownY, 0.0f }, duration * 0.125f);
                Next();
                return true;
            case 1:
                if (!Waited(duration * 0.125f))
                    return true;
                Next();
                return true;
            default:
                if (!Waited(duration * 0.75f))
                    return true;
                // The flag has to be cleared first: Retract returns at once while it is set, which
                // would leave the banner down and busy for good. Retract sets it again for the way
                // back.
                prop->busy = false;
                prop->Retract(duration * 0.125f);
                return false;
        }
    }

    bool BannerRetractRoutine::MoveNext()
    {
        if (step == 0)
        {
            banner->SlideTo(Vector3{ 0.0f, 0.0f, 0.0f }, duration);
            Next();
            return true;
        }
        // The banner stays busy until the slide's time is over, so a new text can't start on a
        // panel still moving back.
        if (!Waited(duration))
            return true;
        banner->busy = false;
        return false;
    }

    void TweenSequenceProp::ShowText(TarmicString* text, float duration)
    {
        // A text that comes while the banner is busy is lost, not queued. That includes the way
        // back and the retract that Start begins.
        if (busy || !OrvixEngine::Object::IsNativeObjectAlive(this))
            return;
        busy = true;
        if (label != nullptr && OrvixEngine::Object::IsNativeObjectAlive(label))
            label->set_text(text);
        TimedRoutine::Run(this, NewBannerRoutine<BannerShowRoutine>(this, duration));
    }

    void TweenSequenceProp::Retract(float duration)
    {
        if (busy)
            return;
        busy = true;
        TimedRoutine::Run(this, NewBannerRoutine<BannerRetractRoutine>(this, duration));
    }

    void TweenSequenceProp::SlideTo(Vector3 position, float duration)
    {
        // Without a panel nothing moves, but the routines still wait out their times and clear
        // busy.
        if (panel == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(panel))
            return;
        Tweener::MoveTo(panel->gameObject(), TweenArgs({ { "position", Boxed(position) }, { "local", Boxed(true) }, { "duration", Boxed(duration) },
                                                 { "ease", Boxed<int32_t>(Tween::kEaseCubicOut) } }));
    }

    // ---- tutorial targets ----

    TutorialTargets::TargetList* TutorialTargets::Targets()
    {
        // The list is created on first use and shared by all targets, so whichever registers first
        // needs no set-up.
        if (s_Targets == nullptr)
            s_Targets = TargetList::New();
        return s_Targets;
    }

    void TutorialTargets::Register()
    {
        if (!Targets()->Contains(this))
            Targets()->Add(this);
    }

    void TutorialTargets::Unregister()
    {
        Targets()->Remove(this);
    }

    Tarmic::Array<TutorialTargets*>* TutorialTargets::GetAll()
    {
        TargetList* targets = Targets();
        // The caller gets a copy in registration order, so targets may come and go while it walks
        // the array. With none registered it is empty, not null.
        Tarmic::Array<TutorialTargets*>* all = Tarmic::Array<TutorialTargets*>::New(static_cast<uint32_t>(targets->get_Count()));
        for (int32_t i = 0; i < targets->get_Count(); ++i)
            all->Data()[i] = targets->get_Item(i);
        return all;
    }

    Vector3 TutorialTargets::GetPosition()
    {
        return gameObject()->GetTransform()->GetPosition();
    }
}

TARMIC_DEFINE_TABLE(Game::ControlHud)
TARMIC_DEFINE_TABLE(Game::BannerShowRoutine)
TARMIC_DEFINE_TABLE(Game::BannerRetractRoutine)
TARMIC_DEFINE_TABLE(Game::TweenSequenceProp)
TARMIC_DEFINE_TABLE(Game::TutorialTargets)
