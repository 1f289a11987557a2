// "Standard" lit by a baked lightmap and by light probes on Mesa's OpenGL ES 3 and 2 devices,
// pixels read back: a lightmapped quad takes the decoded lightmap texel times its albedo in place
// of the scene's ambient, plus the realtime main light, forward; deferred and with a light prepass
// its frame matches the forward one; the vertex-lit lightmapped pass reads the same texel; and a
// probe-lit quad's ambient is its probe's SH evaluated at its normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightmapState.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/DeferredShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Lighting/LightmapTestSupport.h"
#include "tools/DataWriter/LightProbeBaker.h"
#include "tools/DataWriter/LightmapBaker.h"

namespace
{
    int32_t ReportGammaSpace() { return 0; }

    Orvix::Material* s_DeferredShadingMaterial = nullptr;
    Orvix::Material* s_PrepassMaterial = nullptr;
    Orvix::Material* s_ReflectionsMaterial = nullptr;
    Orvix::Material* PathMaterials(int32_t kind, int32_t)
    {
        return kind == kPathMaterialDeferredShading ? s_DeferredShadingMaterial : kind == kPathMaterialLightPrepass ? s_PrepassMaterial : s_ReflectionsMaterial;
    }

    // A quad much larger than the view, 5 units ahead (the camera looks down +z).
    class QuadRenderer : public MeshTestRenderer
    {
    public:
        QuadRenderer(Mesh* mesh, int32_t material)
            : MeshTestRenderer(mesh, material, Vector3f(0.0f, 0.0f, 5.0f), 1.0f, Vector3f(100.0f, 100.0f, 0.01f))
        {
        }
        // Every pixel samples the centre of lightmap texel (1, 0) of the 2x2 lightmap.
        void UseLightmapTexel()
        {
            m_LightmapIndex = 0;
            m_LightmapTilingOffset = Vector4f(0.0f, 0.0f, 0.75f, 0.25f);
        }
        void UseLightProbes() { m_LightProbeUsage = 1; }
        bool shown = false;
    };

    class StandardLightmapGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            SetActiveColorSpaceQuery(&ReportGammaSpace);
            // The copy through an intermediate target needs the built-in blit shader, which this
            // world lacks: without the image filters the camera draws straight into its target.
            UnregisterImageFilters();
            InitBuiltinTextures();
            lightmapSettings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            lightmapSettings->Reset();
            savedLightmapSettings = GetManagerFromContext(kLightmapSettingsSlot);
            SetManagerInContext(kLightmapSettingsSlot, lightmapSettings);
            // A bright flat ambient, which a lightmapped object must not take.
            renderSettings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            renderSettings->Reset();
            const ColorRGBAf grey(0.4f, 0.4f, 0.4f, 1.0f);
            renderSettings->SetAmbient(kAmbientFlat, grey, grey, grey, 1.0f);
            renderSettings->UpdateAmbientProbe();
            savedRenderSettings = GetManagerPtrFromContext(kRenderSettingsSlot);
            SetManagerInContext(kRenderSettingsSlot, renderSettings);
            standard = MakeMaterial(GetStandardShaderText(), kAlbedo);
        }
        void TearDown() override
        {
            for (QuadRenderer* quad : quads)
            {
                if (quad->shown)
                    GetRendererScene().RemoveRenderer(quad->handle);
                delete quad;
            }
            GetRendererScene().ProcessDeferredRemovals();
            for (GameObject* light : lights)
                DestroyGameObjectForTests(light);
            SetRenderPathMaterialSource(nullptr);
            s_DeferredShadingMaterial = s_PrepassMaterial = s_ReflectionsMaterial = nullptr;
            SetManagerInContext(kRenderSettingsSlot, savedRenderSettings);
            DestroySingleObject(renderSettings);
            SetManagerInContext(kLightmapSettingsSlot, savedLightmapSettings);
            DestroySingleObject(lightmapSettings);
            if (lightProbes != nullptr)
                DestroySingleObject(lightProbes);
            if (lightmap != nullptr)
                DestroySingleObject(lightmap);
            CleanupBuiltinTextures();
            GLESCameraTest::TearDown();
            SetActiveColorSpaceQuery(nullptr);
            ReleaseLightingResources();
            ReleaseSkyboxGeometry();
        }

        // The corner-lit 2x2 lightmap in the lightmap settings; returns texel (1, 0) decoded.
        ColorRGBAf BakeLightmap()
        {
            std::vector<ColorRGBA32> texels;
            lightmap = BakeCornerLitLightmap(texels);
            EXPECT_NE(lightmap, nullptr);
            if (lightmap == nullptr)
                return ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
            LightmapData data;
            data.m_Lightmap = PPtr<Texture2D>(lightmap);
            lightmapSettings->SetLightmaps({ data });
            const ColorRGBAf lit = DecodeRGBM(texels[1]);
            // A texel no channel of which clips, or the read-back proves less.
            EXPECT_GT(lit.r, DecodeRGBM(texels[2]).r + 0.1f);
            EXPECT_LE(lit.r, 1.0f);
            return lit;
        }

        // The quad with its vertex normals all n (the shading reads them, not the face), both UV
        // sets spanning 0..1.
        QuadRenderer& AddQuad(const Vector3f& n)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            const Vector3f positions[4] = { Vector3f(-100, -100, 0), Vector3f(100, -100, 0), Vector3f(100, 100, 0), Vector3f(-100, 100, 0) };
            const Vector3f normals[4] = { n, n, n, n };
            const float uvs[8] = { 0, 0, 1, 0, 1, 1, 0, 1 };
            mesh->SetVertices(positions, 4);
            mesh->SetNormals(normals, 4);
            mesh->SetUV(0, uvs, 2, 4);
            mesh->SetUV(1, uvs, 2, 4);
            mesh->SetSubMeshCount(1, false);
            const uint16_t indices[6] = { 0, 2, 1, 0, 3, 2 };
            EXPECT_TRUE(mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
            made.push_back(mesh);
            QuadRenderer* quad = new QuadRenderer(mesh, standard->GetInstanceID());
            quads.push_back(quad);
            return *quad;
        }
        void Show(QuadRenderer& quad)
        {
            quad.handle = GetRendererScene().AddRenderer(&quad, 0, quad.GetWorldBounds());
            quad.shown = true;
        }
        void Hide(QuadRenderer& quad)
        {
            GetRendererScene().RemoveRenderer(quad.handle);
            GetRendererScene().ProcessDeferredRemovals();
            quad.shown = false;
        }

        Light& AddSun(const Quaternionf& rotation, const ColorRGBAf& color)
        {
            GameObject& object = MakeGameObject("sun");
            TransformOf(object).SetRotation(rotation);
            Light& sun = *static_cast<Light*>(AddComponent(object, Light::kClassID, nullptr, nullptr));
            sun.SetType(kLightDirectional);
            sun.SetColor(color);
            sun.SetIntensity(1.0f);
            sun.CacheTransform();
            sun.Precalc();
            lights.push_back(&object);
            return sun;
        }

        static void ExpectCentre(const std::vector<uint8_t>& frame, const float expected[3], const char* what)
        {
            const size_t centre = (16 * 32 + 16) * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(frame[centre + c], std::min(expected[c], 1.0f) * 255.0f, 3.0f)
                    << what << ", channel " << c << " of " << int(frame[centre]) << "," << int(frame[centre + 1]) << "," << int(frame[centre + 2]);
        }

        // Every channel of every pixel of the two frames within 3 of each other.
        static void ExpectSameFrame(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const char* what)
        {
            int32_t worst = 0;
            for (size_t i = 0; i < a.size(); i += 4)
                for (size_t c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int32_t(a[i + c]) - int32_t(b[i + c])));
            EXPECT_LE(worst, 3) << what;
        }

        const ColorRGBAf kAlbedo = ColorRGBAf(0.5f, 0.6f, 0.7f, 1.0f);
        LightmapSettings* lightmapSettings = nullptr;
        RenderSettings* renderSettings = nullptr;
        Object* savedLightmapSettings = nullptr;
        Object* savedRenderSettings = nullptr;
        Texture2D* lightmap = nullptr;
        LightProbes* lightProbes = nullptr;
        Orvix::Material* standard = nullptr;
        std::vector<QuadRenderer*> quads;
        std::vector<GameObject*> lights;
    };
}

TEST_P(StandardLightmapGLESTest, ALightmappedQuadTakesItsDecodedTexelTimesAlbedoInPlaceOfTheAmbientPlusItsRealtimeSun)
{
    const ColorRGBAf lit = BakeLightmap();
    QuadRenderer& plain = AddQuad(Vector3f(0.0f, 0.0f, -1.0f));
    Show(plain);
    // The scene's ambient reaches an object without a lightmap.
    const std::vector<uint8_t> ambientFrame = RenderPathFrame(kRenderPathForward);
    const size_t centre = (16 * 32 + 16) * 4;
    EXPECT_GT(ambientFrame[centre], 0.25f * kAlbedo.r * 255.0f);
    EXPECT_LT(ambientFrame[centre], 0.8f * kAlbedo.r * 255.0f);
    Hide(plain);

    QuadRenderer& quad = AddQuad(Vector3f(0.0f, 0.0f, -1.0f));
    quad.UseLightmapTexel();
    Show(quad);
    const float baked[3] = { lit.r * kAlbedo.r, lit.g * kAlbedo.g, lit.b * kAlbedo.b };
    ExpectCentre(RenderPathFrame(kRenderPathForward), baked, "lightmap only");

    // A realtime directional light, tilted, adds its Lambert term over the lightmap.
    const Light& sun = AddSun(NormalizeSafe(Quaternionf(0.2f, 0.1f, 0.0f, 1.0f)), ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f));
    const float ndotl = std::max(0.0f, Dot(Vector3f(0.0f, 0.0f, -1.0f), -sun.GetWorldDirection()));
    ASSERT_GT(ndotl, 0.5f);
    ASSERT_LT(ndotl, 0.99f);
    const ColorRGBAf& sunColor = sun.GetFinalColor();
    const float withSun[3] = { (lit.r + sunColor.r * ndotl) * kAlbedo.r, (lit.g + sunColor.g * ndotl) * kAlbedo.g,
        (lit.b + sunColor.b * ndotl) * kAlbedo.b };
    ExpectCentre(RenderPathFrame(kRenderPathForward), withSun, "lightmap and sun");
}

TEST_P(StandardLightmapGLESTest, ALightmappedQuadDeferredAndWithALightPrepassMatchesItsForwardFrame)
{
    // The deferred shading shaders carry ES 3 programs only; ES 2 draws that path forward.
    if (GetParam() == 3)
    {
        ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
        s_DeferredShadingMaterial = MakeMaterial(FindDeferredShaderText("Internal-DeferredShading.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        s_ReflectionsMaterial = MakeMaterial(FindDeferredShaderText("Internal-DeferredReflections.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    }
    s_PrepassMaterial = MakeMaterial(FindDeferredShaderText("Internal-PrePassLighting.shader"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    SetRenderPathMaterialSource(&PathMaterials);
    const ColorRGBAf lit = BakeLightmap();
    QuadRenderer& quad = AddQuad(Vector3f(0.0f, 0.0f, -1.0f));
    quad.UseLightmapTexel();
    Show(quad);
    const Light& sun = AddSun(NormalizeSafe(Quaternionf(0.2f, 0.1f, 0.0f, 1.0f)), ColorRGBAf(0.3f, 0.2f, 0.1f, 1.0f));
    const float ndotl = std::max(0.0f, Dot(Vector3f(0.0f, 0.0f, -1.0f), -sun.GetWorldDirection()));
    const ColorRGBAf& sunColor = sun.GetFinalColor();
    const float expected[3] = { (lit.r + sunColor.r * ndotl) * kAlbedo.r, (lit.g + sunColor.g * ndotl) * kAlbedo.g,
        (lit.b + sunColor.b * ndotl) * kAlbedo.b };
    const std::vector<uint8_t> forward = RenderPathFrame(kRenderPathForward);
    ExpectCentre(forward, expected, "forward");

    std::vector<int32_t> paths = { kRenderPathLightPrepass };
    if (GetParam() == 3)
        paths.push_back(kRenderPathDeferredShading);
    for (int32_t path : paths)
    {
        camera->SetRenderingPath(path);
        ASSERT_EQ(camera->CalculateRenderingPath(), path);
        const std::vector<uint8_t> frame = RenderPathFrame(path);
        ExpectCentre(frame, expected, path == kRenderPathDeferredShading ? "deferred" : "prepass");
        ExpectSameFrame(forward, frame, path == kRenderPathDeferredShading ? "deferred" : "prepass");
    }
    // With HDR the camera's target is the light buffer, which starts with the lightmap.
    camera->SetHDR(true);
    if (GetParam() == 3 && camera->IsHDRActive(kRenderPathDeferredShading))
        ExpectSameFrame(forward, RenderPathFrame(kRenderPathDeferredShading), "deferred with HDR");
    camera->SetHDR(false);
}

TEST_P(StandardLightmapGLESTest, TheVertexLitLightmappedPassReadsTheDecodedTexelTimesAlbedo)
{
    const ColorRGBAf lit = BakeLightmap();
    QuadRenderer& quad = AddQuad(Vector3f(0.0f, 0.0f, -1.0f));
    quad.UseLightmapTexel();
    Show(quad);
    // Nothing else draws in this process first: the vertex-lit loop publishes the decode values itself.
    const float expected[3] = { lit.r * kAlbedo.r, lit.g * kAlbedo.g, lit.b * kAlbedo.b };
    ExpectCentre(RenderPathFrame(kRenderPathVertexLit), expected, "vertex lit");
}

TEST_P(StandardLightmapGLESTest, AProbeLitQuadsAmbientIsItsProbesSHAtItsNormal)
{
    // A lattice of probes baked from an ambient and a sun, so the SH differs with the direction.
    BakeScene bake;
    bake.ambient = ColorRGBAf(0.1f, 0.15f, 0.25f, 1.0f);
    BakeLight sun;
    sun.toLight = Normalize(Vector3f(0.1f, 0.2f, -1.0f));
    sun.color = ColorRGBAf(0.9f, 0.7f, 0.5f, 1.0f);
    bake.lights = { sun };
    lightProbes = MakeLightProbeLattice(Vector3f(-4, -4, 2), Vector3f(4, 4, 10), 2, 2, 2, bake);
    ASSERT_NE(lightProbes, nullptr);
    lightmapSettings->SetLightProbes(lightProbes);

    const Vector3f normals[] = { Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.6f, 0.0f, -0.8f), Vector3f(0.0f, -0.6f, -0.8f), Vector3f(-0.48f, 0.6f, -0.64f) };
    std::vector<float> reds;
    for (const Vector3f& n : normals)
    {
        SCOPED_TRACE(testing::Message() << "normal " << n.x << "," << n.y << "," << n.z);
        QuadRenderer& quad = AddQuad(n);
        quad.UseLightProbes();
        Show(quad);
        SphericalHarmonicsL2 sh;
        ASSERT_TRUE(GetRendererLightProbe(quad, quad.GetWorldBounds().m_Center, sh));
        float expected[3];
        for (int c = 0; c < 3; ++c)
            expected[c] = std::max(0.0f, sh.Evaluate(c, n)) * (c == 0 ? kAlbedo.r : c == 1 ? kAlbedo.g : kAlbedo.b);
        reds.push_back(expected[0]);
        // The scene's flat ambient would read 0.4 x albedo; the probe replaces it.
        ExpectCentre(RenderPathFrame(kRenderPathForward), expected, "probe-lit");
        Hide(quad);
    }
    // The normals see different light, or one flat value would pass for all of them.
    EXPECT_GT(*std::max_element(reds.begin(), reds.end()) - *std::min_element(reds.begin(), reds.end()), 0.05f);
}

TEST_P(StandardLightmapGLESTest, EveryVariantOfEveryPassCompilesAndLinks)
{
    // Programs compile when first drawn; the lightmapped variants with shadows and vertex lights
    // are drawn by no test above, so each is built here.
    PassForge::RuntimeShader* runtime = standard->GetShader()->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    size_t lightmapped = 0;
    const int32_t lightmapOn = GetShaderKeywordIndex("LIGHTMAP_ON");
    for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        const PassForge::SubShader& sub = runtime->GetSubShader(s);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            for (int32_t slot = 0; slot < PassForge::kPassProgramSlots; ++slot)
            {
                PassForge::Program* program = sub.GetPass(p)->GetState().GetProgram(slot);
                for (size_t v = 0; program != nullptr && v < program->GetVariantCount(); ++v)
                {
                    PassForge::SubProgram* variant = program->GetVariant(v);
                    std::string keywords;
                    ShaderKeywordsToString(variant->GetKeywords(), keywords);
                    variant->EnsureGpuProgram();
                    ASSERT_NE(variant->GetGpuProgram(), nullptr) << "sub-shader " << s << " pass " << p << " \"" << keywords << "\"";
                    EXPECT_TRUE(variant->GetGpuProgram()->IsSupported()) << "sub-shader " << s << " pass " << p << " \"" << keywords << "\"";
                    lightmapped += variant->GetKeywords().IsEnabled(lightmapOn) ? 1 : 0;
                }
            }
    }
    // The base pass's eight, the G-buffer's two on ES 3 and the prepass final's two, each listed by
    // the vertex and the fragment program.
    EXPECT_EQ(lightmapped, GetParam() == 3 ? 24u : 20u);
}

INSTANTIATE_TEST_SUITE_P(Levels, StandardLightmapGLESTest, testing::Values(3, 2),
    [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
