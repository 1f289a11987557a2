// MD5 as RFC 1321 gives it: 64-byte blocks of sixteen little-endian words, four rounds.
#include "Runtime/Platform/iOS/MD5.h"

#include <cstring>

namespace
{
    // One additive constant for each of the 64 steps of Transform, indexed by the step number;
    // changing one changes the digests.
    const uint32_t kSines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };
    // Rotation counts by step: each row serves one round of sixteen steps and repeats its four
    // counts.
    const uint32_t kShifts[64] = {
        7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
        5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
    };

    // The count must lie in 1..31, because shifting a 32-bit value by 32 is undefined; the counts
    // in kShifts run from 4 to 23.
    uint32_t RotateLeft(uint32_t value, uint32_t count)
    {
        return (value << count) | (value >> (32 - count));
    }
}

MD5::MD5()
{
    Reset();
}

void MD5::Reset()
{
    m_State[0] = 0x67452301;
    m_State[1] = 0xefcdab89;
    m_State[2] = 0x98badcfe;
    m_State[3] = 0x10325476;
    m_Length = 0;
    m_Buffered = 0;
}

// Mixes one full block into the running state. The additions rely on unsigned 32-bit wraparound.
void MD5::Transform(const uint8_t block[64])
{
    uint32_t words[16];
    // Words are assembled byte by byte, so the result does not depend on the machine's byte order
    // or on alignment: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        words[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    uint32_t a = m_State[0];
    uint32_t b = m_State[1];
    uint32_t c = m_State[2];
    uint32_t d = m_State[3];
    for (uint32_t i = 0; i < 64; ++i)
    {
        uint32_t f;
        uint32_t g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            // Each round takes every word once, in its own order. Here steps 16, 17 and 18 use
            // words 1, 6 and 11.
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t rotated = RotateLeft(a + f + kSines[i] + words[g], kShifts[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // The block's result is added to the previous state, not stored over it, which chains each
    // block to those before it.
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
}

// Fills the buffer and transforms it whenever it is full, so the data may arrive in pieces of any
// size. With 60 bytes held and 10 arriving, 4 complete the block and 6 stay for the next.
void MD5::Update(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Length += uint64_t(length);
    while (length > 0)
    {
        const size_t take = length < 64 - m_Buffered ? length : 64 - m_Buffered;
        std::memcpy(m_Buffer + m_Buffered, bytes, take);
        m_Buffered += take;
        bytes += take;
        length -= take;
        if (m_Buffered == 64)
        {
            Transform(m_Buffer);
            m_Buffered = 0;
        }
    }
}

void MD5::Finish(uint8_t out[16])
{
    // Taken before the padding, because Update counts the padding bytes into m_Length as well.
    const uint64_t bitLength = m_Length * 8;
    const uint8_t pad = 0x80;
    const uint8_t zero = 0;
    Update(&pad, 1);
    // Stops 8 bytes short of a full block to leave room for the length. A 55-byte message needs no
    // zeros; a 56-byte one fills its block with 7 zeros and then adds 56 more in a second block.
    while (m_Buffered != 56)
        Update(&zero, 1);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uint8_t(bitLength >> (8 * i));
    // These 8 bytes bring the buffer to 64, so this call runs the last Transform and the state is
    // final before it is written out.
    Update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] = uint8_t(m_State[i] >> (8 * j));
    }
}

bool ComputeMD5(const void* data, size_t length, uint8_t out16[16])
{
    if (out16 == nullptr || (data == nullptr && length != 0))
        return false;
    MD5 digest;
    // Empty input skips Update and is digested from the padding alone, so null data with length 0
    // is valid.
    if (length != 0)
        digest.Update(data, length);
    digest.Finish(out16);
    return true;
}
