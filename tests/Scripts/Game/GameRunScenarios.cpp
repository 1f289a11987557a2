// The game as the default data folder holds it: the start-up scene going on to the play scene in the
// headless player, the play scene's resting state before a run, and the golden image of the rink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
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
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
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
        const char* const kRinkReferencePath = ORVIX_HOST_TESTS_SOURCE_FOLDER "/GameRinkReference.png";
        // The host setting that starts the script layer's clock at a fixed date.
        const char* const kFixedClock = "ClockStartDate = 2026-01-05\n";

        std::string TextOf(OrvixEngine::UI::Text* text) { return text != nullptr && text->m_Text != nullptr ? Tarmic::StringToUTF8(text->m_Text) : "<none>"; }

        bool Enabled(OrvixEngine::Behaviour* behaviour) { return behaviour != nullptr && behaviour->GetEnabled(); }

        // The game's bundle under the fixed clock, written as the default data is, with a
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
            const bool written = RunInChildProcess([&bundle] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteGameDataFolder(AppendPathName(bundle, "Data"));
            });
            return written ? bundle : "";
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
            std::string logged;
            for (const std::string& message : log.Messages())
                logged += message + "\n";
            Check(logged.empty(), "nothing was logged:\n" + logged);
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        using GameRunTest = ScenarioTest;

        TEST_F(GameRunTest, TheStartupSceneGoesOnToThePlaySceneAtRest)
        {
            EXPECT_EXIT(StartupGoesOnToThePlaySceneScenario(), testing::ExitedWithCode(0), "");
        }

        const char* const kRunFeedPath = ORVIX_GAME_TESTS_SOURCE_FOLDER "/GameRun.feed";
        // The frames the start-up and the loading scene take before the play scene's first: the
        // loading screen shows for two seconds; the feed's frames count them too.
        constexpr int kLoadingFrames = 63;

        // The committed feed in batch mode: the start-up scene goes on through the loading scene to the play scene, the feed's
        // tap starts the run, a short press on the right control steps a lane aside, both controls
        // evade, a hold brakes after 0.3 s, and on the first play the tour marker stops time.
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
            HostEventFeedPlayer feed(std::move(events));
            BatchModePlayer player;
            // Batch mode has no screen of its own: the feed's touches are placed on this one.
            player.window.SetPixelSize(640, 360);
            Check(player.Start(bundle, &feed), "the player started on the game's bundle with the feed");
            int frame = 1;
            const auto runTo = [&player, &frame](int last) {
                for (; frame < last; ++frame)
                    player.Frame(kFrame);
            };
            runTo(kLoadingFrames + 29);
            Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
            Check(controller != nullptr && OrvixEngine::Application::get_loadedLevel() == kPlaySceneIndex, "the start-up scene went on to the play scene");
            if (controller == nullptr)
                EndChild();
            Check(!controller->IsRunStarted(), "no run before the tap");
            const int32_t playsBefore = Game::SaveData::Instance()->GetPlayCount();
            runTo(kLoadingFrames + 33);
            Check(controller->IsRunStarted(), "the tap started the run");

            Game::PlayerController* skater = controller->player;
            runTo(kLoadingFrames + 40);
            const OrvixEngine::Vector3 before = skater->GetTarget();
            runTo(kLoadingFrames + 41);
            Check(controller->hud->rightHeld, "a press on the right control reaches its hub");
            runTo(kLoadingFrames + 46);
            const OrvixEngine::Vector3 after = skater->GetTarget();
            Check(std::fabs(std::fabs(after.z - before.z) - skater->laneWidth) < 0.01f,
                "the right control steps one lane aside: " + std::to_string(before.z) + " to " + std::to_string(after.z));
            runTo(kLoadingFrames + 52);
            Check(skater->IsEvading(), "both controls together evade");
            runTo(kLoadingFrames + 64);
            const float held = skater->GetSpeed();
            runTo(kLoadingFrames + 70);
            Check(skater->GetSpeed() < held, "a hold brakes once it has lasted 0.3 s: " + std::to_string(held) + " to " + std::to_string(skater->GetSpeed()));
            // The run has begun on the start line: no knock-down, no second start from a later tap.
            // On the first play the tour's marker on the first piece stops time.
            runTo(kLoadingFrames + 100);
            Check(OrvixEngine::Time::get_timeScale() == 0.0f, "the first play's tour marker stops time");
            Check(controller->IsRunStarted() && !controller->IsRunOver() && !controller->player->IsKnockedDown(), "the run goes on after the start");
            Check(Game::SaveData::Instance()->GetPlayCount() == playsBefore, "a run counts when it ends, not when it starts");
            player.Quit();
            std::system(("rm -rf '" + bundle + "'").c_str());
            EndChild();
        }

        TEST_F(GameRunTest, TheCommittedFeedStartsTheRunSteersEvadesBrakesAndTheFirstPlaysTourStopsTime)
        {
            EXPECT_EXIT(ScriptedRunScenario(), testing::ExitedWithCode(0), "");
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
            ASSERT_TRUE(RunToolInChildProcess([&bundle] { return WriteGameDataFolder(AppendPathName(bundle, "Data")); }));
            std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << kFixedClock;
            // A first play: preferences of the fixture's own, none saved yet.
            ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
            const std::string shot = AppendPathName(bundle, "frame.png");
            const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "243", "-screenshot", shot });
            GoldenImage::Picture frame;
            const bool read = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(run);
            EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);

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
    }
}
