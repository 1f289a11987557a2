// Fuzz target: arbitrary bytes as the host settings file, through the launch picture's flags and
// names, the spinner's style and the status-bar answers the shell reads from it.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/UI/OrvixViewController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/HostSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Parses the input as settings text and passes the result to the functions that interpret it.
    // The single-value readers run first, then a sweep of six screen sizes, two idioms and seven
    // orientations asks for 84 launch image file names per input. Two results are checked: the
    // status bar style is 0 or 1, and each file name begins with "LaunchImage".
    void WriteLaunchSettingsSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("all", "UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait, UIInterfaceOrientationLandscapeLeft\n"
                          "UILaunchStoryboardName = LaunchScreen-iPhone\nSystemVersion = 8.0\nUIStatusBarHidden = NO\n"
                          "UIStatusBarStyle = UIStatusBarStyleBlackOpaque\nOrvix_LoadingActivityIndicatorStyle = 2\nDeviceIdiom = pad\n");
        // One number has a sign and leading zeros, the other is too large in magnitude for 64
        // bits.
        writer.Add("numbers", "UIStatusBarHidden = +0007\nOrvix_LoadingActivityIndicatorStyle = -99999999999999999999\n");
        writer.Add("empty", "");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    SilenceConsole();
    WriteFuzzSeedsIfAsked(argc, argv, WriteLaunchSettingsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostSettings settings;
    std::string error;
    // The outcome is not looked at: the readers below must cope with whatever the parser left in
    // settings, even after a refusal.
    ParseHostSettings(std::string(reinterpret_cast<const char*>(data), size), settings, error);

    StatusBarHiddenFromSettings(settings);
    const int32_t style = StatusBarStyleFromSettings(settings);
    if (style != 0 && style != 1)
        std::abort();
    ActivityIndicatorStyleFromSettings(settings);
    // Each value goes through the boolean reader whatever its key, so it also meets texts that no
    // yes-or-no setting would hold.
    for (const auto& entry : settings.values)
        HostTextBoolValue(entry.second.c_str());

    // Every screen kind the names distinguish, in every orientation.
    const float sides[][2] = {{320, 480}, {320, 568}, {375, 667}, {414, 736}, {736, 414}, {768, 1024}};
    for (const auto& side : sides)
    {
        for (int idiom = 0; idiom < 2; ++idiom)
        {
            SplashScreenInfo info;
            info.idiom = idiom == 0 ? kHostIdiomPhone : kHostIdiomPad;
            info.width = side[0];
            info.height = side[1];
            info.scale = 3.0f;
            // Scale and both version flags stay fixed; within one input only size, idiom and
            // orientation vary.
            info.systemAtLeast70 = info.systemAtLeast80 = true;
            info.launchStoryboardName = settings.launchStoryboardName;
            const SplashFlags flags = ComputeSplashFlags(settings, info);
            LaunchImageCatalogName(info);
            // -1 and 5 lie just outside UIKit's interface orientations 0 to 4, so values out of
            // range must produce a usable name as well.
            for (int32_t orientation = -1; orientation <= 5; ++orientation)
            {
                // 11 is the length of "LaunchImage", so this tests the prefix only; a shorter or
                // empty name fails too.
                if (LaunchImageFileName(info, flags, orientation).compare(0, 11, "LaunchImage") != 0)
                    std::abort();
            }
        }
    }
    return 0;
}
