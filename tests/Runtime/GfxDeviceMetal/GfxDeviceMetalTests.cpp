// The Metal device on the software layer and the headless shell's Metal entries: start-up, passes
// and read-back, uploads, the blit program, pipelines, vertex streams and the constant ring.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDeviceMetal/MetalClasses.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "tests/Runtime/GfxDeviceMetal/MetalDeviceFixture.h"

using namespace metaltest;

TEST_F(GfxDeviceMetalTest, StartsAsRenderer16WithMetalCaps)
{
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    // The start-up text is searched rather than compared whole, so other lines may be printed
    // around these two without failing the test.
    EXPECT_NE(startOutput.find("Init: screen size 640x480"), std::string::npos);
    EXPECT_NE(startOutput.find("Initializing Metal device caps"), std::string::npos);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererString, "Orvix Software Metal Device");
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_FALSE(caps.usesOpenGLConventions);
    // No light-stage shader runs here: both deferred paths fall back to forward.
    EXPECT_FALSE(caps.hasDeferredShading || caps.hasDeferredRenderLoops);
    EXPECT_TRUE(caps.supportsTextureFormat[14] && caps.supportsTextureFormat[33] && caps.supportsTextureFormat[47]);
    EXPECT_FALSE(caps.supportsTextureFormat[9]);
    // DXT has no Metal pixel format.
    EXPECT_FALSE(caps.supportsTextureFormat[10] || caps.supportsTextureFormat[11] || caps.supportsTextureFormat[12]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
}

// Shadows on the Metal layer: native comparison and screen-space receivers, but no cascades and no
// collection into a screen-space texture, so directional receivers sample the single map.
TEST_F(GfxDeviceMetalTest, ShadowCapsKeepReceiversButNoCascadesOrCollection)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.hasShadowMaps);
    EXPECT_TRUE(caps.supportsScreenSpaceShadows);
    EXPECT_FALSE(caps.hasCascadedShadowMaps);
    EXPECT_FALSE(caps.hasScreenSpaceShadows);
}

TEST_F(GfxDeviceMetalTest, FramesPresentTheRecordAndAClearReadsBack)
{
    // The player's timing block numbered so that the record's timing words read 100 + their index:
    // each 64-bit count low word first, the fixed-step count in word 18.
    FrameTimingStats& timing = GetFrameTimingStats();
    // The order of this array is part of the check: entry i must land in record words 2i and 2i +
    // 1, so swapping two entries makes the word loop at the end fail.
    uint64_t* const ticks[7] = {&timing.fixedBehaviourTicks, &timing.physicsTicks, &timing.behaviourTicks, &timing.delayedCallTicks,
        &timing.skinningTicks, &timing.animationTicks, &timing.renderTicks};
    // For i = 3 the count gets 106 in its low half and 107 in its high half, so words 6 and 7 read
    // 106 and 107. A record that wrote the high word first, or cut the count to 32 bits, would
    // show at once.
    for (uint64_t i = 0; i < 7; ++i)
        *ticks[i] = (uint64_t(101 + 2 * i) << 32) | (100 + 2 * i);
    timing.fixedStepCount = 114;
    // The present counter runs on across tests, so only its growth over these three frames is
    // compared.
    const int32_t presentsBefore = GetMetalPresentCount();
    ProgramPair programs(*device);
    Mesh mesh(*device);
    for (int frame = 0; frame < 3; ++frame)
    {
        StartFrame();
        const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
        ASSERT_NE(Encoder(), nullptr);
        EXPECT_EQ(Encoder()->GetColorLoadAction(0), uint32_t(mtl::kLoadActionClear));
        // Only the last frame reads back, adds statistics and draws, because the record examined
        // below is the one left by the last present. The screenshot comes before the draw, so its
        // pixels show the clear alone.
        if (frame == 2)
        {
            uint8_t pixels[4 * 4 * 4] = {};
            ASSERT_TRUE(device->CaptureScreenshot(10, 10, 4, 4, pixels));
            EXPECT_EQ(pixels[0], 0);
            EXPECT_EQ(pixels[1], 255);
            EXPECT_EQ(pixels[2], 0);
            EXPECT_EQ(pixels[3], 255);
            // The three arguments do not land in the order they are passed: 6 and 9 are expected
            // in words 29 and 30, while the last one, 2, is expected in word 28.
            device->AddDrawCallStats(6, 9, 2);
            // One DrawBuffers call of one range: one triangle of three vertices.
            programs.Bind(*device, color);
            mesh.Draw(*device);
        }
        EndFrame();
    }
    // Completions can arrive after the frame that caused them. Without this flush, completedFrame
    // could still trail frameIndex in the last check.
    mtl::FlushCompletions();
    // Clears the shared timing block so that the made-up counts do not reach later tests. The
    // record is still expected to hold them afterwards, so it must have its own copy rather than
    // read the block again.
    timing = FrameTimingStats();
    EXPECT_EQ(GetMetalPresentCount() - presentsBefore, 3);
    const uint32_t* record = GetMainDisplayPresentRecord();
    for (uint32_t word = 0; word < 14; ++word)
        EXPECT_EQ(record[word], 100u + word) << "timing word " << word;
    EXPECT_EQ(record[18], 114u);
    EXPECT_EQ(record[19], 1u);
    EXPECT_EQ(record[22], 1u);
    EXPECT_EQ(record[23], 1u);
    EXPECT_EQ(record[24], 3u);
    EXPECT_EQ(record[27], 1u);
    EXPECT_EQ(record[28], 2u);
    EXPECT_EQ(record[29], 6u);
    EXPECT_EQ(record[30], 9u);
    EXPECT_EQ(GetHeadlessMetalLayer()->GetPresentedCount(), 3);
    EXPECT_EQ(GetMetalState().completedFrame.load(), GetMetalState().frameIndex.load());
}

TEST_F(GfxDeviceMetalTest, ViewportIsFlippedAgainstTheBackBuffer)
{
    StartFrame();
    RectInt rect;
    rect.width = int32_t(kWidth);
    rect.height = 100;
    device->SetViewport(rect);
    const float black[4] = {};
    device->Clear(kClearColor, black, 1.0f, 0);
    ASSERT_NE(Encoder(), nullptr);
    // The engine measures y from the bottom and Metal from the top. With a back buffer 480 high, a
    // rectangle 100 high at y = 0 starts at 480 - 0 - 100 = 380.
    EXPECT_EQ(Encoder()->GetState().viewport.originY, 380.0);
    EXPECT_EQ(Encoder()->GetState().viewport.height, 100.0);
    // The flip applies only to what the encoder receives; the device still reports the rectangle
    // in the engine's own terms. Code that saves and restores the viewport would otherwise flip it
    // twice.
    EXPECT_EQ(device->GetViewport().y, 0);
    EndFrame();
}

TEST_F(GfxDeviceMetalTest, UploadsConvertRecreateAndRefuse)
{
    const TextureID id = device->CreateTextureID();
    // Four tightly packed three-byte pixels, 12 bytes in all. The second one, at (1, 0), is pure
    // green; after the upload it must read 255 in green and also 255 in alpha, which the source
    // does not have and the conversion fills in.
    const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    device->UploadTexture2D(id, 2, rgb, sizeof rgb, 2, 2, 3, 1, 0, 0, 0);
    mtl::Texture* texture = GetTextureObjectMetal(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixelFormat(), uint32_t(mtl::kPixelFormatRGBA8Unorm));
    uint8_t pixel[4];
    texture->GetBytes(pixel, 4, mtl::MakeRegion(1, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    // Only the last argument differs from the first upload, and it now selects the sRGB format. A
    // Metal texture's pixel format is fixed at creation, so the id gets a new object. The pointer
    // fetched earlier may be stale from here on, which is why each later check looks the id up
    // again.
    device->UploadTexture2D(id, 2, rgb, sizeof rgb, 2, 2, 3, 1, 0, 0, 1);
    EXPECT_EQ(GetTextureObjectMetal(id)->GetPixelFormat(), uint32_t(mtl::kPixelFormatRGBA8Unorm_sRGB));
    // Short data is refused and keeps the texture.
    device->UploadTexture2D(id, 2, rgb, 4, 4, 4, 3, 1, 0, 0, 1);
    EXPECT_EQ(GetTextureObjectMetal(id)->GetWidth(), 2u);
    // A sub-upload names its level and is converted to the texture's format.
    const uint8_t one[3] = {1, 2, 3};
    device->UploadTextureSubData2D(id, one, 3, 0, 0, 1, 1, 1, 3, 1);
    // The pixel was written at column 0, row 1, and is read back from there. Its bytes 1, 2, 3
    // keep their order, as the texture is RGBA and raw bytes are not passed through the sRGB
    // curve.
    GetTextureObjectMetal(id)->GetBytes(pixel, 4, mtl::MakeRegion(0, 1, 0, 1, 1, 1), 0);
    EXPECT_EQ(pixel[0], 1);
    EXPECT_EQ(pixel[2], 3);
    device->DeleteTexture(id);
    EXPECT_EQ(GetTextureObjectMetal(id), nullptr);
}

TEST_F(GfxDeviceMetalTest, BlitBuildsOnePipelinePerPixelFormat)
{
    BlitProgramMetal blit;
    mtl::Device* metal = GetMetalState().device;
    // The device's count also includes pipelines made elsewhere, so the checks compare against
    // this starting value.
    const int32_t before = metal->GetCounts().pipelines;
    RenderSurfaceMetal* a = static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0));
    RenderSurfaceMetal* b = static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 0, 0));
    RenderSurfaceMetal* c = static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 7, 0));
    EXPECT_TRUE(PrepareBlitMetal(blit, metal, a));
    EXPECT_TRUE(PrepareBlitMetal(blit, metal, b));
    // The second surface is a different texture of the same pixel format, and it reuses the first
    // one's pipeline. The third has another format and must add one, since a Metal pipeline only
    // fits attachments of the format it was built for.
    EXPECT_EQ(metal->GetCounts().pipelines, before + 1);
    EXPECT_TRUE(PrepareBlitMetal(blit, metal, c));
    EXPECT_EQ(metal->GetCounts().pipelines, before + 2);
    // pipelineState follows the surface prepared last, so it now describes the third one. A caller
    // has to prepare for its destination before it blits.
    EXPECT_EQ(blit.pipelineState->colorAttachments[0].pixelFormat, uint32_t(mtl::kPixelFormatRGBA8Unorm));
    RenderSurfaceHandle handles[3] = {a, b, c};
    for (RenderSurfaceHandle& h : handles)
        device->DestroyRenderSurface(h);
}

TEST_F(GfxDeviceMetalTest, TwoDrawsShareAPipelineStreamsAndCarriedConstants)
{
    ProgramPair programs(*device);
    ASSERT_TRUE(programs.vs->IsSupported() && programs.fs->IsSupported());
    Mesh mesh(*device);
    StartFrame();
    Matrix4x4f projection;
    projection.SetIdentity();
    device->SetProjectionMatrix(projection);
    Matrix4x4f world;
    // The matrix is stored by columns, so the translation sits in floats 12 to 14. The checks
    // below read x = 2 at byte 48 and y = 3 at byte 52.
    world.SetTranslate(Vector3f(2.0f, 3.0f, 4.0f));
    device->SetWorldMatrix(world.GetPtr());
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    programs.Bind(*device, red);
    mesh.Draw(*device);
    ShaderPropertyBlock block;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    block.AddVector(MakePropertyName("_Color"), blue);
    // Nothing is bound again between the two draws. The block changes _Color alone, so the second
    // draw depends on the device keeping every other constant from the first.
    device->ApplyShaderPropertyBlock(block);
    mesh.Draw(*device);

    ASSERT_NE(Encoder(), nullptr);
    const auto& draws = Encoder()->GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    // An absolute count: both draws must resolve to the same cache entry, and nothing may have
    // been cached before them on this device.
    EXPECT_EQ(device->GetPipelineCacheSize(), 1u);
    EXPECT_EQ(draws[0].state.pipeline, draws[1].state.pipeline);
    // Vertex buffer slot 0 carries the constants, so the mesh's streams are shifted up by one:
    // streams[0] is at slot 1 and streams[1] at slot 2.
    for (uint32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(draws[0].state.vertexBuffers[i].buffer, GfxDeviceMetal::GetCurrentMetalBuffer(mesh.streams[i - 1]));
    // Attribute 2 reads from slot 5, the default attribute buffer. Its constant step function does
    // not advance per vertex, so all vertices see the same value.
    EXPECT_EQ(draws[0].state.vertexBuffers[5].buffer, device->GetDefaultAttributeBuffer());
    EXPECT_EQ(draws[0].state.pipeline->layouts[5].stepFunction, uint32_t(mtl::kStepFunctionConstant));
    EXPECT_EQ(draws[0].state.pipeline->attributes[2].bufferIndex, 5u);
    // The MVP (the device projection maps z; translation stays) at 0, the colour at 64.
    EXPECT_FLOAT_EQ(FloatAt(draws[0].vertexConstants, 12 * 4), 2.0f);
    EXPECT_FLOAT_EQ(FloatAt(draws[0].vertexConstants, 13 * 4), 3.0f);
    // The colour's four floats start at byte 64, right after the 64-byte matrix. Red is at 64 and
    // blue at 64 + 2 * 4 = 72, so these two offsets tell red from blue in both draws.
    EXPECT_FLOAT_EQ(FloatAt(draws[0].vertexConstants, 64), 1.0f);
    EXPECT_FLOAT_EQ(FloatAt(draws[0].vertexConstants, 72), 0.0f);
    // The second draw's block is the first carried forward, with only the colour changed.
    EXPECT_NE(draws[0].state.vertexBuffers[0].offset, draws[1].state.vertexBuffers[0].offset);
    EXPECT_TRUE(std::equal(draws[0].vertexConstants.begin(), draws[0].vertexConstants.begin() + 64, draws[1].vertexConstants.begin()));
    EXPECT_FLOAT_EQ(FloatAt(draws[1].vertexConstants, 64), 0.0f);
    EXPECT_FLOAT_EQ(FloatAt(draws[1].vertexConstants, 72), 1.0f);
    EndFrame();
}

TEST_F(GfxDeviceMetalTest, ConstantRingWrapsWithoutTouchingBlocksInFlight)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    // The GPU holds back the last four frames: every ring slot is still in flight when reached.
    mtl::SetCompletionLag(4);
    // Each buffer is retained while it is in this list. Otherwise a freed buffer's address could
    // be handed to a new one, and the pointer comparison below would take them for the same
    // buffer.
    std::vector<std::pair<mtl::Buffer*, std::vector<uint8_t>>> firstBlocks;
    for (int frame = 0; frame < 6; ++frame)
    {
        StartFrame();
        // The red channel carries the frame's number, which marks each block with the frame that
        // wrote it.
        const float color[4] = {float(frame), 0.0f, 0.0f, 1.0f};
        programs.Bind(*device, color);
        mesh.Draw(*device);
        const mtl::DrawRecord& draw = Encoder()->GetDraws().back();
        const mtl::BoundBuffer& bound = draw.state.vertexBuffers[0];
        // 80 bytes are the whole block: the 64-byte matrix and the 16-byte colour, so the frame
        // number lies at byte 64 of the copy.
        firstBlocks.emplace_back(mtl::Retain(bound.buffer), std::vector<uint8_t>(static_cast<uint8_t*>(bound.buffer->GetContents()) + bound.offset,
            static_cast<uint8_t*>(bound.buffer->GetContents()) + bound.offset + 80));
        EndFrame();
    }
    // Each in-flight frame's block still holds what its draw read.
    for (size_t i = 0; i < firstBlocks.size(); ++i)
    {
        const float expected = float(i);
        float stored;
        std::memcpy(&stored, firstBlocks[i].second.data() + 64, 4);
        EXPECT_EQ(stored, expected);
        // With a lag of four, a frame's buffer has to differ from those of the next three. Frame 0
        // is compared with frames 1, 2 and 3, while frame 4 may come round to the same buffer
        // again.
        for (size_t j = i + 1; j < firstBlocks.size() && j < i + 4; ++j)
            EXPECT_NE(firstBlocks[i].first, firstBlocks[j].first) << "frames " << i << " and " << j << " share a constant buffer in flight";
    }
    // Within a frame a block that would cross the buffer's end starts the next buffer.
    StartFrame();
    const float color[4] = {7.0f, 0.0f, 0.0f, 1.0f};
    const int32_t slot = device->GetConstantRingSlot();
    // Two draws more than the number of 128-byte blocks that fit in one buffer, so blocks of that
    // size run past its end within a single frame. The slot recorded just before must then have
    // changed.
    for (int i = 0; i < GfxDeviceMetal::kConstantBufferSize / 128 + 2; ++i)
    {
        programs.Bind(*device, color);
        mesh.Draw(*device);
    }
    EXPECT_NE(device->GetConstantRingSlot(), slot);
    EndFrame();
    for (auto& block : firstBlocks)
        mtl::Release(block.first);
}

TEST_F(GfxDeviceMetalTest, DynamicBufferWritesStayInBoundsAndStepTheRing)
{
    VertexBuffer* vb = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(vb, 1, 0, 64, nullptr, 0);
    StartFrame();
    uint8_t* first = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 0, 32));
    mtl::Buffer* firstBuffer = GfxDeviceMetal::GetCurrentMetalBuffer(vb);
    // Bytes 32 to 63 were not handed out yet this frame, so the write can go on in the same
    // buffer, directly behind the first 32 bytes. This is the cheap path for data appended piece
    // by piece.
    uint8_t* appended = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 32, 32));
    EXPECT_EQ(appended, first + 32);
    // Rewriting bytes the frame already handed out moves to the next ring buffer.
    device->BeginVertexBufferWrite(vb, 0, 16);
    EXPECT_NE(GfxDeviceMetal::GetCurrentMetalBuffer(vb), firstBuffer);
    // Bytes 60 to 67 would pass the end of the 64-byte buffer. The answer is null, so callers must
    // test the pointer before they write.
    EXPECT_EQ(device->BeginVertexBufferWrite(vb, 60, 8), nullptr);
    EndFrame();
    device->DeleteVertexBuffer(vb);
}

// Before the host made the main display there is no Metal device object: the start-up says the
// screen size it has (none) and makes no device.
TEST(MetalStartUp, WithoutAMetalDeviceObjectNoDeviceIsMade)
{
    // This test does not use the fixture, yet a display may be left from tests run earlier in the
    // process. It is torn down to get the state before start-up, and remembered so that one can be
    // put back.
    const bool hadDisplay = IsMetalMainDisplayCreated();
    if (hadDisplay)
        DestroyHeadlessMetal();
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    // Compared whole, unlike the start-up text of the first test: after the screen size nothing
    // more may be printed, which shows that start-up stops there.
    EXPECT_EQ(output, "Init: screen size 0x0\n");
    EXPECT_EQ(GetMetalDeviceObject(), nullptr);
    // Later tests may count on a display being there. The new one is 64 x 64, whatever size the
    // old one had.
    if (hadDisplay)
    {
        ASSERT_NE(CreateHeadlessMetal(64, 64), nullptr);
    }
}

TEST_F(GfxDeviceMetalTest, TheFinalBlitDrawsTheSourceOverTheWholeDestination)
{
    BlitProgramMetal blit;
    mtl::Device* metal = GetMetalState().device;
    StartFrame();
    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    ASSERT_TRUE(PrepareBlitMetal(blit, metal, back));
    ASSERT_NE(blit.pipelineState, nullptr);
    EXPECT_EQ(blit.pipelineState->label, "Final Blit");
    EXPECT_EQ(blit.pipelineState->colorAttachments[0].pixelFormat, uint32_t(mtl::kPixelFormatBGRA8Unorm));
    EXPECT_EQ(blit.pipelineState->attributes[0].format, uint32_t(mtl::kVertexFormatFloat4));
    EXPECT_EQ(blit.pipelineState->layouts[0].stride, 16u);
    // (x, y, u, v): texture coordinate (0, 0) at the top-left corner, (1, 1) at the bottom-right.
    const float* quad = static_cast<const float*>(blit.vertexBuffer->GetContents());
    // Each vertex is four floats, so the third starts at float 8. Clip space has y pointing up
    // while texture rows run down; pairing y = 1 with v = 0 therefore keeps the picture upright.
    EXPECT_EQ(std::vector<float>(quad, quad + 4), (std::vector<float>{-1, 1, 0, 0}));
    EXPECT_EQ(std::vector<float>(quad + 8, quad + 12), (std::vector<float>{1, -1, 1, 1}));

    RenderSurfaceHandle offscreen = Color(16, 16, 0);
    const float clear[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    device->SetRenderTargets(Targets(offscreen, nullptr));
    device->Clear(kClearColor, clear, 1.0f, 0);
    // The call names only the source. The current target is still the offscreen surface, yet the
    // pass must render into the back buffer that the blit was prepared for.
    BlitTextureMetal(blit, metal, offscreen->textureID);
    EXPECT_EQ(Encoder(), nullptr);
    // The blit has already ended its pass, so there is no current encoder to ask. The pass is
    // found as the newest one in the command buffer's list instead.
    const mtl::RenderCommandEncoder* pass = GetMetalState().commandBuffer->GetRenderEncoders().back();
    ASSERT_EQ(pass->GetDraws().size(), 1u);
    const mtl::DrawRecord& draw = pass->GetDraws()[0];
    EXPECT_EQ(pass->GetColorTexture(0), TextureOf(back));
    // The old contents need not be loaded because the quad covers every pixel. A smaller quad
    // would leave undefined pixels around it.
    EXPECT_EQ(pass->GetColorLoadAction(0), uint32_t(mtl::kLoadActionDontCare));
    EXPECT_EQ(draw.state.pipeline, blit.pipelineState);
    EXPECT_EQ(draw.state.fragmentTextures[0], TextureOf(offscreen));
    EXPECT_EQ(draw.state.vertexBuffers[0].buffer, blit.vertexBuffer);
    // Two triangles of three indices each, sharing the quad's four corners.
    EXPECT_EQ(draw.indexCount, 6u);
    EXPECT_EQ(draw.indexBuffer, blit.indexBuffer);
    EXPECT_EQ(draw.state.cullMode, 0u);
    // An unknown source draws nothing: its pass is only ended.
    BlitTextureMetal(blit, metal, 0);
    // The earlier blit's pass holds one draw, so an empty newest pass also proves that this call
    // opened a pass of its own.
    EXPECT_TRUE(GetMetalState().commandBuffer->GetRenderEncoders().back()->GetDraws().empty());
    // The offscreen surface was the last target set, so the back buffer is made current again
    // before the frame is finished.
    device->SetRenderTargets(Targets(back, device->GetBackBufferDepthSurface()));
    EndFrame();
}

TEST_F(GfxDeviceMetalTest, AClassTheBundleLacksLeavesItsObjectsUnmade)
{
    mtl::Bundle* bundle = GetMetalBundle();
    bundle->HideClass("MTLSamplerDescriptor");
    // Hiding a class does not touch pointers that were already looked up; the table has to be
    // loaded again before the class is missing from it.
    LoadMetalClasses();
    EXPECT_EQ(GetMetalClass(kMTLSamplerDescriptor), nullptr);
    EXPECT_NE(GetMetalClass(kMTLTextureDescriptor), nullptr);
    // The name stays available when the class itself is not, so a message can still say which
    // class was not found.
    EXPECT_STREQ(GetMetalClassName(kMTLSamplerDescriptor), "MTLSamplerDescriptor");
    ProgramPair programs(*device);
    Mesh mesh(*device);
    const TextureID id = device->CreateTextureID();
    const uint8_t pixel[4] = {};
    device->UploadTexture2D(id, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    StartFrame();
    const float white[4] = {1, 1, 1, 1};
    programs.Bind(*device, white);
    const GfxTextureParam unit = {0, 0, id};
    device->SetTextures(2, 1, &unit);
    mesh.Draw(*device);
    // The texture is bound; without a sampler class there is no sampler state to bind with it.
    EXPECT_EQ(Encoder()->GetDraws().back().state.fragmentTextures[0], GetTextureObjectMetal(id));
    EXPECT_EQ(Encoder()->GetDraws().back().state.fragmentSamplers[0], nullptr);
    EndFrame();
    device->DeleteTexture(id);
    bundle->HideClass("");
    // The class table is shared by the whole process. Without this reload, later tests would run
    // without samplers.
    LoadMetalClasses();
    EXPECT_NE(GetMetalClass(kMTLSamplerDescriptor), nullptr);
}

TEST_F(GfxDeviceMetalTest, NamesBecomeTheMetalObjectsLabels)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    // The name is given before the first draw, since the pipeline is built when a draw needs it
    // and a Metal pipeline's label is set on its descriptor beforehand.
    device->SetGpuProgramName(programs.fs, "Hidden/Tinted");
    const TextureID id = device->CreateTextureID();
    const uint8_t pixel[4] = {};
    device->UploadTexture2D(id, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    device->SetTextureName(id, "Puck");
    // Id 0 stands for no texture, and naming it must do nothing.
    device->SetTextureName(0, "nothing");
    // Two samples make the surface own a second texture, the one it resolves into. Both must get
    // the name.
    RenderSurfaceHandle target = Color(8, 8, 7, 2);
    device->SetRenderSurfaceName(target, "Reflection");
    device->SetVertexBufferName(mesh.streams[0], "Rink");
    EXPECT_EQ(GetTextureObjectMetal(id)->GetLabel(), "Puck");
    EXPECT_EQ(TextureOf(target)->GetLabel(), "Reflection");
    EXPECT_EQ(ExtraOf(target)->GetLabel(), "Reflection");
    EXPECT_EQ(GfxDeviceMetal::GetCurrentMetalBuffer(mesh.streams[0])->GetLabel(), "Rink");
    StartFrame();
    const float white[4] = {1, 1, 1, 1};
    programs.Bind(*device, white);
    mesh.Draw(*device);
    EXPECT_EQ(Encoder()->GetDraws().back().state.pipeline->label, "Hidden/Tinted");
    const int32_t frame = GetMetalState().frameIndex.load();
    // rfind with position 0 can match only at the start of the label, so a result of 0 means that
    // the label begins with this prefix.
    EXPECT_EQ(device->GetConstantBuffer(device->GetConstantRingSlot())->GetLabel().rfind("ConstBuffer_", 0), 0u);
    // The prefix is 12 characters long and the rest is a number. It may be lower than the current
    // frame, as a ring buffer made in an earlier frame is used again, but never higher.
    EXPECT_LE(std::stoi(device->GetConstantBuffer(device->GetConstantRingSlot())->GetLabel().substr(12)), frame);
    EXPECT_EQ(Encoder()->GetDraws().back().state.depthStencil->label.rfind("DepthState_#", 0), 0u);
    EndFrame();
    device->DeleteTexture(id);
}
