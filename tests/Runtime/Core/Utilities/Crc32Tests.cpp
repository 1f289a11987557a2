// CRC-32 check values, and that feeding the bytes in pieces gives the same result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
    // Checks the CRC-32 functions in two ways: against fixed pairs of text and value, and against
    // a bit-at-a-time loop written out in the tests. The one-shot call is compared over whole
    // buffers, while the Init, Update, Finish sequence is compared over buffers cut in two, with
    // the running value carried from one Update to the next. The larger buffers are filled by
    // formula, so a failure repeats with the same bytes.
    struct CrcCase
    {
        const char* text;
        uint32_t crc;
    };

    const CrcCase kCases[] = {
        { "", 0x00000000u },
        { "a", 0xE8B7BE43u },
        { "123456789", 0xCBF43926u },
        { "The quick brown fox jumps over the lazy dog", 0x414FA339u },
    };
}

TEST(Crc32, MatchesStandardCheckValues)
{
    for (const CrcCase& c : kCases)
        EXPECT_EQ(Crc32(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
}

TEST(Crc32, PiecewiseUpdateEqualsWholeBuffer)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    // Both ends are included, so at split 0 and at the full size one of the two updates gets no
    // bytes and must leave the running value as it was.
    for (size_t split = 0; split <= text.size(); ++split)
    {
        uint32_t crc = Crc32Init();
        crc = Crc32Update(crc, text.data(), split);
        crc = Crc32Update(crc, text.data() + split, text.size() - split);
        EXPECT_EQ(Crc32Finish(crc), 0x414FA339u) << "split at " << split;
    }
}

// Byte-at-a-time reference, to check the eight-byte path at every length and alignment.
namespace
{
    // Includes the all-ones start and the final inversion, so its result compares directly with
    // Crc32. Zero length gives ~0xFFFFFFFF, which is 0.
    uint32_t ReferenceCrc32(const uint8_t* p, size_t length)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < length; ++i)
        {
            crc ^= p[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        return ~crc;
    }
}

TEST(Crc32, MatchesBitwiseReferenceAtEveryLengthAndOffset)
{
    uint8_t buffer[80];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = static_cast<uint8_t>(i * 37u + 11u);
    // Eight offsets cover each start position within an eight-byte word, however the buffer itself
    // is aligned. Offset 7 runs lengths 0 to 73.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; offset + length <= sizeof(buffer); ++length)
            ASSERT_EQ(Crc32(buffer + offset, length), ReferenceCrc32(buffer + offset, length)) << offset << "+" << length;
}

TEST(Crc32, InitAndFinishAreTheIeeeConventions)
{
    EXPECT_EQ(Crc32Init(), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32Finish(0xFFFFFFFFu), 0u);
    EXPECT_EQ(Crc32Finish(0x12345678u), 0xEDCBA987u);
}

// Long inputs take a different path from short ones; lengths around and far past the switch, and
// pieces that cross it, must give the bitwise result.
TEST(Crc32, LongInputsAndPiecesAcrossPathsMatchReference)
{
    std::vector<uint8_t> buffer(70000);
    // As a byte, i * 131 alone repeats every 256 bytes; i >> 9 shifts the pattern every 512 bytes,
    // so neighbouring blocks differ.
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<uint8_t>(i * 131u + (i >> 9));
    for (const size_t length : { size_t(511), size_t(512), size_t(513), size_t(4099), buffer.size() - 3 })
    {
        const uint32_t expected = ReferenceCrc32(buffer.data() + 3, length);
        EXPECT_EQ(Crc32(buffer.data() + 3, length), expected) << length;
        // At length 511 the last split is 0, an empty first piece; at 513 it is 2, which leaves
        // 511 bytes for the second.
        for (const size_t split : { size_t(1), size_t(200), length / 2, length - 511 })
        {
            uint32_t crc = Crc32Init();
            crc = Crc32Update(crc, buffer.data() + 3, split);
            crc = Crc32Update(crc, buffer.data() + 3 + split, length - split);
            EXPECT_EQ(Crc32Finish(crc), expected) << length << " split at " << split;
        }
    }
}
