// BlitImage per format pair beside a plain per-pixel loop, scaling beside a direct stbir_resize, and
// 2048 x 2048 PVRTC decoding beside memcpy of the decoded bytes, in the same run.
#include <benchmark/benchmark.h>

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
    const int kSize = 1024;

    std::vector<uint8_t> Noise(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        uint32_t state = 99;
        for (uint8_t& b : bytes)
        {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
        return bytes;
    }

    // The plain loops: one pixel at a time, the same arithmetic as the kernels' rules.
    void LoopRGB565ToRGBA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 2, d += 4)
        {
            const uint32_t v = uint32_t(s[0] | s[1] << 8);
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            d[0] = uint8_t(r << 3 | r >> 2);
            d[1] = uint8_t(g << 2 | g >> 4);
            d[2] = uint8_t(b << 3 | b >> 2);
            d[3] = 255;
        }
    }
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
            const uint32_t v = uint32_t(s[0] >> 3) << 11 | uint32_t(s[1] >> 2) << 5 | uint32_t(s[2] >> 3);
            d[0] = uint8_t(v);
            d[1] = uint8_t(v >> 8);
        }
    }
    void LoopARGB4444ToRGBA32(const uint8_t* s, uint8_t* d, size_t n)
    {
        for (size_t i = 0; i < n; ++i, s += 2, d += 4)
        {
            const uint32_t v = uint32_t(s[0] | s[1] << 8);
            d[0] = uint8_t(((v >> 8) & 15) * 17);
            d[1] = uint8_t(((v >> 4) & 15) * 17);
            d[2] = uint8_t((v & 15) * 17);
            d[3] = uint8_t((v >> 12) * 17);
        }
    }

    struct Pair
    {
        const char* name;
        int source, destination;
        void (*loop)(const uint8_t*, uint8_t*, size_t);
    };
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
        const std::vector<uint8_t> noise = Noise(size_t(source.rowBytes) * kSize);
        std::memcpy(source.data, noise.data(), noise.size());
        for (auto _ : state)
        {
            BlitImage(destination, source, kImageBlitCopy);
            benchmark::DoNotOptimize(destination.data);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    }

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

    // Scaling 1024 x 1024 RGBA32 down to 700 x 500 and up to 1500 x 1300.
    void Scale(benchmark::State& state, int mode, bool direct)
    {
        const int dw = int(state.range(0)), dh = int(state.range(1));
        ImageBuffer source(kSize, kSize, kTexFormatRGBA32);
        const std::vector<uint8_t> noise = Noise(size_t(source.rowBytes) * kSize);
        std::memcpy(source.data, noise.data(), noise.size());
        ImageBuffer destination(dw, dh, kTexFormatRGBA32);
        for (auto _ : state)
        {
            if (direct)
                stbir_resize(source.data, kSize, kSize, source.rowBytes, destination.data, dw, dh, destination.rowBytes,
                    STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                    dw < kSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE,
                    dh < kSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr);
            else
                BlitImage(destination, source, mode);
            benchmark::DoNotOptimize(destination.data);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * dw * dh);
    }

    void BM_Scale_OrvixBilinear(benchmark::State& state) { Scale(state, kImageBlitBilinear, false); }
    void BM_Scale_OrvixResample(benchmark::State& state) { Scale(state, kImageBlitResample, false); }
    void BM_Scale_Stbir(benchmark::State& state) { Scale(state, 0, true); }
    BENCHMARK(BM_Scale_OrvixBilinear)->Name("BM_Scale/OrvixBilinear")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Scale_OrvixResample)->Name("BM_Scale/OrvixResample")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Scale_Stbir)->Name("BM_Scale/Stbir")->Args({700, 500})->Args({1500, 1300})->Unit(benchmark::kMillisecond);

    const int kPvrtcSize = 2048;

    void BM_PVRTCDecode2048_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t> blocks = Noise(GetPVRTCDataSize(kTexFormatPVRTC_RGBA4, kPvrtcSize, kPvrtcSize));
        std::vector<uint8_t> out(size_t(kPvrtcSize) * kPvrtcSize * 4);
        for (auto _ : state)
        {
            DecodePVRTC(kTexFormatPVRTC_RGBA4, kPvrtcSize, kPvrtcSize, blocks.data(), blocks.size(), kPvrtcSize, out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    }
    BENCHMARK(BM_PVRTCDecode2048_Orvix)->Name("BM_PVRTCDecode2048/Orvix")->Unit(benchmark::kMillisecond);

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

    const bool s_Registered = [] {
        for (const Pair& pair : kPairs)
        {
            benchmark::RegisterBenchmark((std::string("BM_BlitImage/") + pair.name + "/Orvix").c_str(), BlitOrvix, pair);
            benchmark::RegisterBenchmark((std::string("BM_BlitImage/") + pair.name + "/Loop").c_str(), BlitLoop, pair);
        }
        return true;
    }();
}
