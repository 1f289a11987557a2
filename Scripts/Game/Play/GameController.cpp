// The play scene's controller: its reference check and start sequence, the run camera, the read-outs,
// the real-time wait and the flows of the encounters, the tutorials and the game over.
#include "Scripts/Game/Play/GameController.h"

#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Menus/FadeColour.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    namespace
    {
        // The character kind whose variants lengthen the reward.
        constexpr int32_t kRewardKind = 10;
        // Seconds the reward-bonus flag adds to the reward.
        constexpr float kRewardBonus = 5.0f;

        // An unset camera is skipped, because UseCamera hands over all four without testing them.
        void SetCameraEnabled(OrvixEngine::Behaviour* camera, bool enabled)
        {
            if (IsSet(camera))
                camera->SetEnabled(enabled);
        }
    }

    TarmicString* ControllerFlow::RewardText(float seconds)
    {
        // The cast drops the fraction, so 7.9 seconds reads as 7, while the shield is granted the
        // full float. Text and number are joined without a separator, so a space between them has
        // to come from the localized text.
        const std::string text = Tarmic::StringToUTF8(Localized(GameTexts::kRewardSecondsKey)) + std::to_string(static_cast<int32_t>(seconds));
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void ControllerFlow::SetActive(OrvixEngine::Component* component, bool active)
    {
        if (IsSet(component))
            component->gameObject()->SetActive(active);
    }

    void ControllerFlow::RestoreOutfit(OrvixEngine::Component* character)
    {
        if (!IsSet(character))
            return;
        // A character without an outfit is left as it is; the flows call this without checking for
        // one.
        if (CharacterOutfit* outfit = character->GetComponentInChildren<CharacterOutfit>())
        {
            outfit->EnableParts();
            outfit->ShowAccessory();
        }
    }

    void ControllerFlow::HideAccessory(OrvixEngine::Component* character)
    {
        if (!IsSet(character))
            return;
        if (CharacterOutfit* outfit = character->GetComponentInChildren<CharacterOutfit>())
            outfit->HideAccessory();
    }

    // The counterpart of an encounter's hold on the character. It clears three separate states,
    // and the character counts as released only when all are cleared. Both result flows call it
    // before they consider the tutorial hint, because a halt set for the hint would be lost if
    // this ran afterwards.
    void ControllerFlow::Release(PlayerController* player)
    {
        player->ClearHalted();
        player->Unfreeze();
        player->SetPaused(false);
    }

    void GameController::Start()
    {
        // A scene loaded while a hint held time still (a restart during a hint) must not start frozen.
        OrvixEngine::Time::set_timeScale(1.0f);
        // The code below uses the player, the pieces root, the popups and the read-outs without
        // null tests, which holds only because an incomplete scene leaves here. It leaves before
        // any event is subscribed, so a disabled controller is not called back through them. The
        // unlock screen is not on the checked list and is therefore tested on its own further
        // down.
        if (!HasAllReferences())
        {
            SetEnabled(false);
            return;
        }
        UseRunCamera();
        SoundBank* bank = SoundBank::Instance();
        bank->PlayMusic(bank->music, true);
        SetDistanceText(0);
        // Shown, not saved: a balance the store holds as another kind of value reads as 0, and
        // saving that at every start would replace it before the game ever changed it.
        WriteCoinCount(coinsText, GetCoins());
        // The pieces laid in the scene go to the factory's pool, to be handed out again.
        Tarmic::Array<LevelPiece*>* laid = piecesRoot->GetComponentsInChildren<LevelPiece>(true);
        if (laid->Length() > 0)
            if (PieceFactory* factory = PieceFactory::SpawnPersistent())
                for (uint32_t i = 0; i < laid->Length(); ++i)
                    factory->Recycle(laid->Data()[i]->gameObject());
        // The builder outlives the scene, so the player and root it may still hold from an earlier
        // one are replaced before Setup runs.
        LevelBuilder* builder = LevelBuilder::Instance();
        builder->player = player;
        builder->root = piecesRoot->GetTransform();
        builder->Setup();
        GameController* self = this;
        builder->add_Signal(SignalHandler());
        player->ResetTarget();
        player->Halt();
        SubscribeEvents();
        // The panels go with a time of 0, so the scene starts without them instead of showing them
        // slide away.
        ShowPanel(resultsPanel, false, 0.0f);
        ShowPanel(rewardPanel, false, 0.0f);
        ShowPanel(titlePanel, false, 0.0f);
        ShowPanel(scorePanel, false, 0.0f);
        ShowPanel(hud, false, 0.0f);
        ShowPanel(buttonPanel, false, 0.0f);
        ShowPanel(profilePanel, false, 0.0f);
        popupOne->SetClosedCallback(System::Action::FromLambda([self] { self->OnPopupOneClosed(); }));
        popupTwo->SetClosedCallback(System::Action::FromLambda([self] { self->OnPopupTwoClosed(); }));
        // A character drawn on the unlock screen spends coins, so the offers behind it are built again
        // when it closes, by its OK or the back key: an unlock it no longer pays for must not stay offered.
        if (PopupBase* unlock = unlockScreen != nullptr ? unlockScreen->GetComponent<PopupBase>() : nullptr)
            unlock->SetClosedCallback(System::Action::FromLambda([self] { self->OnUnlockScreenClosed(); }));
        pointsPopup->gameObject()->SetActive(false);
        Flash(FadeColour::Colour(), true);
    }

    System::Action* GameController::SignalHandler()
    {
        // Bound by method, so that a new delegate of the same pair removes the one added.
        return System::Action::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnLevelBuilderSignal", 0));
    }

    void GameController::OnDestroy()
    {
        if (LevelBuilder* builder = LevelBuilder::Existing())
            builder->remove_Signal(SignalHandler());
    }

    void GameController::Flash(OrvixEngine::Color colour, bool hold)
    {
        // Without the persistent panel the flash is simply left out; the flows that call this go
        // on either way.
        if (PopupPanel* panel = PopupPanel::LoadPersistentPrefab())
            panel->Show(colour.r, colour.g, colour.b, colour.a, true, ControllerFlow::kFlashTime, 0.0f, hold, nullptr);
    }

    void GameController::PlayEncounterClip()
    {
        SoundBank* bank = SoundBank::Instance();
        ClipArray* clips = bank->playScreenClips != nullptr ? bank->playScreenClips->encounters : nullptr;
        if (clips == nullptr || clips->Length() == 0)
            return;
        // The upper bound is excluded: a list of 4 clips gives the indices 0 to 3. The empty list
        // has to be turned away above, since it has no valid index to draw.
        bank->Play(clips->Data()[OrvixEngine::Random::Range(0, static_cast<int32_t>(clips->Length()))], 0.0f);
    }

    void GameController::ShowEncounterPanels(bool shown, float time)
    {
        ShowPanel(hud, shown, time);
        ShowPanel(buttonPanel, shown, time);
        ShowPanel(profilePanel, shown, time);
        ShowPanel(scorePanel, shown, time);
        ShowPanel(resultsPanel, shown, time);
        ShowPanel(rewardPanel, shown, time);
        // The title panel carries the shield bar, so it does not go through ShowPanel like the
        // others: a plain Show would bring the bar back even when no shield is running.
        FollowHud(titlePanel, shown, time);
    }

    void GameController::ShowHintBubble(TarmicString* text, float x, float y, float width, float height)
    {
        hintBubble->Show(text, x, y, width, height, ControllerFlow::kBubbleTime);
    }

    void GameController::HideHintBubble(float time) { hintBubble->Hide(time); }

    OrvixEngine::Vector2 GameController::HintBubbleCanvasPosition(OrvixEngine::Vector3 world) { return hintBubble->WorldToLocal(runCamera, world); }

    void GameController::SetHintPanelText(TarmicString* text) { hintPanel->SetText(text); }

    void GameController::PointHintPanelAt(OrvixEngine::Vector3 world) { hintPanel->PointAt(runCamera, world.x, world.y, world.z); }

    void GameController::ShowRecord(int32_t best)
    {
        recordPanel->gameObject()->SetActive(true);
        recordPanel->SetNumber(best);
    }

    void GameController::StartDuelLoop()
    {
        SoundBank* bank = SoundBank::Instance();
        bank->PlayLooping(bank->runLoop, duelLoop);
    }

    void GameController::StopDuelLoop()
    {
        // The source may be unset or already destroyed, so it is tested before it is stopped. The
        // field is cleared in either case, which makes a second call harmless.
        if (IsSet(duelLoop))
            duelLoop->Stop();
        duelLoop = nullptr;
    }

    void GameController::SpawnRewardCoins(int32_t count, OrvixEngine::Vector3 from)
    {
        GameController* self = this;
        // The panel takes a point in two dimensions, so the z of the given point is dropped.
        rewardPanel->Spawn(count, from.x, from.y, System::Action::FromLambda([self] { self->OnRewardCoinArrived(); }));
    }

    void GameController::ShowTimedMessage(TarmicString* text, float seconds)
    {
        PopupPanel* panel = PopupPanel::LoadPersistentPrefab();
        if (panel == nullptr)
            return;
        // The text goes up at once, and the flow started below has the sole task of taking it down
        // again after the seconds. Without a panel no flow is started.
        panel->ShowMessage(text);
        TimedMessageFlow* flow = ControllerFlow::Make<TimedMessageFlow>(this);
        flow->seconds = seconds;
        TimedRoutine::Run(this, flow);
    }

    bool GameController::HasAllReferences()
    {
        // Each name in the header's reference list expands to one entry holding the field's name
        // as text and its pointer. A field added to that list is therefore checked and reported
        // here with no further change, while a field left off it is not checked at all.
        const struct
        {
            const char* name;
            OrvixEngine::Object* reference;
        } references[] = {
#define ORVIX_GAME_CONTROLLER_REFERENCE_ENTRY(field) { #field, field },
            ORVIX_GAME_CONTROLLER_REFERENCES(ORVIX_GAME_CONTROLLER_REFERENCE_ENTRY)
#undef ORVIX_GAME_CONTROLLER_REFERENCE_ENTRY
        };
        bool complete = true;
        for (const auto& entry : references)
        {
            // The loop goes on after a missing reference, so one start reports all the gaps in the
            // scene instead of the first.
            if (IsSet(entry.reference))
                continue;
            complete = false;
            const std::string message = std::string(GameTexts::kMissingReferenceError) + entry.name;
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(message.c_str()), this);
        }
        return complete;
    }

    void GameController::UseCamera(OrvixEngine::Behaviour* active)
    {
        OrvixEngine::Behaviour* const cameras[] = { runCamera, goalieCamera, enemyCamera, crashCamera };
        // The given camera is recognised by its pointer, so exactly one of the four stays on.
        // Passing null would switch all of them off, as no set camera equals it.
        for (OrvixEngine::Behaviour* camera : cameras)
            SetCameraEnabled(camera, camera == active);
    }

    void GameController::SetFollowerOn(OrvixEngine::Behaviour* camera, bool enabled)
    {
        if (!IsSet(camera))
            return;
        if (PositionFollower* follower = camera->GetComponent<PositionFollower>())
            follower->SetEnabled(enabled);
    }

    void GameController::UseRunCamera()
    {
        UseCamera(runCamera);
        SetFollowerOn(enemyCamera, true);
    }

    void GameController::SetDistanceText(int32_t value)
    {
        distance = value;
        WriteNumber(distanceText, value);
    }

    int32_t GameController::GetCoins()
    {
        return SaveData::Instance()->GetCoins();
    }

    void GameController::SetCoins(int32_t value)
    {
        // The store and the label get the same value in one call. Code that changes the balance
        // should come through here, or the label would go on showing the old number.
        SaveData::Instance()->SetCoins(value);
        WriteCoinCount(coinsText, value);
    }

    // Each call makes a new random draw, so a flow calls it once and keeps the result. The bonus
    // is added before the scaling and is therefore scaled too: a draw of 6 with the flag set gives
    // 11, and a factor of 1.5 makes that 16.5 seconds.
    float GameController::RewardDuration()
    {
        float seconds = OrvixEngine::Random::Range(player->minReward, player->maxReward);
        if (SaveData::Instance()->GetRewardBonusFlag() == 1)
            seconds += kRewardBonus;
        // The tuning tables are built on first use, so they must exist before KindFactor is given
        // one of them.
        if (CharacterTuningTables::RewardDuration == nullptr)
            CharacterTuningTables::MakeTables();
        return seconds * player->KindFactor(CharacterTuningTables::RewardDuration, kRewardKind);
    }

    void GameController::PlaceFormationRoutine(OrvixEngine::Vector3 centre, bool alongDepth)
    {
        FormationRoutine* routine = static_cast<FormationRoutine*>(Tarmic::ObjectNew(FormationRoutine::Class()));
        routine->centre = centre;
        routine->alongDepth = alongDepth;
        TimedRoutine::Run(this, routine);
    }

    OrvixEngine::Vector3 FormationRoutine::SpawnPoint(int32_t index)
    {
        // The indices 0 to 4 give the offsets -3, -1.5, 0, 1.5 and 3. For index 3 and a centre of
        // (10, 0, 4), the depth layout gives (10, 1, 1.5) and the other one (11.5, 1, 6). In the
        // depth layout the offset is the z itself, so the centre's z plays no part; the centre's y
        // is ignored in both.
        const float offset = -3.0f + 1.5f * static_cast<float>(index);
        return alongDepth ? OrvixEngine::Vector3{ centre.x, 1.0f, offset } : OrvixEngine::Vector3{ centre.x + offset, 1.0f, centre.z + 2.0f };
    }

    bool FormationRoutine::MoveNext()
    {
        // The first prefab comes without a wait, because nothing has been placed yet. From the
        // first to the sixteenth there are 15 gaps of 0.375 s, about 5.6 s in all, and one more
        // gap passes before the routine ends.
        if (placed > 0 && !Waited(kGap))
            return true;
        if (placed == kCount)
            return false;
        PrefabPlacer* placer = PrefabPlacer::Instance();
        // A pointer that is not null can still belong to a destroyed engine object, so both are
        // checked. Either case ends the routine after one log entry instead of trying again at
        // each gap.
        if (placer == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(placer))
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(GameTexts::kNoPrefabPlacerError), nullptr);
            return false;
        }
        // Each draw is independent, so the sixteen prefabs can land on the same point repeatedly
        // and a point can stay empty.
        placer->Place(placer->RandomPrefab(), SpawnPoint(OrvixEngine::Random::Range(0, 5)));
        ++placed;
        Next();
        return true;
    }

    OrvixEngine::Coroutine* GameController::WaitRealtime(float seconds)
    {
        // RealtimeWait declares the enumerator interface through a macro and not as a C++ base, so
        // the pointer has to pass through TarmicObject to reach the interface type.
        return StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(RealtimeWait::New(seconds))));
    }

    RealtimeWait* RealtimeWait::New(float seconds)
    {
        RealtimeWait* wait = static_cast<RealtimeWait*>(Tarmic::ObjectNew(RealtimeWait::Class()));
        wait->seconds = seconds;
        wait->elapsed = 0.0f;
        return wait;
    }

    bool RealtimeWait::MoveNext()
    {
        // The frame's time is added before the comparison, so a wait can run over by up to a
        // frame: 1 second at 0.4 s a frame passes 0.4 and 0.8 and ends at 1.2. A wait of 0 or less
        // ends at the first call.
        elapsed += OrvixEngine::Time::get_unscaledDeltaTime();
        return elapsed < seconds;
    }

    void GameController::GoalieEncounterRoutine() { ControllerFlow::Start<GoalieEncounterFlow>(this); }

    void GameController::ShotResultRoutine(bool scored)
    {
        ShotResultFlow* flow = ControllerFlow::Make<ShotResultFlow>(this);
        flow->scored = scored;
        // The flow keeps its own reference to the goalie, because its last step clears the
        // controller's current one before it has finished its work.
        flow->goalie = currentGoalie;
        TimedRoutine::Run(this, flow);
    }

    void GameController::EnemyEncounterRoutine() { ControllerFlow::Start<EnemyEncounterFlow>(this); }

    void GameController::DuelResultRoutine(bool won)
    {
        DuelResultFlow* flow = ControllerFlow::Make<DuelResultFlow>(this);
        flow->won = won;
        // The enemy is taken over when the flow starts, so a later change of the controller's
        // current enemy does not affect a result already under way.
        flow->enemy = currentEnemy;
        TimedRoutine::Run(this, flow);
    }

    void GameController::TutorialPointerRoutine() { ControllerFlow::Start<TutorialPointerFlow>(this); }

    void GameController::TutorialStepRoutine() { ControllerFlow::Start<TutorialStepFlow>(this); }

    void GameController::TutorialHintRoutine() { ControllerFlow::Start<TutorialHintFlow>(this); }

    void GameController::GameOverRoutine(float delay)
    {
        GameOverFlow* flow = ControllerFlow::Make<GameOverFlow>(this);
        flow->delay = delay;
        TimedRoutine::Run(this, flow);
    }

    TarmicObject* ControllerFlow::get_Current() { return pending; }

    bool ControllerFlow::NextAfterRealtime(float seconds)
    {
        // The started wait is what get_Current hands out after this call, so the flow resumes in
        // its next step when the real time has passed. Each MoveNext begins by clearing the field;
        // otherwise a finished wait would be yielded again by a later step that only wants the
        // next frame.
        pending = controller->WaitRealtime(seconds);
        Next();
        return true;
    }

    bool ControllerFlow::Opening()
    {
        GameController* c = controller;
        if (step == 0)
        {
            c->ShowEncounterPanels(false, kPanelTime);
            c->PlayEncounterClip();
            Next();
            return true;
        }
        // The step is not advanced after this wait, so another call would flash and hide the
        // labels again. A flow that gets false from here must therefore do the rest of its work
        // and end in that same call, as both encounter flows do.
        if (!Waited(0.5f))
            return true;
        c->Flash(kWhite(), false);
        c->HidePieces();
        return false;
    }

    bool GoalieEncounterFlow::MoveNext()
    {
        pending = nullptr;
        if (Opening())
            return true;
        GameController* c = controller;
        c->UseSwipeView();
        // The target first: the swipe starts its encounter when it comes on.
        c->swipeInput->SetTarget(c->GetCurrentGoalie());
        c->swipeInput->gameObject()->SetActive(true);
        return false;
    }

    // The shot is taken at once, its result appears after 0.5 s and the scene is restored 3 s
    // after that, about 3.5 s in all. The waits run on scaled time, so they stand still while the
    // time scale is 0.
    bool ShotResultFlow::MoveNext()
    {
        pending = nullptr;
        if (step == 0)
        {
            Shoot();
            Next();
            return true;
        }
        if (step == 1)
        {
            if (!Waited(0.5f))
                return true;
            ShowResult();
            Next();
            return true;
        }
        if (!Waited(kOutcomeTime))
            return true;
        Finish();
        return false;
    }

    void ShotResultFlow::Shoot()
    {
        GameController* c = controller;
        PlayerController* player = c->player;
        // Without a goalie there is no target, so the puck, the animation and the sound are all
        // left out. The later steps still run and bring the panels and the camera back.
        if (!IsSet(goalie))
            return;
        OrvixEngine::Transform* destination = scored ? goalie->GetChosenAim() : goalie->GetDecoyAim();
        // The name has a part for an active reward and a suffix when the first part is not custom,
        // so there are four possible prefabs, and each needs its resource.
        std::string name = std::string(GameTexts::kPuckPrefix) + (player->IsRewardActive() ? GameTexts::kPuckRewardName : GameTexts::kPuckPlainName);
        if (!SaveData::Instance()->IsFirstPartCustom())
            name += GameTexts::kPuckDefaultSkinSuffix;
        OrvixEngine::Object* prefab = OrvixEngine::Resources::Load(Tarmic::StringNewUTF8(name.c_str()));
        OrvixEngine::Object* made = prefab != nullptr ? OrvixEngine::Object::Instantiate(prefab) : nullptr;
        puck = OrvixEngine::CastTo<OrvixEngine::GameObject>(made);
        // This covers both a resource that was not found and one that is not a game object. In the
        // second case the copy already exists and has to be destroyed here, since the puck field
        // does not hold it. The flow goes on without a puck, which its later steps allow for.
        if (puck == nullptr)
        {
            const std::string message = std::string(GameTexts::kNoPuckError) + name;
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(message.c_str()), c);
            if (made != nullptr)
                OrvixEngine::Object::Destroy(made);
        }
        else
        {
            OrvixEngine::Transform* puckTransform = puck->GetTransform();
            const OrvixEngine::Vector3 from = player->transform()->GetPosition();
            puckTransform->SetPosition(from);
            puckTransform->SetParent(goalie->transform());
            if (IsSet(destination))
            {
                // A shot into the open upper part flies to a height of 1.5. The aim is raised
                // before its position is read for the flight below, so the order matters. The
                // flight takes 0.3 s and the fall back to the starting height begins at 0.4 s,
                // ending at 0.7 s, so the two tweens do not move the puck at the same time.
                if (scored && goalie->GetOpenUpper() == 1)
                {
                    OrvixEngine::Vector3 high = destination->GetPosition();
                    high.y = 1.5f;
                    destination->SetPosition(high);
                    Tweener::MoveTo(puck, TweenArgs({ { "y", Boxed(from.y) }, { "duration", Boxed(0.3f) }, { "delay", Boxed(0.4f) }, { "ease", Boxed<int32_t>(kOutCubic) } }));
                }
                Tweener::MoveTo(puck, TweenArgs({ { "position", Boxed(destination->GetPosition()) }, { "duration", Boxed(0.3f) }, { "ease", Boxed<int32_t>(kLinear) } }));
            }
        }
        // The animation, the sound and the dive follow even when no puck could be made, so the
        // shot still plays out.
        if (IsSet(player->animator))
            player->animator->TriggerShot();
        SoundBank* bank = SoundBank::Instance();
        if (bank->runEndClips != nullptr)
            bank->Play(bank->runEndClips->shot, 0.0f);
        goalie->Dive();
    }

    void ShotResultFlow::ShowResult()
    {
        GameController* c = controller;
        // The draw is kept in the flow so that the seconds in the message and the shield granted
        // in Finish come from the same value. After a miss it goes unused.
        reward = c->RewardDuration();
        SoundBank* bank = SoundBank::Instance();
        if (!scored)
        {
            if (bank->runEndClips != nullptr)
                bank->Play(bank->runEndClips->missed, 0.0f);
            c->messageLabel->gameObject()->SetActive(true);
            c->messageLabel->ShowMessage(Localized(GameTexts::kShotMissedKey));
            return;
        }
        if (bank->runEndClips != nullptr)
            bank->Play(bank->runEndClips->scored, 0.0f);
        // The effect is placed at the puck, so it needs the goalie, its effect and the puck; with
        // one of them gone it is skipped and the read-outs still appear.
        if (IsSet(goalie) && IsSet(goalie->goalEffect) && IsSet(puck))
            ShowRunEffect(goalie->goalEffect, OrvixEngine::Vector3{ 0.0f, 0.0f, 0.0f }, puck->GetTransform());
        c->rewardCounter->gameObject()->SetActive(true);
        const char* counterKey = SaveData::Instance()->IsFirstPartCustom() ? GameTexts::kShotCounterCustomKey : GameTexts::kShotCounterKey;
        // This only displays the amount. The coins themselves are paid out from Finish, through
        // the points popup.
        c->rewardCounter->ShowAmount(Localized(counterKey), kEncounterCoins);
        c->messageLabel->gameObject()->SetActive(true);
        c->messageLabel->ShowMessage(RewardText(reward));
        if (IsSet(goalie))
            c->PlaceFormationRoutine(goalie->transform()->GetPosition(), true);
    }

    void ShotResultFlow::Finish()
    {
        GameController* c = controller;
        c->ClearCurrentGoalie();
        if (IsSet(puck))
            OrvixEngine::Object::Destroy(puck);
        // The flash is started first, so that the labels, the panels and the camera change while
        // the screen is covered.
        c->Flash(kWhite(), false);
        c->ShowPieces();
        if (scored)
        {
            c->GrantShield(reward);
            c->ShowPointsPopup(kEncounterCoins);
        }
        c->swipeInput->gameObject()->SetActive(false);
        c->ShowEncounterPanels(true, kPanelTime);
        c->UseRunCamera();
        c->player->ResetPosition();
        Release(c->player);
        // TutorialHintFlow sets the flag when it ends, so the hint follows the first success and
        // not the later ones. It is tested after Release, which would otherwise clear the halt
        // again.
        if (scored && !TutorialFlags::Instance()->IsHintShown())
            c->HaltForHint();
    }

    bool EnemyEncounterFlow::MoveNext()
    {
        pending = nullptr;
        if (Opening())
            return true;
        GameController* c = controller;
        EnemyController* enemy = c->GetCurrentEnemy();
        // Both accessories stay hidden for the length of the duel; DuelResultFlow::Finish shows
        // them again on the same two characters.
        HideAccessory(c->player);
        HideAccessory(enemy);
        c->player->ResetTarget();
        c->UseCatchView();
        c->playScreen->gameObject()->SetActive(true);
        c->playScreen->StartDuel(c->player, enemy);
        // The flow ends here while the duel goes on. The sound keeps looping until
        // DuelResultFlow::Finish stops it.
        c->StartDuelLoop();
        return false;
    }

    // A win lays the formation at once, shows the reward after 2 s and finishes 3 s later. A
    // defeat skips the reward step and finishes after the first 2 s.
    bool DuelResultFlow::MoveNext()
    {
        pending = nullptr;
        GameController* c = controller;
        if (step == 0)
        {
            if (won && IsSet(enemy))
            {
                // The formation is centred halfway between the two: with the player at x 10 and
                // the enemy at x 14 the centre is 12, and the row laid along x reaches from 9 to
                // 15.
                const OrvixEngine::Vector3 a = c->player->transform()->GetPosition();
                const OrvixEngine::Vector3 b = enemy->transform()->GetPosition();
                c->PlaceFormationRoutine(OrvixEngine::Vector3{ (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f }, false);
            }
            Next();
            return true;
        }
        if (step == 1)
        {
            if (!Waited(2.0f))
                return true;
            if (!won)
            {
                // The character is marked as knocked down before Finish, which ends the run.
                c->player->SetKnockedDown(true);
                Finish();
                return false;
            }
            reward = c->RewardDuration();
            c->rewardCounter->gameObject()->SetActive(true);
            c->rewardCounter->ShowAmount(Localized(GameTexts::kDuelCounterKey), kEncounterCoins);
            c->messageLabel->gameObject()->SetActive(true);
            c->messageLabel->ShowMessage(RewardText(reward));
            Next();
            return true;
        }
        if (!Waited(kOutcomeTime))
            return true;
        Finish();
        return false;
    }

    void DuelResultFlow::Finish()
    {
        GameController* c = controller;
        RestoreOutfit(c->player);
        RestoreOutfit(enemy);
        if (!won)
        {
            // A winning enemy leaves by moving on, whereas a beaten one is switched off in the
            // other branch.
            if (IsSet(enemy))
                enemy->MoveOn();
            c->FinishRun(0.0f);
        }
        else
        {
            c->GrantShield(reward);
            // The HUD, the title, the button and the profile panels return only after a win,
            // because a defeat ends the run. The results, reward and score panels return in both
            // cases, which is why ShowEncounterPanels is not used here.
            c->hud->Show(kPanelTime);
            GameController::FollowHud(c->titlePanel, true, kPanelTime);
            c->ShowPanel(c->buttonPanel, true, kPanelTime);
            c->ShowPanel(c->profilePanel, true, kPanelTime);
            Release(c->player);
            SetActive(enemy, false);
            c->ShowPointsPopup(kEncounterCoins);
        }
        c->Flash(kWhite(), false);
        c->StopDuelLoop();
        c->ShowPieces();
        c->playScreen->gameObject()->SetActive(false);
        c->ShowPanel(c->resultsPanel, true, kPanelTime);
        c->ShowPanel(c->rewardPanel, true, kPanelTime);
        c->ShowPanel(c->scorePanel, true, kPanelTime);
        c->UseRunCamera();
        // This comes last, after Release and the return to the run camera, so that the hint starts
        // from the normal run view.
        if (won && !TutorialFlags::Instance()->IsHintShown())
            c->HaltForHint();
    }

    bool TutorialHintFlow::MoveNext()
    {
        pending = nullptr;
        GameController* c = controller;
        if (step == 0)
        {
            Next();
            return true;
        }
        if (step == 1)
        {
            if (!Waited(0.5f))
                return true;
            // The half second before this runs on scaled time and must come first: with the scale
            // at 0, Waited would make no progress. From here on the flow measures real time.
            PauseMenu::SetPlayTimeScale(0.0f);
            const OrvixEngine::Rect& at = c->hintBubbleRect;
            c->ShowHintBubble(Localized(GameTexts::kEncounterHintKey), at.get_x(), at.get_y(), at.get_width(), at.get_height());
            // Input during this wait does not end the hint.
            return NextAfterRealtime(kIgnoreInput);
        }
        if (step == 2)
        {
            // The clock starts after the 1.1 s in which input is ignored, and the same call goes
            // straight on to the test below. The hint therefore stays for at least 1.1 s and at
            // most about 4.1 s.
            watchStart = OrvixEngine::Time::get_realtimeSinceStartup();
            Next();
        }
        if (OrvixEngine::Time::get_realtimeSinceStartup() - watchStart < kLongest && !OrvixEngine::Input::GetMouseButton(0))
            return true;
        c->HideHintBubble(0.1f);
        // The flag is set only once the hint has run its course, so one cut short by a restart can
        // be shown again.
        TutorialFlags::Instance()->SetHintShown(1);
        PauseMenu::SetPlayTimeScale(1.0f);
        c->player->ClearHalted();
        c->player->Unfreeze();
        return false;
    }

    bool TutorialPointerFlow::MoveNext()
    {
        pending = nullptr;
        GameController* c = controller;
        if (step == 0)
        {
            c->SetHintPanelText(Localized(GameTexts::kTourHintKey));
            c->hintPanel->Show(true, true);
            targets = TutorialTargets::GetAll();
            visited = 0;
            Next();
        }
        // A missing or empty list gives a count of 0, so the panel is closed and time resumes in
        // the same call that opened it.
        const int32_t count = targets != nullptr ? static_cast<int32_t>(targets->Length()) : 0;
        if (visited < count)
        {
            TutorialTargets* target = targets->Data()[visited % count];
            // A target that is gone still takes up its second; the panel keeps pointing at the
            // previous place meanwhile.
            if (IsSet(target))
                c->PointHintPanelAt(target->transform()->GetPosition());
            ++visited;
            // The wait is set directly and not through NextAfterRealtime, because the progress
            // lies in the visited count and the step stays the same. Three targets take about
            // three seconds of real time.
            pending = c->WaitRealtime(1.0f);
            return true;
        }
        c->hintPanel->Show(false, true);
        PauseMenu::SetPlayTimeScale(1.0f);
        return false;
    }

    bool TutorialStepFlow::MoveNext()
    {
        pending = nullptr;
        GameController* c = controller;
        if (step == 0)
        {
            OrvixEngine::Vector3 target{};
            if (!c->FindTargetAhead(target))
            {
                OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(GameTexts::kNoStepTargetWarning), c);
                // Leaving early has to restore the time scale as well, or play would stay stopped
                // if it was halted for this step.
                PauseMenu::SetPlayTimeScale(1.0f);
                return false;
            }
            c->hud->HideHints();
            const OrvixEngine::Vector3 at = c->player->transform()->GetPosition();
            // The bubble stands halfway between the character and the target: x 10 and x 18 give
            // 14. The point is in the world, so it is converted to the canvas before the bubble is
            // placed there.
            const OrvixEngine::Vector3 middle{ (target.x + at.x) / 2.0f, (target.y + at.y) / 2.0f, (target.z + at.z) / 2.0f };
            const OrvixEngine::Vector2 canvas = c->HintBubbleCanvasPosition(middle);
            c->ShowHintBubble(Localized(GameTexts::kStepHintKey), canvas.x, canvas.y, c->stepBubbleSize.x, c->stepBubbleSize.y);
            return NextAfterRealtime(1.0f);
        }
        if (step == 1)
        {
            c->hud->ShowHints();
            Next();
        }
        if (step == 2)
        {
            // There is no time limit: the flow looks again on each call until the character
            // evades, and the bubble stays up for as long as that takes.
            if (!c->player->IsEvading())
                return true;
            c->hud->HideHints();
            c->HideHintBubble(0.1f);
            // The wait is as long as the bubble's way out, so the bubble is gone before time runs
            // again. It has to be real time for the same reason as the wait before it.
            return NextAfterRealtime(0.1f);
        }
        PauseMenu::SetPlayTimeScale(1.0f);
        c->player->EnsureMinimumSpeed();
        return false;
    }

    bool GameOverFlow::MoveNext()
    {
        pending = nullptr;
        GameController* c = controller;
        if (step == 0)
        {
            Next();
            return true;
        }
        // One second is added to the delay asked for, so a delay of 0 shows the options panel
        // after 1 s and one of 2.5 after 3.5 s.
        if (!Waited(delay + 1.0f))
            return true;
        // The record panel is switched on before the options panel, and the best distance is read
        // from the store at this moment, not when the run ended.
        if (c->IsNewRecord())
            c->ShowRecord(SaveData::Instance()->GetBestDistance());
        c->optionsPanel->gameObject()->SetActive(true);
        return false;
    }

    bool TimedMessageFlow::MoveNext()
    {
        pending = nullptr;
        if (step == 0)
        {
            Next();
            return true;
        }
        if (!Waited(seconds))
            return true;
        // The panel is fetched again instead of being kept over the wait, and if it cannot be had
        // there is nothing to hide.
        if (PopupPanel* panel = PopupPanel::LoadPersistentPrefab())
            panel->HideMessage();
        return false;
    }
}

// Each class declared in the header has its table defined once here, matching the extern line
// there. A new flow needs both entries.
TARMIC_DEFINE_TABLE(Game::GameController)
TARMIC_DEFINE_TABLE(Game::FormationRoutine)
TARMIC_DEFINE_TABLE(Game::RealtimeWait)
TARMIC_DEFINE_TABLE(Game::ControllerFlow)
TARMIC_DEFINE_TABLE(Game::GoalieEncounterFlow)
TARMIC_DEFINE_TABLE(Game::ShotResultFlow)
TARMIC_DEFINE_TABLE(Game::EnemyEncounterFlow)
TARMIC_DEFINE_TABLE(Game::DuelResultFlow)
TARMIC_DEFINE_TABLE(Game::TutorialPointerFlow)
TARMIC_DEFINE_TABLE(Game::TutorialStepFlow)
TARMIC_DEFINE_TABLE(Game::TutorialHintFlow)
TARMIC_DEFINE_TABLE(Game::GameOverFlow)
TARMIC_DEFINE_TABLE(Game::TimedMessageFlow)
