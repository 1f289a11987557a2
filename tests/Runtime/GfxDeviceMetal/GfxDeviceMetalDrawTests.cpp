// The Metal device's draws: the pipeline cache and what separates its entries, blending, depth,
// stencil and raster state on the encoder, vertex formats, primitive types, the buffer rings and the
// program texts, constants and samplers.
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDeviceMetal/MetalDeviceFixture.h"
#include "tests/Support/LogCapture.h"

using namespace metaltest;

namespace
{
    struct MetalDrawTest : GfxDeviceMetalTest
    {
        // Needs at least one draw in the current encoder. It asks for the encoder on each call, so
        // it follows the device when the render targets change.
        const mtl::DrawRecord& LastDraw() { return Encoder()->GetDraws().back(); }
    };


    // Constant values for the tests that need bound programs but do not look at the constants.
    const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
}

// The cache size is the measure: two equal draws give 1, two more strides 3, a blend state 4 and a
// colour format 5. The exact counts need a cache that is empty when the test starts.
TEST_F(MetalDrawTest, PipelinesAreSharedUntilSomethingInTheirKeyChanges)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    mesh.Draw(*device);
    mesh.Draw(*device);
    EXPECT_EQ(device->GetPipelineCacheSize(), 1u);

    // Strides of 44 and 300 bytes agree in their low byte; they still make two pipelines, and the
    // layout receives the whole stride.
    mesh.Draw(*device, 44);
    // 44 is 0x2C and 300 is 0x12C: a key that kept eight bits of the stride would hand this draw
    // the pipeline of the one before.
    mesh.Draw(*device, 300);
    EXPECT_EQ(device->GetPipelineCacheSize(), 3u);
    // Belongs to the encoder in use here. After the target change below the test reads through
    // LastDraw instead, which fetches the encoder again.
    const auto& draws = Encoder()->GetDraws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].state.pipeline, draws[1].state.pipeline);
    EXPECT_EQ(draws[2].state.pipeline->layouts[1].stride, 44u);
    EXPECT_EQ(draws[3].state.pipeline->layouts[1].stride, 300u);
    EXPECT_EQ(draws[3].state.pipeline->layouts[2].stride, 300u);

    // Another blend state, then another colour format: one new pipeline each.
    GfxBlendState additive;
    // The one field that differs from a default description, so the new pipeline can only come
    // from the blend state.
    additive.dstBlend = 1;
    device->SetBlendState(device->CreateBlendState(additive));
    mesh.Draw(*device);
    EXPECT_EQ(device->GetPipelineCacheSize(), 4u);
    RenderSurfaceHandle rgba = Color(8, 8, 7);
    device->SetRenderTargets(Targets(rgba, nullptr));
    programs.Bind(*device, kWhite);
    mesh.Draw(*device);
    EXPECT_EQ(device->GetPipelineCacheSize(), 5u);
    EXPECT_EQ(LastDraw().state.pipeline->colorAttachments[0].pixelFormat, uint32_t(mtl::kPixelFormatRGBA8Unorm));
    // No depth surface was passed to Targets, and 0 is Metal's invalid pixel format: the pipeline
    // declares no depth attachment.
    EXPECT_EQ(LastDraw().state.pipeline->depthAttachmentPixelFormat, 0u);
    EndFrame();
}

TEST_F(MetalDrawTest, AProgramMadeAfterAnotherWasDestroyedNeverGetsItsPipeline)
{
    Mesh mesh(*device);
    StartFrame();
    mtl::RenderPipelineState* first = nullptr;
    {
        ProgramPair programs(*device);
        programs.Bind(*device, kWhite);
        mesh.Draw(*device);
        // The extra reference keeps this pipeline's address taken until the end of the test.
        // Without it a new pipeline could land on the same address, and the pointer comparison
        // below would prove nothing.
        first = mtl::Retain(LastDraw().state.pipeline);
        device->DestroyGpuProgram(programs.vs);
        device->DestroyGpuProgram(programs.fs);
        // The programs were destroyed by hand, so the pair must not still point at them when its
        // scope ends.
        programs.vs = programs.fs = nullptr;
        // Destroying a bound program also unbinds it: its stage is no longer active.
        EXPECT_FALSE(device->IsShaderStageActive(1));
    }
    // The allocator may well hand the new programs the freed addresses.
    ProgramPair again(*device);
    again.Bind(*device, kWhite);
    mesh.Draw(*device);
    // Two entries: the first pipeline still counts after its programs are gone, and the new
    // programs add their own even if their addresses are the old ones.
    EXPECT_EQ(device->GetPipelineCacheSize(), 2u);
    EXPECT_NE(LastDraw().state.pipeline, first);
    EXPECT_EQ(LastDraw().state.pipeline->vertexFunction, static_cast<GpuProgramMetal*>(again.vs)->GetFunction());
    EXPECT_EQ(LastDraw().state.pipeline->fragmentFunction, static_cast<GpuProgramMetal*>(again.fs)->GetFunction());
    mtl::Release(first);
    EndFrame();
}

TEST_F(MetalDrawTest, BlendDescriptionsReachTheColourAttachment)
{
    struct Case
    {
        const char* what;
        GfxBlendState blend;
        bool enabled;
        // Expected values in Metal's numbering, while the blend description uses the engine's.
        // Only the colour half of the equation is compared; the alpha factors are not.
        uint32_t srcRGB, dstRGB, rgbOp, writeMask;
    };
    GfxBlendState opaque;
    GfxBlendState partialMask;
    // All channels but one. The factors stay at the opaque 1 and 0, yet blending is expected to be
    // enabled, because the mask alone is enough to turn it on.
    partialMask.writeMask = 14;
    GfxBlendState alpha;
    // Engine factors 5 and 10 come out as Metal's 4 and 5, source alpha and one minus source
    // alpha.
    alpha.srcBlend = alpha.srcBlendAlpha = 5;
    alpha.dstBlend = alpha.dstBlendAlpha = 10;
    // Starts as a copy of alpha blending, so its alpha factors stay 5 and 10 while the colour
    // factors become 2 and 9. Those two must arrive as 6 and 10, and operation 2 as 2.
    GfxBlendState reverse = alpha;
    reverse.blendOp = 2;
    reverse.srcBlend = 2;
    reverse.dstBlend = 9;
    const Case cases[] = {
        {"opaque", opaque, false, 1, 0, 0, 15},
        {"a partial write mask alone", partialMask, true, 1, 0, 0, 14},
        {"alpha blending", alpha, true, 4, 5, 0, 15},
        {"reverse subtract of destination colour", reverse, true, 6, 10, 2, 15},
    };
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    for (const Case& c : cases)
    {
        device->SetBlendState(device->CreateBlendState(c.blend));
        mesh.Draw(*device);
        const mtl::PipelineColorAttachment& a = LastDraw().state.pipeline->colorAttachments[0];
        EXPECT_EQ(a.blendingEnabled, c.enabled) << c.what;
        EXPECT_EQ(a.sourceRGBBlendFactor, c.srcRGB) << c.what;
        EXPECT_EQ(a.destinationRGBBlendFactor, c.dstRGB) << c.what;
        EXPECT_EQ(a.rgbBlendOperation, c.rgbOp) << c.what;
        EXPECT_EQ(a.writeMask, c.writeMask) << c.what;
    }
    // Equal descriptions are one state object.
    EXPECT_EQ(device->CreateBlendState(alpha), device->CreateBlendState(GfxBlendState(alpha)));
    EndFrame();
}

TEST_F(MetalDrawTest, DepthAndStencilStatesFollowTheTables)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    struct DepthCase
    {
        uint8_t func;
        uint32_t metal;
    };
    // A function above 0 becomes the Metal value one below it: 4 gives 3, 8 gives 7. Function 0
    // has no such neighbour and gives 7, Metal's "always", the same as 8.
    const DepthCase depthCases[] = {{0, 7}, {1, 0}, {2, 1}, {4, 3}, {5, 4}, {7, 6}, {8, 7}};
    for (const DepthCase& c : depthCases)
    {
        GfxDepthState d;
        d.depthFunc = c.func;
        d.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(d));
        mesh.Draw(*device);
        EXPECT_EQ(LastDraw().state.depthStencil->depthCompareFunction, c.metal) << "engine function " << int(c.func);
        EXPECT_FALSE(LastDraw().state.depthStencil->depthWriteEnabled);
    }

    // A back compare function of 0 leaves the back face without a stencil test.
    GfxStencilState stencil;
    stencil.readMask = 0x0F;
    // Compare functions shift by one here too, so 3 is expected as 2. The operations keep their
    // numbers, and 2, 5 and 6 are all different so that a mix-up of pass, fail and depth fail
    // would show.
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilFailOpFront = 5;
    stencil.stencilZFailOpFront = 6;
    stencil.stencilFuncBack = 0;
    // The reference value 7 is handed over beside the state, not inside its description, and is
    // checked on the encoder rather than on the depth-stencil object.
    device->SetStencilState(device->CreateStencilState(stencil), 7);
    mesh.Draw(*device);
    const mtl::DepthStencilState* ds = LastDraw().state.depthStencil;
    ASSERT_TRUE(ds->front.present);
    EXPECT_EQ(ds->front.compare, 2u);
    EXPECT_EQ(ds->front.depthStencilPass, 2u);
    EXPECT_EQ(ds->front.stencilFailure, 5u);
    EXPECT_EQ(ds->front.depthFailure, 6u);
    EXPECT_EQ(ds->front.readMask, 0x0Fu);
    EXPECT_FALSE(ds->back.present);
    EXPECT_EQ(LastDraw().state.stencilReference, 7u);

    // Before iOS 8.1 an inverted projection swaps the faces.
    SetMetalOSVersionAtLeast81(false);
    // The stencil state is not set again. The draw itself has to take the changed flag into
    // account and use an object whose back face holds the front's operations, with the front now
    // the one left without a test.
    device->SetInvertProjectionMatrix(true);
    mesh.Draw(*device);
    EXPECT_FALSE(LastDraw().state.depthStencil->front.present);
    ASSERT_TRUE(LastDraw().state.depthStencil->back.present);
    EXPECT_EQ(LastDraw().state.depthStencil->back.depthStencilPass, 2u);
    // The version is set through a free function and not on this device, so it is put back before
    // the test ends.
    SetMetalOSVersionAtLeast81(true);
    device->SetInvertProjectionMatrix(false);
    EndFrame();
}

TEST_F(MetalDrawTest, RasterStateCullModeWindingBiasAndFill)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    struct Case
    {
        int32_t cull;
        int32_t forced;
        // The first three flags each flip the winding, so what counts is whether an odd number of
        // them is set. Invert alone gives 1, invert with user backface gives 0, and all three
        // together give 1 again.
        bool userBackface, mirrored, invert, wireframe;
        // Metal's values: winding 0 is clockwise and 1 counter-clockwise, fill 0 is solid and 1 is
        // lines.
        uint32_t metalCull, winding, fill;
    };
    const Case cases[] = {
        {2, -1, false, false, false, false, 2, 0, 0},
        {2, -1, false, false, true, false, 2, 1, 0},
        {1, -1, true, false, true, false, 1, 0, 0},
        {1, -1, true, true, true, true, 1, 1, 1},
        // A forced mode other than -1 overrides the state's; cull mode 0 is always clockwise.
        {2, 0, false, false, true, false, 0, 0, 0},
        {0, 1, false, false, true, false, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        GfxRasterState r;
        r.cullMode = c.cull;
        // The state's bias and the global one add up: 2 + 1 = 3 and 0.5 + 0.25 = 0.75.
        r.depthBias = 2;
        r.slopeDepthBias = 0.5f;
        device->SetRasterState(device->CreateRasterState(r));
        device->SetForceCullMode(c.forced);
        device->SetUserBackfaceMode(c.userBackface);
        device->SetBackfaceMode(c.mirrored);
        device->SetInvertProjectionMatrix(c.invert);
        device->SetWireframe(c.wireframe);
        // Set again with the same values for each case. The sum must stay 3 each time, so the
        // global bias replaces the earlier one and does not pile up.
        device->SetGlobalDepthBias(1.0f, 0.25f);
        mesh.Draw(*device);
        const mtl::RenderState& s = LastDraw().state;
        EXPECT_EQ(s.cullMode, c.metalCull) << "cull " << c.cull << " forced " << c.forced;
        EXPECT_EQ(s.winding, c.winding) << "cull " << c.cull << " forced " << c.forced;
        EXPECT_EQ(s.fillMode, c.fill);
        EXPECT_FLOAT_EQ(s.depthBias, 3.0f);
        EXPECT_FLOAT_EQ(s.slopeScale, 0.75f);
    }
    // The override, the projection flag and wireframe would otherwise stay as the last case left
    // them.
    device->SetForceCullMode(-1);
    device->SetInvertProjectionMatrix(false);
    device->SetWireframe(false);
    EndFrame();
}

TEST_F(MetalDrawTest, TopologiesMapToMetalPrimitivesAndCountPrimitives)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    struct Case
    {
        int32_t topology;
        int32_t count;
        bool indexed;
        uint32_t primitive;
        // Worked out from the count: a list of 6 gives 6 / 3 = 2 triangles, a strip of 5 gives 5 -
        // 2 = 3, 4 line vertices give 4 / 2 = 2 lines, a line strip of 4 gives 4 - 1 = 3, and each
        // point is one.
        int32_t primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 6, true, mtl::kPrimitiveTriangle, 2},
        {1, 5, false, mtl::kPrimitiveTriangleStrip, 3},
        // The index data of quads already holds two triangles per quad.
        {2, 6, true, mtl::kPrimitiveTriangle, 2},
        {3, 4, false, mtl::kPrimitiveLine, 2},
        {4, 4, false, mtl::kPrimitiveLineStrip, 3},
        {5, 3, false, mtl::kPrimitivePoint, 3},
    };
    for (const Case& c : cases)
    {
        // The counter keeps running from case to case, so each case compares the difference its
        // own draw made.
        const int32_t before = device->GetFrameStats().counters.pipelineCounters[6];
        mesh.Draw(*device, 12, c.topology, c.indexed, c.count);
        EXPECT_EQ(LastDraw().primitiveType, c.primitive) << "topology " << c.topology;
        EXPECT_EQ(LastDraw().indexed, c.indexed);
        // The count reaches the encoder unchanged, as indices or as vertices depending on the kind
        // of draw; the primitive count is for the statistics alone.
        EXPECT_EQ(c.indexed ? LastDraw().indexCount : LastDraw().vertexCount, uint32_t(c.count));
        EXPECT_EQ(device->GetFrameStats().counters.pipelineCounters[6] - before, c.primitives) << "topology " << c.topology;
    }
    EndFrame();
}

TEST_F(MetalDrawTest, VertexFormatsFollowTheChannelFormatAndAnInvalidOneDrawsNothing)
{
    struct Case
    {
        uint8_t format;
        uint8_t dimension;
        uint32_t metal;
    };
    // Within a type the Metal format rises with the dimension: float n is 27 + n, half n is 23 + n
    // and byte n is n - 1. Colour is 9 whether its dimension says 1 or 4, since a colour is four
    // packed bytes either way.
    const Case cases[] = {
        {kChannelFormatFloat, 1, 28}, {kChannelFormatFloat, 2, 29}, {kChannelFormatFloat, 3, 30}, {kChannelFormatFloat, 4, 31},
        {kChannelFormatFloat16, 2, 25}, {kChannelFormatFloat16, 3, 26}, {kChannelFormatFloat16, 4, 27},
        {kChannelFormatColor, 4, 9}, {kChannelFormatColor, 1, 9},
        {kChannelFormatByte, 2, 1}, {kChannelFormatByte, 3, 2}, {kChannelFormatByte, 4, 3},
    };
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    for (const Case& c : cases)
    {
        // Zeroed for each case, so no channel but the two set below carries anything over from the
        // case before.
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        // Stream 1 at offset 4: the attribute must keep the offset and read from buffer index 2,
        // one above its stream number.
        layout.channels[kShaderChannelNormal] = {1, 4, c.format, c.dimension};
        mesh.declaration = device->GetVertexDeclaration(layout);
        mesh.Draw(*device);
        const mtl::PipelineAttribute& normal = LastDraw().state.pipeline->attributes[1];
        EXPECT_EQ(normal.format, c.metal) << "format " << int(c.format) << " dimension " << int(c.dimension);
        EXPECT_EQ(normal.offset, 4u);
        EXPECT_EQ(normal.bufferIndex, 2u);
    }
    // A one-component half has no Metal format: the pipeline fails once, is not retried, and the
    // draw is dropped instead of reaching the encoder without a pipeline.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat16, 1};
    mesh.declaration = device->GetVertexDeclaration(layout);
    const size_t drawsBefore = Encoder()->GetDraws().size();
    const size_t pipelinesBefore = device->GetPipelineCacheSize();
    // Both draws fall inside one capture. The exact comparison below then fails if the second draw
    // tries the pipeline again, as the message would be printed twice.
    testing::internal::CaptureStdout();
    mesh.Draw(*device);
    mesh.Draw(*device);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Metal: Error creating pipeline state: Render pipeline creation failed\nVertex attribute 1 has an invalid format.\n");
    EXPECT_EQ(Encoder()->GetDraws().size(), drawsBefore);
    // The failure takes up one cache entry. That entry is what lets the second draw find the bad
    // key and skip the creation.
    EXPECT_EQ(device->GetPipelineCacheSize(), pipelinesBefore + 1);
    EndFrame();
}

TEST_F(MetalDrawTest, AMissingChannelReadsTheDefaultAttributeAtIndexFive)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    programs.Bind(*device, kWhite);
    mesh.Draw(*device);
    const mtl::DrawRecord& draw = LastDraw();
    // TEXCOORD0 is generic attribute 2; the mesh has none.
    EXPECT_EQ(draw.state.pipeline->attributes[2].format, uint32_t(mtl::kVertexFormatFloat4));
    EXPECT_EQ(draw.state.pipeline->attributes[2].bufferIndex, 5u);
    // 16 bytes hold one float4, and with a step rate of 0 the stream does not advance: all
    // vertices read that same value.
    EXPECT_EQ(draw.state.pipeline->layouts[5].stride, 16u);
    EXPECT_EQ(draw.state.pipeline->layouts[5].stepRate, 0u);
    mtl::Buffer* defaults = draw.state.vertexBuffers[5].buffer;
    // Asserted before the contents are read: a missing or different buffer ends the test here.
    ASSERT_EQ(defaults, device->GetDefaultAttributeBuffer());
    float values[4];
    std::memcpy(values, defaults->GetContents(), 16);
    EXPECT_EQ(std::vector<float>(values, values + 4), std::vector<float>(4, 1.0f));
    // A mesh with every channel the shader reads binds no default stream.
    mesh.channels = VertexChannelBindings();
    mesh.channels.Bind(kShaderChannelVertex, 12);
    mesh.channels.Bind(kShaderChannelNormal, 13);
    // The slot still holds the default buffer from the first draw. Emptying it by hand makes the
    // null check below show that the second draw did not bind it.
    Encoder()->SetVertexBuffer(nullptr, 0, 5);
    mesh.Draw(*device);
    EXPECT_EQ(LastDraw().state.vertexBuffers[5].buffer, nullptr);
    EXPECT_FALSE(LastDraw().state.pipeline->layouts[5].present);
    EndFrame();
}

TEST_F(MetalDrawTest, DynamicBuffersReuseTheirRingAndNeverWriteABufferInFlight)
{
    VertexBuffer* vb = device->CreateVertexBuffer();
    const uint8_t bytes[64] = {1, 2, 3};
    // The data goes into all three ring buffers, not just the current one, which is why byte 2
    // reads 3 in each of them below.
    device->UpdateVertexBuffer(vb, 1, 0, 64, bytes, 0);
    mtl::Buffer* ring[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        ring[i] = GfxDeviceMetal::GetRingMetalBuffer(vb, i);
        ASSERT_NE(ring[i], nullptr);
        EXPECT_EQ(static_cast<uint8_t*>(ring[i]->GetContents())[2], 3);
    }
    // The same usage and size: the same three buffers. Another size: three new ones.
    device->UpdateVertexBuffer(vb, 1, 0, 64, bytes, 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(GfxDeviceMetal::GetRingMetalBuffer(vb, i), ring[i]);
    // Held here, so a new buffer cannot take an old one's address.
    for (mtl::Buffer* b : ring)
        mtl::Retain(b);
    // With null data the call only sets the size, here from 64 to 128 bytes.
    device->UpdateVertexBuffer(vb, 1, 0, 128, nullptr, 0);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(GfxDeviceMetal::GetRingMetalBuffer(vb, i), ring[i]);
        EXPECT_EQ(GfxDeviceMetal::GetRingMetalBuffer(vb, i)->GetLength(), 128u);
        mtl::Release(ring[i]);
    }

    // Writes: appends in one frame share a buffer, the next frame moves on.
    StartFrame();
    uint8_t* a = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 0, 32));
    mtl::Buffer* frameBuffer = GfxDeviceMetal::GetCurrentMetalBuffer(vb);
    // The ranges 0 to 32, 32 to 64 and 64 to 128 do not overlap, so nothing already handed out is
    // touched and the pointers stay offsets into the same memory.
    EXPECT_EQ(device->BeginVertexBufferWrite(vb, 32, 32), a + 32);
    EXPECT_EQ(device->BeginVertexBufferWrite(vb, 64, 64), a + 64);
    EXPECT_EQ(GfxDeviceMetal::GetCurrentMetalBuffer(vb), frameBuffer);
    std::memset(a, 0xAB, 128);
    // Writing over handed-out bytes moves on, keeping what the frame wrote for its earlier draws.
    uint8_t* again = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 0, 16));
    mtl::Buffer* rewritten = GfxDeviceMetal::GetCurrentMetalBuffer(vb);
    EXPECT_NE(rewritten, frameBuffer);
    // Byte 100 lies outside the 16 bytes asked for. It reads 0xAB because the new buffer starts
    // with a copy of what the frame had written.
    EXPECT_EQ(again[100], 0xAB);
    EndFrame();
    // Lets the finished frame complete, so the frames below start without older work in flight.
    mtl::FlushCompletions();

    // With the GPU three frames behind, the ring buffer next in turn is still being read: a new one
    // takes its place and the old one keeps its bytes.
    mtl::SetCompletionLag(3);
    std::vector<std::pair<mtl::Buffer*, uint8_t>> written;
    // Four frames, one more than the ring has buffers. With a lag of three the fourth frame comes
    // round to a buffer whose frame has not completed.
    for (uint8_t frame = 0; frame < 4; ++frame)
    {
        StartFrame();
        uint8_t* p = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 0, 128));
        std::memset(p, 0x10 + frame, 128);
        // Retained for two reasons: the bytes of a buffer that was replaced can still be read
        // below, and its address cannot be given to a later buffer.
        written.emplace_back(mtl::Retain(GfxDeviceMetal::GetCurrentMetalBuffer(vb)), uint8_t(0x10 + frame));
        EndFrame();
    }
    for (size_t i = 0; i < written.size(); ++i)
    {
        // Each frame wrote its own value, 0x10 for the first up to 0x13 for the last. A later
        // frame writing into an earlier buffer would leave the wrong one here.
        EXPECT_EQ(static_cast<uint8_t*>(written[i].first->GetContents())[0], written[i].second) << "frame " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(written[i].first, written[j].first) << "frames " << j << " and " << i << " wrote one buffer in flight";
    }
    for (auto& w : written)
        mtl::Release(w.first);

    // An update with usage 0 after usage 1 keeps one buffer.
    mtl::SetCompletionLag(0);
    mtl::FlushCompletions();
    device->UpdateVertexBuffer(vb, 0, 0, 64, bytes, 0);
    EXPECT_NE(GfxDeviceMetal::GetRingMetalBuffer(vb, 0), nullptr);
    EXPECT_EQ(GfxDeviceMetal::GetRingMetalBuffer(vb, 1), nullptr);
    EXPECT_EQ(GfxDeviceMetal::GetRingMetalBuffer(vb, 2), nullptr);
    LogCapture log;
    // The refused update leaves the buffer as it was: the next message still gives its size as 64
    // bytes.
    device->UpdateVertexBuffer(vb, 0, 0, 0, bytes, 0);
    EXPECT_TRUE(log.Contains("a buffer update of 0 bytes was refused"));
    // 60 + 8 = 68 passes the end at 64, so the write is refused with a null pointer and not cut
    // short.
    EXPECT_EQ(device->BeginVertexBufferWrite(vb, 60, 8), nullptr);
    EXPECT_TRUE(log.Contains("a buffer write of 8 bytes at 60 runs past its 64 bytes"));
    device->DeleteVertexBuffer(vb);
}

TEST_F(MetalDrawTest, ProgramTextsCompileOrReportWhyNot)
{
    struct Case
    {
        const char* text;
        bool supported;
        // 1 for a vertex program, 2 for a fragment one. It comes from the first line, so a program
        // that failed to compile still has it.
        int32_t kind;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) { return float4(0); }", true, 1, {}},
        {"metal_fs\nfragment half4 xlatMtlMain() { return half4(1); }", true, 2, {}},
        {"metal_fs\nfragment half4 main0() { return half4(1); }", false, 2, {"Metal: Failed to get shader entry point 'xlatMtlMain'\n"}},
        {"metal_vs\nvertex float4 xlatMtlMain( { return float4(0); }", false, 1,
            {"Compilation failed\nprogram_source:1: error: expected ')'\n\n", "vertex float4 xlatMtlMain( { return float4(0); }\n"}},
        {"metal_vs", false, 1, {}},
    };
    for (const Case& c : cases)
    {
        CreateGpuProgramOutput out;
        testing::internal::CaptureStdout();
        GpuProgram* program = device->CreateGpuProgram(c.text, out);
        const std::string printed = testing::internal::GetCapturedStdout();
        // A bad text still yields a program object. Failure shows in IsSupported and in the
        // printed output, and the object has to be destroyed like a good one.
        ASSERT_NE(program, nullptr) << c.text;
        EXPECT_EQ(program->IsSupported(), c.supported) << c.text;
        EXPECT_EQ(program->GetKind(), c.kind) << c.text;
        std::string expected;
        for (const std::string& line : c.printed)
            expected += line;
        EXPECT_EQ(printed, expected) << c.text;
        device->DestroyGpuProgram(program);
    }
}

TEST_F(MetalDrawTest, ConstantsAreConvertedByTheirBaseType)
{
    struct Case
    {
        const char* what;
        int32_t baseType;
        int32_t count;
        // Set for property blocks: a bool is then written as a four-byte int holding the value
        // itself, so 2.0 becomes 02 00 00 00 and not a single byte 1.
        bool otherTypesAsInt;
        float values[4];
        std::vector<uint8_t> bytes;
    };
    // The byte after each constant (0xEE) shows how far the write reached.
    const Case cases[] = {
        {"bool3", kParamTypeBool, 3, false, {0.0f, 2.0f, -1.0f, 5.0f}, {0, 1, 1, 0xEE}},
        {"bool1 of a property block", kParamTypeBool, 1, true, {2.0f, 0, 0, 0}, {2, 0, 0, 0, 0xEE}},
        {"half2", kParamTypeHalf, 2, false, {1.0f, -2.0f, 0, 0}, {0x00, 0x3C, 0x00, 0xC0, 0xEE}},
        {"short2", kParamTypeShort, 2, false, {-3.7f, 300.9f, 0, 0}, {0xFD, 0xFF, 0x2C, 0x01, 0xEE}},
        {"int1", kParamTypeInt, 1, false, {-7.9f, 1, 1, 1}, {0xF9, 0xFF, 0xFF, 0xFF, 0xEE}},
        {"uint1", kParamTypeUInt, 1, false, {3.5f, 1, 1, 1}, {0x03, 0x00, 0x00, 0x00, 0xEE}},
        {"float1", kParamTypeFloat, 1, false, {1.0f, 9, 9, 9}, {0x00, 0x00, 0x80, 0x3F, 0xEE}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(20, 0xEE);
        WriteMetalConstant(out.data(), c.baseType, c.values, c.count, c.otherTypesAsInt);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(c.bytes.size())), c.bytes) << c.what;
        // One less than the listed bytes, as the last of them is the untouched marker: bool3 lists
        // 4 and takes 3.
        EXPECT_EQ(GetMetalConstantBytes(c.baseType, c.count, c.otherTypesAsInt), int32_t(c.bytes.size()) - 1) << c.what;
    }

    // Through the device: a bool3 written from (0, 2, -1) reaches the draw's block as 0, 1, 1.
    ProgramPair programs(*device, false);
    programs.vsParams.AddConstantBuffer(0, 16, 0);
    // Three one-byte bools at offset 4 fill bytes 4 to 6, the range compared below.
    programs.vsParams.AddVectorParam("_Flags", 4, kParamTypeBool, 3, 0, nullptr);
    programs.vsParams.MakeReady();
    Mesh mesh(*device);
    StartFrame();
    const float flags[4] = {0.0f, 2.0f, -1.0f, 7.0f};
    programs.Bind(*device, flags);
    mesh.Draw(*device);
    const mtl::ConstantSnapshot& block = LastDraw().vertexConstants;
    // The slice below runs up to byte 7, so a shorter block has to stop the test first.
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.begin() + 7), (std::vector<uint8_t>{0, 1, 1}));
    EndFrame();
}

TEST_F(MetalDrawTest, PropertyBlocksAndBuiltinMatricesStayInsideTheirConstantBuffer)
{
    // A constant and a matrix said to lie past the 80 bytes the buffer has.
    ProgramPair programs(*device, false);
    // Of the four parameters, _Color at 0 to 16 and _Half at 16 to 48 fit into the 80 bytes; the
    // other two start inside but end outside.
    programs.vsParams.AddConstantBuffer(0, 80, 0);
    programs.vsParams.AddMatrixParam("glstate_matrix_mvp", 32, kParamTypeFloat, 4, 4, 0, nullptr);
    programs.vsParams.AddVectorParam("_Color", 0, kParamTypeFloat, 4, 0, nullptr);
    programs.vsParams.AddVectorParam("_Far", 72, kParamTypeFloat, 4, 0, nullptr);
    programs.vsParams.AddMatrixParam("_Half", 16, kParamTypeHalf, 4, 4, 0, nullptr);
    programs.vsParams.MakeReady();
    Mesh mesh(*device);
    StartFrame();
    std::vector<float> values(4 + 17 + 4 + 17, 0.0f);
    programs.Bind(*device, values.data());
    // Looked up after Bind, once the block for this draw has its place in the ring. The base is
    // the block's byte offset in the shared buffer.
    mtl::Buffer* constants = device->GetConstantBuffer(device->GetConstantRingSlot());
    const int32_t base = device->GetConstantRingBase();
    uint8_t* block = static_cast<uint8_t*>(constants->GetContents()) + base;
    // Marks bytes 80 to 127, just behind the block. A full write of the matrix would reach byte 95
    // and one of _Far byte 87, so either would break the pattern.
    std::memset(block + 80, 0x5A, 48);

    ShaderPropertyBlock properties;
    const float far[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    properties.AddVector(MakePropertyName("_Far"), far);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    properties.AddProperty(MakePropertyName("_Half"), matrix, 4, 4, 1);
    device->ApplyShaderPropertyBlock(properties);
    mesh.Draw(*device);
    // The MVP at 32 would end at 96 and _Far at 88: neither is written; the next block's bytes stay.
    for (int i = 80; i < 128; ++i)
        EXPECT_EQ(block[i], 0x5A) << "byte " << i;
    // The half matrix fits (16 halves at 16..48): written as halves.
    uint16_t h[2];
    std::memcpy(h, block + 16, 4);
    EXPECT_EQ(h[0], 0x0000);
    // Element 1 is 1.0, which is 0x3C00 as a half. Written as floats, bytes 16 to 19 would hold
    // 0.0 alone and this would read 0.
    EXPECT_EQ(h[1], 0x3C00);
    EndFrame();
}

TEST_F(MetalDrawTest, TexturesBindOnceTheyAreKnownWithSamplersSharedBySettings)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    // An ID with no texture behind it until the upload further down.
    const TextureID unknown = device->CreateTextureID();
    const TextureID a = device->CreateTextureID();
    const TextureID b = device->CreateTextureID();
    const uint8_t pixels[16] = {};
    device->UploadTexture2D(a, 2, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    device->UploadTexture2D(b, 2, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    device->SetTextureParams(a, 2, 1, 0, 0, 0.0f, false, 0);
    // Differs from the settings of a in one value, 4 instead of 0, which alone must lead to a
    // separate sampler.
    device->SetTextureParams(b, 2, 1, 0, 4, 0.0f, false, 0);
    StartFrame();
    programs.Bind(*device, kWhite);
    GfxTextureParam unit = {3, 3, unknown};
    device->SetTextures(2, 1, &unit);
    mesh.Draw(*device);
    // The draw still goes through, with nothing bound at index 3.
    EXPECT_EQ(LastDraw().state.fragmentTextures[3], nullptr);
    // The ID is tried again once its texture exists.
    device->UploadTexture2D(unknown, 2, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    // The same unit description as before. If the device had noted the ID as bound on the first
    // try, this call would look like a repeat and the texture would stay null.
    device->SetTextures(2, 1, &unit);
    mesh.Draw(*device);
    EXPECT_EQ(LastDraw().state.fragmentTextures[3], GetTextureObjectMetal(unknown));

    const size_t samplersBefore = device->GetSamplerCacheSize();
    GfxTextureParam units[2] = {{0, 0, a}, {1, 1, b}};
    device->SetTextures(2, 2, units);
    mesh.Draw(*device);
    const mtl::SamplerState* sa = LastDraw().state.fragmentSamplers[0];
    const mtl::SamplerState* sb = LastDraw().state.fragmentSamplers[1];
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    EXPECT_NE(sa, sb);
    EXPECT_EQ(device->GetSamplerCacheSize(), samplersBefore + 2);
    EXPECT_EQ(sa->minFilter, 1u);
    EXPECT_EQ(sa->mipFilter, 1u);
    EXPECT_EQ(sa->sAddressMode, 2u);
    // A setting of 0 arrives as 1, the lowest anisotropy Metal accepts.
    EXPECT_EQ(sa->maxAnisotropy, 1u);
    EXPECT_EQ(sb->maxAnisotropy, 4u);
    // The label is made from the filter and wrap settings; the anisotropy of 4 does not appear in
    // it.
    EXPECT_EQ(sb->label, "Sampler_flt1_wrap0");
    // Trilinear clamped: linear mips, clamp to edge.
    device->SetTextureParams(a, 2, 2, 1, 0, 0.0f, true, 0);
    // Unit 0 goes to b and then back to a, so the last call changes the unit's texture instead of
    // repeating it, and the draw shows the sampler for a's new settings.
    units[0].textureID = b;
    device->SetTextures(2, 1, units);
    units[0].textureID = a;
    device->SetTextures(2, 1, units);
    mesh.Draw(*device);
    EXPECT_EQ(LastDraw().state.fragmentSamplers[0]->mipFilter, 2u);
    EXPECT_EQ(LastDraw().state.fragmentSamplers[0]->sAddressMode, 0u);
    EndFrame();
    for (TextureID id : {unknown, a, b})
        device->DeleteTexture(id);
}
