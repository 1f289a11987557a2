// The duel of the play screen: its intro and count, the opponent's timed moves, lunges and guards
// as tweens resolved by delayed calls, damage on 32-bit floats, the hit stop and the slow-motion end.
#include "Scripts/Game/Menus/PlayScreen.h"

#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/RandomLineTable.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameEvents.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Time;
    using OrvixEngine::Vector3;

    namespace
    {
        // The intro tween widens the camera's field of view from the first value to the second
        // over kDuelIntroSeconds, the same three seconds that the banner stands before the count
        // begins.
        constexpr float kDuelZoomFrom = 25.0f;
        constexpr float kDuelZoomTo = 60.0f;
        constexpr float kDuelIntroSeconds = 3.0f;
        constexpr float kDuelCountSeconds = 1.0f;
        // Shorter than kDuelCountSeconds, so a number has shrunk to nothing at 0.9 s, before the
        // next one is set at 1.0 s.
        constexpr float kDuelCountShrink = 0.9f;
        constexpr int32_t kDuelCountFrom = 3;
        // Each fighter steps 1.0 back and later walks 1.25 forward, so both end 0.25 nearer than
        // they were placed. Placed at x 0 and 4, they step to -1 and 5 and meet at 0.25 and 3.75.
        constexpr float kDuelStepApart = 1.0f;
        constexpr float kDuelWalkTogether = 1.25f;
        constexpr float kDuelWalkSeconds = 1.0f;
        constexpr float kDuelFaceSeconds = 0.25f;
        constexpr float kDuelPoseWait = 0.3f;
        constexpr float kDuelGuardStep = 0.15f;
        constexpr float kDuelLungeReach = 0.75f;
        constexpr float kDuelMeterShown = 150.0f;
        constexpr float kDuelMeterHidden = -512.0f;
        constexpr float kDuelMeterSeconds = 1.0f;
        // Real seconds, like the two result times below: they are compared with the real-time
        // clock while the time scale is 0 or reduced.
        constexpr float kDuelHitStopSeconds = 0.125f;
        constexpr float kDuelFrozenSeconds = 0.25f;
        constexpr float kDuelSlowScale = 0.25f;
        // Three real seconds at a scale of 0.25 let 0.75 s of game time pass.
        constexpr float kDuelSlowSeconds = 3.0f;
        constexpr float kDuelCommentSeconds = 0.5f;
        constexpr float kDuelBlockPitchSpread = 0.5f;
        // Where on a fighter a hit's effect appears: about its chest.
        constexpr float kDuelEffectHeight = 1.0f;
        // The tutorial's opponent stops lunging once one more hit could fell the player.
        constexpr float kDuelTutorialGuardShare = 1.25f;
        // The characters whose duel damage the tuning tables scale: dealt by kind 9, taken by kind 3.
        constexpr int32_t kDuelStrikerKind = 9;
        constexpr int32_t kDuelSturdyKind = 3;
        constexpr int32_t kEaseIn = Tween::kEaseCubicIn;
        constexpr int32_t kEaseOut = Tween::kEaseCubicOut;
        constexpr int32_t kEaseLinearWalk = Tween::kEaseLinear;
        constexpr const char* kDuelFightSuffix = "!";
        constexpr const char* kDuelBlockWord = "BLOCK!";
        constexpr const char* kDuelCommentSuffix = "!";
        // The lengths of these two lists, 4 and 3, are repeated as plain numbers in the
        // Random::Range calls of OnOpponentHit and OnPlayerHit. A word added here is not drawn
        // until the bound there is raised, and a word removed needs it lowered.
        constexpr const char* kDuelOpponentComments[] = { "OOF", "OUCH", "UGH", "ARGH" };
        constexpr const char* kDuelPlayerComments[] = { "OW", "HEY", "YIKES" };
        // Names PlayScreen::SetFieldOfView by text for the intro's tween, so renaming the method
        // means changing this string too; the compiler does not tie them together.
        constexpr const char* kDuelFieldOfViewMessage = "SetFieldOfView";

        TarmicString* DuelText(const char* text) { return Tarmic::StringNewUTF8(text); }

        // A cast checked at run time, null when the fighter is of another class. Both callers pass
        // the fighter through IsSet first.
        template<class T>
        T* DuelAs(OrvixEngine::Component* fighter)
        {
            return Tarmic::ObjectIsInstanceOf(fighter, T::Class()) ? static_cast<T*>(fighter) : nullptr;
        }

        // The player keeps its animator in a field, while another fighter's is searched for among
        // its children on each call. The result has passed IsSet or is null, so callers need no
        // more than a null test.
        CharacterAnimator* DuelAnimatorOf(OrvixEngine::Component* fighter)
        {
            if (!IsSet(fighter))
                return nullptr;
            if (PlayerController* player = DuelAs<PlayerController>(fighter))
                return IsSet(player->animator) ? player->animator : nullptr;
            CharacterAnimator* animator = fighter->GetComponentInChildren<CharacterAnimator>();
            return IsSet(animator) ? animator : nullptr;
        }

        // The part that turns to face the other fighter; null when the fighter has no model apart.
        GameObject* DuelModelOf(OrvixEngine::Component* fighter)
        {
            if (!IsSet(fighter))
                return nullptr;
            if (PlayerController* player = DuelAs<PlayerController>(fighter))
                return IsSet(player->body) ? player->body : nullptr;
            EnemyController* enemy = DuelAs<EnemyController>(fighter);
            if (enemy == nullptr || !IsSet(enemy->animator))
                return nullptr;
            // When the animator sits on the fighter's own object there is no separate model, and
            // turning it would turn the whole fighter; null makes the callers leave the angle
            // alone.
            GameObject* model = enemy->animator->gameObject();
            return model != fighter->gameObject() ? model : nullptr;
        }

        void DuelPlay(OrvixEngine::AudioClip* clip, float pitchSpread)
        {
            if (SoundBank* bank = SoundBank::Instance())
                bank->Play(clip, pitchSpread);
        }

        // Null and empty arrays both count as 0 and stay silent. The upper bound of Range is
        // exclusive: four clips give an index from 0 to 3.
        void DuelPlayAny(ClipArray* clips)
        {
            const int32_t count = clips != nullptr ? static_cast<int32_t>(clips->m_Length) : 0;
            if (count > 0)
                DuelPlay(clips->Data()[OrvixEngine::Random::Range(0, count)], 0.0f);
        }

        // The duel's sounds by role, from the sets of the sound bank.
        PlayScreenClipSet* DuelClips()
        {
            SoundBank* bank = SoundBank::Instance();
            return bank != nullptr ? bank->playScreenClips : nullptr;
        }

        void DuelPlayKnockOut()
        {
            SoundBank* bank = SoundBank::Instance();
            if (bank == nullptr)
                return;
            // The two sets are tested apart, so a bank with one of them still plays its half of
            // the sound.
            if (bank->effectClips != nullptr)
                DuelPlay(bank->effectClips->knockDown, 0.0f);
            if (bank->playerClips != nullptr)
                DuelPlay(bank->playerClips->knock, 0.0f);
        }

        void DuelPlayHurt()
        {
            SoundBank* bank = SoundBank::Instance();
            if (bank != nullptr && bank->playerClips != nullptr)
                DuelPlay(bank->playerClips->stumble, 0.0f);
        }

        // Along world x (and z when given) to the values, after the delay.
        void DuelMoveTo(GameObject* target, float x, const float* z, float seconds, int32_t ease, float delay)
        {
            // With no z given, the key is left out of the tween altogether, so z is not among its
            // targets. The intro's walk uses this form; lunges and guards pass the z of the
            // fighter's home.
            if (z != nullptr)
                Tweener::MoveTo(target, TweenArgs({ { "x", Boxed(x) }, { "z", Boxed(*z) }, { "duration", Boxed(seconds) }, { "ease", Boxed(ease) },
                                            { "delay", Boxed(delay) } }));
            else
                Tweener::MoveTo(target, TweenArgs({ { "x", Boxed(x) }, { "duration", Boxed(seconds) }, { "ease", Boxed(ease) }, { "delay", Boxed(delay) } }));
        }

        void DuelScaleTo(GameObject* target, float scale, float seconds, int32_t ease)
        {
            Tweener::ScaleTo(target, TweenArgs({ { "scale", Boxed(Vector3{ scale, scale, scale }) }, { "local", Boxed(true) }, { "duration", Boxed(seconds) },
                                         { "ease", Boxed(ease) } }));
        }

        void DuelMoveGroup(GameObject* group, float y, float seconds)
        {
            if (!IsSet(group))
                return;
            // Zero or negative seconds place the group at once. A tween still running on it is
            // stopped first, or it would go on moving the group away from the height set here.
            if (seconds <= 0.0f)
            {
                Tweener::Stop(group, false);
                OrvixEngine::Transform* place = group->GetTransform();
                // The position is read whole and written back with y alone changed, so x and z
                // keep the layout's values.
                Vector3 at = place->GetLocalPosition();
                at.y = y;
                place->SetLocalPosition(at);
                return;
            }
            Tweener::MoveTo(group, TweenArgs({ { "y", Boxed(y) }, { "local", Boxed(true) }, { "duration", Boxed(seconds) }, { "ease", Boxed(kEaseOut) } }));
        }

        void DuelSetLocalYAngle(GameObject* model, float angle)
        {
            // DuelModelOf gives null for a fighter without a model of its own, and its result is
            // handed straight to this function.
            if (model == nullptr)
                return;
            OrvixEngine::Transform* place = model->GetTransform();
            Vector3 angles = place->GetLocalEulerAngles();
            angles.y = angle;
            place->SetLocalEulerAngles(angles);
        }

        // Mirrored along z, or back; stated as a sign so that repeating either keeps the pose.
        void DuelMirror(OrvixEngine::Component* fighter, bool mirrored)
        {
            OrvixEngine::Transform* place = fighter->transform();
            Vector3 scale = place->GetLocalScale();
            // A z scale of 1 becomes -1 and stays -1 on a second call; negating the value instead
            // would flip it back.
            scale.z = mirrored ? -std::fabs(scale.z) : std::fabs(scale.z);
            place->SetLocalScale(scale);
        }

        void DuelEnableAnimator(OrvixEngine::Component* fighter, bool enabled)
        {
            if (CharacterAnimator* animator = DuelAnimatorOf(fighter))
                animator->SetEnabled(enabled);
        }

        void DuelShake(OrvixEngine::Camera* camera)
        {
            if (!IsSet(camera))
                return;
            Shaker* shaker = camera->GetComponent<Shaker>();
            if (IsSet(shaker))
                shaker->Shake();
        }

        // The effect goes one unit above the fighter's position: a fighter at y 0 gets it at y 1.
        // Without an effect or a placer nothing appears, and the hit counts all the same.
        void DuelPlace(GameObject* effect, OrvixEngine::Component* fighter)
        {
            PrefabPlacer* placer = PrefabPlacer::Instance();
            if (!IsSet(effect) || !IsSet(placer))
                return;
            Vector3 at = fighter->transform()->GetPosition();
            at.y += kDuelEffectHeight;
            placer->Place(effect, at);
        }

        // The table's entry for the variant; a variant beyond the table scales nothing.
        // The table is named by reference: a first reader makes the tables before reading it.
        float DuelTableFactor(FloatTriple* const& tableField, int32_t variant)
        {
            if (tableField == nullptr)
                CharacterTuningTables::MakeTables();
            // Read after MakeTables has run. Through the reference this sees the pointer that
            // MakeTables stored; a parameter passed by value would still hold the null from
            // before.
            FloatTriple* table = tableField;
            // For a table of length 3, variants 0 to 2 are read, while -1 and 3 are logged and
            // give 1.0, which leaves the damage as it was.
            if (variant < 0 || static_cast<uint32_t>(variant) >= table->m_Length)
            {
                OrvixEngine::Debug::LogError(DuelText(("PlayScreen: no duel damage factor for variant " + std::to_string(variant)).c_str()), nullptr);
                return 1.0f;
            }
            return table->Data()[variant];
        }

        TarmicString* DuelLine()
        {
            RandomLineTable* table = RandomLineTable::Instance();
            // An empty table was reported when it loaded; the banner then names no one.
            if (table->Lines() == nullptr || table->Lines()->get_Count() == 0)
                return Tarmic::StringEmpty();
            return table->RandomLine();
        }
    }

    // The defaults pair an easy and a hard end, and GetProgress moves between them: the opponent's
    // interval falls from 1.25 s to 0.5 s, the player's damage from 0.2 to 0.15, and the lockout
    // for a hasty press grows from 0.2 s to 0.75 s.
    void PlayScreen::Construct()
    {
        duelsToFull = 5;
        baseDamage = 0.2f;
        minDamage = 0.15f;
        slowInterval = 1.25f;
        fastInterval = 0.5f;
        intervalJitter = 0.1f;
        // Half of a lunge: out in 0.125 s and back in as much, 0.25 s in all. stepTime is likewise
        // one half of the opponent's guard, which lasts 0.5 s.
        lungeTime = 0.125f;
        stepTime = 0.25f;
        lockoutMin = 0.2f;
        lockoutMax = 0.75f;
        stunTime = 0.2f;
    }

    // The player's health is filled here and not in StartDuel, which refills the opponent alone;
    // what the player lost in one duel is carried into the next.
    void PlayScreen::Start() { SetPlayerHealth(1.0f); }

    void PlayScreen::OnEnable() { Subscribe(true); }

    void PlayScreen::OnDisable()
    {
        Subscribe(false);
        // The routines that would undo these end with the screen, so the game would stay stopped
        // and a held guard pose would never move again.
        if (timeChange != kNoTimeChange)
            ChangeTimeScale(1.0f, kNoTimeChange);
        // Before a first duel the fighters may be unset; the helper then finds no animator and
        // does nothing.
        DuelEnableAnimator(player, true);
        DuelEnableAnimator(opponent, true);
    }

    void PlayScreen::Subscribe(bool on)
    {
        // The four handlers are made together, once, and kept in fields, so testing one stands for
        // all. Removal has to pass the same objects that were added; handlers made afresh on each
        // call would not match.
        if (attackPressHandler == nullptr)
        {
            PlayScreen* self = this;
            attackPressHandler = GameEventHandler::FromLambda([self] { self->OnAttackPressed(); });
            attackReleaseHandler = GameEventHandler::FromLambda([self] { self->OnAttackReleased(); });
            blockPressHandler = GameEventHandler::FromLambda([self] { self->OnBlockPressed(); });
            blockReleaseHandler = GameEventHandler::FromLambda([self] { self->OnBlockReleased(); });
        }
        // Pairs each hub with its two handlers so that adding and removing run through one loop
        // and stay symmetrical. A hub that is not set is passed over, and the other still works.
        const struct
        {
            GameEventHub* hub;
            GameEventHandler* press;
            GameEventHandler* release;
        } controls[] = { { attackHub, attackPressHandler, attackReleaseHandler }, { blockHub, blockPressHandler, blockReleaseHandler } };
        for (const auto& control : controls)
        {
            if (!IsSet(control.hub))
                continue;
            if (on)
            {
                control.hub->add_Pressed(control.press);
                control.hub->add_Released(control.release);
            }
            else
            {
                control.hub->remove_Pressed(control.press);
                control.hub->remove_Released(control.release);
            }
        }
    }

    GameObject* PlayScreen::PlayerObject() { return IsSet(player) ? player->gameObject() : nullptr; }
    GameObject* PlayScreen::OpponentObject() { return IsSet(opponent) ? opponent->gameObject() : nullptr; }

    // The one place here that sets the time scale, together with the reason for it. Several
    // routines may want to change time at once; whoever comes later takes over timeChange, and an
    // earlier one checks IsTimeChangeInForce before it restores normal speed.
    void PlayScreen::ChangeTimeScale(float scale, TimeChange change)
    {
        Time::set_timeScale(scale);
        // A scale of 1 clears the reason whatever the caller passed, so kNoTimeChange and normal
        // speed go together.
        timeChange = scale == 1.0f ? kNoTimeChange : change;
    }

    void PlayScreen::ShowHint(HintPanel* hint, bool show)
    {
        if (IsSet(hint))
            hint->Show(show, true);
    }

    // The screen is set before the routine starts, because its steps read it. The duel's routines
    // all start through here, on this screen, and so StopAllCoroutines in StartDuel ends every one
    // of them.
    void PlayScreen::Run(DuelRoutine* routine)
    {
        routine->screen = this;
        TimedRoutine::Run(this, routine);
    }

    // How far the difficulty has risen, by the number of the current duel. With duelsToFull at 5,
    // duel 1 gives 0, duel 3 gives 0.5, duel 5 gives 1, and later duels are cut to 1.
    float PlayScreen::GetProgress()
    {
        // Keeps the divisor below from being 0; a setting of 1 or less means full difficulty from
        // the start.
        if (duelsToFull <= 1)
            return 1.0f;
        const float progress = static_cast<float>(duelCount - 1) / static_cast<float>(duelsToFull - 1);
        return progress < 1.0f ? progress : 1.0f;
    }

    // Sets the scene and clears whatever the last duel left, then hands over to the intro routine.
    // The duel itself opens when that routine sets active; until then BeginMove refuses every
    // move.
    void PlayScreen::StartDuel(PlayerController* fighter, EnemyController* prop)
    {
        if (!IsSet(fighter) || !IsSet(prop))
        {
            OrvixEngine::Debug::LogError(DuelText("PlayScreen.StartDuel: the player or the opponent is missing; no duel starts"), nullptr);
            return;
        }
        // A duel left behind by a screen that stayed active must not act in this one.
        StopAllCoroutines();
        // The routine that would have brought time back to normal was just stopped, so it is done
        // here; otherwise the intro would begin in frozen or slowed time.
        if (timeChange != kNoTimeChange)
            ChangeTimeScale(1.0f, kNoTimeChange);
        ShowMeters(kDuelMeterSeconds);
        player = fighter;
        opponent = prop;
        if (IsSet(resultBanner))
            resultBanner->SetActive(false);
        for (HintPanel* hint : { blockHint, attackHint })
            if (IsSet(hint))
                hint->gameObject()->SetActive(false);
        prop->StopMoving();

        // The camera stands midway between the two.
        OrvixEngine::Transform* playerPlace = fighter->transform();
        const Vector3 at = playerPlace->GetPosition();
        const float cameraX = IsSet(duelCamera) ? duelCamera->transform()->GetPosition().x : at.x;
        // Twice the distance to the camera, on the side of larger x: a player at 3 and a camera at
        // 5 put the opponent at 7. Lunges and guards rely on this order, the player at the smaller
        // x.
        prop->transform()->SetPosition(Vector3{ at.x + 2.0f * std::fabs(cameraX - at.x), at.y, at.z });
        const Vector3 angles = playerPlace->GetEulerAngles();
        prop->transform()->SetEulerAngles(Vector3{ angles.x, -90.0f, angles.z });

        active = false;
        if (IsSet(introBanner))
            introBanner->SetActive(false);
        for (OrvixEngine::UI::Text* text : { bannerText, countText })
            if (IsSet(text))
                text->set_text(Tarmic::StringEmpty());
        SetOpponentHealth(1.0f);
        // An enabled label means busy to ShowFloatingText. The routine that would have disabled it
        // may just have been stopped, and a label left enabled would refuse all later texts.
        for (OrvixEngine::UI::Text* text : { playerText, opponentText })
            if (IsSet(text))
                text->SetEnabled(false);
        // A move cut short by the last duel's end never came back to idle.
        playerAction = kIdle;
        opponentAction = kIdle;
        playerStun = 0.0f;
        opponentStun = 0.0f;
        playerLockout = 0.0f;
        // A press is ignored while its flag is set, so a release missed between duels would
        // otherwise block that control.
        attackHeld = false;
        blockHeld = false;
        // A guard held when the last duel was cut off leaves the player's animator disabled, and
        // the routine that would enable it again is gone. The opponent's animator is not disabled
        // by a guard.
        DuelEnableAnimator(player, true);

        // Counts down while active is set, so the opponent's first move comes a full slow interval
        // after the intro, whatever the difficulty.
        attackTimer = slowInterval;
        Run(static_cast<DuelRoutine*>(Tarmic::ObjectNew(DuelIntroRoutine::Class())));
        // Raised after the early return above, so a call that starts no duel does not count. By
        // the time GetProgress is asked during the fight, the number is that of the duel being
        // fought.
        ++duelCount;
    }

    void PlayScreen::Update()
    {
        const float delta = Time::get_deltaTime();
        if (active)
        {
            attackTimer -= delta;
            if (attackTimer <= 0.0f)
            {
                // The interval shrinks with progress and is then shifted at random by up to 0.1 s:
                // 1.15 to 1.35 s at progress 0, around 0.875 s at 0.5, and 0.4 to 0.6 s at 1. The
                // last can be shorter than the opponent's own 0.5 s guard, and BeginMove then
                // drops the turn.
                attackTimer = OrvixEngine::Random::Range(-intervalJitter, intervalJitter) + slowInterval - GetProgress() * (slowInterval - fastInterval);
                // The upper bound is exclusive, so kMoveKindCount itself is not drawn. BeginMove
                // ignores kinds other than the lunge and the guard.
                int32_t kind = OrvixEngine::Random::Range(static_cast<int32_t>(kLunge), static_cast<int32_t>(kMoveKindCount));
                const bool tutorial = TutorialFlags::IsHintPending();
                // With a base damage of 0.2 the limit is 0.25: at about 0.4 health the opponent
                // may still lunge, at about 0.2 it just guards.
                if (tutorial && playerHealth < kDuelTutorialGuardShare * baseDamage)
                    kind = kGuard;
                BeginMove(OpponentObject(), kind);
                if (kind == kLunge && tutorial && playerAction == kIdle)
                {
                    // The tutorial waits for the block.
                    ChangeTimeScale(0.0f, kTutorialFreeze);
                    ShowHint(blockHint, true);
                    ShowHint(attackHint, false);
                }
            }
        }
        // Stops falling once it reaches zero or just below. The stun timers run on below zero,
        // which is harmless to their users, since these ask whether the value is above zero.
        if (playerLockout > 0.0f)
            playerLockout -= delta;
        playerStun -= delta;
        opponentStun -= delta;
    }

    void PlayScreen::OnAttackPressed()
    {
        if (attackHeld)
            return;
        // While the tutorial holds time still, an attack must not stand in for the block it waits
        // for. The return comes before attackHeld is set, so the refused press is not remembered
        // as held.
        if (TutorialFlags::IsHintPending() && Time::get_timeScale() == 0.0f)
            return;
        attackHeld = true;
        BeginMove(PlayerObject(), kLunge);
    }

    void PlayScreen::OnBlockPressed()
    {
        if (blockHeld)
            return;
        if (TutorialFlags::IsHintPending())
        {
            ShowHint(blockHint, false);
            ShowHint(attackHint, true);
            // Only the tutorial's own stop: a hit stop runs its course.
            if (IsTimeChangeInForce(kTutorialFreeze))
                ChangeTimeScale(1.0f, kNoTimeChange);
        }
        // Set even when BeginMove then refuses the guard. DuelHoldBlockRoutine reads this flag
        // later to learn whether the button is still down.
        blockHeld = true;
        BeginMove(PlayerObject(), kGuard);
    }

    // Starts a lunge or guard for either fighter, or refuses it. An accepted move sets the
    // fighter's action, tweens its object, and leaves the outcome to delayed calls: ResolveHit at
    // a lunge's furthest point, EndMove when the fighter is home again.
    void PlayScreen::BeginMove(GameObject* mover, int32_t kind)
    {
        if (!active || mover == nullptr || !IsSet(player) || !IsSet(opponent))
            return;
        const bool byPlayer = mover == PlayerObject();
        if (byPlayer)
        {
            // Tested before the running move, so a press while stunned is dropped without the cost
            // of a lockout.
            if (playerStun > 0.0f)
                return;
            if (playerAction != kIdle)
            {
                // Pressing again during a move is punished: the move runs on, but no new one is
                // accepted for 0.2 s at progress 0, 0.475 s at 0.5 and 0.75 s at 1. Each further
                // press during the move sets the time afresh.
                playerLockout = lockoutMin + (lockoutMax - lockoutMin) * GetProgress();
                return;
            }
            if (playerLockout > 0.0f)
                return;
        }
        else if (opponentAction != kIdle || opponentStun > 0.0f)
            return;
        if (kind != kLunge && kind != kGuard)
            return;

        // Carries the move's kind and target through the delayed calls. The attacker is not
        // stored; it is whichever fighter is not the defender.
        DuelMove* move = static_cast<DuelMove*>(Tarmic::ObjectNew(DuelMove::Class()));
        move->kind = kind;
        move->defender = byPlayer ? OpponentObject() : PlayerObject();
        (byPlayer ? playerAction : opponentAction) = kind;
        CharacterAnimator* animator = DuelAnimatorOf(byPlayer ? static_cast<OrvixEngine::Component*>(player) : opponent);
        // Targets are reckoned from the place noted at the end of the count and not from where the
        // fighter is now, so small leftovers of earlier moves do not add up to a drift.
        const Vector3 home = byPlayer ? playerHome : opponentHome;
        PlayScreen* self = this;
        if (kind == kGuard)
        {
            if (animator != nullptr)
                animator->TriggerDuelMoveB();
            if (byPlayer)
            {
                // Guards step away from the other fighter: the player towards smaller x, the
                // opponent, further down, towards larger x.
                DuelMoveTo(mover, home.x - kDuelGuardStep, &home.z, stepTime, kEaseIn, 0.0f);
                // The player's guard has no fixed end. After the step back a routine takes over,
                // holds the pose while the button is down, and calls EndMove itself.
                DelayedCall(stepTime, System::Action::FromLambda([self, move] {
                    DuelHoldBlockRoutine* routine = static_cast<DuelHoldBlockRoutine*>(Tarmic::ObjectNew(DuelHoldBlockRoutine::Class()));
                    routine->move = move;
                    self->Run(routine);
                }));
                return;
            }
            DuelMoveTo(mover, home.x + kDuelGuardStep, &home.z, stepTime, kEaseIn, 0.0f);
            // Queued behind the step back by a delay equal to its length; EndMove follows at 0.5
            // s, when both halves are over.
            DuelMoveTo(mover, home.x, &home.z, stepTime, kEaseOut, stepTime);
            DelayedCall(2.0f * stepTime, System::Action::FromLambda([self, move] { self->EndMove(move); }));
            return;
        }
        if (animator != nullptr)
            animator->TriggerDuelMoveA();
        DuelMoveTo(mover, byPlayer ? home.x + kDuelLungeReach : home.x - kDuelLungeReach, &home.z, lungeTime, kEaseIn, 0.0f);
        // The blow is judged when the lunge is at its furthest, 0.125 s after it began with the
        // default timing. This leaves the defender that long to raise a guard.
        DelayedCall(lungeTime, System::Action::FromLambda([self, move] { self->ResolveHit(move); }));
        DuelMoveTo(mover, home.x, &home.z, lungeTime, kEaseOut, lungeTime);
        DelayedCall(2.0f * lungeTime, System::Action::FromLambda([self, move] { self->EndMove(move); }));
    }

    // Judges a lunge at the moment it lands, by what the defender is doing then and not by what it
    // did when the lunge began. The outcome is a block, a miss by a stunned attacker, or a hit.
    void PlayScreen::ResolveHit(DuelMove* move)
    {
        if (move == nullptr)
            return;
        const bool onOpponent = move->defender == OpponentObject();
        const int32_t defence = onOpponent ? opponentAction : playerAction;
        if (move->kind != kLunge || defence == kGuard)
        {
            if (PlayScreenClipSet* clips = DuelClips())
            {
                DuelPlay(clips->swish, kDuelBlockPitchSpread);
                DuelPlayAny(clips->encounters);
            }
            ShowFloatingText(onOpponent ? opponentText : playerText, DuelText(kDuelBlockWord), kDuelCommentSeconds);
            return;
        }
        // A lunge whose attacker was struck before it landed deals nothing.
        if (onOpponent)
        {
            // The attacker here is the player. If both lunge 0.1 s apart, the first lands and
            // stuns the other for 0.2 s; the second lunge lands 0.1 s later, finds its attacker
            // still stunned, and is dropped.
            if (playerStun > 0.0f)
                return;
            OnOpponentHit();
        }
        else
        {
            if (opponentStun > 0.0f)
                return;
            OnPlayerHit();
        }
        if (PlayScreenClipSet* clips = DuelClips())
            DuelPlayAny(clips->cheers);
    }

    // Frees the attacker for its next move, whether the lunge hit, was blocked or was dropped.
    // Until this runs, BeginMove refuses that fighter.
    void PlayScreen::EndMove(DuelMove* move)
    {
        if (move == nullptr)
            return;
        if (move->defender == OpponentObject())
            playerAction = kIdle;
        else
            opponentAction = kIdle;
    }

    void PlayScreen::OnOpponentHit()
    {
        // A lunge still in the air when the duel was decided lands here and does nothing, so a
        // duel has one result.
        if (!active)
            return;
        // Falls from 0.2 at progress 0 through 0.175 at 0.5 to 0.15 at 1.
        float damage = baseDamage - (baseDamage - minDamage) * GetProgress();
        if (player->GetKind() == kDuelStrikerKind)
            damage *= DuelTableFactor(CharacterTuningTables::RewardScale, player->GetVariantIndex());
        SetOpponentHealth(opponentHealth - damage);
        // Started ahead of the result's routine, so that on a knock-out the result's change of
        // time comes second, takes over, and is left alone when the hit stop runs out.
        Run(static_cast<DuelRoutine*>(Tarmic::ObjectNew(DuelHitStopRoutine::Class())));
        const std::string comment = std::string(kDuelOpponentComments[OrvixEngine::Random::Range(0, 4)]) + kDuelCommentSuffix;
        ShowFloatingText(opponentText, DuelText(comment.c_str()), kDuelCommentSeconds);
        CharacterAnimator* animator = DuelAnimatorOf(opponent);
        if (opponentHealth <= 0.0f)
        {
            if (TutorialFlags::IsHintPending())
            {
                ShowHint(blockHint, false);
                ShowHint(attackHint, false);
                // Set by a win while the hint is pending; OnPlayerHit sets no such flag, so losing
                // leaves the tutorial to come again.
                TutorialFlags::Instance()->SetDuelFlag(1);
            }
            active = false;
            DuelPlayKnockOut();
            if (animator != nullptr)
                animator->TriggerDuelEndB();
            DuelPlace(knockOutEffect, opponent);
            EndDuel(true);
            return;
        }
        // A fighter that survives cannot begin a move for 0.2 s, and a lunge it has in the air is
        // dropped by ResolveHit if it lands within that time.
        opponentStun = stunTime;
        if (animator != nullptr)
            animator->TriggerDuelEndA();
        DuelPlace(hitEffect, opponent);
    }

    void PlayScreen::OnPlayerHit()
    {
        if (!active)
            return;
        // Unlike the player's, the opponent's damage does not change with progress. Later duels
        // are harder through quicker moves, weaker blows by the player and longer lockouts.
        float damage = baseDamage;
        if (player->GetKind() == kDuelSturdyKind)
            damage *= DuelTableFactor(CharacterTuningTables::BrakeFactor, player->GetVariantIndex());
        DuelPlayHurt();
        SetPlayerHealth(playerHealth - damage);
        Run(static_cast<DuelRoutine*>(Tarmic::ObjectNew(DuelHitStopRoutine::Class())));
        const std::string comment = std::string(kDuelPlayerComments[OrvixEngine::Random::Range(0, 3)]) + kDuelCommentSuffix;
        ShowFloatingText(playerText, DuelText(comment.c_str()), kDuelCommentSeconds);
        CharacterAnimator* animator = DuelAnimatorOf(player);
        if (playerHealth <= 0.0f)
        {
            // Cleared before EndDuel, so that from here on Update starts no move for the opponent
            // and BeginMove refuses the player's.
            active = false;
            DuelPlayKnockOut();
            if (animator != nullptr)
                animator->TriggerDuelEndB();
            DuelPlace(knockOutEffect, player);
            EndDuel(false);
            return;
        }
        playerStun = stunTime;
        if (animator != nullptr)
            animator->TriggerDuelEndA();
        DuelPlace(hitEffect, player);
    }

    void PlayScreen::EndDuel(bool won)
    {
        if (won)
            AnalyticsManager::LogDuelWon();
        else
            AnalyticsManager::LogDuelLost();
        DuelEndRoutine* routine = static_cast<DuelEndRoutine*>(Tarmic::ObjectNew(DuelEndRoutine::Class()));
        routine->won = won;
        Run(routine);
    }

    // The value reaches the meter as it is, without a lower limit: 0.1 health less a blow of 0.15
    // gives -0.05, which callers treat as felled.
    void PlayScreen::SetPlayerHealth(float value)
    {
        playerHealth = value;
        if (IsSet(playerMeter))
            playerMeter->SetFill(value);
    }

    void PlayScreen::SetOpponentHealth(float value)
    {
        opponentHealth = value;
        if (IsSet(opponentMeter))
            opponentMeter->SetFill(value);
    }

    void PlayScreen::ShowMeters(float seconds)
    {
        DuelMoveGroup(playerMeterGroup, kDuelMeterShown, seconds);
        DuelMoveGroup(opponentMeterGroup, kDuelMeterShown, seconds);
    }

    void PlayScreen::HideMeters(float seconds)
    {
        DuelMoveGroup(playerMeterGroup, kDuelMeterHidden, seconds);
        DuelMoveGroup(opponentMeterGroup, kDuelMeterHidden, seconds);
    }

    // Called by name on each step of the intro's zoom tween.
    void PlayScreen::SetFieldOfView(float value)
    {
        if (IsSet(duelCamera))
            duelCamera->set_fieldOfView(value);
    }

    void PlayScreen::ShowFloatingText(OrvixEngine::UI::Text* label, TarmicString* text, float seconds)
    {
        // The enabled state doubles as the busy mark: a text that arrives while another is showing
        // on the same label is dropped, not queued. DuelFloatingTextRoutine clears the mark at its
        // end.
        if (!IsSet(label) || label->GetEnabled())
            return;
        label->SetEnabled(true);
        label->set_text(text);
        // Starts at nothing, since the routine grows the label to full size.
        label->transform()->SetLocalScale(Vector3{ 0.0f, 0.0f, 0.0f });
        DuelFloatingTextRoutine* routine = static_cast<DuelFloatingTextRoutine*>(Tarmic::ObjectNew(DuelFloatingTextRoutine::Class()));
        routine->label = label;
        routine->duration = seconds;
        Run(routine);
    }

    // The player's model turns over a quarter of a second. The opponent is changed at once, by a
    // mirrored scale on the fighter and a half turn on its model; ResetOpponentPose undoes both.
    void PlayScreen::FaceEachOther()
    {
        if (GameObject* model = DuelModelOf(player))
        {
            Vector3 angles = model->GetTransform()->GetLocalEulerAngles();
            angles.y = 90.0f;
            Tweener::RotateTo(model, TweenArgs({ { "angles", Boxed(angles) }, { "local", Boxed(true) }, { "duration", Boxed(kDuelFaceSeconds) },
                                         { "ease", Boxed(kEaseOut) } }));
        }
        if (IsSet(opponent))
        {
            DuelMirror(opponent, true);
            DuelSetLocalYAngle(DuelModelOf(opponent), 180.0f);
        }
    }

    void PlayScreen::ResetOpponentPose()
    {
        if (!IsSet(opponent))
            return;
        if (CharacterAnimator* animator = DuelAnimatorOf(opponent))
            animator->ResetStates();
        DuelSetLocalYAngle(DuelModelOf(opponent), 0.0f);
        DuelMirror(opponent, false);
    }

    void PlayScreen::ResetPlayerPose()
    {
        if (!IsSet(player))
            return;
        if (CharacterAnimator* animator = DuelAnimatorOf(player))
            animator->ResetStates();
        // A felled player keeps its facing, though its animator states are reset. The winner is
        // turned back when the slow motion ends.
        if (playerHealth > 0.0f)
            DuelSetLocalYAngle(DuelModelOf(player), 0.0f);
    }

    // Each call gets a routine of its own, so the calls of one move wait side by side. They end
    // with the screen's other routines, and an action still waiting then does not run.
    void PlayScreen::DelayedCall(float seconds, System::Action* action)
    {
        DuelDelayedCall* routine = static_cast<DuelDelayedCall*>(Tarmic::ObjectNew(DuelDelayedCall::Class()));
        routine->delay = seconds;
        routine->action = action;
        Run(routine);
    }

    void PlayScreen::AddDuelEndedHandler(DuelEndedHandler* handler) { duelEnded = CombinedEvent(duelEnded, handler); }
    void PlayScreen::RemoveDuelEndedHandler(DuelEndedHandler* handler) { duelEnded = RemovedEvent(duelEnded, handler); }

    // Shows one number of the count and does what belongs to it: 3 strikes the opening pose, 2
    // walks the fighters together, 1 readies the stance, 0 shows the fight word and notes the home
    // places.
    void DuelIntroRoutine::ShowCount()
    {
        PlayScreen* s = screen;
        TarmicString* text = count > 0 ? DuelText(std::to_string(count).c_str())
                                       : Tarmic::StringConcat(Localized(GameTexts::kDuelFightWordKey), DuelText(kDuelFightSuffix));
        OrvixEngine::UI::Text* label = IsSet(s->countText) ? s->countText : nullptr;
        PlayScreenClipSet* clips = DuelClips();
        // Compared before the label gets its new text below; after that the two would be equal and
        // no number would sound.
        if (count > 0 && clips != nullptr && (label == nullptr || !System::StringEquals(text, label->get_text())))
            DuelPlay(clips->countdown, 0.0f);
        GameObject* playerObject = s->PlayerObject();
        GameObject* opponentObject = s->OpponentObject();
        CharacterAnimator* playerAnimator = DuelAnimatorOf(s->player);
        CharacterAnimator* opponentAnimator = DuelAnimatorOf(s->opponent);
        switch (count)
        {
            case 3:
                s->Run(static_cast<DuelRoutine*>(Tarmic::ObjectNew(DuelStartPoseRoutine::Class())));
                break;
            case 2:
                for (CharacterAnimator* animator : { playerAnimator, opponentAnimator })
                    if (animator != nullptr)
                        animator->SetSkating();
                if (playerObject != nullptr && opponentObject != nullptr)
                {
                    DuelMoveTo(playerObject, playerObject->GetTransform()->GetPosition().x + kDuelWalkTogether, nullptr, kDuelWalkSeconds, kEaseLinearWalk, 0.0f);
                    DuelMoveTo(opponentObject, opponentObject->GetTransform()->GetPosition().x - kDuelWalkTogether, nullptr, kDuelWalkSeconds, kEaseLinearWalk, 0.0f);
                }
                break;
            case 1:
                for (CharacterAnimator* animator : { playerAnimator, opponentAnimator })
                    if (animator != nullptr)
                        animator->ResetStates();
                // The stance waits for MoveNext's next step, so the reset of the animators comes
                // in one step and the new stance in another.
                stancePending = true;
                break;
            default:
                if (playerObject != nullptr && opponentObject != nullptr)
                {
                    // The walk began at 2 and takes one second, and the count reaches 0 two
                    // seconds later, so the fighters stand still here. Noting the places earlier
                    // would make every later move return to a point along the walk.
                    s->playerHome = playerObject->GetTransform()->GetPosition();
                    s->opponentHome = opponentObject->GetTransform()->GetPosition();
                }
                break;
        }
        if (label != nullptr)
        {
            label->set_text(text);
            label->transform()->SetLocalScale(Vector3{ 1.0f, 1.0f, 1.0f });
            DuelScaleTo(label->gameObject(), 0.0f, kDuelCountShrink, kEaseIn);
        }
        if (count == 0 && clips != nullptr)
            DuelPlay(clips->open, 0.0f);
        // Moves the step on for each number, past 2 as well; the default branch of MoveNext
        // handles them all, and its one-second wait is for the number just shown.
        Next();
    }

    // Runs the whole opening: three seconds of zoom and banner, then one second each for 3, 2, 1
    // and the fight word, about seven seconds before the fighters may move.
    bool DuelIntroRoutine::MoveNext()
    {
        PlayScreen* s = screen;
        switch (step)
        {
            case 0:
            {
                GameObject* playerObject = s->PlayerObject();
                GameObject* opponentObject = s->OpponentObject();
                if (playerObject != nullptr && opponentObject != nullptr)
                {
                    OrvixEngine::Transform* a = playerObject->GetTransform();
                    OrvixEngine::Transform* b = opponentObject->GetTransform();
                    a->SetPosition(a->GetPosition() - Vector3{ kDuelStepApart, 0.0f, 0.0f });
                    b->SetPosition(b->GetPosition() + Vector3{ kDuelStepApart, 0.0f, 0.0f });
                }
                Tweener::ValueTo(s->gameObject(), TweenArgs({ { "from", Boxed(kDuelZoomFrom) }, { "to", Boxed(kDuelZoomTo) }, { "duration", Boxed(kDuelIntroSeconds) },
                                                      { "onStep", DuelText(kDuelFieldOfViewMessage) }, { "onStepTarget", s->gameObject() } }));
                if (IsSet(s->introBanner))
                    s->introBanner->SetActive(true);
                if (IsSet(s->bannerText))
                    s->bannerText->set_text(DuelLine());
                Next();
                return true;
            }
            case 1:
                if (!Waited(kDuelIntroSeconds))
                    return true;
                count = kDuelCountFrom;
                ShowCount();
                return true;
            default:
                // Ahead of the wait, so the stance is taken in the first step after the number 1
                // appears, not a second later.
                if (stancePending)
                {
                    stancePending = false;
                    for (CharacterAnimator* animator : { DuelAnimatorOf(s->player), DuelAnimatorOf(s->opponent) })
                        if (animator != nullptr)
                            animator->SetDuelStance();
                    s->FaceEachOther();
                }
                if (!Waited(kDuelCountSeconds))
                    return true;
                if (count > 0)
                {
                    --count;
                    ShowCount();
                    return true;
                }
                break;
        }
        if (IsSet(s->introBanner))
            s->introBanner->SetActive(false);
        if (IsSet(s->bannerText))
            s->bannerText->set_text(Tarmic::StringEmpty());
        if (TutorialFlags::IsHintPending())
            s->ShowHint(s->attackHint, true);
        // Opens the fight, after the banner is cleared: from now on BeginMove accepts moves and
        // the opponent's timer runs.
        s->active = true;
        return false;
    }

    bool DuelStartPoseRoutine::MoveNext()
    {
        if (step == 0)
        {
            for (CharacterAnimator* animator : { DuelAnimatorOf(screen->player), DuelAnimatorOf(screen->opponent) })
                if (animator != nullptr)
                    animator->TriggerDuelStart();
            Next();
            return true;
        }
        // True keeps the routine alive, so it ends once 0.3 s have passed.
        return !Waited(kDuelPoseWait);
    }

    // Grows the label, holds it and shrinks it. For 0.5 s: full size at 0.125 s, shrinking from
    // 0.375 s, gone at 0.5 s. The label is tested at every step because it may be destroyed in
    // between.
    bool DuelFloatingTextRoutine::MoveNext()
    {
        if (!IsSet(label))
            return false;
        switch (step)
        {
            case 0:
                DuelScaleTo(label->gameObject(), 1.0f, 0.25f * duration, kEaseOut);
                Next();
                return true;
            case 1:
                if (!Waited(0.75f * duration))
                    return true;
                DuelScaleTo(label->gameObject(), 0.0f, 0.25f * duration, kEaseOut);
                Next();
                return true;
            default:
                if (!Waited(0.25f * duration))
                    return true;
                // Also frees the label for the next text, which ShowFloatingText refuses while it
                // is enabled.
                label->SetEnabled(false);
                return false;
        }
    }

    bool DuelHitStopRoutine::MoveNext()
    {
        PlayScreen* s = screen;
        if (step == 0)
        {
            DuelShake(s->duelCamera);
            s->ChangeTimeScale(0.0f, PlayScreen::kHitStop);
            // Game time stands still at scale 0, so a wait measured by it would not end; the real
            // clock ends the stop after 0.125 s.
            realStart = Time::get_realtimeSinceStartup();
            ++step;
            return true;
        }
        if (Time::get_realtimeSinceStartup() - realStart < kDuelHitStopSeconds)
            return true;
        // A later change (the result's slow motion, the tutorial's stop) keeps the time its own way.
        if (s->IsTimeChangeInForce(PlayScreen::kHitStop))
            s->ChangeTimeScale(1.0f, PlayScreen::kNoTimeChange);
        DuelEnableAnimator(s->player, true);
        DuelEnableAnimator(s->opponent, true);
        return false;
    }

    // Plays out the result in real time: 0.25 s frozen, then 3 s at quarter speed, then normal
    // speed again.
    bool DuelEndRoutine::MoveNext()
    {
        PlayScreen* s = screen;
        const float now = Time::get_realtimeSinceStartup();
        switch (step)
        {
            case 0:
                s->HideMeters(kDuelMeterSeconds);
                // Listeners hear the result at the start, while the freeze and the slow motion are
                // still to come.
                if (s->duelEnded != nullptr)
                    s->duelEnded->Invoke(won);
                // The loser's pose is reset now, the winner's in the last step.
                if (won)
                    s->ResetOpponentPose();
                else
                    s->ResetPlayerPose();
                DuelShake(s->duelCamera);
                if (IsSet(s->resultBanner))
                {
                    s->resultBanner->SetActive(true);
                    s->resultBanner->GetTransform()->SetLocalScale(Vector3{ 2.0f, 2.0f, 2.0f });
                    DuelScaleTo(s->resultBanner, 1.0f, 1.0f, kEaseOut);
                }
                s->ChangeTimeScale(0.0f, PlayScreen::kResultSlowMotion);
                break;
            case 1:
                if (now - realStart < kDuelFrozenSeconds)
                    return true;
                s->ChangeTimeScale(kDuelSlowScale, PlayScreen::kResultSlowMotion);
                break;
            default:
                if (now - realStart < kDuelSlowSeconds)
                    return true;
                s->ChangeTimeScale(1.0f, PlayScreen::kNoTimeChange);
                if (won)
                    s->ResetPlayerPose();
                else
                    s->ResetOpponentPose();
                return false;
        }
        ++step;
        // Each wait counts from the end of the step before it, so the three seconds of slow motion
        // begin after the freeze and not within it.
        realStart = now;
        return true;
    }

    // Takes over the player's guard after the step back. Until EndMove runs, playerAction stays
    // kGuard, so lunges are blocked during the hold and on the way home too.
    bool DuelHoldBlockRoutine::MoveNext()
    {
        PlayScreen* s = screen;
        switch (step)
        {
            case 0:
                // The guard pose holds while the animator stands still.
                DuelEnableAnimator(s->player, false);
                ++step;
                // Goes on to the next case in the same step, so a button let go already ends the
                // hold without a further wait. Since step is now 1, this calls itself once and no
                // more.
                return MoveNext();
            case 1:
            {
                if (s->blockHeld)
                    return true;
                DuelEnableAnimator(s->player, true);
                if (GameObject* mover = s->PlayerObject())
                {
                    const Vector3 home = s->playerHome;
                    DuelMoveTo(mover, home.x, &home.z, s->stepTime, kEaseOut, 0.0f);
                }
                Next();
                return true;
            }
            default:
                if (!Waited(s->stepTime))
                    return true;
                // Comes after the return home. Even a short tap therefore guards for about 0.5 s,
                // a quarter second each way, before a new move is accepted.
                s->EndMove(move);
                return false;
        }
    }

    bool DuelDelayedCall::MoveNext()
    {
        // The first step starts the clock and goes straight on to the test, so the delay counts
        // from the routine's first step.
        if (step == 0)
            Next();
        if (!Waited(delay))
            return true;
        if (action != nullptr)
            action->Invoke();
        return false;
    }
}

// The classes created above through ObjectNew each have a line here, along with the routines'
// common base and the screen itself.
TARMIC_DEFINE_TABLE(Game::DuelMove)
TARMIC_DEFINE_TABLE(Game::DuelRoutine)
TARMIC_DEFINE_TABLE(Game::DuelIntroRoutine)
TARMIC_DEFINE_TABLE(Game::DuelStartPoseRoutine)
TARMIC_DEFINE_TABLE(Game::DuelFloatingTextRoutine)
TARMIC_DEFINE_TABLE(Game::DuelHitStopRoutine)
TARMIC_DEFINE_TABLE(Game::DuelEndRoutine)
TARMIC_DEFINE_TABLE(Game::DuelHoldBlockRoutine)
TARMIC_DEFINE_TABLE(Game::DuelDelayedCall)
TARMIC_DEFINE_TABLE(Game::PlayScreen)
