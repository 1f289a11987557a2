// The game as the default data folder holds it: the start-up scene going on to the play scene in the
// headless player, the play scene's resting state before a run, a first run played from a recorded
// feed under the fixed clock, the controls' fade and the resurfacer's crush on a later play, the
// golden image of the rink, five runs in a row, and the props' session that meets every prop and
// hazard type of the rink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Camera.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Time.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/MusicVolumeFollower.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "tests/Scripts/Game/RunChecks.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GameDataLink.h"
#include "tests/Scripts/Game/GameLogSupport.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/RinkContacts.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/GameScenes.h"

namespace GamePlayer
{
    namespace GameRun
    {
        constexpr double kFrame = 1.0 / 30.0;
        const std::string kRinkReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/GameRinkReference.png";
        // The host setting that starts the script layer's clock at a fixed date.
        const char* const kFixedDate = "2026-01-05";
        const std::string kFixedClock = std::string("ClockStartDate = ") + kFixedDate + "\n";

        // The fixed clock of the bundle's host settings, for the batch-mode player the checks drive:
        // its shell runs the player program's frame clock on that date.
        bool InstallFixedClock(BatchModePlayer& player)
        {
            player.fixedClockDate = kFixedDate;
            return true;
        }

        std::string TextOf(OrvixEngine::UI::Text* text) { return text != nullptr && text->m_Text != nullptr ? Tarmic::StringToUTF8(text->m_Text) : "<none>"; }

        bool Enabled(OrvixEngine::Behaviour* behaviour) { return behaviour != nullptr && behaviour->GetEnabled(); }

        // The game's bundle under the fixed clock, on the default data the build wrote, with a
        // preferences folder of its own (the user's is shared by every run on the machine); empty
        // when it cannot be.
        std::string WriteGameBundle(const char* prefix)
        {
            const std::string bundle = MakeTempFolder(prefix);
            // Preferences of the run's own: what a played game saved in the user's store (coins, the
            // first play's flags) must not reach the checks.
            if (bundle.empty() || setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1) != 0)
                return "";
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            // Also for the runs that start a player program of their own in this process.
            NameInProcessDevice();
            return LinkGameDataFolder(bundle) ? bundle : "";
        }

        // The start-up scene loads the play scene by itself; its controller finds every reference,
        // shows the run camera only and writes 0 into both read-outs; nothing is logged on the way.
        void StartupGoesOnToThePlaySceneScenario()
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = WriteGameBundle("orvix-game-run");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            LogCapture log;
            BatchModePlayer player;
            Check(player.Start(bundle), "the player started on the game's bundle");
            Check(OrvixEngine::Application::get_loadedLevel() == 0, "the player opens on the start-up scene");
            Check(Game::SceneLoader::GetInstance() != nullptr && Game::SceneLoader::Get<Game::GameController>() == nullptr,
                "the start-up scene's loader is current and no game controller");
            // Through the loading scene, which shows for two seconds.
            for (int i = 0; i < 100 && OrvixEngine::Application::get_loadedLevel() != kPlaySceneIndex; ++i)
                player.Frame(kFrame);
            Check(OrvixEngine::Application::get_loadedLevel() == kPlaySceneIndex, "the start-up scene went on to the play scene");
            for (int i = 0; i < 5; ++i)
                player.Frame(kFrame);
            Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
            Check(controller != nullptr, "the play scene's loader is its game controller");
            if (controller == nullptr)
                EndChild();
            Check(controller->GetEnabled() && controller->HasAllReferences(), "the scene gave the controller every reference");
            Check(Enabled(controller->runCamera) && !Enabled(controller->goalieCamera) && !Enabled(controller->enemyCamera) && !Enabled(controller->crashCamera),
                "only the run camera is on before a run");
            Check(TextOf(controller->distanceText) == "0" && TextOf(controller->coinsText) == "0",
                "the read-outs show 0: " + TextOf(controller->distanceText) + " and " + TextOf(controller->coinsText));
            Check(!controller->IsRunStarted() && !controller->IsRunOver(), "no run has started");
            Game::MusicVolumeFollower* music = Game::AudioPlayer::Instance()->MusicHost();
            OrvixEngine::AudioSource* musicSource = music != nullptr ? music->gameObject()->GetComponent<OrvixEngine::AudioSource>() : nullptr;
            Check(musicSource != nullptr && musicSource->get_clip() == Game::SoundBank::Instance()->music && musicSource->get_isPlaying() &&
                    musicSource->get_clip()->get_length() >= 8.0f,
                "the play scene plays the music's tune");
            // Only the start-up scene's online login logged: its announcement and, on the offline
            // backend, its one outcome.
            std::string logged;
            for (const std::string& message : log.Messages())
                logged += message + "\n";
            Check(log.Messages() == std::vector<std::string>({ "Online login: signing in with the device id", kOfflineLoginOutcome }),
                "only the login was logged:\n" + logged);
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using GameRunTest = ScenarioTest;

        TEST_F(GameRunTest, TheStartupSceneGoesOnToThePlaySceneAtRest)
        {
            EXPECT_EXIT(StartupGoesOnToThePlaySceneScenario(), testing::ExitedWithCode(0), "");
        }

        const std::string kRunFeedPath = std::string(BuildPaths::kGameTestsSourceFolder) + "/GameRun.feed";
        // The frames the start-up and the loading scene take before the play scene's first: the
        // loading screen shows for two seconds; the feed's frames count them too.
        constexpr int kLoadingFrames = 63;
        // Where the run leaves the distance it reached, for the checks of the preferences.
        const char* const kReachedFile = "reached.txt";

        // The feed's moments the checks wait for: the first press of the right control, both controls
        // at the evade step, the tap that ends
        // the encounter hint after the duel, and the two swipes at the goal.
        constexpr int kRightPress = 103;
        constexpr int kEvadeStepTouch = 264;
        constexpr int kHintTouch = 918;
        constexpr int kSwipeTouches = 1082;
        constexpr int kSwipesOver = kSwipeTouches + 11;

        // The batch-mode player on the game's bundle with the feed, frame by frame on the virtual
        // clock; the feed's touches land on the frames it names.
        struct FeedRun
        {
            BatchModePlayer player;
            // The last frame played: the start played the first, and RunTo(n) plays up to frame n
            // with its touches.
            int frame = 1;

            void Frame()
            {
                player.Frame(kFrame);
                ++frame;
            }

            void RunTo(int last)
            {
                while (frame < last)
                    Frame();
            }

            template<class C>
            bool RunUntil(int frames, C condition)
            {
                for (int i = 0; i < frames && !condition(); ++i)
                    Frame();
                return condition();
            }

            void Run(int frames) { RunTo(frame + frames); }
        };

        // Where a canvas part lies on the screen, and whether two such boxes share any of it.
        struct ScreenBox
        {
            float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
            bool Meets(const ScreenBox& other) const { return left < other.right && other.left < right && bottom < other.top && other.bottom < top; }
            std::string Text() const
            {
                return "(" + std::to_string(static_cast<int>(left)) + ", " + std::to_string(static_cast<int>(bottom)) + ")-(" +
                    std::to_string(static_cast<int>(right)) + ", " + std::to_string(static_cast<int>(top)) + ")";
            }
        };

        ScreenBox BoxOnScreen(OrvixEngine::Transform* part)
        {
            Tarmic::Array<OrvixEngine::Vector3>* corners = Tarmic::Array<OrvixEngine::Vector3>::New(4);
            static_cast<OrvixEngine::RectTransform*>(part)->GetWorldCorners(corners);
            const OrvixEngine::Vector3* c = corners->Data();
            return { std::fmin(std::fmin(c[0].x, c[1].x), std::fmin(c[2].x, c[3].x)), std::fmin(std::fmin(c[0].y, c[1].y), std::fmin(c[2].y, c[3].y)),
                std::fmax(std::fmax(c[0].x, c[1].x), std::fmax(c[2].x, c[3].x)), std::fmax(std::fmax(c[0].y, c[1].y), std::fmax(c[2].y, c[3].y)) };
        }

        // A control's arrow: the one child of its button.
        ScreenBox ArrowBox(Game::GameEventHub* hub) { return BoxOnScreen(hub->transform()->GetChild(0)); }

        // A copy of the goalie's goal effect, handed out by the scene's effect pool, whose particles
        // play within reach of the goal.
        bool GoalBurstPlays(Game::GoalieController* goalie, float goalX)
        {
            OrvixEngine::GameObject* effect = goalie != nullptr ? goalie->goalEffect : nullptr;
            Game::PrefabPool* pool = Game::PrefabPool::Current();
            Game::EffectCopies* copies = nullptr;
            if (effect == nullptr || pool == nullptr || !Game::PrefabPool::Holds(effect) || !pool->pools->TryGetValue(effect->GetInstanceID(), copies))
                return false;
            for (int32_t i = 0; i < copies->get_Count(); ++i)
            {
                OrvixEngine::GameObject* copy = copies->get_Item(i);
                if (copy == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(copy) || !copy->GetActiveInHierarchy())
                    continue;
                OrvixEngine::ParticleSystem* system = copy->GetComponent<OrvixEngine::ParticleSystem>();
                if (system != nullptr && system->IsAlive(true) && std::fabs(copy->GetTransform()->GetPosition().x - goalX) < 3.0f)
                    return true;
            }
            return false;
        }

        // The first run on the committed feed: the start-up scene goes on through the loading scene
        // to the play scene, the feed's tap starts the run, a short press on the right control
        // steps a lane aside, both controls evade, a hold brakes after 0.3 s, and on the first play
        // the tour marker stops time. Then the first play's piece: its coins raise the saved balance
        // coin by coin, a press on the duel's attack control wins the duel with its enemy, at the
        // goal the skater stops 4 units before it and a swipe shoots, the scored puck bursts in the
        // goal's particles, the scored shot grants the shield and 3 coins, and a knock-down on the
        // rink beyond ends the run once.
        [[noreturn]] void FirstRunOnTheFeed(const std::string& bundle, std::vector<HostFeedEvent> events)
        {
            HostEventFeedPlayer feed(std::move(events));
            FeedRun run;
            // Batch mode has no screen of its own: the feed's touches are placed on this one.
            run.player.window.SetPixelSize(640, 360);
            Check(InstallFixedClock(run.player), "the fixed clock is set");
            Check(run.player.Start(bundle, &feed), "the player started on the game's bundle with the feed");
            run.RunTo(kLoadingFrames + 29);
            Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
            Check(controller != nullptr && OrvixEngine::Application::get_loadedLevel() == kPlaySceneIndex, "the start-up scene went on to the play scene");
            if (controller == nullptr)
                EndChild();
            Check(!controller->IsRunStarted(), "no run before the tap");
            Game::SaveData* data = Game::SaveData::Instance();
            const int32_t playsBefore = data->GetPlayCount();
            run.RunTo(kLoadingFrames + 33);
            Check(controller->IsRunStarted(), "the tap started the run");
            // The controls' hints' own lines, before any tutorial.
            Game::ControlHud* hud = controller->hud;
            const std::string leftLine = TextOf(hud->leftHint->label), rightLine = TextOf(hud->rightHint->label);
            const OrvixEngine::Vector3 leftHome = hud->leftHint->transform()->GetLocalPosition();

            Game::PlayerController* skater = controller->player;
            // The feed's press on the right control lands on its frame; the hub reaches the HUD,
            // which steers once, on the third frame after the press's.
            run.RunTo(kRightPress - 1);
            const OrvixEngine::Vector3 before = skater->GetTarget();
            std::vector<int> stepped;
            bool pressed = false;
            while (run.frame < kRightPress + 6)
            {
                const float z = skater->GetTarget().z;
                run.Frame();
                pressed = pressed || controller->hud->rightHeld;
                if (skater->GetTarget().z != z)
                    stepped.push_back(run.frame - kRightPress);
            }
            Check(pressed, "a press on the right control reaches its hub");
            const OrvixEngine::Vector3 after = skater->GetTarget();
            Check(stepped == std::vector<int>{ 3 } && std::fabs(std::fabs(after.z - before.z) - skater->laneWidth) < 0.01f,
                "the right control steps one lane aside on the third frame after the press: " + std::to_string(before.z) + " to " + std::to_string(after.z) + " on frame +" +
                    (stepped.empty() ? std::string("none") : std::to_string(stepped[0])));
            run.RunTo(kLoadingFrames + 52);
            Check(skater->IsEvading(), "both controls together evade");
            run.RunTo(kLoadingFrames + 64);
            const float held = skater->GetSpeed();
            run.RunTo(kLoadingFrames + 70);
            Check(skater->GetSpeed() < held, "a hold brakes once it has lasted 0.3 s: " + std::to_string(held) + " to " + std::to_string(skater->GetSpeed()));
            // The run has begun on the start line: no knock-down, no second start from a later tap.
            // On the first play the tour's marker on the first piece stops time.
            run.RunTo(kLoadingFrames + 100);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "the first play's tour marker stops time");
            // The tour's line points at the rink on a panel of its own, clear of both controls' arrows;
            // the controls' hints keep their own lines.
            Game::HintPanel* tour = controller->hintPanel;
            Check(tour->gameObject()->GetActiveInHierarchy() && TextOf(tour->label) == Tarmic::StringToUTF8(Game::Localized(GameTexts::kTourHintKey)),
                "the tour shows its line: " + TextOf(tour->label));
            const ScreenBox line = BoxOnScreen(tour->label->transform());
            const ScreenBox leftArrow = ArrowBox(hud->leftHub), rightArrow = ArrowBox(hud->rightHub);
            Check(!line.Meets(leftArrow) && !line.Meets(rightArrow),
                "the tour's line " + line.Text() + " is clear of the arrows " + leftArrow.Text() + " and " + rightArrow.Text());
            Check(controller->IsRunStarted() && !controller->IsRunOver() && !controller->player->IsKnockedDown(), "the run goes on after the start");
            Check(data->GetPlayCount() == playsBefore, "a run counts when it ends, not when it starts");
            LogCapture log;

            // The first play's coins: each pickup's points land one coin at a time in the store,
            // while the skater goes on to the hint marker beyond them. There the evade step stops
            // time and points at the loose pucks ahead; both controls together evade and time
            // goes on, and the enemy waits beyond.
            const int32_t coinsBefore = data->GetCoins();
            std::vector<int32_t> balances;
            const auto noteBalance = [&balances, data] {
                if (balances.empty() || balances.back() != data->GetCoins())
                    balances.push_back(data->GetCoins());
            };
            // The tour goes on on real time.
            Check(run.RunUntil(120, [&] {
                noteBalance();
                return OrvixEngine::Time::get_timeScale() == 1.0f;
            }),
                "the tour gives the time back");
            Check(run.RunUntil(300, [&] {
                noteBalance();
                return OrvixEngine::Time::get_timeScale() == 0.0f;
            }),
                "the evade step stops time at its marker");
            Check(log.Count("no target") == 0, "the step finds the pucks");
            Check(run.RunUntil(60, [&] { return hud->leftHint->gameObject()->GetActiveInHierarchy() && hud->rightHint->gameObject()->GetActiveInHierarchy(); }),
                "the evade step shows both controls' hints");
            Check(TextOf(hud->leftHint->label) == leftLine && TextOf(hud->rightHint->label) == rightLine,
                "after the tour each control's hint asks for its own press: " + TextOf(hud->leftHint->label) + " and " + TextOf(hud->rightHint->label));
            run.RunTo(kEvadeStepTouch - 1);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "the step holds time until an evade");
            Check(run.RunUntil(20, [&] { return OrvixEngine::Time::get_timeScale() == 1.0f; }), "evading ends the step");
            run.RunUntil(600, [&] {
                noteBalance();
                return controller->GetCurrentEnemy() != nullptr;
            });
            Check(balances.size() >= 3 && balances[1] == coinsBefore + 1, "the first coin raises the saved balance by one");
            bool byOne = true;
            for (size_t i = 1; i < balances.size(); ++i)
                byOne = byOne && balances[i] > balances[i - 1] && balances[i] - balances[i - 1] <= 2;
            Check(byOne && balances.back() > coinsBefore + 4, "the balance rises coin by coin, the pickups' points in all: " + std::to_string(balances.back() - coinsBefore));
            Check(OrvixEngine::PlayerPrefs::GetInt(Tarmic::StringNewUTF8(GameTexts::kCoinsKey), -1) == data->GetCoins(), "the balance is in the preferences");

            // The enemy of the first play's piece: the duel, won by the feed's taps on the attack
            // control.
            Game::EnemyController* enemy = controller->GetCurrentEnemy();
            Check(enemy != nullptr, "the skater meets the first play's enemy");
            if (enemy == nullptr)
                EndChild();
            Check(run.RunUntil(90, [&] { return controller->playScreen->gameObject()->GetActiveSelf(); }), "the duel starts");
            Game::PlayScreen* duel = controller->playScreen;
            std::vector<bool> duels;
            duel->AddDuelEndedHandler(Game::DuelEndedHandler::FromLambda([&duels](bool won) { duels.push_back(won); }));
            run.RunUntil(450, [&duels] { return !duels.empty(); });
            Check(duels.size() == 1 && duels[0] && duel->GetOpponentHealth() <= 0.0f, "presses on the duel's controls win the duel");
            // The won duel: the shield, then the encounter hint of the first play stops time until
            // a touch once it has shown for 1.1 s.
            Check(run.RunUntil(300, [&] { return OrvixEngine::Time::get_timeScale() == 0.0f && !duel->gameObject()->GetActiveSelf(); }),
                "the first play's encounter hint stops time after the duel");
            run.RunTo(kHintTouch - 1);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "the hint holds time until a touch");
            Check(run.RunUntil(10, [&] { return OrvixEngine::Time::get_timeScale() == 1.0f; }), "a touch ends the hint");
            Check(!enemy->gameObject()->GetActiveSelf(), "the beaten enemy is gone");

            // The goal: the skater stops 4 units before it; the swipe tutorial stops time, a swipe
            // toward the closed corner is ignored and one toward the open corner scores.
            Check(run.RunUntil(300, [&] { return controller->GetCurrentGoalie() != nullptr; }), "the skater meets the first play's goal");
            Game::GoalieController* goalie = controller->GetCurrentGoalie();
            run.Run(20);
            const float goalX = goalie != nullptr ? goalie->transform()->GetPosition().x : 0.0f;
            Check(std::fabs(goalX - skater->transform()->GetPosition().x - skater->goalieStopDistance) < 0.05f && skater->goalieStopDistance == 4.0f,
                "the skater stops 4 units before the goal: " + std::to_string(goalX - skater->transform()->GetPosition().x));
            std::vector<bool> shots;
            controller->swipeInput->add_Shot(Game::ShotEvent::FromLambda([&shots](bool scored) { shots.push_back(scored); }));
            Check(run.RunUntil(300, [&] { return OrvixEngine::Time::get_timeScale() == 0.0f; }), "the swipe tutorial stops time at the goal");
            // The duel's shield still runs while the shot has the HUD away: its bar is away with it.
            Game::TitlePanel* shieldBar = controller->titlePanel;
            Check(skater->IsRewardActive() && shieldBar->panel->GetLocalPosition().y > Game::TitlePanel::kHiddenY - 1.0f,
                "the shield bar is away with the HUD during the shot: " + std::to_string(shieldBar->panel->GetLocalPosition().y));
            // The tutorial's pointer is the swipe's own panel; the left control's hint stays where
            // its control is, asking for its own step.
            Game::HintPanel* pointer = controller->swipeInput->hintPanel;
            Check(pointer != hud->leftHint && pointer != hud->rightHint && pointer->gameObject()->GetActiveInHierarchy(), "the swipe tutorial shows a pointer of its own");
            run.RunTo(kSwipeTouches - 1);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f && shots.empty(), "the swipe tutorial waits for a swipe");
            run.RunTo(kSwipesOver);
            Check(shots.size() == 1 && shots[0] && OrvixEngine::Time::get_timeScale() == 1.0f, "the swipe toward the open corner scores and time goes on");
            Check(!pointer->gameObject()->GetActiveSelf(), "the swipe puts the tutorial's pointer away");
            const OrvixEngine::Vector3 leftAt = hud->leftHint->transform()->GetLocalPosition();
            Check(leftAt.x == leftHome.x && leftAt.y == leftHome.y && TextOf(hud->leftHint->label) == leftLine,
                "the left control's hint keeps its place and its line after the shot: (" + std::to_string(leftAt.x) + ", " + std::to_string(leftAt.y) + ") " +
                    TextOf(hud->leftHint->label));
            Check(goalie != nullptr && goalie->goalEffect != nullptr, "the first play's goal has its goal effect");
            Check(run.RunUntil(150, [&] { return GoalBurstPlays(goalie, goalX); }), "the scored puck's goal bursts in particles at the goal");
            const int32_t coinsAtShot = data->GetCoins();
            Check(run.RunUntil(200, [&] { return skater->IsRewardActive(); }), "the scored shot grants the shield");
            run.RunUntil(300, [&] { return data->GetCoins() >= coinsAtShot + 3; });
            run.Run(30);
            Check(!skater->IsRewardActive() || run.RunUntil(45, [&] { return std::fabs(shieldBar->panel->GetLocalPosition().y) < 0.5f; }),
                "the shield bar comes back with the HUD to the place the HUD gives it: " + std::to_string(shieldBar->panel->GetLocalPosition().y));
            Check(data->GetCoins() == coinsAtShot + 3, "the scored shot's 3 coins landed: " + std::to_string(data->GetCoins() - coinsAtShot));

            // On beyond the first play's piece until something on the rink knocks the skater down
            // once the shield is gone: the run ends once.
            const int ends = CountAnalyticsEvents("event run_end");
            Check(run.RunUntil(1800, [&] { return controller->IsRunOver(); }), "a knock-down on the rink ends the run");
            Check(skater->IsKnockedDown(), "the skater is down");
            // The distance the run ended at; the skater may still slide a little further.
            const int32_t reached = data->GetBestDistance();
            Check(data->GetPlayCount() == playsBefore + 1 && CountAnalyticsEvents("event run_end") == ends + 1, "the ended run counts once");
            Check(reached > 40 && std::abs(skater->GetDistanceIndex() - reached) <= 1 && log.Count("best distance") == 1,
                "the distance reached is the best, submitted once: " + std::to_string(reached) + " at " + std::to_string(skater->GetDistanceIndex()));
            Check(!controller->optionsPanel->gameObject()->GetActiveSelf(), "no options at the end itself");
            run.Run(static_cast<int>(1.0 / kFrame) + 1);
            Check(controller->optionsPanel->gameObject()->GetActiveSelf(), "the options panel one second after the knock-down");
            run.Run(30);
            Check(data->GetPlayCount() == playsBefore + 1, "the run ends only once");
            // A knock-down at speed slides the skater on past the next step (seen at 379 m beside a
            // best of 378): carried three steps on, the read-out keeps the distance reached.
            OrvixEngine::Transform* body = skater->transform();
            body->SetPosition(body->GetPosition() + OrvixEngine::Vector3{ 3.0f * skater->forwardStep, 0.0f, 0.0f });
            run.Run(3);
            Check(TextOf(controller->distanceText) == std::to_string(reached) && skater->GetDistanceIndex() > reached,
                "the read-out stays at the distance reached, the best beside it: " + TextOf(controller->distanceText) + " against " + std::to_string(reached) +
                    " (the skater at " + std::to_string(skater->GetDistanceIndex()) + ")");
            std::ofstream(AppendPathName(bundle, kReachedFile)) << reached;
            run.player.Quit();
            EndChild();
        }

        // The committed feed in batch mode under the fixed clock, then the preferences the run left
        // behind, then a second run of the player on them.
        void ScriptedRunScenario()
        {
            s_Scenario = Scenario::Skater;
            std::vector<HostFeedEvent> events;
            std::string error;
            Check(LoadHostEventFeed(kRunFeedPath, events, error), "the run's feed reads: " + error);
            const std::string bundle = WriteGameBundle("orvix-game-feed");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty() || events.empty())
                EndChild();
            // Each run of the player in a process of its own, as two launches of the game are.
            Check(RunInChildProcess([&bundle, &events]() -> bool { FirstRunOnTheFeed(bundle, events); }), "the first run's checks passed (failures above)");
            int32_t reached = -1;
            std::ifstream(AppendPathName(bundle, kReachedFile)) >> reached;
            {
                FilePlayerPrefsStore saved(PlayerPrefs::GetDefaultPath());
                Check(reached > 0 && saved.GetInt(GameTexts::kBestDistanceKey, -1) == reached,
                    "the preferences written at quit hold the best: " + std::to_string(saved.GetInt(GameTexts::kBestDistanceKey, -1)) + " for " + std::to_string(reached));
            }
            Check(RunInChildProcess([&bundle, reached]() -> bool {
                BatchModePlayer player;
                Check(player.Start(bundle), "the second run started");
                for (int i = 0; i < kLoadingFrames + 10; ++i)
                    player.Frame(kFrame);
                Check(Game::SaveData::Instance()->GetBestDistance() == reached, "the second run reads the best: " + std::to_string(Game::SaveData::Instance()->GetBestDistance()));
                Game::SocialManager* social = Game::SocialManager::Instance();
                TarmicObject* score = social->GetPlayerEntry() != nullptr ? social->GetPlayerEntry()->get_Item(Tarmic::StringNewUTF8(Game::SocialManager::kScoreKey)) : nullptr;
                double shown = -1.0;
                Check(BoxedNumberOf(score, shown) && shown == reached, "the player's entry among the friends holds the best: " + std::to_string(shown) + (social->GetPlayerEntry() == nullptr ? " (no entry)" : ""));
                player.Quit();
                EndChild();
            }), "the second run's checks passed (failures above)");
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        TEST_F(GameRunTest, TheCommittedFeedPlaysAFirstRunThroughItsEncountersToAKnockDownAndASecondRunReadsTheBest)
        {
            EXPECT_EXIT(ScriptedRunScenario(), testing::ExitedWithCode(0), "");
        }

        // The play scene's controls and resurfacer on a started run: after a first play ten presses
        // fade the controls out, and the resurfacer closes in on the skater left standing still 8
        // steps along and crushes it, a knock-down whose run ends 2 s on, seen through the crash
        // camera, the skater flattened a second after; on the first play the controls stay and the
        // resurfacer keeps its largest gap.
        void VehicleScenario(bool firstPlay)
        {
            s_Scenario = Scenario::Skater;
            const std::string bundle = WriteGameBundle("orvix-game-vehicle");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty())
                EndChild();
            HostEventFeedPlayer feed({});
            BatchModePlayer player;
            player.window.SetPixelSize(640, 360);
            Check(InstallFixedClock(player), "the fixed clock is set");
            Check(player.Start(bundle, &feed), "the player started on the game's bundle");
            // Before the play scene starts: the vehicle and the builder read the play count then.
            Game::SaveData::Instance()->SetPlayCount(firstPlay ? 0 : 1);
            int frame = 1;
            const auto run = [&player, &frame](int frames) {
                for (int i = 0; i < frames; ++i, ++frame)
                    player.Frame(kFrame);
            };
            run(kLoadingFrames + 29);
            Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
            Game::MovingSoundSource* vehicle = OrvixEngine::Object::FindObjectOfType<Game::MovingSoundSource>();
            Check(controller != nullptr && vehicle != nullptr && vehicle->player == controller->player, "the play scene's vehicle trails its skater");
            if (controller == nullptr || vehicle == nullptr)
                EndChild();
            Game::PlayerController* skater = controller->player;
            Check(vehicle->gameObject()->GetLayer() == 10 && vehicle->kind == static_cast<int32_t>(Game::ContactKind::Obstacle) &&
                    vehicle->gameObject()->GetComponentInChildren<OrvixEngine::Renderer>() != nullptr,
                "the vehicle is a visible obstacle on the contact layer");
            Check(vehicle->gap == vehicle->maxGap && vehicle->maxGap == 8.0f && std::fabs(vehicle->transform()->GetPosition().x + 8.0f) < 0.01f &&
                    vehicle->loopSource != nullptr && vehicle->loopSource->get_isPlaying() && vehicle->loopSource->get_volume() == 0.0f,
                "the vehicle waits at its largest gap behind the start line, its loop running silent");
            feed = FeedAfter(frame, { { 1, "finger down 1 0.5 0.35" }, { 2, "finger up 1 0.5 0.35" } });
            run(4);
            Check(controller->IsRunStarted(), "the tap started the run");
            // Ten presses, the skater held where it stands, with the controls slid in: after a
            // first play the controls' plates and arrows fade out over 2 s; on it they stay.
            skater->ResetTarget();
            run(40);
            Game::ControlHud* hud = controller->hud;
            const uint32_t faded = hud->fadeGraphics != nullptr ? hud->fadeGraphics->Length() : 0;
            std::vector<float> alphas;
            for (uint32_t i = 0; i < faded; ++i)
                alphas.push_back(hud->fadeGraphics->Data()[i]->get_color().a);
            std::vector<std::pair<int, std::string>> presses;
            for (int i = 0; i < 10; ++i)
            {
                const std::string at = i % 2 == 0 ? " 0.25 0.8" : " 0.75 0.8";
                presses.push_back({ 1 + 3 * i, "finger down 2" + at });
                presses.push_back({ 2 + 3 * i, "finger up 2" + at });
            }
            feed = FeedAfter(frame, presses);
            run(30 + static_cast<int>(2.2 / kFrame));
            bool gone = faded == 4, kept = faded == 4;
            for (uint32_t i = 0; i < faded; ++i)
            {
                const float alpha = hud->fadeGraphics->Data()[i]->get_color().a;
                gone = gone && alphas[i] > 0.0f && alpha < 0.01f;
                kept = kept && alpha == alphas[i];
            }
            Check(hud->GetPressesLeft() == 0 && (firstPlay ? kept : gone),
                std::string(firstPlay ? "on the first play the controls stay after ten presses" : "after ten presses the controls fade out") + ": " +
                    std::to_string(faded) + " graphics, " + std::to_string(hud->GetPressesLeft()) + " presses left");
            std::vector<float> delays;
            skater->add_onKnockedDown(Game::KnockedDownEvent::FromLambda([&delays](float delay) { delays.push_back(delay); }));
            // Eight steps along the centre lane, standing.
            skater->transform()->SetPosition(OrvixEngine::Vector3{ 16.0f, 0.0f, 0.0f });
            skater->ResetTarget();
            skater->Unfreeze();
            run(1);
            Check(skater->GetDistanceIndex() == 8 && skater->GetSpeed() == 0.0f && !skater->IsHalted() && !skater->IsFrozen(), "the skater stands 8 steps along");
            bool downed = false;
            // What crushes the skater is seen coming: its front in the run camera's view for a
            // second before the contact.
            int seenFrames = 0;
            for (int i = 0; i < 120 && !downed; ++i)
            {
                run(1);
                downed = skater->IsKnockedDown();
                if (!downed && vehicle->InView())
                    ++seenFrames;
            }
            if (firstPlay)
            {
                Check(!downed && vehicle->gap == vehicle->maxGap && std::fabs(skater->transform()->GetPosition().x - vehicle->transform()->GetPosition().x - 8.0f) < 0.1f,
                    "on the first play the vehicle keeps its gap behind a standing skater: " + std::to_string(vehicle->gap));
                player.Quit();
                std::system(("rm -rf '" + bundle + "'").c_str());
                EndChild();
            }
            Check(downed && delays.size() == 1 && delays[0] == 2.0f && controller->IsRunOver(),
                "on a later play the vehicle closes in and knocks the skater down, the run to end in 2 s: " + std::to_string(delays.empty() ? -1.0f : delays[0]));
            Check(vehicle->gap == 0.0f && vehicle->loopSource != nullptr && vehicle->loopSource->get_volume() == 1.0f, "closed in, its loop is at full volume");
            Check(seenFrames * kFrame >= Game::MovingSoundSource::kWarningSeconds - 0.01, "the vehicle is in view a second before the crush: " + std::to_string(seenFrames) + " frames");
            Check(Enabled(controller->crashCamera) && !Enabled(controller->runCamera), "the crash camera shows the crush");
            run(static_cast<int>(1.0 / kFrame) + 2);
            Check(std::fabs(skater->body->GetTransform()->GetLocalScale().y - 0.1f) < 1e-4f, "a second on, the skater is flattened");
            run(static_cast<int>(1.0 / kFrame));
            Check(!controller->optionsPanel->gameObject()->GetActiveSelf(), "no options 2 s after the crush");
            run(static_cast<int>(1.0 / kFrame) + 1);
            Check(controller->optionsPanel->gameObject()->GetActiveSelf(), "the options panel once the crush's 2 s and 1 s have passed");
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        TEST_F(GameRunTest, TheControlsFadeAndTheVehicleCrushesASkaterStandingStillLateInARunButNeitherOnTheFirstPlay)
        {
            for (const bool firstPlay : { false, true })
                EXPECT_EXIT(VehicleScenario(firstPlay), testing::ExitedWithCode(0), "") << (firstPlay ? "first play" : "later play");
        }

        // Where a point of the world falls on a frame of the run camera before a run.
        void Project(const float point[3], int width, int height, int& x, int& y)
        {
            float forward[3], right[3], up[3];
            float length = 0.0f;
            for (int i = 0; i < 3; ++i)
                length += (kRunCameraTarget[i] - kRunCameraPosition[i]) * (kRunCameraTarget[i] - kRunCameraPosition[i]);
            for (int i = 0; i < 3; ++i)
                forward[i] = (kRunCameraTarget[i] - kRunCameraPosition[i]) / std::sqrt(length);
            // Right is world up across forward, up is forward across right (left-handed).
            right[0] = forward[2];
            right[1] = 0.0f;
            right[2] = -forward[0];
            const float rightLength = std::sqrt(right[0] * right[0] + right[2] * right[2]);
            right[0] /= rightLength;
            right[2] /= rightLength;
            up[0] = forward[1] * right[2] - forward[2] * right[1];
            up[1] = forward[2] * right[0] - forward[0] * right[2];
            up[2] = forward[0] * right[1] - forward[1] * right[0];
            float view[3] = {};
            for (int i = 0; i < 3; ++i)
            {
                const float d = point[i] - kRunCameraPosition[i];
                view[0] += d * right[i];
                view[1] += d * up[i];
                view[2] += d * forward[i];
            }
            const float halfHeight = std::tan(kRunCameraFieldOfView * 0.5f * 3.14159265f / 180.0f);
            const float aspect = static_cast<float>(width) / static_cast<float>(height);
            x = static_cast<int>((view[0] / (view[2] * halfHeight * aspect) + 1.0f) * 0.5f * static_cast<float>(width));
            y = static_cast<int>((1.0f - view[1] / (view[2] * halfHeight)) * 0.5f * static_cast<float>(height));
        }

        bool Near(const uint8_t* pixel, const unsigned char rgb[3], int tolerance)
        {
            return std::abs(pixel[0] - rgb[0]) <= tolerance && std::abs(pixel[1] - rgb[1]) <= tolerance && std::abs(pixel[2] - rgb[2]) <= tolerance;
        }


        // The play scene 120 frames after the loading scene's two seconds: the start flash faded, the
        // run not started.
        TEST(GameRinkGoldenImage, ThePlaySceneBeforeARunMatchesTheReference)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("game-rink", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(LinkGameDataFolder(bundle));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            // A first play: preferences of the fixture's own, none saved yet.
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
            const std::string shot = AppendPathName(bundle, "frame.png");
            const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "243", "-screenshot", shot });
            GoldenImage::Picture frame;
            const bool read = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(run);
            const LoggedBesideLogin logged = SplitLoginMessages(run.out);
            EXPECT_EQ(logged.others, std::vector<std::string>()) << GoldenImage::Describe(run);
            EXPECT_TRUE(logged.loginOutcomes == 1 && logged.announcedFirst) << GoldenImage::Describe(run);

            // What needs no reference. The corners are sky and ice, not one flat colour.
            const uint8_t* corners[4] = { frame.At(0, 0), frame.At(frame.width - 1, 0), frame.At(0, frame.height - 1), frame.At(frame.width - 1, frame.height - 1) };
            bool cornersDiffer = false;
            for (const uint8_t* corner : corners)
                cornersDiffer = cornersDiffer || corner[0] != corners[0][0] || corner[1] != corners[0][1] || corner[2] != corners[0][2];
            EXPECT_TRUE(cornersDiffer);
            // The skater's jersey covers where its torso projects.
            const unsigned char jersey[3] = { 40, 90, 220 };
            const float torso[3] = { 0.0f, 1.05f, 0.0f };
            int x = 0, y = 0;
            Project(torso, frame.width, frame.height, x, y);
            EXPECT_GT(GoldenImage::CountIn(frame, x - 2, y - 2, x + 3, y + 3, [&jersey](const uint8_t* p) { return Near(p, jersey, 3); }), 12) << "at " << x << ", " << y;
            // The read-outs' dark blue ink (darker than the stands and the boards' trim behind them)
            // stands at the top, in the middle and at the right.
            const auto ink = [](const uint8_t* p) { return p[0] <= 35 && p[1] <= 45 && p[2] <= 110; };
            EXPECT_GT(GoldenImage::CountIn(frame, frame.width / 2 - 40, 0, frame.width / 2 + 40, frame.height / 4, ink), 20);
            EXPECT_GT(GoldenImage::CountIn(frame, frame.width * 3 / 4, 0, frame.width, frame.height / 4, ink), 20);
            EXPECT_TRUE(GoldenImage::MatchesReference(frame, kRinkReferencePath));
        }

        // ---- five runs in a row ----

        const std::string kSessionFeedPath = std::string(BuildPaths::kGameTestsSourceFolder) + "/GameSession.feed";
        // The session's last touch starts a sixth run; the checks stop a little after it.
        constexpr int kSessionFrames = 7060;
        // A frame in the middle of each of the five runs played to their end, as the golden images
        // show them.
        constexpr int kMidRunFrames[5] = { 1685, 2369, 3954, 5040, 6217 };

        bool ActiveObject(OrvixEngine::Component* component) { return OrvixEngine::Object::OpImplicit(component) && component->gameObject()->GetActiveInHierarchy(); }
        bool ActiveObject(OrvixEngine::GameObject* object) { return OrvixEngine::Object::OpImplicit(object) && object->GetActiveInHierarchy(); }

        // What one run of the session did, as the checks saw it frame by frame.
        struct SessionRun
        {
            bool steered = false;
            bool evaded = false;
            bool duel = false;
            bool shot = false;
            bool knockedDown = false;
            bool left = false;
            int32_t distance = 0;
            int endFrame = 0;
        };

        // The session's feed in batch mode under the fixed clock: five runs, each started by a tap,
        // steered and evaded, the first play's duel and goal shot met, each ended by a knock-down and
        // PLAY AGAIN starting the next; once the settings with INFO and LINKS, once the carousel, once
        // pause and HOME leaving a run. Nothing logs an error or an exception on the way.
        [[noreturn]] void FiveRunsScenario()
        {
            s_Scenario = Scenario::Skater;
            std::vector<HostFeedEvent> events;
            std::string error;
            Check(LoadHostEventFeed(kSessionFeedPath, events, error), "the session's feed reads: " + error);
            const std::string bundle = WriteGameBundle("orvix-game-session");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty() || events.empty())
                EndChild();
            HostEventFeedPlayer feed(std::move(events));
            FeedRun run;
            run.player.window.SetPixelSize(640, 360);
            Check(InstallFixedClock(run.player), "the fixed clock is set");
            Check(run.player.Start(bundle, &feed), "the player started on the game's bundle with the feed");
            LogCapture log;
            std::vector<SessionRun> runs;
            bool settings = false, info = false, links = false, carousel = false;
            Game::GameController* current = nullptr;
            bool inRun = false;
            float startLane = 0.0f;
            while (run.frame < kSessionFrames)
            {
                run.Frame();
                Game::GameController* c = Game::SceneLoader::Get<Game::GameController>();
                if (!OrvixEngine::Object::OpImplicit(c))
                    continue;
                if (c != current)
                {
                    // A new scene while a run went on: the run was left (pause, then HOME).
                    if (inRun && !runs.empty())
                        runs.back().left = true;
                    current = c;
                    inRun = false;
                }
                settings = settings || ActiveObject(c->mainMenu);
                info = info || ActiveObject(c->popupTwo);
                links = links || ActiveObject(c->linkPanel);
                Game::CharacterCarousel* shop = OrvixEngine::Object::FindObjectOfType<Game::CharacterCarousel>();
                carousel = carousel || ActiveObject(shop);
                Game::PlayerController* skater = c->player;
                if (!inRun && c->IsRunStarted() && !c->IsRunOver())
                {
                    inRun = true;
                    runs.push_back({});
                    startLane = skater->GetTarget().z;
                }
                if (!inRun)
                    continue;
                SessionRun& now = runs.back();
                now.steered = now.steered || skater->GetTarget().z != startLane;
                now.evaded = now.evaded || skater->IsEvading();
                now.duel = now.duel || ActiveObject(c->playScreen);
                now.shot = now.shot || ActiveObject(c->swipeInput);
                if (c->IsRunOver())
                {
                    inRun = false;
                    now.knockedDown = skater->IsKnockedDown();
                    now.distance = skater->GetDistanceIndex();
                    now.endFrame = run.frame;
                }
            }
            std::vector<SessionRun> ended;
            int left = 0;
            for (const SessionRun& r : runs)
            {
                if (r.left)
                    ++left;
                else if (r.endFrame > 0)
                    ended.push_back(r);
            }
            Check(ended.size() == 5 && left == 1, "five runs ended and one was left by HOME: " + std::to_string(ended.size()) + " ended, " + std::to_string(left) + " left");
            for (size_t i = 0; i < ended.size(); ++i)
            {
                const SessionRun& r = ended[i];
                const std::string which = "run " + std::to_string(i + 1);
                Check(r.steered && r.evaded, which + " steers and evades");
                Check(r.knockedDown && r.distance > 40, which + " ends in a knock-down after " + std::to_string(r.distance) + " m");
                // Each run but the first starts after the one before it ended: PLAY AGAIN.
                if (i + 1 < ended.size())
                    Check(kMidRunFrames[i + 1] > r.endFrame, which + " ends before the next one's middle frame");
                Check(kMidRunFrames[i] < r.endFrame, which + " still goes on at its middle frame " + std::to_string(kMidRunFrames[i]) + ", ended at " + std::to_string(r.endFrame));
            }
            Check(!ended.empty() && ended[0].duel && ended[0].shot, "the first play meets its duel and its goal shot");
            Check(settings && info && links && carousel, std::string("the settings, INFO, LINKS and the carousel were shown: ") + (settings ? "" : " no settings") + (info ? "" : " no INFO") +
                (links ? "" : " no LINKS") + (carousel ? "" : " no carousel"));
            Check(log.Problems().empty() && !log.Contains("Exception"), "nothing logs an error or an exception:\n" + log.Problems());
            // The sixth run the last touch started.
            Game::GameController* last = Game::SceneLoader::Get<Game::GameController>();
            Check(last != nullptr && last->IsRunStarted() && !last->IsRunOver(), "the session's last PLAY AGAIN and tap start another run");
            run.player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        TEST_F(GameRunTest, FiveRunsInARowOnTheSessionFeedEachStartSteerEvadeAndEndWhilePlayAgainAndHomeReloadCleanly)
        {
            EXPECT_EXIT(FiveRunsScenario(), testing::ExitedWithCode(0), "");
        }

        // The same session in the game's player, rendered headless: it logs nothing, and in the middle
        // of each run the frame shows the skater, the HUD and a distance above 0, as the golden images
        // of the five runs hold them.
        TEST(GameSessionGoldenImage, TheMiddleOfEachOfFiveRunsMatchesItsReference)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("game-session", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(LinkGameDataFolder(bundle));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
            std::string captures;
            for (int i = 0; i < 5; ++i)
                captures += std::to_string(kMidRunFrames[i]) + "=" + AppendPathName(bundle, "run" + std::to_string(i + 1) + ".png") + ";";
            ASSERT_EQ(setenv("ORVIX_CAPTURE_FRAMES", captures.c_str(), 1), 0);
            const std::string last = AppendPathName(bundle, "last.png");
            const PlayerProcessResult result = RunProgram(BuildPaths::kSessionPlayerPath,
                { "-headless", "-bundlePath", bundle, "-frames", std::to_string(kSessionFrames), "-screenshot", last, "-eventFeed", kSessionFeedPath }, nullptr, 0);
            unsetenv("ORVIX_CAPTURE_FRAMES");
            std::vector<GoldenImage::Picture> frames(5);
            bool read = result.exitStatus == 0;
            for (int i = 0; i < 5 && read; ++i)
                read = GoldenImage::ReadPicture(AppendPathName(bundle, "run" + std::to_string(i + 1) + ".png"), frames[i]);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(result);
            // The only messages of the session: the login's on its start, the best distance submitted
            // at the end of a run, and the crash camera's line when the resurfacer ends one.
            const LoggedBesideLogin logged = SplitLoginMessages(result.out);
            EXPECT_EQ(logged.loginOutcomes, 1) << GoldenImage::Describe(result);
            for (const std::string& message : logged.others)
                EXPECT_TRUE(message.rfind("Social: best distance ", 0) == 0 || message.rfind(GameTexts::kCrashCameraLine, 0) == 0) << message;
            EXPECT_EQ(result.out.find("Exception"), std::string::npos) << GoldenImage::Describe(result);
            EXPECT_EQ(result.out.find("Loading manager failed"), std::string::npos);
            for (int i = 0; i < 5; ++i)
            {
                SCOPED_TRACE("run " + std::to_string(i + 1) + " at frame " + std::to_string(kMidRunFrames[i]));
                EXPECT_FALSE(GoldenImage::IsUniform(frames[i]));
                // The skater's blue jersey in the lower middle, the distance's dark ink at the top.
                const auto jersey = [](const uint8_t* p) { return p[2] > 150 && p[0] < 80 && p[1] < 120; };
                EXPECT_GT(GoldenImage::CountIn(frames[i], frames[i].width * 2 / 5, frames[i].height / 3, frames[i].width * 3 / 5, frames[i].height * 4 / 5, jersey), 100);
                const auto ink = [](const uint8_t* p) { return p[0] <= 35 && p[1] <= 45 && p[2] <= 110; };
                EXPECT_GT(GoldenImage::CountIn(frames[i], frames[i].width / 2 - 80, 0, frames[i].width / 2 + 80, frames[i].height / 3, ink), 40);
                EXPECT_TRUE(GoldenImage::MatchesReference(frames[i], std::string(BuildPaths::kGameTestsSourceFolder) + "/Session/Run" + std::to_string(i + 1) + ".png"));
            }
        }

        // ---- the props' session ----

        const std::string kPropsFeedPath = std::string(BuildPaths::kGameTestsSourceFolder) + "/PropsSession.feed";
        // The session's length; the frame the shield's banner is down in the first run, and one of
        // the second run with the skater's spray, as its golden images show them.
        constexpr int kPropsSessionFrames = 27475;
        constexpr int kPropsBannerFrame = 882;
        constexpr int kPropsSprayFrame = 6149;
#if ORVIX_ASAN
        // In the address sanitizer tree the player program and the batch-mode player take five times
        // as long over a frame, and the props' feed held three of that tree's longest tests. Its
        // whole length is played there by the props' scenario, which meets every prop and hazard
        // type; the golden images' session and the comparison of the two players' bests, whose point
        // is what the pictures show and that both players decide alike, play the start of the same
        // feed: up to a little after the spray's frame, and a thousand frames past the second best
        // (submitted near frame 6,500; the test wants two). Every other tree plays them whole.
        constexpr int kPropsGoldenFrames = kPropsSprayFrame + 30;
        constexpr int kPropsComparedFrames = 7500;
#else
        constexpr int kPropsGoldenFrames = kPropsSessionFrames;
        constexpr int kPropsComparedFrames = kPropsSessionFrames;
#endif

        // The types of the rink's props and hazards the skater's contacts met, from every play
        // scene's relay.
        std::set<std::string> s_PropsMet;

        // The props' feed in batch mode under the fixed clock: each of the rink's prop and hazard
        // types reaches the skater's contacts in one run or another, counted as the game's contacts
        // come; nothing logs an error or an exception on the way.
        [[noreturn]] void PropsSessionScenario()
        {
            s_Scenario = Scenario::Skater;
            std::vector<HostFeedEvent> events;
            std::string error;
            Check(LoadHostEventFeed(kPropsFeedPath, events, error), "the props' feed reads: " + error);
            const std::string bundle = WriteGameBundle("orvix-props-session");
            Check(!bundle.empty(), "the game's bundle was written");
            if (bundle.empty() || events.empty())
                EndChild();
            HostEventFeedPlayer feed(std::move(events));
            FeedRun run;
            run.player.window.SetPixelSize(640, 360);
            Check(InstallFixedClock(run.player), "the fixed clock is set");
            Check(run.player.Start(bundle, &feed), "the player started on the game's bundle with the feed");
            LogCapture log;
            std::set<int32_t> watched;
            int runs = 0;
            bool inRun = false;
            while (run.frame < kPropsSessionFrames)
            {
                run.Frame();
                Game::GameController* c = Game::SceneLoader::Get<Game::GameController>();
                if (!OrvixEngine::Object::OpImplicit(c) || !OrvixEngine::Object::OpImplicit(c->player))
                    continue;
                if (watched.insert(c->GetInstanceID()).second)
                {
                    Game::TriggerEnterRelay* contacts = c->player->GetComponentInChildren<Game::TriggerEnterRelay>();
                    Check(contacts != nullptr, "the play scene's skater has its contacts' relay");
                    if (contacts != nullptr)
                        contacts->AddHandler(Game::TriggerEnterHandler::FromLambda([](OrvixEngine::Collider* other) {
                            const std::string type = ContactTypeOf(other);
                            if (!type.empty())
                                s_PropsMet.insert(type);
                        }));
                }
                if (!inRun && c->IsRunStarted() && !c->IsRunOver())
                    ++runs;
                inRun = c->IsRunStarted() && !c->IsRunOver();
            }
            std::string unmet;
            for (const std::string& type : RinkContactTypes())
                if (s_PropsMet.count(type) == 0)
                    unmet += " " + type;
            Check(unmet.empty(), "the session's " + std::to_string(runs) + " runs meet every prop and hazard type of the rink; not met:" + unmet);
            Check(log.Problems().empty() && !log.Contains("Exception"), "nothing logs an error or an exception:\n" + log.Problems());
            run.player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        TEST_F(GameRunTest, ThePropsSessionsRunsMeetEveryPropAndHazardTypeOfTheRink)
        {
            EXPECT_EXIT(PropsSessionScenario(), testing::ExitedWithCode(0), "");
        }

        // The props' session in the game's player, rendered headless: the first run with the shield's
        // message on the banner over the rink, the second with the skater's spray at its skates on the
        // textured ice, as their golden images hold them.
        TEST(GamePropsSessionGoldenImage, TheBannerAndTheSprayMatchTheirReferences)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("game-props-session", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(LinkGameDataFolder(bundle));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
            const std::string bannerShot = AppendPathName(bundle, "banner.png");
            const std::string sprayShot = AppendPathName(bundle, "spray.png");
            const std::string captures = std::to_string(kPropsBannerFrame) + "=" + bannerShot + ";" + std::to_string(kPropsSprayFrame) + "=" + sprayShot + ";";
            ASSERT_EQ(setenv("ORVIX_CAPTURE_FRAMES", captures.c_str(), 1), 0);
            const PlayerProcessResult result = RunProgram(BuildPaths::kSessionPlayerPath,
                { "-headless", "-bundlePath", bundle, "-frames", std::to_string(kPropsGoldenFrames), "-screenshot", AppendPathName(bundle, "last.png"), "-eventFeed",
                    kPropsFeedPath },
                nullptr, 0);
            unsetenv("ORVIX_CAPTURE_FRAMES");
            GoldenImage::Picture banner, spray;
            const bool read = result.exitStatus == 0 && GoldenImage::ReadPicture(bannerShot, banner) && GoldenImage::ReadPicture(sprayShot, spray);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(result);
            const LoggedBesideLogin logged = SplitLoginMessages(result.out);
            EXPECT_EQ(logged.loginOutcomes, 1) << GoldenImage::Describe(result);
            for (const std::string& message : logged.others)
                EXPECT_TRUE(message.rfind("Social: best distance ", 0) == 0 || message.rfind(GameTexts::kCrashCameraLine, 0) == 0) << message;
            EXPECT_EQ(result.out.find("Exception"), std::string::npos) << GoldenImage::Describe(result);
            // The banner's dark band across the middle, its white line on it, in the banner's frame
            // only; the skater's blue jersey in the lower middle of the spray's.
            const auto band = [](const uint8_t* p) { return p[0] < 50 && p[1] < 60 && p[2] > 70 && p[2] < 115; };
            const auto line = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
            const int w = banner.width, h = banner.height;
            EXPECT_GT(GoldenImage::CountIn(banner, w * 3 / 16, h * 53 / 100, w * 13 / 16, h * 61 / 100, band), w * h / 40);
            EXPECT_GT(GoldenImage::CountIn(banner, w * 3 / 16, h * 53 / 100, w * 13 / 16, h * 61 / 100, line), 60);
            EXPECT_LT(GoldenImage::CountIn(spray, w * 3 / 16, h * 53 / 100, w * 13 / 16, h * 61 / 100, band), 100);
            const auto jersey = [](const uint8_t* p) { return p[2] > 150 && p[0] < 80 && p[1] < 120; };
            EXPECT_GT(GoldenImage::CountIn(spray, w * 2 / 5, h / 3, w * 3 / 5, h * 4 / 5, jersey), 100);
            EXPECT_TRUE(GoldenImage::MatchesReference(banner, std::string(BuildPaths::kGameTestsSourceFolder) + "/Session/PropsBanner.png"));
            EXPECT_TRUE(GoldenImage::MatchesReference(spray, std::string(BuildPaths::kGameTestsSourceFolder) + "/Session/PropsSpray.png"));
        }

        // The bests a run of the session submitted, in order, from its log's lines.
        std::vector<long> SubmittedBests(const std::vector<std::string>& messages)
        {
            const std::string prefix = "Social: best distance ";
            std::vector<long> bests;
            for (const std::string& message : messages)
                if (message.rfind(prefix, 0) == 0)
                    bests.push_back(std::strtol(message.c_str() + prefix.size(), nullptr, 10));
            return bests;
        }

        // The props' session as recorded, in the batch-mode player the recorder and the checks
        // run and in the player program, each on its own fresh preferences: both submit the same
        // bests, run after run. The player program is started whenever the process started, so
        // what the game decides on a reading of a real clock (a wait in real seconds, the date's
        // whole seconds a piece is drawn with) must land on the same frame as in the batch-mode
        // player.
        TEST(GamePropsSession, ThePlayerProgramSubmitsTheBatchModePlayersBests)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("game-props-bests", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(LinkGameDataFolder(bundle));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            std::vector<HostFeedEvent> events;
            std::string error;
            ASSERT_TRUE(LoadHostEventFeed(kPropsFeedPath, events, error)) << error;
            const std::string batchBests = AppendPathName(bundle, "batch-bests.txt");
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "batch-config").c_str(), 1), 0);
            const bool played = RunInChildProcess([&bundle, &events, &batchBests] {
                s_Scenario = Scenario::Skater;
                HostEventFeedPlayer feed(std::move(events));
                FeedRun run;
                run.player.window.SetPixelSize(640, 360);
                if (!InstallFixedClock(run.player) || !run.player.Start(bundle, &feed))
                    return false;
                LogCapture log;
                while (run.frame < kPropsComparedFrames)
                    run.Frame();
                std::ofstream out(batchBests);
                for (const long best : SubmittedBests(log.Messages()))
                    out << best << "\n";
                run.player.Quit();
                return static_cast<bool>(out);
            });
            ASSERT_TRUE(played) << "the batch-mode player played the props' feed";
            std::vector<long> batch;
            std::ifstream in(batchBests);
            for (long best = 0; in >> best;)
                batch.push_back(best);
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "program-config").c_str(), 1), 0);
            const PlayerProcessResult result = RunProgram(BuildPaths::kSessionPlayerPath,
                { "-headless", "-bundlePath", bundle, "-frames", std::to_string(kPropsComparedFrames), "-screenshot", AppendPathName(bundle, "last.png"), "-eventFeed",
                    kPropsFeedPath },
                nullptr, 0);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_EQ(result.exitStatus, 0) << GoldenImage::Describe(result);
            // The first run sets a best, and later runs beat it.
            EXPECT_GE(batch.size(), 2u);
            const std::vector<long> program = SubmittedBests(SplitLoginMessages(result.out).others);
            EXPECT_EQ(program, batch);
        }
    }
}
