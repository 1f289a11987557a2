// Tests of ImageView and ImageBuffer: which views hold data, sub-views, reformatting, BlitImage's
// modes including filtered resampling against a direct stbir_resize, and in-place mip chains.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Image/ImageTestSupport.h"
#include "tests/Support/LogCapture.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
    // Gives repeatable noise: the seed is a by-value copy, so equal seeds give equal bytes and the
    // caller's value stays as it was. Each byte comes from bits 24 to 31 of one generated number.
    std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
    {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = uint8_t(NextRandom(seed) >> 24);
        return bytes;
    }
}

TEST(ImageBufferTests, ViewsKeepDataOnlyForFormatsWithAPixelLayout)
{
    // One small array serves every format. Only the data pointer of each view is checked and no
    // pixel is read, so the pitch of 8 need not fit a wide format such as three floats per pixel.
    uint8_t pixels[64] = {};
    const struct
    {
        int format;
        bool hasData;
    } cases[] = {
        {kTexFormatAlpha8, true}, {kTexFormatRGB565, true}, {kTexFormatBGR24, true}, {kTexFormatR16, false},
        {kTexFormatDXT5, false}, {kTexFormatRGBA4444, true}, {kTexFormatGR16, true}, {kTexFormat22, false},
        {kTexFormatRGBFloat, true}, {kTexFormatABGR32, true}, {kTexFormatPVRTC_RGB4, false}, {0, false}, {-3, false},
    };
    // The plain numbers 0 and -3 go through the same check and must give a null pointer rather
    // than fail.
    for (const auto& c : cases)
        EXPECT_EQ(ImageView(2, 2, 8, c.format, pixels).data != nullptr, c.hasData) << c.format;
    // A usable format is not enough: a zero width or null pixels also leave the view without data.
    EXPECT_EQ(ImageView(0, 2, 8, kTexFormatRGBA32, pixels).data, nullptr);
    EXPECT_EQ(ImageView(2, 2, 8, kTexFormatRGBA32, nullptr).data, nullptr);

    // A view of a block-compressed format has no data, so a blit into or from it does nothing.
    ImageBuffer source(4, 4, kTexFormatRGBA32);
    // The source bytes are nonzero, so any write into the zeroed block would show in the compare.
    std::memset(source.data, 0x77, size_t(source.rowBytes) * 4);
    uint8_t block[16] = {};
    BlitImage(ImageView(4, 4, 16, kTexFormatDXT5, block), source, kImageBlitCopy);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 16), std::vector<uint8_t>(16, 0));

    // An owning buffer follows the same rule: for a block-compressed format it ends up with no
    // memory, so data must be checked before use.
    ImageBuffer unallocated(4, 4, kTexFormatDXT1);
    EXPECT_EQ(unallocated.data, nullptr);
    // Three pixels of three bytes make 9, which shows that rows are not padded to a multiple of
    // four.
    EXPECT_EQ(ImageBuffer(3, 5, kTexFormatRGB24).rowBytes, 9);
    ImageBuffer abgr(3, 2, kTexFormatABGR32);
    EXPECT_EQ(abgr.rowBytes, 12);
    EXPECT_NE(abgr.data, nullptr);
}

TEST(ImageBufferTests, CopyModeConvertsOnlyTheOverlappingRegion)
{
    ImageBuffer big(8, 8, kTexFormatRGBA32);
    ImageBuffer small(4, 4, kTexFormatRGBA32);
    const std::vector<uint8_t> pattern = Pattern(8 * 8 * 4, 4);
    std::memcpy(big.data, pattern.data(), pattern.size());
    std::memset(small.data, 0, 64);
    BlitImage(small, big, kImageBlitCopy);
    // Rows are compared one at a time because the pitches differ: row 2 starts at byte 32 in the
    // small image and at byte 64 in the big one.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(small.data + y * 16, big.data + y * 32, 16), 0);

    std::memset(small.data, 0x42, 64);
    // The other direction overwrites the top-left 4 x 4 corner and must leave the rest of the big
    // image alone.
    BlitImage(big, small, kImageBlitCopy);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Checks the first byte of each pixel. Pixel (5, 1) is outside the corner, so byte 32
            // + 20 = 52 must still hold the pattern.
            const uint8_t expected = (x < 4 && y < 4) ? 0x42 : pattern[size_t(y) * 32 + size_t(x) * 4];
            EXPECT_EQ(big.data[size_t(y) * 32 + size_t(x) * 4], expected) << x << "," << y;
        }

    // The capture has to exist before ClearImage runs, or the message would be missed.
    LogCapture log;
    float pixels[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ClearImage(ImageView(1, 1, 16, kTexFormatRGBAFloat, pixels), ColorRGBA32(1, 2, 3, 4), 3);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
    // The refused clear leaves the pixels as they were.
    EXPECT_EQ(pixels[0], 0.25f);
}

TEST(ImageBufferTests, SubViewsAreClampedToTheSource)
{
    ImageBuffer source(16, 8, kTexFormatRGB24);
    // A negative x moves to 0 and the width stays 10; it is not cut down to the 5 columns that
    // would remain. The view shares the memory and pitch of the source, so its data starts two
    // rows in.
    const ImageView left = MakeSubImageView(source, -5, 2, 10, 3);
    EXPECT_EQ(left.width, 10);
    EXPECT_EQ(left.height, 3);
    EXPECT_EQ(left.data, source.data + 2 * source.rowBytes);
    EXPECT_EQ(left.rowBytes, source.rowBytes);

    // The size is cut at the far edges: 16 - 12 = 4 columns and 8 - 6 = 2 rows. The start is six
    // rows plus 12 pixels of 3 bytes, 36 bytes, into the source.
    const ImageView right = MakeSubImageView(source, 12, 6, 10, 10);
    EXPECT_EQ(right.width, 4);
    EXPECT_EQ(right.height, 2);
    EXPECT_EQ(right.data, source.data + 6 * source.rowBytes + 12 * 3);

    // Starting past the right edge gives width 0, not 16 - 20 = -4.
    const ImageView outside = MakeSubImageView(source, 20, 0, 5, 5);
    EXPECT_EQ(outside.width, 0);
    // The largest int as a size means everything up to the edge, and the result is the full 16
    // columns.
    EXPECT_EQ(MakeSubImageView(source, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF).width, 16);

    // An empty source stays empty, with no offset added to its null pointer.
    const ImageView empty = MakeSubImageView(ImageView(), 1, 1, 1, 1);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.width, 0);
}

TEST(ImageBufferTests, ReformatKeepsMemoryUnlessAnExactSizeIsAsked)
{
    ImageBuffer buffer(8, 8, kTexFormatRGBA32);
    uint8_t* const original = buffer.data;
    buffer.data[0] = 0x99;
    // The smaller image needs 64 bytes and the block holds 256, so without an exact size the same
    // block is reused. The pitch still follows the new width: 4 * 4 = 16.
    buffer.Reformat(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(buffer.data, original);
    EXPECT_EQ(buffer.rowBytes, 16);
    EXPECT_EQ(buffer.data[0], 0x99) << "kept memory keeps its bytes";
    // Growing back has to give usable memory, but the test does not pin down whether it is the
    // same block.
    buffer.Reformat(8, 8, kTexFormatRGBA32, false);
    EXPECT_NE(buffer.data, nullptr);
    uint8_t* const regrown = buffer.data;
    // Asking for the exact size may replace the block. The address is not compared, since an
    // allocator is free to return the same one again.
    buffer.Reformat(4, 4, kTexFormatRGBA32, true);
    EXPECT_NE(buffer.data, nullptr);
    // A repeated request for the size the buffer already has must work as well.
    buffer.Reformat(4, 4, kTexFormatRGBA32, true);
    EXPECT_EQ(buffer.width, 4);
    (void)regrown;

    // Convert changes size and format in place; Assign copies another view.
    ImageBuffer colour(2, 2, kTexFormatRGB24);
    const uint8_t rgb[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::memcpy(colour.data, rgb, 12);
    // The first pixel 10, 20, 30 changes from RGB to BGRA order, so byte 0 becomes 30 and byte 2
    // becomes 10. The source has no alpha, so byte 3 is filled with 255.
    colour.Convert(2, 2, kTexFormatBGRA32, kImageBlitCopy);
    EXPECT_EQ(colour.format, kTexFormatBGRA32);
    EXPECT_EQ(colour.data[0], 30);
    EXPECT_EQ(colour.data[2], 10);
    EXPECT_EQ(colour.data[3], 255);
    ImageBuffer copy;
    copy.Assign(colour, true);
    EXPECT_EQ(copy.format, kTexFormatBGRA32);
    EXPECT_EQ(std::memcmp(copy.data, colour.data, 16), 0);
    // Point scaling from 2 to 4 doubles every row. Byte 16 begins row 1, which repeats source row
    // 0 and its blue value 30; source row 1 would give 90.
    copy.Convert(4, 4, kTexFormatBGRA32, kImageBlitPoint);
    EXPECT_EQ(copy.data[4 * 4 + 0], 30);
}

TEST(ImageBufferTests, ResampleMatchesADirectStbirResize)
{
    // The alpha field is the byte index of alpha within a pixel, 3 for RGBA and 0 for ARGB, or
    // none. The sizes shrink one axis while growing the other in most rows, so each axis has to
    // choose its own filter.
    const struct
    {
        int format, channels, alpha;
        int sw, sh, dw, dh;
    } cases[] = {
        {kTexFormatRGBA32, 4, 3, 17, 9, 6, 20},
        {kTexFormatARGB32, 4, 0, 8, 8, 13, 3},
        {kTexFormatRGB24, 3, STBIR_ALPHA_CHANNEL_NONE, 10, 10, 5, 5},
        {kTexFormatAlpha8, 1, STBIR_ALPHA_CHANNEL_NONE, 7, 12, 21, 4},
    };
    for (const auto& c : cases)
    {
        ImageBuffer source(c.sw, c.sh, c.format);
        const std::vector<uint8_t> pattern = Pattern(size_t(source.rowBytes) * c.sh, uint32_t(c.sw + c.format));
        std::memcpy(source.data, pattern.data(), pattern.size());
        ImageBuffer ours(c.dw, c.dh, c.format);
        BlitImage(ours, source, kImageBlitResample);
        std::vector<uint8_t> expected(size_t(ours.rowBytes) * c.dh);
        // The bytes must match exactly, so every setting here mirrors what the blit has to use.
        // For 17 x 9 to 6 x 20, the width shrinks and takes Mitchell, while the height grows and
        // takes the cubic B-spline. With flags 0, stbir weights colour by the alpha channel, which
        // is why its index matters.
        ASSERT_TRUE(stbir_resize(source.data, c.sw, c.sh, source.rowBytes, expected.data(), c.dw, c.dh, ours.rowBytes,
            STBIR_TYPE_UINT8, c.channels, c.alpha, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
            c.dw < c.sw ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
            c.dh < c.sh ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr));
        EXPECT_EQ(std::memcmp(ours.data, expected.data(), expected.size()), 0) << "format " << c.format;
    }

    // A 4444 source resamples in ARGB32 and converts back: the same as doing those steps by hand.
    ImageBuffer packed(6, 6, kTexFormatARGB4444);
    // 6 x 6 pixels of two bytes make 72.
    const std::vector<uint8_t> pattern = Pattern(72, 3);
    std::memcpy(packed.data, pattern.data(), 72);
    ImageBuffer out(3, 9, kTexFormatARGB4444);
    BlitImage(out, packed, kImageBlitResample);
    ImageBuffer wide(6, 6, kTexFormatARGB32);
    BlitImage(wide, packed, kImageBlitCopy);
    ImageBuffer wideOut(3, 9, kTexFormatARGB32);
    // The manual path follows the same filter rule: 6 to 3 shrinks, 6 to 9 grows, and alpha is
    // byte 0.
    ASSERT_TRUE(stbir_resize(wide.data, 6, 6, wide.rowBytes, wideOut.data, 3, 9, wideOut.rowBytes, STBIR_TYPE_UINT8, 4, 0, 0,
        STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr));
    ImageBuffer expected(3, 9, kTexFormatARGB4444);
    // Packing back to four bits per channel loses precision, so the reference goes through the
    // same conversion before the compare.
    BlitImage(expected, wideOut, kImageBlitCopy);
    EXPECT_EQ(std::memcmp(out.data, expected.data, size_t(out.rowBytes) * 9), 0);
}

TEST(ImageBufferTests, ResampleWithoutAWorkingFormatScalesBilinearlyAndSaysSoOnce)
{
    // The message is held back after its first appearance, so an earlier test could have used it
    // up. Clearing that memory makes the count of one hold in any test order.
    ClearLogMessagesOnce();
    LogCapture log;
    ImageBuffer source(4, 1, kTexFormatRGB565);
    // Neighbouring pixels alternate between a full low channel and zero, so the filter has a
    // strong contrast to work on.
    const uint16_t row[4] = {0x001F, 0, 0x001F, 0};
    std::memcpy(source.data, row, 8);
    ImageBuffer ours(2, 1, kTexFormatRGB565);
    ImageBuffer bilinear(2, 1, kTexFormatRGB565);
    BlitImage(ours, source, kImageBlitResample);
    // The mode with 4 added falls back in the same way. It writes over the first result, so the
    // compare below looks at its output.
    BlitImage(ours, source, kImageBlitResample + 4);
    BlitImage(bilinear, source, kImageBlitBilinear);
    EXPECT_EQ(std::memcmp(ours.data, bilinear.data, 4), 0);
    // Two resampling blits leave a single message, and the plain bilinear blit adds none.
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("bilinear scaling is used instead"));
}

TEST(ImageBufferTests, MipChainsHalveEachLevelAndAverageSlicePairs)
{
    // 4 x 4 x 4 Alpha8 volume: every slice uniform, so each next slice is the mean of its pair.
    const int sliceValues[4] = {10, 30, 100, 201};
    const int levels = GetMipCount(4, 4, 4);
    ASSERT_EQ(levels, 3);
    // Levels of 64, 8 and 1 bytes follow each other without gaps, and the last byte is a guard
    // that must keep 0xEE.
    std::vector<uint8_t> volume(4 * 4 * 4 + 2 * 2 * 2 + 1 + 1, 0xEE);
    for (int s = 0; s < 4; ++s)
        std::memset(volume.data() + s * 16, sliceValues[s], 16);
    CreateMipMap(volume.data(), 4, 4, 4, kTexFormatAlpha8);
    const uint8_t* level1 = volume.data() + 64;
    // The first four bytes are the slice made from 10 and 30, which is 20. The next four come from
    // 100 and 201, which is 150.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(level1[i], (10 + 30) >> 1);
        EXPECT_EQ(level1[4 + i], (100 + 201) >> 1);
    }
    // The last level starts at 64 + 8 = 72 and is built from level 1, not from the base: (20 +
    // 150) >> 1 = 85.
    EXPECT_EQ(volume[64 + 8], ((10 + 30) / 2 + (100 + 201) / 2) >> 1);
    EXPECT_EQ(volume.back(), 0xEE) << "nothing past the chain is written";

    // 4 x 4 x 3: the odd last slice is not used for level 1.
    std::vector<uint8_t> odd(4 * 4 * 3 + 2 * 2 + 1, 0xEE);
    for (int s = 0; s < 3; ++s)
        std::memset(odd.data() + s * 16, sliceValues[s], 16);
    CreateMipMap(odd.data(), 4, 4, 3, kTexFormatAlpha8);
    EXPECT_EQ(odd[48], (10 + 30) >> 1);
    // The final level has a single slice above it and no partner to average with, so the 20
    // carries over.
    EXPECT_EQ(odd[52], (10 + 30) >> 1);

    // A 2D chain is the bilinear blit of each level into the next.
    ImageBuffer base(8, 4, kTexFormatRGBA32);
    const std::vector<uint8_t> pattern = Pattern(128, 9);
    // The levels 8 x 4, 4 x 2, 2 x 1 and 1 x 1 take 128 + 32 + 8 + 4 = 172 bytes.
    std::vector<uint8_t> chain(size_t(GetMipChainSize(8, 4, kTexFormatRGBA32)));
    std::memcpy(chain.data(), pattern.data(), 128);
    std::memcpy(base.data, pattern.data(), 128);
    CreateMipMap(chain.data(), 8, 4, 1, kTexFormatRGBA32);
    ImageBuffer level(4, 2, kTexFormatRGBA32);
    BlitImage(level, base, kImageBlitBilinear);
    EXPECT_EQ(std::memcmp(chain.data() + 128, level.data, 32), 0);
    ImageBuffer last(1, 1, kTexFormatRGBA32);
    ImageBuffer two(2, 1, kTexFormatRGBA32);
    // Each level is scaled from the one before it. Going straight from the base to 1 x 1 could
    // round differently, so the reference repeats every step.
    BlitImage(two, level, kImageBlitBilinear);
    BlitImage(last, two, kImageBlitBilinear);
    // The 1 x 1 level sits at 128 + 32 + 8 = 168. The 2 x 1 level is not compared itself, but a
    // wrong one would normally show here.
    EXPECT_EQ(std::memcmp(chain.data() + 128 + 32 + 8, last.data, 4), 0);
}
