// Tests of the byte-wise and case-insensitive comparisons and prefix tests.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Strings/StringCompare.h"

namespace
{
    // Checks exact and case-insensitive string ordering, prefix tests and the stripping of path
    // prefixes. The ordering table compares only the sign of a result, which this helper reduces
    // to -1, 0 or 1. The path functions also look at where a component ends, unlike the plain
    // prefix test.
    int Sign(int value)
    {
        return (value > 0) - (value < 0);
    }

    struct CompareCase
    {
        const char* a;
        const char* b;
        int exactSign;
        int noCaseSign;
    };

    TEST(StringCompare, ExactAndNoCaseOrdering)
    {
        // The pairs '[' and '{', and '@' and '`', differ by 0x20 just as 'A' and 'a' do, so
        // folding by setting that bit without checking for a letter would wrongly make them equal.
        const CompareCase cases[] = {
            {"abc", "abc", 0, 0},
            {"abc", "ABD", 1, -1}, // 'a' > 'A' byte-wise; c < d once case is folded
            {"Z", "a", -1, 1}, // z sorts after a
            {"abc", "ABC", 1, 0},
            {"ab", "abc", -1, -1}, // a ends first
            {"abc", "ab", 1, 1},
            {"", "", 0, 0},
            {"[", "{", -1, -1}, // outside A-Z nothing is folded: '[' 0x5B stays below '{' 0x7B
            {"@", "`", -1, -1},
            {"\xC4", "\xE4", -1, -1}, // bytes above 0x7F are unsigned and never folded
            {"a", "\x80", -1, -1},
        };
        for (const CompareCase& c : cases)
        {
            EXPECT_EQ(Sign(CompareStringExact(c.a, c.b)), c.exactSign) << c.a << " vs " << c.b;
            EXPECT_EQ(Sign(CompareStringNoCase(c.a, c.b)), c.noCaseSign) << c.a << " vs " << c.b;
        }
        // The result is the difference of the first bytes that differ, here -2, not just a sign.
        EXPECT_EQ(CompareStringExact("abc", "abe"), 'c' - 'e');
        // Null compares as an empty string.
        EXPECT_EQ(CompareStringNoCase(nullptr, ""), 0);
    }

    TEST(StringCompare, StartsWith)
    {
        EXPECT_TRUE(StartsWith("Assets/Foo", "Assets"));
        EXPECT_TRUE(StartsWith("Assets", ""));
        EXPECT_FALSE(StartsWith("Assets", "assets"));
        EXPECT_FALSE(StartsWith("As", "Assets"));
    }

    struct PathPrefixCase
    {
        const char* path;
        const char* prefix;
        bool expected;
    };

    TEST(StringCompare, PathStartsWithNoCaseNeedsAComponentBoundary)
    {
        // After the prefix the path must end or a component must begin. "AssetsFoo" goes on with F
        // after "assets", and "Assets/Foo" goes on with o after "assets/f", so both fail.
        // "assets/" passes because it ends in the slash itself.
        const PathPrefixCase cases[] = {
            {"Assets/Foo", "assets", true},
            {"AssetsFoo", "assets", false},
            {"anything", "", true},
            {"", "", true},
            {"Assets", "ASSETS", true},
            {"Assets/Foo", "assets/", true},
            {"Assets/Foo", "assets/f", false},
            {"Ass", "assets", false},
        };
        for (const PathPrefixCase& c : cases)
            EXPECT_EQ(PathStartsWithNoCase(c.path, c.prefix), c.expected) << c.path << " / " << c.prefix;
    }

    TEST(StringCompare, StripPathPrefixModes)
    {
        const char* path = "Data//Managed/Data/x";
        // Both slashes after the prefix go with it, so the result does not start with one.
        EXPECT_STREQ(StripPathPrefix(path, "Data", 4, kStripPrefixAtStart), "Managed/Data/x");
        // Managed is in the path but not at its start, so this mode returns the path unchanged.
        EXPECT_STREQ(StripPathPrefix(path, "Managed", 7, kStripPrefixAtStart), path);
        // This mode also drops everything before the match, here "Data//".
        EXPECT_STREQ(StripPathPrefix(path, "Managed", 7, kStripPrefixAnywhere), "Data/x");
        EXPECT_STREQ(StripPathPrefix(path, "Missing", 7, kStripPrefixAnywhere), path);
        // Only prefixLength bytes of the prefix count.
        EXPECT_STREQ(StripPathPrefix(path, "Data-and-more", 4, kStripPrefixAtStart), "Managed/Data/x");
        // Even an empty prefix has the slash after it removed.
        EXPECT_STREQ(StripPathPrefix("/abs", "", 0, kStripPrefixAtStart), "abs");
    }

    TEST(StringCompare, ConvertBackslashesToSlashes)
    {
        std::string text = "C:\\dir\\file.txt";
        ConvertBackslashesToSlashes(text);
        EXPECT_EQ(text, "C:/dir/file.txt");
    }
}
