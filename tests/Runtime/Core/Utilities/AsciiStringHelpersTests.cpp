// Byte-wise equality, concatenation and ASCII lower-casing.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/AsciiStringHelpers.h"

// Runs three string helpers on literal inputs; equality and concatenation are judged by their
// return values, while ToLowerASCII rewrites its argument, so that test looks at the variable
// after the call.
TEST(AsciiStringHelpers, StringEqualsComparesLengthAndBytes)
{
    const struct
    {
        // Rows with an explicit length of 3 keep the byte after the embedded NUL, so a comparison
        // that stopped at the NUL would wrongly match them.
        std::string a, b;
        bool equal;
    } cases[] = {
        { "", "", true },
        { "abc", "abc", true },
        { "abc", "abd", false },
        { "abc", "ab", false },
        { "Abc", "abc", false },
        { std::string("a\0b", 3), std::string("a\0c", 3), false },
        { std::string("a\0b", 3), std::string("a\0b", 3), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(AsciiStringHelpers, ConcatStringsAppends)
{
    EXPECT_EQ(ConcatStrings("", ""), "");
    EXPECT_EQ(ConcatStrings("level", "1"), "level1");
    EXPECT_EQ(ConcatStrings("", "x"), "x");
}

TEST(AsciiStringHelpers, ToLowerASCIIChangesOnlyCapitals)
{
    // The characters @ and [ border A to Z, so a range one too wide would change them; bytes above
    // 127 must stay too.
    std::string text = "Hello, WORLD @[`{ Z\xC3\x84";
    ToLowerASCII(text);
    EXPECT_EQ(text, "hello, world @[`{ z\xC3\x84");
}
