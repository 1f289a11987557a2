// The Metal device per draw on the software Metal layer: the pipeline-key build and cache lookup
// beside a std::map lookup of an equal key, the constant block's carry-forward beside memcpy of the
// same bytes, and the whole per-draw path (program and values, DrawBuffers, recorded by the layer),
// which GLESCountingTableBenchmarks.cpp sets beside the OpenGL ES device's in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "Classes/HeadlessMetalDisplay.h"
#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

namespace
{
    int SwallowMetalConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Draws between frame ends: the layer records every draw, and a frame's command buffer is
    // dropped once committed.
    const int64_t kDrawsPerFrame = 1024;

    // One Metal device with a program pair (MVP and colour in an 80-byte vertex block, a tint in
    // the fragment block), a triangle and the back buffer as target. Made for one benchmark run.
    struct MetalScene
    {
        GfxDeviceMetal* device = nullptr;
        GpuProgram* programs[2] = {};
        GpuProgramParameters params[2];
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        VertexDeclaration* declaration = nullptr;
        VertexChannelBindings channels;
        float values[4] = {1.0f, 0.5f, 0.25f, 1.0f};

        bool Start()
        {
            SetConsolePrintHook(SwallowMetalConsole);
            CreateHeadlessMetal(64, 64);
            SetMetalDeviceFactory(&CreateGfxDeviceMetalFactory);
            device = static_cast<GfxDeviceMetal*>(InitializeGfxDevice(kRenderingAPIMetal, false));
            if (device == nullptr)
                return false;
            CreateGpuProgramOutput out;
            programs[0] = device->CreateGpuProgram("metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) { return float4(0); }", out);
            programs[1] = device->CreateGpuProgram("metal_fs\nfragment half4 xlatMtlMain() { return half4(1); }", out);
            params[0].AddConstantBuffer(0, 80, 0);
            params[0].AddMatrixParam("glstate_matrix_mvp", 0, kParamTypeFloat, 4, 4, 0, nullptr);
            params[0].AddVectorParam("_Color", 64, kParamTypeFloat, 4, 0, nullptr);
            params[1].AddConstantBuffer(0, 16, 0);
            params[1].AddVectorParam("_Tint", 0, kParamTypeFloat, 4, 0, nullptr);
            params[0].MakeReady();
            params[1].MakeReady();
            const float vertices[9] = {-1, -1, 0, -0.5f, -1, 0, -1, -0.5f, 0};
            const uint16_t indices[3] = {0, 1, 2};
            vb = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(vb, 0, 0, sizeof vertices, vertices, 0);
            ib = device->CreateIndexBuffer();
            device->UpdateIndexBuffer(ib, 0, 0, sizeof indices, indices, 0);
            VertexChannelsLayout layout = {};
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            declaration = device->GetVertexDeclaration(layout);
            channels.Bind(kShaderChannelVertex, 12);
            Matrix4x4f identity;
            identity.SetIdentity();
            device->SetProjectionMatrix(identity);
            StartFrame();
            return true;
        }

        void Stop()
        {
            if (device != nullptr)
            {
                EndFrame();
                device->DeleteVertexBuffer(vb);
                device->DeleteIndexBuffer(ib);
                delete programs[0];
                delete programs[1];
            }
            DestroyGfxDevice();
            SetMetalDeviceFactory(nullptr);
            DestroyHeadlessMetal();
            SetConsolePrintHook(nullptr);
        }

        void StartFrame()
        {
            StartHeadlessMetalFrame();
            device->BeginFrame();
        }
        void EndFrame()
        {
            device->EndFrame();
            device->PresentBackBuffer();
            EndHeadlessMetalFrame();
        }

        void Bind()
        {
            const GpuProgram* list[kShaderStageCount] = {nullptr, programs[0], programs[1]};
            const GpuProgramParameters* p[kShaderStageCount] = {nullptr, &params[0], &params[1]};
            const uint8_t* v[kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(values), reinterpret_cast<const uint8_t*>(values)};
            device->SetShadersThreadable(list, p, v);
        }

        void Draw()
        {
            DrawBuffersRange range;
            range.indexCount = 3;
            range.vertexCount = 3;
            const VertexStreamSource stream{vb, 12};
            device->DrawBuffers(ib, &stream, 1, &range, 1, declaration, channels);
        }
    };

    // The pipeline key's fields, ordered the way a std::map orders a tuple.
    struct TupleKey
    {
        uint64_t vertexProgram, fragmentProgram;
        const void* declaration;
        const void* blendState;
        uint32_t targetMask, sourceMask;
        std::array<int8_t, 28> sourceOfTarget;
        std::array<uint32_t, 4> strides;
        std::array<uint32_t, 8> colorFormats;
        uint32_t depthFormat, stencilFormat, sampleCount;
        uint8_t depthWrite, hasStencil, needsDefaultAttribute;

        explicit TupleKey(const PipelineKeyMetal& k)
            : vertexProgram(k.vertexProgram), fragmentProgram(k.fragmentProgram), declaration(k.declaration), blendState(k.blendState),
              targetMask(k.channels.targetMask), sourceMask(k.channels.sourceMask), depthFormat(k.depthFormat), stencilFormat(k.stencilFormat),
              sampleCount(k.sampleCount), depthWrite(k.depthWrite), hasStencil(k.hasStencil), needsDefaultAttribute(k.needsDefaultAttribute)
        {
            std::copy(k.channels.sourceOfTarget, k.channels.sourceOfTarget + 28, sourceOfTarget.begin());
            std::copy(k.strides, k.strides + 4, strides.begin());
            std::copy(k.colorFormats, k.colorFormats + 8, colorFormats.begin());
        }
        auto Tie() const
        {
            return std::tie(vertexProgram, fragmentProgram, declaration, blendState, targetMask, sourceMask, sourceOfTarget, strides, colorFormats,
                depthFormat, stencilFormat, sampleCount, depthWrite, hasStencil, needsDefaultAttribute);
        }
        bool operator<(const TupleKey& other) const { return Tie() < other.Tie(); }
    };

    // A cache of as many pipelines as a scene of 32 materials on 4 vertex layouts would hold.
    void FillPipelineCache(MetalScene& scene, std::vector<PipelineKeyMetal>& keys)
    {
        const VertexStreamSource stream{scene.vb, 12};
        PipelineKeyMetal base;
        scene.device->BuildPipelineKeyMetal(base, &stream, 1, scene.declaration, scene.channels);
        scene.device->GetPipelineStateMetal(base);
        keys.push_back(base);
        for (uint32_t i = 1; i < 128; ++i)
        {
            PipelineKeyMetal k = base;
            k.vertexProgram = base.vertexProgram + 1000 + i / 4;
            k.strides[0] = 12 + 4 * (i % 4);
            scene.device->GetPipelineStateMetal(k);
            keys.push_back(k);
        }
    }

    void BM_Metal_PipelineKeyLookup_Orvix(benchmark::State& state)
    {
        MetalScene scene;
        if (!scene.Start())
            return state.SkipWithError("no Metal device");
        std::vector<PipelineKeyMetal> keys;
        scene.Bind();
        FillPipelineCache(scene, keys);
        const VertexStreamSource stream{scene.vb, 12};
        for (auto _ : state)
        {
            PipelineKeyMetal key;
            scene.device->BuildPipelineKeyMetal(key, &stream, 1, scene.declaration, scene.channels);
            benchmark::DoNotOptimize(scene.device->GetPipelineStateMetal(key));
        }
        scene.Stop();
    }
    BENCHMARK(BM_Metal_PipelineKeyLookup_Orvix);

    // The same number of entries under an equal key, in a std::map ordered field by field; the key
    // is made from the draw's fields each time, as the device makes its own.
    void BM_Metal_PipelineKeyLookup_StdMap(benchmark::State& state)
    {
        MetalScene scene;
        if (!scene.Start())
            return state.SkipWithError("no Metal device");
        std::vector<PipelineKeyMetal> keys;
        scene.Bind();
        FillPipelineCache(scene, keys);
        std::map<TupleKey, const void*> map;
        for (const PipelineKeyMetal& k : keys)
            map.emplace(TupleKey(k), &k);
        const PipelineKeyMetal& drawn = keys[0];
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(drawn);
            TupleKey key(drawn);
            benchmark::DoNotOptimize(map.find(key)->second);
        }
        scene.Stop();
    }
    BENCHMARK(BM_Metal_PipelineKeyLookup_StdMap);

    // One draw's constant block (the 80-byte vertex region and the 16-byte fragment region, 128
    // bytes once rounded) moved on to the next draw's place in the ring.
    void BM_Metal_ConstantBlockCopy_Orvix(benchmark::State& state)
    {
        MetalScene scene;
        if (!scene.Start())
            return state.SkipWithError("no Metal device");
        scene.Bind();
        const int64_t bytes = scene.device->GetConstantBlockSize();
        int64_t n = 0;
        for (auto _ : state)
        {
            scene.device->ConstantCarryForward();
            // A frame's worth of blocks, then a new frame: the ring moves on as in the player.
            if (++n % kDrawsPerFrame == 0)
            {
                state.PauseTiming();
                scene.EndFrame();
                mtl::FlushCompletions();
                scene.StartFrame();
                scene.Bind();
                state.ResumeTiming();
            }
        }
        state.SetBytesProcessed(state.iterations() * bytes);
        scene.Stop();
    }
    BENCHMARK(BM_Metal_ConstantBlockCopy_Orvix);

    void BM_Metal_ConstantBlockCopy_Memcpy(benchmark::State& state)
    {
        const size_t bytes = 128;
        std::vector<uint8_t> buffer(GfxDeviceMetal::kConstantBufferSize, 1);
        size_t at = 0;
        for (auto _ : state)
        {
            const size_t next = at + bytes + bytes > buffer.size() ? 0 : at + bytes;
            std::memcpy(buffer.data() + next, buffer.data() + at, bytes);
            at = next;
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    }
    BENCHMARK(BM_Metal_ConstantBlockCopy_Memcpy);

    // The whole per draw: programs with their values, built-in matrices, pipeline, the draw.
    void BM_PerDraw_Metal_Orvix(benchmark::State& state)
    {
        MetalScene scene;
        if (!scene.Start())
            return state.SkipWithError("no Metal device");
        int64_t n = 0;
        for (auto _ : state)
        {
            scene.Bind();
            scene.Draw();
            if (++n % kDrawsPerFrame == 0)
            {
                state.PauseTiming();
                scene.EndFrame();
                mtl::FlushCompletions();
                scene.StartFrame();
                state.ResumeTiming();
            }
        }
        scene.Stop();
    }
    BENCHMARK(BM_PerDraw_Metal_Orvix);
}
