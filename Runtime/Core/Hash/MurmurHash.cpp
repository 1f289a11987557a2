// MurmurHash2A and MurmurHash64A (public domain algorithms), reading little-endian words.
#include "Runtime/Core/Hash/MurmurHash.h"

#include "Runtime/Core/Hash/ByteOrder.h"

namespace
{
    // Hashes a byte range in whole words, then the leftover bytes, then a final round of shifts
    // and multiplies. MurmurHash2A passes words, tail and length alike through Mix32, while
    // MurmurHash64A folds the length into its starting value. Words are loaded as little-endian,
    // so a given input and seed hash the same on any host.
    const uint32_t kMurmur32Multiplier = 0x5bd1e995;
    const int kMurmur32Shift = 24;
    const uint64_t kMurmur64Multiplier = 0xc6a4a7935bd1e995ULL;
    const int kMurmur64Shift = 47;

    inline void Mix32(uint32_t& h, uint32_t k)
    {
        k *= kMurmur32Multiplier;
        k ^= k >> kMurmur32Shift;
        k *= kMurmur32Multiplier;
        h *= kMurmur32Multiplier;
        h ^= k;
    }
}

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The incremental form mixes the length as a 32-bit word.
    const uint32_t lengthWord = static_cast<uint32_t>(length);
    uint32_t h = seed;

    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, p += 4)
        Mix32(h, LoadLittleEndian32(p));

    // The tail word is mixed even when it is empty, as the incremental form does.
    uint32_t tail = 0;
    // The cases fall through so that each leftover byte lands in its little-endian place: bytes 01
    // 02 03 give 0x030201.
    switch (remaining)
    {
        case 3: tail ^= static_cast<uint32_t>(p[2]) << 16; [[fallthrough]];
        case 2: tail ^= static_cast<uint32_t>(p[1]) << 8; [[fallthrough]];
        case 1: tail ^= p[0]; break;
        default: break;
    }
    Mix32(h, tail);
    // One zero byte and two zero bytes both leave a tail of 0; the length is what tells them
    // apart.
    Mix32(h, lengthWord);

    h ^= h >> 13;
    h *= kMurmur32Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh)
{
    const uint64_t seed = (static_cast<uint64_t>(seedHigh) << 32) | seedLow;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * kMurmur64Multiplier);

    // End of the whole words: 12 bytes give one 8-byte word here and leave four bytes for the
    // switch.
    const uint8_t* end = p + (length / 8) * 8;
    for (; p != end; p += 8)
    {
        uint64_t k = LoadLittleEndian64(p);
        k *= kMurmur64Multiplier;
        k ^= k >> kMurmur64Shift;
        k *= kMurmur64Multiplier;
        h ^= k;
        h *= kMurmur64Multiplier;
    }

    switch (length & 7)
    {
        case 7: h ^= static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
        case 6: h ^= static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
        case 5: h ^= static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
        case 4: h ^= static_cast<uint64_t>(p[3]) << 24; [[fallthrough]];
        case 3: h ^= static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
        case 2: h ^= static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
        case 1:
            h ^= static_cast<uint64_t>(p[0]);
            // Reached from each of the cases above, so any leftover bytes are followed by one
            // multiply; a length divisible by 8 skips it.
            h *= kMurmur64Multiplier;
            break;
        default: break;
    }

    // The shifts bring high bits down into the low ones, which the multiply alone cannot do as it
    // carries only upwards.
    h ^= h >> kMurmur64Shift;
    h *= kMurmur64Multiplier;
    h ^= h >> kMurmur64Shift;
    return h;
}
