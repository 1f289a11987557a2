// BlitImage per format pair beside a plain per-pixel loop, bilinear scaling beside a plain bilinear
// loop and filtered resampling beside a direct stbir_resize with the same filters, and 2048 x 2048
// PVRTC decoding beside memcpy of the decoded bytes, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"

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
    // Side of the square source image for the blit and scaling benchmarks: 1024 * 1024 = 1048576
    // pixels.
    const int kSize = 1024;

    // The seed is fixed, so equal sizes give equal bytes and a shorter request gives a prefix of a
    // longer one. That lets two benchmarks fill their sources separately and still work on the
    // same data.
    std::vector<uint8_t> Noise(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        uint32_t state = 99;
        for (uint8_t& b : bytes)
        {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator modulo 2^32 repeat after
            // short periods.
            b = uint8_t(state >> 24);
        }
        return bytes;
    }

    // The plain loops: one pixel at a time, the same arithmetic as the kernels' rules.
    void LoopRGB565ToRGBA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 2, d += 4)
        {
            // The pixel is read low byte first, whatever the machine's byte order.
            const uint32_t v = uint32_t(s[0] | s[1] << 8);
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            // The top bits are repeated in the low ones so that the full range is reached: 31
            // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, where a plain shift would stop
            // at 248. Green does the same from six bits.
            d[0] = uint8_t(r << 3 | r >> 2);
            d[1] = uint8_t(g << 2 | g >> 4);
            d[2] = uint8_t(b << 3 | b >> 2);
            d[3] = 255;
        }
    }
    // Reverses the colour order and adds an opaque alpha, as the source has none.
    void LoopRGB24ToBGRA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 3, d += 4)
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }
    // Swaps red and blue and keeps alpha. The buffers must not overlap: d[0] is written before
    // s[0] is read, so converting in place would lose a channel.
    void LoopBGRA32ToRGBA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 4, d += 4)
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
    void LoopRGBA32ToRGB565(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 4, d += 2)
        {
            // Low bits are cut off, not rounded. The colour (255, 128, 8) gives 31, 32 and 1,
            // packed as 0xFC01 and stored as the bytes 01, FC.
            const uint32_t v = uint32_t(s[0] >> 3) << 11 | uint32_t(s[1] >> 2) << 5 | uint32_t(s[2] >> 3);
            d[0] = uint8_t(v);
            d[1] = uint8_t(v >> 8);
        }
    }
    // From the top nibble down the pixel holds alpha, red, green and blue; the output puts alpha
    // last.
    void LoopARGB4444ToRGBA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 2, d += 4)
        {
            const uint32_t v = uint32_t(s[0] | s[1] << 8);
            // Multiplying by 17 maps 0 to 15 exactly onto 0 to 255, since 15 * 17 = 255; a nibble
            // of 8 becomes 136.
            d[0] = uint8_t(((v >> 8) & 15) * 17);
            d[1] = uint8_t(((v >> 4) & 15) * 17);
            d[2] = uint8_t((v & 15) * 17);
            // No mask is needed, because v has at most 16 bits.
            d[3] = uint8_t((v >> 12) * 17);
        }
    }

    // One format conversion to measure: the name goes into the benchmark names, the formats drive
    // BlitImage, and the loop is its plain peer. The loop must convert between exactly these two
    // formats, as nothing checks that it does.
    struct Pair
    {
        const char* name;
        int source, destination;
        void (*loop)(const uint8_t*, uint8_t*, size_t);
    };
    // Each row yields two benchmarks through the registration at the end of the file, so a new
    // pair needs just its loop and a row here.
    const Pair kPairs[] = {
        {"RGB565_RGBA32", kTexFormatRGB565, kTexFormatRGBA32, &LoopRGB565ToRGBA32},
        {"RGB24_BGRA32", kTexFormatRGB24, kTexFormatBGRA32, &LoopRGB24ToBGRA32},
        {"BGRA32_RGBA32", kTexFormatBGRA32, kTexFormatRGBA32, &LoopBGRA32ToRGBA32},
        {"RGBA32_RGB565", kTexFormatRGBA32, kTexFormatRGB565, &LoopRGBA32ToRGB565},
        {"ARGB4444_RGBA32", kTexFormatARGB4444, kTexFormatRGBA32, &LoopARGB4444ToRGBA32},
    };

    void BlitOrvix(benchmark::State& state, const Pair& pair)
    {
        ImageBuffer source(kSize, kSize, pair.source);
        ImageBuffer destination(kSize, kSize, pair.destination);
        // Sized from the image's own row length, so the copy fills every row even if rows are
        // longer than their pixels.
        const std::vector<uint8_t> noise = Noise(size_t(source.rowBytes) * kSize);
        std::memcpy(source.data, noise.data(), noise.size());
        for (auto _ : state)
        {
            BlitImage(destination, source, kImageBlitCopy);
            benchmark::DoNotOptimize(destination.data);
            // Makes the compiler treat the written pixels as observed, so it cannot drop the
            // stores as unused.
            benchmark::ClobberMemory();
        }
        // An item is one pixel, in both blit benchmarks.
        state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    }

    // The peer of BlitOrvix. Its buffers are tightly packed, so the whole image is converted as
    // one run of pixels with no work per row.
    void BlitLoop(benchmark::State& state, const Pair& pair)
    {
        const std::vector<uint8_t> source = Noise(size_t(kSize) * kSize * size_t(GetBytesPerPixel(pair.source)));
        std::vector<uint8_t> destination(size_t(kSize) * kSize * size_t(GetBytesPerPixel(pair.destination)));
        for (auto _ : state)
        {
            pair.loop(source.data(), destination.data(), size_t(kSize) * kSize);
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    }

    // Where the bilinear loop samples, in 16.16 fixed point: centres aligned when shrinking, end
    // pixels when growing.
    void BilinearSteps(int source, int destination, uint64_t& start, uint64_t& step)
    {
        const uint64_t s = uint64_t(source), d = uint64_t(destination);
        if (d < s)
        {
            // Shrinking 1024 to 700 gives a step of 95869, about 1.46 pixels, and a start of 47934
            // - 32768 = 15166, about 0.23. The step is at least 0x10000 here, so the subtraction
            // cannot go below zero.
            step = (s << 16) / d;
            start = step / 2 - 0x8000;
        }
        else
        {
            // Growing 1024 to 1500 gives 1023 * 65536 / 1499 = 44725, about 0.68 of a pixel.
            // Rounding down leaves the last sample just short of pixel 1023, never past it. A
            // single destination pixel divides by 1 instead of 0.
            step = ((s - 1) << 16) / (d > 1 ? d - 1 : 1);
            start = 0;
        }
    }

    // The plain bilinear loop over RGBA32: each channel from its four neighbours with 8-bit weights,
    // horizontally then vertically, the right and bottom edges clamped.
    void BilinearLoop(const uint8_t* source, int sw, int sh, size_t sourceRow, uint8_t* destination, int dw, int dh, size_t destinationRow)
    {
        uint64_t startX, stepX, startY, stepY;
        BilinearSteps(sw, dw, startX, stepX);
        BilinearSteps(sh, dh, startY, stepY);
        for (int y = 0; y < dh; ++y)
        {
            // Computed from y rather than accumulated; 64 bits leave room for the 16 fraction
            // bits.
            const uint64_t py = startY + uint64_t(y) * stepY;
            // Clamping both rows keeps reads inside the image; on the last row y0 and y1 are
            // equal, so the vertical blend changes nothing.
            const int y0 = std::min(int(py >> 16), sh - 1);
            const int y1 = std::min(y0 + 1, sh - 1);
            // Keeps the top 8 of the 16 fraction bits, a weight from 0 to 255.
            const uint32_t wy = uint32_t(py & 0xFFFF) >> 8;
            const uint8_t* row0 = source + size_t(y0) * sourceRow;
            const uint8_t* row1 = source + size_t(y1) * sourceRow;
            uint8_t* out = destination + size_t(y) * destinationRow;
            uint64_t px = startX;
            for (int x = 0; x < dw; ++x, px += stepX, out += 4)
            {
                // Not clamped, unlike y0: it relies on BilinearSteps keeping each position below
                // sw.
                const uint32_t x0 = uint32_t(px >> 16);
                // In the last column there is no right neighbour, so the pixel is paired with
                // itself at weight 0 and nothing beyond the row is read.
                const bool edge = x0 + 1 >= uint32_t(sw);
                const uint32_t x1 = edge ? x0 : x0 + 1;
                const uint32_t wx = edge ? 0 : uint32_t(px & 0xFFFF) >> 8;
                for (int c = 0; c < 4; ++c)
                {
                    // The two weights add up to 256, so the shift by 8 restores the range. Values
                    // 100 and 200 with wx = 64 give (19200 + 12800) >> 8 = 125. Fractions are cut
                    // off at each of the three blends.
                    const uint32_t h0 = (row0[x0 * 4 + c] * (256 - wx) + row0[x1 * 4 + c] * wx) >> 8;
                    const uint32_t h1 = (row1[x0 * 4 + c] * (256 - wx) + row1[x1 * 4 + c] * wx) >> 8;
                    out[c] = uint8_t((h0 * (256 - wy) + h1 * wy) >> 8);
                }
            }
        }
    }

    // Selects the scaler inside Scale: the two Orvix values go through BlitImage with different
    // modes, the other two call the peers directly.
    enum ScalePath
    {
        kScaleOrvixBilinear,
        kScaleOrvixResample,
        kScaleBilinearLoop,
        kScaleStbir,
    };

    // Scaling 1024 x 1024 RGBA32 down to 700 x 500 and up to 1500 x 1300.
    void Scale(benchmark::State& state, ScalePath path)
    {
        // Width and height come from the Args pairs at registration.
        const int dw = int(state.range(0)), dh = int(state.range(1));
        ImageBuffer source(kSize, kSize, kTexFormatRGBA32);
        const std::vector<uint8_t> noise = Noise(size_t(source.rowBytes) * kSize);
        std::memcpy(source.data, noise.data(), noise.size());
        ImageBuffer destination(dw, dh, kTexFormatRGBA32);
        for (auto _ : state)
        {
            // One choice per image, inside the timed loop for all paths alike. For stbir the
            // filter is chosen for each axis on its own: 700 x 500 takes Mitchell on both and 1500
            // x 1300 the cubic B-spline. The linear colour space keeps stb from applying an sRGB
            // curve.
            if (path == kScaleBilinearLoop)
                BilinearLoop(source.data, kSize, kSize, size_t(source.rowBytes), destination.data, dw, dh, size_t(destination.rowBytes));
            else if (path == kScaleStbir)
                stbir_resize(source.data, kSize, kSize, source.rowBytes, destination.data, dw, dh, destination.rowBytes,
                    STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                    dw < kSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
                    dh < kSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr);
            else
                BlitImage(destination, source, path == kScaleOrvixBilinear ? kImageBlitBilinear : kImageBlitResample);
            benchmark::DoNotOptimize(destination.data);
            benchmark::ClobberMemory();
        }
        // Counts destination pixels, so the rates for the two target sizes are per pixel produced.
        state.SetItemsProcessed(int64_t(state.iterations()) * dw * dh);
    }

    // Each engine path beside the peer doing the same filtering: bilinear beside the plain bilinear
    // loop, resampling (Mitchell shrinking, cubic B-spline growing) beside stbir_resize with those.
    void BM_Scale_OrvixBilinear(benchmark::State& state) { Scale(state, kScaleOrvixBilinear); }
    void BM_Scale_BilinearLoop(benchmark::State& state) { Scale(state, kScaleBilinearLoop); }
    void BM_Scale_OrvixResample(benchmark::State& state) { Scale(state, kScaleOrvixResample); }
    void BM_Scale_Stbir(benchmark::State& state) { Scale(state, kScaleStbir); }
    // Each engine path and its peer share the name before the slash, so one filter runs the pair
    // together.
    BENCHMARK(BM_Scale_OrvixBilinear)->Name("BM_ScaleBilinear/Orvix")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Scale_BilinearLoop)->Name("BM_ScaleBilinear/PlainLoop")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Scale_OrvixResample)->Name("BM_ScaleResample/Orvix")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Scale_Stbir)->Name("BM_ScaleResample/Stbir")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);

    const int kPvrtcSize = 2048;

    void BM_PVRTCDecode2048_Orvix(benchmark::State& state)
    {
        // Noise stands in for compressed blocks, so there is no flat area that could make the
        // decoding unusually easy.
        const std::vector<uint8_t> blocks = Noise(GetPVRTCDataSize(kTexFormatPVRTC_RGBA4, kPvrtcSize, kPvrtcSize));
        std::vector<uint8_t> out(size_t(kPvrtcSize) * kPvrtcSize * 4);
        for (auto _ : state)
        {
            DecodePVRTC(kTexFormatPVRTC_RGBA4, kPvrtcSize, kPvrtcSize, blocks.data(), blocks.size(), kPvrtcSize, out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        // Counts the decoded bytes, 2048 * 2048 * 4 = 16 MiB, not the compressed input, which puts
        // the rate on the same scale as the memcpy.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    }
    BENCHMARK(BM_PVRTCDecode2048_Orvix)->Name("BM_PVRTCDecode2048/Orvix")->Unit(benchmark::kMillisecond);

    // A yardstick, not a decoder: it shows how long merely moving the decoded bytes takes on the
    // same machine.
    void BM_PVRTCDecode2048_Memcpy(benchmark::State& state)
    {
        const std::vector<uint8_t> decoded = Noise(size_t(kPvrtcSize) * kPvrtcSize * 4);
        std::vector<uint8_t> out(decoded.size());
        for (auto _ : state)
        {
            std::memcpy(out.data(), decoded.data(), out.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    }
    BENCHMARK(BM_PVRTCDecode2048_Memcpy)->Name("BM_PVRTCDecode2048/Memcpy")->Unit(benchmark::kMillisecond);

    // Registers the blit benchmarks during static initialisation, before main runs them. The
    // variable exists to give the lambda a reason to run, and kPairs stands above it in the file,
    // so the table is ready.
    const bool s_Registered = [] {
        for (const Pair& pair : kPairs)
        {
            // Yields names such as BM_BlitImage/RGB565_RGBA32/Orvix. The temporary string may die
            // after the call, because the library keeps its own copy of the name.
            benchmark::RegisterBenchmark((std::string("BM_BlitImage/") + pair.name + "/Orvix").c_str(), BlitOrvix, pair);
            benchmark::RegisterBenchmark((std::string("BM_BlitImage/") + pair.name + "/Loop").c_str(), BlitLoop, pair);
        }
        return true;
    }();
}
