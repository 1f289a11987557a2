// The game controller's run operations: the handlers of the scene's events (a run's start and end,
// coins, the encounters, the tutorials' starters, the options' callbacks), the camera switches of
// the encounters and the crash, and the per-frame read-outs.
#include <cmath>
#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/MenuSounds.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Services/AnalyticsManager.h"

namespace Game
{
    void GameController::Update()
    {
        // Time counts only between a run's start and its end. ContinueRun clears runOver but
        // leaves runTime alone, so a continued run adds to the seconds already played.
        if (runStarted && !runOver)
            runTime += OrvixEngine::Time::get_deltaTime();
        // Once the run is over the skater still slides through the knock-down, and the read-out
        // stays at the distance the run reached, the one the best distance is judged by.
        if (IsSet(player) && !runOver)
            SetDistanceText(player->GetDistanceIndex());
        if (IsSet(controlHint))
        {
            // The hint needs both a started run and the saved control setting. Comparing with the
            // current state first means SetActive is called only on a change, not in each frame.
            const bool shown = runStarted && SaveData::Instance()->GetControlSetting();
            if (controlHint->GetActiveSelf() != shown)
                controlHint->SetActive(shown);
        }
        // The coin text is rewritten every frame, so code that changes the coin count need not
        // refresh it.
        WriteCoinCount(coinsText, GetCoins());
    }

    void GameController::OnPlayClicked()
    {
        PlayClickClip();
        BeginRun();
    }

    // Moves the scene from the menu into a run. All early returns come before the first side
    // effect, so a rejected tap logs nothing and moves no panel.
    void GameController::BeginRun()
    {
        // While the title slide is busy the tap is dropped, not queued; the player has to tap
        // again.
        if (IsSet(titleSlide) && titleSlide->IsBusy())
            return;
        // A second play tap in the same run would report a second start.
        if (runStarted || runOver)
            return;
        // FinishRun raises the saved play count only after its own log call, so the start and the
        // first end of a run report the same number: with 4 saved, both send 4 and then 5 is
        // stored.
        AnalyticsManager::LogRunStart(SaveData::Instance()->GetPlayCount());
        SetFollowerOn(runCamera, true);
        if (PopupPanel* panel = PopupPanel::LoadPersistentPrefab())
            panel->Shrink(ControllerFlow::kPanelTime);
        runStarted = true;
        // The start left the character frozen at its start line; a run lets it move.
        player->ClearHalted();
        player->Unfreeze();
        player->SetPaused(false);
        // The steering mode is applied again here, so the run starts with the current setting.
        RefreshSensitivity();
        ShowRunPanels();
    }

    // Shared by BeginRun and ContinueRun. FinishRun passes false for the hud, button, score,
    // profile and title panels, but leaves resultsPanel and rewardPanel alone, so a change to the
    // panel list has to be checked in both places.
    void GameController::ShowRunPanels()
    {
        if (IsSet(titleSlide))
            titleSlide->HideItems();
        ShowPanel(hud, true, ControllerFlow::kPanelTime);
        ShowPanel(buttonPanel, true, ControllerFlow::kPanelTime);
        ShowPanel(resultsPanel, true, ControllerFlow::kPanelTime);
        ShowPanel(rewardPanel, true, ControllerFlow::kPanelTime);
        ShowPanel(scorePanel, true, ControllerFlow::kPanelTime);
        ShowPanel(profilePanel, true, ControllerFlow::kPanelTime);
        FollowHud(titlePanel, true, ControllerFlow::kPanelTime);
    }

    // Takes a finished run up again in the same scene. Clearing runOver restarts the clock and
    // distance read-out in Update and lets FinishRun work again at the next fall.
    void GameController::ContinueRun()
    {
        runStarted = true;
        runOver = false;
        player->ResetForContinue();
        player->SetFrozen(false);
        // A lost duel leaves the character paused; its shield would never run down.
        player->SetPaused(false);
        // The play screen is optional here; without it the run continues and only the health
        // refill is skipped.
        if (playScreen != nullptr)
            playScreen->RefillPlayerHealth();
        // GrantShield also shows the reward banner, so no separate message is needed.
        GrantShield(kContinueShield);
        ShowRunPanels();
        // Switches back on the followers that UseImpactView turned off for the crash camera and
        // FinishRun for the run camera. Without this the run camera would stay unfollowed after a
        // continue.
        SetFollowerOn(crashCamera, true);
        SetFollowerOn(runCamera, true);
        UseRunCamera();
        Flash(ControllerFlow::kWhite(), false);
    }

    // Closes the run's books, then hands over to GameOverRoutine with the delay that came with the
    // knock-down event.
    void GameController::FinishRun(float delay)
    {
        // A second knock-down in the same run must not log, count or submit again. The flag is set
        // before any other work.
        if (runOver)
            return;
        runOver = true;
        SaveData* data = SaveData::Instance();
        // Read once, before the character is halted, so the analytics and the saved best distance
        // are given the same figure.
        const int32_t reached = player->GetDistanceIndex();
        AnalyticsManager::LogRunEnd(reached, data->GetPlayCount(), runTime);
        data->SetPlayCount(AddToCount(data->GetPlayCount(), 1));
        player->Halt();
        player->ResetTarget();
        SetFollowerOn(runCamera, false);
        // The old best has to be read before SubmitDistance. The record flag asks only whether the
        // stored value changed: a best of 120 that reads 150 afterwards gives true, one that still
        // reads 120 gives false.
        const int32_t bestBefore = data->GetBestDistance();
        data->SubmitDistance(reached);
        newRecord = data->GetBestDistance() != bestBefore;
        ShowPanel(scorePanel, false, ControllerFlow::kPanelTime);
        ShowPanel(hud, false, ControllerFlow::kPanelTime);
        ShowPanel(buttonPanel, false, ControllerFlow::kPanelTime);
        ShowPanel(profilePanel, false, ControllerFlow::kPanelTime);
        FollowHud(titlePanel, false, ControllerFlow::kPanelTime);
        // Started last, when newRecord and the saved distance are already settled.
        GameOverRoutine(delay);
    }

    // Works out what a pick-up is worth and starts the flying coins. The balance is not raised
    // here: OnRewardCoinArrived adds the coins one at a time.
    void GameController::OnPickup(OrvixEngine::GameObject* coin)
    {
        int32_t count = 1;
        // A character without a threshold table earns the base of one coin, plus its kind's bonus.
        if (Tarmic::Array<float>* thresholds = player->coinSpeedThresholds)
        {
            const float speed = player->GetSpeed();
            // The loop has no break, so the last threshold reached decides, and the table has to
            // be in ascending order. With thresholds 10 and 20, a speed of 25 sets 2 and then 3, a
            // speed of 15 stops at 2, and a speed of 5 keeps 1.
            for (uint32_t i = 0; i < thresholds->Length(); ++i)
                if (speed >= thresholds->Data()[i])
                    count = static_cast<int32_t>(i) + 2;
        }
        // The kind's bonus is added on top of the speed result: a speed count of 3 becomes 4 for
        // kCoinKind and 5 for kRichCoinKind.
        if (player->GetKind() == kCoinKind)
            count += 1;
        else if (player->GetKind() == kRichCoinKind)
            count += 2;
        ShowPointsPopup(count);
        SoundBank* bank = SoundBank::Instance();
        if (bank->playerClips != nullptr)
            bank->Play(bank->playerClips->coin, 0.0f);
        // The coins are counted even when no coin object is given; only the effect and the hiding
        // depend on it. The effect prefab is loaded at the first pick-up that needs it and then
        // kept in pickupEffect.
        if (IsSet(coin))
        {
            // The glints of the pick-up where the coin was.
            if (!IsSet(pickupEffect))
                pickupEffect = OrvixEngine::Resources::Load<OrvixEngine::GameObject>(Tarmic::StringNewUTF8(GameTexts::kCoinEffectPath));
            ShowRunEffect(pickupEffect, coin->GetTransform()->GetPosition());
            // The coin is switched off, not destroyed, so the object stays in the scene.
            coin->SetActive(false);
        }
    }

    // The goalie is stored before the routine starts because the routine takes no argument.
    void GameController::OnSkaterMet(GoalieController* goalie)
    {
        player->Halt();
        player->SetPaused(true);
        currentGoalie = goalie;
        GoalieEncounterRoutine();
    }

    // The same order as for a goalie: stop and pause the character, remember the opponent, start
    // the routine. With no enemy set only StopMoving is skipped; the routine still starts.
    void GameController::OnPropCaught(EnemyController* enemy)
    {
        player->Halt();
        player->SetPaused(true);
        currentEnemy = enemy;
        if (IsSet(enemy))
            enemy->StopMoving();
        EnemyEncounterRoutine();
    }

    void GameController::OnSwipeResult(bool scored) { ShotResultRoutine(scored); }

    void GameController::OnDuelEnded(bool won) { DuelResultRoutine(won); }

    void GameController::OnLevelBuilderSignal() { ShowTimedMessage(Localized(GameTexts::kLevelSignalKey), kMessageSeconds); }

    // Runs when the player's outfit reports a change and gives the saved look to the enemies under
    // piecesRoot. It goes through each enemy's first outfit and passes over enemies that have
    // none, whereas ApplySavedLooks visits the outfits directly.
    void GameController::OnLookChanged()
    {
        TarmicString* skin = SaveData::Instance()->GetEnemyPart1();
        Tarmic::Array<EnemyController*>* enemies = piecesRoot->GetComponentsInChildren<EnemyController>(true);
        for (uint32_t i = 0; i < enemies->Length(); ++i)
            if (CharacterOutfit* outfit = enemies->Data()[i]->GetComponentInChildren<CharacterOutfit>())
                outfit->ApplySkin(skin);
    }

    void GameController::OnSettingsClosed() { RefreshSensitivity(); }

    // BeginRun and the settings handler both come through here, so a steering change made in the
    // menu reaches the character without waiting for the next run.
    void GameController::RefreshSensitivity() { player->ApplySteeringMode(); }

    void GameController::RestartLevel() { ReloadScene(); }

    // Packs the three coordinates into a vector and turns the integer into a flag: 0 means false,
    // any other value true.
    void GameController::PlaceFormation(float x, float y, float z, int32_t alongDepth)
    {
        PlaceFormationRoutine(OrvixEngine::Vector3{ x, y, z }, alongDepth != 0);
    }

    void GameController::OnPopupOneClosed() { optionsPanel->Refresh(); }

    void GameController::OnPopupTwoClosed() { optionsPanel->Refresh(); }

    void GameController::OnUnlockScreenClosed()
    {
        // Opened from the menu the screen has no offers behind it.
        if (optionsPanel != nullptr && optionsPanel->gameObject()->GetActiveInHierarchy())
            optionsPanel->Refresh();
    }

    void GameController::GrantShield(float duration)
    {
        player->StartReward(duration);
        ShowBannerText(BannerLine(GameTexts::kRewardGrantedPrefix, GameTexts::kRewardGrantedKey), kMessageSeconds);
    }

    void GameController::ShowHintMessage()
    {
        ShowBannerText(BannerLine(GameTexts::kHintMessagePrefix, GameTexts::kHintMessageKey), kMessageSeconds);
    }

    // Joins prefix, translated text and suffix in UTF-8, then makes a new engine string. The
    // reward line and the hint line share the same suffix, so editing it changes both.
    TarmicString* GameController::BannerLine(const char* prefix, const char* key)
    {
        const std::string text = std::string(prefix) + Tarmic::StringToUTF8(Localized(key)) + GameTexts::kRewardGrantedSuffix;
        return Tarmic::StringNewUTF8(text.c_str());
    }

    // Without a banner in the scene the same text and duration go to the timed message instead, so
    // the line is still shown.
    void GameController::ShowBannerText(TarmicString* text, float seconds)
    {
        if (IsSet(messageBanner))
            messageBanner->ShowText(text, seconds);
        else
            ShowTimedMessage(text, seconds);
    }

    void GameController::SetPiecesScale(float scale)
    {
        // The pooling search of the start, narrowed to the labels themselves: a piece type derived
        // from the label keeps its scale.
        Tarmic::Array<LevelPiece*>* pieces = piecesRoot->GetComponentsInChildren<LevelPiece>(true);
        for (uint32_t i = 0; i < pieces->Length(); ++i)
        {
            LevelPiece* piece = pieces->Data()[i];
            // Compares the exact class, so other level pieces found by the search are left
            // untouched.
            if (piece->m_Class == DistanceLabel::Class())
                piece->transform()->SetLocalScale(OrvixEngine::Vector3{ scale, scale, scale });
        }
    }

    // A scale of zero makes the labels vanish while their objects stay active. ShowPieces sets 1
    // on all axes and does not restore an earlier scale, so labels are expected to have a normal
    // scale of 1.
    void GameController::HidePieces() { SetPiecesScale(0.0f); }

    void GameController::ShowPieces() { SetPiecesScale(1.0f); }

    // Shows the goalie camera and switches the enemy camera's follower back on, which undoes what
    // UseCatchView did to it.
    void GameController::UseSwipeView()
    {
        UseCamera(goalieCamera);
        SetFollowerOn(enemyCamera, true);
    }

    // The enemy camera becomes the view and stops following from here on, until UseSwipeView turns
    // its follower on again.
    void GameController::UseCatchView()
    {
        UseCamera(enemyCamera);
        SetFollowerOn(enemyCamera, false);
    }

    void GameController::UseImpactView()
    {
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(GameTexts::kCrashCameraLine));
        UseCamera(crashCamera);
        // The crash camera stops following before the shake begins; ContinueRun switches the
        // follower on again.
        SetFollowerOn(crashCamera, false);
        if (IsSet(crashCamera))
            if (Shaker* shaker = crashCamera->GetComponent<Shaker>())
                shaker->Shake();
        Flash(ControllerFlow::kWhite(), false);
    }

    void GameController::HaltForHint()
    {
        player->Halt();
        player->ResetTarget();
        TutorialHintRoutine();
    }

    // The play's time scale is set to zero before the routine starts. Neither this method nor
    // StartTutorialStep sets it back, so that is left to what follows.
    void GameController::StartTutorialTour()
    {
        PauseMenu::SetPlayTimeScale(0.0f);
        TutorialPointerRoutine();
    }

    void GameController::StartTutorialStep()
    {
        PauseMenu::SetPlayTimeScale(0.0f);
        TutorialStepRoutine();
    }

    // Shows the worth of a pick-up and sends off that many coins. coinsInFlight is raised before
    // they are spawned, so an arrival finds itself already counted. For 3 coins with none under
    // way, the popup reads 3, then 2, 1 and 0 as they land.
    void GameController::ShowPointsPopup(int32_t count)
    {
        pointsPopup->SetValue(count);
        pointsPopup->gameObject()->SetActive(true);
        coinsInFlight += count;
        // The coins start from the popup's place as the run camera sees it, given in viewport
        // coordinates rather than world ones.
        const OrvixEngine::Vector3 from = runCamera->WorldToViewportPoint(pointsPopup->transform()->GetPosition());
        SpawnRewardCoins(count, from);
    }

    // Each landing coin adds exactly one to the balance. The count in flight stops at zero, so an
    // extra arrival cannot make the popup show a negative number.
    void GameController::OnRewardCoinArrived()
    {
        SetCoins(AddToCount(GetCoins(), 1));
        coinsInFlight = coinsInFlight > 0 ? coinsInFlight - 1 : 0;
        pointsPopup->SetValue(coinsInFlight);
    }

    // Chooses the gift, shows it and returns it; the coins are not credited here, so the caller
    // has to use the returned value. The gift time is stamped on opening, as in OnGiftClicked.
    int32_t GameController::OpenFirstRunPopup()
    {
        PlayClickClip();
        SaveData::Instance()->StampGiftTime();
        LevelBuilder* builder = LevelBuilder::Instance();
        // Once the first-run flag is 1 or more the amount is random, before that it is the fixed
        // first-time bonus. The + 1 lets the maximum itself be drawn: limits of 50 and 100 call
        // Range(50, 101).
        const int32_t value = TutorialFlags::Instance()->GetFirstRunFlag() >= 1
            ? OrvixEngine::Random::Range(builder->GetBonusMin(), builder->GetBonusMax() + 1)
            : builder->GetFirstTimeBonus();
        // A popup of another type still opens, just without the amount written on it.
        if (CounterLabel* counter = OrvixEngine::CastTo<CounterLabel>(popupOne))
            counter->ShowAmount(Localized(GameTexts::kFirstRunPopupKey), value);
        popupOne->gameObject()->SetActive(true);
        return value;
    }

    // Casts a ray from the character along the positive x axis and reports the position of a
    // target of the wanted kind. Only the collider that the ray returns is examined: if it is of
    // another kind the answer is false, even with a matching target behind it.
    bool GameController::FindTargetAhead(OrvixEngine::Vector3& position)
    {
        // Cleared first, so a false result leaves the caller with a zero vector and not an old
        // position.
        position = OrvixEngine::Vector3{ 0.0f, 0.0f, 0.0f };
        OrvixEngine::RaycastHit hit{};
        // The shift turns the layer number into a mask with a single bit, so colliders on other
        // layers neither count nor block the ray; layer 8, for instance, would give 256. Collide
        // makes trigger colliders count as hits.
        if (!OrvixEngine::Physics::Raycast(player->transform()->GetPosition(), OrvixEngine::Vector3{ 1.0f, 0.0f, 0.0f }, hit, kTargetReach,
                1 << kContactTargetLayer, OrvixEngine::QueryTriggerInteraction::Collide))
            return false;
        OrvixEngine::Collider* collider = hit.get_collider();
        ContactTarget* target = collider != nullptr ? collider->GetComponent<ContactTarget>() : nullptr;
        if (target == nullptr || target->kind != kTargetKind)
            return false;
        // This is the target object's own position, not the point where the ray struck its
        // collider.
        position = target->transform()->GetPosition();
        return true;
    }

    // Connects the scene's events to this controller's handlers. The player, swipe input, play
    // screen and main menu are used without a check, so they must be set beforehand. Nothing here
    // looks for earlier subscriptions, so it is meant to run once per controller.
    void GameController::SubscribeEvents()
    {
        GameController* self = this;
        // The tour's and the step's markers stand in the first play's stretch of rink, which the
        // scene holds on every play: after the first play (the saved play count) they start nothing,
        // so a later run never stops for a tutorial it has done.
        player->add_onMarker0(System::Action::FromLambda([self] {
            // Checked when the marker is reached, not when the handler is added, so the saved
            // state at that moment decides.
            if (TutorialFlags::IsFirstPlay())
                self->StartTutorialTour();
        }));
        player->add_onMarker1(System::Action::FromLambda([self] {
            if (TutorialFlags::IsFirstPlay())
                self->StartTutorialStep();
        }));
        player->add_onKnockedDown(KnockedDownEvent::FromLambda([self](float delay) { self->FinishRun(delay); }));
        player->add_onCoin(CoinEvent::FromLambda([self](OrvixEngine::GameObject* coin) { self->OnPickup(coin); }));
        player->add_onGoalieMet(GoalieMetEvent::FromLambda([self](GoalieController* goalie) { self->OnSkaterMet(goalie); }));
        player->add_onEnemyMet(EnemyMetEvent::FromLambda([self](EnemyController* enemy) { self->OnPropCaught(enemy); }));
        // A character without an outfit simply gets no look handler; the remaining subscriptions
        // still follow.
        if (CharacterOutfit* outfit = player->GetComponentInChildren<CharacterOutfit>())
            outfit->add_LookChanged(System::Action::FromLambda([self] { self->OnLookChanged(); }));
        swipeInput->add_Shot(ShotEvent::FromLambda([self](bool scored) { self->OnSwipeResult(scored); }));
        playScreen->add_DuelOver(DuelOverEvent::FromLambda([self](bool won) { self->OnDuelEnded(won); }));
        mainMenu->AddSettingsChangedHandler(SettingsChangedHandler::FromLambda([self] { self->OnSettingsClosed(); }));
    }
}
