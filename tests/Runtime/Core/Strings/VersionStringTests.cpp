// Tests of packed engine version numbers.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Strings/VersionString.h"

namespace
{
    struct VersionCase
    {
        const char* text;
        uint32_t expected;
    };

    TEST(VersionString, Packing)
    {
        const VersionCase cases[] = {
            {"7.2.3p3", 0x0723A003}, // this engine's version
            {"2.6.1f3", 0x02618003},
            {"5", 0x05008000}, // missing release type reads as r
            {"19", 0x19008000}, // two-digit major fills both nibbles
            {"19.4.2b12", 0x19426012},
            {"4.6.9a123", 0x04694123},
            {"4.6.9d1234", 0x04692123}, // build digits past three are ignored
            {"3.5.7R2", 0x03578002}, // release letters in either case
            {"3.5.7x2", 0x03570002}, // unknown release type
            {"3.5.7f", 0x03578000},
            {"5.", 0x05008000},
            {"5.1", 0x05108000},
            {"5.1.", 0x05108000},
            {"", 0},
        };
        for (const VersionCase& c : cases)
            EXPECT_EQ(ParseVersionString(c.text), c.expected) << c.text;
        EXPECT_EQ(ParseVersionString(nullptr), 0u);
    }

    TEST(VersionString, OrdersVersionsNumerically)
    {
        EXPECT_LT(ParseVersionString("2.6.1f3"), ParseVersionString("7.2.3p3"));
        EXPECT_LT(ParseVersionString("7.2.3f1"), ParseVersionString("7.2.3p1"));
        EXPECT_LT(ParseVersionString("7.2.3b9"), ParseVersionString("7.2.3f1"));
        EXPECT_LT(ParseVersionString("9.9.9p9"), ParseVersionString("10.0.0a1"));
    }
}
