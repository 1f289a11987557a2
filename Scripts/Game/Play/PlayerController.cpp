// The player's character: its glide, steering, braking, evading, contacts and timed routines.
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Game/Data/GameEnums.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace Game
{
    using OrvixEngine::Collider;
    using OrvixEngine::GameObject;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        // The physics layers the contacts tell apart.
        constexpr int32_t kWallLayer = GameLayers::kWalls;
        constexpr int32_t kCoinLayer = GameLayers::kCoins;
        constexpr int32_t kContactTargetLayer = GameLayers::kContactTargets;
        constexpr int32_t kMarkerLayer = GameLayers::kMarkers;
        constexpr float kSteerProbeRadius = 0.5f;
        // A wall contact counts only while the character is within this depth of its lane.
        constexpr float kLaneTolerance = 0.5f;
        // Handed to the onKnockedDown handlers when the obstacle is a vehicle; plain obstacles and
        // holes pass 0.
        constexpr float kVehicleKnockDownDelay = 2.0f;
        constexpr float kSinkDelay = 0.5f;
        constexpr float kSinkDepth = 10.0f;
        constexpr float kSinkTime = 2.0f;
        constexpr float kCrushFlattenDelay = 1.0f;
        // Replaces the body's y scale only. Revive undoes it by copying the x scale back into y.
        constexpr float kCrushedHeight = 0.1f;
        // The reward's share of steady time; the rest blinks in 20 steps.
        constexpr float kRewardSteadyShare = 0.65f;
        constexpr int32_t kRewardBlinks = 20;

        // The kinds whose balance tables this character reads.
        constexpr int32_t kSprinterKind = 2;
        constexpr int32_t kBoosterKind = 4;
        constexpr int32_t kDodgerKind = 5;
        constexpr int32_t kBrawlerKind = 8;

        // The slots of the player's and the effects' clips the character plays.
        OrvixEngine::AudioClip* StrokeClip(int32_t index)
        {
            ClipArray* strokes = SoundBank::Instance()->playerClips->strokes;
            // A missing list or an index beyond its end gives null instead of a read out of
            // bounds.
            return strokes != nullptr && index >= 0 && static_cast<uint32_t>(index) < strokes->Length() ? strokes->Data()[index] : nullptr;
        }

        // Zero stays zero, so a purely sideways swipe adds no forward step in Steer.
        float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

        float Now() { return OrvixEngine::Time::get_time(); }

        void Warn(const char* text) { OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(text), nullptr); }

        template<class T>
        T* NewRoutine(PlayerController* owner)
        {
            // The owner is set before the routine is returned, because the routines use it without
            // a null check.
            T* routine = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
            routine->owner = owner;
            return routine;
        }

        // Tests a possible target for Steer. The mask 1 << kWallLayer limits the overlap to walls,
        // and a null result counts as free.
        bool Blocked(Vector3 candidate)
        {
            Tarmic::Array<Collider*>* hits = OrvixEngine::Physics::OverlapSphere(candidate, kSteerProbeRadius, 1 << kWallLayer);
            return hits != nullptr && hits->Length() > 0;
        }

        // The clip at the index of the crushed list: count − 2 for the rare draw, clamped to the list.
        OrvixEngine::AudioClip* CrushedClip()
        {
            ClipArray* clips = SoundBank::Instance()->effectClips->crushed;
            if (clips == nullptr || clips->Length() == 0)
                return nullptr;
            const int32_t count = static_cast<int32_t>(clips->Length());
            const float r = OrvixEngine::Random::Range(0.0f, 1.0f);
            // The even draw can also land on count - 2, so that clip is favoured. With 5 clips,
            // index 3 comes up with a chance of 0.9 / 5 + 0.1 = 0.28; with a single clip, max
            // turns -1 into 0.
            const int32_t index = r > 0.1f ? OrvixEngine::Random::Range(0, count) : std::max(count - 2, 0);
            return clips->Data()[index];
        }
    }

    // ---- routines ----

    bool EvadeRoutine::MoveNext()
    {
        // The first call only steps on; the evade's duration is waited out in the next step.
        if (step == 0)
        {
            Next();
            return true;
        }
        if (!Waited(duration))
            return true;
        // StartEvade set this flag. Until it is cleared here, enemies and stumbling obstacles are
        // ignored.
        owner->evading = false;
        return false;
    }

    // The phases fall through into one another, so no frame is lost between them. phaseStart is
    // the clock of both phases: moving it forward during a pause keeps the remaining time
    // unchanged.
    bool RewardRoutine::MoveNext()
    {
        PlayerController* player = owner;
        const float delta = OrvixEngine::Time::get_deltaTime();
        const float d = player->rewardDuration;
        if (step == 0)
        {
            player->rewardActive = true;
            // If StartReward stopped an earlier reward during a hidden blink, the body was left at
            // scale zero; this brings it back.
            player->SetBodyScale(player->savedBodyScale);
            if (player->outfit != nullptr)
                player->outfit->ShowRewardEffect();
            phaseStart = Now();
            step = 1;
        }
        if (step == 1)
        {
            // Steady: pausing pushes the end back instead of advancing.
            if (Now() < phaseStart + d * kRewardSteadyShare)
            {
                if (player->paused)
                    phaseStart += delta;
                else
                    player->rewardElapsed += delta;
                return true;
            }
            step = 2;
            // The value -1 means that no blink has been shown yet, so the loop below skips its
            // time check once and starts blink 0 immediately.
            blink = -1;
        }
        // For a duration of 5 s the steady phase lasts 3.25 s and each blink 5 * 0.35 / 20 =
        // 0.0875 s.
        const float blinkTime = d * (1.0f - kRewardSteadyShare) / static_cast<float>(kRewardBlinks);
        // With a positive duration, a call starts at most one blink and then returns through the
        // time check, so each blink lasts at least one frame. With a duration of zero the check
        // never holds, and the loop runs through the blinks in a single call.
        while (step == 2)
        {
            if (blink >= 0 && Now() < phaseStart + blinkTime)
            {
                player->rewardElapsed += delta;
                if (player->paused)
                {
                    // A pause during a hidden blink must not leave the character invisible, so the
                    // full body is shown. That scale then stays until the next blink sets its own.
                    player->SetBodyScale(player->savedBodyScale);
                    phaseStart += delta;
                    // Takes back the addition above, so paused time does not count as elapsed
                    // reward.
                    player->rewardElapsed -= delta;
                }
                return true;
            }
            ++blink;
            if (blink >= kRewardBlinks)
                break;
            // Even blinks show the body and odd ones scale it to zero.
            const float shown = blink % 2 == 0 ? 1.0f : 0.0f;
            const Vector3 saved = player->savedBodyScale;
            player->SetBodyScale(Vector3{ saved.x * shown, saved.y * shown, saved.z * shown });
            phaseStart = Now();
        }
        // Blink 19, the last one, is hidden, so the body would stay invisible without this.
        player->SetBodyScale(player->savedBodyScale);
        if (player->outfit != nullptr)
            player->outfit->HideRewardEffect();
        // From here on obstacles, holes and enemies count again in OnContact.
        player->rewardActive = false;
        return false;
    }

    bool SinkRoutine::MoveNext()
    {
        if (step == 0)
        {
            Next();
            return true;
        }
        if (!Waited(kSinkDelay))
            return true;
        // The hole may have been destroyed during the delay, so the native object is checked as
        // well as the pointer.
        if (hole != nullptr && OrvixEngine::Object::IsNativeObjectAlive(hole))
            hole->SpawnHitEffect();
        SoundBank* bank = SoundBank::Instance();
        bank->Play(bank->playerClips->sink, 0.0f);
        GameObject* character = owner->gameObject();
        // Read after the delay, so the drop starts from where the character is now: a local y of 0
        // ends at -10 after 2 s. Revive and ResetForContinue stop tweens on this same object
        // before they place the character.
        const Vector3 at = character->GetTransform()->GetLocalPosition();
        Tweener::MoveToLocal(character, Vector3{ at.x, at.y - kSinkDepth, at.z }, kSinkTime);
        return false;
    }

    // Sound, vehicle and camera react in the first call; the body is flattened one second later,
    // whether or not a game controller was found.
    bool CrushRoutine::MoveNext()
    {
        if (step == 0)
        {
            if (vehicle != nullptr)
                vehicle->StartCrush();
            SoundBank::Instance()->Play(CrushedClip(), 0.0f);
            if (GameController* game = SceneLoader::Get<GameController>())
                game->UseImpactView();
            else
                Warn("No game controller is current: the crash camera stays off");
            Next();
            return true;
        }
        if (!Waited(kCrushFlattenDelay))
            return true;
        if (Transform* bodyTransform = owner->BodyTransform())
        {
            const Vector3 scale = bodyTransform->GetLocalScale();
            bodyTransform->SetLocalScale(Vector3{ scale.x, kCrushedHeight, scale.z });
        }
        return false;
    }

    // With the default times the character is halted for 1 + 0.25 = 1.25 s: first the fall, then
    // the getting up.
    bool StumbleRoutine::MoveNext()
    {
        PlayerController* player = owner;
        switch (step)
        {
            case 0:
                player->stumbling = true;
                // With the default factor a speed of 0.2 drops to 0.05. It is not restored
                // afterwards; the player has to build it up again.
                player->speed *= player->stumbleSpeedFactor;
                // Halting refuses steering and most contacts, but Update still moves the target by
                // the remaining speed, so the character slides on while it stumbles.
                player->halted = true;
                player->animator->TriggerStumble();
                Next();
                return true;
            case 1:
                if (!Waited(player->stumbleTime))
                    return true;
                player->animator->TriggerGetUp();
                Next();
                return true;
            default:
                if (!Waited(player->recoverTime))
                    return true;
                player->halted = false;
                player->stumbling = false;
                return false;
        }
    }

    // ---- the character ----

    void PlayerController::Construct()
    {
        // Update divides by this step to get distanceIndex, so it must not be zero.
        forwardStep = 2.0f;
        laneWidth = 2.0f;
        // Counts the lanes to each side of the middle, not in total: with a width of 2 the depth
        // runs from -6 to 6, which makes seven lanes.
        laneCount = 3;
        followRate = 10.0f;
        steerCooldown = 0.15f;
        // Update multiplies speed by 100, so 0.2 moves the target 20 units a second.
        maxSpeed = 0.2f;
        boost = 0.1f;
        // Taken off per second. Drag alone needs 80 s to bring a speed of 0.2 to rest, while the
        // brake's own 0.01 would need 20 s.
        drag = 0.0025f;
        brakeDecel = 0.01f;
        holdTimeToBrake = 0.3f;
        wallBounce = 1.0f;
        goalieStopDistance = 4.0f;
        enemyStopDistance = 3.0f;
        minReward = 5.0f;
        maxReward = 8.0f;
        tapMaxTime = 0.35f;
        evadeDuration = 0.5f;
        stumbleSpeedFactor = 0.25f;
        stumbleTime = 1.0f;
        recoverTime = 0.25f;
    }

    void PlayerController::Start()
    {
        // This is the scale the reward's blinking multiplies and restores, so it has to be read
        // before any reward starts.
        if (Transform* bodyTransform = BodyTransform())
            savedBodyScale = bodyTransform->GetLocalScale();
        outfit = GetComponent<CharacterOutfit>();
        if (outfit != nullptr)
            outfit->HideRewardEffect();
        ApplySteeringMode();
        // The lookups are static and run once; the delegates made from them are bound to this
        // instance.
        static const TarmicMethod* const s_OnContact = Tarmic::ClassFindMethodInHierarchy(Class(), "OnContact", 1);
        static const TarmicMethod* const s_OnWallContact = Tarmic::ClassFindMethodInHierarchy(Class(), "OnWallContact", 1);
        if (contactRelay != nullptr)
            contactRelay->AddHandler(TriggerEnterHandler::FromMethod(this, s_OnContact));
        if (wallRelay != nullptr)
            wallRelay->AddHandler(TriggerHandler::FromMethod(this, s_OnWallContact));
        SaveData* data = SaveData::Instance();
        TarmicString* variantName = data->GetVariantName();
        // No saved character is the normal first case: the defaults stay and no warning is
        // written.
        if (variantName == nullptr || variantName->m_Length == 0)
            return;
        // Names an old or damaged store holds that are no member keep the defaults.
        int32_t savedVariant = 0;
        int32_t savedKind = 0;
        if (!EnumTryParse<CharacterVariant>(variantName, savedVariant) || !EnumTryParse<CharacterKind>(data->GetKindName(), savedKind))
        {
            Warn("The saved character is not one of the game's: the character keeps its defaults");
            return;
        }
        // Besides setting the fields, this writes both names back to the save data.
        SetCharacter(savedVariant, savedKind);
    }

    void PlayerController::Update()
    {
        Transform* self = transform();
        // distanceIndex is refreshed before the frozen check, so it also follows a frozen
        // character. With a step of 2, x = 5 gives 2.5 and index 2, while x = 7 gives 3.5 and
        // index 4.
        Vector3 position = self->GetPosition();
        // Halves go to the even index, as the default rounding does.
        distanceIndex = static_cast<int32_t>(std::nearbyint(position.x / forwardStep));
        const float delta = OrvixEngine::Time::get_deltaTime();
        // The steering cooldown stands still while the character is halted.
        if (!halted)
            steerTimer -= delta;
        if (frozen)
            return;
        // The clamp keeps a long frame from overshooting the target. At a rate of 10, a frame of
        // 0.02 s covers a fifth of the remaining way, and one of 0.1 s or more lands exactly on
        // the target.
        const float t = std::clamp(followRate * delta, 0.0f, 1.0f);
        position = Vector3{ position.x + (target.x - position.x) * t, position.y + (target.y - position.y) * t, position.z + (target.z - position.z) * t };
        self->SetPosition(position);
        if (speed > 0.0f)
        {
            // The character chases a target that itself runs ahead: at speed 0.2 a frame of 0.02 s
            // moves it by 0.4. The position was already set above, so the advance shows from the
            // next frame.
            target.x += speed * delta * 100.0f;
            speed = std::max(speed - drag * delta, 0.0f);
            animator->SetSkating();
            if (outfit != nullptr)
                outfit->ShowSkateEffect();
        }
        else
        {
            animator->ResetStates();
            if (outfit != nullptr)
                outfit->HideSkateEffect();
        }
    }

    // Turns a swipe into a new target, not into a direct move; Update glides there. Positions are
    // computed from the target rather than the current position, so swipes made during a glide add
    // up to whole steps.
    void PlayerController::Steer(Vector2 swipe)
    {
        if (halted || steerTimer > 0.0f)
            return;
        // Mode 1 mirrors the sideways direction only.
        if (steeringMode == 1)
            swipe.x = -swipe.x;
        // Set before the walls are probed, so a swipe that is blocked everywhere still uses up the
        // cooldown.
        steerTimer = steerCooldown;
        const float forward = forwardStep * Sign(swipe.y);
        // A swipe toward negative x raises z by one lane, and a swipe toward positive x lowers it.
        const float side = swipe.x < 0.0f ? 1.0f : (swipe.x > 0.0f ? -1.0f : 0.0f);
        const float limit = laneWidth * static_cast<float>(laneCount);
        // At the outer lane the clamp keeps the depth as it is: from z = 6 a further step to 8
        // stays at 6.
        const float depth = std::clamp(target.z + laneWidth * side, -limit, limit);
        Vector3 candidate{ target.x + forward, target.y, depth };
        // Three targets are tried in turn: forward and sideways together, forward alone, then
        // sideways alone. If all three touch a wall, the target and the speed stay unchanged.
        if (Blocked(candidate))
        {
            candidate = Vector3{ target.x + forward, target.y, target.z };
            if (Blocked(candidate))
            {
                candidate = Vector3{ target.x, target.y, depth };
                if (Blocked(candidate))
                    return;
            }
        }
        // Any accepted forward swipe adds speed, even if only the sideways target was free. With
        // factors of 1, a speed of 0.15 plus 0.1 is capped at 0.2.
        if (swipe.y > 0.0f)
        {
            const float b = boost * KindFactor(CharacterTuningTables::BoostFactor, kBoosterKind);
            const float m = maxSpeed * KindFactor(CharacterTuningTables::MaxSpeedFactor, kSprinterKind);
            speed = std::min(speed + b, m);
        }
        target = candidate;
        SoundBank::Instance()->Play(StrokeClip(strokeIndex), 0.5f);
        // Alternates between clips 0 and 1, so successive strokes differ.
        strokeIndex = (strokeIndex + 1) % 2;
    }

    void PlayerController::Brake()
    {
        animator->SetBraking();
        // The check keeps the sound from restarting on every call while it is still playing.
        // Without a source, the bank is asked on each call.
        if (actionSoundSource == nullptr || !actionSoundSource->get_isPlaying())
        {
            SoundBank* bank = SoundBank::Instance();
            bank->PlayAlt(bank->playerClips->brake, actionSoundSource);
        }
        // Scaled by the frame time, so the caller is expected to call this once a frame for as
        // long as the brake is held.
        speed = std::max(speed - brakeDecel * OrvixEngine::Time::get_deltaTime(), 0.0f);
    }

    void PlayerController::StartEvade()
    {
        // Set here rather than in the routine, so that contacts already see the evade before its
        // first step.
        evading = true;
        animator->SetEvading();
        if (actionSoundSource == nullptr || !actionSoundSource->get_isPlaying())
        {
            SoundBank* bank = SoundBank::Instance();
            bank->PlayAlt(bank->playerClips->brake, actionSoundSource);
        }
        EvadeRoutine* routine = NewRoutine<EvadeRoutine>(this);
        // Only the kind kDodgerKind takes a factor from its table; the others keep evadeDuration,
        // 0.5 s by default.
        routine->duration = evadeDuration * KindFactor(CharacterTuningTables::EvadeDuration, kDodgerKind);
        TimedRoutine::Run(this, routine);
    }

    // Sorts contacts by layer first, then by the target's kind. The early returns matter: markers
    // and coins never reach the ContactTarget handling below.
    void PlayerController::OnContact(Collider* other)
    {
        GameObject* otherObject = other->gameObject();
        const int32_t layer = otherObject->GetLayer();
        // Needs both the layer and the sound source component. This is what lets a vehicle get
        // past the halted check on the next line, whereas a frozen character ignores vehicles too.
        const bool vehicle = layer == kContactTargetLayer && other->GetComponent<MovingSoundSource>() != nullptr;
        if ((halted && !vehicle) || frozen)
            return;
        if (layer == kMarkerLayer)
        {
            MarkerBehaviour* marker = other->GetComponent<MarkerBehaviour>();
            // A missing marker component, a kind other than 0 or 1, or an event without
            // subscribers all end in null and raise nothing.
            System::Action* event = marker == nullptr ? nullptr : (marker->kind == 0 ? onMarker0 : (marker->kind == 1 ? onMarker1 : nullptr));
            if (event != nullptr)
                event->Invoke();
            return;
        }
        if (layer == kCoinLayer)
        {
            // Only reports the coin's object; collecting it is left to the subscribers.
            if (onCoin != nullptr)
                onCoin->Invoke(otherObject);
            return;
        }
        if (layer != kContactTargetLayer)
            return;
        ContactTarget* contact = other->GetComponent<ContactTarget>();
        if (contact == nullptr)
        {
            // A contact-target object without its target: passing it is safer than stopping here.
            if (warnedContacts == nullptr)
                warnedContacts = System::Collections::Generic::List<int32_t>::New();
            // The instance ID is remembered, so an object is reported once, however often it is
            // touched.
            if (!warnedContacts->Contains(otherObject->m_InstanceID))
            {
                warnedContacts->Add(otherObject->m_InstanceID);
                Warn("An object on the contact-target layer carries no ContactTarget: the character passes it");
            }
            return;
        }
        // Sent before the kind is looked at, so the target is also notified of hits that a reward
        // or an evade then ignores.
        ContactTarget::NotifyHit(contact);
        SoundBank* bank = SoundBank::Instance();
        const Vector3 at = contact->transform()->GetPosition();
        // Shared by the two obstacle kinds that a rewarded character breaks. The position is
        // captured by value before any handler runs.
        auto smash = [this, at]() {
            if (outfit == nullptr)
                return;
            // The play scene's own skater is not made from the resources' skater prefab and has no
            // burst set: it takes the resources' smash, as its spray and the coins' glints are found.
            if (outfit->smashPrefab == nullptr)
                outfit->smashPrefab = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kSmashPrefabPath));
            if (outfit->smashPrefab != nullptr)
                ShowRunEffect(outfit->smashPrefab, at);
        };
        // A stored kind that matches no case does nothing beyond the notification above.
        switch (static_cast<ContactKind>(contact->kind))
        {
            case ContactKind::Obstacle:
            {
                // A reward wins over everything here, vehicles included: the obstacle bursts and
                // no knock-down is raised.
                if (rewardActive)
                {
                    smash();
                    return;
                }
                // A halted character is still crushed by a vehicle; the vehicle's contact says so.
                if (frozen || (halted && !vehicle))
                    return;
                float delay = 0.0f;
                if (vehicle)
                {
                    // Starts the crush alongside the ordinary knock-down, which still follows
                    // below with the longer delay.
                    StartSquash(other->GetComponent<MovingSoundSource>());
                    delay = kVehicleKnockDownDelay;
                }
                // Raised before knockedDown is set and the animation starts, so handlers still see
                // the state from before the fall.
                if (onKnockedDown != nullptr)
                    onKnockedDown->Invoke(delay);
                bank->Play(bank->playerClips->knock, 0.5f);
                contact->SpawnHitEffect();
                bank->Play(bank->effectClips->knockDown, 0.0f);
                knockedDown = true;
                animator->TriggerKnockDown();
                return;
            }
            case ContactKind::Hole:
            {
                // Only a reward carries the character over a hole; an evade does not.
                if (rewardActive)
                    return;
                if (onKnockedDown != nullptr)
                    onKnockedDown->Invoke(0.0f);
                Transform* self = transform();
                const Vector3 hole = other->transform()->GetPosition();
                // Takes the hole's x and z but keeps the character's own height; the fall itself
                // is left to SinkRoutine.
                const Vector3 sunk{ hole.x, self->GetPosition().y, hole.z };
                self->SetPosition(sunk);
                // The target has to move along with the position, or Update would pull the
                // character back out of the hole.
                target = sunk;
                knockedDown = true;
                if (OrvixEngine::Animator* engineAnimator = GetComponentInChildren<OrvixEngine::Animator>())
                    engineAnimator->SetEnabled(false);
                SinkRoutine* routine = NewRoutine<SinkRoutine>(this);
                routine->hole = contact;
                TimedRoutine::Run(this, routine);
                return;
            }
            case ContactKind::Goalie:
            {
                // Turned off first, so the same goal is not met a second time while the character
                // stands before it.
                other->set_enabled(false);
                GoalieController* goalie = other->GetComponent<GoalieController>();
                if (onGoalieMet != nullptr)
                    onGoalieMet->Invoke(goalie);
                contact->SpawnHitEffect();
                const Vector3 goal = other->transform()->GetPosition();
                // Stops short of the goal and lines up with its middle: a goal at x = 100 gives a
                // target of x = 96.
                target = Vector3{ goal.x - goalieStopDistance, target.y, goal.z };
                return;
            }
            case ContactKind::Enemy:
            {
                // Returning before the collider is turned off leaves this enemy able to be met
                // later.
                if (rewardActive || evading)
                    return;
                other->set_enabled(false);
                contact->SpawnHitEffect();
                EnemyController* enemy = other->GetComponent<EnemyController>();
                if (onEnemyMet != nullptr)
                    onEnemyMet->Invoke(enemy);
                const Vector3 met = other->transform()->GetPosition();
                // Unlike at the goal, the character keeps its lane and only stops 3 units before
                // the enemy.
                target = Vector3{ met.x - enemyStopDistance, target.y, target.z };
                return;
            }
            case ContactKind::StumblingObstacle:
            {
                if (rewardActive)
                {
                    smash();
                    return;
                }
                // An evade or the kind kBrawlerKind passes without stumbling. The halted check
                // also keeps a second stumble from starting during the first.
                if (evading || frozen || halted || kind == kBrawlerKind)
                    return;
                bank->Play(bank->playerClips->stumble, 0.5f);
                contact->SpawnHitEffect();
                TimedRoutine::Run(this, NewRoutine<StumbleRoutine>(this));
                return;
            }
            case ContactKind::Scenery:
                contact->SpawnHitEffect();
                return;
        }
    }

    void PlayerController::OnWallContact(Collider* other)
    {
        if (halted || frozen)
            return;
        const Vector3 position = transform()->GetPosition();
        // During a lane change the character is still away from its target depth, and brushing a
        // wall then must not stop it. With the target at z = 2, a position of 1.2 is 0.8 off and
        // ignored, while 1.6 counts.
        if (std::fabs(position.z - target.z) > kLaneTolerance)
            return;
        if (other->gameObject()->GetLayer() != kWallLayer)
            return;
        speed = 0.0f;
        // Sets the target one unit behind the current position, so the character glides back from
        // the wall in its own lane.
        target = Vector3{ position.x - wallBounce, target.y, target.z };
    }

    // The save holds the enum names, not the numbers. Members can be reordered, but renaming one
    // makes Start fail to parse an older save and fall back to the defaults.
    void PlayerController::SetCharacter(int32_t newVariant, int32_t newKind)
    {
        variant = newVariant;
        kind = newKind;
        SaveData* data = SaveData::Instance();
        data->SetVariantName(EnumName<CharacterVariant>(newVariant));
        data->SetKindName(EnumName<CharacterKind>(newKind));
    }

    // Steer reads this cached copy, so a changed setting takes effect only after this is called
    // again.
    void PlayerController::ApplySteeringMode()
    {
        steeringMode = static_cast<int32_t>(SaveData::Instance()->GetSteeringMode());
    }

    void PlayerController::ResetTarget()
    {
        target = transform()->GetLocalPosition();
        speed = 0.0f;
        // While frozen, Update no longer glides and both contact handlers return early.
        frozen = true;
        if (outfit != nullptr)
            outfit->HideSkateEffect();
    }

    // The target is left alone, so the character still glides the rest of the way to it.
    void PlayerController::Halt()
    {
        speed = 0.0f;
        halted = true;
    }

    void PlayerController::ResetForContinue()
    {
        // Stopped first, since a sink tween still running would go on moving the character after
        // it is placed below.
        Tweener::Stop(gameObject(), false);
        if (body != nullptr && OrvixEngine::Object::IsNativeObjectAlive(body))
        {
            Transform* model = body->GetTransform();
            Vector3 angles = model->GetLocalEulerAngles();
            angles.y = 0.0f;
            model->SetLocalEulerAngles(angles);
        }
        Transform* self = transform();
        // Keeps the distance travelled but returns to the middle lane at height 0. Target and
        // position are set alike, so no glide follows.
        target = Vector3{ self->GetPosition().x, 0.0f, 0.0f };
        self->SetPosition(target);
        if (animator != nullptr && OrvixEngine::Object::IsNativeObjectAlive(animator))
        {
            animator->SetEnabled(true);
            animator->ResetStates();
        }
    }

    void PlayerController::ResetPosition()
    {
        Transform* self = transform();
        const Vector3 position = self->GetPosition();
        // Jumps ahead by 2 * 4 = 8 units. A character that stopped at 96 before a goal at 100
        // lands at 104, as far behind the goal as it stood before it.
        target = Vector3{ position.x + 2.0f * goalieStopDistance, position.y, position.z };
        self->SetPosition(target);
    }

    void PlayerController::EnsureMinimumSpeed()
    {
        // A quarter of the base maximum, 0.05 by default, without the kind's factor; a higher
        // speed is kept.
        speed = std::max(speed, maxSpeed * 0.25f);
    }

    void PlayerController::StartReward(float duration)
    {
        rewardDuration = duration;
        rewardElapsed = 0.0f;
        SoundBank* bank = SoundBank::Instance();
        bank->Play(bank->playerClips->reward, 0.0f);
        // Two reward routines must not run together: the older one would clear rewardActive and
        // hide the effect while the new reward is still going.
        if (rewardRoutine != nullptr)
            StopCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(rewardRoutine)));
        rewardRoutine = NewRoutine<RewardRoutine>(this);
        TimedRoutine::Run(this, rewardRoutine);
    }

    void PlayerController::Revive()
    {
        knockedDown = false;
        halted = false;
        GameObject* character = gameObject();
        Tweener::Stop(character, false);
        if (Transform* bodyTransform = BodyTransform())
        {
            const Vector3 scale = bodyTransform->GetLocalScale();
            // Rebuilds the height from x, which the crush left untouched. This relies on the
            // body's x and y scales being equal.
            bodyTransform->SetLocalScale(Vector3{ scale.x, scale.x, scale.z });
            const Vector3 angles = bodyTransform->GetLocalEulerAngles();
            bodyTransform->SetLocalEulerAngles(Vector3{ angles.x, 0.0f, angles.z });
        }
        Transform* self = transform();
        target = Vector3{ self->GetPosition().x, 0.0f, 0.0f };
        self->SetPosition(target);
        // A fall into a hole disabled the engine's animator; it is enabled before SetRevived asks
        // for a new pose.
        if (animator->animator != nullptr)
            animator->animator->SetEnabled(true);
        animator->SetRevived();
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(GameTexts::kReviveLine));
    }

    void PlayerController::StartSquash(MovingSoundSource* vehicle)
    {
        CrushRoutine* routine = NewRoutine<CrushRoutine>(this);
        routine->vehicle = vehicle;
        TimedRoutine::Run(this, routine);
    }

    // Gives the table's factor for this character's variant if its kind is the one asked for, and
    // 1 otherwise, so callers can always multiply by it.
    float PlayerController::KindFactor(Tarmic::Array<float>* table, int32_t ofKind)
    {
        if (kind != ofKind)
            return 1.0f;
        if (table == nullptr)
        {
            CharacterTuningTables::MakeTables();
            // The parameter still holds the old null, so the table is read again from its static
            // field, picked by kind, after the tables are made. The retry ends only if MakeTables
            // fills that field.
            return KindFactor(ofKind == kBoosterKind ? CharacterTuningTables::BoostFactor
                                                    : (ofKind == kSprinterKind ? CharacterTuningTables::MaxSpeedFactor : CharacterTuningTables::EvadeDuration),
                ofKind);
        }
        // A variant outside the table gets the neutral factor 1.
        return variant >= 0 && static_cast<uint32_t>(variant) < table->Length() ? table->Data()[variant] : 1.0f;
    }

    void PlayerController::SetBodyScale(Vector3 scale)
    {
        if (Transform* bodyTransform = BodyTransform())
            bodyTransform->SetLocalScale(scale);
    }

    // Each pair stores the combined or reduced list back in its field, which is null without
    // subscribers; that is why the raises in OnContact test it first.
    void PlayerController::add_onMarker0(System::Action* handler) { onMarker0 = CombinedEvent(onMarker0, handler); }
    void PlayerController::remove_onMarker0(System::Action* handler) { onMarker0 = RemovedEvent(onMarker0, handler); }
    void PlayerController::add_onMarker1(System::Action* handler) { onMarker1 = CombinedEvent(onMarker1, handler); }
    void PlayerController::remove_onMarker1(System::Action* handler) { onMarker1 = RemovedEvent(onMarker1, handler); }
    void PlayerController::add_onCoin(CoinEvent* handler) { onCoin = CombinedEvent(onCoin, handler); }
    void PlayerController::remove_onCoin(CoinEvent* handler) { onCoin = RemovedEvent(onCoin, handler); }
    void PlayerController::add_onKnockedDown(KnockedDownEvent* handler) { onKnockedDown = CombinedEvent(onKnockedDown, handler); }
    void PlayerController::remove_onKnockedDown(KnockedDownEvent* handler) { onKnockedDown = RemovedEvent(onKnockedDown, handler); }
    void PlayerController::add_onGoalieMet(GoalieMetEvent* handler) { onGoalieMet = CombinedEvent(onGoalieMet, handler); }
    void PlayerController::remove_onGoalieMet(GoalieMetEvent* handler) { onGoalieMet = RemovedEvent(onGoalieMet, handler); }
    void PlayerController::add_onEnemyMet(EnemyMetEvent* handler) { onEnemyMet = CombinedEvent(onEnemyMet, handler); }
    void PlayerController::remove_onEnemyMet(EnemyMetEvent* handler) { onEnemyMet = RemovedEvent(onEnemyMet, handler); }
}

TARMIC_DEFINE_TABLE(Game::PlayerRoutine)
TARMIC_DEFINE_TABLE(Game::EvadeRoutine)
TARMIC_DEFINE_TABLE(Game::RewardRoutine)
TARMIC_DEFINE_TABLE(Game::SinkRoutine)
TARMIC_DEFINE_TABLE(Game::CrushRoutine)
TARMIC_DEFINE_TABLE(Game::StumbleRoutine)
TARMIC_DEFINE_TABLE(Game::PlayerController)
