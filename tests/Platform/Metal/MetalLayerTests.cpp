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
