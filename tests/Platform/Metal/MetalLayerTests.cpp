// The software Metal layer: references, null messages, libraries, CPU work and its validation.
#include <gtest/gtest.h>

#include "Platform/Metal/MetalCommands.h"

namespace
{
    struct MetalLayerTest : testing::Test
    {
        void SetUp() override
        {
            mtl::ResetValidationErrorCount();
            device = mtl::CreateSystemDefaultDevice();
            queue = device->NewCommandQueue();
        }
        void TearDown() override
        {
            mtl::FlushCompletions();
            mtl::DrainAutoreleasePool();
            mtl::Release(queue);
            mtl::Release(device);
            EXPECT_EQ(mtl::GetValidationErrorCount(), expectedErrors) << mtl::GetLastValidationError();
            mtl::ResetValidationErrorCount();
        }
        mtl::Texture* MakeTexture(uint32_t format, uint32_t w, uint32_t h)
        {
            mtl::TextureDescriptor d;
            d.pixelFormat = format;
            d.width = w;
            d.height = h;
            return device->NewTextureWithDescriptor(&d);
        }
        mtl::Device* device = nullptr;
        mtl::CommandQueue* queue = nullptr;
        int32_t expectedErrors = 0;
    };
}

TEST_F(MetalLayerTest, ReferencesAutoreleaseAndNullMessages)
{
    mtl::Buffer* buffer = device->NewBufferWithLength(16, 0);
    mtl::Retain(buffer);
    EXPECT_EQ(buffer->GetRetainCount(), 2);
    mtl::Autorelease(buffer);
    mtl::DrainAutoreleasePool();
    EXPECT_EQ(buffer->GetRetainCount(), 1);
    mtl::Release(buffer);

    mtl::Texture* none = nullptr;
    EXPECT_EQ(mtl::Send(none, &mtl::Texture::GetPixelFormat), 0u);
    EXPECT_EQ(mtl::Retain(none), nullptr);
    mtl::Release(none);
    mtl::Bundle* bundle = mtl::LoadFrameworkBundle();
    EXPECT_NE(bundle->ClassNamed("MTLTextureDescriptor"), nullptr);
    EXPECT_EQ(bundle->ClassNamed("MTLNoSuchDescriptor"), nullptr);
    mtl::TextureDescriptor* d = mtl::New<mtl::TextureDescriptor>(bundle->ClassNamed("MTLTextureDescriptor"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(mtl::New<mtl::SamplerDescriptor>(bundle->ClassNamed("MTLTextureDescriptor")), nullptr);
    mtl::Release(d);
    mtl::Release(bundle);
}

TEST_F(MetalLayerTest, LibrariesFindFunctionsAndFailLikeACompiler)
{
    mtl::Error* error = nullptr;
    mtl::Library* library = device->NewLibraryWithSource("vertex float4 vprog(uint id [[vertex_id]]) { return float4(0); }", nullptr, &error);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(error, nullptr);
    mtl::Function* f = library->NewFunctionWithName("vprog");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(library->NewFunctionWithName("vpro"), nullptr);
    EXPECT_EQ(library->NewFunctionWithName("xlatMtlMain"), nullptr);
    mtl::Release(f);
    mtl::Release(library);
    EXPECT_EQ(device->NewLibraryWithSource("fragment half4 f() { return half4(0);", nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription, "Compilation failed");
    EXPECT_NE(error->localizedFailureReason.find("expected '}'"), std::string::npos);
}

TEST_F(MetalLayerTest, ClearResolveAndReadBackRunOnTheCPU)
{
    mtl::TextureDescriptor msaa;
    msaa.pixelFormat = mtl::kPixelFormatRGBA8Unorm;
    msaa.width = msaa.height = 4;
    msaa.sampleCount = 4;
    msaa.textureType = mtl::kTextureType2DMultisample;
    mtl::Texture* target = device->NewTextureWithDescriptor(&msaa);
    mtl::Texture* resolve = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4);
    mtl::RenderPassDescriptor pass;
    mtl::RenderPassColorAttachmentDescriptor* color = new mtl::RenderPassColorAttachmentDescriptor();
    color->SetTexture(target);
    color->SetResolveTexture(resolve);
    color->loadAction = mtl::kLoadActionClear;
    color->storeAction = mtl::kStoreActionMultisampleResolve;
    color->clearColor = {1.0, 0.0, 0.5, 1.0};
    pass.SetColorAttachment(0, color);
    mtl::Release(color);
    mtl::CommandBuffer* buffer = queue->GetCommandBuffer();
    buffer->RenderCommandEncoderWithDescriptor(&pass)->EndEncoding();
    buffer->Commit();
    buffer->WaitUntilCompleted();
    uint8_t pixel[4] = {};
    resolve->GetBytes(pixel, 4, mtl::MakeRegion(3, 3, 0, 1, 1, 1), 0);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 128);
    EXPECT_EQ(pixel[3], 255);
    mtl::Release(target);
    mtl::Release(resolve);
}

TEST_F(MetalLayerTest, MisuseIsLoggedAndCounted)
{
    mtl::Texture* texture = MakeTexture(mtl::kPixelFormatBGRA8Unorm, 8, 8);
    mtl::Buffer* small = device->NewBufferWithLength(8, 0);
    mtl::RenderPassDescriptor pass;
    mtl::RenderPassColorAttachmentDescriptor* color = new mtl::RenderPassColorAttachmentDescriptor();
    color->SetTexture(texture);
    pass.SetColorAttachment(0, color);
    mtl::Release(color);
    mtl::RenderPipelineDescriptor pd;
    mtl::Function* vs = new mtl::Function("v");
    pd.SetVertexFunction(vs);
    mtl::Release(vs);
    mtl::RenderPipelineColorAttachmentDescriptor* attachment = new mtl::RenderPipelineColorAttachmentDescriptor();
    attachment->pixelFormat = mtl::kPixelFormatRGBA8Unorm; // the pass has BGRA8Unorm
    pd.SetColorAttachment(0, attachment);
    mtl::Release(attachment);
    mtl::RenderPipelineState* mismatched = device->NewRenderPipelineStateWithDescriptor(&pd, nullptr);
    ASSERT_NE(mismatched, nullptr);

    mtl::CommandBuffer* buffer = queue->GetCommandBuffer();
    mtl::RenderCommandEncoder* encoder = buffer->RenderCommandEncoderWithDescriptor(&pass);
    uint8_t bytes[16] = {};
    struct Case
    {
        const char* what;
        std::function<void()> misuse;
    };
    const Case cases[] = {
        {"draw without a pipeline", [&]() { encoder->DrawPrimitives(3, 0, 3); }},
        {"attachment formats differ", [&]() { encoder->SetRenderPipelineState(mismatched); encoder->DrawPrimitives(3, 0, 3); }},
        {"buffer offset past the end", [&]() { encoder->SetVertexBuffer(small, 8, 1); }},
        {"texture region out of range", [&]() { texture->ReplaceRegion(mtl::MakeRegion(6, 6, 0, 4, 4, 1), 0, bytes, 16); }},
        {"encoder after endEncoding", [&]() { encoder->EndEncoding(); encoder->SetCullMode(0); }},
        {"command buffer after commit", [&]() { buffer->Commit(); EXPECT_EQ(buffer->GetBlitCommandEncoder(), nullptr); }},
    };
    for (const Case& c : cases)
    {
        const int32_t before = mtl::GetValidationErrorCount();
        c.misuse();
        EXPECT_EQ(mtl::GetValidationErrorCount(), before + 1) << c.what;
    }
    EXPECT_TRUE(encoder->GetDraws().empty());
    expectedErrors = int32_t(std::size(cases));
    mtl::Release(mismatched);
    mtl::Release(small);
    mtl::Release(texture);
}

TEST_F(MetalLayerTest, CompletionHandlersRunOnTheCompletionThreadBehindTheLag)
{
    mtl::SetCompletionLag(2);
    std::atomic<int32_t> done{0};
    mtl::CommandBuffer* buffers[3];
    for (mtl::CommandBuffer*& b : buffers)
    {
        b = mtl::Retain(queue->GetCommandBuffer());
        b->AddCompletedHandler([&done](mtl::CommandBuffer*) { done.fetch_add(1); });
        b->Commit();
    }
    mtl::WaitForCompletions();
    EXPECT_EQ(done.load(), 1);
    buffers[1]->WaitUntilCompleted();
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(buffers[2]->GetStatus(), mtl::kStatusCommitted);
    mtl::SetCompletionLag(0);
    mtl::WaitForCompletions();
    EXPECT_EQ(done.load(), 3);
    for (mtl::CommandBuffer* b : buffers)
        mtl::Release(b);
}

TEST(MetalLayerFormats, EveryPixelFormatHasItsStorageRule)
{
    struct Case
    {
        uint32_t format;
        uint32_t width, height;
        size_t row, image;
    };
    const Case cases[] = {
        {mtl::kPixelFormatA8Unorm, 3, 2, 3, 6},
        {mtl::kPixelFormatB5G6R5Unorm, 5, 1, 10, 10},
        {mtl::kPixelFormatRGBA8Unorm, 4, 4, 16, 64},
        {mtl::kPixelFormatRG32Float, 2, 2, 16, 32},
        {mtl::kPixelFormatRGBA32Float, 1, 1, 16, 16},
        {mtl::kPixelFormatDepth32Float, 2, 3, 8, 24},
        {mtl::kPixelFormatStencil8, 2, 3, 2, 6},
        // PVRTC keeps at least two blocks each way: 8 x 4 blocks at 2 bpp, 4 x 4 at 4 bpp.
        {mtl::kPixelFormatPVRTC_RGB_2BPP, 8, 8, 16, 32},
        {mtl::kPixelFormatPVRTC_RGB_2BPP, 32, 32, 32, 256},
        {mtl::kPixelFormatPVRTC_RGBA_4BPP_sRGB, 1, 1, 16, 32},
        // ETC2 and EAC in 4 x 4 blocks of 8 or 16 bytes.
        {mtl::kPixelFormatEAC_R11Unorm, 5, 5, 16, 32},
        {mtl::kPixelFormatETC2_RGB8A1_sRGB, 4, 4, 8, 8},
        {174, 4, 8, 16, 32},
        {0, 4, 4, 0, 0},
        {999, 4, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mtl::GetRowBytes(c.format, c.width), c.row) << "format " << c.format;
        EXPECT_EQ(mtl::GetImageBytes(c.format, c.width, c.height), c.image) << "format " << c.format;
    }
}

TEST_F(MetalLayerTest, TexturesTheDeviceCannotMakeAreRefused)
{
    struct Case
    {
        const char* what;
        uint32_t type, format, width, height, depth, mips, samples;
        bool validationError;
    };
    const Case cases[] = {
        {"an unknown pixel format", mtl::kTextureType2D, 7, 4, 4, 1, 1, 1, false},
        {"a zero width", mtl::kTextureType2D, 70, 0, 4, 1, 1, 1, false},
        {"an edge past 16384", mtl::kTextureType2D, 10, 16385, 1, 1, 1, 1, true},
        {"a 3D depth past 2048", mtl::kTextureType3D, 10, 1, 1, 2049, 1, 1, true},
        {"a 2D texture with depth", mtl::kTextureType2D, 10, 4, 4, 2, 1, 1, true},
        {"a cube that is not square", mtl::kTextureTypeCube, 70, 4, 8, 1, 1, 1, true},
        {"three samples", mtl::kTextureType2DMultisample, 70, 4, 4, 1, 1, 3, true},
        {"samples on a 2D texture", mtl::kTextureType2D, 70, 4, 4, 1, 1, 4, true},
        {"more levels than the size has", mtl::kTextureType2D, 70, 4, 4, 1, 4, 1, true},
        {"no levels", mtl::kTextureType2D, 70, 4, 4, 1, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        mtl::TextureDescriptor d;
        d.textureType = c.type;
        d.pixelFormat = c.format;
        d.width = c.width;
        d.height = c.height;
        d.depth = c.depth;
        d.mipmapLevelCount = c.mips;
        d.sampleCount = c.samples;
        const int32_t before = mtl::GetValidationErrorCount();
        EXPECT_EQ(device->NewTextureWithDescriptor(&d), nullptr) << c.what;
        EXPECT_EQ(mtl::GetValidationErrorCount(), before + (c.validationError ? 1 : 0)) << c.what;
        expectedErrors += c.validationError ? 1 : 0;
    }
    EXPECT_EQ(device->GetCounts().textures, 0);
}

TEST_F(MetalLayerTest, BlitsCopyRegionsAndBoxFilterMipLevels)
{
    mtl::TextureDescriptor d;
    d.pixelFormat = mtl::kPixelFormatRGBA8Unorm;
    d.width = d.height = 4;
    d.mipmapLevelCount = 3;
    mtl::Texture* texture = device->NewTextureWithDescriptor(&d);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> level0(64);
    for (size_t i = 0; i < level0.size(); ++i)
        level0[i] = uint8_t(i * 4);
    texture->ReplaceRegion(mtl::MakeRegion(0, 0, 0, 4, 4, 1), 0, level0.data(), 16);
    mtl::Texture* copy = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 2, 2);

    mtl::CommandBuffer* buffer = queue->GetCommandBuffer();
    mtl::BlitCommandEncoder* blit = buffer->GetBlitCommandEncoder();
    blit->GenerateMipmapsForTexture(texture);
    mtl::Origin from;
    from.x = 2;
    from.y = 1;
    mtl::Size size;
    size.width = size.height = 2;
    blit->CopyFromTexture(texture, 0, 0, from, size, copy, 0, 0, mtl::Origin());
    blit->EndEncoding();
    buffer->Commit();
    buffer->WaitUntilCompleted();

    // Level 1 pixel (0, 0) averages level-0 pixels (0, 0), (1, 0), (0, 1), (1, 1): bytes 0, 4, 16, 20.
    uint8_t pixel[4];
    texture->GetBytes(pixel, 4, mtl::MakeRegion(0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(pixel[0], (0 + 16 + 64 + 80 + 2) / 4);
    texture->GetBytes(pixel, 4, mtl::MakeRegion(0, 0, 0, 1, 1, 1), 2);
    // Level 2 averages level 1: the mean of level 0's first bytes 0, 16, ..., 240.
    EXPECT_NEAR(pixel[0], 120, 1);
    uint8_t copied[16];
    copy->GetBytes(copied, 8, mtl::MakeRegion(0, 0, 0, 2, 2, 1), 0);
    // Row 1 of the source from column 2: byte offset 16 + 8.
    EXPECT_EQ(copied[0], level0[24]);
    EXPECT_EQ(copied[8], level0[40]);
    ASSERT_EQ(blit->GetCommands().size(), 3u);
    EXPECT_STREQ(blit->GetCommands()[0], "generateMipmapsForTexture:");
    EXPECT_STREQ(blit->GetCommands()[2], "endEncoding");
    mtl::Release(texture);
    mtl::Release(copy);
}

TEST_F(MetalLayerTest, FunctionsAreFoundByWholeNameBeforeAParenthesis)
{
    const char* source = "// helper(\nfloat4 helper2 (float4 v) { return v; }\nvertex float4 xlatMtlMain\n(uint id) { return float4(0); }\n"
        "constant float scale = 1.0;\n";
    mtl::Library* library = device->NewLibraryWithSource(source, nullptr, nullptr);
    ASSERT_NE(library, nullptr);
    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"xlatMtlMain", true}, {"helper2", true}, {"scale", false}, {"xlatMtl", false}, {"Main", false}, {"", false}, {"float4", true},
    };
    for (const Case& c : cases)
    {
        mtl::Function* f = library->NewFunctionWithName(c.name);
        EXPECT_EQ(f != nullptr, c.found) << c.name;
        EXPECT_EQ(f != nullptr ? f->GetName() : std::string(c.name), c.name);
        mtl::Release(f);
    }
    EXPECT_EQ(library->NewFunctionWithName(nullptr), nullptr);
    mtl::Release(library);
}

TEST_F(MetalLayerTest, SourcesFailWithTheCompilersLineAndReason)
{
    struct Case
    {
        const char* source;
        const char* reason;
    };
    const Case cases[] = {
        {"#error", "program_source:1: error: "},
        {"#error\n", "program_source:1: error: "},
        {"a\n#error no metal here\nb", "program_source:2: error: no metal here"},
        {"/* (\n */ }", "program_source:2: error: unexpected '}'"},
        {"f(\"(\", [1)", "program_source:1: error: unexpected ')'"},
        {"{ // }\n", "program_source:2: error: expected '}'"},
    };
    for (const Case& c : cases)
    {
        mtl::Error* error = nullptr;
        EXPECT_EQ(device->NewLibraryWithSource(c.source, nullptr, &error), nullptr) << c.source;
        ASSERT_NE(error, nullptr) << c.source;
        EXPECT_EQ(error->localizedFailureReason, c.reason) << c.source;
    }
}
