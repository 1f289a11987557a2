// Fuzz target: arbitrary bytes as the host's settings file, and the system version it names
// compared the way the shell's version flags compare it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Host/HostSettings.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteHostSettingsSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("full", "# host\nLaunchStoryboardName = LaunchScreen\nSystemVersion = 9.1\n");
        writer.Add("bad-version", "SystemVersion = 9..1\n");
        writer.Add("no-key", "= value\n");
        writer.Add("crlf", "SystemVersion=10.3.4\r\nOther = a = b\r\n");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteHostSettingsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostSettings settings;
    std::string error;
    const bool parsed = ParseHostSettings(std::string(reinterpret_cast<const char*>(data), size), settings, error);
    // A refused file leaves the defaults and says why; an accepted one names a usable version.
    if (!parsed && (error.empty() || settings.systemVersion != HostSettings::kDefaultSystemVersion || !settings.values.empty()))
        std::abort();
    if (parsed && !IsVersionText(settings.systemVersion))
        std::abort();
    if (CompareVersions(settings.systemVersion, settings.systemVersion) != 0)
        std::abort();
    const int forward = CompareVersions(settings.systemVersion, "9.1");
    if (forward != -CompareVersions("9.1", settings.systemVersion))
        std::abort();
    return 0;
}
