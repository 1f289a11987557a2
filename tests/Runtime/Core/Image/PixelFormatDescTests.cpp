// Tests of the channel-mask analysis and of the descriptor of every pixel format.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks how a channel mask is turned into a width and a high bit, and that the descriptor of
    // each pixel format holds the right size, family, masks and derived channel values. The mask
    // analysis is tested first, on chosen masks and on all runs of bits, because the descriptors'
    // channel fields follow the same rule. The format table is then compared with the descriptors,
    // with widths and high bits worked out again by a plain scan. The last tests cover kPixelNone
    // and values outside the range, which answer with the descriptor of kPixelNone.
    struct MaskCase
    {
        uint32_t mask;
        int width;
        int highBit;
    };

    TEST(PixelFormatDesc, ChannelMaskBits)
    {
        // The width reaches from the lowest set bit to the highest: 0x07E0 has bits 5 to 10, so
        // the width is 6 and the high bit 10. An empty mask has width 0 and high bit 255.
        const MaskCase cases[] = {
            {0xF800, 5, 15},
            {0x07E0, 6, 10},
            {0x001F, 5, 4},
            {0xFF000000, 8, 31},
            {0, 0, 255},
            {1, 1, 0},
            {0x80000000, 1, 31},
            {0xFFFFFFFF, 32, 31},
            {0x00010001, 17, 16}, // holes count in the width
            {0x0000F00F, 16, 15},
            {0x00FF0000, 8, 23},
        };
        for (const MaskCase& c : cases)
        {
            SCOPED_TRACE(c.mask);
            // 99 is not an expected value in the table, so an output that was left unwritten fails
            // the test.
            uint8_t width = 99, highBit = 99;
            GetChannelMaskBits(c.mask, width, highBit);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(highBit, c.highBit);
        }
    }

    // Every single bit and every contiguous run, against a plain bit-by-bit scan.
    TEST(PixelFormatDesc, ChannelMaskBitsMatchesBitScan)
    {
        for (int low = 0; low < 32; ++low)
            for (int high = low; high < 32; ++high)
            {
                // Computed in 64 bits because high = 31 needs 1 << 32. For low = 5 and high = 10
                // it is 2048 - 32 = 0x07E0.
                const uint32_t mask = static_cast<uint32_t>((uint64_t(1) << (high + 1)) - (uint64_t(1) << low));
                // The second mask keeps only the two end bits. It must give the same answers as
                // the full run, since holes do not reduce the width; when low equals high, both
                // masks are the same.
                for (const uint32_t m : {mask, (1u << low) | (1u << high)})
                {
                    uint8_t width = 0, highBit = 0;
                    GetChannelMaskBits(m, width, highBit);
                    ASSERT_EQ(width, high - low + 1) << std::hex << m;
                    ASSERT_EQ(highBit, high) << std::hex << m;
                }
            }
    }

    TEST(PixelFormatDesc, ConstructorAddsTheDescribedFlag)
    {
        // The format word joins the bit count 16, the family bit 0x80000000 and the flag
        // 0x10000000 that the constructor adds, giving 0x90000010.
        const PixelFormatDesc integer16(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFamilyMaskedInteger);
        EXPECT_NE(integer16.format & 0x80000000u, 0u);
        EXPECT_NE(integer16.format & 0x10000000u, 0u);
        EXPECT_EQ(integer16.format & 0xFFFFu, 16u);
        EXPECT_EQ(integer16.format, 0x90000010u);
        EXPECT_EQ(integer16.GetBytesPerPixel(), 2);
        EXPECT_EQ(integer16.redMask, 0xF800u);
        EXPECT_EQ(integer16.alphaMask, 0u);

        // In the float family the masks are single bits that give a channel's place and not its
        // size, so each width is 1 and masks 2, 4, 8, 1 give high bits 1, 2, 3, 0.
        const PixelFormatDesc codes(128, 2, 4, 8, 1, kPixelFamilyFloat);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(codes.channelWidth[channel], 1);
        EXPECT_EQ(codes.channelHighBit[0], 1);
        EXPECT_EQ(codes.channelHighBit[1], 2);
        EXPECT_EQ(codes.channelHighBit[2], 3);
        EXPECT_EQ(codes.channelHighBit[3], 0);
        EXPECT_EQ(codes.GetBytesPerPixel(), 16);
    }

    struct FormatCase
    {
        int format;
        int bitsPerPixel;
        uint32_t family;
        uint32_t masks[4];
    };

    // Masks stand in the order red, green, blue, alpha. In the float and half rows bit 0 marks the
    // first component in the pixel, so kPixelARGBFloat has alpha 1 and red 2.
    const FormatCase kFormats[] = {
        {kPixelA8, 8, kPixelFamilyMaskedInteger, {0, 0, 0, 0xFF}},
        {kPixelL8, 8, kPixelFamilyMaskedInteger, {0, 0, 0xFF, 0}},
        {kPixelRGB332, 8, kPixelFamilyMaskedInteger, {0xE0, 0x1C, 0x03, 0}},
        {kPixelRGB565, 16, kPixelFamilyMaskedInteger, {0xF800, 0x07E0, 0x001F, 0}},
        {kPixelBGR24, 24, kPixelFamilyMaskedInteger, {0xFF0000, 0x00FF00, 0x0000FF, 0}},
        {kPixelRGB24, 24, kPixelFamilyMaskedInteger, {0x0000FF, 0x00FF00, 0xFF0000, 0}},
        {kPixelARGB1555, 16, kPixelFamilyMaskedInteger, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {kPixelARGB4444, 16, kPixelFamilyMaskedInteger, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {kPixelRGBA4444, 16, kPixelFamilyMaskedInteger, {0xF000, 0x0F00, 0x00F0, 0x000F}},
        {kPixelBGRA32, 32, kPixelFamilyMaskedInteger, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        {kPixelRGBA32, 32, kPixelFamilyMaskedInteger, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        {kPixelARGB32, 32, kPixelFamilyMaskedInteger, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
        {kPixelABGR32, 32, kPixelFamilyMaskedInteger, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
        {kPixelRG16, 16, kPixelFamilyMaskedInteger, {0x00FF, 0xFF00, 0, 0}},
        {kPixelGR16, 16, kPixelFamilyMaskedInteger, {0xFF00, 0x00FF, 0, 0}},
        {kPixelRFloat, 32, kPixelFamilyFloat, {1, 0, 0, 0}},
        {kPixelRGFloat, 64, kPixelFamilyFloat, {1, 2, 0, 0}},
        {kPixelRGBFloat, 96, kPixelFamilyFloat, {1, 2, 4, 0}},
        {kPixelRGBAFloat, 128, kPixelFamilyFloat, {1, 2, 4, 8}},
        {kPixelARGBFloat, 128, kPixelFamilyFloat, {2, 4, 8, 1}},
        {kPixelRHalf, 16, kPixelFamilyHalf, {1, 0, 0, 0}},
        {kPixelRGHalf, 32, kPixelFamilyHalf, {1, 2, 0, 0}},
        {kPixelRGBAHalf, 64, kPixelFamilyHalf, {1, 2, 4, 8}},
    };

    TEST(PixelFormatDesc, TableHoldsEveryFormat)
    {
        // The one format left out is kPixelNone, which has its own test. A new format stops the
        // build here until it gets a row.
        static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == kPixelFormatCount - 1);
        for (const FormatCase& c : kFormats)
        {
            SCOPED_TRACE(c.format);
            const PixelFormatDesc& desc = *GetPixelFormatDesc(c.format);
            EXPECT_EQ(desc.format, uint32_t(c.bitsPerPixel) | c.family | 0x10000000u);
            EXPECT_EQ(desc.GetBytesPerPixel(), c.bitsPerPixel / 8);
            const uint32_t masks[4] = {desc.redMask, desc.greenMask, desc.blueMask, desc.alphaMask};
            for (int channel = 0; channel < 4; ++channel)
            {
                EXPECT_EQ(masks[channel], c.masks[channel]) << "channel " << channel;
                // Plain scan for the expected width and high bit.
                int low = -1, high = -1;
                // low keeps the first set bit and high ends at the last one. The green mask of
                // RGB565 gives 5 and 10, so width 6; an empty mask leaves both at -1 and expects 0
                // and 255.
                for (int bit = 0; bit < 32; ++bit)
                    if ((c.masks[channel] >> bit) & 1u)
                    {
                        if (low < 0)
                            low = bit;
                        high = bit;
                    }
                EXPECT_EQ(desc.channelWidth[channel], low < 0 ? 0 : high - low + 1) << "channel " << channel;
                EXPECT_EQ(desc.channelHighBit[channel], low < 0 ? 255 : high) << "channel " << channel;
            }
        }
    }

    TEST(PixelFormatDesc, NoneIsAllZero)
    {
        const PixelFormatDesc& none = *GetPixelFormatDesc(kPixelNone);
        EXPECT_EQ(none.format, 0u);
        EXPECT_EQ(none.redMask | none.greenMask | none.blueMask | none.alphaMask, 0u);
        EXPECT_EQ(none.GetBytesPerPixel(), 0);
        for (int channel = 0; channel < 4; ++channel)
        {
            EXPECT_EQ(none.channelWidth[channel], 0);
            // The high bit is 0 here, unlike the 255 of an empty mask in the other descriptors, so
            // code that looks for 255 to find a missing channel does not find it in kPixelNone.
            EXPECT_EQ(none.channelHighBit[channel], 0);
        }
    }

    TEST(PixelFormatDesc, UnknownFormatIsReportedAndAnswersNone)
    {
        // kPixelFormatCount is the first value past the valid ones, so it tests the upper limit
        // exactly.
        for (const int format : {-1, int(kPixelFormatCount), 1000})
        {
            LogCapture log;
            EXPECT_FALSE(IsValidPixelFormat(format));
            // Compares addresses: an unknown format gets the very descriptor of kPixelNone and not
            // a null pointer, so the result can still be read.
            EXPECT_EQ(GetPixelFormatDesc(format), GetPixelFormatDesc(kPixelNone));
            EXPECT_TRUE(log.Contains("is not a known pixel format")) << format;
        }
    }
}
