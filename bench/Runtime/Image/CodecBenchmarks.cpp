// PNG and JPEG decoding and PNG writing beside libpng's simplified API, stb_image and
// stb_image_write, on the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PngWriter.h"
#include "tests/Support/JpegTestFiles.h"
#include "Runtime/Image/TextureFormat.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace
{
    // Smooth gradients with a little noise, as photographs and rendered frames compress.
    std::vector<uint8_t> TestPixels(int width, int height, int channels)
    {
        // Each factor is widened before multiplying, so the product is not computed in int.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(channels));
        // A fixed seed, so every run compresses and decodes the same picture.
        uint32_t state = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                {
                    // A linear congruential step; unsigned overflow wraps modulo 2^32, as the
                    // generator needs.
                    state = state * 1664525u + 1013904223u;
                    // The slope differs per channel, and the top three bits of the state add noise
                    // from 0 to 7. The sum wraps at 256, so the gradient repeats: x = 1000, y =
                    // 100, c = 1 with noise 5 gives 300 + 5 = 305, stored as 49.
                    pixels[(size_t(y) * width + x) * channels + c] = uint8_t((x + y * (c + 1)) / 4 + (state >> 29));
                }
        return pixels;
    }

    // Write callback for WritePNG. The user data must point to a std::vector<uint8_t>, since the
    // cast cannot check it. Appending lets the writer deliver the file in any number of pieces.
    void Append(void* userData, const uint8_t* bytes, size_t length)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(userData);
        out->insert(out->end(), bytes, bytes + length);
    }

    // Encoded once, on the first call, which each PNG benchmark makes before its timed loop. All
    // three decoders read these same bytes, and the returned reference stays valid for the rest of
    // the run.
    const std::vector<uint8_t>& Png1024()
    {
        static const std::vector<uint8_t> s_File = [] {
            const std::vector<uint8_t> pixels = TestPixels(1024, 1024, 4);
            std::vector<uint8_t> file;
            WritePNG(pixels.data(), 1024, 1024, 1024 * 4, kTexFormatRGBA32, &file, &Append);
            return file;
        }();
        return s_File;
    }

    // Same scheme as Png1024, but with three channels, as the decoders here ask for RGB output.
    const std::vector<uint8_t>& Jpeg1024()
    {
        static const std::vector<uint8_t> s_File = [] {
            const std::vector<uint8_t> pixels = TestPixels(1024, 1024, 3);
            return WriteTestJpeg(pixels.data(), 1024, 1024, false, false);
        }();
        return s_File;
    }

    void BM_PngDecode1024_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Png1024();
        // Allocated once outside the loop, so the time covers decoding into existing memory.
        std::vector<uint8_t> pixels(1024 * 1024 * 4);
        for (auto _ : state)
        {
            // A new decoder for each iteration, so its construction and destruction are part of
            // the time.
            PngDecoder decoder;
            decoder.SetMemorySource(file.data(), file.size());
            decoder.Decode(pixels.data(), 1024 * 4, true, kTexFormatRGBA32);
            // The outcome is read from the decoder after Decode, not from a return value.
            if (decoder.HasError())
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(pixels.data());
        }
        // Throughput counts the decoded pixels, 4 MiB an iteration, not the compressed file, so it
        // compares directly across decoders.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    }
    BENCHMARK(BM_PngDecode1024_Orvix)->Name("BM_PngDecode1024/Orvix")->Unit(benchmark::kMillisecond);

    void BM_PngDecode1024_LibpngSimplified(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Png1024();
        std::vector<uint8_t> pixels(1024 * 1024 * 4);
        for (auto _ : state)
        {
            png_image image;
            // libpng's simplified API requires the structure zeroed and its version set before
            // reading begins.
            std::memset(&image, 0, sizeof(image));
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, file.data(), file.size());
            // Set after the header is read, because beginning the read fills in the file's own
            // format. This asks for conversion to 8-bit RGBA whatever the file holds.
            image.format = PNG_FORMAT_RGBA;
            // A negative stride writes the rows bottom-up, as the engine's images are kept.
            if (!png_image_finish_read(&image, nullptr, pixels.data(), -1024 * 4, nullptr))
                state.SkipWithError("decode failed");
            // Releases whatever reading state libpng still holds; harmless when the finished read
            // has already freed it.
            png_image_free(&image);
            benchmark::DoNotOptimize(pixels.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    }
    BENCHMARK(BM_PngDecode1024_LibpngSimplified)->Name("BM_PngDecode1024/LibpngSimplified")->Unit(benchmark::kMillisecond);

    void BM_PngDecode1024_StbImage(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Png1024();
        // A setting that outlives this function; it makes stb return rows bottom-up, like the
        // other decoders' output.
        stbi_set_flip_vertically_on_load(1);
        for (auto _ : state)
        {
            int w = 0, h = 0, n = 0;
            // The last argument forces four channels, while n receives the count in the file. stb
            // allocates the result itself, so this benchmark also times one allocation and one
            // free per image.
            stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
            if (pixels == nullptr)
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
        // The size is spelled out because the pixels belong to stb and are already freed. Starting
        // from int64_t keeps the whole product in 64 bits.
        state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * 4);
    }
    BENCHMARK(BM_PngDecode1024_StbImage)->Name("BM_PngDecode1024/StbImage")->Unit(benchmark::kMillisecond);

    void BM_JpegDecode1024_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Jpeg1024();
        // Three bytes a pixel, so 3 MiB decoded per iteration.
        std::vector<uint8_t> pixels(1024 * 1024 * 3);
        for (auto _ : state)
        {
            JpegDecoder decoder;
            decoder.SetMemorySource(file.data(), file.size());
            decoder.Decode(pixels.data(), 1024 * 3, true, kTexFormatRGB24);
            if (decoder.HasError())
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(pixels.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
    }
    BENCHMARK(BM_JpegDecode1024_Orvix)->Name("BM_JpegDecode1024/Orvix")->Unit(benchmark::kMillisecond);

    void BM_JpegDecode1024_StbImage(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Jpeg1024();
        // Set again here, so the result does not depend on whether the PNG benchmark ran first
        // under a name filter.
        stbi_set_flip_vertically_on_load(1);
        for (auto _ : state)
        {
            int w = 0, h = 0, n = 0;
            // Three channels are forced, to match the RGB24 output of the engine's decoder.
            stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 3);
            if (pixels == nullptr)
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * 3);
    }
    BENCHMARK(BM_JpegDecode1024_StbImage)->Name("BM_JpegDecode1024/StbImage")->Unit(benchmark::kMillisecond);

    // Both writers compress this one image of 2048 * 1536 * 3 = 9437184 bytes. It is made on the
    // first call, outside the timed loops.
    const std::vector<uint8_t>& Frame2048x1536()
    {
        static const std::vector<uint8_t> s_Pixels = TestPixels(2048, 1536, 3);
        return s_Pixels;
    }

    void BM_PngWrite2048x1536_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t>& pixels = Frame2048x1536();
        std::vector<uint8_t> file;
        for (auto _ : state)
        {
            // Clearing keeps the capacity, so once the vector has grown to the file's size, later
            // iterations append without reallocating.
            file.clear();
            if (!WritePNG(pixels.data(), 2048, 1536, 2048 * 3, kTexFormatRGB24, &file, &Append))
                state.SkipWithError("write failed");
            benchmark::DoNotOptimize(file.data());
        }
        // Counts the raw pixels taken in, not the bytes written out, so a writer that compresses
        // less does not look faster for it.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
        // The size of the last file written, reported beside the speed because a faster writer may
        // simply compress less.
        state.counters["bytes"] = double(file.size());
    }
    BENCHMARK(BM_PngWrite2048x1536_Orvix)->Name("BM_PngWrite2048x1536/Orvix")->Unit(benchmark::kMillisecond);

    // Adapts stb's callback signature, with its void pointer and int size, to Append, so both
    // writers collect their output in the same way.
    void StbAppend(void* context, void* data, int size)
    {
        Append(context, static_cast<const uint8_t*>(data), size_t(size));
    }

    void BM_PngWrite2048x1536_StbImageWrite(benchmark::State& state)
    {
        const std::vector<uint8_t>& pixels = Frame2048x1536();
        std::vector<uint8_t> file;
        // The same bottom-up row order and the same zlib effort as ours.
        stbi_flip_vertically_on_write(1);
        stbi_write_png_compression_level = 1;
        for (auto _ : state)
        {
            file.clear();
            // stb builds the whole PNG in memory first and then hands it to the callback, so its
            // own buffers are part of the time. A zero return means failure.
            if (!stbi_write_png_to_func(&StbAppend, &file, 2048, 1536, 3, pixels.data(), 2048 * 3))
                state.SkipWithError("write failed");
            benchmark::DoNotOptimize(file.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
        state.counters["bytes"] = double(file.size());
    }
    BENCHMARK(BM_PngWrite2048x1536_StbImageWrite)->Name("BM_PngWrite2048x1536/StbImageWrite")->Unit(benchmark::kMillisecond);
}
