// The GI texture view drawn on Mesa's OpenGL ES 3 and 2 devices into a 1024 × 768 target: at scale
// 0 the texture keeps its size inside the orange frame, at scale 1 it is fitted into the screen
// inside a white one; the extents are read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"
#include "Runtime/RealtimeGIInput/GIDebugDrawing.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"

namespace
{
    // "_MainTex" at the quad's UVs, for both device levels.
    const char kGIDebugTextureShader[] =
        "Shader \"Hidden/GIDebug/TextureUV\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 uv;\nvoid main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\nvarying highp vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec2 uv;\nvoid main() { uv = in_TEXCOORD0.xy; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nin highp vec2 uv;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, uv); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // Runs once per device level with a live screen, a shader map holding the two shaders
    // registered below, and a 1024 × 768 render target. Each test makes a green texture, has Draw
    // render it through DrawGITexture and read the target back, then measures the picture with the
    // pixel helpers. device, screen and made come from the base fixture.
    class GIDebugDrawingGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            // The screen size, the target below and the loop bounds of the pixel helpers must
            // agree: the fitted extents that the tests expect are worked out for 1024 × 768.
            screen.width = 1024;
            screen.height = 768;
            mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
            made.push_back(mapper);
            for (const auto& [name, text] : { std::pair<const char*, std::string>{ "Unlit/Color", FlatColorShader("Unlit/Color", "Overlay", "") },
                     std::pair<const char*, std::string>{ "Hidden/GIDebug/TextureUV", kGIDebugTextureShader } })
            {
                Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
                // A fatal failure in SetUp skips the test body but still runs TearDown, so a
                // shader that does not parse is reported here by name and not as a wrong picture
                // later.
                ASSERT_TRUE(shader->SetScript(text.c_str())) << name;
                mapper->AddShader(PPtr<Shader>(shader), name);
            }
            // Published only once both shaders are in the map; TearDown empties the slot again.
            SetManagerInContext(kScriptMapperSlot, mapper);
            screenTarget = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
            screenTarget->SetWidth(1024);
            screenTarget->SetHeight(768);
            // Width and height have to be set before this and Create, which makes the surface at
            // that size.
            screenTarget->AwakeFromLoad(kDefaultAwakeFromLoad);
            ASSERT_TRUE(screenTarget->Create());
            made.push_back(screenTarget);
        }
        void TearDown() override
        {
            // The materials are released while the shader map and its shaders are still there, and
            // the slot stops pointing at the map before the base fixture is torn down.
            ReleaseGIDebugMaterials();
            SetManagerInContext(kScriptMapperSlot, nullptr);
            LightingGLESTest::TearDown();
        }

        // Pure green can be told from both frames: the orange one fails the helpers' test on red
        // (242) and on green (184), the white one on red (255).
        Texture2D* MakeGreenTexture(int32_t width, int32_t height)
        {
            Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only
            // in functions returning void.
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
            std::vector<ColorRGBA32> pixels(size_t(width * height), ColorRGBA32(0, 255, 0, 255));
            texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
            texture->Apply(false, false);
            made.push_back(texture);
            return texture;
        }

        // Draws into the cleared 1024 × 768 target and reads it back, rows bottom up.
        std::vector<uint8_t> Draw(Texture2D* texture, float scale)
        {
            device->BeginFrame();
            RenderTexture::SetActive(screenTarget, 0, -1, 0);
            RectInt full;
            full.width = 1024;
            full.height = 768;
            device->SetViewport(full);
            // Black around the picture lets a red value of 0 prove that nothing was drawn at a
            // pixel.
            const float black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
            device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
            DrawGITexture(*device, texture, -1, nullptr, 0, scale);
            std::vector<uint8_t> pixels(1024 * 768 * 4, 0);
            // The view does not own memory: its rows of 4096 bytes lie directly in pixels, so the
            // read-back fills the vector that is returned.
            ImageView image(1024, 768, 1024 * 4, kTexFormatRGBA32, pixels.data());
            // Read while the target is still active and the frame still open; the next line
            // switches away from it.
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 1024, 768, 0, 0));
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            device->EndFrame();
            return pixels;
        }

        // Four bytes per pixel, row after row: (4, 60) starts at byte (60 × 1024 + 4) × 4 =
        // 245776. There is no range check, and the pointer is good only as long as the vector
        // lives.
        static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int32_t x, int32_t y) { return pixels.data() + size_t(y * 1024 + x) * 4; }

        // Counts the green pixels of row y and of column x.
        static int32_t GreenRun(const std::vector<uint8_t>& pixels, int32_t y)
        {
            // This is a total over the whole row and not the longest run, so callers pick a row
            // that crosses the picture.
            int32_t n = 0;
            for (int32_t x = 0; x < 1024; ++x)
                n += Pixel(pixels, x, y)[1] > 200 && Pixel(pixels, x, y)[0] < 50 ? 1 : 0;
            return n;
        }
        static int32_t GreenColumn(const std::vector<uint8_t>& pixels, int32_t x)
        {
            int32_t n = 0;
            for (int32_t y = 0; y < 768; ++y)
                n += Pixel(pixels, x, y)[1] > 200 && Pixel(pixels, x, y)[0] < 50 ? 1 : 0;
            return n;
        }

        // Both objects are also listed in made, so TearDown here does not destroy them itself.
        ScriptMapper* mapper = nullptr;
        RenderTexture* screenTarget = nullptr;
    };
}

TEST_P(GIDebugDrawingGLESTest, AtScaleZeroTheTextureKeepsItsSizeInTheOrangeFrame)
{
    const std::vector<uint8_t> pixels = Draw(MakeGreenTexture(256, 128), 0.0f);
    // The picture covers x 5 to 260 and y 5 to 132, so row 60 and column 100 both cross it.
    EXPECT_EQ(GreenRun(pixels, 60), 256);
    EXPECT_EQ(GreenColumn(pixels, 100), 128);
    // The picture starts at (5, 5); the frame is the one-pixel ring around it from (4, 4).
    EXPECT_GT(Pixel(pixels, 5, 5)[1], 200);
    const uint8_t* frame = Pixel(pixels, 4, 60);
    // Two steps of tolerance leave room for rounding the colour to eight bits on either device.
    EXPECT_NEAR(frame[0], 242, 2);
    EXPECT_NEAR(frame[1], 184, 2);
    EXPECT_NEAR(frame[2], 68, 2);
    // Row 133 is the frame's far edge: 5 + 128.
    EXPECT_NEAR(Pixel(pixels, 100, 133)[0], 242, 2);
    // Nothing beyond the frame.
    EXPECT_EQ(Pixel(pixels, 3, 60)[0], 0);
    // The frame's right edge is x = 5 + 256 = 261, so 262 is the first column past it.
    EXPECT_EQ(Pixel(pixels, 262, 60)[0], 0);
}

TEST_P(GIDebugDrawingGLESTest, AtScaleOneASquareTextureFitsTheScreenInAWhiteFrame)
{
    const std::vector<uint8_t> pixels = Draw(MakeGreenTexture(64, 64), 1.0f);
    // min(int(758.5), int(1014.5)) = 758 on both sides.
    EXPECT_EQ(GreenRun(pixels, 300), 758);
    // Row and column 300 lie well inside a picture that ends at 5 + 757 = 762.
    EXPECT_EQ(GreenColumn(pixels, 300), 758);
    const uint8_t* frame = Pixel(pixels, 4, 300);
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[1], 255);
    EXPECT_EQ(frame[2], 255);
}

// The default lit shader's META pass is what albedo renders fall back to: its programs must build
// on both device levels.
TEST_P(GIDebugDrawingGLESTest, TheDefaultLitMetaPassBuildsOnTheDevice)
{
    Orvix::Material* standard = MakeMaterial(GetStandardShaderText(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const int32_t pass = FindMetaPass(standard);
    // Last of the sub-shader's passes.
    const PassForge::RuntimeShader* runtime = standard->GetShader()->GetRuntimeShader();
    // Fatal, since the next line dereferences the pointer.
    ASSERT_NE(runtime, nullptr);
    // Also rules out the -1 that FindMetaPass gives when there is no such pass, before the index
    // goes to SetPass.
    ASSERT_EQ(pass, runtime->GetSubShader(standard->GetShader()->GetActiveSubShaderIndex()).GetPassCount() - 1);
    device->BeginFrame();
    EXPECT_NE(standard->SetPass(pass, GetDefaultPassContext(), standard->GetShader()->GetActiveSubShaderIndex()), nullptr);
    device->EndFrame();
}

TEST(GIDebugDrawingTests, TheFittedSizeKeepsTheTexturesAspect)
{
    struct Case
    {
        int32_t w, h, sw, sh;
        float scale;
        int32_t width, height;
    };
    // The tighter side decides and the other follows the aspect, truncated. 256 × 128 at scale 1
    // is held by the width limit: 1014, then 507. 128 × 256 at 0.5 is held by the height: half of
    // 758 is 379, and half of that, 189.5, becomes 189. Scales of 0 and below keep the texture's
    // own size.
    const Case cases[] = {
        { 256, 128, 1024, 768, 0.0f, 256, 128 },
        { 64, 64, 1024, 768, 1.0f, 758, 758 },
        { 256, 128, 1024, 768, 1.0f, 1014, 507 },
        { 128, 256, 1024, 768, 0.5f, 189, 379 },
        { 64, 64, 1024, 768, -1.0f, 64, 64 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.scale);
        // No case expects 0, so a size left unwritten fails.
        int32_t width = 0, height = 0;
        GetGITextureDrawSize(c.w, c.h, c.sw, c.sh, c.scale, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(GIDebugDrawingTests, DecodeValuesFollowTheTextureType)
{
    // Exact comparison works because these small whole numbers have exact float values.
    EXPECT_EQ(GetGITextureDecodeVector(2).x, 97.0f);
    EXPECT_EQ(GetGITextureDecodeVector(3).x, 5.0f);
    EXPECT_EQ(GetGITextureDecodeVector(5).x, 5.0f);
    EXPECT_EQ(GetGITextureDecodeVector(0).x, -1.0f);
    EXPECT_EQ(GetGITextureDecodeVector(6).y, 1.0f);
}

// Each TEST_P runs for levels 3 and 2, with the suffixes ES3 and ES2; the plain TESTs above run
// once and need no device.
INSTANTIATE_TEST_SUITE_P(Levels, GIDebugDrawingGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
