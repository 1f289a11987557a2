// The engine's preference calls: where they go, where the device's file lives, and that the values
// outlive the process (the test binary runs itself again to read them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "tests/Runtime/Preferences/PlayerPrefsTestSupport.h"
#include "tests/Support/LogCapture.h"

extern char** environ;

namespace
{
    const char kChildVariable[] = "ORVIX_PREFS_RESTART_CHILD";

    // Points the configuration folder into a temporary folder, so the device's store is created
    // there; the store is released again when the test ends.
    class DevicePlayerPrefsTests : public ::testing::Test
    {
    protected:
        DevicePlayerPrefsTests()
            : m_ConfigHome("XDG_CONFIG_HOME", m_Folder.Path().c_str())
            , m_Home("HOME", m_Folder.Child("home").c_str())
        {
        }
        ~DevicePlayerPrefsTests() override { PlayerPrefs::OnPlayerQuit(); }

        std::string PrefsPath() const { return m_Folder.Path() + "/orvix3d/PlayerPrefs.dat"; }

        TempFolder m_Folder;
        ScopedEnvironment m_ConfigHome;
        ScopedEnvironment m_Home;
    };

    // Runs this test binary again on one test, with the environment given; its exit status.
    int RunSelf(const std::string& filter, const std::vector<std::string>& extraEnvironment)
    {
        std::vector<std::string> environment(extraEnvironment);
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        std::string program = "/proc/self/exe";
        std::string filterArgument = "--gtest_filter=" + filter;
        // Once and in order, whatever the parent's run asks for (a repeated second process would
        // read back what it saved itself).
        std::string repeat = "--gtest_repeat=1";
        std::string shuffle = "--gtest_shuffle=0";
        char* argv[] = { program.data(), filterArgument.data(), repeat.data(), shuffle.data(), nullptr };
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
}

TEST(PlayerPrefsTests, CallsReachTheInstalledStore)
{
    MemoryPlayerPrefsStore store;
    EXPECT_EQ(nullptr, PlayerPrefs::SetStore(&store));
    EXPECT_EQ(&store, &PlayerPrefs::GetStore());
    EXPECT_TRUE(PlayerPrefs::SetInt("StatsDone", 1));
    EXPECT_TRUE(PlayerPrefs::SetFloat("f", 2.5f));
    EXPECT_TRUE(PlayerPrefs::SetString("s@1", "text"));
    EXPECT_EQ(1, store.GetInt("StatsDone", 0));
    EXPECT_EQ(0, PlayerPrefs::GetInt("f", 0));
    EXPECT_EQ(2.5f, PlayerPrefs::GetFloat("f", 0.0f));
    EXPECT_EQ("text", PlayerPrefs::GetString("s_1", ""));
    EXPECT_TRUE(PlayerPrefs::HasKey("s@1"));
    PlayerPrefs::DeleteKey("f");
    EXPECT_FALSE(store.HasKey("f"));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(0u, store.GetEntries().Count());
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(&store, PlayerPrefs::SetStore(nullptr));
}

TEST(PlayerPrefsTests, TheDeviceFileLivesInTheUserConfigurationFolder)
{
    TempFolder folder;
    struct Case
    {
        const char* name;
        std::string configHome;
        std::string home;
        std::string expected;
    };
    const Case cases[] = {
        { "config home", folder.Child("xdg"), folder.Child("home"), folder.Child("xdg") + "/orvix3d/PlayerPrefs.dat" },
        { "home only", "", folder.Child("home"), folder.Child("home") + "/.config/orvix3d/PlayerPrefs.dat" },
        { "neither", "", "", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome.empty() ? nullptr : c.configHome.c_str());
        ScopedEnvironment home("HOME", c.home.empty() ? nullptr : c.home.c_str());
        EXPECT_EQ(c.expected, PlayerPrefs::GetDefaultPath());
    }
}

TEST_F(DevicePlayerPrefsTests, PauseAndQuitSaveTheDeviceStore)
{
    PlayerPrefs::SetInt("coins", 10);
    EXPECT_FALSE(PathExists(PrefsPath()));
    EXPECT_TRUE(PlayerPrefs::OnPlayerPauseChanged());
    EXPECT_TRUE(PathExists(PrefsPath()));

    PlayerPrefs::SetFloat("volume", 0.5f);
    EXPECT_TRUE(PlayerPrefs::OnPlayerQuit());
    // The next use loads the device's store again, from the file.
    EXPECT_EQ(10, PlayerPrefs::GetInt("coins", 0));
    EXPECT_EQ(0.5f, PlayerPrefs::GetFloat("volume", 0.0f));
}

TEST_F(DevicePlayerPrefsTests, AFailedSaveAtQuitIsReported)
{
    PlayerPrefs::SetInt("coins", 10);
    // A folder where the file should be: the rename over it fails.
    ASSERT_EQ(0, ::mkdir(PrefsPath().c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((PrefsPath() + "/keep").c_str(), 0700));
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::OnPlayerQuit());
    EXPECT_TRUE(log.Contains("Saving player preferences to '" + PrefsPath() + "' failed"));
}

TEST_F(DevicePlayerPrefsTests, ValuesSurviveARestartOfTheProcess)
{
    PlayerPrefs::SetInt("best distance", 412);
    PlayerPrefs::SetFloat("music volume", 0.25f);
    PlayerPrefs::SetString("outfit", std::string("red\nblue\0green", 15));
    ASSERT_TRUE(PlayerPrefs::OnPlayerQuit());

    const std::string environment = std::string(kChildVariable) + "=1";
    ASSERT_EQ(0, RunSelf("PlayerPrefsRestartChild.ReadsWhatTheParentSavedAndSavesItsOwn",
        { environment, "XDG_CONFIG_HOME=" + m_Folder.Path() }));

    // What the second process saved comes back here.
    EXPECT_EQ(7, PlayerPrefs::GetInt("written by the child", 0));
    EXPECT_EQ(413, PlayerPrefs::GetInt("best distance", 0));
}

// The second process of ValuesSurviveARestartOfTheProcess; skipped when run on its own.
TEST(PlayerPrefsRestartChild, ReadsWhatTheParentSavedAndSavesItsOwn)
{
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs only as the second process of DevicePlayerPrefsTests.ValuesSurviveARestartOfTheProcess";
    EXPECT_EQ(412, PlayerPrefs::GetInt("best distance", 0));
    EXPECT_EQ(0.0f, PlayerPrefs::GetFloat("best distance", 0.0f));
    EXPECT_EQ(0.25f, PlayerPrefs::GetFloat("music volume", 0.0f));
    EXPECT_EQ(0, PlayerPrefs::GetInt("music volume", 0));
    EXPECT_EQ(std::string("red\nblue\0green", 15), PlayerPrefs::GetString("outfit", ""));
    PlayerPrefs::SetInt("written by the child", 7);
    PlayerPrefs::SetInt("best distance", 413);
    EXPECT_TRUE(PlayerPrefs::OnPlayerQuit());
}
