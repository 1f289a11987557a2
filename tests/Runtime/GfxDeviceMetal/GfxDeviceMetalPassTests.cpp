// The Metal device's render passes: equal setups, clears folded into load actions, passes reopened
// after they ended or after a read-back, cube faces, the scissor inside the target, multisample
// resolves and grabs into render textures.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDeviceMetal/MetalDeviceFixture.h"
#include "tests/Support/LogCapture.h"

using namespace metaltest;

namespace
{
    struct MetalPassTest : GfxDeviceMetalTest
    {
        const std::vector<mtl::RenderCommandEncoder*>& Passes() const { return GetMetalState().commandBuffer->GetRenderEncoders(); }
    };

    std::vector<uint8_t> Pixel(mtl::Texture* texture, uint32_t x, uint32_t y, uint32_t slice = 0, uint32_t level = 0)
    {
        std::vector<uint8_t> bytes(mtl::GetRowBytes(texture->GetPixelFormat(), 1));
        texture->GetBytes(bytes.data(), bytes.size(), 0, mtl::MakeRegion(x, y, 0, 1, 1, 1), level, slice);
        return bytes;
    }
}

TEST_F(MetalPassTest, EqualSetupsShareOnePassAndTheFirstClearIsItsLoadAction)
{
    StartFrame();
    RenderSurfaceHandle color = Color(32, 32);
    RenderSurfaceHandle depth = Depth(32, 32, 2);
    RenderTargetSetup setup = Targets(color, depth);
    device->SetRenderTargets(setup);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kClearColor | kClearDepth | kClearStencil, red, 0.25f, 3);
    mtl::RenderCommandEncoder* pass = Encoder();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->GetColorLoadAction(0), uint32_t(mtl::kLoadActionClear));
    EXPECT_EQ(pass->GetDepthLoadAction(), uint32_t(mtl::kLoadActionClear));
    EXPECT_TRUE(pass->GetDraws().empty());
    // The clear ran on the attachments: BGRA8 red, depth 0.25, stencil 3.
    EXPECT_EQ(Pixel(TextureOf(color), 31, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    float stored = 0.0f;
    const std::vector<uint8_t> depthBytes = Pixel(TextureOf(depth), 7, 9);
    std::memcpy(&stored, depthBytes.data(), 4);
    EXPECT_EQ(stored, 0.25f);
    EXPECT_EQ(Pixel(ExtraOf(depth), 7, 9), std::vector<uint8_t>{3});

    // The same surfaces with other action bytes: the pass goes on.
    setup.colorLoadAction[0] = 2;
    setup.depthStoreAction = 1;
    device->SetRenderTargets(setup);
    EXPECT_EQ(Encoder(), pass);
    EXPECT_EQ(Passes().size(), 1u);
    EndFrame();
}

TEST_F(MetalPassTest, DrawsAfterAnEndedPassOrAReadbackReopenItLoadingTheContents)
{
    ProgramPair programs(*device);
    Mesh mesh(*device);
    StartFrame();
    RenderSurfaceHandle color = Color(16, 16, 7);
    RenderSurfaceHandle depth = Depth(16, 16, 1);
    RenderTargetSetup setup = Targets(color, depth);
    // The first pass need not load: its targets' contents are discarded.
    setup.colorLoadAction[0] = 2;
    setup.depthLoadAction = 2;
    device->SetRenderTargets(setup);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    programs.Bind(*device, green);
    mesh.Draw(*device);
    ASSERT_EQ(Passes().size(), 1u);
    EXPECT_EQ(Passes()[0]->GetColorLoadAction(0), uint32_t(mtl::kLoadActionDontCare));

    // Ended without a target switch (as the final blit does): the next draw is not lost.
    device->EndRenderPassMetal();
    EXPECT_EQ(Encoder(), nullptr);
    programs.Bind(*device, green);
    mesh.Draw(*device);
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[1]->GetColorLoadAction(0), uint32_t(mtl::kLoadActionLoad));
    EXPECT_EQ(Passes()[1]->GetDepthLoadAction(), uint32_t(mtl::kLoadActionLoad));
    // The new encoder was given the pipeline and depth state again.
    ASSERT_EQ(Passes()[1]->GetDraws().size(), 1u);
    EXPECT_NE(Passes()[1]->GetDraws()[0].state.pipeline, nullptr);
    EXPECT_NE(Passes()[1]->GetDraws()[0].state.depthStencil, nullptr);

    // A read-back commits the frame's command buffer; drawing on opens a pass on a new one that loads.
    mtl::CommandBuffer* before = GetMetalState().commandBuffer;
    ImageBuffer image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_NE(GetMetalState().commandBuffer, before);
    EXPECT_EQ(GetMetalState().passState, 0);
    programs.Bind(*device, green);
    mesh.Draw(*device);
    ASSERT_EQ(Passes().size(), 1u);
    EXPECT_EQ(Passes()[0]->GetColorLoadAction(0), uint32_t(mtl::kLoadActionLoad));
    EXPECT_EQ(Passes()[0]->GetDraws().size(), 1u);
    EndFrame();
}

TEST_F(MetalPassTest, CubeFacesRenderIntoTheirSliceClampedToFive)
{
    RenderSurfaceHandle cube = Color(8, 8, 7, 1, 4);
    ASSERT_EQ(TextureOf(cube)->GetTextureType(), uint32_t(mtl::kTextureTypeCube));
    struct Case
    {
        int32_t face;
        uint32_t slice;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {3, 3}, {5, 5}, {9, 5}};
    StartFrame();
    uint8_t value = 10;
    for (const Case& c : cases)
    {
        device->SetRenderTargets(Targets(cube, nullptr, 0, c.face));
        const float color[4] = {value / 255.0f, 0.0f, 0.0f, 1.0f};
        device->Clear(kClearColor, color, 1.0f, 0);
        ASSERT_NE(Encoder(), nullptr);
        EXPECT_EQ(Encoder()->GetColorSlice(0), c.slice) << "face " << c.face;
        EXPECT_EQ(Pixel(TextureOf(cube), 4, 4, c.slice)[0], value) << "face " << c.face;
        value = uint8_t(value + 10);
    }
    // Slices no case rendered into keep their zero bytes.
    EXPECT_EQ(Pixel(TextureOf(cube), 4, 4, 1)[0], 0);
    EndFrame();
}

TEST_F(MetalPassTest, TheScissorMetalReceivesLiesInsideTheRenderedLevel)
{
    RenderSurfaceHandle color = Color(64, 32, 0, 1, 2, kMetalSurfaceHasMips);
    struct Case
    {
        int32_t level;
        bool disable;
        RectInt rect;
        mtl::ScissorRect expected;
    };
    const Case cases[] = {
        {0, true, {}, {0, 0, 64, 32}},
        // The full surface would exceed a smaller level.
        {1, true, {}, {0, 0, 32, 16}},
        {0, false, {8, 4, 16, 8}, {8, 4, 16, 8}},
        {0, false, {-8, 20, 100, 100}, {0, 20, 64, 12}},
        {2, false, {10, 10, 10, 10}, {10, 8, 6, 0}},
    };
    StartFrame();
    for (const Case& c : cases)
    {
        device->SetRenderTargets(Targets(color, nullptr, c.level));
        const float black[4] = {};
        device->Clear(kClearColor, black, 1.0f, 0);
        if (c.disable)
            device->DisableScissor();
        else
            device->SetScissorRect(c.rect);
        ASSERT_NE(Encoder(), nullptr);
        const mtl::ScissorRect& got = Encoder()->GetState().scissor;
        EXPECT_EQ(got.x, c.expected.x) << "level " << c.level;
        EXPECT_EQ(got.y, c.expected.y) << "level " << c.level;
        EXPECT_EQ(got.width, c.expected.width) << "level " << c.level;
        EXPECT_EQ(got.height, c.expected.height) << "level " << c.level;
        if (!c.disable)
        {
            EXPECT_EQ(device->GetScissorRect().width, c.rect.width);
        }
    }
    EndFrame();
}

TEST_F(MetalPassTest, AMultisampledSurfaceResolvesEveryPassAndResolvingMakesTheTextureReadIt)
{
    RenderSurfaceHandle msaa = Color(8, 8, 7, 4);
    ASSERT_NE(ExtraOf(msaa), nullptr);
    EXPECT_EQ(TextureOf(msaa)->GetSampleCount(), 4u);
    EXPECT_EQ(ExtraOf(msaa)->GetSampleCount(), 1u);
    EXPECT_EQ(ExtraOf(msaa)->GetTextureType(), uint32_t(mtl::kTextureType2D));
    StartFrame();
    RenderTargetSetup setup = Targets(msaa, nullptr);
    // Don't-care store: the resolve happens all the same.
    setup.colorStoreAction[0] = 1;
    device->SetRenderTargets(setup);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    device->Clear(kClearColor, blue, 1.0f, 0);
    ASSERT_NE(Encoder(), nullptr);
    EXPECT_EQ(Encoder()->GetColorStoreAction(0), uint32_t(mtl::kStoreActionMultisampleResolve));
    EXPECT_EQ(Encoder()->GetResolveTexture(0), ExtraOf(msaa));
    device->EndRenderPassMetal();
    EXPECT_EQ(Pixel(ExtraOf(msaa), 2, 6), (std::vector<uint8_t>{0, 0, 255, 255}));

    RenderSurfaceHandle single = Color(8, 8, 7);
    device->ResolveColorSurface(msaa, single);
    EXPECT_EQ(TextureOf(single), ExtraOf(msaa));
    EXPECT_EQ(GetTextureObjectMetal(single->textureID), ExtraOf(msaa));
    EndFrame();
}

TEST_F(MetalPassTest, GrabsCopyOrConvertIntoTheDestinationsOwnFormat)
{
    RenderSurfaceHandle source = Color(16, 16, 0);
    RenderSurfaceHandle sameFormat = Color(4, 4, 0);
    RenderSurfaceHandle halfFloat = Color(4, 4, 2);
    RenderSurfaceHandle noEngineFormat = Color(4, 4, 8);
    ASSERT_EQ(TextureOf(halfFloat)->GetPixelFormat(), uint32_t(mtl::kPixelFormatRGBA16Float));
    StartFrame();
    const float color[4] = {1.0f, 0.5f, 0.0f, 1.0f};

    device->SetRenderTargets(Targets(source, nullptr));
    device->Clear(kClearColor, color, 1.0f, 0);
    device->GrabIntoRenderTexture(sameFormat, nullptr, 2, 2, 4, 4);
    EXPECT_EQ(GetMetalState().passState, 0);
    EXPECT_EQ(Pixel(TextureOf(sameFormat), 3, 3), (std::vector<uint8_t>{0, 128, 255, 255}));

    device->SetRenderTargets(Targets(source, nullptr));
    device->Clear(kClearColor, color, 1.0f, 0);
    device->GrabIntoRenderTexture(halfFloat, nullptr, 0, 0, 4, 4);
    const std::vector<uint8_t> half = Pixel(TextureOf(halfFloat), 1, 2);
    ASSERT_EQ(half.size(), 8u);
    uint16_t channels[4];
    std::memcpy(channels, half.data(), 8);
    // 1.0, 128/255 and 0.0 as halves, alpha 1.0: the destination's format, not RGBAHalf's size by chance.
    EXPECT_EQ(channels[0], 0x3C00);
    EXPECT_NEAR(channels[1], 0x3804, 2);
    EXPECT_EQ(channels[2], 0x0000);
    EXPECT_EQ(channels[3], 0x3C00);

    // RGB10A2 has no engine format to convert through: refused, logged, the destination untouched.
    device->SetRenderTargets(Targets(source, nullptr));
    device->Clear(kClearColor, color, 1.0f, 0);
    LogCapture log;
    device->GrabIntoRenderTexture(noEngineFormat, nullptr, 0, 0, 4, 4);
    EXPECT_TRUE(log.Contains("grab at (0, 0) into a 4x4 texture of Metal format 90 was refused"));
    EXPECT_EQ(Pixel(TextureOf(noEngineFormat), 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EndFrame();
}

TEST_F(MetalPassTest, ReadbacksAndGrabsTakeTheRowsOfTheEnginesBottomLeftRectangle)
{
    // A 4 x 8 source whose Metal row r (top first) holds the value 10 r in every byte.
    RenderSurfaceHandle source = Color(4, 8, 7);
    std::vector<uint8_t> rows(4 * 8 * 4);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(10 * (i / 16));
    TextureOf(source)->ReplaceRegion(mtl::MakeRegion(0, 0, 0, 4, 8, 1), 0, rows.data(), 16);
    RenderSurfaceHandle sameFormat = Color(4, 2, 7);
    RenderSurfaceHandle otherFormat = Color(4, 2, 0);
    StartFrame();
    device->SetRenderTargets(Targets(source, nullptr));
    const float nothing[4] = {};
    device->Clear(0, nothing, 1.0f, 0);

    // The engine's rows 1 and 2 from the bottom are Metal rows 6 and 5; the image keeps its bottom
    // row first.
    ImageBuffer image(4, 2, kTexFormatRGBA32);
    ASSERT_TRUE(device->ReadbackImage(image, 0, 1, 4, 2, 0, 0));
    EXPECT_EQ(image.data[0], 60);
    EXPECT_EQ(image.data[image.rowBytes], 50);

    // Grabs keep Metal's order in the destination, by copy and by conversion alike.
    device->Clear(0, nothing, 1.0f, 0);
    device->GrabIntoRenderTexture(sameFormat, nullptr, 0, 1, 4, 2);
    EXPECT_EQ(Pixel(TextureOf(sameFormat), 0, 0)[0], 50);
    EXPECT_EQ(Pixel(TextureOf(sameFormat), 0, 1)[0], 60);
    device->Clear(0, nothing, 1.0f, 0);
    device->GrabIntoRenderTexture(otherFormat, nullptr, 0, 1, 4, 2);
    EXPECT_EQ(Pixel(TextureOf(otherFormat), 0, 0), (std::vector<uint8_t>{50, 50, 50, 50}));
    EXPECT_EQ(Pixel(TextureOf(otherFormat), 3, 1), (std::vector<uint8_t>{60, 60, 60, 60}));

    // Outside the source: refused and logged, nothing read.
    device->Clear(0, nothing, 1.0f, 0);
    LogCapture log;
    device->GrabIntoRenderTexture(sameFormat, nullptr, 2, 7, 4, 2);
    EXPECT_TRUE(log.Contains("a 4x2 grab at (2, 7)"));
    EXPECT_EQ(GetMetalState().passState, 1);
    EndFrame();
}
