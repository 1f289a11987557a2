// A run of the play scene's controller in the headless player: the start hands the laid pieces to
// the factory and wires the scene's events; the menu's tap starts the run and the frames keep the
// read-outs; coins by speed and kind land in the balance; the shot and the duel encounters switch
// cameras and panels and hand play back with the reward; a lost duel ends the run once; the game
// over shows the record and the options; the tutorials stop time and end on real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/PositionFollower.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "tests/Scripts/Game/ControllerFixture.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace RunFlowChecks
    {
        using ScriptObject = OrvixEngine::GameObject;
        using OrvixEngine::Vector3;

        constexpr double kFrame = kControllerFrame;
        constexpr int32_t kMouse0 = static_cast<int32_t>(OrvixEngine::KeyCode::Mouse0);

        void Frames(Player& player, double seconds)
        {
            for (double t = 0.0; t < seconds - 1e-6; t += kFrame)
                player.Frame(kFrame);
        }

        // Frames until the condition holds, at most the seconds; the frames it took.
        template<class C>
        int FramesUntil(Player& player, double seconds, C condition)
        {
            int frames = 0;
            while (!condition() && frames * kFrame < seconds)
            {
                player.Frame(kFrame);
                ++frames;
            }
            return frames;
        }

        Game::GoalieController* MakeGoalie(ScriptObject* parent)
        {
            ScriptObject* object = NewObject("Goalie", parent);
            object->GetTransform()->SetPosition(Vector3{ 20.0f, 0.0f, 0.0f });
            Game::GoalieController* goalie = object->AddComponent<Game::GoalieController>();
            goalie->aimA = NewObject("AimA", object)->GetTransform();
            goalie->aimA->SetPosition(Vector3{ 21.0f, 0.5f, -1.0f });
            goalie->aimB = NewObject("AimB", object)->GetTransform();
            goalie->aimB->SetPosition(Vector3{ 21.0f, 0.5f, 1.0f });
            goalie->upperA = NewObject("UpperA", object)->GetTransform();
            goalie->upperB = NewObject("UpperB", object)->GetTransform();
            goalie->lowerA = NewObject("LowerA", object)->GetTransform();
            goalie->lowerB = NewObject("LowerB", object)->GetTransform();
            goalie->body = NewObject("Body", object)->GetTransform();
            return goalie;
        }

        // The start: the piece laid below the pieces root goes to the factory's pool, the level
        // builder gets the character and the root, the popups' close callbacks are set and the
        // points popup is away.
        void StartCase(Player& player)
        {
            ControllerScene scene = MakeControllerScene(player, -1);
            Game::GameController* game = scene.game;
            ScriptObject* laid = NewObject("LaidPiece", game->piecesRoot);
            laid->AddComponent<Game::LevelPiece>();
            LogCapture log;
            player.Frame(kFrame);
            Check(game->GetEnabled() && log.Count(GameTexts::kMissingReferenceError) == 0, "the complete scene keeps its controller on");
            Check(!laid->GetActiveSelf() && laid->GetTransform()->GetParent() != game->piecesRoot->GetTransform(), "the laid piece is pooled by the factory");
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            Check(builder->player == game->player && builder->root == game->piecesRoot->GetTransform(), "the level builder gets the character and the pieces root");
            Check(game->popupOne->GetClosedCallback() != nullptr && game->popupTwo->GetClosedCallback() != nullptr, "both popups' close callbacks are set");
            Check(!game->pointsPopup->gameObject()->GetActiveSelf(), "the points popup is away");

            // A closed popup refreshes the offers panel's coin line from the saved balance.
            Game::SaveData::Instance()->SetCoins(0);
            game->popupOne->GetClosedCallback()->Invoke();
            const std::string missing = std::to_string(builder->GetFirstTimeBonus()) + " ";
            Check(TextOf(game->optionsPanel->coinText).rfind(missing, 0) == 0, "a closed popup refreshes the offers: " + TextOf(game->optionsPanel->coinText));
            scene.Destroy();
        }

        // The menu's play button starts the run; the frames count its time and keep the read-outs.
        void BeginRunCase(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::PlayerController* skater = game->player;
            Game::SaveData::Instance()->SetControlSetting(true);
            Check(!game->controlHint->GetActiveSelf() || !game->IsRunStarted(), "no control hint before the run");
            game->OnPlayClicked();
            Check(game->IsRunStarted() && !skater->IsHalted() && !skater->IsFrozen() && !skater->IsPaused(), "the play button starts the run and lets the skater go");
            Check(scene.runFollower->GetEnabled(), "the run camera follows the skater");
            Frames(player, 1.0);
            Check(std::fabs(game->GetRunTime() - 1.0f) < 0.1f, "a second of run time: " + std::to_string(game->GetRunTime()));
            Check(game->GetDistance() == skater->GetDistanceIndex() && TextOf(game->distanceText) == std::to_string(skater->GetDistanceIndex()),
                "the distance read-out follows the skater: " + TextOf(game->distanceText));
            Check(game->controlHint->GetActiveSelf(), "the control hint shows during the run while the setting is on");
            Game::SaveData::Instance()->SetControlSetting(false);
            player.Frame(kFrame);
            Check(!game->controlHint->GetActiveSelf(), "and goes when the setting is off");
        }

        // Coins by the skater's speed against its thresholds, and by its kind, fly from the popup and
        // land in the saved balance.
        void CoinCases(Player& player, Game::GameController* game)
        {
            Game::PlayerController* skater = game->player;
            Tarmic::Array<float>* saved = skater->coinSpeedThresholds;
            skater->coinSpeedThresholds = Tarmic::Array<float>::New(2);
            skater->coinSpeedThresholds->Data()[0] = 0.5f;
            skater->coinSpeedThresholds->Data()[1] = 1.0f;
            const struct
            {
                float speed;
                int32_t kind;
                int32_t coins;
            } cases[] = { { 0.1f, 0, 1 }, { 0.5f, 0, 2 }, { 0.9f, 0, 2 }, { 1.5f, 0, 3 }, { 0.1f, 6, 2 }, { 1.5f, 7, 5 } };
            for (const auto& c : cases)
            {
                skater->SetCharacter(0, c.kind);
                skater->speed = c.speed;
                ScriptObject* coin = NewObject("Coin", nullptr);
                game->SetCoins(10);
                game->OnPickup(coin);
                // Frozen, the skater picks up no coin of the rink meanwhile.
                skater->speed = 0.0f;
                skater->frozen = true;
                const std::string name = "speed " + std::to_string(c.speed) + ", kind " + std::to_string(c.kind);
                Check(!coin->GetActiveSelf() && game->pointsPopup->gameObject()->GetActiveSelf(), name + ": the coin goes, the popup shows");
                Check(game->coinsInFlight == c.coins, name + ": in flight " + std::to_string(game->coinsInFlight));
                FramesUntil(player, 15.0, [&] { return game->coinsInFlight == 0; });
                Check(game->coinsInFlight == 0 && game->GetCoins() >= 10 + c.coins && TextOf(game->coinsText) == std::to_string(game->GetCoins()),
                    name + ": the flying coins land in the balance: " + std::to_string(game->GetCoins() - 10));
                OrvixEngine::Object::DestroyImmediate(coin);
            }
            skater->coinSpeedThresholds = saved;
            skater->frozen = false;
            skater->SetCharacter(0, 0);
            skater->speed = 0.0f;
        }

        // The shot encounter with an empty list of encounter clips: the goalie camera and the swipe
        // after half a second, the friend labels gone meanwhile; a scored shot hands play back with
        // the reward and three coins, the labels and the run camera back.
        void ShotCase(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::SoundBank* bank = Game::SoundBank::Instance();
            if (bank->playScreenClips != nullptr)
                bank->playScreenClips->encounters = Game::ClipArray::New(0);
            Game::TutorialFlags::Instance()->SetHintShown(1);
            ScriptObject* labelObject = NewObject("FriendLabel", game->piecesRoot);
            labelObject->AddComponent<Game::DistanceLabel>();
            Game::GoalieController* goalie = MakeGoalie(scene.root);
            Game::PlayerController* skater = game->player;
            const int32_t coins = game->GetCoins();
            LogCapture log;
            game->OnSkaterMet(goalie);
            Check(skater->IsHalted() && skater->IsPaused() && skater->GetSpeed() == 0.0f && game->GetCurrentGoalie() == goalie, "the goalie stops the skater");
            Frames(player, 0.6);
            Check(scene.OnlyCamera(1) && game->swipeInput->gameObject()->GetActiveSelf(), "after half a second the goalie camera and the swipe");
            Check(labelObject->GetTransform()->GetLocalScale() == Vector3{ 0.0f, 0.0f, 0.0f }, "the friend labels are gone meanwhile");
            Check(log.Count("Exception") == 0 && log.Count("exception") == 0, "an empty clip list plays nothing and raises nothing");

            game->swipeInput->Report(true);
            Frames(player, 3.6);
            Check(scene.OnlyCamera(0) && !game->swipeInput->gameObject()->GetActiveSelf(), "after the result the run camera, the swipe away");
            Check(!skater->IsHalted() && !skater->IsFrozen() && !skater->IsPaused() && skater->IsRewardActive(), "play resumes with the reward");
            Check(game->GetCurrentGoalie() == nullptr, "the goalie is let go");
            Check(labelObject->GetTransform()->GetLocalScale() == Vector3{ 1.0f, 1.0f, 1.0f }, "the friend labels are back");
            FramesUntil(player, 5.0, [&] { return game->GetCoins() == coins + 3; });
            Check(game->GetCoins() == coins + 3, "the scored shot grants 3 coins: " + std::to_string(game->GetCoins() - coins));
            OrvixEngine::Object::DestroyImmediate(goalie->gameObject());
            OrvixEngine::Object::DestroyImmediate(labelObject);
        }

        Game::EnemyController* MakeEnemy(ScriptObject* parent)
        {
            ScriptObject* object = NewObject("Enemy", parent);
            object->GetTransform()->SetPosition(Vector3{ 30.0f, 0.0f, 0.0f });
            return object->AddComponent<Game::EnemyController>();
        }

        // A duel won by lunging on the attack control hands play back and takes the enemy away; a
        // duel with nothing pressed loses and ends the run, once.
        void DuelCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::PlayerController* skater = game->player;
            Game::PlayScreen* screen = game->playScreen;
            Game::TutorialFlags::Instance()->SetDuelFlag(1);
            Game::EnemyController* enemy = MakeEnemy(game->piecesRoot);
            game->OnPropCaught(enemy);
            Check(skater->IsHalted() && skater->IsPaused() && game->GetCurrentEnemy() == enemy, "the enemy stops the skater");
            Frames(player, 0.6);
            Check(scene.OnlyCamera(2) && !scene.enemyFollower->GetEnabled(), "the enemy camera, its follower off");
            Check(screen->gameObject()->GetActiveSelf() && screen->GetOpponent() == enemy, "the play screen runs the duel against the enemy");
            FramesUntil(player, 8.0, [&] { return screen->IsActive(); });
            Check(screen->IsActive(), "the duel's intro hands over to the fight");
            bool ended = false;
            for (int i = 0; i < 200 && !ended; ++i)
            {
                scene.rightHub->RaisePressed();
                scene.rightHub->RaiseReleased();
                FramesUntil(player, 0.3, [&] { return !screen->IsActive(); });
                ended = !screen->IsActive();
            }
            Check(ended && screen->GetOpponentHealth() <= 0.0f && screen->GetPlayerHealth() > 0.0f, "lunging on the attack control fells the enemy");
            FramesUntil(player, 10.0, [&] { return !screen->gameObject()->GetActiveSelf(); });
            Frames(player, 0.2);
            Check(scene.OnlyCamera(0) && !screen->gameObject()->GetActiveSelf(), "after the duel the run camera, the play screen away");
            Check(OrvixEngine::Time::get_timeScale() == 1.0f, "the duel gives the time back");
            Check(!enemy->gameObject()->GetActiveSelf() && !skater->IsHalted() && !skater->IsPaused() && !game->IsRunOver(), "the won duel takes the enemy and goes on");

            Game::SaveData* data = Game::SaveData::Instance();
            const int32_t plays = data->GetPlayCount();
            Game::EnemyController* second = MakeEnemy(game->piecesRoot);
            game->OnPropCaught(second);
            FramesUntil(player, 60.0, [&] { return game->IsRunOver(); });
            Check(screen->GetPlayerHealth() <= 0.0f, "with nothing pressed the enemy fells the player");
            Check(game->IsRunOver() && skater->IsKnockedDown() && data->GetPlayCount() == plays + 1, "the lost duel ends the run: plays " + std::to_string(data->GetPlayCount()));
            Check(!scene.runFollower->GetEnabled(), "the run camera stops following");
        }

        // After the end the options come after the delay and a second, with the record when the run
        // raised it; a second knock-down changes nothing.
        void GameOverCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            Game::SaveData* data = Game::SaveData::Instance();
            Check(!game->optionsPanel->gameObject()->GetActiveSelf(), "no options at the end itself");
            FramesUntil(player, 3.0, [&] { return game->optionsPanel->gameObject()->GetActiveSelf(); });
            Check(game->optionsPanel->gameObject()->GetActiveSelf(), "the options panel after the delay and a second");
            const int32_t plays = data->GetPlayCount();
            const int32_t best = data->GetBestDistance();
            game->optionsPanel->gameObject()->SetActive(false);
            game->FinishRun(2.0f);
            Frames(player, 3.5);
            Check(data->GetPlayCount() == plays && data->GetBestDistance() == best && !game->optionsPanel->gameObject()->GetActiveSelf(),
                "a second knock-down changes nothing");
        }

        // A run that beats the saved best shows it on the record panel.
        void RecordCase(Player& player)
        {
            OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8(GameTexts::kBestDistanceKey), 0);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            Game::GameController* game = scene.game;
            game->BeginRun();
            game->player->transform()->SetPosition(Vector3{ 12.0f * game->player->forwardStep, 0.0f, 0.0f });
            player.Frame(kFrame);
            const int32_t reached = game->player->GetDistanceIndex();
            game->FinishRun(0.0f);
            Check(game->IsNewRecord() && Game::SaveData::Instance()->GetBestDistance() == reached, "the run's distance is the new best: " + std::to_string(reached));
            Frames(player, 1.2);
            Check(game->recordPanel->gameObject()->GetActiveSelf() && TextOf(game->recordPanel->numberText) == std::to_string(reached),
                "the record panel shows it: " + TextOf(game->recordPanel->numberText));
            scene.Destroy();
        }

        // The encounter hint: after half a second time stands; without input it ends 1.1 + 3.0 s of
        // real time later; a hold during the first 1.1 s is ignored, after it the hint ends at once.
        void HintCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            InputManager& input = GetInputManager();
            for (const bool held : { false, true })
            {
                const std::string name = held ? "held" : "no input";
                Game::TutorialFlags::Instance()->SetHintShown(0);
                game->HaltForHint();
                Check(game->player->IsHalted(), name + ": the hint halts the skater");
                FramesUntil(player, 1.0, [] { return OrvixEngine::Time::get_timeScale() == 0.0f; });
                Check(OrvixEngine::Time::get_timeScale() == 0.0f, name + ": time stands");
                if (held)
                    input.SetKeyState(kMouse0, true);
                const int frames = FramesUntil(player, 6.0, [] { return OrvixEngine::Time::get_timeScale() == 1.0f; });
                input.SetKeyState(kMouse0, false);
                const double seconds = frames * kFrame;
                const double expected = held ? 1.1 : 4.1;
                Check(std::fabs(seconds - expected) < 0.15, name + ": the hint ends after " + std::to_string(seconds) + " s of real time");
                Check(Game::TutorialFlags::Instance()->IsHintShown() && !game->player->IsHalted(), name + ": the hint is noted and play resumes");
            }
        }

        // The tour visits every target a second apart on real time; the step without a target ahead
        // warns and lets time run.
        void TourAndStepCases(Player& player, ControllerScene& scene)
        {
            Game::GameController* game = scene.game;
            ScriptObject* first = NewObject("TargetA", scene.root);
            first->AddComponent<Game::TutorialTargets>();
            ScriptObject* second = NewObject("TargetB", scene.root);
            second->AddComponent<Game::TutorialTargets>();
            game->StartTutorialTour();
            player.Frame(kFrame);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && game->hintPanel->gameObject()->GetActiveSelf(), "the tour stops time and shows its panel");
            const int frames = FramesUntil(player, 5.0, [] { return OrvixEngine::Time::get_timeScale() == 1.0f; });
            Check(std::fabs(frames * kFrame - 2.0) < 0.15, "two targets take two seconds of real time: " + std::to_string(frames * kFrame));
            Check(!game->hintPanel->gameObject()->GetActiveSelf(), "the panel goes after the tour");
            OrvixEngine::Object::DestroyImmediate(first);
            OrvixEngine::Object::DestroyImmediate(second);

            // High above the rink the ray along x meets nothing.
            OrvixEngine::Transform* skater = game->player->transform();
            const Vector3 at = skater->GetPosition();
            skater->SetPosition(Vector3{ at.x, 500.0f, at.z });
            LogCapture log;
            game->StartTutorialStep();
            player.Frame(kFrame);
            skater->SetPosition(at);
            Check(log.Count(GameTexts::kNoStepTargetWarning) == 1 && OrvixEngine::Time::get_timeScale() == 1.0f, "no target ahead: a warning, and time runs");

            // The markers' contacts start the tour and the step on the first play only: after it the
            // saved play count marks them done, and a run passes its markers without a stop.
            Game::SaveData* data = Game::SaveData::Instance();
            const int32_t plays = data->GetPlayCount();
            System::Action* tourMarker = game->player->onMarker0;
            System::Action* stepMarker = game->player->onMarker1;
            Check(tourMarker != nullptr && stepMarker != nullptr, "the controller subscribes to both markers");
            if (tourMarker != nullptr && stepMarker != nullptr)
            {
                ScriptObject* target = NewObject("TargetC", scene.root);
                target->AddComponent<Game::TutorialTargets>();
                data->SetPlayCount(0);
                tourMarker->Invoke();
                Check(OrvixEngine::Time::get_timeScale() == 0.0f, "on the first play the tour's marker stops time");
                FramesUntil(player, 5.0, [] { return OrvixEngine::Time::get_timeScale() == 1.0f; });
                data->SetPlayCount(1);
                LogCapture later;
                tourMarker->Invoke();
                stepMarker->Invoke();
                player.Frame(kFrame);
                Check(OrvixEngine::Time::get_timeScale() == 1.0f && !game->hintPanel->gameObject()->GetActiveSelf() && later.Messages().empty(),
                    "on a later play both markers leave time running, show nothing and log nothing");
                OrvixEngine::Object::DestroyImmediate(target);
            }
            data->SetPlayCount(plays);
        }

        void RunFlowScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-runflow", true);
            Player player;
            StartOrEnd(player);
            StartCase(player);
            RecordCase(player);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            BeginRunCase(player, scene);
            CoinCases(player, scene.game);
            ShotCase(player, scene);
            HintCases(player, scene);
            TourAndStepCases(player, scene);
            DuelCases(player, scene);
            GameOverCases(player, scene);
            scene.Destroy();
            EndChild();
        }

        using RunFlowScenarios = ScenarioTest;

        TEST_F(RunFlowScenarios, ARunStartsMeetsAGoalieAndAnEnemyEndsOnceAndTheTutorialsRunOnRealTime)
        {
            EXPECT_EXIT(RunFlowScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
