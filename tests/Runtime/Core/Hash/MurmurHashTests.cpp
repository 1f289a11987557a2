// Tests of MurmurHash2A and MurmurHash64A against the published verification codes and the engine's seeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Hash/MurmurHash.h"

namespace
{
    // The published verification code of a hash: hash keys {}, {0}, {0, 1}, ... {0..254} with seed
    // 256 - length, then hash the concatenated results with seed 0; the first four bytes, little-endian.
    // It covers every length from 0 to 255, so every tail length and both tail ends.
    template<class HashFunction>
    uint32_t VerificationCode(size_t hashBytes, HashFunction hash)
    {
        std::vector<uint8_t> key(256, 0);
        std::vector<uint8_t> results(hashBytes * 256, 0);
        for (int i = 0; i < 256; ++i)
        {
            key[i] = static_cast<uint8_t>(i);
            hash(key.data(), i, 256 - i, &results[i * hashBytes]);
        }
        std::vector<uint8_t> final(hashBytes, 0);
        hash(results.data(), results.size(), 0, final.data());
        return uint32_t(final[0]) | uint32_t(final[1]) << 8 | uint32_t(final[2]) << 16 | uint32_t(final[3]) << 24;
    }

    void StoreLittleEndian(uint64_t value, size_t bytes, uint8_t* out)
    {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    TEST(MurmurHash2A, MatchesPublishedVerificationCode)
    {
        const uint32_t code = VerificationCode(4, [](const void* data, size_t length, uint32_t seed, uint8_t* out) {
            StoreLittleEndian(MurmurHash2A(data, length, seed), 4, out);
        });
        EXPECT_EQ(code, 0x7FBD4396u);
    }

    TEST(MurmurHash64A, MatchesPublishedVerificationCode)
    {
        const uint32_t code = VerificationCode(8, [](const void* data, size_t length, uint32_t seed, uint8_t* out) {
            StoreLittleEndian(MurmurHash64A(data, length, seed, 0), 8, out);
        });
        EXPECT_EQ(code, 0x1F0D3804u);
    }

    TEST(MurmurHash2A, EmptyInputMixesTheLengthIntoTheSeed)
    {
        // The empty range with the property-block seed is the hash of an empty property set.
        EXPECT_EQ(MurmurHash2A(nullptr, 0, kShaderPropertyHashSeed), 0xe37c4f59u);
        EXPECT_EQ(MurmurHash2A(nullptr, 0, kScriptCacheHashSeed), 0xe4263f0fu);
        EXPECT_EQ(MurmurHash2A("abc", 3, kShaderPropertyHashSeed), 0x4e0e2aa7u);
        const uint8_t words[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(MurmurHash2A(words, sizeof words, kShaderPropertyHashSeed), 0xb0e1378cu);
    }

    struct Murmur64Case
    {
        size_t length;
        uint64_t expected;
    };

    // Keys {0, 1, ... length-1} with the plane-cache seed: the empty key, every tail length 1..7 (bytes
    // 4..6 land in the upper half of the tail word), one whole block and a block plus one byte.
    const Murmur64Case kMurmur64Cases[] = {
        {0, 0xe2ef2636501701d7ULL},
        {1, 0x825a3da25f5aff29ULL},
        {2, 0x098249877aa99dfbULL},
        {3, 0xb2e4330b2f94a6ccULL},
        {4, 0x0b4b0d75291fdbb6ULL},
        {5, 0xe521cb69ea296fadULL},
        {6, 0x735efe1cf502c556ULL},
        {7, 0x4766355d7aaecdffULL},
        {8, 0xb9c2b92f5a3e5b72ULL},
        {9, 0x0cf6e2f23a8b0e9fULL},
    };

    class Murmur64Tail : public testing::TestWithParam<Murmur64Case> {};

    TEST_P(Murmur64Tail, MatchesReferenceWithPlaneCacheSeed)
    {
        const Murmur64Case& c = GetParam();
        uint8_t key[16];
        for (size_t i = 0; i < sizeof key; ++i)
            key[i] = static_cast<uint8_t>(i);
        EXPECT_EQ(MurmurHash64A(key, c.length, kPlaneCacheSeedLow, kPlaneCacheSeedHigh), c.expected);
        // Unaligned data hashes the same.
        uint8_t shifted[17];
        std::memcpy(shifted + 1, key, sizeof key);
        EXPECT_EQ(MurmurHash64A(shifted + 1, c.length, kPlaneCacheSeedLow, kPlaneCacheSeedHigh), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(Lengths, Murmur64Tail, testing::ValuesIn(kMurmur64Cases),
        [](const testing::TestParamInfo<Murmur64Case>& info) { return "Length" + std::to_string(info.param.length); });

    TEST(MurmurHash64A, PlaneCacheReservedKeys)
    {
        const int32_t emptyCell[3] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
        const int32_t deletedCell[3] = {0, 0, 0};
        EXPECT_EQ(MurmurHash64A(emptyCell, sizeof emptyCell, kPlaneCacheSeedLow, kPlaneCacheSeedHigh), 0x3555cd51212c1f9cULL);
        EXPECT_EQ(MurmurHash64A(deletedCell, sizeof deletedCell, kPlaneCacheSeedLow, kPlaneCacheSeedHigh), 0x463564b6713e957bULL);
    }
}
