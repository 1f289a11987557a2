// GUI texts drawn by the OpenGL ES 3 device on Mesa's surfaceless display with the built-in font
// shader over a DejaVu Sans dynamic font: a golden image (a 32-pixel line, bold and coloured rich
// text, and a 12-pixel line whose digits are 7 pixels wide, so glyph rows of an odd width must reach
// the texture unsheared), and a GUI text's drawn box against its screen rectangle on 640 x 480.
//
// The reference is rewritten only by tools/update-text-golden, which runs this test with
// ORVIX_TEXT_GOLDEN_OUT set and copies the image written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESGoldenImage.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/GfxDeviceGLES/SuiteGLESDevice.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/BuildPaths.h"

using namespace TextRenderingPrivate;
using Orvix::Material;

namespace
{
// Clear colour of the target, and the reference by which every pixel is sorted into background or
// text.
const uint8_t kBackground[4] = {20, 30, 60, 255};

struct Picture
{
    int32_t width = 0;
    int32_t height = 0;
    // RGBA rows, the top row first.
    std::vector<uint8_t> rgba;
    // Four bytes a pixel, row after row: in a picture 192 wide, x = 3 in row 2 starts at byte (2 *
    // 192 + 3) * 4 = 1548. Coordinates are not checked, so callers stay within width and height.
    const uint8_t* At(int32_t x, int32_t yFromTop) const { return &rgba[(size_t(yFromTop) * width + x) * 4]; }
    bool IsBackground(int32_t x, int32_t yFromTop) const
    {
        const uint8_t* p = At(x, yFromTop);
        // Up to 3 steps of difference in each channel are allowed for rounding in the clear and
        // the readback, so red 23 still counts as background and red 24 does not. Alpha is not
        // looked at.
        return std::abs(p[0] - kBackground[0]) <= 3 && std::abs(p[1] - kBackground[1]) <= 3 && std::abs(p[2] - kBackground[2]) <= 3;
    }
};

// The fonts and the GL device are shared by the whole suite, while the font engine, clock, render
// target and objects are set up and removed for each test.
class TextDrawGLES : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_Fonts = new InstalledTestFonts(); }
    static void TearDownTestSuite()
    {
        ReleaseSuiteGLESDevice();
        delete s_Fonts;
        s_Fonts = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
        ASSERT_TRUE(s_Fonts->Ok());
        EnsureTextComponentEnvironment();
        m_Device = AcquireSuiteGLESDevice();
        ASSERT_NE(m_Device, nullptr);
        InstallGLErrorCallback(m_Device->GetAPI());
        // The test's own time manager takes this slot until TearDown puts the saved one back. It
        // is a member of the fixture, so leaving it in the slot would keep a pointer to a
        // destroyed object.
        m_SavedTime = GetManagerFromContext(kTimeManagerSlot);
        SetManagerInContext(kTimeManagerSlot, &m_Time);
        m_Clock.Attach(m_Time);
        InitializeFontEngine();
        m_DejaVu = ReadWholeFile(kDejaVuSansPath);
        ASSERT_FALSE(m_DejaVu.empty());
    }

    void TearDown() override
    {
        // Game objects go first, newest before oldest, because their texts still refer to the
        // fonts and materials destroyed further down.
        for (size_t i = m_Objects.size(); i-- > 0;)
            DestroyGameObjectForTests(m_Objects[i]);
        TextMeshGenerator::Flush();
        // The font goes before the texture and material it refers to, and materials go before
        // their shader.
        for (int32_t classID : {Mesh::kClassID, Font::kClassID, Texture::kClassID, Material::kClassID, Shader::kClassID})
        {
            // The matches are collected before the first one is destroyed, so the search never
            // runs over a set that is shrinking.
            std::vector<::Object*> objects;
            ::Object::FindObjectsOfType(classID, objects, false);
            for (::Object* object : objects)
                DestroySingleObject(object);
        }
        // A failed assertion in SetUp still leads here, possibly before a device was obtained.
        if (m_Device != nullptr)
        {
            // The back buffer is bound again first, so that the test's colour surface is no longer
            // the current target when it is destroyed.
            m_Device->SetRenderTargets(MakeRenderTargetSetup(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));
            if (m_Color != nullptr)
                m_Device->DestroyRenderSurface(m_Color);
        }
        // Comes after the fonts are destroyed, since they work through the engine.
        CleanupFontEngine();
        ResetOSFontIndex();
        SetManagerInContext(kTimeManagerSlot, m_SavedTime);
    }

    // DejaVu Sans at 16 with its own texture and a material of the built-in font shader.
    Font& MakeFont()
    {
        Font* font = static_cast<Font*>(::Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
        Texture2D* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        font->Reset();
        font->SetName("DejaVu Sans");
        font->m_ConvertCase = kDynamicFont;
        font->m_FontSize = 16;
        font->m_FontNames = {"DejaVu Sans"};
        font->SetFontData(m_DejaVu);
        font->m_Texture = PPtr<Texture>(texture);
        // Runs once size, names, font data and texture are all set, just as a load would call it
        // after reading the fields.
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        Shader* shader = static_cast<Shader*>(::Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        EXPECT_TRUE(shader->SetScript(FindBuiltinShaderText("Font.shader")));
        Material* material = Material::CreateMaterial(shader, 0);
        // The same texture is given to the font and to the material, so the shader samples the
        // very texture that the font puts its glyphs in.
        material->SetTexture(MakePropertyName("_MainTex"), texture);
        font->m_DefaultMaterial.SetInstanceID(material->GetInstanceID());
        return *font;
    }

    // Adds a text centred on the position, which is given as a fraction of the viewport: 0.5, 0.5
    // is the middle. The size is that of this text, independent of the 16 set on the font. The
    // game object is recorded for TearDown, so the returned reference is good until the test ends.
    GUIText& AddText(Font& font, const std::string& text, int32_t size, const Vector2f& position)
    {
        GameObject& go = MakeGameObject("text");
        m_Objects.push_back(&go);
        GUIText& gui = *static_cast<GUIText*>(AddComponent(go, GUIText::kClassID, nullptr, nullptr));
        gui.SetFont(&font);
        gui.SetText(text);
        gui.m_FontSize = size;
        gui.m_Anchor = 4;
        gui.m_Alignment = 1;
        TransformOf(go).SetPosition(Vector3f(position.x, position.y, 0.0f));
        return gui;
    }

    // Creates the colour surface, binds it without a depth surface and clears it. TearDown
    // destroys only the surface held in m_Color, so a test calls this once.
    void UseTarget(int32_t width, int32_t height)
    {
        m_Color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, 1, 1, 2, 0, 0);
        m_Device->SetRenderTargets(MakeRenderTargetSetup(m_Color, nullptr));
        m_Device->SetViewport(RectInt{0, 0, width, height});
        // The device takes colours from 0 to 1, so the bytes are divided by 255: green 30 becomes
        // about 0.118.
        const float clear[4] = {kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f};
        m_Device->Clear(kClearColor, clear, 1.0f, 0);
    }

    Picture Read(int32_t width, int32_t height)
    {
        std::vector<uint8_t> bottomUp(size_t(width) * height * 4, 0);
        ImageView image(width, height, width * 4, kTexFormatRGBA32, bottomUp.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, width, height, 0, 0));
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.rgba.resize(bottomUp.size());
        // The readback has its bottom row first, so the rows are copied in reverse: in a picture
        // 96 high, row 0 is taken from row 95.
        for (int32_t row = 0; row < height; ++row)
            std::copy_n(&bottomUp[size_t(height - 1 - row) * width * 4], size_t(width) * 4, &picture.rgba[size_t(row) * width * 4]);
        return picture;
    }

    static InstalledTestFonts* s_Fonts;
    GfxDeviceGLES* m_Device = nullptr;
    RenderSurfaceHandle m_Color = nullptr;
    TimeManager m_Time{kMemBaseObject};
    ManualClock m_Clock;
    ::Object* m_SavedTime = nullptr;
    std::vector<uint8_t> m_DejaVu;
    std::vector<GameObject*> m_Objects;
};
InstalledTestFonts* TextDrawGLES::s_Fonts = nullptr;

// A screen rectangle (y up from the bottom) as top-row pixel bounds, widened by a pixel.
bool Inside(const Rectf& rect, int32_t x, int32_t yFromTop, int32_t height)
{
    // Turns a row counted from the top into the height of its pixel centre above the bottom: with
    // 96 rows, row 0 lies at 95.5 and row 95 at 0.5.
    const float y = float(height - 1 - yFromTop) + 0.5f;
    const float px = float(x) + 0.5f;
    return px >= rect.x - 1.0f && px <= rect.x + rect.width + 1.0f && y >= rect.y - 1.0f && y <= rect.y + rect.height + 1.0f;
}

TEST_F(TextDrawGLES, TheGoldenTextMatchesItsReference)
{
    const int32_t width = 192;
    const int32_t height = 96;
    Font& font = MakeFont();
    GUIText& title = AddText(font, "Orvix 120", 32, Vector2f(0.5f, 0.74f));
    GUIText& rich = AddText(font, "<b>bold</b> <color=#ff4000>orange</color>", 24, Vector2f(0.5f, 0.42f));
    GUIText& small = AddText(font, "7 px: 2345 xy", 12, Vector2f(0.5f, 0.13f));
    UseTarget(width, height);
    const Rectf camera(0.0f, 0.0f, float(width), float(height));
    for (GUIText* text : {&title, &rich, &small})
        text->RenderGUIElement(*m_Device, camera);

    // The odd-width rows this image exists for: the 12-pixel digits are 7 pixels wide.
    Rectf uv, vert;
    bool flipped = false;
    font.GetCharacterRenderInfo('2', 12, 0, uv, vert, flipped);
    EXPECT_EQ(vert.width, 7.0f) << "the small line no longer holds a 7-pixel glyph";

    const Picture picture = Read(width, height);
    for (int32_t x : {0, width - 1})
        for (int32_t y : {0, height - 1})
            EXPECT_TRUE(picture.IsBackground(x, y)) << "corner " << x << ", " << y;
    // The same camera rectangle as for drawing, so these are the boxes that the drawn pixels have
    // to fall into.
    const Rectf rects[3] = {title.GetScreenRect(camera), rich.GetScreenRect(camera), small.GetScreenRect(camera)};
    size_t ink = 0, stray = 0, orange = 0, orangeOutside = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            if (picture.IsBackground(x, y))
                continue;
            ++ink;
            // Adds 1 when the pixel lies in none of the three rectangles.
            stray += !Inside(rects[0], x, y, height) && !Inside(rects[1], x, y, height) && !Inside(rects[2], x, y, height);
            const uint8_t* p = picture.At(x, y);
            // The tag colour ff4000 is 255, 64, 0. The limits take in full and nearly full
            // coverage only: an edge pixel half mixed with the background has red near 137 and is
            // not counted.
            if (p[0] > 200 && p[1] > 40 && p[1] < 110 && p[2] < 60)
            {
                ++orange;
                orangeOutside += !Inside(rects[1], x, y, height);
            }
        }
    // A lower bound is needed because an empty picture would pass the stray check with nothing
    // drawn.
    EXPECT_GT(ink, 800u);
    EXPECT_EQ(stray, 0u) << "text pixels outside every text's screen rectangle";
    EXPECT_GT(orange, 60u) << "the orange word is not orange";
    EXPECT_EQ(orangeOutside, 0u);

    EXPECT_TRUE(GLESGoldenImage::MatchesReference(picture.rgba, width, height, BuildPaths::kTextGoldenDir, "GUITextGLES.png", "GUITextGLES",
        "ORVIX_TEXT_GOLDEN_OUT", "tools/update-text-golden"));
}

TEST_F(TextDrawGLES, AGUITextAtTheViewportCentreDrawsInsideItsCentredScreenRectangle)
{
    const int32_t width = 640;
    const int32_t height = 480;
    Font& font = MakeFont();
    GUIText& text = AddText(font, "", 32, Vector2f(0.5f, 0.5f));
    UseTarget(width, height);
    const Rectf camera(0.0f, 0.0f, float(width), float(height));

    // An empty text draws nothing and covers nothing.
    text.RenderGUIElement(*m_Device, camera);
    const Rectf none = text.GetScreenRect(camera);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.width, 0.0f);
    EXPECT_EQ(none.height, 0.0f);
    {
        const Picture blank = Read(width, height);
        size_t drawn = 0;
        // Looks at every second pixel in both directions, 76,800 of the 307,200, which is enough
        // to notice a drawn text.
        for (int32_t y = 0; y < height; y += 2)
            for (int32_t x = 0; x < width; x += 2)
                drawn += !blank.IsBackground(x, y);
        EXPECT_EQ(drawn, 0u);
    }

    text.SetText("HHHH");
    // Draws into the same target without another clear, which works because the block above found
    // it still blank.
    text.RenderGUIElement(*m_Device, camera);
    const Rectf rect = text.GetScreenRect(camera);
    EXPECT_NEAR(rect.x + rect.width * 0.5f, 320.0f, 1.0f);
    EXPECT_NEAR(rect.y + rect.height * 0.5f, 240.0f, 1.0f);
    const Picture picture = Read(width, height);
    // The box starts inside out, so the first text pixel sets all four sides.
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!picture.IsBackground(x, y))
            {
                EXPECT_TRUE(Inside(rect, x, y, height)) << x << ", " << y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Without a single text pixel, right stays -1 and left stays 640, and the test stops here
    // instead of measuring an empty box.
    ASSERT_GE(right, left);
    // Four capitals H fill the width but for their side bearings, and stand centred on 320.
    EXPECT_NEAR((left + right + 1) * 0.5f, 320.0f, 1.5f);
    // Both ends are counted, hence the + 1: columns 300 to 339 are 40 pixels wide.
    EXPECT_GT(float(right - left + 1), rect.width * 0.8f);
    EXPECT_LE(float(bottom - top + 1), rect.height);
}
} // namespace
