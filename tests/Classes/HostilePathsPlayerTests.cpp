// The built player against a damaged or hostile install and bad options: a named pipe in place of a
// data file, a screen-shot path that is a device, a folder or a link (or has a link planted beside
// it), a relative bundle path, a missing shared-assets file, a termination signal in the first
// millisecond, a display that does not answer, and options it does not know.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"

extern char** environ;

// Named: the file is batched with others whose file-local helpers share these names.
namespace HostilePathsPlayer
{
    const std::string kDefaultDataFolder = std::string(BuildPaths::kDefaultBundlePath) + "/Data";

    using GoldenImage::Describe;

    std::string ReadText(const std::string& path)
    {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "rb"))
        {
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
                text.append(buffer, got);
            std::fclose(file);
        }
        return text;
    }

    void WriteText(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // A bundle whose Data/ links every file of the default data, but for the one left out.
    void LinkDefaultData(const TempFolder& bundle, const std::string& leftOut)
    {
        const std::string data = bundle.Child("Data");
        ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
        DIR* listing = opendir(kDefaultDataFolder.c_str());
        ASSERT_NE(listing, nullptr);
        while (const dirent* entry = readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == leftOut)
                continue;
            EXPECT_EQ(symlink((kDefaultDataFolder + "/" + name).c_str(), (data + "/" + name).c_str()), 0) << name;
        }
        closedir(listing);
    }

    // The PNG signature: what a stored screen shot begins with.
    bool IsPng(const std::string& path)
    {
        return ReadText(path).compare(0, 4, "\x89PNG") == 0;
    }

    TEST(HostilePathsPlayerTest, ANamedPipeInPlaceOfADataFileIsRefusedAtOnce)
    {
        struct Case
        {
            const char* file;
            int exitStatus;
            // Part of what the refusal logs.
            const char* logged;
        };
        const Case cases[] = {
            { "mainData", 1, "mainData" },
            { "mainData.resource", 0, "mainData.resource' is not a regular file" },
            { "sharedassets0.assets", 0, "The shared assets file 'sharedassets0.assets' of the level 'mainData' could not be opened" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.file);
            TempFolder bundle;
            LinkDefaultData(bundle, c.file);
            // Nobody ever writes to the pipe: an open that waits for a writer would never return.
            ASSERT_EQ(mkfifo((bundle.Child("Data") + "/" + c.file).c_str(), 0600), 0);
            const auto start = std::chrono::steady_clock::now();
            const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "3", "-bundlePath", bundle.Path() });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(result.exitStatus, c.exitStatus) << Describe(result);
            EXPECT_NE(result.out.find(c.logged), std::string::npos) << Describe(result);
            EXPECT_LT(seconds, 10.0);
        }
    }

    TEST(HostilePathsPlayerTest, ALevelWithoutItsSharedAssetsIsNamed)
    {
        TempFolder bundle;
        LinkDefaultData(bundle, "sharedassets0.assets");
        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "2", "-bundlePath", bundle.Path() });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        const std::string named = "The shared assets file 'sharedassets0.assets' of the level 'mainData' could not be opened";
        EXPECT_NE(result.out.find(named), std::string::npos) << Describe(result);
        EXPECT_EQ(result.out.find(named), result.out.rfind(named)) << "said once\n" << Describe(result);
    }

    TEST(HostilePathsPlayerTest, AScreenShotNeverReplacesOrWritesThroughWhatIsNotAPlainFile)
    {
        TempFolder folder;
        const std::string victim = folder.Child("victim.txt");
        WriteText(victim, "precious");
        const std::string pipe = folder.Child("pipe.png");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const std::string subfolder = folder.Child("folder.png");
        ASSERT_EQ(mkdir(subfolder.c_str(), 0755), 0);
        const std::string link = folder.Child("link.png");
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);

        struct Case
        {
            const char* name;
            std::string path;
        };
        std::vector<Case> cases = { { "a named pipe", pipe }, { "a folder", subfolder }, { "a link to a file", link } };
        // As root a rename over a device replaces it; only a user who cannot is given one.
        if (geteuid() != 0)
            cases.push_back({ "a device", "/dev/null" });
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            struct stat before;
            ASSERT_EQ(lstat(c.path.c_str(), &before), 0);
            const PlayerProcessResult result = RunPlayer({ "-headless", "-frames", "2", "-screenshot", c.path });
            EXPECT_EQ(result.exitStatus, 1) << Describe(result);
            EXPECT_NE(result.out.find("Failed to store screen shot to '" + c.path + "': '" + c.path + "' exists and is not a regular file"),
                std::string::npos)
                << Describe(result);
            struct stat after;
            ASSERT_EQ(lstat(c.path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        EXPECT_EQ(ReadText(victim), "precious");
        EXPECT_EQ(folder.ListNames(), "folder.png link.png pipe.png victim.txt") << "no temporary is left";

        // A link planted at the name a fixed temporary would have: the shot is stored beside it,
        // and the link and what it names are left alone.
        const std::string shot = folder.Child("s.png");
        ASSERT_EQ(symlink(victim.c_str(), (shot + ".tmp").c_str()), 0);
        const PlayerProcessResult planted = RunPlayer({ "-headless", "-frames", "2", "-screenshot", shot });
        EXPECT_EQ(planted.exitStatus, 0) << Describe(planted);
        EXPECT_TRUE(IsPng(shot));
        EXPECT_EQ(ReadText(victim), "precious");
        char target[PATH_MAX] = {};
        ASSERT_GT(readlink((shot + ".tmp").c_str(), target, sizeof(target) - 1), 0);
        EXPECT_EQ(std::string(target), victim);
        EXPECT_EQ(folder.ListNames(), "folder.png link.png pipe.png s.png s.png.tmp victim.txt");
    }

    TEST(HostilePathsPlayerTest, ARelativeBundlePathRuns)
    {
        TempFolder bundle;
        LinkDefaultData(bundle, "");
        // The bundle named from the working folder by a path that climbs to the root first.
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
        std::string relative;
        for (const char* c = here; *c != '\0'; ++c)
            if (*c == '/' && c[1] != '\0')
                relative += "../";
        relative += "./" + bundle.Path().substr(1);
        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "3", "-bundlePath", relative });
        EXPECT_EQ(result.exitStatus, 0) << relative << "\n" << Describe(result);
        EXPECT_EQ(result.out.find("Could"), std::string::npos) << Describe(result);
    }

    TEST(HostilePathsPlayerTest, OptionsItDoesNotKnowAreRefusedAndTheShortHelpIsHelp)
    {
        struct Case
        {
            std::vector<std::string> arguments;
            int exitStatus;
            const char* out;
            const char* err;
        };
        const Case cases[] = {
            { { "-foo" }, 2, "", "orvix-player: unknown option \"-foo\"" },
            { { "-batchmode", "stray" }, 2, "", "orvix-player: unexpected argument \"stray\"" },
            { { "-frames", "3", "4" }, 2, "", "orvix-player: unexpected argument \"4\"" },
            { { "-h" }, 0, "usage: orvix-player", "" },
            { { "--frames", "30" }, 2, "", "orvix-player: unknown option \"--frames\"" },
            { { "-frames=30" }, 2, "", "orvix-player: unknown option \"-frames=30\"" },
            { { "-frames", " 5" }, 2, "", "orvix-player: -frames needs a frame count, a whole number of 1 or more; \" 5\" is not one" },
            { { "-frames", "+5" }, 2, "", "\"+5\" is not one" },
            { { "-frames", "5", "-batchmode", "-frames", "6" }, 2, "", "orvix-player: -frames is given twice" },
        };
        for (const Case& c : cases)
        {
            const PlayerProcessResult result = RunPlayer(c.arguments);
            EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments[0] << "\n" << Describe(result);
            EXPECT_NE(result.out.find(c.out), std::string::npos) << Describe(result);
            EXPECT_NE(result.err.find(c.err), std::string::npos) << Describe(result);
            EXPECT_EQ(result.out.find("-> applicationDidFinishLaunching()"), std::string::npos) << Describe(result);
        }
    }

    // A feed is read whole before the engine starts: one that cannot be read, or holds a line that
    // is not an event, is refused by name; a good one is played (its terminate event ends a run
    // that has no frame limit).
    TEST(HostilePathsPlayerTest, AnEventFeedIsPlayedOrRefusedBeforeTheEngineStarts)
    {
        TempFolder folder;
        WriteText(folder.Child("bad.feed"), "# taps\n2 finger down 0 0.5 0.5\n3 finger sideways 0 0.5 0.5\n");
        WriteText(folder.Child("quit.feed"), "2 finger down 0 0.5 0.5\n3 finger up 0 0.5 0.5\n5 terminate\n");
        struct Case
        {
            std::vector<std::string> arguments;
            int exitStatus;
            const char* err;
        };
        const Case cases[] = {
            { { "-batchmode", "-eventFeed" }, 2, "orvix-player: -eventFeed needs a value" },
            { { "-batchmode", "-eventFeed", folder.Child("missing.feed") }, 2, "orvix-player: the event feed cannot be played: " },
            { { "-batchmode", "-eventFeed", folder.Child("bad.feed") }, 2, "orvix-player: the event feed cannot be played: line 3: " },
        };
        for (const Case& c : cases)
        {
            const PlayerProcessResult result = RunPlayer(c.arguments);
            EXPECT_EQ(result.exitStatus, c.exitStatus) << c.arguments.back() << "\n" << Describe(result);
            EXPECT_NE(result.err.find(c.err), std::string::npos) << Describe(result);
            EXPECT_EQ(result.out.find("-> applicationDidFinishLaunching()"), std::string::npos) << Describe(result);
        }
        const PlayerProcessResult played = RunPlayer({ "-batchmode", "-eventFeed", folder.Child("quit.feed") });
        EXPECT_EQ(played.exitStatus, 0) << Describe(played);
        EXPECT_NE(played.out.find("-> applicationWillTerminate()"), std::string::npos) << Describe(played);
    }

    // A clock start date that is no date is named, and the run goes on on the system clock.
    TEST(HostilePathsPlayerTest, AClockStartDateThatIsNoDateIsNamedAndTheRunGoesOn)
    {
        TempFolder bundle;
        LinkDefaultData(bundle, "");
        WriteText(bundle.Child("HostSettings.txt"), "ClockStartDate = 2026-02-30\n");
        const PlayerProcessResult result = RunPlayer({ "-batchmode", "-frames", "3", "-bundlePath", bundle.Path() });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_NE(result.err.find("orvix-player: HostSettings.txt: ClockStartDate needs a date YYYY-MM-DD from 1970 on; \"2026-02-30\" is not one; "
                                  "the system clock is used"),
            std::string::npos)
            << Describe(result);
    }

    // Waits for the child for at most the bound; -1 when it is still running (it is killed then).
    int WaitBounded(pid_t pid, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid)
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }

    // The signals the process blocks, from /proc; false once it is gone.
    bool ReadBlockedSignals(pid_t pid, unsigned long long& blocked)
    {
        const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
        const size_t at = status.find("SigBlk:\t");
        if (at == std::string::npos || status.find("State:\tZ") != std::string::npos)
            return false;
        blocked = std::strtoull(status.c_str() + at + 8, nullptr, 16);
        return true;
    }

    // A process cannot block a signal before its own first instruction runs (the loader maps and
    // relocates it first), so the signal goes the moment the player blocks: that moment must come
    // before the engine's static set-up and main print anything, and from then on the signal must
    // end the run as the watch decides, never by its default action. Seeing the block and then no
    // output proves the order; on a loaded machine the player may print between the two looks, so
    // the order must be seen in some run, as it never would be if the player printed first.
    TEST(HostilePathsPlayerTest, ATerminationSignalFromTheFirstMomentEndsTheRunAsTheWatchDecides)
    {
        const unsigned long long terminationSignals = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
        int runsBlockedBeforeOutput = 0;
        for (int signalNumber : { SIGTERM, SIGINT })
            for (int run = 0; run < 3; ++run)
            {
                SCOPED_TRACE(signalNumber);
                std::vector<std::string> texts = { BuildPaths::kPlayerPath, "-batchmode" };
                std::vector<char*> argv = { texts[0].data(), texts[1].data(), nullptr };
                int outPipe[2];
                ASSERT_EQ(pipe(outPipe), 0);
                posix_spawn_file_actions_t actions;
                posix_spawn_file_actions_init(&actions);
                posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
                posix_spawn_file_actions_addclose(&actions, outPipe[0]);
                posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
                pid_t pid = 0;
                ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
                posix_spawn_file_actions_destroy(&actions);
                close(outPipe[1]);

                unsigned long long blocked = 0;
                while (ReadBlockedSignals(pid, blocked) && (blocked & terminationSignals) != terminationSignals)
                {
                }
                pollfd output = { outPipe[0], POLLIN, 0 };
                if (poll(&output, 1, 0) == 0)
                    ++runsBlockedBeforeOutput;
                kill(pid, signalNumber);
                const int status = WaitBounded(pid, 30);
                close(outPipe[0]);
                ASSERT_NE(status, -1) << "the player outlived the signal";
                EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                if (WIFEXITED(status))
                {
                    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + signalNumber) << WEXITSTATUS(status);
                }
            }
        EXPECT_GT(runsBlockedBeforeOutput, 0) << "the player printed before it blocked the signals";
    }

    TEST(HostilePathsPlayerTest, ADisplayThatDoesNotAnswerFallsBackToHeadless)
    {
        ScopedEnvironment display("DISPLAY", ":97");
        ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
        const PlayerProcessResult result = RunPlayer({ "-frames", "3" });
        EXPECT_EQ(result.exitStatus, 0) << Describe(result);
        EXPECT_NE(result.out.find("No display to open a window on ("), std::string::npos) << Describe(result);
        EXPECT_NE(result.out.find("); running headless.\n"), std::string::npos) << Describe(result);
        EXPECT_EQ(result.out.find("OpenGLES error"), std::string::npos) << Describe(result);
        EXPECT_EQ(result.out.find("each frame is copied into it"), std::string::npos) << Describe(result);
    }
}
