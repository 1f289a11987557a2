// Tests of the texture format tables and the level, offset and chain sizes, including the levels
// smaller than a block and sizes past 32 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

// Checks the texture size functions against byte counts worked out by hand, and the classification
// functions against lists of format numbers. Level size is the base: an offset adds up the levels
// before a mip, and a chain adds up all of them, so the later tests build on the block rules fixed
// in the first. Sizes are 64-bit throughout, and CheckedSize32 is the step that narrows one or
// refuses it. The tests share no state and can run in any order.
TEST(TextureFormatTests, LevelSizesFollowEachFormatsBlockRule)
{
    struct Case
    {
        int width, height, format;
        int64_t bytes;
    };
    // Each family rounds in its own way. ASTC and DXT count whole blocks, so 13x25 in 12x12 blocks
    // is 2 x 3 blocks. PVRTC first raises small sides to a minimum, 8x8 at 4 bits and 16x8 at 2
    // bits, so 1x1 takes 32 bytes in both. Uncompressed rows have no padding: 3x3 RGB24 is 27
    // bytes. Formats 22, 60 and 61 give 0 bytes although IsValidTextureFormat accepts them.
    const Case cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {1, 1, kTexFormatDXT5, 16},
        {5, 9, kTexFormatDXT1, 2 * 3 * 8},
        {1, 1, kTexFormatPVRTC_RGB4, 32},
        {1, 1, kTexFormatPVRTC_RGB2, 32},
        {8, 8, kTexFormatPVRTC_RGB2, 32},
        {32, 16, kTexFormatPVRTC_RGBA2, 128},
        {16, 16, kTexFormatPVRTC_RGBA4, 128},
        {1, 1, kTexFormatETC1_RGB, 8},
        // Pixel count at 4 bits, not whole blocks: 2 x 2 blocks would be 32 bytes.
        {6, 6, kTexFormatETC1_RGB, 18},
        {6, 6, kTexFormatETC2_RGBA, 36},
        {1, 1, kTexFormatEAC_RG11, 16},
        {1, 1, kTexFormatASTC_RGB_12x12, 16},
        {13, 25, kTexFormatASTC_RGBA_12x12, 2 * 3 * 16},
        {11, 11, kTexFormatASTC_RGB_5x5, 3 * 3 * 16},
        {0, 0, kTexFormatASTC_RGB_4x4, 0},
        {256, 256, kTexFormatRGBA32, 262144},
        {3, 3, kTexFormatRGB24, 27},
        {3, 5, kTexFormatGR16, 30},
        {64, 64, kTexFormat22, 0},
        {64, 64, kTexFormat60, 0},
        {64, 64, kTexFormat61, 0},
        {7, 3, kTexFormatRGBFloat, 7 * 3 * 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMipLevelSize(c.width, c.height, c.format), c.bytes) << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormatTests, SizesBeyondThirtyTwoBitsAreExactAndTheCheckedFormRefusesThem)
{
    // 16384 x 16384 x 16 is exactly 2^32, whose low 32 bits are all zero, so arithmetic cut to 32
    // bits would give 0 here.
    const int64_t level = GetMipLevelSize(16384, 16384, kTexFormatRGBAFloat);
    EXPECT_EQ(level, int64_t(16384) * 16384 * 16);
    // Starts at a nonzero value so that the 0 found after the refusal must have been written by
    // CheckedSize32.
    int32_t out = 123;
    EXPECT_FALSE(CheckedSize32(level, out));
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(CheckedSize32(-1, out));
    EXPECT_TRUE(CheckedSize32(GetMipChainSize(256, 128, kTexFormatARGB32), out));
    int64_t sum = 0;
    // 256x128 has 9 levels. At the last, 128 >> 8 is 0, so each side is held at 1 or that level
    // would add nothing.
    for (int i = 0; i < 9; ++i)
        sum += int64_t(std::max(1, 256 >> i)) * std::max(1, 128 >> i) * 4;
    EXPECT_EQ(out, sum);
    // The chain of the largest level is the first to pass 32 bits, and it sums every level.
    EXPECT_EQ(GetMipChainSize(16384, 16384, kTexFormatRGBAFloat), GetMipLevelOffset(16384, 16384, kTexFormatRGBAFloat, 15));
    // The chain must exceed its own first level, which a sum wrapped at 32 bits would not.
    EXPECT_GT(GetMipChainSize(16384, 16384, kTexFormatRGBAFloat), level);
}

TEST(TextureFormatTests, OffsetsAndChainsSumTheLevelsBefore)
{
    EXPECT_EQ(GetMipChainSize(4, 4, kTexFormatRGBA32), 64 + 16 + 4);
    EXPECT_EQ(GetMipLevelOffset(4, 4, kTexFormatRGBA32, 2), 64 + 16);
    EXPECT_EQ(GetMipLevelOffset(64, 64, kTexFormatDXT1, 0), 0);
    // An empty texture or a negative mip gives offset 0 rather than a partial sum.
    EXPECT_EQ(GetMipLevelOffset(0, 64, kTexFormatRGBA32, 3), 0);
    EXPECT_EQ(GetMipLevelOffset(64, 64, kTexFormatRGBA32, -1), 0);
    // Levels below a block still take a whole block each: 16x16 DXT1 = 128 + 32 + 8 + 8 + 8.
    EXPECT_EQ(GetMipChainSize(16, 16, kTexFormatDXT1), 128 + 32 + 8 + 8 + 8);
    // ETC raises each side to 4 before counting pixels: 8x2 counts as 8x4 at 4 bits, 16 bytes, and
    // 4x1, 2x1 and 1x1 each count as 4x4, 8 bytes.
    EXPECT_EQ(GetMipChainSize(8, 2, kTexFormatETC1_RGB), 16 + 8 + 8 + 8);
}

TEST(TextureFormatTests, MipCountsAndClassification)
{
    EXPECT_EQ(GetMipCount(0, 0, 0), 0);
    EXPECT_EQ(GetMipCount(1, 1, 1), 1);
    EXPECT_EQ(GetMipCount(256, 128, 1), 9);
    // The count is the floor of log2 of the largest side, plus one: 300 lies between 256 and 512,
    // giving 8 + 1.
    EXPECT_EQ(GetMipCount(300, 1, 1), 9);
    // The third size counts too: 64 gives 7 levels where 4x4 alone would give 3.
    EXPECT_EQ(GetMipCount(4, 4, 64), 7);

    // Format 23 has a pixel size although the loop below expects it to be invalid, so a nonzero
    // answer here does not prove a format valid.
    EXPECT_EQ(GetBytesPerPixel(23), 12);
    EXPECT_EQ(GetBytesPerPixel(6), 16);
    EXPECT_EQ(GetBytesPerPixel(20), 16);
    EXPECT_EQ(GetBytesPerPixel(62), 0);
    EXPECT_EQ(GetBytesPerPixel(-1), 0);
    EXPECT_EQ(GetRowBytes(100000, kTexFormatRGBAFloat), 1600000);

    // Runs past both ends of the numbering, so -1, 0 and 62 to 64 are checked as well as the gaps
    // at 23 to 29 and 37 to 40.
    for (int format = -1; format <= 64; ++format)
    {
        const bool valid = (format >= 1 && format <= 22) || (format >= 30 && format <= 36) || (format >= 41 && format <= 61);
        EXPECT_EQ(IsValidTextureFormat(format), valid) << format;
        const bool compressed = (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
        EXPECT_EQ(IsCompressedTextureFormat(format), compressed) << format;
    }
    EXPECT_EQ(GetBlockAlignment(kTexFormatDXT5), 4);
    EXPECT_EQ(GetBlockAlignment(kTexFormatPVRTC_RGB4), 1);
    EXPECT_EQ(GetBlockAlignment(kTexFormatASTC_RGB_8x8), 1);
    // For PVRTC this answer is the smallest width used by the level sizes, 16 at 2 bits and 8 at 4
    // bits. ASTC answers 1, so it can't be used to work out an ASTC level size.
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatPVRTC_RGBA2), 16);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatPVRTC_RGB4), 8);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatETC2_RGBA), 4);
    EXPECT_EQ(GetTextureFormatBlockSize(kTexFormatASTC_RGB_4x4), 1);

    const int alpha[] = {1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 31, 33, 36, 46, 47, 54, 55, 56, 57, 58, 59};
    int alphaCount = 0;
    for (int format = 0; format < 62; ++format)
        alphaCount += HasAlphaTextureFormat(format) ? 1 : 0;
    // The count and the loop below work together: equal counts plus every listed format answering
    // true mean that no other format from 0 to 61 has alpha.
    EXPECT_EQ(alphaCount, int(sizeof(alpha) / sizeof(alpha[0])));
    for (int format : alpha)
        EXPECT_TRUE(HasAlphaTextureFormat(format)) << format;
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGBFloat));
    EXPECT_FALSE(IsFloatTextureFormat(kTexFormatRGBAHalf));
    EXPECT_TRUE(IsDepthRenderTextureFormat(3));
    // Render texture formats have a numbering of their own: 13 counts as half-or-depth but not as
    // float, while 14 is float.
    EXPECT_TRUE(IsHalfOrDepthRenderTextureFormat(13));
    EXPECT_TRUE(IsFloatRenderTextureFormat(14));
    EXPECT_FALSE(IsFloatRenderTextureFormat(13));
}
