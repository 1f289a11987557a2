// orvix-build-data --prefs run as a child process: the integer pairs land in the player's store at
// its path under XDG_CONFIG_HOME, and a malformed pair anywhere writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/TempFolder.h"

namespace
{
    struct PrefsCase
    {
        const char* arguments;
        int status;
        // The integers the store holds after, when the run wrote it.
        std::vector<std::pair<const char*, int32_t>> stored;
    };

    TEST(BuildDataPrefs, PairsLandInThePlayersStoreAndAMalformedOneWritesNothing)
    {
        const PrefsCase cases[] = {
            { "PlayCount=1 SelectedCharacter=-7 Blitz_unlocked=1", 0, { { "PlayCount", 1 }, { "SelectedCharacter", -7 }, { "Blitz_unlocked", 1 } } },
            { "PlayCount=1 SelectedCharacter", 2, {} },
            { "=3", 2, {} },
            { "PlayCount=", 2, {} },
            { "PlayCount=1x", 2, {} },
            { "PlayCount=99999999999", 2, {} },
        };
        for (const PrefsCase& c : cases)
        {
            TempFolder folder;
            ScopedEnvironment config("XDG_CONFIG_HOME", folder.Path().c_str());
            const std::string command = "\"" + std::string(BuildPaths::kBuildDataPath) + "\" --prefs " + c.arguments + " >/dev/null 2>&1";
            const int result = std::system(command.c_str());
            EXPECT_EQ(result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1, c.status) << c.arguments;
            const std::string path = PlayerPrefs::GetDefaultPath();
            ASSERT_EQ(path.rfind(folder.Path(), 0), 0u) << path;
            struct stat info;
            EXPECT_EQ(stat(path.c_str(), &info) == 0, c.status == 0) << c.arguments;
            FilePlayerPrefsStore store(path);
            for (const auto& [key, value] : c.stored)
                EXPECT_EQ(store.GetInt(key, 12345), value) << c.arguments << ": " << key;
        }
    }
}
