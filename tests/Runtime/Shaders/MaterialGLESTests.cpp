// A material drawn by the OpenGL ES 3 device on Mesa's surfaceless display: blend factors read
// from the material's floats, its gamma colour converted to linear, pixels read back; and a shader
// the device cannot run, which warns and draws with the error shader; the built-in font shader over
// a glyph texture; and the default lit shader lit by the built-in light values over its albedo texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Runtime/Shaders/ErrorShaderLookup.h"

using Orvix::Material;

namespace
{
    // Blend takes its two factors from the properties named in brackets, whose defaults are 1 and
    // 0. The vertex stage passes positions straight through, so the quad needs no matrices, and
    // with ZTest Always and Cull Off neither depth nor winding can drop it. Both GLSL stages sit
    // in the vertex program's text behind VERTEX and FRAGMENT; the fragment program holds only the
    // header.
    const char kTintShader[] =
        "Shader \"Test/Tint\" {\n"
        "Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Src (\"Src\", Float) = 1 _Dst (\"Dst\", Float) = 0 }\n"
        "SubShader { Pass { Blend [_Src] [_Dst] ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" Vertex Vector 0 [_Color]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform vec4 _Color;\nout vec4 color;\n"
        "void main() { color = _Color; }\n#endif\n\" } }\n"
        "  Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // The ShaderLab text is well formed, but the vertex stage calls a function that is not
    // declared, so the GLSL compile fails. There is one SubShader and no fallback, which leaves
    // nothing else to choose.
    const char kBrokenShader[] =
        "Shader \"Test/Broken\" { SubShader { Pass { ZTest Always Cull Off\n"
        "  Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3\n#ifdef VERTEX\n#version 300 es\nvoid main() { undefined(); }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nvoid main() {}\n#endif\n\" } }\n"
        "  Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // Installed as the colour space query, so that a material's colour property of 0.5 reaches the
    // shader as 0.214.
    int32_t LinearSpace() { return 1; }

    // Three packed floats. The size, 12 bytes, is the stream's stride in DrawQuad.
    struct Vertex
    {
        float x, y, z;
    };

    // The byte offsets 0, 12 and 24 are repeated by hand in DrawLitQuad's layout, so a change to
    // the order or types of these fields must be made there too.
    struct LitVertex
    {
        float x, y, z;
        float nx, ny, nz;
        float u, v;
    };

    class MaterialGLESTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            RegisterGfxDeviceGLES();
            {
                ConsoleCapture capture;
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            }
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            // Set before a test creates a material, so the colours it sets are treated as being in
            // linear space.
            SetActiveColorSpaceQuery(&LinearSpace);
            color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
            depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 0, 0);
            device->SetRenderTargets(MakeRenderTargetSetup(color, depth));
            device->SetViewport(RectInt{0, 0, 64, 64});
            const float black[4] = {0, 0, 0, 1};
            // Clears colour only. A test whose pass tests depth has to clear depth itself.
            device->Clear(kClearColor, black, 1.0f, 0);
        }
        // Takes things down from user to used: materials before the shaders they draw with,
        // shaders before the device, and the device before the shader runtime. It also runs after
        // a SetUp that failed, hence the check on the device.
        void TearDown() override
        {
            SetActiveColorSpaceQuery(nullptr);
            SetBuiltinShaderLookup(nullptr);
            s_ErrorShader = nullptr;
            std::vector<Object*> materials;
            // The materials are collected into a list first, so destroying them does not disturb
            // the search that finds them.
            Object::FindObjectsOfType(Material::kClassID, materials, false);
            for (Object* material : materials)
                DestroySingleObject(material);
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            if (device != nullptr)
            {
                // The test surfaces are still the current target, so the back buffer is bound
                // before they are destroyed.
                device->SetRenderTargets(MakeRenderTargetSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                device->DestroyRenderSurface(color);
                device->DestroyRenderSurface(depth);
                if (vb)
                    device->DeleteVertexBuffer(vb);
                if (ib)
                    device->DeleteIndexBuffer(ib);
            }
            DestroyGfxDevice();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }

        // A full-target quad through the bindings the pass set-up answered; clockwise is the
        // engine's front face, which passes that cull back faces keep.
        void DrawQuad(const VertexChannelBindings& channels, bool clockwise = false)
        {
            const Vertex vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
            const uint16_t counter[6] = {0, 1, 2, 0, 2, 3};
            // Swaps the last two indices of each triangle. (0, 1, 2) runs lower left, lower right,
            // upper right, which is counter-clockwise with y up; (0, 2, 1) runs the other way.
            const uint16_t turned[6] = {0, 2, 1, 0, 3, 2};
            const uint16_t* indices = clockwise ? turned : counter;
            vb = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
            ib = device->CreateIndexBuffer();
            // The size is taken from an array because indices is a pointer, whose sizeof would be
            // the pointer's own. Both arrays hold six 16-bit indices, 12 bytes.
            device->UpdateIndexBuffer(ib, 0, 0, sizeof(counter), indices, 0);
            VertexChannelsLayout layout;
            // Channels that are not filled in below stay zero, with no components.
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            const VertexStreamSource stream{vb, sizeof(Vertex)};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            // The declaration says where each channel lies in the buffer, and the channels
            // argument says which of them the shader reads. The pass must already be applied,
            // because this call sets no shader or state.
            device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channels);
        }

        // A full-target quad facing +z with normals and texture coordinates, clockwise.
        void DrawLitQuad(const VertexChannelBindings& channels)
        {
            const LitVertex vertices[4] = {{-1, -1, 0, 0, 0, 1, 0, 0}, {1, -1, 0, 0, 0, 1, 1, 0}, {1, 1, 0, 0, 0, 1, 1, 1}, {-1, 1, 0, 0, 0, 1, 0, 1}};
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            vb = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
            ib = device->CreateIndexBuffer();
            device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
            VertexChannelsLayout layout;
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            // The normal follows the 12 bytes of position, and the texture coordinates follow
            // another 12 bytes of normal.
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
            const VertexStreamSource stream{vb, sizeof(LitVertex)};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channels);
        }

        std::vector<uint8_t> CenterPixel()
        {
            std::vector<uint8_t> pixels(64 * 64 * 4, 0);
            ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            // Pixel (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320. It lies on the diagonal
            // that the quad's two triangles share. GL fills a shared edge once, so a blending pass
            // is still applied only once there.
            return std::vector<uint8_t>(pixels.begin() + (32 * 64 + 32) * 4, pixels.begin() + (32 * 64 + 32) * 4 + 4);
        }

        GfxDeviceGLES* device = nullptr;
        RenderSurfaceHandle color;
        RenderSurfaceHandle depth;
        // TearDown deletes the one vertex and one index buffer held here. The draw helpers store
        // new buffers without freeing earlier ones, so each test fills these once.
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
    };

    TEST_F(MaterialGLESTest, BlendFactorsComeFromFloatsAndTheColourIsLinear)
    {
        Shader* shader = MakeShader();
        ASSERT_TRUE(shader->SetScript(kTintShader));
        Material* material = Material::CreateMaterial(shader, 0);
        // The shader's defaults of 1 and 0 would replace the target's colour and give 0.214 * 255
        // = 55. The expected 27 therefore shows that the two floats were used.
        material->SetFloat(MakePropertyName("_Src"), 5.0f);  // SrcAlpha
        material->SetFloat(MakePropertyName("_Dst"), 10.0f); // OneMinusSrcAlpha
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        // Called after the floats and the colour are set, since the blend state and the shader's
        // colour are taken from the material here.
        const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
        ASSERT_NE(channels, nullptr);
        DrawQuad(*channels);
        // 0.5 in sRGB is 0.214 linear; half of it blends over black: 0.107 (27). Alpha 0.75.
        const std::vector<uint8_t> pixel = CenterPixel();
        EXPECT_NEAR(pixel[0], 27, 2);
        EXPECT_NEAR(pixel[1], 27, 2);
        // Alpha is not converted to linear: 0.5 * 0.5 from the source plus 1 * 0.5 from the target
        // is 0.75, or 191.
        EXPECT_NEAR(pixel[3], 191, 2);
    }

    TEST_F(MaterialGLESTest, AnUnusableShaderWarnsAndDrawsWithTheErrorShader)
    {
        s_ErrorShader = MakeShader();
        ASSERT_TRUE(s_ErrorShader->SetScript(FindBuiltinShaderText(Shader::kErrorShaderName)));
        SetBuiltinShaderLookup(&ErrorShaderLookup);
        // Checks that the lookup is in effect before the broken shader is loaded, so that a later
        // failure is not caused by a missing error shader.
        ASSERT_EQ(Shader::GetErrorShader(), s_ErrorShader);

        Shader* broken = MakeShader();
        std::string console;
        {
            ConsoleCapture capture;
            EXPECT_FALSE(broken->SetScript(kBrokenShader));
            // The text is read while the capture is still alive and kept for the checks after the
            // block.
            console = capture.Text();
        }
        EXPECT_NE(console.find("WARNING: Shader "), std::string::npos) << console;
        EXPECT_NE(console.find("Unsupported: 'Test/Broken' - Setting to default shader."), std::string::npos) << console;
        Material* material = Material::CreateMaterial(broken, 0);
        // Bindings are expected even though the material was made with the broken shader, because
        // the error shader's pass is the one applied.
        const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
        ASSERT_NE(channels, nullptr);
        Matrix4x4f identity;
        // With identity matrices, the quad's corners at -1 and 1 cover the whole target for a
        // shader that transforms its positions.
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity.GetPtr());
        device->SetWorldMatrix(identity.GetPtr());
        DrawQuad(*channels, true);
        const std::vector<uint8_t> pixel = CenterPixel();
        // Compared exactly: 255 and 0 are the ends of the range, so there is no rounding to allow
        // for.
        EXPECT_EQ(pixel, (std::vector<uint8_t> { 255, 0, 255, 255 })) << "magenta";
    }

    // The built-in font shader: the vertex colour with its alpha scaled by the texture's alpha,
    // blended over the target, drawn with either winding.
    TEST_F(MaterialGLESTest, TheFontShaderBlendsTheVertexColourByTheGlyphCoverage)
    {
        ClassRegistry& registry = ClassRegistry::Get();
        // Another test in the same process may have registered one or both classes already, so
        // each is looked up on its own. The base class goes first, and the tables are rebuilt
        // after an addition.
        if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
        {
            if (registry.GetClassInfo(Texture::kClassID) == nullptr)
                RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
            registry.BuildClassTables();
        }
        // Made before the glyph texture, and destroyed after it at the end of the test.
        CreateTextureIDMap();
        Shader* shader = MakeShader();
        ASSERT_TRUE(shader->SetScript(FindBuiltinShaderText("Font.shader")));
        // Coverage 255 in the left column, 64 in the right one.
        auto* glyphs = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ASSERT_TRUE(glyphs->InitTexture(2, 2, kTexFormatAlpha8, 0, 1, 1, 0));
        // Two rows of two texels, one byte each. The rows are equal, so the result does not depend
        // on which one is at the top.
        const uint8_t coverage[4] = {255, 64, 255, 64};
        std::memcpy(glyphs->GetTexData()->GetData(), coverage, sizeof(coverage));
        // Nearest sampling gives each half of the quad a single coverage value; a bilinear filter
        // would blend the two columns between their centres.
        glyphs->SetFilterMode(kTexFilterNearest);
        glyphs->SetWrapMode(kTexWrapClamp);
        // The bytes above were written to the texture's data in memory, so the upload has to come
        // after the copy.
        glyphs->UploadTexture(true);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetTexture(MakePropertyName("_MainTex"), glyphs);
        ASSERT_EQ(material->GetTexture(MakePropertyName("_MainTex")), glyphs);

        const float blue[4] = {0, 0, 1, 1};
        // Position takes 12 bytes, colour 4 and texture coordinates 8, which gives the offsets 12
        // and 16 used in the layout and a stride of 24.
        struct FontVertex
        {
            float x, y, z;
            uint8_t rgba[4];
            float u, v;
        };
        const FontVertex vertices[4] = {
            {-1, -1, 0, {255, 0, 0, 255}, 0, 0}, {1, -1, 0, {255, 0, 0, 255}, 1, 0},
            {1, 1, 0, {255, 0, 0, 255}, 1, 1}, {-1, 1, 0, {255, 0, 0, 255}, 0, 1}};
        VertexChannelsLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
        vb = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
        ib = device->CreateIndexBuffer();
        Matrix4x4f identity;
        identity.SetIdentity();
        // A target with a depth buffer, for the depth-write check.
        RenderSurfaceHandle depth24 = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
        device->SetRenderTargets(MakeRenderTargetSetup(color, depth24));
        for (bool clockwise : {false, true})
        {
            SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
            // Both windings must start from plain blue at the far depth; otherwise the second
            // round would blend over the first one's result.
            device->Clear(kClearColor | kClearDepth, blue, 1.0f, 0);
            const uint16_t counter[6] = {0, 1, 2, 0, 2, 3};
            const uint16_t turned[6] = {0, 2, 1, 0, 3, 2};
            // One index buffer serves both rounds and is refilled with the winding under test.
            device->UpdateIndexBuffer(ib, 0, 0, sizeof(counter), clockwise ? turned : counter, 0);
            const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
            ASSERT_NE(channels, nullptr);
            device->SetProjectionMatrix(identity);
            device->SetViewMatrix(identity.GetPtr());
            device->SetWorldMatrix(identity.GetPtr());
            const VertexStreamSource stream{vb, sizeof(FontVertex)};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), *channels);
            std::vector<uint8_t> pixels(64 * 64 * 4, 0);
            ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
            ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            // Pixel 16 of the row has u = 16.5 / 64 = 0.26 and falls in the left column. Pixel 48
            // below has u = 0.76 and falls in the right one. Both pointers look into the pixel
            // buffer, so after the second readback they show the new values.
            const uint8_t* covered = &pixels[(32 * 64 + 16) * 4];
            const uint8_t* faint = &pixels[(32 * 64 + 48) * 4];
            EXPECT_NEAR(covered[0], 255, 2);
            EXPECT_NEAR(covered[2], 0, 2);
            // 64 / 255 of red over blue.
            EXPECT_NEAR(faint[0], 64, 3);
            EXPECT_NEAR(faint[1], 0, 2);
            // The rest of the blue: 255 * (1 - 64 / 255) = 191.
            EXPECT_NEAR(faint[2], 191, 3);

            // No depth is written: the same quad farther away still passes the depth test and
            // blends a second time.
            FontVertex farther[4];
            // Had the first draw written its depth, this quad would lie behind it and be rejected,
            // and red would stay at 64.
            std::memcpy(farther, vertices, sizeof(farther));
            for (FontVertex& vertex : farther)
                vertex.z = 0.5f;
            device->UpdateVertexBuffer(vb, 0, 0, sizeof(farther), farther, 0);
            // Applies the pass again for the second draw. The bindings from the first call are
            // reused, as the material and pass are the same.
            material->SetPass(0, GetDefaultPassContext(), 0);
            device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), *channels);
            ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            // The second blend adds 64 to what is left of the first: 64 + 64 * 191 / 255 = 112.
            // Blue falls to 191 * 191 / 255 = 143.
            EXPECT_NEAR(faint[0], 112, 4);
            EXPECT_NEAR(faint[2], 143, 4);
            // Puts the quad back at z 0 for the next winding, which draws from this same buffer.
            device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
        }
        // The fixture's own targets are bound again before the local depth surface is destroyed,
        // and TearDown then finds the state it expects.
        device->SetRenderTargets(MakeRenderTargetSetup(color, depth));
        device->DestroyRenderSurface(depth24);
        DestroySingleObject(glyphs);
        DestroyTextureIDMap();
    }

    TEST_F(MaterialGLESTest, TheStandardShaderLightsItsAlbedoWithTheBuiltinLightValues)
    {
        // The albedo texture is the built-in white one, here a 1x1 texel (255, 128, 64).
        const TextureID albedo = device->CreateTextureID();
        const uint8_t texel[3] = {255, 128, 64};
        // One texel of three bytes, handed over as a 1x1 image.
        device->UploadTexture2D(albedo, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
        device->SetTextureParams(albedo, 2, 0, 1, 0, 0.0f, false, 0);
        BuiltinShaderParamValues& builtins = GetActiveBuiltinParamValues();
        // A reference into the active built-in values, which are shared beyond this test. What is
        // written here and below has to be undone at the end.
        PassForge::TexEnv& white = builtins.textures[FindBuiltinTextureParam("white")];
        white.SetTexture(albedo, 2, nullptr, -1);
        // Light from (0, 0.6, 0.8) onto a +z normal: 0.8 of the light's 0.5; a uniform SH ambient of 0.2.
        builtins.SetVector(FindBuiltinVectorParam("_WorldSpaceLightPos0"), Vector4f(0.0f, 0.6f, 0.8f, 0.0f));
        // The direction has length 1 (0.36 + 0.64), so its dot product with the normal (0, 0, 1)
        // is exactly 0.8, and 0.8 * 0.5 gives 0.4 of direct light in each channel.
        builtins.SetVector(FindBuiltinVectorParam("_LightColor0"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
        // Only the constant fourth component is set. The three that scale with the normal are
        // zero, so the ambient light is 0.2 whichever way the surface faces.
        for (const char* name : {"orvix_SHAr", "orvix_SHAg", "orvix_SHAb"})
            builtins.SetVector(FindBuiltinVectorParam(name), Vector4f(0.0f, 0.0f, 0.0f, 0.2f));

        Shader* shader = MakeShader();
        std::string console;
        {
            ConsoleCapture capture;
            ASSERT_TRUE(shader->SetScript(GetStandardShaderText()));
            // Taken inside the block, while the capture still exists, for the check that nothing
            // was printed.
            console = capture.Text();
        }
        EXPECT_EQ(console, "") << "the programs compile and link without a word";
        EXPECT_EQ(shader->GetParsedName(), kStandardShaderName);
        Material* material = Material::CreateMaterial(shader, 0);
        // Blue 0.5 in sRGB is 0.214 linear.
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 0.5f, 1.0f));
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        // Identity view and world matrices also leave the normals pointing along +z, which the 0.8
        // above depends on.
        device->SetViewMatrix(identity.GetPtr());
        device->SetWorldMatrix(identity.GetPtr());
        // The pass tests depth: the quad at z 0 is drawn over the far plane.
        const float black[4] = {0, 0, 0, 1};
        // SetUp cleared only the colour, so depth is cleared to 1 here before the depth-tested
        // draw.
        device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
        ASSERT_NE(channels, nullptr);
        DrawLitQuad(*channels);
        // Light 0.2 + 0.4 = 0.6: red 1 x 0.6, green 0.502 x 0.6, blue 0.251 x 0.214 x 0.6.
        const std::vector<uint8_t> pixel = CenterPixel();
        EXPECT_NEAR(pixel[0], 153, 3);
        // 128 / 255 = 0.502 goes in as stored: the texture's values are not converted, only the
        // material's colour is. 0.502 * 0.6 * 255 = 77.
        EXPECT_NEAR(pixel[1], 77, 3);
        // 0.251 * 0.214 * 0.6 * 255 = 8. With the colour left at 0.5 this would be about 19, well
        // outside the tolerance.
        EXPECT_NEAR(pixel[2], 8, 3);
        EXPECT_EQ(pixel[3], 255);
        // The built-in slot lets go of the texture before the texture is deleted, so that no
        // shared value still names it.
        white.SetTexture(0, 2, nullptr, -1);
        // Zeroes the light and ambient values, which would otherwise light whatever is drawn next
        // with these built-ins.
        for (const char* name : {"_WorldSpaceLightPos0", "_LightColor0", "orvix_SHAr", "orvix_SHAg", "orvix_SHAb"})
            builtins.SetVector(FindBuiltinVectorParam(name), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        device->DeleteTexture(albedo);
    }
}

