// Tests of the pixel engine: every pair of integer layouts against a per-pixel reference built from
// the descriptor masks, the 16.16 scalers' sample positions and truncations, the float and half path
// with its rounding, clearing, flipping and the clipped copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Image/PixelKernels.h"
#include "tests/Runtime/Image/ImageTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Channel values sit in plain ints, so the shifts and weighted sums of the references cannot
    // wrap at 8 bits. ReferenceLoad produces this form and ReferenceStore consumes it, which lets
    // one pair of functions describe every conversion. The fields are filled by position in brace
    // initialisers, so their order must stay r, g, b, a.
    struct PixelRgba
    {
        int r, g, b, a;
        bool operator==(const PixelRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };

    // Builds the word byte by byte with the first byte in the low bits, so the result does not
    // depend on the host's byte order: the bytes 0x00, 0xF8 give 0xF800. A pixel may have at most
    // 4 bytes, since a fifth would shift past the 32-bit word.
    uint32_t LoadWord(const uint8_t* p, int bytes)
    {
        uint32_t word = 0;
        for (int i = 0; i < bytes; ++i)
            word |= uint32_t(p[i]) << (8 * i);
        return word;
    }

    // Inverse of LoadWord. It touches exactly the given number of bytes, which matters for 3-byte
    // pixels: writing a whole 32-bit word would spill into the next pixel or the row padding.
    void StoreWord(uint8_t* p, int bytes, uint32_t word)
    {
        for (int i = 0; i < bytes; ++i)
            p[i] = uint8_t(word >> (8 * i));
    }

    // Position of the lowest set bit, for example 5 for 0x07E0. The mask must not be zero, because
    // the loop would then find no bit to stop at; both references test for an absent channel
    // before they call this.
    int LowBit(uint32_t mask)
    {
        int bit = 0;
        while (((mask >> bit) & 1u) == 0)
            ++bit;
        return bit;
    }

    // Counts the set bits of a mask, which is the channel's width when its bits are contiguous:
    // 0x07E0 gives 6. A zero mask gives 0.
    int BitCount(uint32_t mask)
    {
        int count = 0;
        for (; mask != 0; mask >>= 1)
            count += int(mask & 1u);
        return count;
    }

    // Widening by repeating the value's bits from the top.
    int Replicate(uint32_t value, int width)
    {
        uint32_t result = 0;
        int filled = 0;
        // The value is appended until at least 8 bits are filled, then the surplus low bits are
        // cut. A 5-bit 10001 becomes 1000110001 after two rounds and loses 2 bits, giving
        // 10001100, or 140; a full 31 becomes 255. An 8-bit value passes through unchanged. A
        // width of 0 would never end the loop, so absent channels are handled by the caller.
        while (filled < 8)
        {
            result = (result << width) | value;
            filled += width;
        }
        return int(result >> (filled - 8));
    }

    // Each product is truncated on its own before the sum. Summing the floats first and truncating
    // once would give a larger result for some colours and no longer match the engine's table of
    // weights.
    int ReferenceLuminance(int r, int g, int b)
    {
        return int(float(r) * 0.299f) + int(float(g) * 0.587f) + int(float(b) * 0.114f);
    }

    // Widens one stored pixel to 8-bit RGBA using the descriptor's masks alone, so the expected
    // values share no conversion code with the kernels under test.
    PixelRgba ReferenceLoad(int layout, const uint8_t* p)
    {
        const PixelFormatDesc& d = *GetPixelFormatDesc(layout);
        const uint32_t word = LoadWord(p, d.GetBytesPerPixel());
        // The two single-channel layouts have to be settled before the masks are used: L8 spreads
        // its byte over red, green and blue and is opaque, while A8 reads as black with its byte
        // as alpha.
        if (layout == kPixelL8)
            return {p[0], p[0], p[0], 255};
        if (layout == kPixelA8)
            return {0, 0, 0, p[0]};
        const uint32_t masks[4] = {d.redMask, d.greenMask, d.blueMask, d.alphaMask};
        int c[4];
        // A channel with no mask reads as 255, so a layout without alpha is opaque. For the RGB565
        // word 0xF800 the red field is 31 and widens to 255, green and blue are 0, and alpha
        // becomes 255.
        for (int i = 0; i < 4; ++i)
            c[i] = masks[i] == 0 ? 255 : Replicate((word & masks[i]) >> LowBit(masks[i]), BitCount(masks[i]));
        return {c[0], c[1], c[2], c[3]};
    }

    // Narrows an 8-bit colour into one pixel by dropping low bits, without rounding. The whole
    // pixel is rewritten, and channels that the layout lacks are lost.
    void ReferenceStore(int layout, uint8_t* p, PixelRgba c)
    {
        const PixelFormatDesc& d = *GetPixelFormatDesc(layout);
        if (layout == kPixelL8)
        {
            p[0] = uint8_t(ReferenceLuminance(c.r, c.g, c.b));
            return;
        }
        if (layout == kPixelA8)
        {
            p[0] = uint8_t(c.a);
            return;
        }
        const uint32_t masks[4] = {d.redMask, d.greenMask, d.blueMask, d.alphaMask};
        const int values[4] = {c.r, c.g, c.b, c.a};
        uint32_t word = 0;
        // Each value keeps its top bits and moves to its field. In RGB565 the colour 255, 128, 0
        // becomes 31 << 11 | 32 << 5 | 0, or 0xFC00. A field wider than 8 bits would make the
        // right shift negative, so this serves layouts with fields of up to 8 bits.
        for (int i = 0; i < 4; ++i)
            if (masks[i] != 0)
                word |= (uint32_t(values[i]) >> (8 - BitCount(masks[i]))) << LowBit(masks[i]);
        StoreWord(p, d.GetBytesPerPixel(), word);
    }

    // Layouts expected to convert into one another; a layout absent from this list is expected to
    // copy only to itself. If the engine gains a layout, it has to be added here too, or the pair
    // test will expect an untouched destination.
    const int kConvertible[] = {kPixelA8, kPixelL8, kPixelRGB565, kPixelBGR24, kPixelRGB24, kPixelARGB4444,
        kPixelRGBA4444, kPixelBGRA32, kPixelRGBA32, kPixelARGB32, kPixelABGR32};

    bool InDomain(int layout)
    {
        for (int l : kConvertible)
            if (l == layout)
                return true;
        return false;
    }

    // Separable 8-bit bilinear blend of one channel, with the scaler's position rules.
    std::vector<int> ReferenceBilinear8(const std::vector<int>& source, int sw, int sh, int dw, int dh)
    {
        // Positions are 16.16 fixed point. Shrinking starts half a step in, less half a pixel: 4
        // to 2 has step 0x20000 and start 0x8000, so it samples 0.5 and 2.5. Otherwise the first
        // sample lies on the first pixel and the step spreads the rest towards the last one: 2 to
        // 4 has step 0x5555.
        auto steps = [](int s, int d, uint64_t& start, uint64_t& step) {
            if (d < s)
            {
                step = (uint64_t(s) << 16) / uint64_t(d);
                // Cannot drop below zero in unsigned arithmetic: this branch has d < s, so the
                // step is at least 0x10000 and its half at least 0x8000.
                start = step / 2 - 0x8000;
            }
            else
            {
                // The guard avoids a division by zero for a single destination pixel. In this
                // branch the source then has one pixel as well, so the step is 0.
                step = (uint64_t(s - 1) << 16) / uint64_t(d > 1 ? d - 1 : 1);
                start = 0;
            }
        };
        uint64_t sx, tx, sy, ty;
        steps(sw, dw, sx, tx);
        steps(sh, dh, sy, ty);
        std::vector<int> out(size_t(dw) * size_t(dh));
        for (int y = 0; y < dh; ++y)
        {
            const uint64_t py = sy + uint64_t(y) * ty;
            // On the last row the lower neighbour is the row itself, which keeps the read inside
            // the source.
            const int y0 = int(py >> 16), y1 = y0 + 1 < sh ? y0 + 1 : y0;
            // Only the top 8 bits of the fraction are used, so a weight runs from 0 to 255 out of
            // 256. A sample just short of a pixel therefore never takes its full value: 255 at
            // weight 255 next to 0 gives 254.
            const int wy = int((py & 0xFFFF) >> 8);
            for (int x = 0; x < dw; ++x)
            {
                const uint64_t px = sx + uint64_t(x) * tx;
                const int x0 = int(px >> 16);
                const bool last = x0 + 1 >= sw;
                const int x1 = last ? x0 : x0 + 1;
                const int wx = last ? 0 : int((px & 0xFFFF) >> 8);
                // Both rows are blended horizontally and truncated to integers before the vertical
                // blend truncates again. Joining the two stages into one weighted sum would keep
                // fractions that are dropped here and could change a result by one.
                const int h0 = (source[y0 * sw + x0] * (256 - wx) + source[y0 * sw + x1] * wx) >> 8;
                const int h1 = (source[y1 * sw + x0] * (256 - wx) + source[y1 * sw + x1] * wx) >> 8;
                out[size_t(y) * dw + x] = (h0 * (256 - wy) + h1 * wy) >> 8;
            }
        }
        return out;
    }

    // Copies the representation through memcpy, since reading a float through an integer pointer
    // breaks the aliasing rules. Callers can then compare exact bit patterns.
    uint32_t FloatBits(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
}

// Walks the layout values from kPixelA8 to kPixelGR16 as one unbroken range. The sizes differ in
// both directions, so an unscaled blit covers just the common 7 x 4 pixels, and each pair gets its
// own seeds for the contents.
TEST(PixelImageTests, EveryIntegerPairConvertsAsThePerPixelReference)
{
    for (int source = kPixelA8; source <= kPixelGR16; ++source)
        for (int destination = kPixelA8; destination <= kPixelGR16; ++destination)
        {
            TestImage in(9, 4, source, uint32_t(source * 31 + destination));
            TestImage out(7, 5, destination, uint32_t(destination * 17 + source));
            // Taken before the blit, as the view writes into the same bytes. Starting the
            // expectation from the old contents and comparing whole buffers also catches writes to
            // the fifth row or to the row padding.
            const std::vector<uint8_t> before = out.bytes;
            Bitmap target = out.View();
            BlitPixelImage(target, in.View(), 0);

            std::vector<uint8_t> expected = before;
            if (source == destination || (InDomain(source) && InDomain(destination)))
            {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 7; ++x)
                    {
                        uint8_t* p = expected.data() + size_t(y) * out.pitch + size_t(x) * out.bytesPerPixel;
                        // Equal layouts must copy raw bytes, including layouts for which the
                        // reference has no conversion.
                        if (source == destination)
                            std::memcpy(p, in.Pixel(x, y), size_t(in.bytesPerPixel));
                        else
                            ReferenceStore(destination, p, ReferenceLoad(source, in.Pixel(x, y)));
                    }
            }
            // Outside the domain (ARGB1555, RGB332, RG16, GR16 against another layout) nothing changes.
            EXPECT_EQ(out.bytes, expected) << "source " << source << " destination " << destination;
        }
}

TEST(PixelImageTests, DirectKernelsAndTheChainThroughBGRA32)
{
    // A pair is reached in one of three ways: RGB565 to ARGB4444 has its own kernel, RGB565 to
    // RGBA32 has none and takes two steps, and ARGB1555 has no route to another layout. A null
    // entry alone therefore does not mean that a blit fails.
    EXPECT_NE(GetPixelKernel(kPixelRGB565, kPixelARGB4444, kPixelKernelConvert).convert, nullptr);
    EXPECT_EQ(GetPixelKernel(kPixelRGB565, kPixelRGBA32, kPixelKernelConvert).convert, nullptr);
    EXPECT_EQ(GetPixelKernel(kPixelRGB565, kPixelARGB1555, kPixelKernelConvert).convert, nullptr);
    EXPECT_NE(GetPixelKernel(kPixelRGB24, kPixelRGB24, kPixelKernelNearest).nearest, nullptr);
    EXPECT_EQ(GetPixelKernel(kPixelARGB1555, kPixelARGB1555, kPixelKernelBilinear).bilinear, nullptr);

    // 0xF800 is full red: through kPixelBGRA32 into RGBA32, directly into ARGB4444.
    std::vector<uint8_t> red(4 * 4 * 2);
    // The low byte comes first in memory, so 0xF800 is stored as 0x00, 0xF8.
    for (size_t i = 0; i < red.size(); i += 2)
    {
        red[i] = 0x00;
        red[i + 1] = 0xF8;
    }
    const Bitmap source(4, 4, 8, kPixelRGB565, red.data());
    // Filled with 7, a value that occurs in no expected pixel, so a pixel the blit skipped would
    // show.
    std::vector<uint8_t> rgba(4 * 4 * 4, 7);
    Bitmap toRgba(4, 4, 16, kPixelRGBA32, rgba.data());
    BlitPixelImage(toRgba, source, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        EXPECT_EQ(ColorRGBA32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]), ColorRGBA32(255, 0, 0, 255));
    std::vector<uint8_t> argb4444(4 * 4 * 2, 7);
    Bitmap to4444(4, 4, 8, kPixelARGB4444, argb4444.data());
    BlitPixelImage(to4444, source, 0);
    // From the top, the four nibbles are alpha, red, green and blue: alpha is F because RGB565 has
    // none to give, red is F, and the other two are 0.
    EXPECT_EQ(argb4444[0] | argb4444[1] << 8, 0xFF00);

    // The table stores products that are already truncated: 76.245, 149.685 and 29.07 become 76,
    // 149 and 29. Their sum is 254, so white does not reach 255 in L8.
    const LuminanceWeight* weights = GetLuminanceWeights();
    EXPECT_EQ(weights[255].r, 76);
    EXPECT_EQ(weights[255].g, 149);
    EXPECT_EQ(weights[255].b, 29);
    EXPECT_EQ(Luminance(255, 255, 255), 254);
}

TEST(PixelImageTests, AnUnsupportedPairLeavesTheDestinationAndLogsOnce)
{
    // The message is logged once per process until this reset, and the pair test above triggers
    // the same one. Without the call the count below would depend on which tests ran earlier.
    ClearLogMessagesOnce();
    LogCapture log;
    TestImage in(3, 3, kPixelRG16, 1);
    TestImage out(3, 3, kPixelARGB32, 2);
    const std::vector<uint8_t> before = out.bytes;
    for (int mode = 0; mode < 3; ++mode)
    {
        Bitmap target = out.View();
        BlitPixelImage(target, in.View(), mode);
    }
    // A destination of another size takes the request through scaling as well, which must refuse
    // the pair in the same way. It is the fourth refused blit, yet the log still holds one
    // message.
    TestImage wide(5, 2, kPixelARGB32, 3);
    Bitmap scaled = wide.View();
    const std::vector<uint8_t> wideBefore = wide.bytes;
    BlitPixelImage(scaled, in.View(), 2);
    EXPECT_EQ(out.bytes, before);
    EXPECT_EQ(wide.bytes, wideBefore);
    EXPECT_EQ(log.Messages().size(), 1u);
    // The message names layouts by their numeric values, source first, so renumbering the layouts
    // changes this text.
    EXPECT_TRUE(log.Contains("Cannot convert pixels from pixel format 14 to 12"));
}

TEST(PixelImageTests, NearestScalingSamplesPixelCentres)
{
    uint8_t row[4] = {10, 20, 30, 40};
    const Bitmap source(4, 1, 4, kPixelA8, row);
    uint8_t shrunk[2] = {};
    Bitmap half(2, 1, 2, kPixelA8, shrunk);
    BlitPixelImage(half, source, 1);
    EXPECT_EQ(shrunk[0], 20); // step 0x20000, start 0x10000: columns 1 and 3
    EXPECT_EQ(shrunk[1], 40);

    // Enlarging 4 to 8 has step 0x8000 and start 0x4000. The positions 0x4000, 0xC000, 0x14000 and
    // 0x1C000 fall in columns 0, 0, 1 and 1, so each source pixel appears twice.
    uint8_t grown[8] = {};
    Bitmap twice(8, 1, 8, kPixelA8, grown);
    BlitPixelImage(twice, source, 1);
    const uint8_t expected[8] = {10, 10, 20, 20, 30, 30, 40, 40};
    EXPECT_EQ(std::memcmp(grown, expected, 8), 0);

    // Different layouts: the narrower destination is the working layout; the result is the
    // converted sample either way.
    TestImage in(6, 5, kPixelBGRA32, 9);
    TestImage out(3, 2, kPixelRGB565, 4);
    Bitmap target = out.View();
    BlitPixelImage(target, in.View(), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // The start is half a step, with no half pixel taken off as in the bilinear case.
            // Across, 6 to 3 has step 0x20000 and picks columns 1, 3 and 5; down, 5 to 2 has step
            // 0x28000 and start 0x14000 and picks rows 1 and 3.
            const int sx = int(((uint64_t(6) << 16) / 3 / 2 + uint64_t(x) * ((uint64_t(6) << 16) / 3)) >> 16);
            const int sy = int(((uint64_t(5) << 16) / 2 / 2 + uint64_t(y) * ((uint64_t(5) << 16) / 2)) >> 16);
            uint8_t expectedPixel[2];
            ReferenceStore(kPixelRGB565, expectedPixel, ReferenceLoad(kPixelBGRA32, in.Pixel(sx, sy)));
            EXPECT_EQ(std::memcmp(out.Pixel(x, y), expectedPixel, 2), 0) << x << "," << y;
        }
}

TEST(PixelImageTests, BilinearScalingUsesTheFixedPointStepsAndTruncations)
{
    // 4 -> 2 samples x = 0.5 and 2.5.
    uint8_t row[4] = {0, 100, 200, 250};
    const Bitmap source(4, 1, 4, kPixelA8, row);
    uint8_t shrunk[2] = {};
    Bitmap half(2, 1, 2, kPixelA8, shrunk);
    BlitPixelImage(half, source, 2);
    // Both samples lie midway, so the weight is 128 of 256: (0 + 100 x 128) >> 8 is 50, and (200 x
    // 128 + 250 x 128) >> 8 is 225.
    EXPECT_EQ(shrunk[0], 50);
    EXPECT_EQ(shrunk[1], 225);

    // 2 -> 4: step 0x5555, the last sample at 0xFFFF blends with weights 1/256 and 255/256.
    uint8_t pair[2] = {0, 255};
    const Bitmap two(2, 1, 2, kPixelL8, pair);
    uint8_t grown[4] = {};
    Bitmap four(4, 1, 4, kPixelL8, grown);
    BlitPixelImage(four, two, 2);
    EXPECT_EQ(grown[0], 0);
    // Position 0x5555 has weight 85, and 255 x 85 >> 8 is 84. Position 0xAAAA has weight 170 and
    // gives 169. Rounding instead of truncating would give 85 and 169, so this sample tells the
    // two apart.
    EXPECT_EQ(grown[1], 84);
    EXPECT_EQ(grown[2], 169);
    EXPECT_EQ(grown[3], 254);

    // RGB565 blends each field with 5-bit weights: half of 31 is 15, half of 63 is 31.
    uint8_t packed[8] = {0xFF, 0x07, 0, 0, 0xFF, 0x07, 0, 0};
    // The pixels alternate between 0x07FF, with green 63 and blue 31, and 0. Midway the weight is
    // 16 of 32, so green is 63 x 16 >> 5 = 31 and blue is 31 x 16 >> 5 = 15.
    const Bitmap wide565(4, 1, 8, kPixelRGB565, packed);
    uint8_t out565[4] = {};
    Bitmap narrow565(2, 1, 4, kPixelRGB565, out565);
    BlitPixelImage(narrow565, wide565, 2);
    EXPECT_EQ(out565[0] | out565[1] << 8, (31 << 5) | 15);

    // Two dimensions and layouts: every channel of RGB565 -> RGBA32 against the separable reference
    // of the converted source (the working layout is RGBA32).
    const struct
    {
        int source, destination, sw, sh, dw, dh;
    } cases[] = {
        {kPixelRGB565, kPixelRGBA32, 5, 3, 8, 7},
        {kPixelBGRA32, kPixelBGRA32, 9, 8, 4, 3},
        {kPixelRGB24, kPixelL8, 6, 6, 11, 2},
        {kPixelARGB32, kPixelBGR24, 3, 9, 3, 4},
    };
    // The sizes cover enlarging both ways, shrinking both ways, a wider but lower result, and an
    // unchanged width with a reduced height. The two axes pick their step rule independently, so
    // the mixed cases matter.
    for (const auto& c : cases)
    {
        TestImage in(c.sw, c.sh, c.source, uint32_t(c.sw * 7 + c.dh));
        TestImage out(c.dw, c.dh, c.destination, 5);
        Bitmap target = out.View();
        BlitPixelImage(target, in.View(), 2);
        std::vector<int> channel[4];
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
            {
                // The source is widened to 8 bits before blending. Blending the raw 5- and 6-bit
                // fields first would truncate at a coarser level and give other values.
                const PixelRgba p = ReferenceLoad(c.source, in.Pixel(x, y));
                channel[0].push_back(p.r);
                channel[1].push_back(p.g);
                channel[2].push_back(p.b);
                channel[3].push_back(p.a);
            }
        std::vector<int> blended[4];
        for (int i = 0; i < 4; ++i)
            blended[i] = ReferenceBilinear8(channel[i], c.sw, c.sh, c.dw, c.dh);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
            {
                const size_t i = size_t(y) * c.dw + x;
                uint8_t expected[4] = {};
                // Narrowing comes last. For L8 this means the luminance of the blended colour, not
                // a blend of luminances, and for BGR24 the blended alpha is dropped.
                ReferenceStore(c.destination, expected, {blended[0][i], blended[1][i], blended[2][i], blended[3][i]});
                EXPECT_EQ(std::memcmp(out.Pixel(x, y), expected, size_t(out.bytesPerPixel)), 0)
                    << c.source << "->" << c.destination << " at " << x << "," << y;
            }
    }
}

TEST(PixelImageTests, EqualSizesConvertWithoutScaling)
{
    TestImage in(4, 3, kPixelRGB24, 3);
    // Modes 1 and 2 ask for scaling, but at equal sizes each pixel must come from the same
    // position in the source. Converting RGB24 to BGR24 then just swaps the outer bytes.
    for (int mode = 1; mode <= 2; ++mode)
    {
        TestImage out(4, 3, kPixelBGR24, 8);
        Bitmap target = out.View();
        BlitPixelImage(target, in.View(), mode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                EXPECT_EQ(out.Pixel(x, y)[0], in.Pixel(x, y)[2]);
                EXPECT_EQ(out.Pixel(x, y)[2], in.Pixel(x, y)[0]);
            }
    }
}

TEST(PixelImageTests, FloatToHalfRoundsToNearestWithTiesAwayFromZero)
{
    // The table sits on the limits of the format. 65504 is the largest finite half, and 65520,
    // midway to 65536, already becomes infinity. 2^-26 is a quarter of the smallest denormal and
    // vanishes. Negative zero loses its sign, while -2 and negative infinity keep theirs.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {std::ldexp(1.0f, -26), 0x0000},
        {-0.0f, 0x0000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // a tie rounds away from zero
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001}, // half the smallest denormal rounds up to it
        {std::ldexp(1.0f, -14), 0x0400},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {1.0e10f, 0x7C00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToHalfRounded(c.value), c.half) << c.value;
    EXPECT_EQ(FloatToHalfRounded(std::numeric_limits<float>::quiet_NaN()), 0x7E00);
    // Widening is exact for every half, denormals included.
    for (uint32_t h = 0; h < 0x7C00; h += 7)
        EXPECT_EQ(FloatToHalfRounded(HalfToFloat(uint16_t(h))), h) << h;
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    // Compares bits, which pins the exact encoding of infinity: all exponent bits set and a zero
    // fraction.
    EXPECT_EQ(FloatBits(HalfToFloat(0x7C00)), 0x7F800000u);
}

TEST(PixelImageTests, FloatAndHalfLayoutsConvertByChannelName)
{
    // RFloat 0.25 -> RGBAHalf fills the missing channels with 1.
    float quarter = 0.25f;
    // The views in this test lie directly over local variables, so each blit's result can be read
    // from the arrays. The row size passed is the pixel size times the width.
    const Bitmap rFloat(1, 1, 4, kPixelRFloat, reinterpret_cast<uint8_t*>(&quarter));
    uint16_t half[4] = {};
    Bitmap rgbaHalf(1, 1, 8, kPixelRGBAHalf, reinterpret_cast<uint8_t*>(half));
    BlitPixelImage(rgbaHalf, rFloat, 0);
    EXPECT_EQ(half[0], 0x3400);
    EXPECT_EQ(half[1], 0x3C00);
    EXPECT_EQ(half[2], 0x3C00);
    EXPECT_EQ(half[3], 0x3C00);

    // RGBAFloat -> ARGBFloat moves alpha to component 0.
    float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float argb[4] = {};
    // Channels are matched by meaning and not by index, so red moves from component 0 to 1 and
    // blue from 2 to 3.
    Bitmap argbView(1, 1, 16, kPixelARGBFloat, reinterpret_cast<uint8_t*>(argb));
    BlitPixelImage(argbView, Bitmap(1, 1, 16, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(rgba)), 0);
    EXPECT_EQ(argb[0], 0.4f);
    EXPECT_EQ(argb[1], 0.1f);
    EXPECT_EQ(argb[3], 0.3f);

    // Bytes to float: byte x 0.003921569; A8 goes through kPixelBGRA32 and reads black.
    uint8_t bytes[8] = {255, 0, 128, 64, 200, 0, 0, 0};
    float wide[8] = {};
    Bitmap wideView(2, 1, 32, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(wide));
    BlitPixelImage(wideView, Bitmap(2, 1, 8, kPixelRGBA32, bytes), 0);
    // The expectation repeats the engine's multiplication because the comparison is exact;
    // dividing by 255 could differ in the last bit.
    EXPECT_EQ(wide[0], 255 * 0.003921569f);
    EXPECT_EQ(wide[1], 0.0f);
    EXPECT_EQ(wide[2], 128 * 0.003921569f);
    EXPECT_EQ(wide[3], 64 * 0.003921569f);
    // The source is the single byte 200. It is narrower than the destination, so only the first
    // pixel, wide[0] to wide[3], is replaced.
    BlitPixelImage(wideView, Bitmap(1, 1, 1, kPixelA8, bytes + 4), 0);
    EXPECT_EQ(wide[0], 0.0f);
    EXPECT_EQ(wide[3], 200 * 0.003921569f);

    // Float to bytes: negatives and NaN give 0, above 1 gives 255, else trunc(v x 255 + 0.5); a
    // missing source channel gives 255.
    float values[4] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f};
    uint8_t out[4] = {};
    Bitmap outView(1, 1, 4, kPixelRGBA32, out);
    BlitPixelImage(outView, Bitmap(1, 1, 16, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(values)), 0);
    // For 0.5 the sum is 127.5 + 0.5, which truncates to 128. NaN needs a rule of its own, as
    // converting it to an integer is undefined in C++.
    EXPECT_EQ(ColorRGBA32(out[0], out[1], out[2], out[3]), ColorRGBA32(0, 0, 128, 255));
    uint16_t halfRed = 0x3800; // 0.5
    uint8_t rgb565[2] = {};
    Bitmap to565(1, 1, 2, kPixelRGB565, rgb565);
    BlitPixelImage(to565, Bitmap(1, 1, 2, kPixelRHalf, reinterpret_cast<uint8_t*>(&halfRed)), 0);
    // Red 0.5 becomes 128 and then 16 in 5 bits. The absent green and blue become 255 and fill
    // their fields with 63 and 31.
    EXPECT_EQ(rgb565[0] | rgb565[1] << 8, (128 >> 3) << 11 | 0x3F << 5 | 0x1F);
}

TEST(PixelImageTests, FloatScalingIsBilinearBetweenFourComponentFloatImages)
{
    float source[8] = {0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 3.0f, 6.0f, 7.0f};
    const Bitmap two(2, 1, 32, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(source));
    float out[12] = {};
    Bitmap three(3, 1, 48, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(out));
    // From 2 to 3 pixels the step is half a pixel, so the middle one is the mean of both sources:
    // (0 + 1) / 2 = 0.5 in red and (2 + 6) / 2 = 4 in blue. The outer pixels equal the source
    // pixels.
    BlitPixelImage(three, two, 1); // nearest is bilinear for floats
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[4], 0.5f);
    EXPECT_EQ(out[6], 4.0f);
    EXPECT_EQ(out[8], 1.0f);
    EXPECT_EQ(out[11], 7.0f);

    // An integer source is converted first, a float source bound for bytes is scaled first.
    uint8_t bytes[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    BlitPixelImage(three, Bitmap(2, 1, 8, kPixelRGBA32, bytes), 2);
    // A tolerance is needed here because 255 x 0.003921569 need not be exactly 1 in float
    // arithmetic.
    EXPECT_NEAR(out[4], 0.5f, 1e-6f);
    uint8_t back[12] = {};
    Bitmap backView(3, 1, 12, kPixelRGBA32, back);
    // Reads the image that the previous blit left in the float view, so the two blits must stay in
    // this order.
    BlitPixelImage(backView, three, 2);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[4], 128);
    EXPECT_EQ(back[8], 255);

    LogCapture log;
    uint16_t halves[8] = {};
    // The first component holds a marker that the refused blits below must leave in place.
    uint16_t halfOut[12] = {0x1234};
    Bitmap halfThree(3, 1, 24, kPixelRGBAHalf, reinterpret_cast<uint8_t*>(halfOut));
    BlitPixelImage(halfThree, Bitmap(2, 1, 16, kPixelRGBAHalf, reinterpret_cast<uint8_t*>(halves)), 2);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is only supported for RGBA float formats"));
    EXPECT_EQ(halfOut[0], 0x1234);
    // Clearing between the cases keeps an earlier message from satisfying a later check.
    log.Clear();
    BlitPixelImage(halfThree, two, 2);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    log.Clear();
    float argb[12] = {};
    Bitmap argbThree(3, 1, 48, kPixelARGBFloat, reinterpret_cast<uint8_t*>(argb));
    // Both images have four float components here, yet a different channel order is enough for
    // scaling to be refused.
    BlitPixelImage(argbThree, two, 2);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(halfOut[0], 0x1234);
}

TEST(PixelImageTests, ClearNarrowsTheColourIntoTheChosenChannels)
{
    // The four components narrow to distinct nibbles, F, 8, 0 and 9, so a swapped channel shows in
    // the expected words.
    const ColorRGBA32 colour(255, 128, 0, 0x90);
    const struct
    {
        // Bit 1 of the channel set selects red, green and blue, and bit 2 selects alpha. ARGB4444
        // with 3 turns 0x1234 into 0x9F80, while with 2 it changes just the top nibble, giving
        // 0x9234. A layout with none of the chosen channels stays as it was, as RGB565 does with
        // 2.
        int layout, channels;
        // Whole pixels as words with the first byte lowest. That is why ARGB32 keeps alpha in the
        // low byte, and why RGB24 red ends up as the final FF of 0x0080FF.
        uint32_t before, after;
    } cases[] = {
        {kPixelRGB565, 1, 0x1234, 0xFC00},
        {kPixelRGB565, 2, 0x1234, 0x1234},
        {kPixelARGB4444, 2, 0x1234, 0x9234},
        {kPixelARGB4444, 3, 0x1234, 0x9F80},
        {kPixelRGBA4444, 1, 0xABCD, 0xF80D},
        {kPixelBGRA32, 1, 0x11223344, 0x11FF8000},
        {kPixelARGB32, 2, 0x11223344, 0x11223390},
        {kPixelRGB24, 3, 0x123456, 0x0080FF},
        {kPixelL8, 1, 0x12, uint32_t(ReferenceLuminance(255, 128, 0))},
        {kPixelL8, 2, 0x12, 0x12},
        {kPixelA8, 2, 0x12, 0x90},
        {kPixelA8, 1, 0x12, 0x12},
    };
    for (const auto& c : cases)
    {
        const int bpp = GetPixelFormatDesc(c.layout)->GetBytesPerPixel();
        TestImage image(3, 2, c.layout, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                StoreWord(image.Pixel(x, y), bpp, c.before);
        // The bytes between the first row's pixels and the next row, saved before clearing, so
        // that a clear running over the full pitch would be noticed.
        const std::vector<uint8_t> padding(image.bytes.begin() + 3 * bpp, image.bytes.begin() + image.pitch);
        Bitmap view = image.View();
        ClearPixelImage(view, colour, c.channels);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(LoadWord(image.Pixel(x, y), bpp), c.after) << "layout " << c.layout << " channels " << c.channels;
        EXPECT_TRUE(std::equal(padding.begin(), padding.end(), image.bytes.begin() + 3 * bpp));
    }

    LogCapture log;
    float pixels[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    Bitmap floatView(1, 1, 16, kPixelRGBAFloat, reinterpret_cast<uint8_t*>(pixels));
    ClearPixelImage(floatView, colour, 3);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
    // A float image is refused with a message and keeps its contents.
    EXPECT_EQ(pixels[0], 0.5f);
}

// With three rows, row y must hold the old row 2 - y, so the middle row maps to itself. The
// layouts cover pixels of 1, 3, 8 and 16 bytes, because the swap works on bytes whatever the
// channels mean.
TEST(PixelImageTests, FlipSwapsRowsAndLeavesTheMiddleRow)
{
    for (int layout : {kPixelA8, kPixelRGB24, kPixelRGBAHalf, kPixelRGBAFloat})
    {
        TestImage image(5, 3, layout, 2);
        const TestImage original = image;
        Bitmap view = image.View();
        FlipPixelImage(view);
        // Covers the five pixels without padding. Pixels are compared with the mirrored row but
        // the bytes after them with the same row, so swapping whole pitches would fail.
        const size_t rowBytes = size_t(5 * image.bytesPerPixel);
        for (int y = 0; y < 3; ++y)
        {
            EXPECT_EQ(std::memcmp(image.bytes.data() + y * image.pitch, original.bytes.data() + (2 - y) * image.pitch, rowBytes), 0);
            // Row padding stays where it was.
            EXPECT_EQ(std::memcmp(image.bytes.data() + y * image.pitch + rowBytes, original.bytes.data() + y * image.pitch + rowBytes, 5), 0);
        }
    }
}

TEST(PixelImageTests, ClippedCopyGoesThroughTheInstalledConverter)
{
    TestImage source(4, 4, kPixelRGB24, 3);
    TestImage destination(8, 8, kPixelBGRA32, 4);
    const std::vector<uint8_t> before = destination.bytes;
    Bitmap target = destination.View();
    // At offset -2, -2 just the lower right quarter of the source falls inside the target:
    // destination pixels 0 and 1 on each axis come from source pixels 2 and 3.
    BlitBitmapAt(target, -2, -2, source.View());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = destination.Pixel(x, y);
            if (x < 2 && y < 2)
            {
                const uint8_t* s = source.Pixel(x + 2, y + 2);
                // Red and blue change places between RGB24 and BGRA32, and the alpha that the
                // source lacks is filled with 255.
                EXPECT_EQ(p[0], s[2]);
                EXPECT_EQ(p[1], s[1]);
                EXPECT_EQ(p[2], s[0]);
                EXPECT_EQ(p[3], 255);
            }
            else
                EXPECT_EQ(std::memcmp(p, before.data() + (p - destination.bytes.data()), 4), 0) << x << "," << y;
        }
}
