// SpookyHash V2 (public domain algorithm): short form below 192 bytes, 96-byte block mixing above.
#include "Runtime/Core/Hash/SpookyHash.h"

#include <cstring>

#include "Runtime/Core/Hash/ByteOrder.h"

namespace
{
    // Computes a 128-bit hash from a message and two 64-bit seeds, by one of two routes chosen by
    // length. Below 192 bytes, four variables absorb 32 bytes per round through ShortMix and
    // finish in ShortEnd. From 192 bytes on, a twelve-word state absorbs 96-byte blocks through
    // Mix, and the padded tail closes it through EndPartial. No state outlives a call: the
    // caller's two words are read as seeds first and overwritten with the result last. The
    // rotations, the constants and the order of steps all shape the result, so changing one
    // changes the hashes.
    const size_t kNumVars = 12;
    const size_t kBlockSize = kNumVars * 8; // 96
    const size_t kBufferSize = 2 * kBlockSize; // 192: the switch to the long form
    // Fills the state words that the seeds do not, and stands in for tail bytes in the short form
    // when none are left.
    const uint64_t kSpookyConst = 0xdeadbeefdeadbeefULL;

    // k must lie in 1..63: with 0 the right shift would be by 64, which is undefined for a 64-bit
    // value.
    inline uint64_t Rot64(uint64_t x, int k)
    {
        return (x << k) | (x >> (64 - k));
    }

    // Twelve steps, each rotating one variable, adding a second and folding the sum into a third
    // by exclusive or. Each step works on what earlier ones left, so they cannot be reordered.
    inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
    {
        h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
        h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
        h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
        h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
        h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
        h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
        h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
        h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
        h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
        h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
        h0 = Rot64(h0, 5);  h0 += h1; h2 ^= h0;
        h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
    }

    // Runs once, after the tail and the length are in, and takes no message words. Its last two
    // steps land in h0 and h1, the two words the short form returns.
    inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
    {
        h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
        h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
        h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
        h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
        h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
        h0 ^= h3; h3 = Rot64(h3, 9);  h0 += h3;
        h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
        h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
        h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
        h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
        h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
    }

    // The long form's state: twelve 64-bit variables.
    struct SpookyState
    {
        uint64_t s[kNumVars];
    };

    // Row i adds word i to s[i], then ties in s[i+1], s[i+2], s[i+10] and s[i+11], with indices
    // wrapping at 12. Row 2, for example, folds s[0] into s[4], because 2 + 10 wraps to 0.
    inline void Mix(const uint8_t* block, SpookyState& st)
    {
        uint64_t* s = st.s;
        uint64_t d[kNumVars];
        for (size_t i = 0; i < kNumVars; ++i)
            d[i] = LoadLittleEndian64(block + i * 8);

        s[0] += d[0];   s[2] ^= s[10];  s[11] ^= s[0];  s[0] = Rot64(s[0], 11);   s[11] += s[1];
        s[1] += d[1];   s[3] ^= s[11];  s[0] ^= s[1];   s[1] = Rot64(s[1], 32);   s[0] += s[2];
        s[2] += d[2];   s[4] ^= s[0];   s[1] ^= s[2];   s[2] = Rot64(s[2], 43);   s[1] += s[3];
        s[3] += d[3];   s[5] ^= s[1];   s[2] ^= s[3];   s[3] = Rot64(s[3], 31);   s[2] += s[4];
        s[4] += d[4];   s[6] ^= s[2];   s[3] ^= s[4];   s[4] = Rot64(s[4], 17);   s[3] += s[5];
        s[5] += d[5];   s[7] ^= s[3];   s[4] ^= s[5];   s[5] = Rot64(s[5], 28);   s[4] += s[6];
        s[6] += d[6];   s[8] ^= s[4];   s[5] ^= s[6];   s[6] = Rot64(s[6], 39);   s[5] += s[7];
        s[7] += d[7];   s[9] ^= s[5];   s[6] ^= s[7];   s[7] = Rot64(s[7], 57);   s[6] += s[8];
        s[8] += d[8];   s[10] ^= s[6];  s[7] ^= s[8];   s[8] = Rot64(s[8], 55);   s[7] += s[9];
        s[9] += d[9];   s[11] ^= s[7];  s[8] ^= s[9];   s[9] = Rot64(s[9], 54);   s[8] += s[10];
        s[10] += d[10]; s[0] ^= s[8];   s[9] ^= s[10];  s[10] = Rot64(s[10], 22); s[9] += s[11];
        s[11] += d[11]; s[1] ^= s[9];   s[10] ^= s[11]; s[11] = Rot64(s[11], 46); s[10] += s[0];
    }

    // The same kind of wrapped pattern as Mix, but without message input. SpookyHash128End runs it
    // three times, and the result depends on that count.
    inline void EndPartial(SpookyState& st)
    {
        uint64_t* h = st.s;
        h[11] += h[1];  h[2] ^= h[11];  h[1] = Rot64(h[1], 44);
        h[0] += h[2];   h[3] ^= h[0];   h[2] = Rot64(h[2], 15);
        h[1] += h[3];   h[4] ^= h[1];   h[3] = Rot64(h[3], 34);
        h[2] += h[4];   h[5] ^= h[2];   h[4] = Rot64(h[4], 21);
        h[3] += h[5];   h[6] ^= h[3];   h[5] = Rot64(h[5], 38);
        h[4] += h[6];   h[7] ^= h[4];   h[6] = Rot64(h[6], 33);
        h[5] += h[7];   h[8] ^= h[5];   h[7] = Rot64(h[7], 10);
        h[6] += h[8];   h[9] ^= h[6];   h[8] = Rot64(h[8], 13);
        h[7] += h[9];   h[10] ^= h[7];  h[9] = Rot64(h[9], 38);
        h[8] += h[10];  h[11] ^= h[8];  h[10] = Rot64(h[10], 53);
        h[9] += h[11];  h[0] ^= h[9];   h[11] = Rot64(h[11], 42);
        h[10] += h[0];  h[1] ^= h[10];  h[0] = Rot64(h[0], 54);
    }

    // The last partial block goes into a zero-filled block whose final byte is the remainder length;
    // it is added to the state before three final mixing passes.
    void SpookyHash128End(const uint8_t* tail, size_t remainder, SpookyState& st)
    {
        // The remainder is 0..95, so byte 95 is never message data and is free for the length.
        // With 8 bytes left, bytes 0..7 are copied, 8..94 are zero and byte 95 holds 8, which
        // tells this tail from the same one followed by real zero bytes.
        uint8_t block[kBlockSize];
        std::memcpy(block, tail, remainder);
        std::memset(block + remainder, 0, kBlockSize - remainder);
        block[kBlockSize - 1] = static_cast<uint8_t>(remainder);

        for (size_t i = 0; i < kNumVars; ++i)
            st.s[i] += LoadLittleEndian64(block + i * 8);
        EndPartial(st);
        EndPartial(st);
        EndPartial(st);
    }
}

void SpookyHash128Short(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // For 55 bytes, one 32-byte round leaves 23, the 16-byte step leaves 7, and the switch takes
    // those.
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kSpookyConst;
    uint64_t d = kSpookyConst;

    if (length > 15)
    {
        // For 16..31 bytes this equals p, so the loop is skipped and only the 16-byte step runs.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += LoadLittleEndian64(p);
            d += LoadLittleEndian64(p + 8);
            ShortMix(a, b, c, d);
            // The second half of the round enters after the mix; the next ShortMix, or ShortEnd,
            // stirs it in.
            a += LoadLittleEndian64(p + 16);
            b += LoadLittleEndian64(p + 24);
        }
        if (remainder >= 16)
        {
            c += LoadLittleEndian64(p);
            d += LoadLittleEndian64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length.
    d += static_cast<uint64_t>(length) << 56;
    // Tail bytes 0..7 go to c and 8..14 to d, without reading past the message. At most seven
    // bytes reach d, which leaves its top byte to the length; the shift by 56 keeps the low 8
    // bits, the whole length for messages below 192 bytes.
    switch (remainder)
    {
        case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
        case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
        case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
        case 12: d += LoadLittleEndian32(p + 8); c += LoadLittleEndian64(p); break;
        case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
        case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
        case 9: d += static_cast<uint64_t>(p[8]); [[fallthrough]];
        case 8: c += LoadLittleEndian64(p); break;
        case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
        case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
        case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
        case 4: c += LoadLittleEndian32(p); break;
        case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
        case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
        case 1: c += static_cast<uint64_t>(p[0]); break;
        // An empty message ends here too, with no byte of data read.
        case 0: c += kSpookyConst; d += kSpookyConst; break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    // 191 bytes take the short form and 192 the long one; moving the limit changes the hash of the
    // lengths in between.
    if (length < kBufferSize)
    {
        SpookyHash128Short(data, length, hash1, hash2);
        return;
    }

    SpookyState st;
    // The pattern of first seed, second seed, constant repeats four times across the twelve words.
    st.s[0] = st.s[3] = st.s[6] = st.s[9] = *hash1;
    st.s[1] = st.s[4] = st.s[7] = st.s[10] = *hash2;
    st.s[2] = st.s[5] = st.s[8] = st.s[11] = kSpookyConst;

    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, st);

    // For 200 bytes, two blocks cover 192 and 8 are left. An exact multiple of 96 leaves 0, and
    // the finishing step still runs on a zero block.
    SpookyHash128End(end, length - (end - static_cast<const uint8_t*>(data)), st);
    *hash1 = st.s[0];
    *hash2 = st.s[1];
}
