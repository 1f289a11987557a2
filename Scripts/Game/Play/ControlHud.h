// The in-play touch control of the run. Two on-screen controls, each relayed by an event hub: a
// single press becomes a steer step applied a few frames later, both pressed together an evade, a
// hold (or a hard force-touch press) braking. It teaches the two controls with hints that hand over
// from side to side, slides its panels in and out, and fades them once they have been pressed often
// enough. The banner that slides down with a text and the tutorial's visiting points live here too.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Graphic.h"

namespace Game
{
    struct GameEventHandler;
    struct GameEventHub;
    struct HintPanel;
    struct PlayerController;
    struct TweenSequenceProp;

    struct ControlHud : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ControlHud, OrvixEngine::TarmicBehaviour, "Game", "ControlHud")
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, leftPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rightPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameEventHub*, leftHub, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameEventHub*, rightHub, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::UI::Graphic*>*, fadeGraphics, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stepDelayFrames, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, leftHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, rightHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector2, pendingStep, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, holdTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, leftHeld, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, rightHeld, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, doublePressTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, doublePressPending, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, stepFrameCounter, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, hintFlipsLeft, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, pressesLeft, Tarmic::kFieldPrivate)
        // The hubs' handlers, each bound to its method once so that the same one is removed again.
        TARMIC_FIELD(GameEventHandler*, leftPressHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, leftReleaseHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, rightPressHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, rightReleaseHandler, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(PressLeft)
        TARMIC_METHOD(PressRight)
        TARMIC_METHOD(ReleaseLeft)
        TARMIC_METHOD(ReleaseRight)
        TARMIC_METHOD(ShowHints)
        TARMIC_METHOD(HideHints)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(GetPressesLeft)
        TARMIC_METHOD(SetPressesLeft)
        TARMIC_METHOD(SetControlsAlpha)
        TARMIC_METHOD(FadeControls)

        // A force-touch press harder than this share of the maximum force brakes.
        static constexpr float kHardPressShare = 0.75f;
        static constexpr float kFadeSeconds = 2.0f;
        static constexpr float kPanelSlide = 512.0f;

        void Construct();
        // Subscribes to both hubs and puts up the first hint.
        void Start();
        // The hubs may outlive the HUD: its handlers go with it.
        void OnDestroy();
        // The deferred step, the evade test, the hold and the force-touch presses.
        void Update();
        void PressLeft();
        void PressRight();
        void ReleaseLeft();
        void ReleaseRight();
        void ShowHints();
        void HideHints();
        // Both panels to their places over the time; Hide to 512 units either side.
        void Show(float time);
        void Hide(float time);
        static void PlacePanel(OrvixEngine::GameObject* panel, OrvixEngine::Vector3 to, float time);
        int32_t GetPressesLeft() { return pressesLeft; }
        // Reaching exactly 0 fades the controls, except on the first play.
        void SetPressesLeft(int32_t value);
        // The fade graphics keep their colour at this alpha.
        void SetControlsAlpha(float alpha);
        void FadeControls();

        // One side's press: the side's step, its hint and the other side's.
        void Press(bool& held, bool otherHeld, OrvixEngine::Vector2 step, HintPanel* ownHint, HintPanel* otherHint);
    };

    // Slides the banner down, holds it, and slides it back; calls while it runs are dropped.
    struct BannerShowRoutine : TimedRoutine
    {
        TARMIC_CLASS(BannerShowRoutine, TimedRoutine, "Game", "BannerShowRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(TweenSequenceProp*, banner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, duration, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct BannerRetractRoutine : TimedRoutine
    {
        TARMIC_CLASS(BannerRetractRoutine, TimedRoutine, "Game", "BannerRetractRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(TweenSequenceProp*, banner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, duration, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // A text banner: down to (0, -350, 0) for an eighth of the time, held for three quarters, back
    // to its rest for the last eighth.
    struct TweenSequenceProp : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TweenSequenceProp, OrvixEngine::TarmicBehaviour, "Game", "TweenSequenceProp")
        TARMIC_FIELD(OrvixEngine::Component*, panel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, label, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, busy, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(ShowText)
        TARMIC_METHOD(Retract)
        TARMIC_METHOD(IsBusy)

        static constexpr float kShownY = -350.0f;

        void Start() { Retract(0.0f); }
        void ShowText(TarmicString* text, float duration);
        void Retract(float duration);
        bool IsBusy() { return busy; }
        // The panel's object to the local position with out-cubic easing.
        void SlideTo(OrvixEngine::Vector3 position, float duration);
    };

    // A point the tutorial's pointer visits, registered while it is enabled.
    struct TutorialTargets : OrvixEngine::TarmicBehaviour
    {
        typedef System::Collections::Generic::List<TutorialTargets*> TargetList;

        TARMIC_CLASS(TutorialTargets, OrvixEngine::TarmicBehaviour, "Game", "TutorialTargets")
        TARMIC_STATIC_FIELD(TargetList*, s_Targets, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("OnEnable", Register)
        TARMIC_METHOD_NAMED("OnDisable", Unregister)
        TARMIC_METHOD(GetAll)
        TARMIC_METHOD(GetPosition)

        // Each target is a member once, in the order it was registered.
        void Register();
        void Unregister();
        static Tarmic::Array<TutorialTargets*>* GetAll();
        OrvixEngine::Vector3 GetPosition();
        static TargetList* Targets();
    };
}

TARMIC_EXTERN_TABLE(Game::ControlHud)
TARMIC_EXTERN_TABLE(Game::BannerShowRoutine)
TARMIC_EXTERN_TABLE(Game::BannerRetractRoutine)
TARMIC_EXTERN_TABLE(Game::TweenSequenceProp)
TARMIC_EXTERN_TABLE(Game::TutorialTargets)
