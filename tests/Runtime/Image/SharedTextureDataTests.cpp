// Tests of the shared pixel store: its size with slack, copies and reference counts, level choice,
// extraction with scaling or border padding, PVRTC levels, compressed block copies and the refusal
// of compressed formats without a decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Image/ImageTestSupport.h"

namespace
{
    // Allocates a store that the caller owns through its single reference and must give back with
    // Release. A mipCount above 1 has to be that of the full chain down to 1 x 1, because the size
    // is then taken for the whole chain: 3 for 4 x 4, 9 for 256 x 256.
    SharedTextureData* MakeStore(int width, int height, int format, int mipCount, int imageCount)
    {
        const int64_t imageSize = mipCount > 1 ? GetMipChainSize(width, height, format) : GetMipLevelSize(width, height, format);
        return ORVIX_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, imageSize, imageCount, mipCount, true);
    }

    // Every level of every frame filled with level * 16 + frame * 100 + small noise.
    void FillLevels(SharedTextureData& store)
    {
        for (int frame = 0; frame < store.GetImageCount(); ++frame)
            for (int level = 0; level < store.GetMipCount(); ++level)
            {
                uint8_t* p = store.GetLevelData(frame, level);
                // Each side is halved per level but kept at 1 or more. An 8 x 4 image has a height
                // of 4 >> 3 = 0 at level 3, which would otherwise give a level without pixels.
                const int64_t size = GetMipLevelSize(std::max(1, store.GetWidth() >> level), std::max(1, store.GetHeight() >> level), store.GetFormat());
                for (int64_t i = 0; i < size; ++i)
                    p[i] = uint8_t(level * 16 + frame * 100 + (i % 5));
            }
    }
}

TEST(SharedTextureDataTests, StoresHoldEveryImageAndOnePixelOfSlack)
{
    SharedTextureData* store = MakeStore(4, 4, kTexFormatRGBA32, 3, 2);
    // One RGBA32 chain from 4 x 4 takes 64 + 16 + 4 = 84 bytes. Two images and one 4-byte pixel of
    // slack make 172.
    EXPECT_EQ(store->GetDataSize(), size_t(2 * 84 + 4));
    EXPECT_EQ(store->GetData()[store->GetDataSize() - 1], 0xCD);
    SharedTextureData* compressed = MakeStore(8, 8, kTexFormatDXT1, 1, 1);
    // Four DXT1 blocks of 8 bytes; a compressed store gets no slack.
    EXPECT_EQ(compressed->GetDataSize(), 32u);

    // A copy is a new store with its own bytes and one reference.
    store->AddRef();
    EXPECT_EQ(store->GetRefCount(), 2);
    SharedTextureData* copy = ORVIX_NEW(SharedTextureData, kMemTexture)(*store);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_NE(copy->GetData(), store->GetData());
    EXPECT_EQ(std::memcmp(copy->GetData(), store->GetData(), store->GetDataSize()), 0);
    // Changing the copy and finding 0xCD still in the original shows that the bytes are not
    // shared.
    copy->GetData()[0] = 1;
    EXPECT_EQ(store->GetData()[0], 0xCD);
    copy->Release(kMemTexture);
    // Gives back the extra reference from AddRef, so the store is still alive for the count check.
    // The next Release drops the last reference, after which the pointer must not be used.
    store->Release(kMemTexture);
    EXPECT_EQ(store->GetRefCount(), 1);
    store->Release(kMemTexture);
    compressed->Release(kMemTexture);
}

TEST(SharedTextureDataTests, ViewsCoverOneLevelOfOneFrame)
{
    SharedTextureData* store = MakeStore(8, 4, kTexFormatRGB24, 4, 2);
    ImageView view;
    // Level 2 of an 8 x 4 image is 2 x 1 pixels, and its RGB24 row takes 6 bytes without padding.
    ASSERT_TRUE(store->GetImageView(view, 1, 2));
    EXPECT_EQ(view.width, 2);
    EXPECT_EQ(view.height, 1);
    EXPECT_EQ(view.rowBytes, 6);
    // Frames lie one after another, each with its full chain, so the address skips one image and
    // then levels 0 and 1 of the second, which take 96 and 24 bytes.
    EXPECT_EQ(view.data, store->GetData() + store->GetImageSize() + GetMipLevelOffset(8, 4, kTexFormatRGB24, 2));
    EXPECT_FALSE(store->GetImageView(view, 2, 0)) << "a frame past the store has no pixels to view";
    store->Release(kMemTexture);

    SharedTextureData* dxt = MakeStore(8, 8, kTexFormatDXT5, 1, 1);
    // Block data has no rows of pixels that a view could describe, so the request is refused even
    // for a valid frame and level.
    EXPECT_FALSE(dxt->GetImageView(view, 0, 0));
    dxt->Release(kMemTexture);
}

TEST(SharedTextureDataTests, TheLevelForASizeIsTheDifferenceOfTheirTopBits)
{
    // The top bits of 256 and 64 are 8 and 6, which gives level 2. When the sides disagree the
    // larger difference wins, and a negative one, as when enlarging, becomes 0. The top bit of 100
    // is 6, so the chosen level can be smaller than the requested size.
    EXPECT_EQ(GetMipLevelForSize(256, 256, 64, 64), 2);
    EXPECT_EQ(GetMipLevelForSize(256, 64, 64, 64), 2);
    EXPECT_EQ(GetMipLevelForSize(64, 64, 256, 256), 0);
    EXPECT_EQ(GetMipLevelForSize(256, 256, 100, 100), 2);
    EXPECT_EQ(GetMipLevelForSize(256, 256, 200, 200), 1);
    EXPECT_EQ(GetMipLevelForSize(256, 256, 256, 300), 0);
    // A size of 0 counts as top bit -1, giving 4 - (-1) = 5. A 16 x 16 chain ends at level 4, so
    // the result is not limited to existing levels.
    EXPECT_EQ(GetMipLevelForSize(16, 16, 0, 0), 5);
}

TEST(SharedTextureDataTests, ExtractionScalesTheBestLevelOrCopiesAndPads)
{
    SharedTextureData* store = MakeStore(256, 256, kTexFormatAlpha8, 9, 1);
    FillLevels(*store);
    ImageBuffer scaled(100, 100, kTexFormatAlpha8);
    // For 100 x 100 the choice is level 2, so the expected image is made by scaling that 64 x 64
    // level directly.
    ASSERT_TRUE(store->ExtractImage(scaled, true, 0));
    ImageView level2;
    ASSERT_TRUE(store->GetImageView(level2, 0, 2));
    ImageBuffer expected(100, 100, kTexFormatAlpha8);
    BlitImage(expected, level2, kImageBlitBilinear);
    EXPECT_EQ(std::memcmp(scaled.data, expected.data, 100 * 100), 0) << "level 2 (64 x 64) scaled up";

    // Unscaled: level 2 in the corner, its last column and row repeated.
    ImageBuffer padded(100, 100, kTexFormatAlpha8);
    ASSERT_TRUE(store->ExtractImage(padded, false, 0));
    // Samples both sides of the border: 63 is the last column or row with real pixels, 64 the
    // first repeated one and 99 the last.
    for (int y : {0, 63, 64, 99})
        for (int x : {0, 63, 64, 99})
        {
            const int sx = std::min(x, 63), sy = std::min(y, 63);
            EXPECT_EQ(padded.data[y * 100 + x], level2.data[sy * 64 + sx]) << x << "," << y;
        }
    store->Release(kMemTexture);

    // A single level is read at level 0 and scaled down.
    SharedTextureData* single = MakeStore(16, 16, kTexFormatRGBA32, 1, 1);
    FillLevels(*single);
    ImageBuffer small(4, 4, kTexFormatRGBA32);
    // The sizes alone would ask for level 2, from 16 to 4, but the store has just level 0, so the
    // choice must be held to the levels present.
    ASSERT_TRUE(single->ExtractImage(small, true, 0));
    ImageView base;
    single->GetImageView(base, 0, 0);
    ImageBuffer reference(4, 4, kTexFormatRGBA32);
    BlitImage(reference, base, kImageBlitBilinear);
    EXPECT_EQ(std::memcmp(small.data, reference.data, 64), 0);
    single->Release(kMemTexture);
}

TEST(SharedTextureDataTests, CompressedLevelsDecodeOnlyWhenTheyArePVRTC)
{
    // Uniform PVRTC blocks of opaque white colour A and modulation 0 decode to white.
    SharedTextureData* pvrtc = MakeStore(16, 16, kTexFormatPVRTC_RGB4, 1, 1);
    // At 4 bits per pixel, 16 x 16 pixels take 128 bytes, or 16 blocks of 8.
    for (size_t i = 0; i < 128; i += 8)
    {
        const uint8_t block[8] = {0, 0, 0, 0, 0xFE, 0xFF, 0x00, 0x80};
        std::memcpy(pvrtc->GetData() + i, block, 8);
    }
    ImageBuffer out(16, 16, kTexFormatRGB24);
    // Cleared first, so a pixel that the decoder did not write fails the check for 255.
    std::memset(out.data, 0, size_t(out.rowBytes) * 16);
    ASSERT_TRUE(pvrtc->ExtractImage(out, false, 0));
    for (int i = 0; i < 16 * 16 * 3; ++i)
        ASSERT_EQ(out.data[i], 255) << i;
    pvrtc->Release(kMemTexture);

    for (int format : {kTexFormatDXT1, kTexFormatETC2_RGBA, kTexFormatASTC_RGB_6x6, kTexFormatATC_RGB})
    {
        SharedTextureData* other = MakeStore(16, 16, format, 1, 1);
        ImageBuffer target(16, 16, kTexFormatRGBA32);
        // Extraction must report failure and leave the target alone; the fill makes even a partial
        // write visible.
        std::memset(target.data, 0x3C, 16 * 16 * 4);
        EXPECT_FALSE(other->ExtractImage(target, true, 0)) << format;
        EXPECT_EQ(std::vector<uint8_t>(target.data, target.data + 1024), std::vector<uint8_t>(1024, 0x3C));
        other->Release(kMemTexture);
    }
}

TEST(SharedTextureDataTests, CompressedBlocksCopyIntoTheCornerAndNeverPastTheDestination)
{
    // 4 x 4 DXT1 into 8 x 8: one 8-byte block and 24 zero bytes.
    uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Filled with 0xAA, so the 24 bytes after the block can be 0 only if the copy cleared them.
    std::vector<uint8_t> destination(32, 0xAA);
    CopyCompressedBlocks(kTexFormatDXT1, source, 4, 4, destination.data(), 8, 8, true);
    EXPECT_EQ(std::memcmp(destination.data(), source, 8), 0);
    EXPECT_EQ(std::vector<uint8_t>(destination.begin() + 8, destination.end()), std::vector<uint8_t>(24, 0));

    // A 100 x 100 DXT1 level into a 16 x 16 one: 4 x 4 blocks, each row the first 32 bytes of the
    // source row; the destination's 128 bytes and not one more.
    std::vector<uint8_t> large(25 * 25 * 8);
    // Source rows are 25 blocks of 8, or 200 bytes, and the pattern moves on by 40 (modulo 256)
    // from one row to the next, so a copy from the wrong row would not match.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 13);
    // The 16 extra bytes act as a guard behind the 128 bytes of the 4 x 4 destination blocks.
    std::vector<uint8_t> level(128 + 16, 0xAA);
    CopyCompressedBlocks(kTexFormatDXT1, large.data(), 100, 100, level.data(), 16, 16, true);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(std::memcmp(level.data() + row * 32, large.data() + row * 25 * 8, 32), 0) << row;
    EXPECT_EQ(std::vector<uint8_t>(level.begin() + 128, level.end()), std::vector<uint8_t>(16, 0xAA));

    // CopyMip with raw copies pick the best source level and place it in the destination level.
    SharedTextureData* from = MakeStore(8, 8, kTexFormatDXT5, 4, 1);
    FillLevels(*from);
    SharedTextureData* to = MakeStore(4, 4, kTexFormatDXT5, 3, 1);
    // The destination level is 4 x 4, which matches level 1 of the 8 x 8 source. That level is a
    // single DXT5 block of 16 bytes, and FillLevels gave it values that differ from level 0.
    SharedTextureData::CopyMip(*from, *to, 0, 0, true, false);
    EXPECT_EQ(std::memcmp(to->GetLevelData(0, 0), from->GetLevelData(0, 1), 16), 0);
    from->Release(kMemTexture);
    to->Release(kMemTexture);

    // Uncompressed CopyMip extracts into the destination level.
    SharedTextureData* rgba = MakeStore(8, 8, kTexFormatRGBA32, 4, 1);
    FillLevels(*rgba);
    SharedTextureData* target = MakeStore(8, 8, kTexFormatRGBA32, 4, 1);
    // Level 1 of the destination is 4 x 4, so the source's level 1 fits without scaling and the
    // bytes must be identical.
    SharedTextureData::CopyMip(*rgba, *target, 0, 1, false, true);
    EXPECT_EQ(std::memcmp(target->GetLevelData(0, 1), rgba->GetLevelData(0, 1), 4 * 4 * 4), 0);
    rgba->Release(kMemTexture);
    target->Release(kMemTexture);
}

TEST(SharedTextureDataTests, PaddingRepeatsTheLastColumnAndRow)
{
    ImageBuffer image(8, 8, kTexFormatAlpha8);
    // Each pixel stores its own index, so a value tells which row and column it was taken from.
    for (int i = 0; i < 64; ++i)
        image.data[i] = uint8_t(i);
    PadImageBorder(image, 5, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // With 5 columns and 3 rows kept, column 4 and row 2 are the last real ones. The far
            // corner repeats the pixel where they meet, 2 x 8 + 4 = 20.
            const int sx = x < 5 ? x : 4, sy = y < 3 ? y : 2;
            EXPECT_EQ(image.data[y * 8 + x], sy * 8 + sx) << x << "," << y;
        }
}
