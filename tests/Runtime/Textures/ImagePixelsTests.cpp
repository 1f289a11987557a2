// Pixel access on CPU images (packing, unpacking, wrapping, blocks, bilinear samples, compressed
// regions) and image loading into a texture (PNG, JPEG, junk, compression asked for).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/JpegTestFiles.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks pixel conversion on raw buffers first, then image files decoded into textures. The
    // ImagePixels tests need no device: they pass small byte arrays whose expected values can be
    // worked out by hand, and they check that refused calls log a message. The LoadImageTest cases
    // go through the texture and device path, where a decoded image replaces the texture's format
    // and size and is then uploaded. Pixel rows count from the bottom in both halves, so row 0 is
    // the lowest one.
    TEST(ImagePixels, WriteAndReadOnePixelPerFormat)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        uint8_t pixel[16] = {};
        // Covers the clamping to bytes: 1.2 becomes 255, -0.1 becomes 0, 0.5 * 255 = 127.5 rounds
        // up to 128, and NaN becomes 0.
        WriteColorToPixel(pixel, ColorRGBAf(1.2f, -0.1f, 0.5f, nan), kTexFormatRGBA32);
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t> { 255, 0, 128, 0 }));
        WriteColorToPixel(pixel, ColorRGBAf(1.2f, -0.1f, 0.5f, nan), kTexFormatRGB565);
        uint16_t word;
        std::memcpy(&word, pixel, 2);
        // Red 31 fills the top five bits, 0xF800, green is 0, and blue 0.5 * 31 = 15.5 rounds to
        // 16, which is 0x10.
        EXPECT_EQ(word, 0xF810);

        // The 4444 rows share the bytes 0x21, 0x43, which form the little-endian word 0x4321. ARGB
        // takes 4, 3, 2, 1 as alpha, red, green, blue, and RGBA as red, green, blue, alpha.
        // Multiplying by 17 repeats the nibble, so 15 reaches 255.
        const struct
        {
            int32_t format;
            std::vector<uint8_t> bytes;
            ColorRGBA32 expected;
        } reads[] = {
            { kTexFormatAlpha8, { 0x40 }, ColorRGBA32(255, 255, 255, 64) },
            { kTexFormatRGB565, { 0xFF, 0xFF }, ColorRGBA32(255, 255, 255, 255) },
            { kTexFormatARGB4444, { 0x21, 0x43 }, ColorRGBA32(3 * 17, 2 * 17, 1 * 17, 4 * 17) },
            { kTexFormatRGBA4444, { 0x21, 0x43 }, ColorRGBA32(4 * 17, 3 * 17, 2 * 17, 1 * 17) },
            { kTexFormatARGB32, { 1, 2, 3, 4 }, ColorRGBA32(2, 3, 4, 1) },
            { kTexFormatBGRA32, { 1, 2, 3, 4 }, ColorRGBA32(3, 2, 1, 4) },
            { kTexFormatBGR24, { 1, 2, 3 }, ColorRGBA32(3, 2, 1, 255) },
        };
        for (const auto& r : reads)
        {
            SCOPED_TRACE(r.format);
            // Starts from 9 in each channel, so a channel the reader fails to write is noticed,
            // including the alpha of formats that have none.
            ColorRGBA32 out(9, 9, 9, 9);
            ReadPixelColor32(r.bytes.data(), r.format, out);
            EXPECT_EQ(out, r.expected);
            // Writing what was read gives the bytes back.
            std::vector<uint8_t> again(r.bytes.size(), 0);
            WriteColor32ToPixel(again.data(), out, r.format);
            if (r.format != kTexFormatAlpha8)
            {
                EXPECT_EQ(again, r.bytes);
            }
        }

        ColorRGBAf color;
        // 0x3C00 is 1.0 as a half float. The channels that the format lacks are read as 1, not 0.
        const uint8_t half[2] = { 0x00, 0x3C };
        ReadPixelColor(half, kTexFormatRHalf, color);
        EXPECT_EQ(color, ColorRGBAf(1, 1, 1, 1));
        // The word 0x0020 sets only the lowest of the six green bits, hence 1/63.
        const uint8_t green[2] = { 0x20, 0x00 };
        ReadPixelColor(green, kTexFormatRGB565, color);
        EXPECT_FLOAT_EQ(color.g, 1.0f / 63.0f);
        EXPECT_EQ(color.r, 0.0f);
        // Floats are stored unclamped; halves through the truncating conversion.
        WriteColorToPixel(pixel, ColorRGBAf(2.5f, -1.0f, 0.25f, 7.0f), kTexFormatRGBAFloat);
        ReadPixelColor(pixel, kTexFormatRGBAFloat, color);
        EXPECT_EQ(color, ColorRGBAf(2.5f, -1.0f, 0.25f, 7.0f));
        WriteColorToPixel(pixel, ColorRGBAf(2.5f, -1.0f, 0.25f, 7.0f), kTexFormatRGHalf);
        ReadPixelColor(pixel, kTexFormatRGHalf, color);
        EXPECT_EQ(color, ColorRGBAf(2.5f, -1.0f, 1.0f, 1.0f));

        LogCapture log;
        // An unsupported format logs an error and leaves the output as it was, so a caller must
        // not rely on it being cleared.
        ColorRGBA32 untouched(1, 2, 3, 4);
        ReadPixelColor32(pixel, kTexFormatR16, untouched);
        EXPECT_EQ(untouched, ColorRGBA32(1, 2, 3, 4));
        EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32"));
        WriteColorToPixel(pixel, color, kTexFormatDXT1);
        EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    }

    TEST(ImagePixels, WrappingRepeatsOrClamps)
    {
        // Wrap 0 repeats and 1 clamps. With repeat, -9 in 4 gives 3, although the C++ remainder is
        // -1, so negative results need correcting. A size of 0 gives 0 in both modes and must not
        // reach a division.
        const struct
        {
            int32_t c, n, wrap, expected;
        } cases[] = {
            { -1, 4, 0, 3 }, { -1, 4, 1, 0 }, { 4, 4, 0, 0 }, { 9, 4, 1, 3 }, { -9, 4, 0, 3 }, { 5, 0, 0, 0 }, { 5, 0, 1, 0 }, { 2, 4, 1, 2 },
        };
        for (const auto& c : cases)
            EXPECT_EQ(WrapPixelCoordinate(c.c, c.n, c.wrap), c.expected) << c.c << " in " << c.n << " wrap " << c.wrap;

        uint8_t row[16] = {};
        const ImageView image(4, 1, 16, kTexFormatRGBA32, row);
        // With repeat, -1 lands on the last pixel, x = 3, whose red is byte 12. The clamped write
        // further down goes to x = 0, whose green is byte 1.
        SetImagePixel(image, -1, 0, 0, ColorRGBAf(1, 0, 0, 1));
        EXPECT_EQ(row[12], 255);
        SetImagePixel(image, -1, 0, 1, ColorRGBAf(0, 1, 0, 1));
        EXPECT_EQ(row[1], 255);
    }

    TEST(ImagePixels, BlocksCheckTheirArgumentsInOrder)
    {
        std::vector<uint8_t> pixels(4 * 4 * 4, 0);
        std::vector<ColorRGBAf> colors(16, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        // The first case is wrong in both format and width and must report the format, which fixes
        // the order of those two checks. The third needs 3 * 3 = 9 colors but has 8, and the
        // fourth ends at 2 + 3 = 5 in a width of 4.
        const struct
        {
            int32_t format, x, y, w, h, count;
            const char* message;
        } refused[] = {
            { kTexFormatDXT5, 0, 0, 0, 1, 16, "Unsupported texture format - needs to be ARGB32" },
            { kTexFormatRGBA32, 0, 0, 0, 1, 16, "Width and height must be positive" },
            { kTexFormatRGBA32, 0, 0, 3, 3, 8, "Array size must be at least width*height" },
            { kTexFormatRGBA32, 2, 0, 3, 1, 16, "Texture rectangle is out of bounds" },
            { kTexFormatBGRA32, 0, 0, 1, 1, 16, "Unsupported texture format - needs to be ARGB32" },
        };
        for (const auto& r : refused)
        {
            SCOPED_TRACE(r.message);
            LogCapture log;
            EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 4, 4, r.format, r.x, r.y, r.w, r.h, r.count, colors.data()));
            // Exactly one message shows that checking stops at the first failure.
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_NE(log.Messages()[0].find(r.message), std::string::npos);
        }
        ASSERT_TRUE(SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 2, 2, 2, 4, colors.data()));
        std::vector<ColorRGBA32> out(4);
        ASSERT_TRUE(GetImagePixelBlock32(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 2, 2, 2, out.data()));
        // Entry 3 is the top right pixel of the block, at (2, 3) in the image. 0.25 * 255 = 63.75
        // rounds to 64.
        EXPECT_EQ(out[3], ColorRGBA32(128, 64, 255, 255));
        EXPECT_EQ(pixels[0], 0);

        LogCapture log;
        std::vector<ColorRGBAf> read(8);
        // Both coordinates are negative, and the message names the y value.
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, -1, -2, 1, 1, read.data()));
        EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (-2 < 0)"));
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 3, 0, 2, 1, read.data()));
        EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (3 + 2 > 4)"));
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 0, 1, read.data()));
        EXPECT_TRUE(log.Contains("Width and height must be positive"));
        // The block reader accepts fewer formats than the single pixel reader, which handles
        // RGBA4444 above.
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA4444, 0, 0, 1, 1, read.data()));
    }

    TEST(ImagePixels, CompressedReadsWithoutADecoderAreZeroAndFalse)
    {
        std::vector<uint8_t> blocks(size_t(GetMipLevelSize(8, 8, kTexFormatDXT1)), 0xAB);
        // Filled with 9 beforehand so that the zeros can only come from the failing call.
        std::vector<ColorRGBA32> out(4, ColorRGBA32(9, 9, 9, 9));
        EXPECT_FALSE(GetImagePixelBlock32(blocks.data(), 8, 8, kTexFormatDXT1, 2, 2, 2, 2, out.data()));
        for (const ColorRGBA32& c : out)
            EXPECT_EQ(c, ColorRGBA32(0, 0, 0, 0));
        DecompressedRegion region;
        // The request is widened to whole 4 x 4 blocks: x from 5 to 6 and y from 1 to 2 fall in
        // the block that starts at (4, 0). The region is described even though decoding fails.
        EXPECT_FALSE(DecompressImageRegion(region, blocks.data(), 8, 8, kTexFormatDXT1, 5, 1, 2, 2));
        EXPECT_EQ(region.x0, 4);
        EXPECT_EQ(region.y0, 0);
        EXPECT_EQ(region.width, 4);
        EXPECT_EQ(region.height, 4);
        // The region is released after a failed call too, before it is filled again below.
        FreeDecompressedRegion(region);

        // PVRTC decodes the whole level through the software decoder.
        std::vector<uint8_t> pvrtc(GetPVRTCDataSize(kTexFormatPVRTC_RGBA4, 8, 8), 0);
        // PVRTC blends data from neighbouring blocks, so a single pixel still yields the whole 8 x
        // 8 level with its origin at 0.
        EXPECT_TRUE(DecompressImageRegion(region, pvrtc.data(), 8, 8, kTexFormatPVRTC_RGBA4, 3, 3, 1, 1));
        EXPECT_EQ(region.width, 8);
        EXPECT_EQ(region.x0, 0);
        FreeDecompressedRegion(region);
    }

    TEST(ImagePixels, BilinearBlendsWithoutAHalfTexelOffset)
    {
        const uint8_t row[8] = { 0, 0, 0, 255, 200, 100, 50, 255 };
        ColorRGBAf out;
        // u = 0.25 times the width of 2 gives x = 0.5, halfway between red 0 and red 200. With a
        // half texel offset the position would be 0 and the result 0.
        GetImagePixelBilinear(out, row, 2, 1, kTexFormatRGBA32, 1, 0.25f, 0.0f);
        EXPECT_FLOAT_EQ(out.r, 100.0f / 255.0f);
        GetImagePixelBilinear(out, row, 2, 1, kTexFormatRGBA32, 1, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(out.r, 0.0f);
        // u = 1 with repeat reads pixel 0 (x0 = width wraps) blended towards pixel 1.
        GetImagePixelBilinear(out, row, 2, 1, kTexFormatRGBA32, 0, 1.0f, 0.0f);
        EXPECT_FLOAT_EQ(out.r, 0.0f);
        // x = 2.5 splits into pixel 2, which wraps to 0, and a fraction of 0.5, so the blend is
        // the same as at u = 0.25.
        GetImagePixelBilinear(out, row, 2, 1, kTexFormatRGBA32, 0, 1.25f, 0.0f);
        EXPECT_FLOAT_EQ(out.r, 100.0f / 255.0f);
        // Pixel 3 repeats to 3 - 2 = 1, whose green is 100.
        GetImagePixel(out, row, 2, 1, kTexFormatRGBA32, 0, 3, 0);
        EXPECT_FLOAT_EQ(out.g, 100.0f / 255.0f);
    }

    class LoadImageTest : public TextureDeviceTest
    {
    };

    TEST_F(LoadImageTest, PNGPixelsReadBackAndUpload)
    {
        // Bottom row red then green, top row blue then white with half alpha.
        const std::vector<uint8_t> rgba = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128 };
        const std::vector<uint8_t> png = EncodeTestPNG(2, 2, rgba);
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(LoadImage(*texture, png.data(), png.size(), false, false));
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        const struct
        {
            int32_t x, y;
            ColorRGBA32 expected;
        } pixels[] = {
            { 0, 0, ColorRGBA32(255, 0, 0, 255) }, { 1, 0, ColorRGBA32(0, 255, 0, 255) },
            { 0, 1, ColorRGBA32(0, 0, 255, 255) }, { 1, 1, ColorRGBA32(255, 255, 255, 128) },
        };
        // ARGB32 stores alpha first, so the pixels are compared through GetImagePixel() and not
        // byte by byte with the source.
        const uint8_t* data = texture->GetTexData()->GetData();
        for (const auto& p : pixels)
        {
            ColorRGBAf color;
            GetImagePixel(color, data, 2, 2, kTexFormatARGB32, 0, p.x, p.y);
            EXPECT_EQ(ConvertColorToColor32(color), p.expected) << p.x << "," << p.y;
        }
        ASSERT_EQ(Device().uploads2D.size(), 1u);
        EXPECT_EQ(Device().uploads2D[0].format, kTexFormatARGB32);
    }

    TEST_F(LoadImageTest, JPEGLoadsAsRGB24AndKeepsMipMaps)
    {
        const std::vector<uint8_t> rgb(16 * 8 * 3, 90);
        const std::vector<uint8_t> jpeg = WriteTestJpeg(rgb.data(), 16, 8, false, false);
        Texture2D* texture = Make<Texture2D>();
        // The texture starts out mipmapped at another size and format. Loading replaces both but
        // keeps the choice of having mip maps.
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0));
        ASSERT_TRUE(LoadImage(*texture, jpeg.data(), jpeg.size(), false, true));
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(texture->GetDataWidth(), 16);
        // The chain is rebuilt for the new size: 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1. The count
        // is still known after the CPU copy is gone.
        EXPECT_EQ(texture->CountMipmaps(), 5);
        // Marked not readable: the upload dropped the CPU copy.
        EXPECT_EQ(texture->GetTexData(), nullptr);
    }

    TEST_F(LoadImageTest, JunkBecomesTheErrorImageAndFails)
    {
        // Three ways to fail: bytes of no known image type, a PNG start that breaks off, and an
        // empty input passed as a null pointer with size 0.
        const uint8_t junk[3] = { 0x12, 0x34, 0x56 };
        const uint8_t badPng[6] = { 0x89, 'P', 'N', 'G', 0, 1 };
        for (const auto& bytes : { std::vector<uint8_t>(junk, junk + 3), std::vector<uint8_t>(badPng, badPng + 6), std::vector<uint8_t>() })
        {
            Texture2D* texture = Make<Texture2D>();
            // The log message quotes the texture's name, so it is set before loading.
            texture->SetName("Avatar");
            LogCapture log;
            EXPECT_FALSE(LoadImage(*texture, bytes.empty() ? nullptr : bytes.data(), bytes.size(), false, false));
            EXPECT_TRUE(log.Contains("Texture 'Avatar' could not load the image"));
            EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
            EXPECT_EQ(texture->GetDataWidth(), 8);
            EXPECT_FALSE(texture->HasMipMap());
            // A failed load still leaves a usable texture, so callers have to look at the return
            // value to notice the failure.
            EXPECT_EQ(std::memcmp(texture->GetTexData()->GetData(), GetErrorImagePixels(), kErrorImageBytes), 0);
        }
        // The question mark: white around, red dot at the bottom.
        const uint8_t* error = GetErrorImagePixels();
        EXPECT_EQ(error[0], 255);
        EXPECT_EQ(error[1], 255);
        // Texel 3 of the first row has its green byte at 3 * 3 + 1 = 10. A 0 there sets the dot
        // apart from the white around it.
        EXPECT_EQ(error[3 * 3 + 1], 0);
    }

    TEST_F(LoadImageTest, CompressionKeepsThePixelsExactWithOneWarning)
    {
        // The warning is given once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        // With this cap on, a missing device feature cannot be the reason why the texture stays
        // uncompressed.
        Caps().hasS3TC = true;
        std::vector<uint8_t> rgba(8 * 8 * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i * 13);
        // Makes the image opaque, overwriting the alpha bytes that the pattern above put there.
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        const std::vector<uint8_t> png = EncodeTestPNG(8, 8, rgba);
        // The capture spans both rounds, so a warning repeated by the second load would raise the
        // count to 2.
        LogCapture log;
        for (int round = 0; round < 2; ++round)
        {
            Texture2D* texture = Make<Texture2D>();
            ASSERT_TRUE(LoadImage(*texture, png.data(), png.size(), true, false));
            // Asking for compression changes the result to RGBA32, where the plain PNG load gives
            // ARGB32. The decoded bytes can therefore be compared directly with the source.
            EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
            EXPECT_EQ(std::memcmp(texture->GetTexData()->GetData(), rgba.data(), rgba.size()), 0);
        }
        size_t warnings = 0;
        for (const std::string& message : log.Messages())
            warnings += message.find("compression is not available") != std::string::npos;
        // The warning is once per process, and only this test asks for compression.
        EXPECT_EQ(warnings, 1u);
    }
}
