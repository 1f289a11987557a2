// Tests of the PVRTC decoder on hand-built blocks: colour unpacking and the 5-to-8 expansion,
// modulation modes, punch-through alpha, interpolation between block centres, the twiddled block
// order, and the refusals that write nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Opaque colours: 5 bits each; colour A's blue keeps only its top four bits.
    uint32_t OpaqueA(uint32_t r, uint32_t g, uint32_t b) { return 0x8000u | r << 10 | g << 5 | (b & 0x1E); }
    uint32_t OpaqueB(uint32_t r, uint32_t g, uint32_t b) { return 0x8000u | r << 10 | g << 5 | b; }

    void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colourA, uint32_t colourB, uint32_t mode)
    {
        const uint32_t colour = (colourB << 16) | (colourA & 0xFFFEu) | mode;
        for (int i = 0; i < 4; ++i)
        {
            data[index * 8 + size_t(i)] = uint8_t(modulation >> (8 * i));
            data[index * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
        }
    }

    std::vector<uint8_t> Uniform(size_t blocks, uint32_t modulation, uint32_t a, uint32_t b, uint32_t mode)
    {
        std::vector<uint8_t> data(blocks * 8);
        for (size_t i = 0; i < blocks; ++i)
            PutBlock(data, i, modulation, a, b, mode);
        return data;
    }

    struct Rgba
    {
        uint8_t r, g, b, a;
    };

    Rgba At(const std::vector<uint8_t>& out, int rowPixels, int x, int y)
    {
        const uint8_t* p = out.data() + (size_t(y) * size_t(rowPixels) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
}

TEST(PVRTCDecompressorTests, UniformBlocksDecodeToTheirWeightedColours)
{
    const struct
    {
        uint32_t modulation, mode;
        Rgba expected;
    } cases[] = {
        // Weight 0: colour A, all ones, expands 31 x 8 = 248 to 255.
        {0x00000000u, 0, {255, 255, 255, 255}},
        // Value 3, weight 8: colour B.
        {0xFFFFFFFFu, 0, {0, 0, 0, 255}},
        // Value 1 in mode 0: weight 3.
        {0x55555555u, 0, {159, 159, 159, 255}},
        // Mode 1, value 2: weight 4 and punch-through alpha.
        {0xAAAAAAAAu, 1, {127, 127, 127, 0}},
        // Mode 1, value 1: weight 4 without punch-through.
        {0x55555555u, 1, {127, 127, 127, 255}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> data = Uniform(4, c.modulation, OpaqueA(31, 31, 31), OpaqueB(0, 0, 0), c.mode);
        std::vector<uint8_t> out(8 * 8 * 4, 0x11);
        ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, data.data(), data.size(), 8, out.data()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const Rgba p = At(out, 8, x, y);
                EXPECT_EQ(p.r, c.expected.r) << std::hex << c.modulation << " at " << x << "," << y;
                EXPECT_EQ(p.g, c.expected.g);
                EXPECT_EQ(p.b, c.expected.b);
                EXPECT_EQ(p.a, c.expected.a);
            }
    }
}

TEST(PVRTCDecompressorTests, TranslucentColoursUnpackTheirAlphaBits)
{
    // Colour A translucent: alpha bits 12-14 give (c >> 11) & 0xE = 14 at most; then 14 x 16 = 224 + 14.
    const uint32_t translucentA = 0x7FFEu;
    const std::vector<uint8_t> data = Uniform(4, 0, translucentA, OpaqueB(0, 0, 0), 0);
    std::vector<uint8_t> out(4 * 4 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGB4, 4, 4, data.data(), data.size(), 4, out.data()));
    const Rgba p = At(out, 4, 1, 1);
    EXPECT_EQ(p.a, 238);
    // R = ((c >> 7) & 0x1E) | ((c >> 11) & 1) = 31; B = b | (b >> 3) with b = (c << 1) & 0x1E = 0x1C.
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.b, (((0x1C | (0x1C >> 3)) * 8) + (((0x1C | (0x1C >> 3)) * 8) >> 5)));
}

TEST(PVRTCDecompressorTests, TwoBitBlocksInModeZeroGiveExactlyColourAOrB)
{
    // 16 x 8 at 2 bpp: a 2 x 2 grid of 8 x 4 blocks, all alike, one bit per pixel.
    const uint32_t bits = 0x9C3A5F21u;
    const std::vector<uint8_t> data = Uniform(4, bits, OpaqueA(31, 0, 0), OpaqueB(0, 0, 31), 0);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGB2, 16, 8, data.data(), data.size(), 16, out.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool b = (bits >> ((y & 3) * 8 + (x & 7))) & 1u;
            const Rgba p = At(out, 16, x, y);
            EXPECT_EQ(p.r, b ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p.b, b ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p.a, 255);
        }
}

TEST(PVRTCDecompressorTests, TwoBitModeOneAveragesTheFourNeighbours)
{
    // Stored cells (x ^ y even) all hold value 3 (weight 8, colour B); the others average four
    // neighbours of weight 8: (32 + 2) / 4 = 8, so every pixel is colour B.
    const std::vector<uint8_t> data = Uniform(4, 0xFFFFFFFFu, OpaqueA(31, 31, 31), OpaqueB(0, 0, 0), 1);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGBA2, 16, 8, data.data(), data.size(), 16, out.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(At(out, 16, x, y).r, 0) << x << "," << y;

    // Values 1 (weight 3): stored cells 3, the others (3 x 4 + 2) / 4 = 3.
    const std::vector<uint8_t> ones = Uniform(4, 0x55555555u, OpaqueA(31, 31, 31), OpaqueB(0, 0, 0), 1);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGBA2, 16, 8, ones.data(), ones.size(), 16, out.data()));
    EXPECT_EQ(At(out, 16, 3, 2).r, (255 * 8 + 3 * (0 - 255)) >> 3);
    EXPECT_EQ(At(out, 16, 4, 2).r, (255 * 8 + 3 * (0 - 255)) >> 3);
}

TEST(PVRTCDecompressorTests, ColoursInterpolateBetweenBlockCentresAndWrap)
{
    // 8 x 8 at 4 bpp, a 2 x 2 grid stored in twiddled order (by, bx) -> by | bx << 1: block (0, 0)
    // red, block (1, 0) black, the lower row red.
    std::vector<uint8_t> data(4 * 8);
    PutBlock(data, 0, 0, OpaqueA(31, 0, 0), OpaqueB(0, 0, 0), 0); // (bx 0, by 0)
    PutBlock(data, 1, 0, OpaqueA(31, 0, 0), OpaqueB(0, 0, 0), 0); // (bx 0, by 1)
    PutBlock(data, 2, 0, OpaqueA(0, 0, 0), OpaqueB(0, 0, 0), 0); // (bx 1, by 0)
    PutBlock(data, 3, 0, OpaqueA(0, 0, 0), OpaqueB(0, 0, 0), 0); // (bx 1, by 1)
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGB4, 8, 8, data.data(), data.size(), 8, out.data()));
    // Block centres show the block's own colour.
    EXPECT_EQ(At(out, 8, 2, 2).r, 255);
    EXPECT_EQ(At(out, 8, 6, 2).r, 0);
    // Halfway: t1 = 31 x 4 + 2 x (0 - 31) = 62, x 4 = 248, >> 1 = 124, + 3.
    EXPECT_EQ(At(out, 8, 4, 2).r, 127);
    // The image tiles: column 0 lies halfway between block 1 (wrapped left) and block 0.
    EXPECT_EQ(At(out, 8, 0, 2).r, 127);
}

TEST(PVRTCDecompressorTests, NonSquareGridsFollowTheTwiddledOrder)
{
    // 16 x 8 at 4 bpp: 4 x 2 blocks; index = by bit 0 | bx bit 0 << 1 | (bx >> 1) << 2.
    std::vector<uint8_t> data(8 * 8);
    for (uint32_t i = 0; i < 8; ++i)
        PutBlock(data, i, 0, OpaqueA(i * 4, 0, 0), OpaqueB(0, 0, 0), 0);
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTC(kTexFormatPVRTC_RGB4, 16, 8, data.data(), data.size(), 16, out.data()));
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
        {
            const uint32_t index = uint32_t(by & 1) | uint32_t(bx & 1) << 1 | uint32_t(bx >> 1) << 2;
            const int red5 = int(index * 4);
            EXPECT_EQ(At(out, 16, bx * 4 + 2, by * 4 + 2).r, red5 * 8 + ((red5 * 8) >> 5)) << bx << "," << by;
        }
}

TEST(PVRTCDecompressorTests, RefusalsWriteNothing)
{
    const std::vector<uint8_t> data = Uniform(16, 0, OpaqueA(31, 31, 31), OpaqueB(0, 0, 0), 0);
    const struct
    {
        int format, width, height;
        size_t size;
        bool result;
    } cases[] = {
        {kTexFormatDXT1, 8, 8, data.size(), false},
        {kTexFormatETC1_RGB, 8, 8, data.size(), false},
        {kTexFormatRGBA32, 8, 8, data.size(), false},
        // Sides that are not powers of two would wrap through the wrong mask and index past the data.
        {kTexFormatPVRTC_RGB4, 12, 8, data.size(), false},
        {kTexFormatPVRTC_RGB4, 8, 6, data.size(), false},
        // Data shorter than the block grid.
        {kTexFormatPVRTC_RGB4, 16, 16, data.size() - 1, false},
        {kTexFormatPVRTC_RGB2, 32, 8, 31, false},
        {kTexFormatPVRTC_RGB4, 8, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> out(32 * 32 * 4, 0x5A);
        EXPECT_EQ(DecodePVRTC(c.format, c.width, c.height, data.data(), c.size, 32, out.data()), c.result) << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(out, std::vector<uint8_t>(32 * 32 * 4, 0x5A));
    }
    EXPECT_EQ(GetPVRTCDataSize(kTexFormatPVRTC_RGB4, 16, 16), 128u);
    EXPECT_EQ(GetPVRTCDataSize(kTexFormatPVRTC_RGB2, 4, 4), 32u);

    // A wider row leaves the bytes between rows untouched; 4 x 4 uses the 2 x 2 grid.
    std::vector<uint8_t> out(6 * 4 * 4, 0x5A);
    ASSERT_TRUE(DecodePVRTCImage(kTexFormatPVRTC_RGB4, 4, 4, data.data(), 32, 6, out.data()));
    for (int y = 0; y < 4; ++y)
    {
        EXPECT_EQ(At(out, 6, 3, y).r, 255);
        EXPECT_EQ(At(out, 6, 4, y).r, 0x5A);
        EXPECT_EQ(At(out, 6, 5, y).a, 0x5A);
    }
}
