// The built orvix-player end to end: without data, on the default data, on a "mainData" that lacks
// the player settings, and with its own options.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"
#include "tools/DefaultData/GISampleScene.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The default data is the game's, whose start-up scene signs in to the (offline) online backend on
    // every start: it announces the login, then logs its one outcome. The other logged messages.
    std::vector<std::string> MessagesBesideTheLogin(const std::string& output, int& outcomes)
    {
        std::vector<std::string> others;
        outcomes = 0;
        for (const std::string& message : FindLoggedMessages(output))
        {
            if (message.find("Online login: signing in with the device id") != std::string::npos)
                continue;
            if (message.rfind("Online login failed: ", 0) == 0 || message.rfind("Online login: player ", 0) == 0)
            {
                ++outcomes;
                continue;
            }
            others.push_back(message);
        }
        return others;
    }

    // A run too short to reach the start-up scene's start may log no outcome yet; never two.
    std::vector<std::string> MessagesBesideOneLogin(const std::string& output, bool reached = true)
    {
        int outcomes = 0;
        std::vector<std::string> others = MessagesBesideTheLogin(output, outcomes);
        if (outcomes > 1 || (reached && outcomes == 0))
            others.push_back("the login's outcome was logged " + std::to_string(outcomes) + " times");
        return others;
    }
    // Width and height from a PNG's header; zeros when the file is not there.
    std::pair<unsigned, unsigned> PngSize(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return { 0u, 0u };
        unsigned char header[24] = {};
        const size_t read = std::fread(header, 1, sizeof(header), file);
        std::fclose(file);
        if (read != sizeof(header) || std::string(reinterpret_cast<const char*>(header) + 1, 3) != "PNG")
            return { 0u, 0u };
        const unsigned width = unsigned(header[16]) << 24 | unsigned(header[17]) << 16 | unsigned(header[18]) << 8 | header[19];
        const unsigned height = unsigned(header[20]) << 24 | unsigned(header[21]) << 16 | unsigned(header[22]) << 8 | header[23];
        return { width, height };
    }

    std::string NoMainData(const std::string& bundle)
    {
        return "No mainData file was found in '" + bundle + "/Data', quitting player!\n   engine intialization failed\n";
    }
    const char* const kEngineVersion = "Initialize engine version: 7.2.3p3 (5f0c2e9a71d4)\n";

    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    using GoldenImage::Describe;

    TEST(PlayerProgramTest, LoggedMessagesAreFoundInBothConsoleForms)
    {
        // What the log prints for a one-line and a two-line message, between plain console lines.
        const std::string output =
            "-> applicationDidBecomeActive()\n"
            "Initialize engine version: 7.2.3p3 (5f0c2e9a71d4)\n"
            "A thing is missing (Filename: a.cpp Line: 12)\n"
            "Loading manager failed, creating from code 98\n"
            "The resource X could not be loaded\n"
            " \n"
            "(Filename: b.cpp Line: 7)\n"
            "\n"
            "Number seven (Error: 7 Filename: c.cpp Line: 1)\n"
            "a plain line (Filename without the form\n";
        const std::vector<std::string> expected = {
            "A thing is missing (Filename: a.cpp Line: 12)",
            "Loading manager failed, creating from code 98\nThe resource X could not be loaded\n \n(Filename: b.cpp Line: 7)",
            "Number seven (Error: 7 Filename: c.cpp Line: 1)",
        };
        EXPECT_EQ(FindLoggedMessages(output), expected);
        EXPECT_TRUE(FindLoggedMessages("-> applicationDidFinishLaunching()\nNo mainData file was found, quitting player!\n").empty());
    }

    TEST(PlayerProgramTest, WithoutMainDataItPrintsTheTwoLinesAndExitsWithOne)
    {
        TempFolder empty;
        const std::string withData = empty.Child("WithEmptyData");
        ASSERT_EQ(mkdir(withData.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((withData + "/Data").c_str(), 0755), 0);
        // No Data folder at all, and a Data folder without mainData.
        for (const std::string& bundle : { empty.Path(), withData })
        {
            const PlayerProcessResult result = RunPlayer({ "-batchmode", "-bundlePath", bundle });
            EXPECT_EQ(result.exitStatus, 1) << Describe(result);
            EXPECT_NE(result.out.find(NoMainData(bundle)), std::string::npos) << Describe(result);
            EXPECT_EQ(result.out.find("Initialize engine version"), std::string::npos) << Describe(result);
        }
    }

    TEST(PlayerProgramTest, OnTheDefaultDataItRunsTheFramesAndShutsDownCleanly)
    {
        // The build's default data is the fallback bundle: no -bundlePath.
        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "5" });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_EQ(CountOf(result.out, kEngineVersion), 1u) << Describe(result);
        EXPECT_EQ(MessagesBesideOneLogin(result.out), std::vector<std::string>()) << Describe(result);
        EXPECT_EQ(FindLoggedMessages(result.err), std::vector<std::string>()) << Describe(result);
        // The shell's lifecycle lines, in order; the frame limit ends the process inside the loop,
        // so no terminate event follows.
        const size_t launched = result.out.find("-> applicationDidFinishLaunching()\n");
        const size_t active = result.out.find("-> applicationDidBecomeActive()\n");
        const size_t graphics = result.out.find(kEngineVersion);
        EXPECT_NE(launched, std::string::npos) << Describe(result);
        EXPECT_LT(launched, active) << Describe(result);
        EXPECT_LT(active, graphics) << Describe(result);
        EXPECT_EQ(result.out.find("-> applicationWillTerminate()"), std::string::npos) << Describe(result);
    }

    TEST(PlayerProgramTest, UnderApiMetalItRunsTheFramesOnTheSoftwareMetalDevice)
    {
        const PlayerProcessResult result = RunPlayer({ "-bundlePath", BuildPaths::kDefaultBundlePath, "-headless", "-api", "metal", "-frames", "10" });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_EQ(CountOf(result.out, "Initializing Metal device caps\n"), 1u) << Describe(result);
        EXPECT_EQ(MessagesBesideOneLogin(result.out, false), std::vector<std::string>()) << Describe(result);
        EXPECT_EQ(result.err.find("Metal validation error"), std::string::npos) << Describe(result);
        // The built-in and default-data shaders carry Metal programs.
        EXPECT_EQ(result.out.find("WARNING: Shader "), std::string::npos) << Describe(result);
    }

    // Outside batch mode the player renders with OpenGL ES into the headless pbuffer: the probe's
    // choice narrowed by -api, the last presented frame written by -screenshot.
    TEST(PlayerProgramTest, WithoutBatchModeItRendersThroughTheOpenGLESDevice)
    {
        TempFolder folder;
        const std::string shot = AppendPathName(folder.Path(), "shot.png");
        struct Case
        {
            std::vector<std::string> arguments;
            int exitStatus;
            const char* line;
        };
        const Case cases[] = {
            { { "-headless", "-frames", "10", "-screenshot", shot }, 0, "OPENGL LOG: Creating OpenGL ES 3.0 graphics device\n" },
            { { "-frames", "3", "-api", "gles2" }, 0, "OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n" },
            { { "-frames", "3", "-api", "none" }, 1, "gfx device intialization failed" },
        };
        for (const Case& c : cases)
        {
            const PlayerProcessResult result = RunPlayer(c.arguments);
            const std::string label = c.arguments[2] + " " + c.arguments[3];
            EXPECT_EQ(result.exitStatus, c.exitStatus) << label << "\n" << Describe(result);
            EXPECT_NE((result.out + result.err).find(c.line), std::string::npos) << label << "\n" << Describe(result);
            if (c.exitStatus == 0)
            {
                EXPECT_NE(result.out.find("Renderer:"), std::string::npos) << label;
                // The default data's shaders and material load on the device without a warning.
                EXPECT_EQ(result.out.find("WARNING: Shader "), std::string::npos) << label << "\n" << Describe(result);
                EXPECT_EQ(MessagesBesideOneLogin(result.out), std::vector<std::string>()) << label << "\n" << Describe(result);
                EXPECT_EQ(FindLoggedMessages(result.err), std::vector<std::string>()) << label << "\n" << Describe(result);
            }
        }
        // A PNG of the screen the player renders (the virtual screen, 640 x 360, without a window).
        EXPECT_EQ(PngSize(shot), std::make_pair(640u, 360u));
    }

    // The virtual screen's size and scale come from the host settings: the pixel size is their
    // product, and an unfit value keeps the default.
    TEST(PlayerProgramTest, TheVirtualScreenFollowsTheHostSettings)
    {
        struct Case
        {
            const char* settings;
            std::pair<unsigned, unsigned> size;
        };
        const Case cases[] = {
            { "VirtualScreenWidth = 320\nVirtualScreenHeight = 200\nVirtualScreenScale = 2\n", { 640u, 400u } },
            { "VirtualScreenWidth = wide\nVirtualScreenHeight = -5\n", { 640u, 360u } },
        };
        for (const Case& c : cases)
        {
            TempFolder bundle;
            ASSERT_EQ(symlink(AppendPathName(BuildPaths::kDefaultBundlePath, "Data").c_str(), bundle.Child("Data").c_str()), 0);
            FILE* file = std::fopen(bundle.Child("HostSettings.txt").c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fputs(c.settings, file);
            std::fclose(file);
            const std::string shot = bundle.Child("shot.png");
            const PlayerProcessResult result = RunPlayer({ "-headless", "-bundlePath", bundle.Path(), "-frames", "3", "-screenshot", shot });
            EXPECT_EQ(result.exitStatus, 0) << c.settings << Describe(result);
            EXPECT_EQ(PngSize(shot), c.size) << c.settings;
        }
    }

    // The batch-mode run above starts the audio kit from this manager on the null output; its
    // start-up and mixing are checked in-process by the audio tests.
    TEST(PlayerProgramTest, TheDefaultDataCarriesAnAudioManager)
    {
        EXPECT_TRUE(RunToolInChildProcess([] {
            const std::vector<int32_t> classIDs = GetStoredGlobalManagerClasses();
            return std::find(classIDs.begin(), classIDs.end(), AudioManager::kClassID) != classIDs.end();
        }));
    }

    TEST(PlayerProgramTest, TheDefaultDataCarriesThe2DPhysicsSettings)
    {
        EXPECT_TRUE(RunToolInChildProcess([] {
            const std::vector<int32_t> classIDs = GetStoredGlobalManagerClasses();
            return std::find(classIDs.begin(), classIDs.end(), Physics2DSettings::kClassID) != classIDs.end();
        }));
    }

    // Every manager the start loads is in the default data: none is made from code (the delayed-call
    // manager has no fields, and was left out of the data for that).
    TEST(PlayerProgramTest, TheDefaultDataHoldsEveryGlobalManagerTheStartLoads)
    {
        const PlayerProcessResult result = RunPlayer({ "-bundlePath", BuildPaths::kDefaultBundlePath, "-frames", "1", "-batchmode" });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_EQ(result.out.find("Loading manager failed"), std::string::npos) << Describe(result);
        EXPECT_TRUE(RunToolInChildProcess([] {
            const std::vector<int32_t> classIDs = GetStoredGlobalManagerClasses();
            return std::find(classIDs.begin(), classIDs.end(), DelayedCallManager::kClassID) != classIDs.end();
        }));
    }

    TEST(PlayerProgramTest, ATerminationSignalShutsThePlayerDownWithTheTerminateEvent)
    {
        // No frame limit: only the signal, sent once graphics are up, ends the run.
        const PlayerProcessResult result = RunPlayer({ "-bundlePath", BuildPaths::kDefaultBundlePath, "-batchmode" }, kEngineVersion);
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_NE(result.out.find(std::string(kEngineVersion)), std::string::npos) << Describe(result);
        EXPECT_NE(result.out.find("-> applicationWillTerminate()\n"), std::string::npos) << Describe(result);
        EXPECT_EQ(FindLoggedMessages(result.out), std::vector<std::string>()) << Describe(result);
    }

    // A termination signal during a load that does not come back (the start-up after reading
    // mainData, a frame) is not waited out: the process ends with 128 + 15 well within the bound
    // here, which is loose on purpose (the player's own grace period is under a second).
    TEST(PlayerProgramTest, ATerminationSignalDuringALoadThatDoesNotReturnEndsThePlayerAtOnce)
    {
        const char* const places[] = { "launch", "frame" };
        for (const char* place : places)
        {
            const std::string stalling = std::string("stalling in ") + place + "\n";
            const PlayerProcessResult result =
                RunProgram(BuildPaths::kStallingPlayerPath, { std::string("--stall-at=") + place, "-batchmode" }, stalling.c_str(), 20);
            EXPECT_FALSE(result.killed) << place << "\n" << Describe(result);
            EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << place << "\n" << Describe(result);
            EXPECT_LT(result.secondsAfterTerminate, 5.0) << place;
            EXPECT_NE(result.out.find(stalling), std::string::npos) << place << "\n" << Describe(result);
            EXPECT_NE(result.err.find("orvix-player: signal 15 was not taken within the grace period"), std::string::npos) << place << "\n" << Describe(result);
            EXPECT_EQ(result.out.find("-> applicationWillTerminate()"), std::string::npos) << place << "\n" << Describe(result);
        }
    }

    TEST(PlayerProgramTest, TheDefaultBundleCanBeNamedExplicitly)
    {
        const PlayerProcessResult result = RunPlayer({ "-bundlePath", BuildPaths::kDefaultBundlePath, "-frames", "1", "-batchmode" });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_EQ(CountOf(result.out, kEngineVersion), 1u) << Describe(result);
    }

    TEST(PlayerProgramTest, AMainDataWithoutPlayerSettingsFailsAtThePreload)
    {
        TempFolder bundle;
        const std::string dataFolder = bundle.Child("Data");
        ASSERT_EQ(mkdir(dataFolder.c_str(), 0755), 0);
        const bool written = RunToolInChildProcess([&dataFolder] {
            std::vector<int32_t> classIDs = GetStoredGlobalManagerClasses();
            if (std::find(classIDs.begin(), classIDs.end(), PlayerSettings::kClassID) == classIDs.end())
                return false;
            classIDs.erase(std::remove(classIDs.begin(), classIDs.end(), PlayerSettings::kClassID), classIDs.end());
            return WriteDefaultMainData(dataFolder, classIDs);
        });
        ASSERT_TRUE(written);

        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-bundlePath", bundle.Path() });
        EXPECT_EQ(result.exitStatus, 1) << Describe(result);
        EXPECT_NE(result.out.find("PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0\n"
                                  "   engine intialization failed\n"),
            std::string::npos)
            << Describe(result);
    }

    // On the null device the realtime GI sample cannot render albedo: each system's render says so,
    // and the player still runs its frames and exits cleanly.
    TEST(PlayerProgramTest, InBatchModeTheGISamplesAlbedoFailsWithItsMessageAndThePlayerExitsZero)
    {
        TempFolder bundle;
        const std::string dataFolder = bundle.Child("Data");
        ASSERT_EQ(mkdir(dataFolder.c_str(), 0755), 0);
        ASSERT_TRUE(RunToolInChildProcess([&dataFolder] { return WriteGISampleDataFolder(dataFolder); }));

        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "10", "-bundlePath", bundle.Path() });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_NE(result.out.find(kGIAlbedoNeedsDeviceMessage), std::string::npos) << Describe(result);
    }

    TEST(PlayerProgramTest, HelpAndBadOptions)
    {
        struct Case
        {
            std::vector<std::string> arguments;
            int exitStatus;
            const char* out;
            const char* err;
        };
        const Case cases[] = {
            { { "--help" }, 0, "usage: orvix-player", "" },
            { { "-frames", "none", "-batchmode" }, 2, "", "orvix-player: -frames needs a frame count" },
            { { "-frames" }, 2, "", "orvix-player: -frames needs a frame count" },
            { { "-bundlePath" }, 2, "", "orvix-player: -bundlePath needs a value" },
            { { "-api", "vulkan" }, 2, "", "orvix-player: -api needs one of gles3, gles2, metal, none" },
        };
        for (const Case& c : cases)
        {
            const PlayerProcessResult result = RunPlayer(c.arguments);
            EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments[0] << "\n" << Describe(result);
            EXPECT_NE(result.out.find(c.out), std::string::npos) << Describe(result);
            EXPECT_NE(result.err.find(c.err), std::string::npos) << Describe(result);
            // Nothing of the engine started.
            EXPECT_EQ(result.out.find("-> applicationDidFinishLaunching()"), std::string::npos) << Describe(result);
        }
    }
}
