// An overlay canvas drawn by the OpenGL ES 3 device on Mesa's surfaceless display into a 320 x 240
// target at scale factor 2, from canvas renderers the fixture feeds directly: three quads apart in
// the order A, B, C with materials 2, 1, 2 (B draws first, A and C in one batch), a checkered quad
// over A with another texture, a quad clipped at its clip rectangle's right edge, and a nested
// canvas with override sorting whose quad covers C. The golden image is
// CanvasOverlayReference.png beside this file; tools/update-ui-golden rewrites it (this test only
// writes into ORVIX_UI_GOLDEN_OUT when that is set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/GfxDevice/GLES/GLESGoldenImage.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/UI/UITestSupport.h"
#include "tests/Support/BuildPaths.h"

using Orvix::Material;

namespace
{
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
const uint8_t kClear[4] = {30, 30, 40, 255};

struct Picture
{
    std::vector<uint8_t> rgba;
    const uint8_t* At(int32_t x, int32_t yFromTop) const { return &rgba[(size_t(yFromTop) * kWidth + x) * 4]; }
    bool Is(int32_t x, int32_t yFromTop, const uint8_t* color) const
    {
        const uint8_t* p = At(x, yFromTop);
        return std::abs(p[0] - color[0]) <= 3 && std::abs(p[1] - color[1]) <= 3 && std::abs(p[2] - color[2]) <= 3;
    }
};

class CanvasOverlayGLES : public testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (s_Device != nullptr)
        {
            DestroyGfxDevice();
            s_Device = nullptr;
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            DestroyTextureIDMap();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
        EnsureUITestEnvironment();
        if (s_Device == nullptr)
        {
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            CreateTextureIDMap();
            RegisterGfxDeviceGLES();
            GfxDeviceGLESOptions options;
            options.start.lookup = AllCallsCountingLookup;
            SetGfxDeviceGLESOptions(options);
            s_Device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        }
        ASSERT_NE(s_Device, nullptr);
        InstallGLErrorCallback(s_Device->GetAPI());
        m_World = new UIWorld(2, false);
        m_World->screen.width = kWidth;
        m_World->screen.height = kHeight;
    }

    void TearDown() override
    {
        delete m_World;
        m_World = nullptr;
        if (s_Device != nullptr)
        {
            for (TextureID texture : m_Textures)
                s_Device->DeleteTexture(texture);
            s_Device->SetRenderTargets(MakeRenderTargetSetup(s_Device->GetBackBufferColorSurface(), s_Device->GetBackBufferDepthSurface()));
            if (m_Color != nullptr)
                s_Device->DestroyRenderSurface(m_Color);
        }
    }

    TextureID MakeTexture(const std::vector<uint8_t>& rgba, int32_t size)
    {
        const TextureID texture = s_Device->CreateTextureID();
        s_Device->UploadTexture2D(texture, 2, rgba.data(), int32_t(rgba.size()), size, size, kTexFormatRGBA32, 1, 0, 0, 0);
        s_Device->SetTextureParams(texture, 2, 0, 1, 1, 0.0f, false, 0);
        m_Textures.push_back(texture);
        return texture;
    }

    UI::CanvasRenderer& Quad(const char* name, GameObject& parent, const Rectf& rect, Material& material, TextureID texture,
        ColorRGBA32 color)
    {
        UI::CanvasRenderer& renderer = m_World->MakeQuad(name, &parent, rect, &material, color);
        renderer.SetTextureID(texture, false);
        return renderer;
    }

    Picture Draw()
    {
        if (m_Color == nullptr)
            m_Color = s_Device->CreateRenderColorSurface(s_Device->CreateTextureID(), kWidth, kHeight, 1, 1, 2, 0, 0);
        s_Device->SetRenderTargets(MakeRenderTargetSetup(m_Color, nullptr));
        s_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        const float clear[4] = {kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f};
        s_Device->Clear(kClearColor, clear, 1.0f, 0);
        ResetGLCallsByName();
        m_World->Frame();
        m_Draws = 0;
        for (const auto& call : GetGLCallsByName())
            if (call.first.rfind("glDrawElements", 0) == 0)
                m_Draws += call.second;
        std::vector<uint8_t> bottomUp(size_t(kWidth) * kHeight * 4, 0);
        ImageView image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, bottomUp.data());
        EXPECT_TRUE(s_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        Picture picture;
        picture.rgba.resize(bottomUp.size());
        for (int32_t row = 0; row < kHeight; ++row)
            std::copy_n(&bottomUp[size_t(kHeight - 1 - row) * kWidth * 4], size_t(kWidth) * 4, &picture.rgba[size_t(row) * kWidth * 4]);
        return picture;
    }

    static GfxDeviceGLES* s_Device;
    UIWorld* m_World = nullptr;
    RenderSurfaceHandle m_Color = nullptr;
    std::vector<TextureID> m_Textures;
    // Indexed draws the frame made.
    int m_Draws = 0;
};
GfxDeviceGLES* CanvasOverlayGLES::s_Device = nullptr;

// Canvas units (origin at the screen centre, y up, 2 pixels a unit) to the top-row pixel.
int32_t PixelX(float x)
{
    return int32_t((x + 80.0f) * 2.0f);
}
int32_t PixelY(float y)
{
    return kHeight - 1 - int32_t((y + 60.0f) * 2.0f);
}

TEST_F(CanvasOverlayGLES, TheOverlayCanvasMatchesItsReference)
{
    Material& one = m_World->MakeMaterial();
    Material& two = m_World->MakeMaterial();
    Material& first = one.GetInstanceID() < two.GetInstanceID() ? one : two;
    Material& second = one.GetInstanceID() < two.GetInstanceID() ? two : one;
    const TextureID white = MakeTexture(std::vector<uint8_t>(4 * 4, 255), 2);
    std::vector<uint8_t> checker;
    for (int i = 0; i < 16; ++i)
        for (uint8_t c : (((i % 4) + (i / 4)) % 2 == 0) ? std::vector<uint8_t>{255, 255, 0, 255} : std::vector<uint8_t>{20, 20, 20, 255})
            checker.push_back(c);
    const TextureID checkered = MakeTexture(checker, 4);

    UI::Canvas& canvas = m_World->MakeCanvas("overlay", UI::kScreenSpaceOverlay);
    canvas.SetScaleFactor(2.0f);
    GameObject& root = canvas.GetGameObject();
    Quad("A", root, Rectf(-70, -50, 30, 30), second, white, ColorRGBA32(230, 40, 40, 255));
    Quad("B", root, Rectf(-20, -50, 30, 30), first, white, ColorRGBA32(40, 200, 60, 255));
    Quad("C", root, Rectf(30, -50, 30, 30), second, white, ColorRGBA32(50, 80, 230, 255));
    Quad("over A", root, Rectf(-55, -35, 30, 30), second, checkered, ColorRGBA32(255, 255, 255, 255));
    UI::CanvasRenderer& clipped = Quad("clipped", root, Rectf(-70, 10, 60, 30), first, white, ColorRGBA32(240, 160, 20, 255));
    clipped.EnableRectClipping(Rectf(-70, 10, 40, 30));
    UI::Canvas& nested = m_World->MakeCanvas("nested", UI::kWorldSpace, &root);
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(1);
    Quad("nested quad", nested.GetGameObject(), Rectf(35, -45, 40, 60), first, white, ColorRGBA32(200, 60, 200, 255));

    const Picture picture = Draw();
    {
        canvas.WaitForBatchJobs();
        const UI::CanvasBatchData& data = canvas.GetBatchData();
        ASSERT_GE(data.commands.size(), 2u);
        EXPECT_EQ(data.commands[0].material, first.GetInstanceID()) << "B draws first";
    }
    // One draw a batch: B with the clipped quad's two, A with C then the checkered quad, the nested quad.
    EXPECT_EQ(m_Draws, 5);

    // The corners are the clear colour.
    for (int32_t x : {0, kWidth - 1})
        for (int32_t y : {0, kHeight - 1})
            EXPECT_TRUE(picture.Is(x, y, kClear)) << "corner " << x << ", " << y;
    // B is green, A red where the checkered quad leaves it, C is covered by the nested canvas.
    const uint8_t green[4] = {40, 200, 60, 255};
    const uint8_t red[4] = {230, 40, 40, 255};
    const uint8_t magenta[4] = {200, 60, 200, 255};
    const uint8_t orange[4] = {240, 160, 20, 255};
    EXPECT_TRUE(picture.Is(PixelX(-5), PixelY(-35), green));
    EXPECT_TRUE(picture.Is(PixelX(-68), PixelY(-48), red));
    EXPECT_TRUE(picture.Is(PixelX(45), PixelY(-30), magenta)) << "the nested canvas covers C";
    EXPECT_FALSE(picture.Is(PixelX(-50), PixelY(-30), red)) << "the checkered quad lies over A";
    // The clipped quad ends at its clip edge (x = -30, pixel 100) within a pixel.
    const int32_t row = PixelY(25);
    EXPECT_TRUE(picture.Is(PixelX(-31) - 1, row, orange));
    EXPECT_TRUE(picture.Is(PixelX(-29) + 1, row, kClear));
    int32_t lastOrange = -1;
    for (int32_t x = 0; x < kWidth; ++x)
        if (picture.Is(x, row, orange))
            lastOrange = x;
    EXPECT_NEAR(lastOrange, PixelX(-30) - 1, 1);

    EXPECT_TRUE(GLESGoldenImage::MatchesReference(picture.rgba, kWidth, kHeight, BuildPaths::kUIGoldenDir, "CanvasOverlayReference.png",
        "CanvasOverlay", "ORVIX_UI_GOLDEN_OUT", "tools/update-ui-golden"));
}

// A device reload releases the canvas's buffers; the next frame makes them again and draws the same
// picture.
TEST_F(CanvasOverlayGLES, AfterADeviceReloadTheNextFrameDrawsTheSameImage)
{
    Material& material = m_World->MakeMaterial();
    const TextureID white = MakeTexture(std::vector<uint8_t>(4 * 4, 255), 2);
    UI::Canvas& canvas = m_World->MakeCanvas("overlay", UI::kScreenSpaceOverlay);
    GameObject& root = canvas.GetGameObject();
    Quad("left", root, Rectf(-120, -80, 100, 60), material, white, ColorRGBA32(230, 40, 40, 255));
    Quad("right", root, Rectf(20, 0, 80, 90), material, white, ColorRGBA32(40, 90, 230, 200));
    const Picture before = Draw();
    // At scale 1 the canvas origin is the screen's centre and a unit is a pixel: (-70, -50) is the
    // pixel (90, 169) counted from the top.
    const uint8_t red[4] = {230, 40, 40, 255};
    ASSERT_TRUE(before.Is(90, 169, red));

    UI::ResetCanvasesAfterDeviceReload();
    EXPECT_EQ(canvas.GetBatchData().vertexBuffer, nullptr);
    EXPECT_EQ(canvas.GetBatchData().indexBuffer, nullptr);
    const Picture after = Draw();
    EXPECT_NE(canvas.GetBatchData().vertexBuffer, nullptr);
    EXPECT_EQ(m_Draws, 1) << "one material, one batch";
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i)
        differing += before.rgba[i] != after.rgba[i];
    EXPECT_EQ(differing, 0u);
}
// A group at half alpha between the canvas and a quad blends the quad half over the clear colour.
TEST_F(CanvasOverlayGLES, AHalfAlphaGroupBlendsItsSubtreeHalfOverTheBackground)
{
    Material& material = m_World->MakeMaterial();
    const TextureID white = MakeTexture(std::vector<uint8_t>(4 * 4, 255), 2);
    UI::Canvas& canvas = m_World->MakeCanvas("overlay", UI::kScreenSpaceOverlay);
    GameObject& faded = m_World->MakeRectObject("faded", &canvas.GetGameObject());
    const ColorRGBA32 color(200, 120, 60, 255);
    Quad("quad", faded, Rectf(-100, -60, 200, 120), material, white, color);
    UI::CanvasGroup& group = *static_cast<UI::CanvasGroup*>(AddComponent(faded, UI::CanvasGroup::kClassID, nullptr, nullptr));
    group.SetAlpha(0.5f);

    const Picture picture = Draw();
    const uint8_t* pixel = picture.At(kWidth / 2, kHeight / 2);
    const uint8_t source[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], (source[c] + kClear[c]) / 2.0, 2.0) << "channel " << c;

    group.SetAlpha(1.0f);
    const Picture opaque = Draw();
    EXPECT_TRUE(opaque.Is(kWidth / 2, kHeight / 2, source));
}
} // namespace
