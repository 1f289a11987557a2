// The player program's options: defaults, the values it accepts and the ones it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/HostOptions.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "tests/Support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    TEST(HostOptionsTest, ReadsTheHostOptionsBesideTheEngineKeys)
    {
        // For a refused row only argv, ok and error are compared; the other columns are fillers.
        struct Case
        {
            std::vector<const char*> argv;
            bool ok;
            bool help;
            const char* bundlePath;
            int64_t frames;
            // Part of the error text.
            const char* error;
        };
        // Option names match in any letter case. A value must be there and must not be another
        // option, so "-frames" followed by "-batchmode" counts as having none. A count has to be a
        // whole number of at least 1: "3x" is refused as a whole, the largest int64_t is accepted,
        // and a number beyond it is refused, not cut down.
        const Case cases[] = {
            { { "orvix-player" }, true, false, "/default", 0, "" },
            { { "orvix-player", "-batchmode", "-frames", "5" }, true, false, "/default", 5, "" },
            { { "orvix-player", "-bundlePath", "/games/one", "-batchmode" }, true, false, "/games/one", 0, "" },
            { { "orvix-player", "-BUNDLEPATH", "/x", "-Frames", "12" }, true, false, "/x", 12, "" },
            { { "orvix-player", "--help" }, true, true, "/default", 0, "" },
            { { "orvix-player", "-help", "-batchmode" }, true, true, "/default", 0, "" },
            { { "orvix-player", "-frames", "9223372036854775807" }, true, false, "/default", 9223372036854775807ll, "" },
            { { "orvix-player", "-frames" }, false, false, "", 0, "-frames needs a frame count" },
            { { "orvix-player", "-frames", "-batchmode" }, false, false, "", 0, "-frames needs a frame count" },
            { { "orvix-player", "-frames", "0" }, false, false, "", 0, "\"0\" is not one" },
            { { "orvix-player", "-frames", "3x" }, false, false, "", 0, "\"3x\" is not one" },
            { { "orvix-player", "-frames", "ten" }, false, false, "", 0, "\"ten\" is not one" },
            { { "orvix-player", "-frames", "99999999999999999999" }, false, false, "", 0, "is not one" },
            { { "orvix-player", "-bundlePath" }, false, false, "", 0, "-bundlePath needs a value" },
            { { "orvix-player", "-bundlePath", "-frames", "2" }, false, false, "", 0, "-bundlePath needs a value" },
        };
        for (const Case& c : cases)
        {
            const std::string label = c.argv.size() > 1 ? std::string(c.argv[1]) : std::string("(none)");
            // ReadHostOptions is given no argv: it reads what this call stored, so the parse has
            // to come first for every row.
            ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
            HostOptions options;
            std::string error;
            EXPECT_EQ(ReadHostOptions("/default", options, error), c.ok) << label;
            if (c.ok)
            {
                // A successful read leaves the error text empty, so callers may print it whenever
                // it is not.
                EXPECT_TRUE(error.empty()) << label;
                EXPECT_EQ(options.showHelp, c.help) << label;
                EXPECT_EQ(options.bundlePath, c.bundlePath) << label;
                EXPECT_EQ(options.frameLimit, c.frames) << label;
            }
            else
            {
                EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
            }
        }
        // The parsed command line outlives the test; parsing an empty one keeps the last row's
        // options from reaching later tests.
        ParseCommandLine(0, nullptr);
    }

    TEST(HostOptionsTest, TheRenderingAPIChoiceAndTheScreenshotPath)
    {
        struct Case
        {
            std::vector<const char*> argv;
            bool ok;
            int32_t renderer;
            // A mask in which bit n stands for GLES version n, so 1u << 3 is GLES 3.
            uint32_t glesAPIs;
            const char* screenshot;
            const char* error;
        };
        // Without -api the renderer is 0 and both versions are allowed, 4 | 8 = 12. Naming one
        // narrows the mask to its bit, and metal and none leave it at 0. Unlike the option names,
        // the values are case-sensitive and must match whole: "GLES3" and "metal2" are both
        // refused.
        const Case cases[] = {
            { { "orvix-player" }, true, 0, (1u << 2) | (1u << 3), "", "" },
            { { "orvix-player", "-api", "gles3" }, true, 11, 1u << 3, "", "" },
            { { "orvix-player", "-api", "gles2", "-screenshot", "/tmp/a.png" }, true, 8, 1u << 2, "/tmp/a.png", "" },
            { { "orvix-player", "-api", "metal" }, true, 16, 0u, "", "" },
            { { "orvix-player", "-api", "none" }, true, -1, 0u, "", "" },
            { { "orvix-player", "-api", "GLES3" }, false, 0, 0u, "", "\"GLES3\" is not one" },
            { { "orvix-player", "-api", "metal2" }, false, 0, 0u, "", "-api needs one of gles3, gles2, metal, none" },
            { { "orvix-player", "-api" }, false, 0, 0u, "", "-api needs a value" },
            { { "orvix-player", "-screenshot" }, false, 0, 0u, "", "-screenshot needs a value" },
        };
        for (const Case& c : cases)
        {
            ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
            HostOptions options;
            std::string error;
            const std::string label = c.argv.size() > 2 ? std::string(c.argv[1]) + " " + c.argv[2] : "(default)";
            EXPECT_EQ(ReadHostOptions("/default", options, error), c.ok) << label;
            if (c.ok)
            {
                EXPECT_EQ(options.renderer, c.renderer) << label;
                // Derived from the renderer just read, so the row checks the option and its
                // translation together.
                EXPECT_EQ(GLESAPIsForRenderer(options.renderer), c.glesAPIs) << label;
                EXPECT_EQ(options.screenshotPath, c.screenshot) << label;
            }
            else
            {
                EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
            }
        }
        ParseCommandLine(0, nullptr);
    }

    TEST(HostOptionsTest, TheDefaultBundleIsTheProgramFolderOnlyWhenItHoldsMainData)
    {
        TempFolder folder;
        // The folder is still empty, so the fallback wins. The next steps add one piece at a time,
        // and the answer changes only when Data/mainData is a regular file.
        EXPECT_EQ(ChooseDefaultBundlePath(folder.Path(), "/build"), "/build");
        ASSERT_EQ(mkdir(folder.Child("Data").c_str(), 0755), 0);
        EXPECT_EQ(ChooseDefaultBundlePath(folder.Path(), "/build"), "/build");
        // A folder named mainData is no data file.
        ASSERT_EQ(mkdir(folder.Child("Data/mainData").c_str(), 0755), 0);
        EXPECT_EQ(ChooseDefaultBundlePath(folder.Path(), "/build"), "/build");
        // The folder has to go before a file can take the same name.
        ASSERT_EQ(rmdir(folder.Child("Data/mainData").c_str()), 0);
        WriteBytes(folder.Child("Data/mainData"), "x");
        // One byte is enough: the choice depends on the file being there, not on its content.
        EXPECT_EQ(ChooseDefaultBundlePath(folder.Path(), "/build"), folder.Path());
        // An empty program folder, as when its place is not known, also gives the fallback.
        EXPECT_EQ(ChooseDefaultBundlePath("", "/build"), "/build");
    }

    TEST(HostOptionsTest, TheUsageNamesEveryOptionAndTheDefaultBundle)
    {
        const std::string usage = GetHostUsage("/some/build");
        // Only fragments are searched for, so the wording around them may change freely.
        // "/some/build" can only come from the argument, which shows that the default is not fixed
        // text.
        for (const char* text : { "-bundlePath <folder>", "-frames <count>", "-api gles3|gles2|metal|none", "-screenshot <file>", "-eventFeed <file>", "-batchmode", "--help", "/some/build", "60 Hz" })
            EXPECT_NE(usage.find(text), std::string::npos) << text;
    }

    TEST(HostOptionsTest, TheClockStartDateIsAUTCMidnightFrom1970On)
    {
        // Ticks are 100 ns long and counted from the start of year 1; this is the value at
        // 1970-01-01, 719162 days of kDayTicks.
        constexpr int64_t kEpochTicks = 621355968000000000ll;
        // 86400 seconds of 10000000 ticks.
        constexpr int64_t kDayTicks = 864000000000ll;
        struct Case
        {
            const char* value;
            bool ok;
            int64_t ticks;
        };
        // The accepted rows count whole days from 1970. For 2026-01-05 that is 56 * 365 = 20440,
        // plus 14 leap days, plus 4 days into January: 20458. The row for 2000-03-01 needs
        // February 2000 to have 29 days. Refused are days and months that do not exist, dates
        // before 1970, and any other form: a one-digit month, a trailing space, slashes or an
        // empty value.
        const Case cases[] = {
            { "1970-01-01", true, kEpochTicks },
            { "2026-01-05", true, kEpochTicks + 20458 * kDayTicks },
            { "2024-02-29", true, kEpochTicks + 19782 * kDayTicks },
            { "2000-03-01", true, kEpochTicks + 11017 * kDayTicks },
            { "2023-02-29", false, 0 },
            { "1900-02-29", false, 0 },
            { "1969-12-31", false, 0 },
            { "2026-13-01", false, 0 },
            { "2026-00-10", false, 0 },
            { "2026-1-05", false, 0 },
            { "2026-01-05 ", false, 0 },
            { "2026/01/05", false, 0 },
            { "", false, 0 },
        };
        for (const Case& c : cases)
        {
            int64_t ticks = -1;
            std::string error;
            EXPECT_EQ(ReadClockStartDate({ { "ClockStartDate", c.value } }, ticks, error), c.ok) << c.value;
            if (c.ok)
                EXPECT_EQ(ticks, c.ticks) << c.value;
            else
                EXPECT_NE(error.find("ClockStartDate needs a date YYYY-MM-DD"), std::string::npos) << c.value << ": " << error;
        }
        // A missing key also returns false, but with the error cleared and the ticks left alone.
        // The empty error is how a caller tells "not given" from "given but wrong", so the stale
        // text has to go.
        int64_t untouched = 7;
        std::string error = "stale";
        EXPECT_FALSE(ReadClockStartDate({ { "Other", "2026-01-05" } }, untouched, error));
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(untouched, 7);
    }
}
