// The player's character: it glides forward along x on its own, a steer step moves it a lane aside
// and gives it speed, a hold brakes it, both controls together make it evade, and it reacts to what
// its child colliders touch, reporting what matters through six events.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/Game/Play/TriggerRelays.h"

namespace Game
{
    // Declared ahead because the two sides refer to each other: PlayerRoutine holds a pointer to
    // its controller, and PlayerController holds a pointer to a RewardRoutine. A pointer needs
    // only the name, so the routines can come first and the controller can follow in full.
    struct PlayerController;

    // The four aliases fix what a listener receives. The event field and its add and remove
    // methods all use the alias, so changing a payload here changes the three together and every
    // handler has to follow. The two marker events carry nothing and use plain System::Action.
    typedef System::Action1<OrvixEngine::GameObject*> CoinEvent;
    typedef System::Action1<float> KnockedDownEvent;
    typedef System::Action1<GoalieController*> GoalieMetEvent;
    typedef System::Action1<EnemyController*> EnemyMetEvent;

    // The character's timed routines.
    struct PlayerRoutine : TimedRoutine
    {
        // The base is written twice, once for C++ and once as the second macro argument, and the
        // two must stay the same. The abstract flag marks this as a shared base that only supplies
        // owner; the concrete routines below reach the character's tuning and state through that
        // pointer.
        TARMIC_CLASS(PlayerRoutine, TimedRoutine, "Game", "PlayerRoutine", Tarmic::kTypeAbstract)
        TARMIC_FIELD(PlayerController*, owner, Tarmic::kFieldPrivate)
    };

    // Like the other routines, this one advances by repeated calls to MoveNext, following the
    // enumerator convention of returning true while there is more to do. Locals end with each
    // call, so whatever must last from one step to the next has to be a field.
    struct EvadeRoutine : PlayerRoutine
    {
        // duration is separate from the controller's evadeDuration, so a later change to the
        // tuning value does not by itself alter the length this routine already holds.
        TARMIC_CLASS(EvadeRoutine, PlayerRoutine, "Game", "EvadeRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, duration, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // The only routine the controller keeps a typed pointer to, in its rewardRoutine field.
    // phaseStart and blink are fields so that the place within the blinking survives between
    // MoveNext calls.
    struct RewardRoutine : PlayerRoutine
    {
        TARMIC_CLASS(RewardRoutine, PlayerRoutine, "Game", "RewardRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, phaseStart, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, blink, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Besides the character, this routine needs to know which hole was met, so it carries that
    // contact target for its whole run.
    struct SinkRoutine : PlayerRoutine
    {
        TARMIC_CLASS(SinkRoutine, PlayerRoutine, "Game", "SinkRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(ContactTarget*, hole, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Carries the vehicle as a MovingSoundSource, the same type that StartSquash takes from its
    // caller.
    struct CrushRoutine : PlayerRoutine
    {
        TARMIC_CLASS(CrushRoutine, PlayerRoutine, "Game", "CrushRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(MovingSoundSource*, vehicle, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Has no fields of its own: what it works with comes from its base classes and, through owner,
    // from the controller, where stumbleSpeedFactor, stumbleTime and recoverTime are kept.
    struct StumbleRoutine : PlayerRoutine
    {
        TARMIC_CLASS(StumbleRoutine, PlayerRoutine, "Game", "StumbleRoutine", Tarmic::kTypeSealed)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // Holds tuning and running state side by side. The fields flagged public are the references
    // and settings, and those flagged private change as the run goes on. The conditions are
    // independent booleans rather than one state value, so several can be true at once, and code
    // that ends one must decide for itself about the others.
    struct PlayerController : OrvixEngine::TarmicBehaviour
    {
        // A method called by the runtime or registered by name needs both a TARMIC_METHOD line
        // here and its C++ declaration below. KindFactor, BodyTransform and SetBodyScale have only
        // the declaration, as plain C++ helpers.
        TARMIC_CLASS(PlayerController, OrvixEngine::TarmicBehaviour, "Game", "PlayerController")
        TARMIC_FIELD(CharacterAnimator*, animator, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, body, Tarmic::kFieldPublic)
        TARMIC_FIELD(TriggerEnterRelay*, contactRelay, Tarmic::kFieldPublic)
        TARMIC_FIELD(TriggerRelay*, wallRelay, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, steeringMode, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, forwardStep, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, laneWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, laneCount, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, followRate, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, steerCooldown, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxSpeed, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<float>*, coinSpeedThresholds, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, boost, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, drag, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, brakeDecel, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, holdTimeToBrake, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, wallBounce, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, goalieStopDistance, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, enemyStopDistance, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, minReward, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxReward, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, tapMaxTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, evadeDuration, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, stumbleSpeedFactor, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, stumbleTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, recoverTime, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, steerTimer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, target, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, speed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Vector3, savedBodyScale, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, distanceIndex, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CharacterOutfit*, outfit, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, halted, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, frozen, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, rewardActive, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, evading, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, knockedDown, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, stumbling, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, paused, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, rewardElapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, rewardDuration, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, strokeIndex, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, variant, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::AudioSource*, actionSoundSource, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RewardRoutine*, rewardRoutine, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, onMarker0, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, onMarker1, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CoinEvent*, onCoin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(KnockedDownEvent*, onKnockedDown, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GoalieMetEvent*, onGoalieMet, Tarmic::kFieldPrivate)
        TARMIC_FIELD(EnemyMetEvent*, onEnemyMet, Tarmic::kFieldPrivate)
        // Objects on the contact-target layer already warned about for lacking a target.
        TARMIC_FIELD(System::Collections::Generic::List<int32_t>*, warnedContacts, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Steer)
        TARMIC_METHOD(Brake)
        TARMIC_METHOD(StartEvade)
        TARMIC_METHOD(OnContact)
        TARMIC_METHOD(OnWallContact)
        TARMIC_METHOD(SetCharacter)
        TARMIC_METHOD(ApplySteeringMode)
        TARMIC_METHOD(ResetTarget)
        TARMIC_METHOD(Halt)
        TARMIC_METHOD(ClearHalted)
        TARMIC_METHOD(Unfreeze)
        TARMIC_METHOD(SetFrozen)
        TARMIC_METHOD(ResetForContinue)
        TARMIC_METHOD(ResetPosition)
        TARMIC_METHOD(EnsureMinimumSpeed)
        TARMIC_METHOD(StartReward)
        TARMIC_METHOD(Revive)
        TARMIC_METHOD(StartSquash)
        TARMIC_METHOD(GetDistanceIndex)
        TARMIC_METHOD(IsEvading)
        TARMIC_METHOD(GetSpeed)
        TARMIC_METHOD(IsFrozen)
        TARMIC_METHOD(IsHalted)
        TARMIC_METHOD(IsKnockedDown)
        TARMIC_METHOD(SetKnockedDown)
        TARMIC_METHOD(IsStumbling)
        TARMIC_METHOD(IsPaused)
        TARMIC_METHOD(SetPaused)
        TARMIC_METHOD(IsRewardActive)
        TARMIC_METHOD(GetRewardLeft)
        TARMIC_METHOD(GetStrokeIndex)
        TARMIC_METHOD(SetStrokeIndex)
        TARMIC_METHOD(GetVariantIndex)
        TARMIC_METHOD(GetKind)
        TARMIC_METHOD(GetTarget)
        TARMIC_METHOD(add_onMarker0)
        TARMIC_METHOD(remove_onMarker0)
        TARMIC_METHOD(add_onMarker1)
        TARMIC_METHOD(remove_onMarker1)
        TARMIC_METHOD(add_onCoin)
        TARMIC_METHOD(remove_onCoin)
        TARMIC_METHOD(add_onKnockedDown)
        TARMIC_METHOD(remove_onKnockedDown)
        TARMIC_METHOD(add_onGoalieMet)
        TARMIC_METHOD(remove_onGoalieMet)
        TARMIC_METHOD(add_onEnemyMet)
        TARMIC_METHOD(remove_onEnemyMet)

        // The defaults a new character has; the scene may override them.
        void Construct();
        void Start();
        void Update();
        void Steer(OrvixEngine::Vector2 swipe);
        void Brake();
        void StartEvade();
        void OnContact(OrvixEngine::Collider* other);
        void OnWallContact(OrvixEngine::Collider* other);
        // Stores both and saves them by name.
        void SetCharacter(int32_t variant, int32_t kind);
        void ApplySteeringMode();
        void ResetTarget();
        void Halt();
        // Clears this one flag and nothing else: speed, target, frozen and paused stay as they
        // were.
        void ClearHalted() { halted = false; }
        // Has the same effect as SetFrozen(false).
        void Unfreeze() { frozen = false; }
        void SetFrozen(bool value) { frozen = value; }
        // A continued run starts clean: the tweens on the character stop, the body faces along the
        // rink again, the character stands on the centre lane at its x with its target there, and
        // its animator driver runs from its resting states.
        void ResetForContinue();
        void ResetPosition();
        // Takes no argument, so the caller cannot choose the minimum.
        void EnsureMinimumSpeed();
        void StartReward(float duration);
        void Revive();
        void StartSquash(MovingSoundSource* vehicle);

        int32_t GetDistanceIndex() { return distanceIndex; }
        bool IsEvading() { return evading; }
        float GetSpeed() { return speed; }
        bool IsFrozen() { return frozen; }
        bool IsHalted() { return halted; }
        bool IsKnockedDown() { return knockedDown; }
        // Writes the flag only. It does not raise onKnockedDown, so listeners hear nothing of a
        // change made here.
        void SetKnockedDown(bool value) { knockedDown = value; }
        bool IsStumbling() { return stumbling; }
        bool IsPaused() { return paused; }
        // Independent of frozen and halted: setting or clearing the pause leaves both untouched.
        void SetPaused(bool value) { paused = value; }
        // Ask this to learn whether the shield is on. GetRewardLeft works only from the elapsed
        // time and the length and does not look at this flag. With a length of 8 and 2 elapsed it
        // gives 1 - 2 / 8 = 0.75, and it stays between 0 and 1 as long as the elapsed time lies
        // between 0 and the length.
        bool IsRewardActive() { return rewardActive; }
        // A shield of no length has nothing left, rather than the infinity or NaN of a division by 0.
        float GetRewardLeft() { return rewardDuration > 0.0f ? 1.0f - rewardElapsed / rewardDuration : 0.0f; }
        int32_t GetStrokeIndex() { return strokeIndex; }
        // The remainder lets a caller pass the current index plus one without wrapping it: 0, 1,
        // 2, 3 are stored as 0, 1, 0, 1. This holds for values from 0 up, since a C++ remainder
        // takes the sign of its left side and -1 would stay -1.
        void SetStrokeIndex(int32_t value) { strokeIndex = value % 2; }
        int32_t GetVariantIndex() { return variant; }
        int32_t GetKind() { return kind; }
        // Returned by value, so changing the result does not move the character's target.
        OrvixEngine::Vector3 GetTarget() { return target; }

        // Each event has an add and remove pair in the .NET accessor style. A listener that may go
        // away before the character should be removed with the handler it added.
        void add_onMarker0(System::Action* handler);
        void remove_onMarker0(System::Action* handler);
        void add_onMarker1(System::Action* handler);
        void remove_onMarker1(System::Action* handler);
        // The handler receives a GameObject, unlike the marker events above, which pass nothing.
        void add_onCoin(CoinEvent* handler);
        void remove_onCoin(CoinEvent* handler);
        void add_onKnockedDown(KnockedDownEvent* handler);
        void remove_onKnockedDown(KnockedDownEvent* handler);
        void add_onGoalieMet(GoalieMetEvent* handler);
        void remove_onGoalieMet(GoalieMetEvent* handler);
        void add_onEnemyMet(EnemyMetEvent* handler);
        void remove_onEnemyMet(EnemyMetEvent* handler);

        // The balance table's factor for this character's variant when it is of the kind, else 1.
        float KindFactor(Tarmic::Array<float>* table, int32_t ofKind);
        // Gives null when no body is set, so callers must check the result before using it.
        OrvixEngine::Transform* BodyTransform() { return body != nullptr ? body->GetTransform() : nullptr; }
        void SetBodyScale(OrvixEngine::Vector3 scale);
    };
}

// Each class declared with TARMIC_CLASS above has one line here, the abstract base included, and a
// new routine needs its own. The lines stand outside the namespace, which is why the names are
// fully qualified.
TARMIC_EXTERN_TABLE(Game::PlayerRoutine)
TARMIC_EXTERN_TABLE(Game::EvadeRoutine)
TARMIC_EXTERN_TABLE(Game::RewardRoutine)
TARMIC_EXTERN_TABLE(Game::SinkRoutine)
TARMIC_EXTERN_TABLE(Game::CrushRoutine)
TARMIC_EXTERN_TABLE(Game::StumbleRoutine)
TARMIC_EXTERN_TABLE(Game::PlayerController)
