// The threaded device: a typical frame's command mix (per draw a world matrix, a blend state, a
// texture and a draw) written by the client and replayed by the render thread on the null device,
// beside the same calls made directly on the null device; and transform-feedback skinning of 10,000
// vertices on Mesa's OpenGL ES 3 context beside the CPU skinning kernels on the same data.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Classes/HeadlessGLContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Simd/SkinVertices.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
    enum
    {
        kDrawsPerFrame = 500,
        // World matrix, blend state, textures, draw.
        kCommandsPerDraw = 4,
        kSkinVertices = 10000,
        kSkinBones = 32,
    };

    int SwallowConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // One frame of the mix on any device.
    void Frame(GfxDevice& device, VertexBuffer* vb, IndexBuffer* ib, VertexDeclaration* declaration, const DeviceBlendState* blends[2])
    {
        // The caller's device is the only difference between the two frame benchmarks; the calls
        // and their arguments are the same.
        Matrix4x4f world;
        world.SetIdentity();
        const VertexChannelBindings channels;
        const VertexStreamSource stream{vb, 12};
        DrawBuffersRange range;
        // Six indices over four vertices, the shape of one quad.
        range.indexCount = 6;
        range.vertexCount = 4;
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
        {
            // One matrix element follows the draw number, so each draw in a frame sends a
            // different matrix.
            world.m_Data[12] = float(draw);
            device.SetWorldMatrix(world.GetPtr());
            // Even draws take the first state and odd draws the second, so the blend state changes
            // from each draw to the next.
            device.SetBlendState(blends[draw & 1]);
            // The texture number cycles through 11, 12, 13 and 14: draw 5 has 5 & 3 = 1 and uses
            // 12.
            const GfxTextureParam texture{0, -1, 11 + (draw & 3)};
            device.SetTextures(4, 1, &texture);
            device.DrawBuffers(ib, &stream, 1, &range, 1, declaration, channels);
        }
    }

    // Made through whichever device the benchmark drives, client or null. There is no destructor,
    // so the benchmark deletes the two buffers itself while that device is still alive.
    struct FrameResources
    {
        VertexBuffer* vb;
        IndexBuffer* ib;
        VertexDeclaration* declaration;
        const DeviceBlendState* blends[2];

        explicit FrameResources(GfxDevice& device)
        {
            vb = device.CreateVertexBuffer();
            ib = device.CreateIndexBuffer();
            VertexChannelsLayout layout;
            // Channels that are not filled in below must read as zero, since the whole layout is
            // passed to GetVertexDeclaration.
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            declaration = device.GetVertexDeclaration(layout);
            GfxBlendState a;
            GfxBlendState b;
            b.srcBlend = 5;
            blends[0] = device.CreateBlendState(a);
            blends[1] = device.CreateBlendState(b);
        }
    };

    void BM_FrameCommands_Threaded(benchmark::State& state)
    {
        ResetGraphicsCaps();
        GfxDeviceClient client(true, false);
        // The worker starts up around the null device and returns the device the client must be
        // given. Both steps come before FrameResources, which already creates its objects through
        // the client.
        GfxDevice* real = client.GetWorker()->StartupWithDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)(), true);
        client.SetRealGfxDevice(real);
        FrameResources resources(client);
        uint64_t bytes = 0;
        for (auto _ : state)
        {
            // Read anew for each frame, so the commands that created the resources are left out.
            // The second reading follows the fence, so anything the fence itself published is
            // counted in.
            const uint64_t start = client.GetCurrentStream().GetPublishedWritePosition();
            Frame(client, resources.vb, resources.ib, resources.declaration, resources.blends);
            // The frame counts once the render thread has replayed it.
            client.WaitOnCPUFence(client.InsertCPUFence());
            bytes += client.GetCurrentStream().GetPublishedWritePosition() - start;
        }
        state.SetBytesProcessed(int64_t(bytes));
        // One iteration is 500 * 4 = 2000 items, which makes the rate one of commands per second.
        // The fence is not counted as an item.
        state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame * kCommandsPerDraw);
        client.DeleteVertexBuffer(resources.vb);
        client.DeleteIndexBuffer(resources.ib);
    }
    // The work is shared between two threads, so wall-clock time is used; the calling thread's CPU
    // time would leave out the replay.
    BENCHMARK(BM_FrameCommands_Threaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

    void BM_FrameCommands_Direct(benchmark::State& state)
    {
        ResetGraphicsCaps();
        NullGfxDevice device;
        FrameResources resources(device);
        // No fence is needed here: there is no worker, and the calls go straight to the null
        // device on this thread.
        for (auto _ : state)
            Frame(device, resources.vb, resources.ib, resources.declaration, resources.blends);
        state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame * kCommandsPerDraw);
        device.DeleteVertexBuffer(resources.vb);
        device.DeleteIndexBuffer(resources.ib);
    }
    BENCHMARK(BM_FrameCommands_Direct)->Unit(benchmark::kMicrosecond);

    // Six floats, 24 bytes with no padding. The skinning layout relies on this, with the position
    // at byte 0 and the normal at byte 12.
    struct SkinVertex
    {
        float position[3];
        float normal[3];
    };

    // Filled by fixed formulas with no random input, so the GPU and CPU benchmarks skin identical
    // vertices, weights and bones.
    struct SkinData
    {
        std::vector<SkinVertex> vertices;
        std::vector<BoneInfluence2> influences;
        std::vector<Matrix4x4f> bones;

        SkinData() : vertices(kSkinVertices), influences(kSkinVertices), bones(kSkinBones)
        {
            for (int i = 0; i < kSkinVertices; ++i)
            {
                const float t = float(i) * 0.001f;
                vertices[size_t(i)] = SkinVertex{{std::sin(t), std::cos(t), t}, {0.0f, 0.0f, 1.0f}};
                // The weights add up to 1 and the remainders keep both bone indices below 32.
                // Vertex 5 gets bones 5 and 35 % 32 = 3; vertex 0 gets bone 0 twice.
                influences[size_t(i)] = BoneInfluence2{{0.75f, 0.25f}, {i % kSkinBones, (i * 7) % kSkinBones}};
            }
            for (int b = 0; b < kSkinBones; ++b)
            {
                // Elements 0, 1 and 12 are then overwritten and the rest stays identity. Bone 0
                // remains the identity matrix, while bone 10 gets about 0.54, 0.84 and 1.0 in
                // those places.
                bones[size_t(b)].SetIdentity();
                bones[size_t(b)].m_Data[12] = 0.1f * float(b);
                bones[size_t(b)].m_Data[0] = std::cos(0.1f * float(b));
                bones[size_t(b)].m_Data[1] = std::sin(0.1f * float(b));
            }
        }
    };

    void BM_Skin10000Vertices_TransformFeedback(benchmark::State& state)
    {
        HeadlessGLConfig config;
        // The context is made on each call of this function and destroyed at its end, unlike a
        // context kept in a static.
        if (CreateHeadlessGLESContext(3, config) == nullptr)
        {
            state.SkipWithError("no OpenGL ES context");
            return;
        }
        SetConsolePrintHook(SwallowConsole);
        InitBuiltinShaderParamNames();
        RegisterGfxDeviceGLES();
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        if (device == nullptr)
        {
            state.SkipWithError("no OpenGL ES device");
            return;
        }
        SkinData data;
        VertexBuffer* source = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(source, 0, 0, int32_t(data.vertices.size() * sizeof(SkinVertex)), data.vertices.data(), 0);
        VertexBuffer* influences = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(influences, 0, 0, int32_t(data.influences.size() * sizeof(BoneInfluence2)), data.influences.data(), 0);
        VertexBuffer* destination = device->CreateVertexBuffer();
        // The destination gets a size, 10,000 * 24 = 240,000 bytes, but no contents, because the
        // skinning writes them.
        device->UpdateVertexBuffer(destination, 0, 0, int32_t(data.vertices.size() * sizeof(SkinVertex)), nullptr, 0);
        VertexChannelsLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        GPUSkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
        for (auto _ : state)
        {
            // The bone upload is inside the timed loop, so the figure covers sending a new pose as
            // well as skinning with it.
            device->UpdateSkinPoseBuffer(poses, data.bones.data(), kSkinBones);
            // The 2 agrees with the BoneInfluence2 data and with the CPU kernel's first argument;
            // the flag is combined into the same parameter.
            device->SkinOnGPU(VertexStreamSource{source, sizeof(SkinVertex)}, layout, influences, poses, destination, kSkinVertices,
                2 | kGPUSkinLastInFrame);
            // The skin counts once its results are in the buffer.
            device->FinishRendering();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVertices);
        device->DeleteSkinPoseBuffer(poses);
        for (VertexBuffer* b : {source, influences, destination})
            device->DeleteVertexBuffer(b);
        // The device goes first, while the context it was made on still exists.
        DestroyGfxDevice();
        DestroyHeadlessGLESContext();
    }
    // Time spent waiting in FinishRendering may not show up as this thread's CPU time, so
    // wall-clock time is reported.
    BENCHMARK(BM_Skin10000Vertices_TransformFeedback)->Unit(benchmark::kMicrosecond)->UseRealTime();

    void BM_Skin10000Vertices_CPUKernel(benchmark::State& state)
    {
        SkinData data;
        // Sized once before the loop, so no allocation is timed.
        std::vector<SkinVertex> out(data.vertices.size());
        for (auto _ : state)
        {
            SkinVertices(2, true, false, data.bones.data(), kSkinBones, data.vertices.data(), data.vertices.data() + data.vertices.size(),
                data.influences.data(), out.data());
            // Makes the output pointer visible to the benchmark library, so the compiler cannot
            // treat the skinned vertices as unused.
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVertices);
    }
    BENCHMARK(BM_Skin10000Vertices_CPUKernel)->Unit(benchmark::kMicrosecond);
}
