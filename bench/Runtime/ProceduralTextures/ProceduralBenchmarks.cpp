// The kit rendering a 512 x 512 graph of noise, levels and height to normal beside a plain loop
// computing the same kind of noise and normals per pixel, reading a 1 MiB cache file beside one
// fread of it, and one Update uploading 40 results of 256 x 256 to the OpenGL ES device beside 40
// glTexImage2D calls with the same pixels.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <vector>

#include "Classes/HeadlessGLContext.h"
#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

using namespace ProceduralKit;

namespace
{
    // Sets three pieces of the procedural texture path beside hand-written peers: rendering a
    // graph, reading a cache file and uploading finished results. The render pair shares the side
    // length and the noise, levels and normal settings, which are written once as graph parameters
    // and once as plain arithmetic, so a change to one must be made in the other. The read pair
    // uses files made by the same helper. The upload pair shares one scene, built on first use and
    // kept for the process, and both halves end a pass with glFinish so that the driver's
    // outstanding work is counted.
    template <typename Proc>
    Proc GL(GLESEntryPoints& api, int slot)
    {
        return reinterpret_cast<Proc>(api.GetFunction(slot));
    }

    // The graph takes its size as a power of two and the loops take it in pixels: 1 << 9 is 512.
    const int kLog2Side = 9;
    const int kSide = 1 << kLog2Side;

    NodeParam Constant(float value)
    {
        NodeParam param;
        param.value = value;
        return param;
    }

    // Builds three nodes in a chain and returns them in linked form. A node's refs are positions
    // in graph.nodes: levels reads node 0, the noise, and the normal node reads node 1, the
    // levels. Reordering the list means changing the refs.
    std::vector<uint8_t> LinkedHeightGraph()
    {
        Graph graph;
        graph.prototype = "height";
        GraphInput size, seed, time;
        // Both components are 9, the exponent, for a 512 x 512 result.
        size.id = 1, size.name = "$outputsize", size.type = kInputInt2, size.defaults[0] = size.defaults[1] = kLog2Side;
        seed.id = 2, seed.name = "$randomseed", seed.type = kInputInt1;
        time.id = 3, time.name = "$time", time.type = kInputFloat1;
        graph.inputs = { size, seed, time };
        Node noise, levels, normal;
        noise.kind = kNodeNoise;
        // The seed comes from $randomseed, so that each computation pushing a new one renders anew.
        NodeParam seedParam;
        seedParam.fromInput = true;
        // A position in graph.inputs and not an input's id: position 1 is the seed, whose id is 2.
        // PushInput in the kit benchmark uses the same 1.
        seedParam.input = 1;
        // The 8 and 4 answer to the plain loop's first period of 8 and its four octaves.
        noise.params = { seedParam, Constant(8), Constant(4) };
        levels.kind = kNodeLevels;
        levels.refs = { 0 };
        // The range 0.2 to 0.8 is stretched to 0 to 1, which the plain loop writes as (h - 0.2) /
        // 0.6.
        levels.params = { Constant(0.2f), Constant(0.8f), Constant(1.0f), Constant(0.0f), Constant(1.0f) };
        normal.kind = kNodeHeightToNormal;
        normal.refs = { 1 };
        normal.params = { Constant(4.0f) };
        graph.nodes = { noise, levels, normal };
        // The leading 10 is the output id that the kit benchmark asks for through PushOutputs.
        graph.outputs = { GraphOutput{ 10, 2, 2 } };
        Package package;
        package.graphs = { graph };
        return WriteLinkedData(package, kLinkerTarget);
    }

    // Smooth blend weight that keeps 0 at 0, 0.5 at 0.5 and 1 at 1. Its slope is zero at both
    // ends, so neighbouring noise cells join without a visible crease.
    float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

    // Hashes a lattice point to a gradient angle. The same point gives the same angle, which is
    // what makes adjoining cells agree on their shared corners.
    float Lattice(int x, int y, int period)
    {
        // The remainder is taken twice because % keeps the sign in C++: with period 8, x = -1
        // gives -1, then 7, so the lattice wraps on both sides and the noise tiles.
        uint32_t h = uint32_t((x % period + period) % period) * 0x8da6b343u ^ uint32_t((y % period + period) % period) * 0xd8163841u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        // Sixteen bits become an angle from 0 up to just under a full turn; 0x8000 gives 0.5 and
        // so half a turn.
        return float(h & 0xFFFF) / 65536.0f * 6.2831853f;
    }

    // Gradient noise: each corner of the cell contributes the dot product of its unit gradient and
    // the offset to the point, and the four are blended by the faded position.
    float Noise(float x, float y, int period)
    {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - x0, fy = y - y0, c[4];
        for (int k = 0; k < 4; ++k)
        {
            // Bit 0 of k picks the column and bit 1 the row, so k = 2 is the corner at dx = 0, dy
            // = 1. The blend below relies on that order.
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
        // The result's pixels are the callback's to free. std::free pairs with the malloc in
        // allocate, and without it a 512 x 512 result would be left behind on each pass.
        callbacks.output = [](Handle*, uint32_t, const GeneratedTexture& texture, void*) { std::free(texture.pixels); };
        RenderContext* context = nullptr;
        CreateContext(&context, callbacks);
        Handle* handle = nullptr;
        if (CreateHandle(&handle, context, linked.data(), linked.size()) != kOK)
        {
            state.SkipWithError("linked data refused");
            return;
        }
        // All cores are set idle and then one is put to use, so that the kit is measured against a
        // loop that runs on a single thread.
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
        // The handle goes before the context it was created from.
        ReleaseHandle(handle);
        ReleaseContext(context);
    }
    BENCHMARK(BM_RenderHeightToNormal_Kit)->Unit(benchmark::kMillisecond);

    void BM_RenderHeightToNormal_PlainLoop(benchmark::State& state)
    {
        // Both buffers are allocated once, outside the timed loop.
        std::vector<float> height(size_t(kSide) * kSide);
        std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
        for (auto _ : state)
        {
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    // Samples at pixel centres: x = 0 gives u = 0.5 / 512.
                    float u = (x + 0.5f) / kSide, v = (y + 0.5f) / kSide, sum = 0, amplitude = 0.5f;
                    // The octaves have periods 8, 16, 32 and 64. The coordinate is scaled by the
                    // same number as the period, so each octave wraps exactly at the image edge.
                    for (int o = 0; o < 4; ++o, amplitude *= 0.5f)
                        sum += amplitude * Noise(u * (8 << o), v * (8 << o), 8 << o);
                    // The amplitudes 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so dividing by
                    // that normalises the sum before it is moved to centre on 0.5. The levels step
                    // follows: a sum of 0 gives 0.5, then 0.3 / 0.6 = 0.5 again, and results
                    // outside 0 to 1 are clamped.
                    float h = std::fmin(1.0f, std::fmax(0.0f, (0.5f + 0.5f * sum / 0.9375f - 0.2f) / 0.6f));
                    height[size_t(y) * kSide + x] = h;
                }
            // A separate pass, because a normal needs the heights to the right and below, which
            // the first pass would not have computed yet.
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    // Wraps coordinates at the edges: -1 becomes 511 and 512 becomes 0. Adding
                    // kSide once is enough because neighbours are a single pixel away.
                    auto at = [&](int px, int py) { return height[size_t((py + kSide) % kSide) * kSide + size_t((px + kSide) % kSide)]; };
                    float nx = (at(x - 1, y) - at(x + 1, y)) * 4, ny = (at(x, y - 1) - at(x, y + 1)) * 4;
                    // The z component is fixed at 1, so the length is at least 1 and the divisions
                    // below cannot be by zero.
                    float length = std::sqrt(nx * nx + ny * ny + 1);
                    uint8_t* texel = &out[(size_t(y) * kSide + x) * 4];
                    // Maps -1..1 to 0..255 and rounds. A flat spot has nx = 0, giving 127.5 + 0.5
                    // = 128, and its blue channel comes to 255.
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
        // 512 * 512 * 4 = 1048576 bytes, and the pixel buffer below takes its length from this
        // field.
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
            // The loaded pixels belong to the caller, so they are released on each pass, through
            // the procedural system's own free function.
            ProceduralSystem::OnFree(pixels);
        }
        std::filesystem::remove(path);
    }
    BENCHMARK(BM_ReadCacheFile_Orvix);

    void BM_ReadCacheFile_Fread(benchmark::State& state)
    {
        std::string path = WriteMebibyteCacheFile();
        // Room for the pixels and the header, 1048576 + 12 bytes, so that one fread takes in the
        // whole file. The buffer is reused from pass to pass.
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

    // 40 results of 256 x 256, one material each, handed to one Update.
    const int kUploadSide = 256;
    // Taken from the system's own per-frame limit, so that a single Update can take all the posted
    // results; a larger number would leave some for later frames.
    const int kUploadCount = int(ProceduralSystem::kUploadsPerFrame);

    int SwallowConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // The OpenGL ES device on Mesa's surfaceless display with the procedural system over it, and
    // the materials whose results Update uploads; null when this machine has no EGL display.
    struct UploadScene
    {
        GfxDeviceGLES* device = nullptr;
        std::vector<ProceduralMaterial*> materials;
        std::vector<uint8_t> pixels;
    };

    UploadScene* GetUploadScene()
    {
        // s_Tried is kept apart from the pointer so that a failed setup is remembered too: later
        // calls return null at once and do not register classes or create a context again.
        static UploadScene* s_Scene = nullptr;
        static bool s_Tried = false;
        if (s_Tried)
            return s_Scene;
        s_Tried = true;
        HeadlessGLConfig config;
        config.width = 64;
        config.height = 64;
        if (CreateHeadlessGLESContext(3, config) == nullptr)
            return nullptr;
        SetConsolePrintHook(SwallowConsole);
        EnsureShaderClassRegistered();
        ClassRegistry& registry = ClassRegistry::Get();
        // Registered only if the registry does not know Texture2D yet, so the classes are not
        // entered twice.
        if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
        }
        RegisterProceduralTexturesClasses(registry);
        // After all the registrations above, and before the textures and materials below are
        // produced by class.
        registry.BuildClassTables();
        CreateTextureIDMap();
        RegisterGfxDeviceGLES();
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        if (device == nullptr || !StartProceduralTextures())
            return nullptr;
        UploadScene* scene = new UploadScene();
        scene->device = device;
        for (int i = 0; i < kUploadCount; ++i)
        {
            ProceduralTexture* texture = ProceduralTexture::Create(kDefaultAwakeFromLoad);
            // Four bytes per pixel, in agreement with the scene's pixel buffer and with GL_RGBA8
            // in the peer.
            texture->GetDescription().deviceFormat = kTexFormatRGBA32;
            // Never woken: nothing queues it, and Update only finds it by its instance ID.
            ProceduralMaterial* material = static_cast<ProceduralMaterial*>(Object::Produce(ProceduralMaterial::kClassID, 0, kMemShader, kCreateNormal));
            material->SetTextures({ texture });
            scene->materials.push_back(material);
        }
        scene->pixels.resize(size_t(kUploadSide) * kUploadSide * 4);
        // A repeating pattern, cut to a byte: index 20 gives 260, stored as 4.
        for (size_t i = 0; i < scene->pixels.size(); ++i)
            scene->pixels[i] = uint8_t(i * 13);
        // Published last, so a setup that returned early never hands out a half-built scene.
        s_Scene = scene;
        return scene;
    }

    void BM_UpdateUploadsFortyResults_Orvix(benchmark::State& state)
    {
        UploadScene* scene = GetUploadScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        ProceduralSystem& system = *GetProceduralSystem();
        auto finish = GL<PFNGLFINISHPROC>(scene->device->GetAPI(), kGLES_glFinish);
        for (auto _ : state)
        {
            // Allocating and copying the pixels is the worker's share, so it stays outside the
            // timing.
            state.PauseTiming();
            for (ProceduralMaterial* material : scene->materials)
            {
                // What the worker posts for a finished output: pixels the system frees once uploaded.
                ProceduralCommand result;
                result.type = kCommandOutputReady;
                result.instanceID = material->GetInstanceID();
                // The IDs, not pointers, tie the result to its material and texture, so both must
                // still exist when Update looks them up.
                result.textureID = material->GetTextures()[0].GetInstanceID();
                // A fresh block for each result from the system's allocator, because the system
                // frees it after the upload; scene->pixels itself must not be handed over.
                result.result.pixels = ProceduralSystem::OnMalloc(scene->pixels.size(), 16);
                std::memcpy(result.result.pixels, scene->pixels.data(), scene->pixels.size());
                result.result.width = kUploadSide;
                result.result.height = kUploadSide;
                result.result.mipCount = 1;
                system.PostCompletion(result, true);
                // Counts the posted result as a generation in progress, one for one, as no real
                // request was made for it.
                material->IncrementPendingGenerations();
            }
            state.ResumeTiming();
            system.Update(true);
            // GL calls may return before their work is done; waiting here puts the whole upload
            // inside the timed part.
            finish();
        }
        // A pass moves 40 * 256 * 256 * 4 = 10485760 bytes. The peer computes the figure in the
        // same way, so the two rates compare directly.
        state.SetBytesProcessed(int64_t(state.iterations()) * kUploadCount * int64_t(scene->pixels.size()));
        system.WaitForCompletion(nullptr);
    }
    BENCHMARK(BM_UpdateUploadsFortyResults_Orvix)->Unit(benchmark::kMillisecond);

    void BM_UpdateUploadsFortyResults_PlainTexImage2D(benchmark::State& state)
    {
        UploadScene* scene = GetUploadScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        GLESEntryPoints& api = scene->device->GetAPI();
        std::vector<uint32_t> textures;
        // Texture names are created once, outside the loop, as the engine's textures are; a pass
        // only binds them and specifies their storage and pixels again.
        for (int i = 0; i < kUploadCount; ++i)
            textures.push_back(api.GenTexture(2));
        auto bind = GL<PFNGLBINDTEXTUREPROC>(api, kGLES_glBindTexture);
        auto texImage = GL<PFNGLTEXIMAGE2DPROC>(api, kGLES_glTexImage2D);
        auto finish = GL<PFNGLFINISHPROC>(api, kGLES_glFinish);
        for (auto _ : state)
        {
            for (uint32_t texture : textures)
            {
                bind(GL_TEXTURE_2D, texture);
                texImage(GL_TEXTURE_2D, 0, GL_RGBA8, kUploadSide, kUploadSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, scene->pixels.data());
            }
            finish();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kUploadCount * int64_t(scene->pixels.size()));
        // The loop bound textures through raw function pointers, so the state is reset before the
        // entry-point object is used again to delete them.
        api.ResetState();
        for (uint32_t texture : textures)
        {
            int32_t name = int32_t(texture);
            api.DeleteGLTexture(name);
        }
    }
    BENCHMARK(BM_UpdateUploadsFortyResults_PlainTexImage2D)->Unit(benchmark::kMillisecond);
}
