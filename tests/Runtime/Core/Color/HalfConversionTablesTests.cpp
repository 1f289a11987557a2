// Tests of the float-to-half tables, through the conversion they exist for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Core/Color/HalfConversionTables.h"

namespace
{
    uint16_t ConvertThroughTables(const HalfConversionTables& tables, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const uint32_t exponent = (bits >> 23) & 0xFF;
        const uint32_t mantissa = bits & 0x7FFFFF;
        const uint32_t sign = (bits >> 16) & 0x8000;
        return static_cast<uint16_t>(sign | (tables.m_Base[exponent] + (mantissa >> tables.m_Shift[exponent])));
    }

    struct HalfCase
    {
        float value;
        uint16_t expected;
    };

    TEST(HalfConversionTables, ConvertsThroughBaseAndShift)
    {
        HalfConversionTables tables;
        EXPECT_FALSE(tables.m_Ready);
        tables.Build();
        EXPECT_TRUE(tables.m_Ready);

        const HalfCase cases[] = {
            {1.0f, 0x3C00},
            {-2.0f, 0xC000},
            {0.5f, 0x3800},
            {65504.0f, 0x7BFF}, // largest half
            {65520.0f, 0x7BFF}, // truncated, not rounded up to infinity
            {1e6f, 0x7C00},
            {std::ldexp(1.0f, -14), 0x0400}, // smallest normal half
            {std::ldexp(1.0f, -15), 0x0200}, // subnormal
            {std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
            {std::ldexp(1.0f, -25), 0x0000},
            {0.0f, 0x0000},
            {-0.0f, 0x8000},
            {std::numeric_limits<float>::infinity(), 0x7C00},
            {-std::numeric_limits<float>::infinity(), 0xFC00},
            {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        };
        for (const HalfCase& c : cases)
            EXPECT_EQ(ConvertThroughTables(tables, c.value), c.expected) << c.value;
    }

    TEST(HalfConversionTables, RangeBoundaries)
    {
        HalfConversionTables tables;
        tables.Build();
        EXPECT_EQ(tables.m_Base[102], 0);
        EXPECT_EQ(tables.m_Shift[102], 24);
        EXPECT_EQ(tables.m_Base[103], 1);
        EXPECT_EQ(tables.m_Shift[103], 23);
        EXPECT_EQ(tables.m_Base[112], 0x200);
        EXPECT_EQ(tables.m_Shift[112], 14);
        EXPECT_EQ(tables.m_Base[113], 0x400);
        EXPECT_EQ(tables.m_Shift[113], 13);
        EXPECT_EQ(tables.m_Base[142], 0x7800);
        EXPECT_EQ(tables.m_Base[143], 0x7C00);
        EXPECT_EQ(tables.m_Shift[143], 24);
        EXPECT_EQ(tables.m_Base[255], 0x7C00);
        EXPECT_EQ(tables.m_Shift[255], 13);
    }

    TEST(HalfConversionTables, FloatToHalfBuildsOnFirstUseAndTruncates)
    {
        HalfConversionTables tables;
        uint16_t half = 0;
        const float one = 1.0f;
        FloatToHalf(tables, one, half);
        EXPECT_TRUE(tables.m_Ready);
        EXPECT_EQ(half, 0x3C00);

        uint32_t lowNaNBits = 0x7F800001; // a NaN whose only set bit lies below the top ten
        float lowNaN;
        std::memcpy(&lowNaN, &lowNaNBits, sizeof lowNaN);
        const HalfCase cases[] = {
            {-2.0f, 0xC000},
            {65504.0f, 0x7BFF},
            {65520.0f, 0x7BFF},
            {1e6f, 0x7C00},
            {std::ldexp(1.0f, -24), 0x0001},
            {std::ldexp(1.0f, -25), 0x0000},
            {std::numeric_limits<float>::infinity(), 0x7C00},
            {lowNaN, 0x7C00},
            {1.0009765625f, 0x3C01},
            {1.00146484375f, 0x3C01}, // halfway between halves: truncated down
        };
        for (const HalfCase& c : cases)
        {
            FloatToHalf(GetHalfConversionTables(), c.value, half);
            EXPECT_EQ(half, c.expected) << c.value;
            EXPECT_EQ(ConvertThroughTables(GetHalfConversionTables(), c.value), c.expected) << c.value;
        }
    }
}
