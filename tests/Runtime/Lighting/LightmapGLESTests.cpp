// A lightmapped quad on Mesa's OpenGL ES 3 and 2 devices: the writer's baker lights a 2x2 lightmap
// on the quad's second UV set, the lightmap settings hold it, and the forward loop draws the quad
// with "LIGHTMAP_ON" (the shader's other variant paints magenta), its lightmap bound to
// "orvix_Lightmap" and decoded with "orvix_Lightmap_HDR"; the tiling and offset pick one texel, and
// the centre pixel reads back that texel decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Lighting/LightmapTestSupport.h"
#include "tools/DataWriter/LightmapBaker.h"

namespace
{
    // Gamma space keeps colour conversion out of the way, so the pixel read back can be compared
    // with the decoded texel directly.
    int32_t GammaSpace() { return 0; }

    // Writes one vertex program entry for a keyword and an API. The space after the API name is
    // part of the name in the shader text, as in the fragment entries. The matrix takes registers
    // 0 to 3, so the two vectors follow at 4 and 5.
    std::string Variant(const char* keyword, const char* api, const char* body)
    {
        return std::string("    SubProgram \"") + api + " \" { Keywords { \"" + keyword + "\" } Bind \"vertex\" Vertex Bind \"texcoord1\" TexCoord1 "
            "Matrix 0 [glstate_matrix_mvp] Vector 4 [orvix_LightmapST] Vector 5 [orvix_Lightmap_HDR]\n\"" + body + "\" }\n";
    }

    // LIGHTMAP_OFF paints magenta; LIGHTMAP_ON decodes the lightmap at the renderer's UV.
    std::string LightmapShader()
    {
        // One text holds both stages, split by the VERTEX and FRAGMENT blocks. GLSL ES has no
        // default float precision in a fragment shader, so the floats declared there are marked
        // highp one by one.
        const char* gles2 =
            "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord1;\nuniform mat4 glstate_matrix_mvp;\n"
            "uniform vec4 orvix_LightmapST;\nvarying highp vec2 uv;\n"
            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord1.xy * orvix_LightmapST.xy + orvix_LightmapST.zw; }\n"
            "#endif\n#ifdef FRAGMENT\nuniform sampler2D orvix_Lightmap;\nuniform highp vec4 orvix_Lightmap_HDR;\nvarying highp vec2 uv;\n"
            "void main() { highp vec4 t = texture2D(orvix_Lightmap, uv); gl_FragColor = vec4(orvix_Lightmap_HDR.x * pow(t.a, orvix_Lightmap_HDR.y) * t.rgb, 1.0); }\n"
            "#endif\n";
        // The same program in the syntax of ES 3. Its colour output has no precision of its own,
        // hence the mediump default in the fragment block.
        const char* gles3 =
            "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD1;\nuniform mat4 glstate_matrix_mvp;\n"
            "uniform vec4 orvix_LightmapST;\nout highp vec2 uv;\n"
            "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD1.xy * orvix_LightmapST.xy + orvix_LightmapST.zw; }\n"
            "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D orvix_Lightmap;\nuniform highp vec4 orvix_Lightmap_HDR;\n"
            "in highp vec2 uv;\nout vec4 color;\n"
            "void main() { highp vec4 t = texture(orvix_Lightmap, uv); color = vec4(orvix_Lightmap_HDR.x * pow(t.a, orvix_Lightmap_HDR.y) * t.rgb, 1.0); }\n"
            "#endif\n";
        // If the draw failed to set LIGHTMAP_ON, this variant would run and the centre pixel would
        // read 255, 0, 255.
        const char* magenta2 = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
            "#ifdef FRAGMENT\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n";
        const char* magenta3 = "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
            "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
            "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n";
        // With depth test, depth writes and culling off, the quad is drawn whatever the depth
        // buffer holds and whichever way it is wound.
        std::string text = "Shader \"Test/Lightmapped\" { SubShader { Pass { ZTest Always ZWrite Off Cull Off\n  Program \"vp\" {\n";
        text += Variant("LIGHTMAP_OFF", "gles", magenta2) + Variant("LIGHTMAP_ON", "gles", gles2);
        text += Variant("LIGHTMAP_OFF", "gles3", magenta3) + Variant("LIGHTMAP_ON", "gles3", gles3);
        // The fragment entries hold just the header, since the fragment source is already in the
        // vertex entry's text. What they add is the texture binding: LIGHTMAP_ON puts
        // orvix_Lightmap in slot 0.
        text += "  }\n  Program \"fp\" {\n"
            "    SubProgram \"gles \" { Keywords { \"LIGHTMAP_OFF\" } \"!!GLES\" }\n"
            "    SubProgram \"gles \" { Keywords { \"LIGHTMAP_ON\" } SetTexture 0 [orvix_Lightmap] 2D 0 \"!!GLES\" }\n"
            "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_OFF\" } \"!!GLES3\" }\n"
            "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_ON\" } SetTexture 0 [orvix_Lightmap] 2D 0 \"!!GLES3\" }\n"
            "  }\n} } }\n";
        return text;
    }

    // A quad much larger than the view at z = 5, its second UV set spanning 0..1 over it.
    class LightmappedQuad : public BaseRenderer
    {
    public:
        LightmappedQuad(GfxDevice& device, int32_t material) : BaseRenderer(kRendererMesh), m_Device(device), m_Material(material)
        {
            // The local bounds must be set before UpdateTransformInfo, which takes its extent from
            // them.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(100.0f, 100.0f, 0.01f));
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
            // Five floats a vertex: three for the position, then two for the second UV set. That
            // makes a stride of 20 bytes with the UV at byte 12, which Render has to match.
            const float v[20] = { -100, -100, 0, 0, 0, 100, -100, 0, 1, 0, 100, 100, 0, 1, 1, -100, 100, 0, 0, 1 };
            const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
            m_VB = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(m_VB, 0, 0, sizeof(v), v, 0);
            m_IB = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(m_IB, 0, 0, sizeof(indices), indices, 0);
        }
        ~LightmappedQuad() override
        {
            // The quad owns both buffers and gives them back through the device, so it has to go
            // while the device still exists.
            m_Device.DeleteVertexBuffer(m_VB);
            m_Device.DeleteIndexBuffer(m_IB);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings& channels) override
        {
            VertexChannelsLayout layout;
            // The channels not filled in below must read as unused, so the layout is zeroed first.
            std::memset(&layout, 0, sizeof(layout));
            // Both channels come from stream 0: three floats at byte 0 and two floats at byte 12.
            layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
            layout.channels[kShaderChannelTexCoord1] = ChannelInfo{ 0, 12, kChannelFormatFloat, 2 };
            const VertexStreamSource stream{ m_VB, 20 };
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            m_Device.DrawBuffers(m_IB, &stream, 1, &range, 1, m_Device.GetVertexDeclaration(layout), channels);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            // The place is fixed, so calling this again gives the same result: the quad stands 5
            // units along +z.
            m_WorldAABB = AABB(Vector3f(0.0f, 0.0f, 5.0f), m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
        }
        // Keeps the handle the scene assigns, because TearDown needs it to take the renderer out
        // again.
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        GfxDevice& m_Device;
        int32_t m_Material;
        VertexBuffer* m_VB;
        IndexBuffer* m_IB;
    };

    class LightmapGLESTest : public GLESCameraTest
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            GLESCameraTest::SetUp();
            SetActiveColorSpaceQuery(&GammaSpace);
            settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            // The manager already in the slot is remembered and put back in TearDown, so later
            // tests don't find this test's settings there.
            saved = GetManagerFromContext(kLightmapSettingsSlot);
            SetManagerInContext(kLightmapSettingsSlot, settings);
        }
        void TearDown() override
        {
            // The scene holds a plain pointer to the quad. It is removed and the deferred removals
            // are processed before the quad is freed. The quad is null if an assertion stopped the
            // test early.
            if (quad != nullptr)
                GetRendererScene().RemoveRenderer(quad->handle);
            GetRendererScene().ProcessDeferredRemovals();
            quad.reset();
            // The old manager returns to the slot before the settings are destroyed, so the slot
            // doesn't point at a dead object.
            SetManagerInContext(kLightmapSettingsSlot, saved);
            DestroySingleObject(settings);
            if (lightmap != nullptr)
                DestroySingleObject(lightmap);
            // The base fixture goes down after the quad and the lightmap, which still need its
            // device.
            GLESCameraTest::TearDown();
            SetActiveColorSpaceQuery(nullptr);
        }

        LightmapSettings* settings = nullptr;
        Object* saved = nullptr;
        Texture2D* lightmap = nullptr;
        std::unique_ptr<LightmappedQuad> quad;
    };
}

TEST_P(LightmapGLESTest, ALightmappedQuadReadsBackItsDecodedTexel)
{
    // The baked quad: a point light near its (1, 0) corner makes four different texels.
    std::vector<ColorRGBA32> texels;
    lightmap = BakeCornerLitLightmap(texels);
    ASSERT_NE(lightmap, nullptr);
    // The texels run row by row, so in a 2x2 map index 1 is texel (1, 0) and index 2 is texel (0,
    // 1).
    const ColorRGBAf lit = DecodeRGBM(texels[1]);
    const ColorRGBAf far = DecodeRGBM(texels[2]);
    // A gap of 0.1 is about 25 steps of 255, far more than the tolerance of 3 below, so sampling
    // texel (0, 1) by mistake would fail the test.
    ASSERT_GT(lit.r, far.r + 0.1f) << "the texel nearest the light is the brightest";
    // A brighter value would be cut off at 255 in the target and could not be compared.
    ASSERT_LE(lit.r, 1.0f);

    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(lightmap);
    settings->SetLightmaps({ data });

    Orvix::Material* material = MakeMaterial(LightmapShader().c_str(), ColorRGBAf(1, 1, 1, 1));
    quad = std::make_unique<LightmappedQuad>(*device, material->GetInstanceID());
    // Index 0 is the single entry given to the settings above; 0xFFFF means no realtime lightmap.
    quad->m_LightmapIndex = 0;
    quad->m_LightmapIndexDynamic = 0xFFFF;
    // Every pixel samples the centre of texel (1, 0).
    quad->m_LightmapTilingOffset = Vector4f(0.0f, 0.0f, 0.75f, 0.25f);
    // The tiling of zero collapses the quad's UVs onto the offset (0.75, 0.25). Times the size of
    // 2 this is (1.5, 0.5), the centre of texel (1, 0), where bilinear filtering mixes in no
    // neighbour.
    quad->handle = GetRendererScene().AddRenderer(quad.get(), 0, quad->GetWorldBounds());
    RenderOffscreen();
    const std::vector<uint8_t> pixel = CentrePixel(target);
    ASSERT_EQ(pixel.size(), 3u);
    // The target holds 8 bits a channel, so the decoded colour is scaled to 255. The tolerance of
    // 3 leaves room for rounding and shader precision.
    EXPECT_NEAR(pixel[0], lit.r * 255.0f, 3.0f);
    EXPECT_NEAR(pixel[1], lit.g * 255.0f, 3.0f);
    EXPECT_NEAR(pixel[2], lit.b * 255.0f, 3.0f);
}

// Runs the test once for each API level, under the names ES3 and ES2.
INSTANTIATE_TEST_SUITE_P(Levels, LightmapGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
