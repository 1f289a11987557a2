// Tests of Hash128: chaining order and byte layout.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/SpookyHash.h"

namespace
{
    TEST(Hash128, ChainingSeedsEachCallWithThePreviousResult)
    {
        const uint32_t first = 0x11223344;
        const uint32_t second = 0x55667788;

        Hash128 chained;
        Hash128AppendValue(first, chained);
        Hash128AppendValue(second, chained);

        uint64_t h1 = 0, h2 = 0;
        SpookyHash128(&first, sizeof first, &h1, &h2);
        SpookyHash128(&second, sizeof second, &h1, &h2);
        EXPECT_EQ(chained.m_First, h1);
        EXPECT_EQ(chained.m_Second, h2);

        Hash128 reversed;
        Hash128AppendValue(second, reversed);
        Hash128AppendValue(first, reversed);
        EXPECT_NE(chained, reversed);

        // One 8-byte call is a different identity from two 4-byte calls over the same bytes.
        const uint32_t both[2] = {first, second};
        Hash128 together;
        Hash128AppendValue(both, together);
        EXPECT_NE(chained, together);
    }

    TEST(Hash128, StartsZeroedAndExposesLittleEndianBytes)
    {
        Hash128 hash;
        EXPECT_TRUE(hash.IsZero());

        hash.m_First = 0x0807060504030201ULL;
        hash.m_Second = 0x100f0e0d0c0b0a09ULL;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(hash.GetByte(i), i + 1) << "byte " << i;

        Hash128 rebuilt;
        for (int i = 0; i < 16; ++i)
            rebuilt.SetByte(i, static_cast<uint8_t>(i + 1));
        EXPECT_EQ(rebuilt, hash);

        hash.Clear();
        EXPECT_TRUE(hash.IsZero());
    }
}
