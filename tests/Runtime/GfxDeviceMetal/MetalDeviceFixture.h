// The Metal device tests' shared fixture: the headless shell's Metal display with the device started
// through the device start-up, a vertex and fragment program pair with one constant block each, and
// a small mesh. Every test fails when the Metal layer counted a validation error.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/HeadlessMetalDisplay.h"
#include "Platform/Metal/MetalCommands.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

namespace metaltest
{
    // The size of the headless display that each test's device starts on.
    const uint32_t kWidth = 640, kHeight = 480;

    // Each test gets a newly started device and display. A derived fixture that overrides TearDown
    // has to release its own device objects first and then call this one, which destroys the
    // device.
    struct GfxDeviceMetalTest : testing::Test
    {
        void SetUp() override
        {
            // Clears errors left by an earlier test before anything is created, so that errors
            // raised while the device starts are counted for this test.
            mtl::ResetValidationErrorCount();
            CreateHeadlessMetal(kWidth, kHeight);
            // Set before the start-up below, which is asked for the Metal API and needs the
            // factory to make the device.
            SetMetalDeviceFactory(&CreateGfxDeviceMetalFactory);
            // Capture surrounds the start-up alone and ends before the assertion, because gtest
            // allows one stdout capture at a time and a test may want its own.
            testing::internal::CaptureStdout();
            // The cast is unchecked and relies on the start-up returning the Metal device it was
            // asked for.
            device = static_cast<GfxDeviceMetal*>(InitializeGfxDevice(kRenderingAPIMetal, false));
            startOutput = testing::internal::GetCapturedStdout();
            ASSERT_NE(device, nullptr);
        }
        void TearDown() override
        {
            // gtest runs TearDown even when the assertion in SetUp has failed, so the device can
            // be null here.
            if (device != nullptr)
            {
                // Puts the back buffer in place first, so that none of the surfaces destroyed next
                // is still the current render target.
                device->SetRenderTargets(Targets(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                for (RenderSurfaceHandle& s : surfaces)
                    device->DestroyRenderSurface(s);
            }
            // A lag set by a test is held outside the device and would otherwise carry over into
            // this shutdown and the next test.
            mtl::SetCompletionLag(0);
            // Undoes SetUp in reverse: the device goes before the factory and the display it was
            // started on.
            DestroyGfxDevice();
            SetMetalDeviceFactory(nullptr);
            DestroyHeadlessMetal();
            // Read last, so that errors raised during the teardown fail the test too.
            EXPECT_EQ(mtl::GetValidationErrorCount(), 0) << mtl::GetLastValidationError();
        }
        // The display's frame has to be open before the device begins its own; EndFrame closes
        // them in the opposite order.
        void StartFrame()
        {
            StartHeadlessMetalFrame();
            device->BeginFrame();
        }
        void EndFrame()
        {
            device->EndFrame();
            // Presenting comes after the device has finished its frame and before the display's
            // frame is closed.
            device->PresentBackBuffer();
            EndHeadlessMetalFrame();
        }
        // Looks the encoder up at each call, so it gives the one that is current at that moment.
        mtl::RenderCommandEncoder* Encoder() { return GetMetalState().encoder; }
        // One colour surface (or none) and a depth surface, level 0 or the given one, loading both.
        static RenderTargetSetup Targets(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t mipLevel = 0, int32_t cubeFace = -1)
        {
            // Value-initialised, so the fields that are not set below are zero.
            RenderTargetSetup setup = {};
            setup.color[0] = color;
            setup.depth = depth;
            // Follows from the colour handle, so a null colour gives a depth-only setup without a
            // separate argument.
            setup.colorCount = color != nullptr ? 1 : 0;
            setup.mipLevel = mipLevel;
            setup.cubeFace = cubeFace;
            return setup;
        }
        // Render surfaces made here are destroyed at the end of the test.
        RenderSurfaceHandle Color(int32_t width, int32_t height, int32_t format = 0, int32_t samples = 1, int32_t dimension = 2, uint32_t flags = 0)
        {
            // Mind the order: this helper takes the format before the samples and dimension, while
            // the device takes it after them.
            RenderSurfaceHandle s = device->CreateRenderColorSurface(device->CreateTextureID(), width, height, samples, 1, dimension, format, flags);
            surfaces.push_back(s);
            return s;
        }
        RenderSurfaceHandle Depth(int32_t width, int32_t height, int32_t depthFormat, int32_t samples = 1, int32_t dimension = 2)
        {
            // Unlike the colour call, this one has no argument between the samples and the
            // dimension.
            RenderSurfaceHandle s = device->CreateRenderDepthSurface(device->CreateTextureID(), width, height, samples, dimension, depthFormat, 0);
            surfaces.push_back(s);
            return s;
        }
        // The Metal texture of a surface made by the device.
        static mtl::Texture* TextureOf(RenderSurfaceHandle s) { return static_cast<RenderSurfaceMetal*>(s)->texture; }
        // The surface's second texture; for a depth surface of depth format 2 it is the stencil
        // texture.
        static mtl::Texture* ExtraOf(RenderSurfaceHandle s) { return static_cast<RenderSurfaceMetal*>(s)->extra; }

        // Stays null until SetUp succeeds, which is what TearDown tests for.
        GfxDeviceMetal* device = nullptr;
        std::string startOutput;
        std::vector<RenderSurfaceHandle> surfaces;
    };

    // A vertex and a fragment program with one constant block each: the MVP at 0 and a colour at 64.
    struct ProgramPair
    {
        // Both programs belong to the pair and are deleted with it, so a pair must not be copied
        // and has to outlive the draws that use it.
        GpuProgram* vs;
        GpuProgram* fs;
        GpuProgramParameters vsParams;
        GpuProgramParameters fsParams;
        // Without the standard parameters the caller adds the vertex program's and makes them ready.
        explicit ProgramPair(GfxDevice& device, bool standardVertexParams = true)
        {
            CreateGpuProgramOutput out;
            // The first line of each source names the stage and the Metal code follows it.
            vs = device.CreateGpuProgram("metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) { return float4(0); }", out);
            fs = device.CreateGpuProgram("metal_fs\nfragment half4 xlatMtlMain() { return half4(1); }", out);
            // One block of 16 bytes, filled completely by the four floats of _Tint.
            fsParams.AddConstantBuffer(0, 16, 0);
            fsParams.AddVectorParam("_Tint", 0, kParamTypeFloat, 4, 0, nullptr);
            // Called once the block and its parameters have all been added.
            fsParams.MakeReady();
            if (!standardVertexParams)
                return;
            // 80 bytes: the 4 x 4 float matrix takes 64, and the colour follows at offset 64 with
            // the last 16.
            vsParams.AddConstantBuffer(0, 80, 0);
            vsParams.AddMatrixParam("glstate_matrix_mvp", 0, kParamTypeFloat, 4, 4, 0, nullptr);
            vsParams.AddVectorParam("_Color", 64, kParamTypeFloat, 4, 0, nullptr);
            vsParams.MakeReady();
        }
        ~ProgramPair()
        {
            delete vs;
            delete fs;
        }
        void Bind(GfxDeviceMetal& device, const float color[4])
        {
            const GpuProgram* programs[kShaderStageCount] = {nullptr, vs, fs};
            const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &vsParams, &fsParams};
            // Both stages read the same four floats, as _Color and as _Tint. The matrix gets no
            // value here.
            const uint8_t* values[kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(color), reinterpret_cast<const uint8_t*>(color)};
            device.SetShadersThreadable(programs, params, values);
        }
    };

    // A position-only mesh in two streams; the shader also reads TEXCOORD0, which the mesh lacks.
    struct Mesh
    {
        VertexBuffer* streams[2];
        IndexBuffer* indices;
        VertexDeclaration* declaration;
        VertexChannelBindings channels;
        // Kept for the destructor, so the device must outlive the mesh. A mesh local to a test
        // body meets this, since the fixture destroys the device afterwards.
        GfxDevice& owner;
        explicit Mesh(GfxDevice& device) : owner(device)
        {
            // The corners of a unit square. The indices make two triangles that share the edge
            // from 1 to 2; the default count of 3 in Draw covers the first.
            const float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
            const uint16_t index[6] = {0, 1, 2, 2, 1, 3};
            // Both streams get the same data, so the normal channel reads copies of the positions.
            for (VertexBuffer*& s : streams)
            {
                s = device.CreateVertexBuffer();
                device.UpdateVertexBuffer(s, 0, 0, sizeof positions, positions, 0);
            }
            indices = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(indices, 0, 0, sizeof index, index, 0);
            VertexChannelsLayout layout = {};
            // Stream, offset, format and component count: positions come from stream 0 and normals
            // from stream 1.
            layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat, 3};
            declaration = device.GetVertexDeclaration(layout);
            channels.Bind(kShaderChannelVertex, 12);
            channels.Bind(kShaderChannelNormal, 13);
            channels.Bind(kShaderChannelTexCoord0, 14);
        }
        ~Mesh()
        {
            for (VertexBuffer* s : streams)
                owner.DeleteVertexBuffer(s);
            owner.DeleteIndexBuffer(indices);
        }
        void Draw(GfxDevice& device, uint32_t stride = 12, int32_t topology = kPrimitiveTriangles, bool indexed = true, int32_t count = 3)
        {
            // One stride serves both streams; the default of 12 is three floats.
            const VertexStreamSource sources[2] = {{streams[0], stride}, {streams[1], stride}};
            DrawBuffersRange range;
            range.topology = topology;
            // The count goes into both fields, so the range holds for indexed and plain draws
            // alike.
            range.indexCount = count;
            range.vertexCount = count;
            // A null index buffer is what selects the plain draw.
            device.DrawBuffers(indexed ? indices : nullptr, sources, 2, &range, 1, declaration, channels);
        }
    };

    // Copies the bytes out, so the offset need not be aligned for a float. The container must have
    // one-byte elements, since the offset is added to its data pointer, and must hold at least
    // offset + 4 of them.
    template<class Bytes> float FloatAt(const Bytes& bytes, size_t offset)
    {
        float v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }

}
