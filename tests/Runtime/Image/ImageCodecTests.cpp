// Tests of the PNG and JPEG decoders and the PNG writer. The corpus is written here with libpng and
// libjpeg (palette with tRNS, 16-bit, 1-bit grey, interlaced, gAMA; grey and progressive JPEGs;
// truncated and damaged files) and every decode is held against libpng's simplified API, libjpeg
// itself, or the sample values the file was written from.
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Image/ImageTestSupport.h"
#include "tests/Support/JpegTestFiles.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // ---- PNG corpus -------------------------------------------------------------------------

    struct PngFile
    {
        // The four numbers go unchanged into png_set_IHDR, so each pairing of colour type and
        // depth must be one PNG permits.
        int width = 0, height = 0, colorType = 0, bitDepth = 8;
        bool interlaced = false;
        // One entry per image row, top row first, also for interlaced files. Each must hold the
        // full packed row, because libpng gets bare pointers without lengths.
        std::vector<std::vector<uint8_t>> rows; // packed as the file stores them
        std::vector<png_color> palette;
        // Alpha by palette index. Entries past the end of this list count as opaque.
        std::vector<uint8_t> trans;
        // 0 leaves the gAMA chunk out.
        double gamma = 0.0;
        bool text = false;
    };

    // libpng hands over its output in pieces. The io pointer is the vector given to
    // png_set_write_fn, and appending keeps the pieces in file order.
    void AppendToVector(png_structp png, png_bytep data, size_t length)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    // Needed although it is empty: with a null flush callback libpng falls back to its default
    // one, which treats the io pointer as a FILE*.
    void NoFlush(png_structp)
    {
    }

    // Needs at least file.height entries in file.rows. A libpng error gives an empty vector and a
    // non-fatal failure, so the calling test runs on and meets the empty data in its decode step.
    std::vector<uint8_t> EncodePng(const PngFile& file)
    {
        std::vector<uint8_t> bytes;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            ADD_FAILURE() << "writing the test PNG failed";
            return {};
        }
        png_set_write_fn(png, &bytes, &AppendToVector, &NoFlush);
        // Has to come before the optional chunks: png_set_PLTE checks the palette length against
        // the colour type and depth stored here.
        png_set_IHDR(png, info, png_uint_32(file.width), png_uint_32(file.height), file.bitDepth, file.colorType,
            file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!file.palette.empty())
            png_set_PLTE(png, info, file.palette.data(), int(file.palette.size()));
        if (!file.trans.empty())
            png_set_tRNS(png, info, file.trans.data(), int(file.trans.size()), nullptr);
        if (file.gamma > 0.0)
            png_set_gAMA(png, info, file.gamma);
        png_text text = {};
        // The comment chunk carries nothing about the pixels, so a decoder has to step over it
        // without any change in its result.
        if (file.text)
        {
            text.compression = PNG_TEXT_COMPRESSION_NONE;
            text.key = const_cast<char*>("Comment");
            text.text = const_cast<char*>("made by the decoder tests");
            png_set_text(png, info, &text, 1);
        }
        std::vector<png_bytep> rows;
        for (const auto& row : file.rows)
            rows.push_back(const_cast<png_bytep>(row.data()));
        // Stores the pointers only, so both the local pointer array and file.rows must stay alive
        // until png_write_png returns.
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
        return bytes;
    }

    // The state is taken by reference and moves on with each byte, so successive rows differ while
    // the same start value repeats the same file.
    std::vector<uint8_t> RandomBytes(size_t count, uint32_t& state)
    {
        std::vector<uint8_t> bytes(count);
        for (uint8_t& b : bytes)
            b = uint8_t(NextRandom(state) >> 24);
        return bytes;
    }

    // Palette files get random index bytes and no palette; the caller must add one and bring the
    // indices into its range. The seed must not be 0, since NextRandom never leaves that state.
    PngFile MakePng(int width, int height, int colorType, int bitDepth, uint32_t seed)
    {
        PngFile file;
        file.width = width;
        file.height = height;
        file.colorType = colorType;
        file.bitDepth = bitDepth;
        // Grey and palette images both store one value per pixel and share the final 1.
        const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
            : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
        // Rounds up to whole bytes, as PNG rows do: 29 pixels of 1 bit give (29 + 7) / 8 = 4
        // bytes, and 9 pixels of 4 bits give (36 + 7) / 8 = 5.
        const size_t rowBytes = (size_t(width) * size_t(channels) * size_t(bitDepth) + 7) / 8;
        for (int y = 0; y < height; ++y)
            file.rows.push_back(RandomBytes(rowBytes, seed));
        return file;
    }

    // The common form for comparing pixels whose byte order in memory differs.
    struct Rgba8
    {
        uint8_t r, g, b, a;
    };

    // RGBA pixels, file row 0 first, through libpng's simplified API.
    bool SimplifiedDecode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba)
    {
        // The simplified API requires a zeroed structure with its version set before the first
        // call; leftover bytes in the opaque pointer would make it refuse the image.
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return false;
        // Must follow the begin call, which fills in the file's own format, and precede
        // PNG_IMAGE_SIZE, which computes the buffer size from this field.
        image.format = PNG_FORMAT_RGBA;
        width = int(image.width);
        height = int(image.height);
        rgba.assign(PNG_IMAGE_SIZE(image), 0);
        // A row stride of 0 means tightly packed rows, here width x 4 bytes. Without a background
        // colour, alpha is delivered rather than composited away.
        const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
        png_image_free(&image);
        return ok;
    }

    // The decoder's pixel in one of the three 32-bit layouts as R, G, B, A.
    Rgba8 Unswizzle(const uint8_t* p, int format)
    {
        // For ARGB32 the bytes 255, 10, 20, 30 become r 10, g 20, b 30, a 255. The 24-bit layouts
        // store no alpha and report 255, so callers can test alpha the same way for each format.
        switch (format)
        {
            case kTexFormatARGB32: return {p[1], p[2], p[3], p[0]};
            case kTexFormatBGRA32: return {p[2], p[1], p[0], p[3]};
            case kTexFormatRGB24: return {p[0], p[1], p[2], 255};
            case kTexFormatBGR24: return {p[2], p[1], p[0], 255};
            // RGBA32 lands here, and so would a format not listed above.
            default: return {p[0], p[1], p[2], p[3]};
        }
    }

    // Decodes through the decoder into format, flipped; false when the decoder failed.
    bool DecodeWith(ImageDecoder& decoder, const std::vector<uint8_t>& bytes, int format, bool flip, std::vector<uint8_t>& pixels, int& rowBytes)
    {
        // Header faults show up in the error state right after this call. The early return then
        // leaves pixels and rowBytes as the caller had them, so neither may be used after such a
        // failure.
        decoder.SetMemorySource(bytes.data(), bytes.size());
        if (decoder.HasError())
            return false;
        // Three spare bytes per row make the stride differ from the pixel bytes: 45 RGB24 pixels
        // need 135 bytes and get 138. A decoder that ignored the stride would shift each row after
        // the first.
        rowBytes = decoder.GetWidth() * GetBytesPerPixel(format) + 3;
        // The filler value lets tests see whether padding, or a whole buffer after a refused
        // decode, was left alone.
        pixels.assign(size_t(rowBytes) * size_t(decoder.GetHeight()), 0x5A);
        decoder.Decode(pixels.data(), rowBytes, flip, format);
        return !decoder.HasError();
    }

    // ---- JPEG corpus ------------------------------------------------------------------------

    std::vector<uint8_t> EncodeJpeg(int width, int height, bool grey, bool progressive, uint32_t seed)
    {
        const int components = grey ? 1 : 3;
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(components));
        // A smooth ramp plus noise of 0 to 15, wrapping at 256: x 44, y 30, channel 2 gives 220 +
        // 90 + 140 = 450, stored as 194 before noise. The channels are offset by 70, so swapped
        // channels show.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(components) + size_t(c)] = uint8_t((x * 5 + y * 3 + c * 70) + (NextRandom(seed) >> 28));
        return WriteTestJpeg(pixels.data(), width, height, grey, progressive);
    }

    // RGB pixels, file row 0 first, straight through libjpeg with its defaults.
    void ReferenceJpegDecode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgb)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        // The standard handler ends the process on a fatal error, so this helper may only be given
        // data with a readable header. Warnings, such as those for truncated data, let it
        // continue.
        info.err = jpeg_std_error(&error);
        // Set after jpeg_std_error, which fills in the whole table and would overwrite it. It
        // silences the warnings for damaged input.
        error.output_message = [](j_common_ptr) {};
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // jpeg_read_header chooses a default output space, so the override has to stand between it
        // and jpeg_start_decompress. Grey files are expanded to three equal channels.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        width = int(info.output_width);
        height = int(info.output_height);
        rgb.assign(size_t(width) * size_t(height) * 3, 0);
        // jpeg_read_scanlines advances output_scanline, which ends the loop. With a truncated file
        // libjpeg still delivers the full number of rows.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = rgb.data() + size_t(info.output_scanline) * size_t(width) * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }

    // Demands exact equality, so it holds only while the decoder keeps to the transform and
    // upsampling that libjpeg uses by default. The ASSERT macros leave this helper only; the
    // calling test carries on.
    void ExpectJpegMatchesReference(const std::vector<uint8_t>& bytes, const char* name)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> reference;
        ReferenceJpegDecode(bytes, width, height, reference);
        for (int format : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGR24, kTexFormatBGRA32})
        {
            JpegDecoder decoder;
            std::vector<uint8_t> pixels;
            int rowBytes = 0;
            ASSERT_TRUE(DecodeWith(decoder, bytes, format, true, pixels, rowBytes)) << name << " format " << format;
            ASSERT_EQ(decoder.GetWidth(), width);
            ASSERT_EQ(decoder.GetHeight(), height);
            const int bpp = GetBytesPerPixel(format);
            // Counting first and checking once gives one failure per format instead of one per
            // pixel.
            int mismatches = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const Rgba8 p = Unswizzle(pixels.data() + size_t(height - 1 - y) * rowBytes + size_t(x) * bpp, format);
                    // The reference is packed and top row first, while the decoder's buffer is
                    // flipped: with height 31, file row 0 sits in buffer row 30.
                    const uint8_t* r = reference.data() + (size_t(y) * width + x) * 3;
                    mismatches += (p.r != r[0] || p.g != r[1] || p.b != r[2] || p.a != 255) ? 1 : 0;
                }
            EXPECT_EQ(mismatches, 0) << name << " format " << format;
        }
    }

    int ReadColorType(const std::string& bytes)
    {
        // Signature (8), IHDR length and name (8), width, height (8), bit depth (1), colour type.
        return bytes.size() > 25 ? static_cast<uint8_t>(bytes[25]) : -1;
    }
}

// The reference is decoded once per file, then compared with a fresh decoder for each target
// format, so no state carries over between formats.
TEST(ImageCodecTests, PngCorpusDecodesAsTheSimplifiedApiInEveryTargetFormat)
{
    uint32_t seed = 77;
    struct Case
    {
        const char* name;
        PngFile file;
    };
    std::vector<Case> cases;
    cases.push_back({"rgb", MakePng(37, 23, PNG_COLOR_TYPE_RGB, 8, 1)});
    cases.push_back({"rgba", MakePng(16, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, 2)});
    cases.push_back({"grey", MakePng(13, 7, PNG_COLOR_TYPE_GRAY, 8, 3)});
    cases.push_back({"grey-alpha", MakePng(11, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 8, 4)});
    // Samples below 8 bits must be scaled up to the full range, so a set bit becomes 255 and a
    // 4-bit 15 also becomes 255.
    cases.push_back({"grey-1bit", MakePng(29, 6, PNG_COLOR_TYPE_GRAY, 1, 5)});
    cases.push_back({"grey-4bit", MakePng(9, 4, PNG_COLOR_TYPE_GRAY, 4, 6)});
    Case palette = {"palette-trns", MakePng(21, 17, PNG_COLOR_TYPE_PALETTE, 8, 7)};
    // Braced initialisers are evaluated left to right, so the three calls fill red, green and blue
    // in a fixed order and the palette is repeatable.
    for (int i = 0; i < 16; ++i)
        palette.file.palette.push_back({uint8_t(NextRandom(seed)), uint8_t(NextRandom(seed)), uint8_t(NextRandom(seed))});
    // Brings the random index bytes into the 16 palette entries: 0xB7 becomes 7. An index past the
    // palette would have no defined colour.
    for (auto& row : palette.file.rows)
        for (uint8_t& index : row)
            index &= 15;
    // Shorter than the palette on purpose of the format's rule: indices 0 to 5 take these alphas
    // and 6 to 15 are opaque. Colours are compared even where alpha is 0.
    palette.file.trans = {0, 40, 128, 200, 255, 17};
    cases.push_back(palette);
    Case interlaced = {"interlaced", MakePng(19, 15, PNG_COLOR_TYPE_RGB_ALPHA, 8, 8)};
    // The rows stay whole here; libpng splits them into the Adam7 passes while writing, and the
    // decoder must put them together again.
    interlaced.file.interlaced = true;
    cases.push_back(interlaced);
    Case text = {"text-chunk", MakePng(8, 8, PNG_COLOR_TYPE_RGB, 8, 9)};
    text.file.text = true;
    cases.push_back(text);

    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = EncodePng(c.file);
        int width = 0, height = 0;
        std::vector<uint8_t> reference;
        ASSERT_TRUE(SimplifiedDecode(bytes, width, height, reference)) << c.name;
        for (int format : {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGRA32})
        {
            PngDecoder decoder;
            std::vector<uint8_t> pixels;
            int rowBytes = 0;
            ASSERT_TRUE(DecodeWith(decoder, bytes, format, true, pixels, rowBytes)) << c.name << " format " << format;
            ASSERT_EQ(decoder.GetWidth(), width);
            ASSERT_EQ(decoder.GetHeight(), height);
            int mismatches = 0;
            for (int y = 0; y < height; ++y)
            {
                // Undoes the flip: with height 23, file row 0 is buffer row 22.
                const uint8_t* row = pixels.data() + size_t(height - 1 - y) * rowBytes;
                for (int x = 0; x < width; ++x)
                {
                    const Rgba8 p = Unswizzle(row + x * 4, format);
                    const uint8_t* r = reference.data() + (size_t(y) * width + x) * 4;
                    mismatches += (p.r != r[0] || p.g != r[1] || p.b != r[2] || p.a != r[3]) ? 1 : 0;
                }
                // Row padding is never written.
                EXPECT_EQ(row[width * 4], 0x5A);
            }
            EXPECT_EQ(mismatches, 0) << c.name << " format " << format;
        }
    }
}

// These files are checked against their own samples, since the simplified API applies its own
// gamma rules to 16-bit and gAMA files.
TEST(ImageCodecTests, SixteenBitAndGammaPngsFollowTheirSamples)
{
    // 16-bit samples keep their high byte.
    const PngFile deep = MakePng(10, 6, PNG_COLOR_TYPE_RGB, 16, 11);
    PngDecoder decoder;
    std::vector<uint8_t> pixels;
    int rowBytes = 0;
    ASSERT_TRUE(DecodeWith(decoder, EncodePng(deep), kTexFormatRGBA32, false, pixels, rowBytes));
    // Without the flip, rows match one to one. A 16-bit RGB pixel takes 6 bytes, high byte first:
    // x 2, channel 1 compares output byte 9 with file byte 2 x 6 + 2 = 14.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixels[size_t(y) * rowBytes + x * 4 + c], deep.rows[y][size_t(x) * 6 + c * 2]) << x << "," << y;

    // File gamma 0.25 against screen gamma 2.0 raises each colour sample to the power 2; alpha is
    // untouched.
    PngFile gamma = MakePng(12, 4, PNG_COLOR_TYPE_RGB, 8, 12);
    // The exponent is 1 / (0.25 x 2.0) = 2.
    gamma.gamma = 0.25;
    PngDecoder gammaDecoder;
    ASSERT_TRUE(DecodeWith(gammaDecoder, EncodePng(gamma), kTexFormatARGB32, false, pixels, rowBytes));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const uint8_t* p = pixels.data() + size_t(y) * rowBytes + x * 4;
            // In ARGB32 alpha comes first, so the colours start at p[1]. The file has no alpha
            // channel, which must read as opaque.
            EXPECT_EQ(p[0], 255);
            for (int c = 0; c < 3; ++c)
            {
                // Scaling to 0..1 before squaring keeps white at 255. A sample of 128 gives 128 x
                // 128 / 255 = 64.25, which rounds to 64.
                const double v = gamma.rows[y][size_t(x) * 3 + c] / 255.0;
                EXPECT_EQ(p[1 + c], uint8_t(std::floor(255.0 * v * v + 0.5))) << x << "," << y;
            }
        }
}

TEST(ImageCodecTests, BrokenPngsFailAndLeaveTheErrorState)
{
    // Random pixels hardly compress, so the image data makes up nearly the whole file and a cut at
    // half its length falls inside it.
    const std::vector<uint8_t> good = EncodePng(MakePng(40, 40, PNG_COLOR_TYPE_RGB, 8, 21));
    // Created before the decodes so that their messages are captured.
    LogCapture log;

    // Truncated in the image data: the read callback raises "Read Error".
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    PngDecoder shortDecoder;
    std::vector<uint8_t> pixels;
    int rowBytes = 0;
    EXPECT_FALSE(DecodeWith(shortDecoder, truncated, kTexFormatRGBA32, true, pixels, rowBytes));
    EXPECT_TRUE(shortDecoder.HasError());
    // A failed decode also resets the size, so a caller cannot go on with the dimensions read from
    // the intact header.
    EXPECT_EQ(shortDecoder.GetWidth(), 0);
    EXPECT_EQ(shortDecoder.GetHeight(), 0);
    EXPECT_TRUE(log.Contains("Read Error"));

    // A bad CRC in a critical chunk (IDAT) fails the decode.
    std::vector<uint8_t> damaged = good;
    // Skips the 8-byte signature. Each chunk is length (4), name (4), data, CRC (4), so a step is
    // 12 plus the length: IHDR with 13 data bytes leads from 8 to 33.
    size_t offset = 8;
    while (offset + 8 <= damaged.size() && std::memcmp(&damaged[offset + 4], "IDAT", 4) != 0)
        offset += 12 + (size_t(damaged[offset]) << 24 | size_t(damaged[offset + 1]) << 16 | size_t(damaged[offset + 2]) << 8 | damaged[offset + 3]);
    // Stops the test if the search ran off the end without finding IDAT, before the offset is used
    // for indexing.
    ASSERT_LT(offset + 8, damaged.size());
    const size_t length = size_t(damaged[offset]) << 24 | size_t(damaged[offset + 1]) << 16 | size_t(damaged[offset + 2]) << 8 | damaged[offset + 3];
    // This is the first CRC byte, just after the chunk's data. The compressed pixels stay intact,
    // so only the checksum test can reject the file.
    damaged[offset + 8 + length] ^= 0x40;
    PngDecoder crcDecoder;
    EXPECT_FALSE(DecodeWith(crcDecoder, damaged, kTexFormatRGBA32, true, pixels, rowBytes));

    // A header past the side limit fails before any pixel memory is asked for.
    const std::vector<uint8_t> wide = EncodePng(MakePng(kMaxDecodedImageSide + 1, 1, PNG_COLOR_TYPE_GRAY, 1, 3));
    PngDecoder wideDecoder;
    // Decode is not called: the size check has to act while the header is read.
    wideDecoder.SetMemorySource(wide.data(), wide.size());
    EXPECT_TRUE(wideDecoder.HasError());
    EXPECT_EQ(wideDecoder.GetWidth(), 0);

    // Not a PNG, no data, or a target format the decoder does not write.
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    PngDecoder notPng;
    notPng.SetMemorySource(text.data(), text.size());
    EXPECT_TRUE(notPng.HasError());
    PngDecoder nothing;
    // The size is not 0, so the null pointer itself has to be caught before anything is read.
    nothing.SetMemorySource(nullptr, 10);
    EXPECT_TRUE(nothing.HasError());
    PngDecoder rgb;
    // The file is valid, so the buffer is allocated and filled before Decode refuses the format.
    // That makes the filler check below meaningful.
    EXPECT_FALSE(DecodeWith(rgb, good, kTexFormatRGB24, true, pixels, rowBytes));
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0x5A));
    // After an error further decodes do nothing.
    rgb.Decode(pixels.data(), rowBytes, true, kTexFormatRGBA32);
    // The earlier error has to block this call: RGBA32 rows need 160 bytes, but the buffer was
    // sized for RGB24 with a stride of 40 x 3 + 3 = 123.
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0x5A));
}

TEST(ImageCodecTests, JpegCorpusDecodesAsLibjpegInEveryTargetFormat)
{
    // None of the three widths is a multiple of 8, so the last block column is only partly used
    // and must be cropped.
    ExpectJpegMatchesReference(EncodeJpeg(45, 31, false, false, 1), "baseline");
    ExpectJpegMatchesReference(EncodeJpeg(17, 40, true, false, 2), "grey");
    ExpectJpegMatchesReference(EncodeJpeg(33, 27, false, true, 3), "progressive");

    // A grey JPEG gives R = G = B.
    const std::vector<uint8_t> grey = EncodeJpeg(8, 8, true, false, 4);
    JpegDecoder decoder;
    std::vector<uint8_t> pixels;
    int rowBytes = 0;
    ASSERT_TRUE(DecodeWith(decoder, grey, kTexFormatRGB24, false, pixels, rowBytes));
    // Reads the first row only, so the row padding does not enter the offsets.
    for (int x = 0; x < 8; ++x)
    {
        EXPECT_EQ(pixels[size_t(x) * 3], pixels[size_t(x) * 3 + 1]);
        EXPECT_EQ(pixels[size_t(x) * 3], pixels[size_t(x) * 3 + 2]);
    }
}

TEST(ImageCodecTests, TruncatedJpegsStillDeliverEveryRow)
{
    for (bool progressive : {false, true})
    {
        const std::vector<uint8_t> full = EncodeJpeg(64, 48, false, progressive, 5);
        // Keeps 60 percent, which leaves the headers whole and cuts into the compressed data.
        const std::vector<uint8_t> truncated(full.begin(), full.begin() + long(full.size() * 6 / 10));
        // The end-of-image marker our source appends is what libjpeg's own memory source inserts.
        ExpectJpegMatchesReference(truncated, progressive ? "truncated progressive" : "truncated baseline");

        JpegDecoder decoder;
        std::vector<uint8_t> pixels;
        int rowBytes = 0;
        ASSERT_TRUE(DecodeWith(decoder, truncated, kTexFormatRGB24, false, pixels, rowBytes));
        int width = 0, height = 0;
        std::vector<uint8_t> complete;
        // Only the baseline file is held against the whole picture. A progressive file refines the
        // entire image in successive scans, so a cut can cost precision in any row, the first ones
        // included.
        ReferenceJpegDecode(full, width, height, complete);
        // The first block row lies in the data that is left, so it decodes as in the whole file.
        for (int y = 0; y < 8 && !progressive; ++y)
            EXPECT_EQ(std::memcmp(pixels.data() + size_t(y) * rowBytes, complete.data() + size_t(y) * width * 3, size_t(width) * 3), 0) << y;
    }

    LogCapture log;
    const std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x00, 0x12};
    JpegDecoder broken;
    broken.SetMemorySource(junk.data(), junk.size());
    // A fatal libjpeg error has to end up as the decoder's error state; the library's default
    // handler would end the process.
    EXPECT_TRUE(broken.HasError());
    EXPECT_EQ(broken.GetWidth(), 0);
    EXPECT_FALSE(log.Messages().empty()) << "the library's message reaches the log";

    // The width of 16392 is within what libjpeg itself accepts, so the refusal must come from the
    // decoder's own limit.
    const std::vector<uint8_t> huge = EncodeJpeg(kMaxDecodedImageSide + 8, 8, true, false, 6);
    JpegDecoder tooWide;
    tooWide.SetMemorySource(huge.data(), huge.size());
    EXPECT_TRUE(tooWide.HasError());
    EXPECT_TRUE(log.Contains("larger than 16384 pixels a side"));

    const std::vector<uint8_t> small = EncodeJpeg(8, 8, false, false, 7);
    JpegDecoder wrongFormat;
    std::vector<uint8_t> pixels;
    int rowBytes = 0;
    // The file itself is valid; the target format is what makes the decode fail.
    EXPECT_FALSE(DecodeWith(wrongFormat, small, kTexFormatRGB565, false, pixels, rowBytes));
}

namespace
{
    // googletest builds a new fixture for each test, so each one gets its own file system and
    // folder.
    class PngWriterTests : public ::testing::Test
    {
    protected:
        PngWriterTests() { CreateFileSystem(); }
        ~PngWriterTests() override { DestroyFileSystem(); }
        // Members are built before the constructor body and destroyed after the destructor body,
        // so the folder exists before CreateFileSystem and goes away after DestroyFileSystem.
        TempFolder m_Temp;
    };
}

TEST_F(PngWriterTests, WrittenFilesReopenPixelEqualWithTheImagesTopRowFirst)
{
    // The expected PNG colour types are 2 for RGB and 6 for RGB with alpha. Alpha8 has to be
    // written as type 6, or its alpha would be lost.
    const struct
    {
        int format, colorType;
    } cases[] = {
        {kTexFormatRGB24, 2},
        {kTexFormatRGBA32, 6},
        {kTexFormatARGB32, 6},
        {kTexFormatBGR24, 2},
        {kTexFormatAlpha8, 6},
    };
    for (const auto& c : cases)
    {
        // Unequal sides reveal swapped dimensions, and the odd width gives RGB24 rows of 21 bytes,
        // which are not a multiple of 4.
        const int width = 7, height = 5;
        ImageBuffer image(width, height, c.format);
        uint32_t seed = uint32_t(c.format) + 3;
        // Runs over rowBytes, so any row padding holds noise too and would show if the writer took
        // it for pixels.
        for (int i = 0; i < image.rowBytes * height; ++i)
            image.data[i] = uint8_t(NextRandom(seed) >> 24);
        const std::string path = m_Temp.Child("shot" + std::to_string(c.format) + ".png");
        ASSERT_TRUE(WriteImageToPNGFile(image, path.c_str())) << c.format;
        const std::string file = ReadBytes(path);
        EXPECT_EQ(ReadColorType(file), c.colorType);

        // The file's first row is the image's last row.
        int w = 0, h = 0;
        std::vector<uint8_t> reference;
        ASSERT_TRUE(SimplifiedDecode(std::vector<uint8_t>(file.begin(), file.end()), w, h, reference));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        ImageBuffer expected(width, height, kTexFormatRGBA32);
        // Converts the source to RGBA32, so one byte comparison serves all five source formats.
        BlitImage(expected, image, 0);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(std::memcmp(reference.data() + size_t(y) * width * 4, expected.data + size_t(height - 1 - y) * expected.rowBytes, size_t(width) * 4), 0)
                << c.format << " row " << y;

        // Our own decoder with the flip gives the image back.
        PngDecoder decoder;
        std::vector<uint8_t> pixels;
        int rowBytes = 0;
        ASSERT_TRUE(DecodeWith(decoder, std::vector<uint8_t>(file.begin(), file.end()), kTexFormatRGBA32, true, pixels, rowBytes));
        // Compares width x 4 bytes per row, because the two buffers may have different strides and
        // padding.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(std::memcmp(pixels.data() + size_t(y) * rowBytes, expected.data + size_t(y) * expected.rowBytes, size_t(width) * 4), 0);
    }

    std::vector<uint8_t> bytes;
    // An empty view has no pixels to write and must be refused.
    EXPECT_FALSE(EncodeImageToPNG(ImageView(), bytes));
    ImageBuffer image(4, 4, kTexFormatRGB24);
    // The parent folders do not exist, so a failed open has to come back as false.
    EXPECT_FALSE(WriteImageToPNGFile(image, m_Temp.Child("missing/folder/shot.png").c_str()));
    // The pixels of this image were never filled in, so only success and the start of the
    // signature are checked.
    EXPECT_TRUE(EncodeImageToPNG(image, bytes));
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG", 4), 0);
}
