/*
 * Runs the default game for a given number of frames in a headless player process and hands back
 * the run's result with the screenshot read from it. CaptureGameFrame builds a throwaway bundle
 * folder, has a child process fill the preference store below it, and then starts the player on
 * the same folder. Both processes take the folder from the environment, so the variables are set
 * before either starts. A failed preparation skips the run and is told in the result's output
 * text.
 */
#include "tests/Scripts/Game/Menus/GameFrameCapture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Scripts/Game/GameTexts.h"
#include "tests/Scripts/Game/GameDataLink.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/GameResources.h"

namespace GamePlayer
{
    GameFrameCapture CaptureGameFrame(const char* fixtureName, const std::vector<std::pair<std::string, int32_t>>& preferences,
        const std::string& feed, int frames)
    {
        GameFrameCapture capture;
        // The process id in the folder's name keeps test processes that run side by side apart.
        const std::string bundle = GoldenImage::FixtureFolderFor(fixtureName, getpid());
        std::system(("rm -rf '" + bundle + "'").c_str());
        const bool written = LinkGameDataFolder(bundle);
        std::ofstream(AppendPathName(bundle, "HostSettings.txt")) << "ClockStartDate = 2026-01-05\n";
        std::ofstream(AppendPathName(bundle, "capture.feed")) << feed;
        // The capture's own preferences and language, until it returns: a later test of the process
        // would otherwise write its preferences below the removed bundle and leave them behind.
        const std::string config = AppendPathName(bundle, "config");
        const ScopedEnvironment configFolder("XDG_CONFIG_HOME", config.c_str());
        const ScopedEnvironment language("LANG", "en_US.UTF-8");
        const char* setConfig = getenv("XDG_CONFIG_HOME");
        const char* setLanguage = getenv("LANG");
        // Read back before anything is stored: if a variable had not taken, the store would be
        // written to the user's own configuration folder.
        const bool environment = setConfig != nullptr && config == setConfig && setLanguage != nullptr && std::string(setLanguage) == "en_US.UTF-8";
        const bool stored = environment && RunToolInChildProcess([&preferences] {
            CreateFileSystem();
            FilePlayerPrefsStore store(PlayerPrefs::GetDefaultPath());
            bool set = store.SetInt(GameTexts::kPlayCountKey, 1) && store.SetInt(GameTexts::kFirstRunKey, 1);
            for (const auto& [key, value] : preferences)
                set = set && store.SetInt(key, value);
            return set && store.Sync();
        });
        const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
        if (written && stored && !fontConfig.empty() && setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1) == 0)
        {
            const std::string shot = AppendPathName(bundle, "frame.png");
            capture.run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", std::to_string(frames), "-eventFeed",
                AppendPathName(bundle, "capture.feed"), "-screenshot", shot });
            // The picture is read only after exit code 0, so a crashed run leaves read false.
            capture.read = capture.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, capture.frame);
        }
        else
        {
            capture.run.out = "the fixture could not be prepared: data " + std::to_string(written) + ", store " + std::to_string(stored) +
                ", fonts " + std::to_string(!fontConfig.empty());
        }
        unsetenv("FONTCONFIG_FILE");
        std::system(("rm -rf '" + bundle + "'").c_str());
        return capture;
    }

    std::string TapFromTopLeft(int frame, float x, float y)
    {
        // Points on the screen have y at or below 0, as canvas units grow upwards from the
        // top-left corner. The feed takes fractions counted downwards: (320, -90) becomes 0.5
        // 0.25.
        const std::string at = std::to_string(x / 640.0f) + " " + std::to_string(-y / 360.0f);
        return std::to_string(frame) + " finger down 1 " + at + "\n" + std::to_string(frame + 1) + " finger up 1 " + at + "\n";
    }
}
