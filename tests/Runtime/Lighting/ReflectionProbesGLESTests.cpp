// Realtime reflection probes on Mesa's OpenGL ES 3 and 2 devices: two overlapping probes capture
// a red and a blue background through the hidden probe camera, convolve and copy into their own
// textures, and a metallic "Standard" sphere between them reads back the blend of the two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Lighting/CubemapShaderTexts.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // The camera's cube faces reach the probe texture through the blit hook's copy shader.
    const char kProbeBlitShader[] =
        "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\nvarying highp vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nin highp vec2 uv;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, uv); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // A single-pass sky in the colour of the light the skybox hands its passes.
    const char kSunColourSkyShader[] =
        "Shader \"Test/SunColourSky\" { SubShader { Tags { \"Queue\"=\"Background\" } Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform vec4 _LightColor0;\nvoid main() { gl_FragColor = vec4(_LightColor0.rgb, 1.0); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform vec4 _LightColor0;\nout vec4 color;\n"
        "void main() { color = vec4(_LightColor0.rgb, 1.0); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // A lat-long unit sphere with normals and UVs.
    Mesh* MakeSphereMesh()
    {
        // Gives 17 * 25 = 425 vertices and 16 * 24 * 6 = 2304 indices, so 16-bit indices are
        // enough. Raising these counts past 65535 vertices would wrap the casts below.
        const int32_t rings = 16, segments = 24;
        std::vector<Vector3f> positions;
        std::vector<float> uvs;
        // The end values are included so that the last column lies on the first but carries u = 1
        // instead of 0; sharing one column would squeeze the whole texture backwards into the last
        // segment.
        for (int32_t r = 0; r <= rings; ++r)
            for (int32_t s = 0; s <= segments; ++s)
            {
                const float theta = 3.14159265f * float(r) / float(rings);
                const float phi = 2.0f * 3.14159265f * float(s) / float(segments);
                positions.push_back(Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
                uvs.push_back(float(s) / float(segments));
                uvs.push_back(float(r) / float(rings));
            }
        std::vector<uint16_t> indices;
        for (int32_t r = 0; r < rings; ++r)
            for (int32_t s = 0; s < segments; ++s)
            {
                // a is the vertex at (r, s), b the one a row below. For r = 0, s = 0 these are 0
                // and 25, giving triangles 0, 1, 25 and 1, 26, 25. The first of those has two
                // corners on the pole and so no area.
                const uint16_t a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
                for (uint16_t i : { a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b })
                    indices.push_back(i);
            }
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        // On a unit sphere around the origin a point's position is also its normal, so the same
        // array serves for both.
        mesh->SetNormals(positions.data(), uint32_t(positions.size()));
        // Two floats per vertex, while the count is in vertices: 850 floats for 425 UVs.
        mesh->SetUV(0, uvs.data(), 2, uint32_t(positions.size()));
        mesh->SetSubMeshCount(1, false);
        // EXPECT rather than ASSERT, because googletest's fatal assertions return without a value
        // and cannot be used in a function that returns one. On failure the mesh is still
        // returned.
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
        return mesh;
    }

    // A scene renderer drawing the sphere mesh at a position, blending reflection probes.
    class ShinySphereRenderer : public BaseRenderer
    {
    public:
        // The position is used only here, for the matrix and the bounds, and is not kept; the
        // renderer cannot be moved afterwards.
        ShinySphereRenderer(Mesh& mesh, const Vector3f& position, int32_t material) : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Material(material)
        {
            // Half-extent 1 fits the unit sphere. The probe weights in the blend test are computed
            // from this box, so a change of size changes the expected colour.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
            m_WorldMatrix.SetTranslate(position);
            m_WorldAABB = AABB(position, m_LocalAABB.m_Extent);
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            m_ReflectionProbeUsage = 1;
        }
        void Render(const DrawContext&, int32_t subset, const VertexChannelBindings& channels) override { DrawMeshWithVertexDeclaration(GetGfxDevice(), channels, m_Mesh, subset, nullptr); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        // Nothing to refresh: the matrix and the world bounds are final once the constructor has
        // run.
        void UpdateTransformInfo() override {}

        // The test stores AddRenderer's result here, and TearDown needs it to take the renderer
        // out of the scene.
        RendererHandle handle;

    private:
        // Not owned. The mesh has to outlive the renderer, which TearDown deletes before the base
        // class's teardown runs.
        Mesh& m_Mesh;
        int32_t m_Material;
    };

    // Supplies what a probe capture needs besides a device: the built-in textures, a fresh probe
    // manager, and a script mapper through which the cube blend, copy and blur shaders and the
    // blit shader are found by name. Tests create probes with MakeRealtimeProbe and list their
    // game objects in probes for TearDown.
    class ReflectionProbesGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            // The sphere's albedo is the default white texture.
            InitBuiltinTextures();
            // Destroying and creating again gives each test a manager without requests left from
            // an earlier one.
            DestroyReflectionProbes();
            CreateReflectionProbes();
            mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
            ASSERT_NE(mapper, nullptr);
            const std::pair<const char*, const char*> shaders[] = { { kCubeBlendShaderName, GetCubeBlendShaderText() },
                { kCubeCopyShaderName, GetCubeCopyShaderText() }, { kCubeBlurShaderName, GetCubeBlurShaderText() },
                { "Hidden/BlitCopy", kProbeBlitShader } };
            for (const auto& entry : shaders)
            {
                Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
                // A failed assertion leaves SetUp at once, before the mapper reaches its slot.
                // googletest still calls TearDown, which is why that checks its pointers for null.
                ASSERT_TRUE(shader->SetScript(entry.second)) << entry.first;
                mapper->AddShader(PPtr<Shader>(shader), entry.first);
            }
            // Published only after every shader has been added, so a lookup through the context
            // cannot meet a half-filled mapper.
            SetManagerInContext(kScriptMapperSlot, mapper);
        }
        void TearDown() override
        {
            // Null in tests that draw no sphere. Otherwise the scene must drop the raw pointer,
            // deferred removals included, before the delete.
            if (renderer != nullptr)
            {
                GetRendererScene().RemoveRenderer(renderer->handle);
                GetRendererScene().ProcessDeferredRemovals();
                delete renderer;
            }
            // The objects go while the probe manager still exists. The list also holds the sky
            // test's sun, which is an ordinary game object like the others.
            for (GameObject* object : probes)
                DestroyGameObjectForTests(object);
            DestroyReflectionProbes();
            // The manager is made anew straight away, so code that runs after this test still
            // finds one.
            CreateReflectionProbes();
            // Emptied first, so the context does not point at the mapper while it is being
            // destroyed.
            SetManagerInContext(kScriptMapperSlot, nullptr);
            if (mapper != nullptr)
                DestroySingleObject(mapper);
            // Calls GLESCameraTest's version directly, so a TearDown in LightingGLESTest would not
            // run here; the lighting resources are released explicitly below.
            GLESCameraTest::TearDown();
            CleanupBuiltinTextures();
            ReleaseLightingResources();
        }

        ReflectionProbe& MakeRealtimeProbe(const Vector3f& position, const ColorRGBAf& background)
        {
            GameObject& object = MakeGameObject("probe");
            TransformOf(object).SetPosition(position);
            probes.push_back(&object);
            ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(object, ReflectionProbe::kClassID, nullptr, nullptr));
            probe.m_Mode = kReflectionProbeRealtime;
            probe.m_Resolution = 16;
            // The size is the full edge length, so the box reaches 1.5 to each side of the probe.
            probe.m_BoxSize = Vector3f(3.0f, 3.0f, 3.0f);
            probe.m_ClearFlags = kClearSolidColor;
            probe.m_BackGroundColor = background;
            // No layer passes a zero mask, so a capture holds the background alone. Every face
            // then has a single colour, which convolution cannot alter and which looks the same
            // from any reflection direction.
            probe.m_CullingMask = 0;
            probe.m_HDR = false;
            return probe;
        }

        ScriptMapper* mapper = nullptr;
        ShinySphereRenderer* renderer = nullptr;
        std::vector<GameObject*> probes;
    };
}

// Runs the whole chain: request, capture, convolution, copy into each probe's own texture, and the
// blend in the lit shader, all judged by one pixel at the centre of the sphere.
TEST_P(ReflectionProbesGLESTest, AMetallicSphereBetweenTwoProbesReflectsTheirBlend)
{
    // Probe A's box holds the whole sphere (weight 8), B's only x >= -0.5 of it (weight 6): A comes
    // first and the blend is 8 / 14.
    ReflectionProbe& a = MakeRealtimeProbe(Vector3f(-0.5f, 0.0f, 5.0f), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Traced along x, where the sphere spans -1 to 1: A's box runs from -2 to 1 and holds all of
    // it, 2 * 2 * 2 = 8; B's runs from -0.5 to 2.5 and holds 1.5 * 2 * 2 = 6. In y and z both
    // boxes enclose the sphere.
    ReflectionProbe& b = MakeRealtimeProbe(Vector3f(1.0f, 0.0f, 5.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    ReflectionProbes& manager = GetReflectionProbes();
    // Without time slicing the whole capture is done in one update, which the assertions after the
    // first frame depend on.
    manager.RequestRender(a, kReflectionProbeNoTimeSlicing, nullptr, false);
    manager.RequestRender(b, kReflectionProbeNoTimeSlicing, nullptr, false);

    Shader* standard = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
    ASSERT_TRUE(standard->SetScript(GetStandardShaderText()));
    Orvix::Material* shiny = Orvix::Material::CreateMaterial(standard, 0);
    // Fully metallic removes the diffuse part, and the white albedo leaves the reflection
    // untinted, so the pixel shows the probes' blend itself.
    shiny->SetFloat(MakePropertyName("_Metallic"), 1.0f);
    Mesh* sphere = MakeSphereMesh();
    made.push_back(sphere);
    // Owned by the fixture through a raw pointer; TearDown unregisters and deletes it.
    renderer = new ShinySphereRenderer(*sphere, Vector3f(0.0f, 0.0f, 5.0f), shiny->GetInstanceID());
    renderer->handle = GetRendererScene().AddRenderer(renderer, 0, AABB(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f)));

    // The first frame's cameras draw before the probes' update renders them; the second reflects them.
    RenderOffscreen();
    // Checks that the first frame really finished both captures. Otherwise the second frame would
    // reflect something else, and the colour comparison would fail without showing why.
    ASSERT_FALSE(a.m_RenderPending);
    ASSERT_FALSE(b.m_RenderPending);
    ASSERT_TRUE(a.m_RealtimeTextureValid);
    RenderOffscreen();
    const std::vector<uint8_t> pixel = CentrePixel(target);
    const float blend = 8.0f / 14.0f;
    // Works out to 146, 0, 109: red is 255 * 8 / 14 = 145.7 and blue the remaining 109.3. The
    // tolerance of 6 leaves room for rounding on the way through 8-bit textures.
    const int expected[3] = { int(std::lround(255.0f * blend)), 0, int(std::lround(255.0f * (1.0f - blend))) };
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(int(pixel[size_t(c)]) - expected[c]), 6) << "channel " << c << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
                                                                   << int(pixel[2]);
}

// Uses a sky that paints the light colour it is handed, so the camera's image and the probe's
// faces show directly which sun colour each of them was given.
TEST_P(ReflectionProbesGLESTest, ACaptureSeesTheSkyWithoutItsSun)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    settings->Reset();
    settings->SetSkyboxMaterial(MakeMaterial(kSunColourSkyShader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
    SetManagerInContext(kRenderSettingsSlot, settings);
    GameObject& sunObject = MakeGameObject("sun");
    // Put in the probes list only so that TearDown destroys it.
    probes.push_back(&sunObject);
    Light& sun = *static_cast<Light*>(AddComponent(sunObject, Light::kClassID, nullptr, nullptr));
    sun.SetType(kLightDirectional);
    sun.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    sun.SetIntensity(1.0f);
    // Comes after the setters so that it works from the final type, colour and intensity.
    sun.Precalc();

    // The green background is a tell-tale: a face cleared to it without the sky drawn over it
    // would read back green, not the black the test expects.
    ReflectionProbe& probe = MakeRealtimeProbe(Vector3f(0.0f, 0.0f, 0.0f), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    // Overrides the solid colour set by MakeRealtimeProbe, and has to do so before the render is
    // requested and run.
    probe.m_ClearFlags = kClearSkybox;
    GetReflectionProbes().RequestRender(probe, kReflectionProbeNoTimeSlicing, nullptr, false);
    camera->SetClearFlags(kClearSkybox);
    RenderOffscreen();
    EXPECT_EQ(GetReflectionProbeRenderCounter(), 0);
    ASSERT_TRUE(probe.m_RealtimeTextureValid);
    // The frame's camera drew the sky in the sun's colour before the probe captured it black.
    const std::vector<uint8_t> sky = CentrePixel(target);
    // The sun's red of 1.0 and green of 0.5 would be about 255 and 128 as bytes; the lower bounds
    // only need to tell them from a black sky.
    EXPECT_GT(sky[0], 200);
    EXPECT_GT(sky[1], 100);
    for (int32_t face = 0; face < 6; ++face)
    {
        // Makes one cube face at mip 0 the active target, because the readback below reads from
        // whatever is active.
        RenderTexture::SetActive(probe.m_RealtimeTexture, 0, face, 0);
        std::vector<uint8_t> pixels(4, 0);
        ImageView image(1, 1, 4, kTexFormatRGBA32, pixels.data());
        // Reads a single texel at (8, 8), next to the middle of the 16 x 16 face. The sky has one
        // colour throughout, so one texel stands for the whole face.
        EXPECT_TRUE(device->ReadbackImage(image, 8, 8, 1, 1, 0, 0));
        // Compares red, green and blue exactly; alpha is left out, as the sky shader writes 1
        // there.
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<uint8_t>{ 0, 0, 0 })) << "face " << face;
    }
    // The probe's texture must not stay the active target, since TearDown destroys the probe that
    // uses it.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // The settings belong to this test and not to the fixture, so they are taken out of the slot
    // and destroyed here, in that order.
    SetManagerInContext(kRenderSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReflectionProbesGLESTest, testing::Values(3, 2),
    [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
