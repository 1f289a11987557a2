// Tests of number parsing and printing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Strings/NumberStrings.h"

namespace
{
    // Checks a small float parser that reports how much text it used, and the conversions between
    // int and text. The float cases run from a table of text, expected value and expected count.
    struct FloatCase
    {
        const char* text;
        float value;
        // Counts sign and point as well as digits: "-12.5x" gives 5, stopping at the x.
        int consumed;
    };

    TEST(NumberStrings, ParseSimpleFloat)
    {
        const FloatCase cases[] = {
            {"-12.5x", -12.5f, 5},
            {"+3", 3.0f, 2},
            {"0.25", 0.25f, 4},
            {".5", 0.5f, 2},
            {"7.", 7.0f, 2},
            {"1e5", 1.0f, 1}, // no exponent
            {" 1", 0.0f, 0}, // no white space
            {"abc", 0.0f, 0},
            {"", 0.0f, 0},
            {"123456789", 123456789.0f, 9},
            {"3.14159265", 3.14159265f, 10},
        };
        for (const FloatCase& c : cases)
        {
            // Starts at -1, so a parser that never sets the count fails even where 0 is expected.
            int consumed = -1;
            EXPECT_FLOAT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
            EXPECT_EQ(consumed, c.consumed) << c.text;
        }
    }

    TEST(NumberStrings, ParseSimpleFloatSignWithoutDigits)
    {
        int consumed = -1;
        const float value = ParseSimpleFloat("-x", &consumed);
        EXPECT_EQ(value, 0.0f);
        // -0.0f compares equal to 0.0f, so only the sign bit shows that the minus was applied.
        EXPECT_TRUE(std::signbit(value));
        EXPECT_EQ(consumed, 1);
        // The count is optional.
        EXPECT_FLOAT_EQ(ParseSimpleFloat("2.5", nullptr), 2.5f);
    }

    TEST(NumberStrings, StringToIntAndBack)
    {
        EXPECT_EQ(StringToInt("42"), 42);
        // Leading white space is skipped here, unlike in ParseSimpleFloat.
        EXPECT_EQ(StringToInt("  -17abc"), -17);
        EXPECT_EQ(StringToInt("abc"), 0);
        EXPECT_EQ(StringToInt(nullptr), 0);
        // Out-of-range text clamps to the 32-bit range instead of wrapping.
        EXPECT_EQ(StringToInt("12345678901"), INT32_MAX);
        EXPECT_EQ(StringToInt("-12345678901"), INT32_MIN);

        EXPECT_EQ(IntToString(0), "0");
        // Written as a subtraction because 2147483648 does not fit an int literal.
        EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
        EXPECT_EQ(IntToString(2147483647), "2147483647");
    }
}
