// Host option parsing and the default bundle folder.
#include "Classes/HostOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Host/Headless/VirtualDisplayLink.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Utilities/CommandLine.h"

namespace
{
    // The script layer's clock counts 100-ns ticks from 0001-01-01.
    constexpr int64_t kTicksPerSecond = 10000000;
    // 1970-01-01 in those ticks.
    constexpr int64_t kUnixEpochTicks = 621355968000000000;

    // stat follows symbolic links, so a link to a regular file counts. A folder, a missing path or
    // a failing stat gives false.
    bool IsRegularFile(const std::string& path)
    {
        struct stat info = {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    struct KnownKey
    {
        const char* name;
        // True lets the key take the following word as its value and limits it to one use; a key
        // without a value may be repeated.
        bool takesValue;
    };

    // The host's options and the engine's command-line keys; anything else is refused. "--help" is
    // "-" followed by the key "-help".
    const KnownKey kKnownKeys[] = {
        { "bundlePath", true }, { "frames", true }, { "api", true }, { "screenshot", true }, { "eventFeed", true }, { "headless", false },
        { "help", false }, { "-help", false }, { "h", false },
        { "batchmode", false }, { "automated", false }, { "runUnitTests", false }, { "stackTraceLogType", true },
    };

    // Answers a pointer into kKnownKeys, so callers can tell keys apart by address. An empty
    // argument has no leading dash and gives null, like a plain word.
    const KnownKey* FindKnownKey(const char* argument)
    {
        if (argument[0] != '-')
            return nullptr;
        // One dash is dropped before the compare, and case does not matter: "-Frames" finds
        // "frames", while "--frames" leaves "-frames" and finds nothing.
        for (const KnownKey& key : kKnownKeys)
            if (CompareStringNoCase(argument + 1, key.name) == 0)
                return &key;
        return nullptr;
    }

    // Every argument must be a known key, the one value a key with a value takes, and each key with
    // a value comes once: a silently ignored option would run something other than what was asked.
    bool CheckArgumentWords(std::string& errorText)
    {
        const int count = GetCommandLineArgumentCount();
        std::vector<const KnownKey*> seen;
        // Starts at 1 because argument 0 is the program's own name.
        for (int i = 1; i < count; ++i)
        {
            const char* argument = GetCommandLineArgument(i);
            const KnownKey* key = FindKnownKey(argument);
            if (key == nullptr)
            {
                errorText = argument[0] == '-' ? Format("unknown option \"%s\"", argument) : Format("unexpected argument \"%s\"", argument);
                return false;
            }
            if (!key->takesValue)
                continue;
            // Comparing addresses is enough because a key has a single table entry, so "-api gles2
            // -API gles3" counts as given twice.
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
            {
                errorText = Format("-%s is given twice", key->name);
                return false;
            }
            seen.push_back(key);
            // A missing value is reported with the option's own message below.
            const char* next = GetCommandLineArgument(i + 1);
            // Steps over the value so that it is not checked as a key itself. A word starting with
            // a dash is never taken as a value: in "-frames -5" the next round sees "-5" and
            // refuses it as an unknown option.
            if (i + 1 < count && next[0] != '-')
                ++i;
        }
        return true;
    }

    // An empty or already absolute path comes back unchanged, and so does a relative one when the
    // current folder cannot be read. With the current folder /home/u, "././game" loses both "./"
    // prefixes and is joined to that folder; "." and "./" give the folder alone. Parts such as
    // ".." are kept.
    std::string MakeAbsolutePath(const std::string& path)
    {
        if (path.empty() || path[0] == '/')
            return path;
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof(folder)) == nullptr)
            return path;
        std::string relative = path;
        while (relative.size() >= 2 && relative.compare(0, 2, "./") == 0)
            relative.erase(0, 2);
        return relative.empty() || relative == "." ? std::string(folder) : AppendPathName(folder, relative);
    }

    // True when the key is given; its first value goes to outValue, and a key without one sets errorText.
    bool ReadOptionValue(const char* name, std::string& outValue, std::string& errorText)
    {
        if (!HasCommandLineArgument(name))
            return false;
        outValue = GetFirstCommandLineValue(name);
        if (outValue.empty())
            errorText = Format("-%s needs a value", name);
        // True means only that the key was given, even when its value is missing, so the caller
        // must look at errorText before it uses outValue.
        return true;
    }
}

// The program's own folder wins only when it holds the regular file Data/mainData. An empty
// folder, which GetExecutableFolder gives on failure, falls through to the build's path, and that
// one is returned without a look at the disk.
std::string ChooseDefaultBundlePath(const std::string& executableFolder, const std::string& buildBundlePath)
{
    if (!executableFolder.empty() && IsRegularFile(AppendPathName(AppendPathName(executableFolder, "Data"), "mainData")))
        return executableFolder;
    return buildBundlePath;
}

std::string GetExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string text(path, static_cast<size_t>(length));
    const size_t slash = text.rfind('/');
    // The slash is dropped except at the root: "/opt/game/player" gives "/opt/game", while
    // "/player" gives "/" and not an empty string, which would mean failure.
    return slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
}

// On false, errorText holds the message and out may be partly filled, so it should not be used.
// Asking for help does not skip the checks: a bad option next to "-help" still fails.
bool ReadHostOptions(const std::string& defaultBundlePath, HostOptions& out, std::string& errorText)
{
    out = HostOptions();
    // errorText must be empty before each ReadOptionValue below, because a non-empty one is read
    // as that option's missing value. Clearing it here and returning at each error keeps this
    // true.
    errorText.clear();
    if (!CheckArgumentWords(errorText))
        return false;
    // "--help" is "-" followed by the key "-help".
    out.showHelp = HasCommandLineArgument("-help") || HasCommandLineArgument("help") || HasCommandLineArgument("h");
    out.bundlePath = defaultBundlePath;
    out.headless = HasCommandLineArgument("headless");

    std::string value;
    if (ReadOptionValue("bundlePath", value, errorText))
    {
        if (!errorText.empty())
            return false;
        // Made absolute once, here: the engine joins the data folder onto the bundle path in more
        // than one place, and a relative one would be joined twice.
        out.bundlePath = MakeAbsolutePath(value);
    }
    if (ReadOptionValue("frames", value, errorText))
    {
        if (!errorText.empty())
        {
            errorText = "-frames needs a frame count, a whole number of 1 or more";
            return false;
        }
        // strtoll reports an overflow through errno and does not reset it on success, so an old
        // error would otherwise refuse a good count.
        errno = 0;
        char* end = nullptr;
        const long long count = std::strtoll(value.c_str(), &end, 10);
        // Digits only: strtoll would also take leading blanks and a sign.
        const bool digitsOnly = value[0] >= '0' && value[0] <= '9';
        // "12x" fails because end stops at the x, "+5" because of its sign, "0" because it is
        // below 1, and a number too large for long long through errno.
        if (!digitsOnly || errno != 0 || end == value.c_str() || *end != '\0' || count < 1)
        {
            errorText = Format("-frames needs a frame count, a whole number of 1 or more; \"%s\" is not one", value.c_str());
            return false;
        }
        out.frameLimit = static_cast<int64_t>(count);
    }
    if (ReadOptionValue("api", value, errorText))
    {
        if (!errorText.empty())
            return false;
        const struct { const char* name; int32_t renderer; } kAPIs[] = {{"metal", 16}, {"gles3", 11}, {"gles2", 8}, {"none", -1}};
        // 0 serves as the mark for "no name matched", which works because no entry in the table
        // uses 0; "none" has -1 for that reason. Names are matched with case, so "GLES3" is
        // refused although "-API" is accepted as the key.
        out.renderer = 0;
        for (const auto& api : kAPIs)
        {
            if (value == api.name)
                out.renderer = api.renderer;
        }
        if (out.renderer == 0)
        {
            errorText = Format("-api needs one of gles3, gles2, metal, none; \"%s\" is not one", value.c_str());
            return false;
        }
    }
    if (ReadOptionValue("screenshot", value, errorText))
    {
        if (!errorText.empty())
            return false;
        out.screenshotPath = value;
    }
    if (ReadOptionValue("eventFeed", value, errorText))
    {
        if (!errorText.empty())
            return false;
        out.eventFeedPath = value;
    }
    return true;
}

// False has two meanings, told apart by errorText: empty when the setting is absent, filled when
// the date is malformed. utcTicks is written only on success.
bool ReadClockStartDate(const std::map<std::string, std::string>& settings, int64_t& utcTicks, std::string& errorText)
{
    errorText.clear();
    const auto found = settings.find("ClockStartDate");
    if (found == settings.end())
        return false;
    const std::string& text = found->second;
    // Reads text by index without a length check, so it may run only after the size is known to be
    // 10.
    auto digits = [&text](size_t from, size_t count, int& value) {
        value = 0;
        for (size_t i = from; i < from + count; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0;
    // The order matters: the length test comes first and short-circuits the indexing and the
    // digits calls after it.
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays[] = { 31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month's range is tested before monthDays is indexed, which keeps the index within 0 to
    // 11. The leap rule accepts 2000-02-29 and refuses 2100-02-29.
    if (!shaped || year < 1970 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1])
    {
        errorText = Format("ClockStartDate needs a date YYYY-MM-DD from 1970 on; \"%s\" is not one", text.c_str());
        return false;
    }
    // Days from 0001-01-01 to the date (the proleptic Gregorian calendar DateTime counts in).
    const int64_t y = year - 1;
    // Counts the whole years before the date, with their leap days. For 1970, y is 1969: 718685 +
    // 492 - 19 + 4 = 719162 days, which times 86400 and kTicksPerSecond is exactly
    // kUnixEpochTicks.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += monthDays[m - 1];
    // The date stands for its midnight, so the first of a month adds nothing.
    days += day - 1;
    utcTicks = days * 86400ll * kTicksPerSecond;
    return true;
}

// Only the offset passes through double; the start stays an integer, as tick counts of this size
// are beyond what a double holds exactly. Half a second adds 5000000 ticks, and a fraction of a
// tick is cut off.
int64_t FixedClockTicks(int64_t startTicks, double seconds)
{
    return startTicks + static_cast<int64_t>(seconds * double(kTicksPerSecond));
}

// Whole seconds since 1970, with a partial second dropped: a start of 1970-01-02 gives 86400. The
// cast keeps the low 32 bits, so dates from 2106 on wrap around.
uint32_t FixedClockSeedSeconds(int64_t startTicks)
{
    return static_cast<uint32_t>((startTicks - kUnixEpochTicks) / kTicksPerSecond);
}

// Gives the bit mask in the form CreateHeadlessRenderingContext tests, 1 << api. The numbers are
// those ReadHostOptions stores: 11 gives 8, 8 gives 4, and 0, no particular choice, gives 12 for
// both. Metal's 16 and the -1 of "none" give 0, so no GL context is allowed.
uint32_t GLESAPIsForRenderer(int32_t renderer)
{
    switch (renderer)
    {
    case 0: return (1u << 2) | (1u << 3);
    case 11: return 1u << 3;
    case 8: return 1u << 2;
    default: return 0;
    }
}

std::string GetHostUsage(const std::string& defaultBundlePath)
{
    // The text holds two placeholders, filled in order by the display rate and the default bundle
    // path; a literal percent sign added here would have to be doubled.
    return Format(
        "usage: orvix-player [-bundlePath <folder>] [-frames <count>] [-headless] [-api <name>] [-screenshot <file>]\n"
        "                    [-eventFeed <file>] [-batchmode] [engine options]\n"
        "\n"
        "Runs the player: the engine starts on <folder>/Data and runs one frame on every second\n"
        "refresh of a %d Hz display link (30 frames a second; a script's target frame rate changes it).\n"
        "It opens a window where there is a display (SDL_VIDEODRIVER picks SDL's driver), and runs\n"
        "without one otherwise.\n"
        "\n"
        "  -bundlePath <folder>   the folder that holds Data/ (default: the program's folder when it\n"
        "                         holds Data/mainData, else the build's default data:\n"
        "                         %s)\n"
        "  -frames <count>        quit after <count> frames: the player sends OnApplicationQuit, shuts\n"
        "                         down and exits with status 0 (default: run until interrupted)\n"
        "  -headless              no window, even where a display is there\n"
        "  -api gles3|gles2|metal|none\n"
        "                         the rendering API: OpenGL ES 3 or 2, on the window or headless in\n"
        "                         an EGL pbuffer of the screen size (default: both, ES 3 first); metal\n"
        "                         draws through the software Metal layer (recorded, not\n"
        "                         rasterised); none offers no API, so the engine starts only in\n"
        "                         batch mode\n"
        "  -screenshot <file>     capture the frame -frames ends on (without -frames, the first\n"
        "                         one shown) into <file> as PNG; the exit status is 1 when it\n"
        "                         could not be captured or stored\n"
        "  -eventFeed <file>      play the recorded events of <file> (touches, keys, lifecycle\n"
        "                         events, one a line, each at its frame) as the run's input; a file\n"
        "                         that cannot be read or holds a bad line is refused with status 2\n"
        "  -batchmode             batch mode, read by the engine: the null graphics device runs,\n"
        "                         cameras are not rendered and nothing is presented\n"
        "  -automated, -runUnitTests, -stackTraceLogType None|ScriptOnly|Full\n"
        "                         read by the engine\n"
        "  -h, --help             this text\n"
        "\n"
        "Exit status: 0 after a clean shut-down, 1 when the engine cannot start, 2 for a bad option.\n",
        VirtualDisplayLink::kDefaultRate, defaultBundlePath.c_str());
}
