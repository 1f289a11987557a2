// Tests of FNV1aHash, including the sign extension of bytes from 0x80 up.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Hash/FNV1aHash.h"

namespace
{
    struct FnvCase
    {
        const char* text;
        uint32_t expected;
    };

    TEST(FNV1aHash, MatchesReferenceValues)
    {
        const FnvCase cases[] = {
            {"", 0x5902879e}, // the mix of the offset basis alone
            {"a", 0xd94aa0cf},
            {"foobar", 0x950a6281},
            {"_MainTex", 0x8922029c},
            // Signed characters: taken unsigned these would be 0x39b2a712 and 0xf4a223d9.
            {"\xff", 0x7e54f6ca},
            {"caf\xc3\xa9", 0xb1230ec5},
        };
        for (const FnvCase& c : cases)
            EXPECT_EQ(FNV1aHash(c.text), c.expected) << '"' << c.text << '"';
    }

    TEST(FNV1aHash, NullTextHashesAsEmpty)
    {
        EXPECT_EQ(FNV1aHash(nullptr), FNV1aHash(""));
    }
}
