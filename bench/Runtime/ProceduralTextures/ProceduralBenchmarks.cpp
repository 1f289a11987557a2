// The kit rendering a 512 x 512 graph of noise, levels and height to normal beside a plain loop
// computing the same kind of noise and normals per pixel, and reading a 1 MiB cache file beside
// one fread of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"

using namespace ProceduralKit;

namespace
{
    const int kLog2Side = 9;
    const int kSide = 1 << kLog2Side;

    NodeParam Constant(float value)
    {
        NodeParam param;
        param.value = value;
        return param;
    }

    std::vector<uint8_t> LinkedHeightGraph()
    {
        Graph graph;
        graph.prototype = "height";
        GraphInput size, seed, time;
        size.id = 1, size.name = "$outputsize", size.type = kInputInt2, size.defaults[0] = size.defaults[1] = kLog2Side;
        seed.id = 2, seed.name = "$randomseed", seed.type = kInputInt1;
        time.id = 3, time.name = "$time", time.type = kInputFloat1;
        graph.inputs = { size, seed, time };
        Node noise, levels, normal;
        noise.kind = kNodeNoise;
        noise.params = { Constant(3), Constant(8), Constant(4) };
        levels.kind = kNodeLevels;
        levels.refs = { 0 };
        levels.params = { Constant(0.2f), Constant(0.8f), Constant(1.0f), Constant(0.0f), Constant(1.0f) };
        normal.kind = kNodeHeightToNormal;
        normal.refs = { 1 };
        normal.params = { Constant(4.0f) };
        graph.nodes = { noise, levels, normal };
        graph.outputs = { GraphOutput{ 10, 2, 2 } };
        Package package;
        package.graphs = { graph };
        return WriteLinkedData(package, kLinkerTarget);
    }

    float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

    float Lattice(int x, int y, int period)
    {
        uint32_t h = uint32_t((x % period + period) % period) * 0x8da6b343u ^ uint32_t((y % period + period) % period) * 0xd8163841u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return float(h & 0xFFFF) / 65536.0f * 6.2831853f;
    }

    float Noise(float x, float y, int period)
    {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - x0, fy = y - y0, c[4];
        for (int k = 0; k < 4; ++k)
        {
            int dx = k & 1, dy = k >> 1;
            float a = Lattice(x0 + dx, y0 + dy, period);
            c[k] = std::cos(a) * (fx - dx) + std::sin(a) * (fy - dy);
        }
        float u = Fade(fx), v = Fade(fy);
        return (c[0] * (1 - u) + c[1] * u) * (1 - v) + (c[2] * (1 - u) + c[3] * u) * v;
    }

    void BM_RenderHeightToNormal_Kit(benchmark::State& state)
    {
        std::vector<uint8_t> linked = LinkedHeightGraph();
        RenderCallbacks callbacks;
        callbacks.allocate = [](size_t size, size_t, void*) { return std::malloc(size); };
        callbacks.release = [](void* memory, void*) { std::free(memory); };
        callbacks.output = [](Handle*, uint32_t, const GeneratedTexture& texture, void*) { std::free(texture.pixels); };
        RenderContext* context = nullptr;
        CreateContext(&context, callbacks);
        Handle* handle = nullptr;
        if (CreateHandle(&handle, context, linked.data(), linked.size()) != kOK)
        {
            state.SkipWithError("linked data refused");
            return;
        }
        HardwareResources one;
        for (uint8_t& core : one.cores)
            core = kCoreIdle;
        one.cores[0] = kCoreUse;
        SwitchHardwareResources(handle, 0, &one);
        const uint32_t output = 10;
        uint32_t seed = 0;
        for (auto _ : state)
        {
            // A new seed each time, so that nothing kept from the last computation is reused.
            int32_t value[4] = { int32_t(++seed), 0, 0, 0 };
            PushInput(handle, kPushValue, 1, kInputInt1, value);
            PushOutputs(handle, kPushOutputs, &output, 1);
            Start(handle, 0);
        }
        ReleaseHandle(handle);
        ReleaseContext(context);
    }
    BENCHMARK(BM_RenderHeightToNormal_Kit)->Unit(benchmark::kMillisecond);

    void BM_RenderHeightToNormal_PlainLoop(benchmark::State& state)
    {
        std::vector<float> height(size_t(kSide) * kSide);
        std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
        for (auto _ : state)
        {
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    float u = (x + 0.5f) / kSide, v = (y + 0.5f) / kSide, sum = 0, amplitude = 0.5f;
                    for (int o = 0; o < 4; ++o, amplitude *= 0.5f)
                        sum += amplitude * Noise(u * (8 << o), v * (8 << o), 8 << o);
                    float h = std::fmin(1.0f, std::fmax(0.0f, (0.5f + 0.5f * sum / 0.9375f - 0.2f) / 0.6f));
                    height[size_t(y) * kSide + x] = h;
                }
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    auto at = [&](int px, int py) { return height[size_t((py + kSide) % kSide) * kSide + size_t((px + kSide) % kSide)]; };
                    float nx = (at(x - 1, y) - at(x + 1, y)) * 4, ny = (at(x, y - 1) - at(x, y + 1)) * 4;
                    float length = std::sqrt(nx * nx + ny * ny + 1);
                    uint8_t* texel = &out[(size_t(y) * kSide + x) * 4];
                    texel[0] = uint8_t((0.5f + 0.5f * nx / length) * 255 + 0.5f);
                    texel[1] = uint8_t((0.5f + 0.5f * ny / length) * 255 + 0.5f);
                    texel[2] = uint8_t((0.5f + 0.5f / length) * 255 + 0.5f);
                    texel[3] = 255;
                }
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_RenderHeightToNormal_PlainLoop)->Unit(benchmark::kMillisecond);

    // 512 x 512 RGBA: 1 MiB of pixels behind the 12-byte header.
    std::string WriteMebibyteCacheFile()
    {
        ProceduralCacheHeader header;
        header.width = kSide;
        header.height = kSide;
        header.format[0] = kFormatRGBA8;
        header.mipCount = 1;
        header.dataSize = uint32_t(kSide) * kSide * 4;
        std::vector<uint8_t> pixels(header.dataSize, 0x5A);
        std::vector<uint8_t> bytes = WriteProceduralCacheFile(header, pixels.data());
        std::string path = (std::filesystem::temp_directory_path() / "orvix-procedural-bench.cache").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    void BM_ReadCacheFile_Orvix(benchmark::State& state)
    {
        std::string path = WriteMebibyteCacheFile();
        for (auto _ : state)
        {
            ProceduralCacheHeader header;
            void* pixels = nullptr;
            if (!LoadProceduralCacheFile(path, header, pixels))
                state.SkipWithError("cache file refused");
            ProceduralSystem::OnFree(pixels);
        }
        std::filesystem::remove(path);
    }
    BENCHMARK(BM_ReadCacheFile_Orvix);

    void BM_ReadCacheFile_Fread(benchmark::State& state)
    {
        std::string path = WriteMebibyteCacheFile();
        std::vector<uint8_t> bytes(size_t(kSide) * kSide * 4 + kProceduralCacheHeaderSize);
        for (auto _ : state)
        {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
            std::fclose(file);
        }
        std::filesystem::remove(path);
    }
    BENCHMARK(BM_ReadCacheFile_Fread);
}
