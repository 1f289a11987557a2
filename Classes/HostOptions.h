// The player program's own command-line options, read in the engine's "-name value" style next to
// the engine's keys (-batchmode and the others pass through untouched).
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct HostOptions
{
    bool showHelp = false;
    // The folder that holds Data/.
    std::string bundlePath;
    // 0: run until terminated.
    int64_t frameLimit = 0;
    // No window even where a display is there.
    bool headless = false;
    // -api: the renderer id to use (16 Metal, 11 ES 3, 8 ES 2), -1 for none; 0 when not given.
    int32_t renderer = 0;
    // "-screenshot <file>": where the screen capture of the last frame -frames allows (the first
    // presented frame without a limit) is written as PNG; empty for none.
    std::string screenshotPath;
    // "-eventFeed <file>": a recorded-event feed the player plays before each frame, in place of
    // a window system's input; empty for none.
    std::string eventFeedPath;
};

// The default bundle: the executable's folder when it holds "Data/mainData", else the build's
// default data folder.
std::string ChooseDefaultBundlePath(const std::string& executableFolder, const std::string& buildBundlePath);
// The folder of the running executable ("" when it cannot be found).
std::string GetExecutableFolder();

// Reads "--help", "-bundlePath <folder>", "-frames <count>", "-headless", "-api <name>",
// "-screenshot <file>" and "-eventFeed <file>" from the command line that
// ParseCommandLine stored. False, with errorText set, for a missing or malformed value.
bool ReadHostOptions(const std::string& defaultBundlePath, HostOptions& out, std::string& errorText);

// The OpenGL ES APIs the host may offer for an "-api" renderer id, as bits 1 << api (ES 2: 1 << 2,
// ES 3: 1 << 3): both when no renderer was given, none for Metal or "none".
uint32_t GLESAPIsForRenderer(int32_t renderer);

// "ClockStartDate = YYYY-MM-DD" of the host settings: the UTC midnight the script layer's clock
// starts at, so that runs repeat their dates and seeds; as 100-ns ticks from 0001-01-01. False
// without the key, and false with errorText set for a value that is not such a date (years 1970
// to 9999).
bool ReadClockStartDate(const std::map<std::string, std::string>& settings, int64_t& utcTicks, std::string& errorText);

// The fixed clock's time, `seconds` of the run after its start date (in ticks as above).
int64_t FixedClockTicks(int64_t startTicks, double seconds);
// The seconds from 1970 to the start date: what the engine's random draws are seeded with, as they
// would be from the system clock at that midnight.
uint32_t FixedClockSeedSeconds(int64_t startTicks);

// The text --help prints.
std::string GetHostUsage(const std::string& defaultBundlePath);
