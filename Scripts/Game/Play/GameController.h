// The play scene's controller: it holds the scene's cameras, the character, the control HUD and the
// read-outs, checks at start that the scene set every one of them, brings the scene to its resting
// state before a run (run camera on, read-outs written, the character halted at its start) and
// offers the waits on real time that the flows use while time stands still.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/MessagePopups.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/UI/Core/Text.h"
#include "Platform/Services/Tween/TweenEase.h"
#include "Scripts/Game/Data/GameLayers.h"

// The controller's references that the play scene must fill, each a field of the controller: the
// controller checks them on start, the data builder after it wires the scene.
#define ORVIX_GAME_CONTROLLER_REFERENCES(Entry) \
    Entry(runCamera) \
    Entry(goalieCamera) \
    Entry(enemyCamera) \
    Entry(crashCamera) \
    Entry(player) \
    Entry(titleSlide) \
    Entry(hud) \
    Entry(resultsPanel) \
    Entry(rewardPanel) \
    Entry(profilePanel) \
    Entry(scorePanel) \
    Entry(titlePanel) \
    Entry(mainMenu) \
    Entry(controlHint) \
    Entry(optionsPanel) \
    Entry(swipeInput) \
    Entry(playScreen) \
    Entry(popupOne) \
    Entry(popupTwo) \
    Entry(togglePanel) \
    Entry(recordPanel) \
    Entry(rewardCounter) \
    Entry(messageLabel) \
    Entry(buttonPanel) \
    Entry(pointsPopup) \
    Entry(distanceText) \
    Entry(coinsText) \
    Entry(piecesRoot) \
    Entry(hintBubble) \
    Entry(hintPanel)

namespace OrvixEngine
{
    struct Coroutine;
}

namespace Game
{
    struct GameController : SceneLoader
    {
        TARMIC_CLASS(GameController, SceneLoader, "Game", "GameController")
        TARMIC_FIELD(OrvixEngine::Camera*, runCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, goalieCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, enemyCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Behaviour*, crashCamera, Tarmic::kFieldPublic)
        // The character; the crossing skaters watch it.
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(SlidePanel*, titleSlide, Tarmic::kFieldPublic)
        TARMIC_FIELD(ControlHud*, hud, Tarmic::kFieldPublic)
        TARMIC_FIELD(ResultsPanel*, resultsPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(FloatingRewardPanel*, rewardPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(ProfilePanel*, profilePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(ScorePanel*, scorePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(TitlePanel*, titlePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(MainMenu*, mainMenu, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, controlHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(OptionsPanel*, optionsPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(SwipeInput*, swipeInput, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayScreen*, playScreen, Tarmic::kFieldPublic)
        TARMIC_FIELD(PopupBase*, popupOne, Tarmic::kFieldPublic)
        TARMIC_FIELD(PopupBase*, popupTwo, Tarmic::kFieldPublic)
        TARMIC_FIELD(TogglePanel*, togglePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(PanelLink*, recordPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(CounterLabel*, rewardCounter, Tarmic::kFieldPublic)
        TARMIC_FIELD(DelayedActivator*, messageLabel, Tarmic::kFieldPublic)
        TARMIC_FIELD(ButtonPanel*, buttonPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(PointsPopup*, pointsPopup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, distanceText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, coinsText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, piecesRoot, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintBubble*, hintBubble, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, hintPanel, Tarmic::kFieldPublic)
        // Width and height of the bubble of the tutorial step.
        TARMIC_FIELD(OrvixEngine::Vector2, stepBubbleSize, Tarmic::kFieldPublic)
        // Where the bubble of the encounter hint stands, and its size.
        TARMIC_FIELD(OrvixEngine::Rect, hintBubbleRect, Tarmic::kFieldPublic)
        // The banner of the shield and hint messages; a scene without one shows them on the
        // persistent popup panel.
        TARMIC_FIELD(TweenSequenceProp*, messageBanner, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, runTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, runStarted, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, runOver, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, distance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieController*, currentGoalie, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, currentEnemy, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, newRecord, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::AudioSource*, duelLoop, Tarmic::kFieldPrivate)
        // Coins of the points popup still flying.
        TARMIC_FIELD(int32_t, coinsInFlight, Tarmic::kFieldPrivate)
        // The pick-up's effect, loaded on the first coin.
        TARMIC_FIELD(OrvixEngine::GameObject*, pickupEffect, Tarmic::kFieldPrivate)
        // ---- the menu actions' windows; a handler whose window is unset raises a null reference ----
        TARMIC_FIELD(FirstRunPopup*, firstRunPopup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, sidePanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, linkPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, unlockScreen, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Action*, afterFade, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnGiftClicked)
        TARMIC_METHOD(OnRateClicked)
        TARMIC_METHOD(OnShareClicked)
        TARMIC_METHOD(OnShareResult)
        TARMIC_METHOD(OpenInfoPopup)
        TARMIC_METHOD(OpenUnlockScreen)
        TARMIC_METHOD(OpenSidePanel)
        TARMIC_METHOD(OpenMainMenu)
        TARMIC_METHOD(OpenLinkPanel)
        TARMIC_METHOD(RefreshOffers)
        TARMIC_METHOD(OnFadeClicked)
        TARMIC_METHOD(OnFadeFinished)
        TARMIC_METHOD(ShowDialog)
        TARMIC_METHOD(ConfirmDialog)
        TARMIC_METHOD(OnBestLinkToggled)
        TARMIC_METHOD(ApplySavedLooks)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(UseRunCamera)
        TARMIC_METHOD(UseSwipeView)
        TARMIC_METHOD(UseCatchView)
        TARMIC_METHOD(UseImpactView)
        TARMIC_METHOD(SetDistanceText)
        TARMIC_METHOD(GetCoins)
        TARMIC_METHOD(SetCoins)
        TARMIC_METHOD(IsRunStarted)
        TARMIC_METHOD(IsRunOver)
        TARMIC_METHOD(WaitRealtime)
        TARMIC_METHOD(RewardDuration)
        TARMIC_METHOD(GoalieEncounterRoutine)
        TARMIC_METHOD(ShotResultRoutine)
        TARMIC_METHOD(EnemyEncounterRoutine)
        TARMIC_METHOD(DuelResultRoutine)
        TARMIC_METHOD(PlaceFormationRoutine)
        TARMIC_METHOD(TutorialPointerRoutine)
        TARMIC_METHOD(TutorialStepRoutine)
        TARMIC_METHOD(TutorialHintRoutine)
        TARMIC_METHOD(GameOverRoutine)
        TARMIC_METHOD(BeginRun)
        TARMIC_METHOD(FinishRun)
        TARMIC_METHOD(OnPickup)
        TARMIC_METHOD(OnSkaterMet)
        TARMIC_METHOD(OnPropCaught)
        TARMIC_METHOD(OnSwipeResult)
        TARMIC_METHOD(OnDuelEnded)
        TARMIC_METHOD(OnLevelBuilderSignal)
        TARMIC_METHOD(OnLookChanged)
        TARMIC_METHOD(OnSettingsClosed)
        TARMIC_METHOD(OnPopupOneClosed)
        TARMIC_METHOD(OnPopupTwoClosed)
        TARMIC_METHOD(OnUnlockScreenClosed)
        TARMIC_METHOD(GrantShield)
        TARMIC_METHOD(HidePieces)
        TARMIC_METHOD(ShowPieces)
        TARMIC_METHOD(HaltForHint)
        TARMIC_METHOD(StartTutorialTour)
        TARMIC_METHOD(StartTutorialStep)
        TARMIC_METHOD(ShowPointsPopup)
        TARMIC_METHOD(OnRewardCoinArrived)
        TARMIC_METHOD(OpenFirstRunPopup)
        TARMIC_METHOD(FindTargetAhead)
        TARMIC_METHOD(OnPlayClicked)
        TARMIC_METHOD(OnRunFinished)
        TARMIC_METHOD(ContinueRun)
        TARMIC_METHOD(PlaceFormation)
        TARMIC_METHOD(ShowBannerText)
        TARMIC_METHOD(ShowHintMessage)
        TARMIC_METHOD(RefreshSensitivity)
        TARMIC_METHOD(RestartLevel)

        // ---- the run's resting state and its flows ----
        void Start();
        // The level builder outlives the scene: its signal handler goes with the controller.
        void OnDestroy();
        System::Action* SignalHandler();
        // The run camera on, the other three off, the enemy camera's follower on.
        void UseRunCamera();
        void SetDistanceText(int32_t value);
        int32_t GetDistance() { return distance; }
        int32_t GetCoins();
        void SetCoins(int32_t value);
        bool IsRunStarted() { return runStarted; }
        bool IsRunOver() { return runOver; }
        float GetRunTime() { return runTime; }
        bool IsNewRecord() { return newRecord; }
        GoalieController* GetCurrentGoalie() { return currentGoalie; }
        EnemyController* GetCurrentEnemy() { return currentEnemy; }
        // A wait of that many seconds of unscaled time, started on this behaviour for a routine to
        // yield on.
        OrvixEngine::Coroutine* WaitRealtime(float seconds);
        // Seconds of reward an encounter grants: a draw from the character's range, the bonus when the
        // store holds its flag, scaled for a reward character by its variant.
        float RewardDuration();
        void GoalieEncounterRoutine();
        void ShotResultRoutine(bool scored);
        void EnemyEncounterRoutine();
        void DuelResultRoutine(bool won);
        // Sixteen of the prefab placer's prefabs, one every 0.375 s, at random among five points a
        // unit above the ice: across the depths -3 to 3 at the centre's x, or along x 2 beyond it.
        void PlaceFormationRoutine(OrvixEngine::Vector3 centre, bool alongDepth);
        void TutorialPointerRoutine();
        void TutorialStepRoutine();
        void TutorialHintRoutine();
        void GameOverRoutine(float delay);
        // Logs every scene reference that is not set, by its field name; true when all are.
        bool HasAllReferences();
        // The persistent popup panel covers the screen in the colour and fades it out.
        void Flash(OrvixEngine::Color colour, bool hold);
        // One clip at random from the encounters' list; an empty list plays nothing.
        void PlayEncounterClip();
        // The panels that leave for an encounter and come back after it, over the time.
        void ShowEncounterPanels(bool shown, float time);

        // ---- the menus' side: the handlers of the scene's events ----
        // The per-frame read-outs and the run's clock.
        void Update();
        // The play button: a click, then the run starts.
        void OnPlayClicked();
        // The main menu's play handler: the run starts, unless the menu items are still moving.
        void BeginRun();
        // Once per run: the run is reported and saved, and the game-over routine starts.
        void FinishRun(float delay);
        void OnRunFinished(float delay) { FinishRun(delay); }
        // The ended run goes on (after a rewarded video): the character stands again with a shield
        // and the run's panels and camera come back.
        void ContinueRun();
        // A celebration formation at the point; a non-zero count lays it across the depths.
        void PlaceFormation(float x, float y, float z, int32_t alongDepth);
        // The text on the banner for the seconds; a busy banner ignores it.
        void ShowBannerText(TarmicString* text, float seconds);
        void ShowHintMessage();
        // The saved steering mode applies to the character again.
        void RefreshSensitivity();
        // The loaded level loads again; the objects kept across loads stay as they are.
        void RestartLevel();
        void OnPickup(OrvixEngine::GameObject* coin);
        void OnSkaterMet(GoalieController* goalie);
        void OnPropCaught(EnemyController* enemy);
        void OnSwipeResult(bool scored);
        void OnDuelEnded(bool won);
        void OnLevelBuilderSignal();
        void OnLookChanged();
        void OnSettingsClosed();
        void OnPopupOneClosed();
        void OnPopupTwoClosed();
        void OnUnlockScreenClosed();
        void GrantShield(float duration);
        // The friend markers' labels below the pieces root vanish (scale 0), respectively come back.
        void HidePieces();
        void ShowPieces();
        void UseSwipeView();
        void UseCatchView();
        // The crash camera alone, its follower off; it shakes and the screen flashes white.
        void UseImpactView();
        void HaltForHint();
        void StartTutorialTour();
        void StartTutorialStep();
        // n coins fly from the popup; each that lands is saved.
        void ShowPointsPopup(int32_t count);
        void OnRewardCoinArrived();
        // Returns the popup's starting value.
        int32_t OpenFirstRunPopup();
        // The first contact target ahead of the character along x.
        bool FindTargetAhead(OrvixEngine::Vector3& position);
        // A localized text on the screen for the seconds.
        void ShowTimedMessage(TarmicString* text, float seconds);
        void ClearCurrentGoalie() { currentGoalie = nullptr; }
        void StartDuelLoop();
        void StopDuelLoop();
        // The hint bubble and the hint panel of the tutorials.
        void ShowHintBubble(TarmicString* text, float x, float y, float width, float height);
        void HideHintBubble(float time);
        OrvixEngine::Vector2 HintBubbleCanvasPosition(OrvixEngine::Vector3 world);
        void SetHintPanelText(TarmicString* text);
        void PointHintPanelAt(OrvixEngine::Vector3 world);
        // The record panel with the best distance.
        void ShowRecord(int32_t best);
        // A heads-up panel in or out over the time.
        template<class P>
        static void ShowPanel(P* panel, bool shown, float time)
        {
            if (!IsSet(panel))
                return;
            if (shown)
                panel->Show(time);
            else
                panel->Hide(time);
        }
        // The shield bar goes and comes back with the HUD, and shows only while a shield runs.
        static void FollowHud(TitlePanel* bar, bool hudShown, float time)
        {
            if (IsSet(bar))
                bar->FollowHud(hudShown, time);
        }
        // Wires the player's, the level builder's, the swipe's, the play screen's and the menu's
        // events to the handlers above.
        void SubscribeEvents();

        // Characters of these kinds collect one, respectively two, coins more per pickup.
        static constexpr int32_t kCoinKind = 6;
        static constexpr int32_t kRichCoinKind = 7;
        static constexpr int32_t kContactTargetLayer = GameLayers::kContactTargets;
        static constexpr float kMessageSeconds = 3.0f;
        // How far ahead the tutorial step looks for a target, and the kind it looks for.
        static constexpr float kTargetReach = 10.0f;
        static constexpr int32_t kTargetKind = static_cast<int32_t>(ContactKind::StumblingObstacle);
        // The shield a continued run starts with.
        static constexpr float kContinueShield = 5.0f;

        // ---- the menu actions: the buttons of the menu and of the end-of-run panels ----
        // The stamp first, then the gift: the first one is worth an unlock, a later one a draw
        // between the builder's bounds (the upper excluded) in tens.
        void OnGiftClicked();
        // The gift a draw is worth: a tenth rounded half to even, times ten; the first gift the price.
        static int32_t GiftAmount(int32_t draw, bool firstGift, int32_t unlockPrice);
        void OnRateClicked();
        void OnShareClicked();
        void OnShareResult(bool shared);
        void OpenInfoPopup();
        // These three shrink the overlay's message panel at once first.
        void OpenUnlockScreen();
        void OpenSidePanel();
        void OpenMainMenu();
        void OpenLinkPanel();
        void RefreshOffers();
        // The overlay fades to the fade colour; once it covers the screen the level restarts.
        void OnFadeClicked();
        void OnFadeFinished();
        void ShowDialog(TarmicString* text, System::Action* onConfirm, bool secondButton);
        void ConfirmDialog();
        // True closes the record window through its overridable close.
        void OnBestLinkToggled(bool value);
        // The saved look on every outfit below the pieces root.
        void ApplySavedLooks();

    private:
        // Only the camera given stays on.
        void UseCamera(OrvixEngine::Behaviour* active);
        // The menu items go and the run's panels come, in the order they slide in.
        void ShowRunPanels();
        // The banner's prefix, the localized text and the closing suffix.
        static TarmicString* BannerLine(const char* prefix, const char* key);
        void SetPiecesScale(float scale);
        // The camera's PositionFollower on or off.
        static void SetFollowerOn(OrvixEngine::Behaviour* camera, bool enabled);
        // The reward panel's flying coins from the viewport point, one arrival each.
        void SpawnRewardCoins(int32_t count, OrvixEngine::Vector3 from);
    };

    struct FormationRoutine : TimedRoutine
    {
        TARMIC_CLASS(FormationRoutine, TimedRoutine, "Game", "FormationRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::Vector3, centre, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, alongDepth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, placed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr int32_t kCount = 16;
        static constexpr float kGap = 6.0f / kCount;

        bool MoveNext();
        OrvixEngine::Vector3 SpawnPoint(int32_t index);
    };

    // A wait on unscaled time: it ends while the time scale is 0.
    struct RealtimeWait : TarmicObject
    {
        TARMIC_CLASS(RealtimeWait, TarmicObject, "Game", "RealtimeWait", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(float, seconds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, elapsed, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        static RealtimeWait* New(float seconds);
        TarmicObject* get_Current() { return nullptr; }
        bool MoveNext();
        void Reset() { elapsed = 0.0f; }
    };

    // The controller's flows: timed steps on scaled time that can also wait on real time, through
    // a real-time wait started on the controller.
    struct ControllerFlow : TimedRoutine
    {
        TARMIC_CLASS(ControllerFlow, TimedRoutine, "Game", "ControllerFlow", Tarmic::kTypeAbstract)
        TARMIC_FIELD(GameController*, controller, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, pending, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)

        // The wait a step asked for, once.
        TarmicObject* get_Current();
        // The next step comes after that much real time; returns true for MoveNext to hand on.
        bool NextAfterRealtime(float seconds);
        // An encounter's way in: the panels leave and a clip plays, half a second later the screen
        // flashes and the friend labels vanish. True while it is still under way.
        bool Opening();
        template<class F>
        static F* Make(GameController* controller)
        {
            F* flow = static_cast<F*>(Tarmic::ObjectNew(F::Class()));
            flow->controller = controller;
            return flow;
        }
        template<class F>
        static void Start(GameController* controller)
        {
            TimedRoutine::Run(controller, Make<F>(controller));
        }

        static constexpr float kPanelTime = 1.0f;
        static constexpr float kFlashTime = 0.5f;
        // The hint bubble's way in.
        static constexpr float kBubbleTime = 0.1f;
        static constexpr float kOutcomeTime = 3.0f;
        static constexpr int32_t kEncounterCoins = 3;
        // Tween ease codes.
        static constexpr int32_t kOutCubic = Tween::kEaseCubicOut;
        static constexpr int32_t kLinear = Tween::kEaseLinear;
        static OrvixEngine::Color kWhite() { return OrvixEngine::Color{ 1.0f, 1.0f, 1.0f, 1.0f }; }

        // The localized prefix, then the whole seconds of the reward.
        static TarmicString* RewardText(float seconds);
        static void SetActive(OrvixEngine::Component* component, bool active);
        // The outfit's parts and accessory shown again.
        static void RestoreOutfit(OrvixEngine::Component* character);
        static void HideAccessory(OrvixEngine::Component* character);
        // Play resumes: the flags an encounter set are cleared.
        static void Release(PlayerController* player);
    };

    struct GoalieEncounterFlow : ControllerFlow
    {
        TARMIC_CLASS(GoalieEncounterFlow, ControllerFlow, "Game", "GoalieEncounterFlow", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct ShotResultFlow : ControllerFlow
    {
        TARMIC_CLASS(ShotResultFlow, ControllerFlow, "Game", "ShotResultFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(bool, scored, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieController*, goalie, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, puck, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, reward, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
        void Shoot();
        void ShowResult();
        void Finish();
    };

    struct EnemyEncounterFlow : ControllerFlow
    {
        TARMIC_CLASS(EnemyEncounterFlow, ControllerFlow, "Game", "EnemyEncounterFlow", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct DuelResultFlow : ControllerFlow
    {
        TARMIC_CLASS(DuelResultFlow, ControllerFlow, "Game", "DuelResultFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(bool, won, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, enemy, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, reward, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
        void Finish();
    };

    struct TutorialPointerFlow : ControllerFlow
    {
        TARMIC_CLASS(TutorialPointerFlow, ControllerFlow, "Game", "TutorialPointerFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(int32_t, visited, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<TutorialTargets*>*, targets, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct TutorialStepFlow : ControllerFlow
    {
        TARMIC_CLASS(TutorialStepFlow, ControllerFlow, "Game", "TutorialStepFlow", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct TutorialHintFlow : ControllerFlow
    {
        TARMIC_CLASS(TutorialHintFlow, ControllerFlow, "Game", "TutorialHintFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, watchStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)

        static constexpr float kIgnoreInput = 1.1f;
        static constexpr float kLongest = 3.0f;

        bool MoveNext();
    };

    struct GameOverFlow : ControllerFlow
    {
        TARMIC_CLASS(GameOverFlow, ControllerFlow, "Game", "GameOverFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, delay, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // A text of the persistent popup panel for a while.
    struct TimedMessageFlow : ControllerFlow
    {
        TARMIC_CLASS(TimedMessageFlow, ControllerFlow, "Game", "TimedMessageFlow", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, seconds, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };
}

TARMIC_EXTERN_TABLE(Game::GameController)
TARMIC_EXTERN_TABLE(Game::FormationRoutine)
TARMIC_EXTERN_TABLE(Game::RealtimeWait)
TARMIC_EXTERN_TABLE(Game::ControllerFlow)
TARMIC_EXTERN_TABLE(Game::GoalieEncounterFlow)
TARMIC_EXTERN_TABLE(Game::ShotResultFlow)
TARMIC_EXTERN_TABLE(Game::EnemyEncounterFlow)
TARMIC_EXTERN_TABLE(Game::DuelResultFlow)
TARMIC_EXTERN_TABLE(Game::TutorialPointerFlow)
TARMIC_EXTERN_TABLE(Game::TutorialStepFlow)
TARMIC_EXTERN_TABLE(Game::TutorialHintFlow)
TARMIC_EXTERN_TABLE(Game::GameOverFlow)
TARMIC_EXTERN_TABLE(Game::TimedMessageFlow)
