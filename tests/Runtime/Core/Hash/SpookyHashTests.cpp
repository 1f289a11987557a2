// Tests of SpookyHash V2 against reference values and its short/long switch at 192 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Hash/SpookyHash.h"

namespace
{
    // Runs SpookyHash128 over counting-byte messages of chosen lengths and compares both 64-bit
    // halves with fixed reference values, for zero and non-zero seeds. The two hash arguments
    // carry the seeds in and the result out, so a test has to load them again before each call.
    // SpookyReference goes through the table of lengths twice, once on data from the vector's
    // start and once on the same bytes moved by three. The last test compares SpookyHash128 with
    // SpookyHash128Short around 192 bytes to find out which form ran.
    std::vector<uint8_t> CountingBytes(size_t length, int start)
    {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(start + i);
        return bytes;
    }

    // The reference algorithm's own test table: the low 32 bits of the first half for messages
    // b[i] = i + 128 of length 0..15, seeds 0, 0.
    TEST(SpookyHash, MatchesReferenceTestTableForShortMessages)
    {
        const uint32_t expected[16] = {
            0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233,
            0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9,
        };
        // One 16-byte message serves all the lengths, since a shorter message is a prefix of it;
        // its bytes run from 128 to 143.
        const std::vector<uint8_t> message = CountingBytes(16, 128);
        for (size_t length = 0; length < 16; ++length)
        {
            // Declared inside the loop so that each length starts from seeds 0, 0 and not from the
            // previous length's result.
            uint64_t h1 = 0, h2 = 0;
            SpookyHash128(message.data(), length, &h1, &h2);
            EXPECT_EQ(static_cast<uint32_t>(h1), expected[length]) << "length " << length;
        }
    }

    struct SpookyCase
    {
        size_t length;
        uint64_t zeroSeed1, zeroSeed2; // result with seeds 0, 0
        uint64_t seeded1, seeded2; // result with seeds 0x0123456789abcdef, 0xfedcba9876543210
    };

    // Reference SpookyHash V2 results over b[i] = i mod 256, covering every branch of the short form's
    // tail, the 191/192 switch, whole and partial 96-byte blocks of the long form and a long message.
    const SpookyCase kSpookyCases[] = {
        {0, 0x232706fc6bf50919ULL, 0x8b72ee65b4e851c7ULL, 0x9650bc819f542799ULL, 0xf0d126948b81e07fULL},
        {1, 0x8ae2f41804291280ULL, 0x1f315d714e2d1d29ULL, 0x296dc8a8fa2c9bc4ULL, 0x08fa7ed2e4e08bd9ULL},
        {15, 0xd9aa86de65dc278bULL, 0xda240564552a4a10ULL, 0xe2c93ac7b7e02652ULL, 0xb3d6e3d72c13bdbfULL},
        {16, 0x340225d6331f2651ULL, 0x886e7c23939a583dULL, 0xa20aa1a167b85128ULL, 0xc196d7b139dfb684ULL},
        {31, 0xa3962a6c761ffe09ULL, 0x678fc7da4ac3197aULL, 0x32f57de597c7289aULL, 0x11d90267b04c2d83ULL},
        {32, 0x57f50b68e2623fd2ULL, 0x893924eff994198bULL, 0xb1f05ec6ee813568ULL, 0xbd1c92f6a797ef50ULL},
        {95, 0xa988a19945d1d3d6ULL, 0xa2e09101033fd93bULL, 0x243a2e12024610e6ULL, 0xf3ae7bfb4481b4bfULL},
        {96, 0xdc892304a3f72cf3ULL, 0x9749a4dc87476b5aULL, 0xe8f8ee891afe9dc4ULL, 0xc3d76aa6518b0b67ULL},
        {191, 0x71043a03b5bb462fULL, 0xfe7d0ad0a893b638ULL, 0xe83de83b833bec66ULL, 0xcb3460e72b9af7c4ULL},
        {192, 0x02d13f94b2a31a54ULL, 0x0ea393db758d85d3ULL, 0x755129e6ebef1c02ULL, 0xf7456a635e5ed45aULL},
        {193, 0x3000e51613f6e430ULL, 0x226030278b4737a0ULL, 0x2a349554fed521faULL, 0x856b814e67f1205aULL},
        {287, 0xcc8dfc9d15477d24ULL, 0xcd3957bd8def44ecULL, 0x0e50055921e8a8a0ULL, 0x427d86a7bc37eb1aULL},
        {288, 0xcd1959f5c2c45178ULL, 0x431a8f2961d5e22bULL, 0x5e324cf4eb7c1e67ULL, 0x36457c4f2cd5a172ULL},
        {300, 0x7c863b3733cc61faULL, 0xcc0a758a5f29e7cfULL, 0x838fde9339b5bb30ULL, 0x4d194cc623bae8fdULL},
        {4096, 0x6b59ca91b040ef0aULL, 0x1476e698d26d3ad5ULL, 0xdca50f32728f4826ULL, 0x88fc6db10d6d57bfULL},
    };

    class SpookyReference : public testing::TestWithParam<SpookyCase> {};

    TEST_P(SpookyReference, MatchesReferenceWithZeroAndNonZeroSeeds)
    {
        const SpookyCase& c = GetParam();
        // Above 256 bytes the cast in CountingBytes wraps the values, so byte 256 is 0 again. At
        // length 0 the vector is empty and data() may be null.
        const std::vector<uint8_t> message = CountingBytes(c.length, 0);

        uint64_t h1 = 0, h2 = 0;
        SpookyHash128(message.data(), c.length, &h1, &h2);
        EXPECT_EQ(h1, c.zeroSeed1);
        EXPECT_EQ(h2, c.zeroSeed2);

        // The first call left its result in h1 and h2, so the second pair of seeds must be stored
        // before hashing again.
        h1 = 0x0123456789abcdefULL;
        h2 = 0xfedcba9876543210ULL;
        SpookyHash128(message.data(), c.length, &h1, &h2);
        EXPECT_EQ(h1, c.seeded1);
        EXPECT_EQ(h2, c.seeded2);
    }

    TEST_P(SpookyReference, DoesNotDependOnAlignment)
    {
        const SpookyCase& c = GetParam();
        // The three spare bytes in front put the message off an 8-byte boundary whenever data()
        // itself is on one. The bytes equal those of CountingBytes(length, 0), so the table's
        // zero-seed results apply unchanged.
        std::vector<uint8_t> shifted(c.length + 3);
        for (size_t i = 0; i < c.length; ++i)
            shifted[i + 3] = static_cast<uint8_t>(i);
        uint64_t h1 = 0, h2 = 0;
        SpookyHash128(shifted.data() + 3, c.length, &h1, &h2);
        EXPECT_EQ(h1, c.zeroSeed1);
        EXPECT_EQ(h2, c.zeroSeed2);
    }

    // The length becomes the test's name, as in "Length192", and names in a suite must be unique,
    // so a length can stand in the table only once.
    INSTANTIATE_TEST_SUITE_P(Lengths, SpookyReference, testing::ValuesIn(kSpookyCases),
        [](const testing::TestParamInfo<SpookyCase>& info) { return "Length" + std::to_string(info.param.length); });

    // Below 192 bytes SpookyHash128 is the short form; from 192 on it is not.
    TEST(SpookyHash, SwitchesToTheLongFormAt192Bytes)
    {
        const std::vector<uint8_t> message = CountingBytes(200, 0);
        for (size_t length : {190u, 191u, 192u, 193u})
        {
            // Both pairs start from the same seeds, 7 and 9, so a difference in the results can
            // come only from the form that was used.
            uint64_t full1 = 7, full2 = 9;
            uint64_t short1 = 7, short2 = 9;
            SpookyHash128(message.data(), length, &full1, &full2);
            SpookyHash128Short(message.data(), length, &short1, &short2);
            // The forms count as equal only if both halves agree; from 192 on, one differing half
            // is enough.
            if (length < 192)
                EXPECT_TRUE(full1 == short1 && full2 == short2) << "length " << length;
            else
                EXPECT_FALSE(full1 == short1 && full2 == short2) << "length " << length;
        }
    }
}
