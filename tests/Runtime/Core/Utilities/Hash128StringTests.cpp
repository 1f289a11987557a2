// Hash128 as 32 hex characters in byte order.
#include <gtest/gtest.h>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Utilities/Hash128String.h"

// Checks the lower-case hex text of a cleared hash and of one with known bytes.
TEST(Hash128ToString, ZeroHashIsThirtyTwoZeros)
{
    Hash128 hash;
    hash.m_First = 0x1234;
    hash.Clear();
    EXPECT_EQ(Hash128ToString(hash), "00000000000000000000000000000000");
}

TEST(Hash128ToString, WritesBytesInStorageOrder)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.SetByte(i, static_cast<uint8_t>(i * 0x11));
    // Byte 0 would otherwise be 0x00; 0xA0 shows that the high digit is written first.
    hash.SetByte(0, 0xA0);
    EXPECT_EQ(Hash128ToString(hash), "a0112233445566778899aabbccddeeff");
}
