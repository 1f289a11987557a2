// A whole run of the controller's scene in the headless player, on the virtual clock, with its touches
// from the recorded-event feed: a rink that puts two goals and then an enemy in the skater's way, the
// tutorials done. Play brings the HUD; the first goal's countdown runs 3, 2, 1 and the start word
// and a one-frame swipe toward the open corner scores with a shield and three coins landing one by
// one; at the second goal no swipe comes and the attempt times out; the enemy starts the duel, and
// the lost duel ends the run once, the options panel a second later.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "tests/Scripts/Game/ControllerFixture.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace RunStoryChecks
    {
        using ScriptObject = OrvixEngine::GameObject;
        using OrvixEngine::Vector3;

        constexpr double kFrame = kControllerFrame;
        constexpr int kWidth = 960;
        constexpr int kHeight = 640;
        // Where the rink's pieces stand along x.
        constexpr float kFirstGoal = 40.0f;
        constexpr float kSecondGoal = 80.0f;
        constexpr float kEnemy = 160.0f;

        // A piece of the rink on the contact-target layer with its collider.
        ScriptObject* MakePiece(const char* name, float x)
        {
            return MakeBoxOnLayer(name, Game::GameController::kContactTargetLayer, Vector3{ x, 0.0f, 0.0f });
        }

        Game::GoalieController* MakeGoal(float x)
        {
            ScriptObject* object = MakePiece("Goal", x);
            object->AddComponent<Game::ContactTarget>()->kind = static_cast<int32_t>(Game::ContactKind::Goalie);
            Game::GoalieController* goal = object->AddComponent<Game::GoalieController>();
            goal->aimA = NewObject("AimA", object)->GetTransform();
            goal->aimA->SetPosition(Vector3{ x + 1.0f, 0.5f, -1.0f });
            goal->aimB = NewObject("AimB", object)->GetTransform();
            goal->aimB->SetPosition(Vector3{ x + 1.0f, 0.5f, 1.0f });
            goal->upperA = NewObject("UpperA", object)->GetTransform();
            goal->upperB = NewObject("UpperB", object)->GetTransform();
            goal->lowerA = NewObject("LowerA", object)->GetTransform();
            goal->lowerB = NewObject("LowerB", object)->GetTransform();
            goal->body = NewObject("Body", object)->GetTransform();
            return goal;
        }

        bool AllClosed(Game::GoalieController* goal)
        {
            for (OrvixEngine::Component* shutter : { goal->upperA, goal->upperB, goal->lowerA, goal->lowerB })
            {
                const Vector3 angles = shutter->transform()->GetLocalEulerAngles();
                if (std::fabs(angles.x) + std::fabs(angles.y) + std::fabs(angles.z) < 1.0f)
                    return false;
            }
            return true;
        }

        struct Story
        {
            Player& player;
            HostEventFeedPlayer& feed;
            ControllerScene scene;
            // The rink's pieces the skater has not reached yet, in its way along x.
            std::vector<ScriptObject*> ahead;
            int64_t frame = 0;

            // One frame of the virtual clock. The headless rink has no trigger physics for the
            // skater's contact relay: a piece it reaches is reported to the relay as a trigger would.
            void Frame()
            {
                player.Frame(kFrame);
                ++frame;
                Game::PlayerController* skater = scene.game->player;
                while (!ahead.empty() && skater->transform()->GetPosition().x >= ahead.front()->GetTransform()->GetPosition().x - 1.0f)
                {
                    OrvixEngine::Collider* collider = ahead.front()->GetComponent<OrvixEngine::Collider>();
                    ahead.erase(ahead.begin());
                    scene.skater.contacts->OnTriggerEnter(collider);
                }
            }

            void Run(double seconds)
            {
                for (double t = 0.0; t < seconds - 1e-6; t += kFrame)
                    Frame();
            }

            template<class C>
            double RunUntil(double limit, C condition)
            {
                double elapsed = 0.0;
                while (!condition() && elapsed < limit)
                {
                    Frame();
                    elapsed += kFrame;
                }
                return elapsed;
            }

            // The feed's next events, on the frames after this one: each line's frame is an offset.
            void Feed(const std::vector<std::pair<int, std::string>>& lines) { feed = FeedAfter(frame, lines); }

            // The skater pushes off again, as a forward swipe of the run would.
            void PushOff() { scene.game->player->speed = scene.game->player->maxSpeed; }
        };

        // The countdown's labels until the attempt starts.
        std::vector<std::string> Countdown(Story& story, Game::SwipeInput* swipe)
        {
            std::vector<std::string> labels;
            for (int i = 0; i < 600 && !swipe->IsStarted(); ++i)
            {
                story.Frame();
                const std::string label = TextOf(swipe->countdownText);
                if (!label.empty() && (labels.empty() || labels.back() != label))
                    labels.push_back(label);
            }
            return labels;
        }

        void RunStoryScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-runstory", true);
            HostEventFeedPlayer feed({});
            Player player;
            // Batch mode has no screen of its own: the feed's touches are placed on this one.
            player.window.SetPixelSize(kWidth, kHeight);
            if (!player.Start(&feed))
            {
                Check(false, "the player started with the feed");
                EndChild();
            }
            Game::AnalyticsManager::StartSessions();
            Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
            flags->SetShotCount(Game::SwipeInput::kTutorialAttempts);
            flags->SetHintShown(1);
            flags->SetDuelFlag(1);
            Game::SaveData* data = Game::SaveData::Instance();
            OrvixEngine::PlayerPrefs::SetInt(Tarmic::StringNewUTF8(GameTexts::kBestDistanceKey), 5);

            Story story{ player, feed, MakeControllerScene(player, -1), {}, 0 };
            story.Frame();
            Game::GameController* game = story.scene.game;
            Game::PlayerController* skater = game->player;
            // A short shield: it is gone before the enemy, which a shielded skater would pass.
            skater->minReward = 1.0f;
            skater->maxReward = 1.0f;
            OrvixEngine::TextMesh* popupText = NewObject("PopupText", game->pointsPopup->gameObject())->AddComponent<OrvixEngine::TextMesh>();
            game->pointsPopup->frontText = popupText;
            Game::GoalieController* firstGoal = MakeGoal(kFirstGoal);
            Game::GoalieController* secondGoal = MakeGoal(kSecondGoal);
            ScriptObject* enemyObject = MakePiece("Enemy", kEnemy);
            Game::EnemyController* enemy = enemyObject->AddComponent<Game::EnemyController>();
            enemy->kind = static_cast<int32_t>(Game::ContactKind::Enemy);
            story.ahead = { firstGoal->gameObject(), secondGoal->gameObject(), enemyObject };
            std::vector<bool> results;
            game->swipeInput->add_Shot(Game::ShotEvent::FromLambda([&results](bool hit) { results.push_back(hit); }));

            // Play: the menu's play button (the scene's button calls this handler on its click).
            Check(!game->IsRunStarted() && std::fabs(story.scene.leftPanel->GetTransform()->GetLocalPosition().x + 512.0f) < 1e-3f, "at rest the HUD is off");
            game->OnPlayClicked();
            Check(game->IsRunStarted(), "play starts the run");
            const double shown = story.RunUntil(1.5, [&] { return std::fabs(story.scene.leftPanel->GetTransform()->GetLocalPosition().x) < 1e-3f; });
            Check(shown <= 1.0 + kFrame, "the HUD is in within 1 s: " + std::to_string(shown));

            // The first goal: the countdown, then a one-frame swipe of 6 % of the width toward the
            // open corner.
            story.PushOff();
            story.RunUntil(10.0, [&] { return game->GetCurrentGoalie() == firstGoal; });
            Check(game->GetCurrentGoalie() == firstGoal && skater->IsHalted(), "the skater meets the first goal");
            story.RunUntil(3.0, [&] { return game->swipeInput->gameObject()->GetActiveSelf(); });
            const std::vector<std::string> labels = Countdown(story, game->swipeInput);
            Check(labels.size() == 4 && labels[0] == "3" && labels[1] == "2" && labels[2] == "1" && !labels[3].empty(),
                "the countdown shows 3, 2, 1 and the start word: " + std::to_string(labels.size()) + " labels");
            // The attempt's first step opens the corner.
            story.Frame();
            Check(firstGoal->GetChosenAim() != nullptr, "a corner is open");
            const bool left = firstGoal->GetChosenAim() == firstGoal->aimA;
            const std::string to = left ? "0.44" : "0.56";
            // The touch is held still for a few frames first: the swipe is the one frame from the held
            // pointer to the moved one.
            story.Feed({ { 1, "finger down 1 0.5 0.5" }, { 5, "finger move 1 " + to + " 0.5" }, { 6, "finger up 1 " + to + " 0.5" } });
            const int32_t coins = game->GetCoins();
            std::string pointer;
            story.RunUntil(1.0, [&] {
                const Vector3 at = OrvixEngine::Input::get_mousePosition();
                pointer += " " + std::to_string(static_cast<int>(at.x)) + (OrvixEngine::Input::GetMouseButton(0) ? "d" : "u");
                return !results.empty();
            });
            Check(results.size() == 1 && results[0], "the swipe toward the open corner scores: " + std::string(results.empty() ? "none" : results[0] ? "true" : "false") +
                ", pointer" + pointer + ", screen " + std::to_string(OrvixEngine::Screen::get_width()) + (left ? " left" : " right"));
            // The result's routine hands play back with the shield and the 3 points together.
            story.RunUntil(6.0, [&] { return MeshText(popupText) == "+3"; });
            Check(MeshText(popupText) == "+3" && game->GetCoins() == coins, "3 points, none landed yet");
            Check(skater->IsRewardActive(), "the goal grants the shield");
            std::vector<std::pair<int32_t, std::string>> landings;
            int32_t seen = coins;
            for (int i = 0; i < 400 && game->GetCoins() < coins + 4; ++i)
            {
                story.Frame();
                if (game->GetCoins() != seen)
                {
                    seen = game->GetCoins();
                    landings.emplace_back(seen - coins, MeshText(popupText));
                }
                if (landings.size() == 3)
                    break;
            }
            const std::vector<std::pair<int32_t, std::string>> expected = { { 1, "+2" }, { 2, "+1" }, { 3, "" } };
            Check(landings == expected, "three coins land one by one while the popup counts 2, 1, 0: " + std::to_string(landings.size()) + " landings");
            story.Run(1.0);
            Check(game->GetCoins() == coins + 3, "the balance rose by exactly 3: " + std::to_string(game->GetCoins() - coins));

            // The second goal: no swipe, and the attempt times out after its 0.5 s window.
            results.clear();
            story.PushOff();
            story.RunUntil(15.0, [&] { return game->GetCurrentGoalie() == secondGoal; });
            Check(game->GetCurrentGoalie() == secondGoal, "the skater meets the second goal");
            story.RunUntil(3.0, [&] { return game->swipeInput->gameObject()->GetActiveSelf(); });
            Countdown(story, game->swipeInput);
            const double window = story.RunUntil(2.0, [&] { return !results.empty(); });
            Check(results.size() == 1 && !results[0], "no swipe reports false");
            Check(std::fabs(window - 0.5) <= 2.5 * kFrame, "after the 0.5 s window: " + std::to_string(window));
            story.Run(0.5);
            Check(results.size() == 1 && AllClosed(secondGoal), "once, with the goal's corners closed");

            // The enemy: the duel starts; with nothing pressed it is lost and the run ends once.
            story.RunUntil(5.0, [&] { return game->GetCurrentGoalie() == nullptr; });
            story.PushOff();
            story.RunUntil(30.0, [&] { return game->GetCurrentEnemy() == enemy; });
            Check(game->GetCurrentEnemy() == enemy, "the skater meets the enemy");
            story.RunUntil(10.0, [&] { return game->playScreen->IsActive(); });
            Check(game->playScreen->IsActive(), "the duel starts");
            const int32_t plays = data->GetPlayCount();
            const int ends = CountAnalyticsEvents("event run_end");
            LogCapture log;
            story.RunUntil(60.0, [&] { return game->IsRunOver(); });
            Check(game->IsRunOver() && skater->IsKnockedDown(), "the lost duel ends the run");
            Check(!game->optionsPanel->gameObject()->GetActiveSelf(), "no options at the end itself");
            story.Run(1.0 + kFrame);
            Check(game->optionsPanel->gameObject()->GetActiveSelf(), "the options panel one second after the end");
            story.Run(2.0);
            Check(CountAnalyticsEvents("event run_end") == ends + 1, "one run-end record");
            Check(data->GetPlayCount() == plays + 1, "the play count rose once");
            Check(log.Count("best distance") == 1 && data->GetBestDistance() == skater->GetDistanceIndex(),
                "the best was submitted once: " + std::to_string(data->GetBestDistance()));

            game->pointsPopup->frontText = nullptr;
            for (ScriptObject* piece : { firstGoal->gameObject(), secondGoal->gameObject(), enemyObject })
                OrvixEngine::Object::DestroyImmediate(piece);
            story.scene.Destroy();
            EndChild();
        }

        // The duel itself with nothing pressed: the opponent's attacks come at least 1.15 s apart in
        // a first duel and the player falls on the sixth, so the duel cannot be lost before five
        // full intervals have passed; it is lost, and the run ends once.
        void UnansweredDuelScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-runduel", true);
            Player player;
            StartOrEnd(player);
            Game::TutorialFlags::Instance()->SetDuelFlag(1);
            Game::TutorialFlags::Instance()->SetHintShown(1);
            ControllerScene scene = MakeControllerScene(player, -1);
            player.Frame(kFrame);
            Game::GameController* game = scene.game;
            game->BeginRun();
            std::vector<std::pair<bool, double>> outcomes;
            double clock = 0.0;
            game->playScreen->add_DuelOver(Game::DuelOverEvent::FromLambda([&outcomes, &clock](bool won) { outcomes.emplace_back(won, clock); }));
            ScriptObject* enemyObject = MakePiece("Enemy", 10.0f);
            Game::EnemyController* enemy = enemyObject->AddComponent<Game::EnemyController>();
            enemy->kind = static_cast<int32_t>(Game::ContactKind::Enemy);
            const int32_t plays = Game::SaveData::Instance()->GetPlayCount();
            game->OnPropCaught(enemy);
            // The opponent draws a lunge or a guard at each attack, so how long six lunges take is
            // drawn too: the bound is a minute, far beyond any likely draw.
            double opened = -1.0;
            for (int i = 0; i < 3600 && outcomes.empty(); ++i)
            {
                player.Frame(kFrame);
                clock += kFrame;
                if (opened < 0.0 && game->playScreen->gameObject()->GetActiveSelf())
                    opened = clock;
            }
            Check(opened >= 0.0 && outcomes.size() == 1 && !outcomes[0].first, "the unanswered duel is lost");
            const double lasted = outcomes.empty() ? 0.0 : outcomes[0].second - opened;
            Check(lasted >= 5.0 * 1.15, "the player falls on the sixth hit, not before five intervals: " + std::to_string(lasted) + " s");
            for (int i = 0; i < 150 && !game->IsRunOver(); ++i)
                player.Frame(kFrame);
            Check(game->IsRunOver() && Game::SaveData::Instance()->GetPlayCount() == plays + 1, "the lost duel ends the run once");
            OrvixEngine::Object::DestroyImmediate(enemyObject);
            scene.Destroy();
            EndChild();
        }

        using RunStoryScenarios = ScenarioTest;

        TEST_F(RunStoryScenarios, TwoGoalsAndAnEnemyPlayPointsTimeOutAndTheLostDuelEndsTheRunOnce)
        {
            EXPECT_EXIT(RunStoryScenario(), testing::ExitedWithCode(0), "");
        }

        // Needs the duel screen with the opponent's attacks; the screen that only waits 3 s for a
        // press loses sooner.
        TEST_F(RunStoryScenarios, AnUnansweredDuelFellsThePlayerOnTheSixthHit)
        {
            EXPECT_EXIT(UnansweredDuelScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
