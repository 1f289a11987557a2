// The realtime GI inputs, each beside what it is measured against:
// - the albedo downsampling step of a 512² RGBA image beside stb_image_resize's box filter halving
//   the same image, and the whole DilateAndDownsample (one dilation pass, one halving) of an image
//   with every other texel uncovered;
// - the per-frame light hashing of 1,000 lights beside one SpookyHash128 call over as many bytes
//   as those hashes read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "Runtime/RealtimeGIInput/GIInputHashes.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_resize.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace
{
    constexpr int32_t kImageSize = 512;
    // Bytes one light hash reads: type, the quantised matrix, range, spot angle, colour,
    // intensity, bounce, shadow type and the 16 trailing zero bytes.
    constexpr size_t kLightHashBytes = 4 + 64 + 4 + 4 + 16 + 4 + 4 + 4 + 16;

    // The generator has a fixed seed, so calls with equal arguments return equal bytes and the
    // benchmarks of a pair work on the same image.
    std::vector<uint8_t> Noise(size_t bytes, bool holes)
    {
        std::mt19937 random(7);
        std::vector<uint8_t> data(bytes);
        for (uint8_t& b : data)
            b = uint8_t(random());
        // Byte 3 of each four-byte texel is overwritten with 255, or with 0 in odd texels when
        // holes is set. Byte 7 lies in texel 7 / 4 = 1 and becomes 0, while byte 3 becomes 255.
        // The image width is even, so odd texels are odd columns and the holes form vertical
        // stripes.
        for (size_t i = 3; i < bytes; i += 4)
            data[i] = holes && (i / 4) % 2 == 1 ? 0 : 255;
        return data;
    }

    void BM_GIDownsample512_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t> source = Noise(size_t(kImageSize) * kImageSize * 4, false);
        std::vector<uint8_t> destination(size_t(kImageSize / 2) * (kImageSize / 2) * 4);
        for (auto _ : state)
        {
            // One halving and no dilation passes, which leaves just the step that the box filter
            // below also does.
            DilateAndDownsample(source.data(), kImageSize, kImageSize, 1, 0, destination.data(), nullptr);
            // Nothing reads the result, so the pointer is handed out and memory is clobbered to
            // keep the compiler from dropping the writes.
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        // Items are source texels, 512 * 512 = 262,144 per iteration, so the image benchmarks can
        // be compared by rate.
        state.SetItemsProcessed(int64_t(state.iterations()) * kImageSize * kImageSize);
    }

    void BM_GIDownsample512_StbBox(benchmark::State& state)
    {
        const std::vector<uint8_t> source = Noise(size_t(kImageSize) * kImageSize * 4, false);
        std::vector<uint8_t> destination(size_t(kImageSize / 2) * (kImageSize / 2) * 4);
        for (auto _ : state)
        {
            // Strides are in bytes: 512 * 4 = 2048 going in and 256 * 4 = 1024 coming out, written
            // as kImageSize * 2. Naming channel 3 as alpha without flags makes stb weight colour
            // by alpha, and the linear colour space leaves out any sRGB conversion.
            stbir_resize(source.data(), kImageSize, kImageSize, kImageSize * 4, destination.data(), kImageSize / 2, kImageSize / 2, kImageSize * 2,
                STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kImageSize * kImageSize);
    }

    void BM_GIDilateAndDownsample512_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t> source = Noise(size_t(kImageSize) * kImageSize * 4, true);
        std::vector<uint8_t> destination(size_t(kImageSize / 2) * (kImageSize / 2) * 4);
        for (auto _ : state)
        {
            DilateAndDownsample(source.data(), kImageSize, kImageSize, 1, 1, destination.data(), nullptr);
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kImageSize * kImageSize);
    }

    // The list holds addresses of lights made by world, so the two are kept together and live
    // equally long.
    struct HashWorld
    {
        HashWorld()
        {
            // The decimal digits of i become a position in a 10 x 10 x 10 grid, so no two lights
            // share one. Light 347 gets x = 7, y = 3, z = 4, and 347 % 3 = 2 makes it directional.
            for (int i = 0; i < 1000; ++i)
                lights.push_back(&world.MakeLight(i % 3 == 0 ? kLightSpot : i % 3 == 1 ? kLightPoint : kLightDirectional,
                    Vector3f(float(i % 10), float(i / 100), float((i / 10) % 10))));
        }
        LightWorld world;
        std::vector<Light*> lights;
    };

    void BM_GILightHashes1000_Orvix(benchmark::State& state)
    {
        HashWorld scene;
        for (auto _ : state)
        {
            // Adding up one half of each hash gives the loop a result that depends on every call,
            // so none can be dropped.
            uint64_t sum = 0;
            for (Light* light : scene.lights)
                sum += ComputeLightHash(*light).m_First;
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    }

    void BM_GILightHashes1000_OneSpookyCall(benchmark::State& state)
    {
        // One light counts for 120 bytes, so this is a single run of 120,000 bytes. Items are
        // still counted as 1,000 lights, which makes the rate comparable with the per-light
        // hashes.
        const std::vector<uint8_t> bytes = Noise(kLightHashBytes * 1000, false);
        for (auto _ : state)
        {
            uint64_t a = 0, b = 0;
            SpookyHash128(bytes.data(), bytes.size(), &a, &b);
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    }
}

BENCHMARK(BM_GIDownsample512_Orvix);
BENCHMARK(BM_GIDownsample512_StbBox);
BENCHMARK(BM_GIDilateAndDownsample512_Orvix);
BENCHMARK(BM_GILightHashes1000_Orvix);
BENCHMARK(BM_GILightHashes1000_OneSpookyCall);
