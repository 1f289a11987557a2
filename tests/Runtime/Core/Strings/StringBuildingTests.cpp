// Tests of concatenating, joining, trimming and splitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Strings/StringBuilding.h"

namespace
{
    // Checks splitting, trimming, joining and concatenating. Split drops empty pieces and appends
    // to its output, while JoinWithSeparator replaces what its output held.
    struct SplitCase
    {
        const char* text;
        // A positive value limits the number of pieces, the last one taking the uncut rest; zero
        // or less means no limit.
        int maxParts;
        std::vector<std::string> expected;
    };

    TEST(StringBuilding, Split)
    {
        // With "a,,b,c" and a maximum of 2, "a" is cut off, the run of commas is skipped and "b,c"
        // remains whole. Empty text gives no piece at all, even with a maximum of 1.
        const SplitCase cases[] = {
            {"a,,b,c", 2, {"a", "b,c"}},
            {"a,,b,c", 0, {"a", "b", "c"}},
            {"a,,b,c", -1, {"a", "b", "c"}},
            {"a,,b,c", 1, {"a,,b,c"}},
            {"a,b,c", 3, {"a", "b", "c"}},
            {"a,b,c", 10, {"a", "b", "c"}},
            {",,a,", 0, {"a"}},
            {"a,b,", 2, {"a", "b,"}}, // the rest keeps its separators
            {",,,", 0, {}},
            {"", 1, {}},
        };
        for (const SplitCase& c : cases)
        {
            // Made anew for each case, because Split would add to the pieces of the case before.
            std::vector<std::string> out;
            Split(c.text, ',', out, c.maxParts);
            EXPECT_EQ(out, c.expected) << '"' << c.text << "\" max " << c.maxParts;
        }
    }

    TEST(StringBuilding, SplitAppendsToWhatIsThere)
    {
        std::vector<std::string> out = {"kept"};
        Split("x y", ' ', out, 0);
        EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
    }

    TEST(StringBuilding, Trim)
    {
        // The second argument is a set of characters to remove from both ends; the space inside
        // stays. An empty set removes nothing.
        EXPECT_EQ(Trim("  x y  ", " "), "x y");
        EXPECT_EQ(Trim("     ", " "), "");
        EXPECT_EQ(Trim("", " "), "");
        EXPECT_EQ(Trim("\t\n value\r\n", " \t\r\n"), "value");
        EXPECT_EQ(Trim("xyz", ""), "xyz");
    }

    TEST(StringBuilding, JoinWithSeparatorOnlyBetweenTwoNonEmptyParts)
    {
        TempString out("stale");
        JoinWithSeparator(out, "a", ".", "b");
        EXPECT_EQ(std::string(out.c_str()), "a.b");
        JoinWithSeparator(out, "", ".", "b");
        EXPECT_EQ(std::string(out.c_str()), "b");
        JoinWithSeparator(out, "a", ".", "");
        EXPECT_EQ(std::string(out.c_str()), "a");
        JoinWithSeparator(out, "", ".", "");
        EXPECT_TRUE(out.empty());
    }

    TEST(StringBuilding, Concat)
    {
        EXPECT_EQ(Concat("ab", "cd"), "abcd");
        EXPECT_EQ(Concat("", "cd"), "cd");
        // Null counts as an empty string.
        EXPECT_EQ(Concat(nullptr, "cd"), "cd");
    }
}
