// Tests of colour names and hex colour texts.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Color/ColorString.h"

namespace
{
    struct ColorCase
    {
        const char* text;
        bool ok;
        uint32_t expected; // 0xAABBGGRR
    };

    TEST(ColorString, ParsesNamesAndHexForms)
    {
        const ColorCase cases[] = {
            {"#F00", true, 0xFF0000FF},
            {"#ff0000", true, 0xFF0000FF},
            {"red", true, 0xFF0000FF},
            {"RED", true, 0xFF0000FF},
            {"#F008", true, 0x880000FF},
            {"#abcdef", true, 0xFFEFCDAB},
            {"#12345678", true, 0x78563412},
            {"#0000", true, 0x00000000},
            {"DarkBlue", true, 0xFFA00000},
            {"lightblue", true, 0xFFE6D8AD},
            {"brown", true, 0xFF2A2AA5},
            {"aqua", true, 0xFFFFFF00},
            {"magenta", true, 0xFFFF00FF},
            {"black", true, 0xFF000000},
            {"#12345", false, 0xFFFFFFFF}, // six characters
            {"#1234567890", false, 0xFFFFFFFF}, // longer than nine
            {"#12", false, 0xFFFFFFFF},
            {"#", false, 0xFFFFFFFF},
            {"#GG0000", false, 0xFFFFFFFF},
            {"#ff 000", false, 0xFFFFFFFF},
            {"reddish", false, 0xFFFFFFFF},
            {"", false, 0xFFFFFFFF},
            {nullptr, false, 0xFFFFFFFF},
        };
        for (const ColorCase& c : cases)
        {
            // Start from something other than white so a failed parse shows it reset the colour.
            ColorRGBA32 color(1, 2, 3, 4);
            EXPECT_EQ(ParseColorString(c.text, color), c.ok) << (c.text ? c.text : "(null)");
            EXPECT_EQ(color.AsUInt32(), c.expected) << (c.text ? c.text : "(null)");
        }
    }

    TEST(ColorString, WordFormIsLittleEndianRGBA)
    {
        const ColorRGBA32 color = ColorRGBA32::FromUInt32(0x44332211);
        EXPECT_EQ(color.r, 0x11);
        EXPECT_EQ(color.g, 0x22);
        EXPECT_EQ(color.b, 0x33);
        EXPECT_EQ(color.a, 0x44);
    }
}
