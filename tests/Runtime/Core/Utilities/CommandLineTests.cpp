// The start-up keys ParseCommandLine reads and the option-value queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/CommandLine.h"

namespace
{
    // ParseCommandLine keeps the vector, so the strings live in the fixture; the stack-trace level is
    // process-wide and goes back to what it was.
    class CommandLineTests : public ::testing::Test
    {
    protected:
        // The level is read before a test can parse anything, so the value put back is the one
        // from outside the test.
        CommandLineTests()
            : m_SavedLevel(GetStackTraceLogType())
        {
        }
        ~CommandLineTests() override
        {
            // This body runs before m_Arguments is destroyed, so the parser lets go of the vector
            // while its storage still exists. Without this call it would keep a dangling pointer
            // into the next test.
            ParseCommandLine(0, nullptr);
            SetStackTraceLogType(m_SavedLevel);
        }

        void Parse(const std::vector<const char*>& arguments)
        {
            // The copy has to come first: callers may pass a braced temporary that dies at the end
            // of their statement, and the parser must point at storage that stays. Assigning can
            // also free the buffer from the previous Parse, so no query may run between these two
            // lines.
            m_Arguments = arguments;
            ParseCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
        }

        std::vector<const char*> m_Arguments;
        int m_SavedLevel;
    };

    struct StartupKeyCase
    {
        const char* description;
        std::vector<const char*> arguments;
        // Set before parsing so that a row can tell a written level from an untouched one.
        // ScriptOnly starts at 2 and must end at 1, while an unknown name starts at 0 and must
        // still be 0.
        int levelBefore;
        bool batchMode;
        bool automated;
        bool runUnitTests;
        int levelAfter;
    };

    // The level names map to None 0, ScriptOnly 1 and Full 2, and match only in exact case, unlike
    // the keys. An argument with a leading dash is never taken as the level: in
    // "-stackTraceLogType -batchmode" the level stays 1 and batch mode is still switched on.
    const StartupKeyCase kStartupKeyCases[] = {
        { "no options", { "/bin/player" }, 1, false, false, false, 1 },
        { "batch mode", { "/bin/player", "-batchmode" }, 1, true, false, false, 1 },
        { "key in capitals", { "/bin/player", "-BATCHMODE" }, 1, true, false, false, 1 },
        { "automated", { "/bin/player", "-automated" }, 1, false, true, false, 1 },
        { "unit tests", { "/bin/player", "-runUnitTests" }, 1, false, false, true, 1 },
        { "all three", { "/bin/player", "-rununittests", "-Automated", "-batchMode" }, 1, true, true, true, 1 },
        { "the program path counts", { "-batchmode" }, 1, true, false, false, 1 },
        { "no dash", { "/bin/player", "batchmode" }, 1, false, false, false, 1 },
        { "two dashes", { "/bin/player", "--batchmode" }, 1, false, false, false, 1 },
        { "longer key", { "/bin/player", "-batchmodes" }, 1, false, false, false, 1 },
        { "level None", { "/bin/player", "-stackTraceLogType", "None" }, 1, false, false, false, 0 },
        { "level ScriptOnly", { "/bin/player", "-stackTraceLogType", "ScriptOnly" }, 2, false, false, false, 1 },
        { "level Full", { "/bin/player", "-stackTraceLogType", "Full" }, 1, false, false, false, 2 },
        { "level key in other case", { "/bin/player", "-STACKTRACELOGTYPE", "Full" }, 1, false, false, false, 2 },
        { "level value in lower case", { "/bin/player", "-stackTraceLogType", "full" }, 1, false, false, false, 1 },
        { "unknown level", { "/bin/player", "-stackTraceLogType", "Everything" }, 0, false, false, false, 0 },
        { "level without value", { "/bin/player", "-stackTraceLogType" }, 2, false, false, false, 2 },
        { "level followed by an option", { "/bin/player", "-stackTraceLogType", "-batchmode" }, 1, true, false, false, 1 },
        { "only the first value counts", { "/bin/player", "-stackTraceLogType", "bad", "Full" }, 1, false, false, false, 1 },
        { "only the first occurrence counts", { "/bin/player", "-stackTraceLogType", "None", "-stackTraceLogType", "Full" }, 1, false, false, false, 0 },
        { "a hole in the vector", { "/bin/player", nullptr, "-automated" }, 1, false, true, false, 1 },
    };

    TEST_F(CommandLineTests, StartupKeys)
    {
        // All rows share one fixture object, so each Parse must also clear what the row before it
        // set. The row after "all three" expects automated and unit tests to be off again.
        for (const StartupKeyCase& test : kStartupKeyCases)
        {
            SCOPED_TRACE(test.description);
            SetStackTraceLogType(test.levelBefore);
            Parse(test.arguments);
            EXPECT_EQ(test.batchMode, IsBatchMode());
            EXPECT_EQ(test.runUnitTests, IsRunningUnitTests());
            // Interactive has no column because it follows from two others: either batch mode or
            // automated ends it, while running unit tests alone leaves the session interactive.
            EXPECT_EQ(!test.batchMode && !test.automated, IsInteractiveSession());
            EXPECT_EQ(test.automated, HasCommandLineArgument("automated"));
            EXPECT_EQ(test.levelAfter, GetStackTraceLogType());
        }
    }

    struct ValueCase
    {
        const char* description;
        std::vector<const char*> arguments;
        const char* name;
        // Empty both for an absent key and for a key without values; GetCommandLineValues does not
        // tell the two apart.
        std::vector<std::string> values;
    };

    // Values run from the key's first occurrence to the next argument that starts with a dash, or
    // to the end. With "-x a -y -x b" the list for x is just "a", because -y closes it and the
    // second -x is not looked at. The dash test does not look further, so "-4" closes a list as
    // well.
    const ValueCase kValueCases[] = {
        { "two values", { "/bin/player", "-x", "a", "b", "-y", "c" }, "x", { "a", "b" } },
        { "one value at the end", { "/bin/player", "-x", "a", "b", "-y", "c" }, "y", { "c" } },
        { "absent key", { "/bin/player", "-x", "a", "b", "-y", "c" }, "z", {} },
        { "key followed by an option", { "/bin/player", "-x", "-y", "c" }, "x", {} },
        { "key at the end", { "/bin/player", "-x" }, "x", {} },
        { "key given twice", { "/bin/player", "-x", "a", "-y", "-x", "b" }, "x", { "a" } },
        { "key in other case", { "/bin/player", "-DATA", "/tmp/game" }, "data", { "/tmp/game" } },
        { "values keep their case", { "/bin/player", "-x", "MixedCase" }, "x", { "MixedCase" } },
        { "a value is not a key", { "/bin/player", "-x", "y", "c" }, "y", {} },
        { "a negative number ends the values", { "/bin/player", "-offset", "3", "-4" }, "offset", { "3" } },
        { "empty arguments are values", { "/bin/player", "-x", "", "a" }, "x", { "", "a" } },
        { "holes count as empty values", { "/bin/player", "-x", nullptr, "a" }, "x", { "", "a" } },
        { "the program path can be the key", { "-x", "a" }, "x", { "a" } },
    };

    TEST_F(CommandLineTests, Values)
    {
        for (const ValueCase& test : kValueCases)
        {
            SCOPED_TRACE(test.description);
            Parse(test.arguments);
            EXPECT_EQ(test.values, GetCommandLineValues(test.name));
            // With no values the first value is an empty string, which is also the answer when the
            // first value is itself empty, as in "-x", "", "a". Only the list shows the
            // difference.
            EXPECT_EQ(test.values.empty() ? std::string() : test.values[0], GetFirstCommandLineValue(test.name));
        }
    }

    TEST_F(CommandLineTests, NoArgumentsAnswerNothing)
    {
        const char* const arguments[] = { "-batchmode", "-x", "a" };
        // The array does hold -batchmode, so the negative answers below come from the count of -1
        // and not from the contents.
        ParseCommandLine(-1, arguments);
        EXPECT_FALSE(HasCommandLineArgument("batchmode"));
        EXPECT_FALSE(IsBatchMode());
        EXPECT_TRUE(IsInteractiveSession());

        // The opposite mismatch: a positive count with no vector must be treated as no arguments,
        // since reading even the first entry would dereference null.
        ParseCommandLine(3, nullptr);
        EXPECT_FALSE(HasCommandLineArgument("x"));
        EXPECT_TRUE(GetCommandLineValues("x").empty());
        EXPECT_EQ("", GetFirstCommandLineValue("x"));
    }

    TEST_F(CommandLineTests, ArgumentsAreNotCopied)
    {
        // The vector is the process's: a value changed in place after parsing is what queries see.
        char value[] = "first";
        const char* arguments[] = { "/bin/player", "-x", value };
        ParseCommandLine(3, arguments);
        // This writes to the same characters the stored pointer refers to, so a parser that had
        // copied the text would still answer "first".
        value[0] = 'F';
        EXPECT_EQ("First", GetFirstCommandLineValue("x"));
    }

    TEST_F(CommandLineTests, NullNameMatchesNothing)
    {
        Parse({ "/bin/player", "-", "a" });
        // The lone dash makes this check strict: if null were treated as the empty name, it would
        // match that argument and return true.
        EXPECT_FALSE(HasCommandLineArgument(nullptr));
        EXPECT_TRUE(GetCommandLineValues(nullptr).empty());
        // A lone "-" is the key of the empty name.
        EXPECT_TRUE(HasCommandLineArgument(""));
        // Taking the dash off "-" leaves an empty key, and the usual value rule then applies, so
        // "a" belongs to it.
        EXPECT_EQ(std::vector<std::string>{ "a" }, GetCommandLineValues(""));
    }
}
