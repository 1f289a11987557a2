// The in-play screen and its lunge-and-block duel between the player and the enemy that caught it.
// Each fighter has health from 1 to 0; the player lunges on the attack control and guards while the
// block control is held, the opponent acts on its own at intervals that shorten over a run's duels.
// The screen frames the duel with an intro and a 3-2-1 count, freezes time for a moment on a hit,
// ends in slow motion and raises the duel-ended event with the outcome.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    // One boolean: the player won.
    typedef System::Action1<bool> DuelEndedHandler;
    // The controller's name for the same event.
    typedef DuelEndedHandler DuelOverEvent;

    struct PlayScreen;

    // What the callbacks of one move share: lunge or guard, and who defends against it.
    struct DuelMove : TarmicObject
    {
        TARMIC_CLASS(DuelMove, TarmicObject, "Game", "DuelMove", Tarmic::kTypeSealed)
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, defender, Tarmic::kFieldPublic)
    };

    // The screen's coroutines; each keeps its screen.
    struct DuelRoutine : TimedRoutine
    {
        TARMIC_CLASS(DuelRoutine, TimedRoutine, "Game", "DuelRoutine", Tarmic::kTypeAbstract)
        TARMIC_FIELD(PlayScreen*, screen, Tarmic::kFieldPrivate)
    };

    struct DuelIntroRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelIntroRoutine, DuelRoutine, "Game", "DuelIntroRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(int32_t, count, Tarmic::kFieldPrivate)
        // The count of 1 takes the stance one frame after the animators were reset.
        TARMIC_FIELD(bool, stancePending, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
        void ShowCount();
    };

    struct DuelStartPoseRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelStartPoseRoutine, DuelRoutine, "Game", "DuelStartPoseRoutine", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct DuelFloatingTextRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelFloatingTextRoutine, DuelRoutine, "Game", "DuelFloatingTextRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(OrvixEngine::UI::Text*, label, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, duration, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Waits in real time: game time stands still meanwhile.
    struct DuelHitStopRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelHitStopRoutine, DuelRoutine, "Game", "DuelHitStopRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, realStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Waits in real time: game time is stopped, then slowed.
    struct DuelEndRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelEndRoutine, DuelRoutine, "Game", "DuelEndRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(bool, won, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, realStart, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct DuelHoldBlockRoutine : DuelRoutine
    {
        TARMIC_CLASS(DuelHoldBlockRoutine, DuelRoutine, "Game", "DuelHoldBlockRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(DuelMove*, move, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct DuelDelayedCall : DuelRoutine
    {
        TARMIC_CLASS(DuelDelayedCall, DuelRoutine, "Game", "DuelDelayedCall", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, delay, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, action, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    struct PlayScreen : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PlayScreen, OrvixEngine::TarmicBehaviour, "Game", "PlayScreen")
        TARMIC_FIELD(OrvixEngine::Camera*, duelCamera, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, introBanner, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, bannerText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, playerText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, opponentText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, countText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, resultBanner, Tarmic::kFieldPublic)
        TARMIC_FIELD(FillBar*, playerMeter, Tarmic::kFieldPublic)
        TARMIC_FIELD(FillBar*, opponentMeter, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, playerMeterGroup, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, opponentMeterGroup, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, blockHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(HintPanel*, attackHint, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, duelsToFull, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, baseDamage, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, minDamage, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, slowInterval, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, fastInterval, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, intervalJitter, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, lungeTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, stepTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, lockoutMin, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, lockoutMax, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, stunTime, Tarmic::kFieldPublic)
        // The on-screen controls whose press and release reach the duel while the screen is enabled.
        TARMIC_FIELD(GameEventHub*, attackHub, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameEventHub*, blockHub, Tarmic::kFieldPublic)
        // Placed by the prefab placer at the struck fighter; either may be left unset.
        TARMIC_FIELD(OrvixEngine::GameObject*, hitEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, knockOutEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, active, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, playerLockout, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, attackTimer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, playerStun, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, opponentStun, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyController*, opponent, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, playerHome, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, opponentHome, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, playerHealth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, opponentHealth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, attackHeld, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, blockHeld, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, playerAction, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, opponentAction, Tarmic::kFieldPrivate)
        TARMIC_FIELD(DuelEndedHandler*, duelEnded, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, duelCount, Tarmic::kFieldPrivate)
        // Which of the screen's own changes of the time scale is in force (TimeChange), so that the
        // one that ends last gives the time back and a disabled screen never leaves the game stopped.
        TARMIC_FIELD(int32_t, timeChange, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, attackPressHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, attackReleaseHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, blockPressHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameEventHandler*, blockReleaseHandler, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(StartDuel)
        TARMIC_METHOD(GetProgress)
        TARMIC_METHOD(OnAttackPressed)
        TARMIC_METHOD(OnAttackReleased)
        TARMIC_METHOD(OnBlockPressed)
        TARMIC_METHOD(OnBlockReleased)
        TARMIC_METHOD(BeginMove)
        TARMIC_METHOD(ResolveHit)
        TARMIC_METHOD(EndMove)
        TARMIC_METHOD(OnOpponentHit)
        TARMIC_METHOD(OnPlayerHit)
        TARMIC_METHOD(EndDuel)
        TARMIC_METHOD(SetPlayerHealth)
        TARMIC_METHOD(SetOpponentHealth)
        TARMIC_METHOD(GetPlayerHealth)
        TARMIC_METHOD(GetOpponentHealth)
        TARMIC_METHOD(RefillPlayerHealth)
        TARMIC_METHOD(ShowMeters)
        TARMIC_METHOD(HideMeters)
        TARMIC_METHOD(HideMetersAtOnce)
        TARMIC_METHOD(SetFieldOfView)
        TARMIC_METHOD(ShowFloatingText)
        TARMIC_METHOD(FaceEachOther)
        TARMIC_METHOD(ResetOpponentPose)
        TARMIC_METHOD(ResetPlayerPose)
        TARMIC_METHOD(DelayedCall)
        TARMIC_METHOD(AddDuelEndedHandler)
        TARMIC_METHOD(RemoveDuelEndedHandler)
        TARMIC_METHOD(add_DuelOver)
        TARMIC_METHOD(remove_DuelOver)
        TARMIC_METHOD(IsActive)
        TARMIC_METHOD(GetDuelCount)

        enum MoveKind : int32_t
        {
            kIdle = 0,
            kLunge = 1,
            kGuard = 2,
            // One past the last kind: the opponent draws among the kinds from lunge up to here.
            kMoveKindCount = 3,
        };

        enum TimeChange : int32_t
        {
            kNoTimeChange = 0,
            kTutorialFreeze = 1,
            kHitStop = 2,
            kResultSlowMotion = 3,
        };

        void Construct();
        void Start();
        void OnEnable();
        void OnDisable();
        void Update();
        void StartDuel(PlayerController* fighter, EnemyController* prop);
        float GetProgress();
        void OnAttackPressed();
        void OnAttackReleased() { attackHeld = false; }
        void OnBlockPressed();
        void OnBlockReleased() { blockHeld = false; }
        void BeginMove(OrvixEngine::GameObject* mover, int32_t kind);
        void ResolveHit(DuelMove* move);
        void EndMove(DuelMove* move);
        void OnOpponentHit();
        void OnPlayerHit();
        void EndDuel(bool won);
        void SetPlayerHealth(float value);
        void SetOpponentHealth(float value);
        float GetPlayerHealth() { return playerHealth; }
        float GetOpponentHealth() { return opponentHealth; }
        void RefillPlayerHealth() { SetPlayerHealth(1.0f); }
        void ShowMeters(float seconds);
        void HideMeters(float seconds);
        void HideMetersAtOnce() { HideMeters(0.0f); }
        void SetFieldOfView(float value);
        // A comment already floating over that fighter is not interrupted.
        void ShowFloatingText(OrvixEngine::UI::Text* label, TarmicString* text, float seconds);
        void FaceEachOther();
        void ResetOpponentPose();
        void ResetPlayerPose();
        // The action after the seconds of game time, unless the screen's object goes inactive first.
        void DelayedCall(float seconds, System::Action* action);
        void AddDuelEndedHandler(DuelEndedHandler* handler);
        void RemoveDuelEndedHandler(DuelEndedHandler* handler);
        void add_DuelOver(DuelOverEvent* handler) { AddDuelEndedHandler(handler); }
        void remove_DuelOver(DuelOverEvent* handler) { RemoveDuelEndedHandler(handler); }
        bool IsActive() { return active; }
        int32_t GetDuelCount() { return duelCount; }

        int32_t GetPlayerAction() const { return playerAction; }
        int32_t GetOpponentAction() const { return opponentAction; }
        float GetAttackTimer() const { return attackTimer; }
        float GetPlayerLockout() const { return playerLockout; }
        OrvixEngine::Vector3 GetPlayerHome() const { return playerHome; }
        OrvixEngine::Vector3 GetOpponentHome() const { return opponentHome; }
        PlayerController* GetPlayer() { return player; }
        EnemyController* GetOpponent() { return opponent; }

        OrvixEngine::GameObject* PlayerObject();
        OrvixEngine::GameObject* OpponentObject();
        // The time scale under one of the screen's changes; 1 ends whichever was in force.
        void ChangeTimeScale(float scale, TimeChange change);
        bool IsTimeChangeInForce(TimeChange change) const { return timeChange == change; }
        void ShowHint(HintPanel* hint, bool show);
        void Run(DuelRoutine* routine);
        void Subscribe(bool on);
    };
}

TARMIC_EXTERN_TABLE(Game::DuelMove)
TARMIC_EXTERN_TABLE(Game::DuelRoutine)
TARMIC_EXTERN_TABLE(Game::DuelIntroRoutine)
TARMIC_EXTERN_TABLE(Game::DuelStartPoseRoutine)
TARMIC_EXTERN_TABLE(Game::DuelFloatingTextRoutine)
TARMIC_EXTERN_TABLE(Game::DuelHitStopRoutine)
TARMIC_EXTERN_TABLE(Game::DuelEndRoutine)
TARMIC_EXTERN_TABLE(Game::DuelHoldBlockRoutine)
TARMIC_EXTERN_TABLE(Game::DuelDelayedCall)
TARMIC_EXTERN_TABLE(Game::PlayScreen)
