// GUI styles drawn through the GUI clip shaders on the OpenGL ES 3 device on Mesa's surfaceless
// display, with DejaVu Sans from the text tests' isolated font configuration as the built-in font:
// four states of one nine-slice button with an image beside its text, a word-wrapped label clipped
// to its content rect, a text field with a selection over two lines and a field whose text fills it
// with the cursor after its last character. The frame is compared with a reference picture.
//
// The reference is rewritten only by tools/update-imgui-golden, which runs the golden test with
// ORVIX_IMGUI_GOLDEN_OUT set and copies the picture written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Rendering/GUIRepaintRendering.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEngine.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESGoldenImage.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/GfxDeviceGLES/SuiteGLESDevice.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/BuildPaths.h"

using Orvix::Material;
using TextRenderingPrivate::Font;
using namespace TextRenderingPrivate;

namespace
{
    // The surface, the viewport, the row arithmetic in Picture and the reference picture all use
    // this size, so a change to it needs a new reference.
    constexpr int32_t kWidth = 320;
    constexpr int32_t kHeight = 200;
    // A pixel within 3 of this colour in each channel counts as undrawn, so the colours the tests
    // draw must keep away from it.
    const uint8_t kClear[3] = { 24, 28, 48 };

    struct Rgb
    {
        uint8_t r, g, b;
    };

    // The shader lookup and the built-in font callback are plain functions that carry no state, so
    // they find their objects here. SetUp fills these pointers and TearDown clears them again.
    Shader* s_ClipShader = nullptr;
    Shader* s_TextShader = nullptr;
    Font* s_BuiltinFont = nullptr;

    // Matches by name alone and ignores the class ID. A name other than these two gives null.
    Object* GUIShaderLookup(int32_t, const char* name)
    {
        if (std::strcmp(name, "Internal-GUITextureClip.shader") == 0)
            return s_ClipShader;
        if (std::strcmp(name, "Internal-GUITextureClipText.shader") == 0)
            return s_TextShader;
        return nullptr;
    }

    // Holds RGBA bytes with the top row first, so y counts downwards as in GUI coordinates. At
    // checks no bounds: x and y must lie inside the target.
    struct Picture
    {
        std::vector<uint8_t> rgba;
        const uint8_t* At(int32_t x, int32_t y) const { return &rgba[(size_t(y) * kWidth + x) * 4]; }
        // The tolerance is 3 per channel: (27, 31, 51) still counts as clear, (28, 28, 48) does
        // not.
        bool IsClear(int32_t x, int32_t y) const
        {
            const uint8_t* p = At(x, y);
            return std::abs(p[0] - kClear[0]) <= 3 && std::abs(p[1] - kClear[1]) <= 3 && std::abs(p[2] - kClear[2]) <= 3;
        }
        // The tolerance of 8 is wider than the one for the clear colour, but a partly covered edge
        // pixel of a glyph or a box normally falls outside it.
        bool Is(int32_t x, int32_t y, Rgb c) const
        {
            const uint8_t* p = At(x, y);
            return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8;
        }
    };

    // Draws styles into an off-screen surface and reads the pixels back. Between BeginRepaint and
    // EndRepaint the style calls only add to m_Draws; DrawRecorded replays that list on the
    // device, and Read returns the result as a Picture. SetUp swaps in its own time manager,
    // screen manager, shaders and built-in font, and TearDown puts the saved managers back and
    // clears the callbacks, so no test depends on the one before it.
    class GUIStyleGLES : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { s_Fonts = new InstalledTestFonts(); }
        static void TearDownTestSuite()
        {
            // The tests of the suite share one device, which is given up only after the last of
            // them.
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
            InitBuiltinTextures();
            // The time manager in place is remembered so that TearDown can restore it. The
            // fixture's own lives only as long as the test.
            m_SavedTime = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &m_Time);
            m_Clock.Attach(m_Time);
            InitializeFontEngine();

            s_ClipShader = MakeShader("Internal-GUITextureClip.shader");
            s_TextShader = MakeShader("Internal-GUITextureClipText.shader");
            SetBuiltinShaderLookup(&GUIShaderLookup);
            s_BuiltinFont = &MakeDejaVu();
            // The lambda captures nothing, so it converts to a plain function pointer and reads
            // the font from the file-scope variable.
            TextRenderingPrivate::SetBuiltinFontFunction([] { return s_BuiltinFont; });
            SetITextRendering(&m_Text);

            m_SavedScreen = GetScreenManagerPtr();
            // Detaches the previous screen manager without releasing it, because TearDown puts it
            // back.
            SetScreenManager(nullptr);
            CreateScreenManager();
            SetScreenSize(kWidth, kHeight);
            // Drawing goes to a surface of its own, so the size does not depend on the display's
            // back buffer.
            m_Color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kWidth, kHeight, 1, 1, 2, 0, 0);
            m_Device->SetRenderTargets(MakeRenderTargetSetup(m_Color, nullptr));
            m_Device->SetViewport(RectInt{ 0, 0, kWidth, kHeight });
            const float clear[4] = { kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f };
            m_Device->Clear(kClearColor, clear, 1.0f, 0);
            // Drops any state left from before, so the first BeginRepaint works on a new one.
            DestroyIMGUIState();
        }

        void TearDown() override
        {
            DestroyIMGUIState();
            // The manager made in SetUp is released while it is still the current one. After the
            // next line the saved manager would be current instead.
            ReleaseScreenManager();
            SetScreenManager(m_SavedScreen);
            SetITextRendering(nullptr);
            TextRenderingPrivate::SetBuiltinFontFunction(nullptr);
            s_BuiltinFont = nullptr;
            SetBuiltinShaderLookup(nullptr);
            s_ClipShader = nullptr;
            s_TextShader = nullptr;
            TextRenderingPrivate::TextMeshGenerator::Flush();
            // The tests never free the textures, fonts and shaders they produce. This sweep
            // destroys them by class, along with the meshes and materials.
            for (int32_t classID : { Mesh::kClassID, Font::kClassID, Texture::kClassID, Material::kClassID, Shader::kClassID })
            {
                // The objects are gathered into a list first, so destroying them does not disturb
                // the search.
                std::vector<::Object*> objects;
                ::Object::FindObjectsOfType(classID, objects, false);
                for (::Object* object : objects)
                    DestroySingleObject(object);
            }
            CleanupBuiltinTextures();
            // A failed assertion in SetUp skips the test body but not TearDown, so the device and
            // the surface may still be null here.
            if (m_Device != nullptr)
            {
                // The back buffer is bound again first, so the surface is no longer the render
                // target when it is destroyed.
                m_Device->SetRenderTargets(MakeRenderTargetSetup(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));
                if (m_Color != nullptr)
                    m_Device->DestroyRenderSurface(m_Color);
            }
            CleanupFontEngine();
            ResetOSFontIndex();
            SetManagerInContext(kTimeManagerSlot, m_SavedTime);
        }

        // The name does two jobs: it finds the built-in source text, and it is what the object is
        // called. A name without a source text fails the expectation.
        static Shader* MakeShader(const char* name)
        {
            Shader* shader = static_cast<Shader*>(::Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            shader->SetName(name);
            EXPECT_TRUE(shader->SetScript(FindBuiltinShaderText(name))) << name;
            return shader;
        }

        Font& MakeDejaVu()
        {
            // The font's bytes sit in a member, so they outlive the font object, which TearDown
            // destroys.
            m_DejaVu = ReadWholeFile(kDejaVuSansPath);
            EXPECT_FALSE(m_DejaVu.empty());
            Font* font = static_cast<Font*>(::Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
            Texture2D* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            font->Reset();
            font->SetName("Arial.ttf");
            font->m_ConvertCase = TextRenderingPrivate::kDynamicFont;
            font->m_FontSize = 16;
            font->m_FontNames = { "DejaVu Sans" };
            font->SetFontData(m_DejaVu);
            font->m_Texture = PPtr<Texture>(texture);
            // Runs last, when the font's data, names, size and texture are all set.
            font->AwakeFromLoad(kDefaultAwakeFromLoad);
            return *font;
        }

        // 16x16, point-filtered: a border ring of the edge colour `inset` texels deep around the fill.
        static Texture2D& MakeTexture(Rgb edge, Rgb fill, int32_t inset)
        {
            auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
            uint8_t* pixels = texture->GetTexData()->GetData();
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 16; ++x)
                {
                    // With an inset of 4, columns and rows 0 to 3 and 12 to 15 form the ring and 4
                    // to 11 the fill. With an inset of 0 no texel is in the ring, so the texture
                    // has the fill colour throughout.
                    const bool ring = x < inset || y < inset || x >= 16 - inset || y >= 16 - inset;
                    const Rgb c = ring ? edge : fill;
                    uint8_t* p = pixels + (y * 16 + x) * 4;
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = 255;
                }
            // Nearest filtering keeps the ring and the fill from blending, so the tests can
            // compare exact colours. Clamping keeps the opposite edge from showing at the border.
            texture->SetFilterMode(kTexFilterNearest);
            texture->SetWrapMode(kTexWrapClamp);
            texture->UpdateImageDataDontTouchMipmap();
            return *texture;
        }

        // The image is an instance ID, and 0 stands for no image.
        static GUIContent Content(const std::string& text, int32_t image = 0)
        {
            GUIContent content;
            const std::vector<uint16_t> units = U16(text);
            content.m_Text.assign(units.begin(), units.end());
            content.m_Image = image;
            return content;
        }

        // A repaint pass over the whole target: the clip stack loads the GUI projection.
        IMGUIState& BeginRepaint()
        {
            IMGUIState& state = GetIMGUIState();
            InputEvent& event = state.GetCurrentEvent();
            // Starts from a blank event, so nothing of an earlier pass carries over.
            event = InputEvent();
            event.type = kGUIEventRepaint;
            // The pointer is far outside the target, so it lies over none of the rects the tests
            // draw.
            event.mousePosition = Vector2f(-100.0f, -100.0f);
            m_Draws.Clear();
            // Any recording still open is ended by emplace before the new one starts. It is opened
            // ahead of the clip stack and the style calls.
            m_Recording.emplace(m_Draws);
            state.m_ClipStack.Begin(event);
            Matrix4x4f identity;
            identity.SetIdentity();
            m_Device->SetWorldMatrix(identity.GetPtr());
            return state;
        }

        void EndRepaint(IMGUIState& state)
        {
            // A repaint is subject to the stack's balance check, so each region pushed during the
            // pass must have been popped by now.
            state.m_ClipStack.End(state.GetCurrentEvent());
            DrawRecorded();
        }

        // What the repaint so far added, drawn as the frame draws it after the pass.
        void DrawRecorded()
        {
            // Recording stops before the list is replayed, so the replay cannot add to it. The
            // list is cleared afterwards, which makes a second call harmless: Read calls this
            // again after EndRepaint and finds nothing left to draw.
            m_Recording.reset();
            DrawGUIRepaint(*m_Device, m_Draws);
            m_Draws.Clear();
        }

        Picture Read()
        {
            DrawRecorded();
            std::vector<uint8_t> bottomUp(size_t(kWidth) * kHeight * 4, 0);
            ImageView image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, bottomUp.data());
            EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
            Picture picture;
            picture.rgba.resize(bottomUp.size());
            // OpenGL reads back the bottom row first. Row 0 of the picture is therefore copied
            // from row 199 of the buffer.
            for (int32_t row = 0; row < kHeight; ++row)
                std::memcpy(&picture.rgba[size_t(row) * kWidth * 4], &bottomUp[size_t(kHeight - 1 - row) * kWidth * 4], size_t(kWidth) * 4);
            return picture;
        }

        // The text field of the frame: a light box with a 2-point border, dark text, wrapped and clipped.
        GUIStyle TextFieldStyle(Texture2D& box)
        {
            GUIStyle style;
            // Every state gets the same text colour, so the text is dark whichever state is
            // chosen. Only the normal state gets a background.
            for (GUIStyleState& s : style.m_States)
                s.m_TextColor = ColorRGBAf(0.05f, 0.05f, 0.1f, 1.0f);
            style.m_States[GUIStyle::kNormal].m_Background.m_InstanceID = box.GetInstanceID();
            style.m_Border = RectOffset{ 2, 2, 2, 2 };
            style.m_Padding = RectOffset{ 4, 4, 3, 3 };
            style.m_WordWrap = true;
            style.m_TextClipping = 1;
            return style;
        }

        static InstalledTestFonts* s_Fonts;
        GfxDeviceGLES* m_Device = nullptr;
        RenderSurfaceHandle m_Color = nullptr;
        ScreenManager* m_SavedScreen = nullptr;
        TimeManager m_Time{ kMemBaseObject };
        ManualClock m_Clock;
        ::Object* m_SavedTime = nullptr;
        std::vector<uint8_t> m_DejaVu;
        GUIDrawList m_Draws;
        // Refers to m_Draws and is declared after it, so it is destroyed first.
        std::optional<GUIDrawRecording> m_Recording;
        TextRenderingPrivate::TextRenderingModule m_Text;
    };
    InstalledTestFonts* GUIStyleGLES::s_Fonts = nullptr;

    // The selection and the cursor have colours found nowhere else in the fields, so their pixels
    // can be found by colour alone.
    const Rgb kSelection{ 80, 150, 255 };
    const Rgb kCursor{ 255, 40, 40 };

    TEST_F(GUIStyleGLES, StyledButtonsLabelsAndTextFieldsMatchTheReference)
    {
        const Rgb edge{ 20, 20, 20 };
        // The ring is 4 texels deep to match the button's border of 4. The nine-slice corners then
        // keep their size while the middle stretches.
        Texture2D& normal = MakeTexture(edge, Rgb{ 110, 110, 120 }, 4);
        Texture2D& hover = MakeTexture(edge, Rgb{ 60, 110, 200 }, 4);
        Texture2D& active = MakeTexture(edge, Rgb{ 200, 60, 50 }, 4);
        Texture2D& on = MakeTexture(edge, Rgb{ 50, 170, 80 }, 4);
        Texture2D& icon = MakeTexture(Rgb{ 250, 210, 40 }, Rgb{ 120, 60, 10 }, 5);
        Texture2D& box = MakeTexture(Rgb{ 90, 90, 90 }, Rgb{ 235, 235, 225 }, 2);

        GUIStyle button;
        // The index is the style's state. The four draws below show states 0, 1, 2 and 4; the null
        // slots become ID 0, which means no background.
        const Texture2D* backgrounds[GUIStyle::kStateCount] = { &normal, &hover, &active, nullptr, &on, nullptr, nullptr, nullptr };
        for (int32_t i = 0; i < GUIStyle::kStateCount; ++i)
        {
            button.m_States[i].m_Background.m_InstanceID = backgrounds[i] != nullptr ? backgrounds[i]->GetInstanceID() : 0;
            button.m_States[i].m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        }
        button.m_Border = RectOffset{ 4, 4, 4, 4 };
        button.m_Padding = RectOffset{ 5, 5, 4, 4 };
        button.m_Alignment = 4;

        GUIStyle label;
        label.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1.0f, 0.9f, 0.6f, 1.0f);
        label.m_Padding = RectOffset{ 3, 3, 2, 2 };
        label.m_WordWrap = true;
        label.m_TextClipping = 1;

        GUIStyle field = TextFieldStyle(box);
        // The full field: no side padding, so the text reaches its right edge.
        GUIStyle full = field;
        full.m_Padding = RectOffset{ 0, 0, 3, 3 };

        IMGUIState& state = BeginRepaint();
        const GUIContent play = Content("Play", icon.GetInstanceID());
        // The fractions tell snapped edges from snapped sizes. The first button runs from 10.4 to
        // 80.6 and covers columns 10 to 80, which is 71 columns, while rounding its width of 70.2
        // would give 70.
        const Rectf buttons[4] = { Rectf(10.4f, 10.4f, 70.2f, 28.2f), Rectf(86.4f, 10.4f, 70.2f, 28.2f), Rectf(162.4f, 10.4f, 70.2f, 28.2f),
            Rectf(238.4f, 10.4f, 70.2f, 28.2f) };
        button.Draw(state, buttons[0], play, false, false, false, false);
        button.Draw(state, buttons[1], play, true, false, false, false);
        // Hover and active are both set here, and active wins: the third button must show the red
        // fill.
        button.Draw(state, buttons[2], play, true, true, false, false);
        // Only the third flag is set, which picks the background in slot 4.
        button.Draw(state, buttons[3], play, false, false, true, false);

        const Rectf labelRect(10.0f, 52.0f, 140.0f, 48.0f);
        const GUIContent words = Content("Skate past the guards and shoot before the buzzer sounds");
        label.Draw(state, labelRect, words, false, false, false, false);

        const Rectf fieldRect(170.0f, 52.0f, 140.0f, 64.0f);
        const GUIContent edit = Content("Type a name for the new team here");
        // The range from 7 up to 16 covers "name for " with its trailing space. The field is
        // narrow enough for a line break to fall inside it, which is asserted further down.
        field.DrawWithTextSelection(state, fieldRect, edit, false, false, false, true, false, 7, 16, ColorRGBAf(1, 0, 0, 1),
            ColorRGBAf(kSelection.r / 255.0f, kSelection.g / 255.0f, kSelection.b / 255.0f, 1.0f));

        const GUIContent score = Content("Score");
        // The rect is exactly as large as the text needs. No column is left to the right of the
        // last character, so the cursor has to be placed inside the rect.
        const Vector2f scoreSize = full.CalcSize(state, score);
        const Rectf fullRect(170.0f, 130.0f, scoreSize.x, scoreSize.y);
        // Both ends are 5, the length of "Score": an empty selection after the last character,
        // which draws a cursor and no selection.
        full.DrawWithTextSelection(state, fullRect, score, false, false, false, true, false, 5, 5,
            ColorRGBAf(kCursor.r / 255.0f, kCursor.g / 255.0f, kCursor.b / 255.0f, 1.0f), ColorRGBAf(0, 0, 1, 1));
        // The positions come from the same style, rect and text as the draw, so the checks below
        // need no fixed font metrics.
        const Vector2f selectionStart = field.GetCursorPixelPosition(state, fieldRect, edit, 7);
        const Vector2f selectionEnd = field.GetCursorPixelPosition(state, fieldRect, edit, 16);
        EndRepaint(state);
        const Picture picture = Read();

        // Each button covers exactly its snapped rect: floor(v + 0.5) of both edges.
        for (const Rectf& r : buttons)
        {
            // For the first button x0 = floor(10.9) = 10 and x1 = floor(81.1) = 81, and likewise
            // y0 = 10 and y1 = 39. That makes 71 * 29 = 2059 pixels, all of which must be drawn.
            const int32_t x0 = int32_t(std::floor(r.x + 0.5f)), x1 = int32_t(std::floor(r.x + r.width + 0.5f));
            const int32_t y0 = int32_t(std::floor(r.y + 0.5f)), y1 = int32_t(std::floor(r.y + r.height + 0.5f));
            int32_t outside = 0, inside = 0;
            // The scan stops above the label, and its side margin of 3 stays within the 5 clear
            // columns between two buttons, so no neighbour is counted as stray.
            for (int32_t y = 0; y < 46; ++y)
                for (int32_t x = x0 - 3; x < x1 + 3; ++x)
                {
                    const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                    const bool drawn = !picture.IsClear(x, y);
                    inside += in && drawn ? 1 : 0;
                    outside += !in && drawn ? 1 : 0;
                }
            EXPECT_EQ(inside, (x1 - x0) * (y1 - y0)) << "button at " << r.x;
            EXPECT_EQ(outside, 0) << "button at " << r.x;
        }
        // The four states show their own fills.
        const Rgb fills[4] = { { 110, 110, 120 }, { 60, 110, 200 }, { 200, 60, 50 }, { 50, 170, 80 } };
        for (int32_t i = 0; i < 4; ++i)
        {
            const int32_t x0 = int32_t(std::floor(buttons[i].x + 0.5f));
            // Five pixels in from the corner is just past the border of 4 and ahead of the centred
            // icon and text. One pixel in is still on the border.
            EXPECT_TRUE(picture.Is(x0 + 5, 15, fills[i])) << "button " << i;
            EXPECT_TRUE(picture.Is(x0 + 1, 11, Rgb{ 20, 20, 20 })) << "button " << i << "'s border";
        }

        // The label draws only inside its content rect, and its text reaches the rect's bottom
        // there: the third line is cut.
        const int32_t cx0 = 13, cx1 = 147, cy0 = 54, cy1 = 98;
        int32_t stray = 0, ink = 0, bottomInk = 0;
        // The scan goes beyond the label on all sides to catch stray pixels, but stops before the
        // text field at x = 170.
        for (int32_t y = 46; y < 125; ++y)
            for (int32_t x = 0; x < 165; ++x)
            {
                if (picture.IsClear(x, y))
                    continue;
                const bool in = x >= cx0 && x < cx1 && y >= cy0 && y < cy1;
                stray += in ? 0 : 1;
                ink += in ? 1 : 0;
                // Only the last three rows, 95 to 97, count as the bottom. Text there shows that
                // the third line was cut and not dropped.
                bottomInk += in && y >= cy1 - 3 ? 1 : 0;
            }
        EXPECT_EQ(stray, 0) << "label pixels outside its content rect";
        EXPECT_GT(ink, 300);
        EXPECT_GT(bottomInk, 0) << "the clipped line should reach the content rect's bottom";

        // The selection runs over two lines.
        ASSERT_GT(selectionEnd.y, selectionStart.y);
        // Less than two line heights apart, so the two ends stand on neighbouring lines with no
        // full line between them.
        ASSERT_LT(selectionEnd.y - selectionStart.y, 2.0f * field.GetLineHeight() - 1.0f);
        int32_t selectedFirst = 0, selectedSecond = 0;
        for (int32_t x = 170; x < 310; ++x)
        {
            // Samples the row 3 pixels below the top of each line. Glyphs may cover part of it, so
            // more than 10 matching pixels are enough.
            selectedFirst += picture.Is(x, int32_t(selectionStart.y) + 3, kSelection) ? 1 : 0;
            selectedSecond += picture.Is(x, int32_t(selectionEnd.y) + 3, kSelection) ? 1 : 0;
        }
        EXPECT_GT(selectedFirst, 10);
        EXPECT_GT(selectedSecond, 10);

        // The cursor after the full field's last character stands in its last column.
        const int32_t right = int32_t(fullRect.x + fullRect.width);
        const int32_t middle = int32_t(fullRect.y + fullRect.height * 0.5f);
        // The rect's last column is right - 1. The columns on both sides must not match, which
        // pins the cursor to a width of one pixel.
        EXPECT_TRUE(picture.Is(right - 1, middle, kCursor)) << "cursor column";
        EXPECT_FALSE(picture.Is(right, middle, kCursor));
        EXPECT_FALSE(picture.Is(right - 2, middle, kCursor));

        // Comes after the direct checks, so those still judge the picture when the reference is
        // being rewritten.
        EXPECT_TRUE(GLESGoldenImage::MatchesReference(picture.rgba, kWidth, kHeight, BuildPaths::kIMGUIGoldenDir, "GUIStyleReference.png",
            "GUIStyleReference", "ORVIX_IMGUI_GOLDEN_OUT", "tools/update-imgui-golden"));
    }

    TEST_F(GUIStyleGLES, ADisabledFieldDrawsItsTextButNeitherSelectionNorCursor)
    {
        Texture2D& box = MakeTexture(Rgb{ 90, 90, 90 }, Rgb{ 235, 235, 225 }, 2);
        GUIStyle field = TextFieldStyle(box);
        const GUIContent edit = Content("Pass");
        const Rectf rect(20.0f, 20.0f, 200.0f, 30.0f);
        const ColorRGBAf selection(kSelection.r / 255.0f, kSelection.g / 255.0f, kSelection.b / 255.0f, 1.0f);
        const ColorRGBAf cursor(kCursor.r / 255.0f, kCursor.g / 255.0f, kCursor.b / 255.0f, 1.0f);

        // Returns the number of matching pixels and sets the outermost columns that hold one.
        // Without a match, left is kWidth and right is -1.
        auto count = [](const Picture& picture, Rgb colour, int32_t& left, int32_t& right) {
            int32_t n = 0;
            left = kWidth;
            right = -1;
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    if (picture.Is(x, y, colour))
                    {
                        ++n;
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return n;
        };

        // Enabled: a selection within one line is one point wider than the distance of its ends,
        // and indices past the text clamp to its end.
        IMGUIState& state = BeginRepaint();
        // "Pass" has 4 characters, so the end index 400 must act like 4, the index used for b
        // below.
        field.DrawWithTextSelection(state, rect, edit, false, false, false, true, false, 1, 400, cursor, selection);
        const float a = field.GetCursorPixelPosition(state, rect, edit, 1).x;
        const float b = field.GetCursorPixelPosition(state, rect, edit, 4).x;
        EndRepaint(state);
        int32_t left = 0, right = 0;
        EXPECT_GT(count(Read(), kSelection, left, right), 0);
        EXPECT_EQ(left, int32_t(a));
        // The selection spans the distance between its ends plus one point, cut to whole pixels.
        EXPECT_EQ(right - left + 1, int32_t(b - a + 1.0f));

        const float clear[4] = { kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f };
        // The surface still holds the first pass. Without this clear its selection pixels would be
        // counted in the second.
        m_Device->Clear(kClearColor, clear, 1.0f, 0);
        // The returned reference can be ignored, because the state was not destroyed in between
        // and is still the same object.
        BeginRepaint();
        state.m_Enabled = 0;
        // The three calls cover each way to the highlight: a selection of two characters, an empty
        // selection that would show a cursor, and the cursor drawn directly. Each has its own
        // rect, so none hides another.
        field.DrawWithTextSelection(state, rect, edit, false, false, false, true, false, 1, 3, cursor, selection);
        field.DrawWithTextSelection(state, Rectf(20, 60, 200, 30), edit, false, false, false, true, false, 2, 2, cursor, selection);
        field.DrawCursor(state, Rectf(20, 100, 200, 30), edit, 2, cursor);
        EndRepaint(state);
        const Picture disabled = Read();
        EXPECT_EQ(count(disabled, kSelection, left, right), 0);
        EXPECT_EQ(count(disabled, kCursor, left, right), 0);
        // The box and its text are still there.
        int32_t dark = 0;
        // Only the first field's rect is scanned. A red value under 180 leaves out the box's fill
        // of 235 but takes in its border of 90 and the text. The text's red is about 13, far
        // enough from the clear colour's 24 not to be mistaken for it.
        for (int32_t y = 20; y < 50; ++y)
            for (int32_t x = 20; x < 220; ++x)
                dark += disabled.At(x, y)[0] < 180 && !disabled.IsClear(x, y) ? 1 : 0;
        EXPECT_GT(dark, 40);
    }

    TEST_F(GUIStyleGLES, HoverNeedsTheSharedFlag)
    {
        const Rgb normalFill{ 110, 110, 120 };
        const Rgb hoverFill{ 60, 110, 200 };
        // An inset of 0 gives a plain texture, so any pixel of the button tells which background
        // was used.
        Texture2D& normal = MakeTexture(normalFill, normalFill, 0);
        Texture2D& hover = MakeTexture(hoverFill, hoverFill, 0);
        GUIStyle button;
        button.m_States[GUIStyle::kNormal].m_Background.m_InstanceID = normal.GetInstanceID();
        button.m_States[GUIStyle::kHover].m_Background.m_InstanceID = hover.GetInstanceID();
        const GUIContent none;

        IMGUIState& state = BeginRepaint();
        // Both draws ask for hover. They differ only in the shared flag, so that flag alone
        // decides which background appears.
        button.Draw(state, Rectf(10, 10, 40, 20), none, true, false, false, false);
        state.m_Shared->m_HoverAllowed = 0;
        button.Draw(state, Rectf(60, 10, 40, 20), none, true, false, false, false);
        state.m_Shared->m_HoverAllowed = 1;
        EndRepaint(state);

        const Picture picture = Read();
        // These are the centres of the two buttons: 10 to 50 and 60 to 100 across, both 10 to 30
        // down.
        EXPECT_TRUE(picture.Is(30, 20, hoverFill));
        EXPECT_TRUE(picture.Is(80, 20, normalFill)) << "hover drawn while windows block it";
    }
}
