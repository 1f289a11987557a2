// Shadow maps from a real cull on the recording device: PrepareShadowMap's sizes, limits, budget,
// formats and cascade borders; the job's cascades, faces and spot frustum (stable fit snaps to
// whole texels); the drawn cells and faces; fade values; and a whole shadowed camera render that
// gives every temporary back to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/CommandStreamBuilder.h"
#include "Runtime/Rendering/ForwardRenderLoopShadows.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Rendering/ScreenSpaceShadows.h"
#include "Runtime/Rendering/ShadowRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

using Orvix::Material;

namespace
{
    // Marks bounds that hold nothing (minimum +inf, maximum -inf), and is also the expected value
    // of the fade ratio and of the unused split spheres.
    const float kInf = std::numeric_limits<float>::infinity();

    // The forward pass comes first and the caster pass second, so a renderer with this shader
    // shows up both in a camera's base pass and in a shadow map. The programs are stubs, because
    // the tests look at which passes are chosen and not at pixels.
    const char kCasterShader[] =
        "Shader \"Test/ShadowCaster\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // The same forward pass without a "ShadowCaster" one: a renderer using it still counts as a
    // caster when the scene is culled, but gives the map's job nothing to draw.
    const char kNoCasterShader[] =
        "Shader \"Test/NoCaster\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // Nodes drawn, whether one by one or in a batch, so the total does not depend on batching. The
    // counters are shared by all tests of the fixture: SetUp zeroes them, and a test that draws
    // more than once zeroes them again before the call it measures.
    int32_t s_Draws = 0;
    // Calls of RenderBatch, not nodes in them: two casters drawn in one batch give 1 here and 2 in
    // s_Draws, and two drawn separately give 0 and 2.
    int32_t s_Batches = 0;
    // Base-pass draws that saw SHADOWS_SCREEN, and of those the ones with SHADOWS_NATIVE too.
    int32_t s_ScreenDraws = 0;
    int32_t s_ScreenNativeDraws = 0;
    // The caster bias in force at the last draw.
    float s_DrawBias = 0.0f;
    // "_ShadowProjectionParams" of the global sheet at the last draw ((-1, -1, -1, -1): not there).
    Vector4f s_DrawProjectionParams;
    // The settings the hook below hands out. A test changes them before it calls Prepare; a header
    // that already exists keeps the sizes and cascades it was made with.
    ShadowQuality s_ShadowQuality;

    // A plain function with no state of its own, so the settings go through the static above.
    // SetUp installs it and TearDown removes it.
    void ShadowQualityHook(ShadowQuality& out) { out = s_ShadowQuality; }

    // A renderer without geometry. It gives culling its bounds and one material, and when drawn it
    // only writes down the state it finds, which is how the tests see the bias, keywords and
    // properties that are put back once a map is finished.
    class ShadowTestRenderer : public BaseRenderer
    {
    public:
        ShadowTestRenderer(const Vector3f& position, const Vector3f& extent, int32_t material) : BaseRenderer(kRendererMesh), m_Position(position), m_Material(material)
        {
            // The bounds are centred on the renderer's own origin; the position is added in
            // UpdateTransformInfo, which therefore has to run after this line.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), extent);
            // 0xFFFF means no lightmap, so the caster test cannot drop this renderer for being
            // lightmapped.
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override
        {
            ++s_Draws;
            // Read during the draw because RenderShadowMap sets the bias back to zero before it
            // returns.
            s_DrawBias = GetGfxDevice().GetBuiltinParamValues().GetVector(kShadowVecLightShadowBias).x;
            const PassForge::PropertySheet& sheet = GetDefaultPassContext().properties;
            // A negative offset means the sheet has no such property. The fallback of four -1
            // values then tells "absent" from a value that was set, whose x is 0 for a shadow map.
            const int32_t offset = sheet.FindPropertyOffset(GetShadowProjectionParamsName(), PassForge::kPropertyVector);
            s_DrawProjectionParams = offset >= 0 ? sheet.GetVectorAt(offset) : Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
            const ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
            // The native count sits inside the screen count, so a draw with SHADOWS_NATIVE but
            // without SHADOWS_SCREEN raises neither.
            if (keywords.IsEnabled(kKeywordShadowsScreen))
            {
                ++s_ScreenDraws;
                if (keywords.IsEnabled(kKeywordShadowsNative))
                    ++s_ScreenNativeDraws;
            }
        }
        bool SupportsBatching() const override { return batching; }
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override
        {
            // Only the counters change here. The recorded bias, projection parameters and keyword
            // counts stay those of the last single draw, so tests that read them leave batching
            // off.
            ++s_Batches;
            s_Draws += batch.count;
        }
        // Off by default, so each node arrives in Render. A test that wants batches turns it on
        // for every renderer that may join one.
        bool batching = false;
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            // The renderer is only moved, never turned or scaled, so the local extent is also the
            // world extent.
            m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(m_Position);
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        // The scene's key for this renderer. Add stores it, and TearDown needs it to take the
        // renderer out of the scene before the object is freed.
        RendererHandle handle;

    private:
        Vector3f m_Position;
        int32_t m_Material;
    };

    // Down the y axis, tilted a little so the light is not parallel to any frustum plane.
    const Quaternionf kDown(0.6963642f, 0.0f, 0.1227878f, 0.7071068f);
    
    // The fixture builds a world with a recording device, a camera at the origin and generous
    // device caps, and undoes it all after each test. Most tests add renderers and a light, call
    // Prepare to cull and get a header, then look at the header or draw it and count the calls.
    class ShadowMapTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            world = std::make_unique<LightWorld>();
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives a single test, so the texture classes are registered by the
            // first test that finds them absent and later ones skip the step. The tables are built
            // after both classes are in.
            if (registry.GetClassInfo(RenderTexture::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterRenderTextureClass(registry);
                registry.BuildClassTables();
            }
            CreateTextureIDMap();
            RenderBufferManager::InitializeClass();
            // Copied before the first cap is changed. TearDown writes the whole structure back, so
            // a test may change any cap without undoing it itself.
            savedCaps = GetGraphicsCaps();
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = caps.hasCubeRenderTextures = true;
            caps.hasShadowMaps = caps.hasCascadedShadowMaps = true;
            caps.maxRenderTextureSize = caps.maxCubeMapSize = 8192;
            caps.npotRenderTextures = 2;
            // Under the 480 MB at which the size limit is lifted, so a directional map stops at
            // 2048 here even at the highest resolution the tests ask for.
            caps.videoMemoryMB = 256.0f;
            // Taken by reference, so the loop writes into the caps. With each format available a
            // test has to switch formats off itself to see what happens without them.
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            // Shadow settings come from two places: this structure through the hook, and the
            // quality level below. Both get hard shadows and a distance of 100, and a test that
            // wants soft shadows has to raise both.
            s_ShadowQuality = ShadowQuality();
            s_ShadowQuality.shadows = 1;
            s_ShadowQuality.shadowDistance = 100.0f;
            s_ShadowQuality.shadowCascades = 1;
            SetShadowQualitySource(&ShadowQualityHook);
            quality = std::make_unique<ScopedQualityLevel>();
            quality->Level().shadows = 1;
            quality->Level().shadowResolution = 1;
            quality->Level().shadowDistance = 100.0f;
            camera = &world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            camera->SetClearFlags(kClearSolidColor);
            s_Draws = s_Batches = s_ScreenDraws = s_ScreenNativeDraws = 0;
        }
        // Order matters here: the cull result goes first, then the renderers leave the scene, then
        // the pool and the world are taken down, and the saved caps return near the end.
        void TearDown() override
        {
            output.reset();
            for (auto& renderer : renderers)
                GetRendererScene().RemoveRenderer(renderer->handle);
            // The scene was given plain pointers to the renderers, so pending removals are
            // finished before the next line frees the objects.
            GetRendererScene().ProcessDeferredRemovals();
            renderers.clear();
            // No pooled texture may still be the active target when the pool is emptied two lines
            // on.
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            // Pooled maps go while the device that made their surfaces still exists.
            GetRenderBufferManager().Cleanup();
            world.reset();
            RenderBufferManager::CleanupClass();
            SetShadowQualitySource(nullptr);
            quality.reset();
            GetGraphicsCaps() = savedCaps;
            CleanupShadersAndMaterials();
        }

        // The check is an EXPECT because gtest's ASSERT macros only work in functions that return
        // void. Tests keep the returned pointer without owning it.
        Material* MakeMaterial(const char* text)
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            EXPECT_TRUE(shader->SetScript(text));
            return Material::CreateMaterial(shader, 0);
        }
        // The renderer goes into the scene at once, so it takes part in the next cull. The
        // returned reference stays valid as more are added, because the vector moves the owning
        // pointers and not the renderers themselves.
        ShadowTestRenderer& Add(const Vector3f& position, const Vector3f& extent, const Material* material)
        {
            auto renderer = std::make_unique<ShadowTestRenderer>(position, extent, material->GetInstanceID());
            renderer->handle = GetRendererScene().AddRenderer(renderer.get(), 0, AABB(position, extent));
            // The local pointer is empty after the move, so the result is read back from the
            // vector.
            renderers.push_back(std::move(renderer));
            return *renderers.back();
        }
        // The camera looks along its negative z axis, hence the minus sign. The result is an
        // offset without the camera's position: it is a point in front of the camera only while
        // that stands at the origin, and otherwise the position has to be added.
        Vector3f Ahead(float distance) { return -camera->GetCameraToWorldMatrix().GetAxisZ() * distance; }

        // The usual scene: a box ahead of the camera that casts onto a ground under it.
        void AddCasterAndGround(const char* shader = kCasterShader)
        {
            // Both renderers share one material. The box is added first, so it is renderers[0],
            // which the LOD test relies on; the ground is a thin slab 2 units lower and 12 units
            // wide.
            Material* material = MakeMaterial(shader);
            Add(Ahead(8.0f), Vector3f(0.5f, 0.5f, 0.5f), material);
            Add(Ahead(8.0f) + Vector3f(0.0f, -2.0f, 0.0f), Vector3f(6.0f, 0.05f, 6.0f), material);
        }
        // Culls the camera with lights and prepares the first shadowed light's map for receivers
        // of the given bounds (every renderer by default).
        ShadowMapJobHeader* Prepare(const MinMaxAABB* bounds = nullptr)
        {
            // A new result replaces the one of the previous call. Tests release the header made
            // from the old result first, which is why header.reset() comes before each further
            // Prepare.
            output = std::make_unique<CullOutput>();
            EXPECT_TRUE(CullCameraAndLights(*camera, *output, kCullFlagNeedsLighting));
            CullLightData* lights = GetCullLightData(*output);
            if (lights == nullptr)
                return nullptr;
            // The loop returns at the first light that has shadow data. A test that goes through
            // several lights therefore deactivates each one when it is done with it, or the next
            // Prepare could pick it again.
            for (const ActiveLight& active : lights->activeLights.lights)
            {
                if (active.shadowedLight == nullptr)
                    continue;
                // Starting from the empty box makes the first union give exactly that renderer's
                // bounds: the smaller of +inf and -0.5 is -0.5, the larger of -inf and 0.5 is 0.5.
                // With no renderers it stays empty.
                receivers = MinMaxAABB(Vector3f(kInf, kInf, kInf), Vector3f(-kInf, -kInf, -kInf));
                for (auto& renderer : renderers)
                {
                    receivers.m_Min = Min(receivers.m_Min, renderer->GetWorldBounds().GetMin());
                    receivers.m_Max = Max(receivers.m_Max, renderer->GetWorldBounds().GetMax());
                }
                if (bounds != nullptr)
                    receivers = *bounds;
                // The caller owns the header and has to release it, normally by wrapping it in a
                // HeaderPtr. A null result means that no map is needed or possible for this light.
                return PrepareShadowMap(*output, active, receivers);
            }
            // Also null when no active light has shadows, so tests that expect null get a real
            // header from a comparable scene as well.
            return nullptr;
        }

        std::unique_ptr<LightWorld> world;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<ShadowTestRenderer>> renderers;
        std::unique_ptr<CullOutput> output;
        MinMaxAABB receivers;
        GraphicsCaps savedCaps;
        std::unique_ptr<ScopedQualityLevel> quality;
    };

    // Headers are given back with their own release function instead of delete. A unique_ptr does
    // not call its deleter for null, so wrapping a null result of Prepare is fine.
    struct HeaderReleaser
    {
        void operator()(ShadowMapJobHeader* header) const { ReleaseShadowMapJobHeader(header); }
    };
    typedef std::unique_ptr<ShadowMapJobHeader, HeaderReleaser> HeaderPtr;
}

TEST_F(ShadowMapTest, NoReceiversOrNoCastersGiveNoHeader)
{
    world->MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), kDown).SetShadowType(1);
    AddCasterAndGround();
    // Minimum above maximum on each axis: the state of a light that gathered no receiver.
    const MinMaxAABB never(Vector3f(kInf, kInf, kInf), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_EQ(Prepare(&never), nullptr);
    // Only the maximum is infinite here. The minimum is an ordinary point, so a check that looks
    // at the minimum alone would take these bounds for real ones.
    const MinMaxAABB halfEmpty(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_EQ(Prepare(&halfEmpty), nullptr);
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    // The box and the ground both count: a renderer that receives the shadow is a caster too.
    EXPECT_EQ(header->casters.size(), 2u);

    // A light whose casters are all behind the camera's back and below nothing: none survive.
    header.reset();
    output.reset();
    for (auto& renderer : renderers)
        GetRendererScene().RemoveRenderer(renderer->handle);
    GetRendererScene().ProcessDeferredRemovals();
    renderers.clear();
    // 30 units behind the camera and 40 below it. The light shines almost straight down, so the
    // shadow of this box falls still further down and cannot reach the receivers given below.
    Add(Ahead(-30.0f) + Vector3f(0.0f, -40.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), MakeMaterial(kCasterShader));
    // The receivers are passed in by hand, since by default they would be the bounds of the lone
    // box itself, which of course lies in its own shadow volume.
    const MinMaxAABB somewhere(Ahead(8.0f) - Vector3f(1.0f, 1.0f, 1.0f), Ahead(8.0f) + Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Prepare(&somewhere), nullptr);
}

// Each row changes the inputs of the size calculation and expects the final map size. In the last
// row 1024 x 1024 texels of 2 bytes take 2048 KB, over the budget; halving both sides gives 512
// KB, which fits, so the map stops there.
TEST_F(ShadowMapTest, SizeFollowsViewportResolutionLimitsAndBudget)
{
    struct Case
    {
        int32_t lightType;
        float viewport;
        int32_t resolution;
        float videoMB;
        int32_t cascades;
        int32_t width, height;
    };
    // The camera is 640 x 480: a directional map starts from trunc(640 x 3.8) = 2432 -> 4096.
    const Case cases[] = {
        { kLightDirectional, 1.0f, 1, 256.0f, 1, 1024, 1024 },
        { kLightDirectional, 1.0f, 3, 256.0f, 1, 2048, 2048 },
        // 480 MB and more lift the limit.
        { kLightDirectional, 1.0f, 3, 512.0f, 1, 4096, 4096 },
        // Two cascades sit side by side.
        { kLightDirectional, 1.0f, 3, 256.0f, 2, 2048, 1024 },
        // Below the minimum: exactly the minimum.
        { kLightDirectional, 0.01f, 0, 256.0f, 1, 32, 32 },
        { kLightSpot, 0.01f, 0, 256.0f, 1, 16, 16 },
        // 4 MB of video memory: 1024 x 1024 with 16-bit depth (2 MB) is over the 1228 KB budget.
        { kLightDirectional, 1.0f, 1, 4.0f, 1, 512, 512 },
    };
    Material* material = MakeMaterial(kCasterShader);
    Add(Ahead(8.0f), Vector3f(0.5f, 0.5f, 0.5f), material);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.lightType << " viewport " << c.viewport << " resolution " << c.resolution
                                        << " video " << c.videoMB << " cascades " << c.cascades);
        GetGraphicsCaps().videoMemoryMB = c.videoMB;
        quality->Level().shadowResolution = c.resolution;
        s_ShadowQuality.shadowCascades = c.cascades;
        // The viewport scales the starting size: at 0.01 the camera covers only 6.4 x 4.8 pixels
        // before rounding, which pushes the map down to its minimum.
        camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, c.viewport, c.viewport));
        // The spot light stands 3 units ahead, so the box at 8 is 5 units from it and well within
        // the range of 20. A directional light needs no particular position.
        Light& light = c.lightType == kLightSpot ? world->MakeLight(kLightSpot, Ahead(3.0f)) : world->MakeLight(kLightDirectional, Vector3f(), kDown);
        light.SetShadowType(1);
        light.SetRange(20.0f);
        light.SetSpotAngle(60.0f);
        // Called after the setters so that values worked out from range and angle match them
        // before the light is culled.
        light.Precalc();
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        EXPECT_EQ(header->format, int32_t(kRTFormatShadowMap));
        header.reset();
        output.reset();
        // The light stays in the world, so it is switched off; otherwise Prepare could return this
        // light's map for the next row.
        light.GetGameObject().SetActive(false);
    }
}

// Covers the tables that shaders read for all four cascades, including the entries that a smaller
// number of cascades leaves unused.
TEST_F(ShadowMapTest, CascadeBordersAndUnusedEntries)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    s_ShadowQuality.shadowCascades = 4;
    s_ShadowQuality.shadowCascade4Split[0] = 0.25f;
    s_ShadowQuality.shadowCascade4Split[1] = 0.5f;
    s_ShadowQuality.shadowCascade4Split[2] = 0.75f;
    camera->SetNear(0.3f);
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->cascadeCount, 4);
    // The split fractions run between the near plane and the shadow distance, not from zero: 0.3 +
    // 0.25 x (100 - 0.3) = 25.225, and 0.5 gives 50.15.
    const float expected[5] = { 0.3f, 25.225f, 50.15f, 75.075f, 100.0f };
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(header->splitDistances[i], expected[i], 1e-3f) << i;
    // Four cascades share the map as two rows of two cells, so both sides are halved. Two cascades
    // would halve the width only.
    EXPECT_EQ(header->cellWidth, header->width / 2);
    EXPECT_EQ(header->cellHeight, header->height / 2);

    header.reset();
    s_ShadowQuality.shadowCascades = 2;
    header.reset(Prepare());
    ASSERT_NE(header, nullptr);
    // With two cascades the range ends at entry 2, at 100. Each border after that lies 1 percent
    // beyond the one before (100, 101, 102.01), so the borders keep rising and no depth inside the
    // shadow distance falls into an unused cascade.
    EXPECT_NEAR(header->splitDistances[3], 101.0f, 1e-3f);
    EXPECT_NEAR(header->splitDistances[4], 102.01f, 1e-3f);
    EXPECT_NEAR(header->splitFractions[3], 1.01f, 1e-5f);
    for (int32_t i = 2; i < 4; ++i)
    {
        // An unused cascade has an all-zero matrix and a sphere whose w is minus infinity. No
        // distance is smaller than that, so no point can be found inside it.
        for (int32_t e = 0; e < 16; ++e)
            EXPECT_EQ(header->worldToShadow[i][e], 0.0f) << i;
        EXPECT_EQ(header->splitSpheres[i].w, -kInf) << i;
    }

    // Without the device's cascades, and for an orthographic camera, one cascade.
    header.reset();
    // The quality still asks for two cascades here, so the single one comes from the device's cap
    // alone.
    GetGraphicsCaps().hasCascadedShadowMaps = false;
    header.reset(Prepare());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->cascadeCount, 1);
    header.reset();
    // The cap goes back on first, so that the next result is due to the orthographic camera and
    // not to the device.
    GetGraphicsCaps().hasCascadedShadowMaps = true;
    camera->SetOrthographic(true);
    header.reset(Prepare());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->cascadeCount, 1);
    // An orthographic camera has no field of view to scale by, so it gets the full factor of 0.4.
    EXPECT_FLOAT_EQ(GetShadowCenterFactor(*camera), 0.4f);
}

// Checks the numbers that receivers use to fade shadows out with distance: the linear ramp, and
// the sphere around which the distance is measured under stable fit.
TEST_F(ShadowMapTest, FadeParametersAndCentre)
{
    camera->SetFar(200.0f);
    const Vector4f none = ComputeShadowFadeParams(*camera, 0.75f, 100.0f, 0.0f);
    // x is the light that remains in full shadow: 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(none.x, 0.25f);
    EXPECT_EQ(none.y, kInf);
    // With a fade distance of zero the slope is 0 and the offset 1, so the ramp is 1 at any depth
    // and no division by zero takes place.
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
    // With a fade distance c the ramp d z + w is 0 at c - 0.2 b and 1 at c.
    const Vector4f fade = ComputeShadowFadeParams(*camera, 1.0f, 100.0f, 60.0f);
    // y is the camera's far distance over the shadow distance, 200 / 100. The ramp is 20 units
    // long here, a fifth of 100, so it has slope 0.05 and offset -2: depth 40 gives 0 and depth 60
    // gives 1.
    EXPECT_FLOAT_EQ(fade.y, 2.0f);
    EXPECT_NEAR(40.0f * fade.z + fade.w, 0.0f, 1e-5f);
    EXPECT_NEAR(60.0f * fade.z + fade.w, 1.0f, 1e-5f);

    camera->SetFieldOfView(60.0f);
    // The wider the view, the closer the centre sits: 60 degrees gives 0.4 x 2/3, about 0.267,
    // while 179 degrees leaves almost nothing.
    EXPECT_NEAR(GetShadowCenterFactor(*camera), 0.4f * (1.0f - 60.0f / 180.0f), 1e-6f);
    camera->SetFieldOfView(179.0f);
    EXPECT_NEAR(GetShadowCenterFactor(*camera), 0.4f / 180.0f, 1e-6f);
    // Stable fit: the fade sphere sits k x distance ahead; close fit uses none.
    camera->SetFieldOfView(60.0f);
    Vector4f centre;
    float distance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(*camera, centre, distance, fadeDistance);
    const float k = GetShadowCenterFactor(*camera);
    EXPECT_EQ(centre.w, 1.0f);
    // With k about 0.267 the centre lies 26.7 units ahead and the fade distance is the other 73.3,
    // so along the view the sphere still ends at 100. The dot product is the depth because the
    // camera is at the origin.
    EXPECT_NEAR(Dot(Vector3f(centre.x, centre.y, centre.z), Normalize(Ahead(1.0f))), k * 100.0f, 1e-3f);
    EXPECT_NEAR(fadeDistance, (1.0f - k) * 100.0f, 1e-3f);
    // 0 selects close fit. The fade then runs along the view depth over the whole shadow distance,
    // and w = 0 tells receivers so.
    s_ShadowQuality.shadowProjection = 0;
    GetShadowFadeCenterAndType(*camera, centre, distance, fadeDistance);
    EXPECT_EQ(centre.w, 0.0f);
    EXPECT_FLOAT_EQ(fadeDistance, 100.0f);
}

// Two ways for a header to exist without a usable cascade: casters whose shader has no caster
// pass, and a caster that lies outside the range the cascades are fitted to.
TEST_F(ShadowMapTest, JobWithoutCasterPassesOrCasterBoundsLeavesCascadesInvalid)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround(kNoCasterShader);
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    // The casters survived culling, so there is a header, but neither has a pass to draw. Nothing
    // reaches the lists the map is drawn from, and cascade 0 is never fitted.
    EXPECT_TRUE(header->casterData.empty());
    EXPECT_TRUE(header->casterPasses.empty());
    EXPECT_EQ(header->cascades[0].valid, 0);
    header.reset();
    output.reset();

    // A caster high above the view throws its shadow in, but lies outside the camera's range.
    for (auto& renderer : renderers)
        GetRendererScene().RemoveRenderer(renderer->handle);
    GetRendererScene().ProcessDeferredRemovals();
    renderers.clear();
    s_ShadowQuality.shadowCascades = 2;
    // 60 units above the view. The light shines down, so culling keeps the box for the shadow it
    // may throw on the receivers below it.
    Add(Ahead(20.0f) + Vector3f(0.0f, 60.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), MakeMaterial(kCasterShader));
    const MinMaxAABB ground(Ahead(20.0f) - Vector3f(5.0f, 5.0f, 5.0f), Ahead(20.0f) + Vector3f(5.0f, -4.0f, 5.0f));
    header.reset(Prepare(&ground));
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->casterData.size(), 1u);
    // Both cascades count as processed although neither is valid, so whatever waits for the count
    // still finishes.
    EXPECT_EQ(header->cascadesDone, 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(header->cascades[i].valid, 0) << i;
        for (int32_t e = 0; e < 16; ++e)
            EXPECT_EQ(header->worldToShadow[i][e], 0.0f) << i;
        EXPECT_EQ(header->splitSpheres[i].x, 0.0f);
        // A cascade that was asked for but came out invalid differs from an unused one: its sphere
        // is huge instead of minus infinity, while its matrix is zero as well.
        EXPECT_FLOAT_EQ(header->splitSpheres[i].w, 1e18f);
    }
}

// Runs the stable fit with one, two and four cascades and checks the rules that each fitted
// cascade has to meet, then the visibility masks of a single close-fit one.
TEST_F(ShadowMapTest, CascadesCoverTheirCellsWithBorderAndStableFitStaysInRange)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    quality->Level().shadowResolution = 3;
    for (int32_t cascades : { 1, 2, 4 })
    {
        SCOPED_TRACE(cascades);
        s_ShadowQuality.shadowCascades = cascades;
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->cascadeCount, cascades);
        for (int32_t i = 0; i < cascades; ++i)
        {
            const ShadowCascadeInfo& cascade = header->cascades[i];
            ASSERT_EQ(cascade.valid, 1) << i;
            // The projection spans the cell's texels exactly (border included).
            EXPECT_NEAR(cascade.texelSizeX * float(header->cellWidth), 2.0f / cascade.projection[0], 1e-3f) << i;
            // The fitted volume may not reach past the shadow distance; the small tolerance only
            // allows for rounding.
            EXPECT_LE(cascade.farDistance, header->cullData.shadowDistance + 1e-4f) << i;
            EXPECT_GT(header->splitSpheres[i].w, 0.0f) << i;
        }
        if (cascades == 2)
        {
            // The map is 2048 wide at this resolution with 256 MB of video memory, so two cells
            // side by side get 1024 each.
            EXPECT_EQ(header->cellWidth, 1024);
        }
        // Every caster reaches at least one cascade.
        for (const ShadowCasterData& data : header->casterData)
            EXPECT_NE(data.visibleMask, 0u);
        header.reset();
        output.reset();
    }
    // A single close-fit cascade keeps every mask at 1.
    s_ShadowQuality.shadowCascades = 1;
    s_ShadowQuality.shadowProjection = 0;
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(header->casterData.empty());
    for (const ShadowCasterData& data : header->casterData)
        EXPECT_EQ(data.visibleMask, 1u);
}

// If the map moved by a fraction of a texel as the camera moves, a static edge would be sampled
// differently each frame and its shadow would crawl. Stable fit therefore keeps the texel size
// constant and moves the light's frame only in whole texels.
TEST_F(ShadowMapTest, StableFitMovesTheMapByWholeTexels)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    float texel = 0.0f;
    Vector3f positions[2];
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        // Frame 0 is at the origin. Frame 1 moves by 0.37 and 0.23, odd amounts that are unlikely
        // to be whole texels by themselves, so the rounding has to do the work.
        TransformOf(camera->GetGameObject()).SetPosition(Vector3f(0.37f * float(frame), 0.0f, 0.23f * float(frame)));
        // The camera has to hear about the move, or the cull would still use its old matrices.
        camera->TransformChanged();
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        const ShadowCascadeInfo& cascade = header->cascades[0];
        ASSERT_EQ(cascade.valid, 1);
        if (frame == 1)
        {
            // The size of a texel may not depend on where the camera is; if it changed, positions
            // in whole texels from two frames would lie on different grids.
            EXPECT_FLOAT_EQ(cascade.texelSizeX, texel);
        }
        texel = cascade.texelSizeX;
        positions[frame] = cascade.lightToWorld.GetPosition();
        // The light's position along its right and up axes is a whole number of texels.
        for (const Vector3f& axis : { cascade.lightToWorld.GetAxisX(), cascade.lightToWorld.GetAxisY() })
        {
            // Divided as doubles, because the quotient can be large and only its distance from the
            // nearest whole number counts. 0.02 of a texel is left for float error in the matrix.
            const double texels = double(Dot(positions[frame], axis)) / double(texel);
            EXPECT_NEAR(texels, std::round(texels), 2e-2) << frame;
        }
        header.reset();
        output.reset();
    }
    // The map must really have moved, otherwise a light frame that ignores the camera would pass
    // the checks above.
    EXPECT_GT(SqrMagnitude(positions[1] - positions[0]), 0.0f);
}

TEST_F(ShadowMapTest, PointFacesAndSpotFrustumFollowTheRange)
{
    AddCasterAndGround();
    // With the colour cube not required, the point light's map uses the single-channel float
    // format checked below.
    GetGraphicsCaps().needsColorCubeShadowMap = false;
    struct Case { float range; float nearClip, farClip; };
    // The far plane lies 1 percent beyond the range (10.1 and 0.505). The near plane is 0.01 for
    // the longer range but drops to 0.005 for a range of 0.5, so that it stays small next to the
    // range.
    for (const Case& c : { Case{ 10.0f, 0.01f, 10.1f }, Case{ 0.5f, 0.005f, 0.505f } })
    {
        // The light is 0.6 above the centre of the box and so 0.1 above its top, which keeps the
        // box within reach even at a range of 0.5.
        Light& point = world->MakeLight(kLightPoint, Ahead(8.0f) + Vector3f(0.0f, 0.6f, 0.0f));
        point.SetShadowType(1);
        point.SetRange(c.range);
        point.Precalc();
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr) << c.range;
        EXPECT_EQ(header->isCube, 1);
        EXPECT_EQ(header->format, int32_t(kRTFormatRFloat));
        // The planes are worked back out of the projection. With p[10] = -(f + n) / (f - n) and
        // p[14] = -2fn / (f - n), dividing p[14] by p[10] - 1 gives n and dividing it by p[10] + 1
        // gives f.
        const Matrix4x4f& p = header->faceProjections[3];
        EXPECT_NEAR(p[14] / (p[10] - 1.0f), c.nearClip, 1e-5f);
        EXPECT_NEAR(p[14] / (p[10] + 1.0f), c.farClip, 1e-3f);
        // Face 2 looks down -y, face 3 up +y (the table's third axes negated).
        EXPECT_EQ(header->faceDirections[2].y, 1.0f);
        EXPECT_EQ(header->faceDirections[3].y, -1.0f);
        header.reset();
        output.reset();
        point.GetGameObject().SetActive(false);
    }
    // No cube format: no shadows (and nothing logged).
    Light& point = world->MakeLight(kLightPoint, Ahead(8.0f) + Vector3f(0.0f, 0.6f, 0.0f));
    point.SetShadowType(1);
    point.SetRange(10.0f);
    point.Precalc();
    for (int32_t f : { kRTFormatRFloat, kRTFormatRGFloat, kRTFormatRHalf })
        GetGraphicsCaps().supportsRenderTextureFormat[f] = false;
    // With all three formats gone there is nothing to store distances in, and the light simply
    // gets no map. The same light setup gave a header above while the formats were there.
    EXPECT_EQ(Prepare(), nullptr);
    point.GetGameObject().SetActive(false);
    output.reset();

    Light& spot = world->MakeLight(kLightSpot, Ahead(3.0f));
    spot.SetShadowType(1);
    spot.SetRange(10.0f);
    spot.SetSpotAngle(60.0f);
    spot.Precalc();
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    // The same plane arithmetic as for the point light. The far plane of a spot light is the range
    // itself, without the extra 1 percent.
    const Matrix4x4f& p = header->spotProjection;
    EXPECT_NEAR(p[14] / (p[10] - 1.0f), 0.4f, 1e-4f);
    EXPECT_NEAR(p[14] / (p[10] + 1.0f), 10.0f, 1e-3f);
    // The box ahead of the spot lands inside its shadow texture space.
    Vector3f uv;
    // A spot light uses matrix 0 of the cascade table. Its projection divides by w, so the point
    // goes through the perspective multiply, which can fail; the result is in texture space, from
    // 0 to 1.
    ASSERT_TRUE(header->worldToShadow[0].PerspectiveMultiplyPoint3(Ahead(8.0f), uv));
    EXPECT_GT(uv.x, 0.0f);
    EXPECT_LT(uv.x, 1.0f);
    EXPECT_GT(uv.z, 0.0f);
    EXPECT_LT(uv.z, 1.0f);
}

// Compares the viewports the device received with the cells expected, and the draws with the
// cascade masks worked out by the job.
TEST_F(ShadowMapTest, CascadeCellsAreTheViewportsAndCastersAreDrawnIntoThem)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    struct Case { int32_t resolution, cascades; std::vector<std::string> viewports; };
    // A single cascade leaves a border of one texel on each side, 1024 - 2 = 1022. With two
    // cascades each cell is used in full and the second starts at x = 1024.
    const Case cases[] = {
        { 1, 1, { "SetViewport 1, 1, 1022, 1022" } },
        { 3, 2, { "SetViewport 0, 0, 1024, 1024", "SetViewport 1024, 0, 1024, 1024" } },
    };
    for (const Case& c : cases)
    {
        quality->Level().shadowResolution = c.resolution;
        s_ShadowQuality.shadowCascades = c.cascades;
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        // Cleared after Prepare, so that only the calls of RenderShadowMap are looked at.
        world->device->ClearRecords();
        s_Draws = 0;
        RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
        ASSERT_NE(header->renderTexture, nullptr);
        EXPECT_EQ(header->renderTexture->GetName(), std::string("Shadowmap"));
        // The viewports set after the map's clear (making it current set the whole map).
        std::vector<std::string> viewports;
        bool cleared = false;
        for (const std::string& call : world->device->calls)
        {
            // Both comparisons test the start of the recorded text: 5 characters for "Clear" and
            // 11 for "SetViewport". Viewports are collected only once the clear has been seen.
            cleared = cleared || call.compare(0, 5, "Clear") == 0;
            if (cleared && call.compare(0, 11, "SetViewport") == 0)
                viewports.push_back(call);
        }
        EXPECT_EQ(viewports, c.viewports);
        // The map is cleared once, then each caster is drawn in each cell it reaches.
        EXPECT_EQ(world->device->CountCalls("Clear"), 1u);
        // Each set bit of a mask is one draw: a caster with mask 3 in a map of two cascades is
        // drawn twice, once per cell.
        int32_t reached = 0;
        for (const ShadowCasterData& data : header->casterData)
            for (int32_t i = 0; i < c.cascades; ++i)
                reached += (data.visibleMask >> i) & 1;
        EXPECT_EQ(s_Draws, reached);
        // Guards the equality above, which would also hold if no caster had been drawn at all.
        EXPECT_GE(s_Draws, 2);
        // Whoever renders a map gives its texture back to the pool. The tests do so before they
        // release the header, since the pointer is read from it.
        GetRenderBufferManager().ReleaseTempBuffer(header->renderTexture);
        header.reset();
        output.reset();
    }
}

// Follows one caster through the six faces of a point light, then through a spot light with and
// without the doubled bias.
TEST_F(ShadowMapTest, PointFacesClearOneByOneAndSpotBiasDoublesWhereAsked)
{
    Add(Ahead(8.0f), Vector3f(0.5f, 0.5f, 0.5f), MakeMaterial(kCasterShader));
    GetGraphicsCaps().needsColorCubeShadowMap = false;
    // 1.5 above the box, whose half height is 0.5, so the top is 1 unit away. Seen from there the
    // box fits in the 90 degrees of the downward face and touches none of the side faces.
    Light& point = world->MakeLight(kLightPoint, Ahead(8.0f) + Vector3f(0.0f, 1.5f, 0.0f));
    point.SetShadowType(1);
    point.SetRange(10.0f);
    point.Precalc();
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    world->device->ClearRecords();
    RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
    ASSERT_NE(header->renderTexture, nullptr);
    EXPECT_EQ(world->device->CountCalls("Clear"), 6u);
    // The box lies straight below the light: only the face looking down sees it.
    EXPECT_EQ(s_Draws, 1);
    GetRenderBufferManager().ReleaseTempBuffer(header->renderTexture);
    header.reset();
    output.reset();
    point.GetGameObject().SetActive(false);

    Light& spot = world->MakeLight(kLightSpot, Ahead(3.0f));
    spot.SetShadowType(1);
    spot.SetRange(20.0f);
    spot.SetSpotAngle(60.0f);
    spot.Precalc();
    // The same light is drawn twice and only the cap differs, so the factor of 2 in the bias can
    // only come from it.
    for (bool doubled : { false, true })
    {
        GetGraphicsCaps().doubleSpotShadowBias = doubled;
        header.reset(Prepare());
        ASSERT_NE(header, nullptr);
        RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
        EXPECT_FLOAT_EQ(s_DrawBias, spot.GetShadows().m_Bias * (doubled ? 2.0f : 1.0f));
        // Afterwards the bias is back to zero for the camera's own depth passes.
        EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().GetVector(kShadowVecLightShadowBias).x, 0.0f);
        GetRenderBufferManager().ReleaseTempBuffer(header->renderTexture);
        header.reset();
        output.reset();
    }
}

// Calls RenderShadowCasters directly, which skips creating the map: only the grouping of casters
// into batches matters here.
TEST_F(ShadowMapTest, CastersBatchByStateAndLODFadeBucket)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    Material* material = MakeMaterial(kCasterShader);
    // Both casters have to support batching and share a material; after that the LOD fade is the
    // only state that can keep them apart.
    Add(Ahead(8.0f), Vector3f(0.5f, 0.5f, 0.5f), material).batching = true;
    Add(Ahead(9.0f), Vector3f(0.5f, 0.5f, 0.5f), material).batching = true;
    struct Case { float a, b; int32_t batches; };
    // 0.5 and 0.52 share bucket 8 and draw as one batch; 0.5 and 0.45 fall in buckets 8 and 7 and
    // draw one by one.
    for (const Case& c : { Case{ 0.5f, 0.52f, 1 }, Case{ 0.5f, 0.45f, 0 } })
    {
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(header->casterData.size(), 2u);
        // The fades are written in after Prepare, because this scene has no LOD groups to supply
        // them. A bucket is a sixteenth: 0.5 x 16 = 8 and 0.52 x 16 = 8.32 both fall in 8, while
        // 0.45 x 16 = 7.2 falls in 7.
        header->casterData[0].lodFade = c.a;
        header->casterData[1].lodFade = c.b;
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        s_Batches = s_Draws = 0;
        RenderShadowCasters(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, 0, *header, GetDefaultPassContext());
        // Both casters are drawn in either case; only the number of batches tells how.
        EXPECT_EQ(s_Draws, 2);
        EXPECT_EQ(s_Batches, c.batches) << c.a << " " << c.b;
        header.reset();
        output.reset();
    }
}

namespace
{
    // What the device and the pass context showed when a light's command buffer ran.
    struct LightEventCall
    {
        int32_t event;
        // Clears the device recorded up to this event since its records were last emptied, which
        // places the event before or after a face's clear.
        size_t clears;
        int32_t draws;
        bool depthKeyword, screenKeyword;
        std::string target;
    };
    std::vector<LightEventCall> s_LightEvents;
    // The callback is a plain function and cannot be handed the device, so a test sets this
    // pointer to its world's device before any buffer can run.
    RecordingGfxDevice* s_EventDevice = nullptr;

    // Runs while a light's command buffer is executed, so it sees the target and keywords of that
    // moment. Without an active render texture the target is recorded as an empty name.
    void RecordLightEvent(int32_t event)
    {
        const ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
        const RenderTexture* active = RenderTexture::GetActive();
        s_LightEvents.push_back({ event, s_EventDevice->CountCalls("Clear"), s_Draws, keywords.IsEnabled(kKeywordShadowsDepth),
            keywords.IsEnabled(kKeywordShadowsScreen), active != nullptr ? active->GetName() : std::string() });
    }

    // One buffer per event that reports the event; the first event's buffer also takes a temporary
    // it never gives back itself.
    void AttachLightEvents(Light& light, std::initializer_list<int32_t> events, bool keepTemporary = false)
    {
        bool first = true;
        for (int32_t event : events)
        {
            // Create gives the caller a reference. The light's list holds its own once the buffer
            // is added, so the Release below leaves the buffer alive until the light lets go of
            // it.
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("Light events");
            CommandStreamBuilder builder(*buffer);
            // Only the first buffer takes the scratch texture, and nothing in it releases the
            // texture again, so the camera render has to clean up after it.
            if (first && keepTemporary)
                builder.GetTemporaryRT(MakePropertyName("_LightEventScratch").index, 32, 32, 0, kRTFormatARGB32, 0, 0, 1);
            // The event's own number is passed along and comes back in the callback, so the log
            // shows which buffer ran.
            builder.IssuePluginEvent(&RecordLightEvent, event);
            EXPECT_TRUE(AddCommandBuffer(GetLightCommandBuffers(light), event, buffer));
            buffer->Release();
            first = false;
        }
    }

    std::vector<int32_t> EventOrder()
    {
        std::vector<int32_t> order;
        for (const LightEventCall& call : s_LightEvents)
            order.push_back(call.event);
        return order;
    }
}

// Goes through the three kinds of map, which clear in different ways, and checks that the "before"
// buffer runs once after the first clear and the "after" buffer once behind the last draw.
TEST_F(ShadowMapTest, LightEventsRunOnceAroundEachKindOfMap)
{
    ASSERT_TRUE(RegisterNativePluginRenderEvent(&RecordLightEvent));
    s_EventDevice = world->device;
    Add(Ahead(8.0f), Vector3f(0.5f, 0.5f, 0.5f), MakeMaterial(kCasterShader));
    GetGraphicsCaps().needsColorCubeShadowMap = false;
    struct Case { int32_t type; size_t clears; };
    // A point light clears its six faces one by one: event 0 follows the first clear only.
    for (const Case& c : { Case{ kLightPoint, 6 }, Case{ kLightDirectional, 1 }, Case{ kLightSpot, 1 } })
    {
        SCOPED_TRACE(c.type);
        // The point and spot lights stand 1.5 above the box. The rotation is 90 degrees about x,
        // which turns +z to -y, so the spot light looks straight down at it.
        Light& light = c.type == kLightDirectional ? world->MakeLight(kLightDirectional, Vector3f(), kDown)
            : world->MakeLight(c.type, Ahead(8.0f) + Vector3f(0.0f, 1.5f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
        light.SetShadowType(1);
        light.SetRange(10.0f);
        light.SetSpotAngle(90.0f);
        light.Precalc();
        // Three events are attached but only two are expected: RenderShadowMap does not run the
        // buffer meant for the screen-space mask.
        AttachLightEvents(light, { kLightEventBeforeShadowMap, kLightEventAfterShadowMap, kLightEventBeforeScreenspaceMask });
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        world->device->ClearRecords();
        s_LightEvents.clear();
        s_Draws = 0;
        RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
        ASSERT_NE(header->renderTexture, nullptr);
        // The mask's event waits for the screen-space collection.
        ASSERT_EQ(EventOrder(), (std::vector<int32_t>{ kLightEventBeforeShadowMap, kLightEventAfterShadowMap }));
        // One clear and no draw: the buffer runs into a map that is ready but still empty, even
        // for a cube whose other five faces are not cleared yet.
        EXPECT_EQ(s_LightEvents[0].clears, 1u);
        EXPECT_EQ(s_LightEvents[0].draws, 0);
        EXPECT_EQ(s_LightEvents[0].target, "Shadowmap");
        // By now every face has been cleared, six for the point light and one for the others, and
        // the one caster has been drawn.
        EXPECT_EQ(s_LightEvents[1].clears, c.clears);
        EXPECT_EQ(s_LightEvents[1].draws, 1);
        GetRenderBufferManager().ReleaseTempBuffer(header->renderTexture);
        header.reset();
        output.reset();
        light.GetGameObject().SetActive(false);
    }
    UnregisterNativePluginRenderEvent(&RecordLightEvent);
}

TEST_F(ShadowMapTest, ScreenSpaceMaskEventsSeeTheMapKeywordsThenTheScreenOnes)
{
    ASSERT_TRUE(RegisterNativePluginRenderEvent(&RecordLightEvent));
    s_EventDevice = world->device;
    Light& light = world->MakeLight(kLightDirectional, Vector3f(), kDown);
    light.SetShadowType(1);
    // Attached in a different order from the one expected below: the event decides when a buffer
    // runs, not the order of attaching. The shadow map's event must not run at all, since the map
    // already exists here.
    AttachLightEvents(light, { kLightEventAfterScreenspaceMask, kLightEventBeforeScreenspaceMask, kLightEventBeforeShadowMap });
    SetCurrentCamera(camera);
    // An empty map taken from the pool stands in for a rendered one; the collection step needs
    // only the texture and its size.
    RenderTexture* map = GetRenderBufferManager().GetTempBuffer(256, 256, kDepthFormat16, kRTFormatShadowMap, 0, kTempBufferReadWriteDefault, 1);
    ASSERT_NE(map, nullptr);
    ShaderPassContext& context = GetDefaultPassContext();
    ResetLightKeywordBits(context.keywords);
    s_LightEvents.clear();
    RenderTexture* screen = ResolveScreenSpaceShadows(GetGfxDevice(), *camera, light, map, 1, context);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(EventOrder(), (std::vector<int32_t>{ kLightEventBeforeScreenspaceMask, kLightEventAfterScreenspaceMask }));
    // Before the mask: drawing into the cleared mask with the map's keywords.
    EXPECT_EQ(s_LightEvents[0].target, "Screenspace ShadowMap");
    EXPECT_TRUE(s_LightEvents[0].depthKeyword);
    EXPECT_FALSE(s_LightEvents[0].screenKeyword);
    // After it: the receivers' keywords.
    EXPECT_FALSE(s_LightEvents[1].depthKeyword);
    EXPECT_TRUE(s_LightEvents[1].screenKeyword);
    // Only the mask is released here, because ResolveScreenSpaceShadows has already given the map
    // back.
    GetRenderBufferManager().ReleaseTempBuffer(screen);
    // The pass context is shared by all tests, so the screen keyword must not stay on in it.
    ResetLightKeywordBits(context.keywords);
    SetCurrentCamera(nullptr);
    UnregisterNativePluginRenderEvent(&RecordLightEvent);
}

// The same events in a full camera render, where the map and the collection follow each other
// without a test calling them.
TEST_F(ShadowMapTest, ACameraRenderRunsTheLightEventsInOrderAndGivesTheirTemporariesBack)
{
    ASSERT_TRUE(RegisterNativePluginRenderEvent(&RecordLightEvent));
    s_EventDevice = world->device;
    RegisterRenderPaths();
    Light& light = world->MakeLight(kLightDirectional, Vector3f(), kDown);
    light.SetShadowType(1);
    AttachLightEvents(light, { kLightEventBeforeShadowMap, kLightEventAfterShadowMap, kLightEventBeforeScreenspaceMask, kLightEventAfterScreenspaceMask },
        true);
    AddCasterAndGround();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasDepthRenderTextures = caps.hasDepthTextures = true;
    caps.supportsScreenSpaceShadows = caps.hasScreenSpaceShadows = true;
    // Counted before the first frame. Comparing with it after each frame shows whether any
    // temporary was left taken.
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    // The second frame replays the same buffers, so it would catch a buffer that runs only once as
    // well as a scratch texture that is still held from the first frame.
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        s_LightEvents.clear();
        RenderCameras(GetGfxDevice(), GetRenderManager());
        EXPECT_EQ(EventOrder(), (std::vector<int32_t>{ 0, 1, 2, 3 })) << "frame " << frame;
        // The temporary the event-0 buffer took went back after the camera rendered.
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), taken) << "frame " << frame;
    }
    UnregisterRenderPaths();
    UnregisterNativePluginRenderEvent(&RecordLightEvent);
}

// While casters are drawn, the shared sheet holds the projection planes of the cascade. Afterwards
// it must look as before, whether or not it already had that property.
TEST_F(ShadowMapTest, TheMapGivesThePassContextItsSheetBack)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    PassForge::PropertySheet& sheet = GetDefaultPassContext().properties;
    // The sheet belongs to the shared pass context, so a full copy is kept and put back at the end
    // of the test.
    const PassForge::PropertySheet saved(sheet);
    const FastPropertyName fade = MakePropertyName("_TestSheetValue");
    struct Case { bool hadParams; };
    // Without an earlier value the property has to disappear again, and with one the old value has
    // to return. Restoring in only one of these ways would fail the other case.
    for (const Case& c : { Case{ false }, Case{ true } })
    {
        sheet.CopyFrom(PassForge::PropertySheet());
        sheet.SetVector(fade, Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
        if (c.hadParams)
            sheet.SetVector(GetShadowProjectionParamsName(), Vector4f(9.0f, 9.0f, 9.0f, 9.0f));
        const int32_t count = sheet.GetPropertyCount();
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        s_Draws = 0;
        RenderShadowMap(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, *header, GetDefaultPassContext());
        ASSERT_GT(s_Draws, 0);
        // The casters drew with the cascade's planes.
        EXPECT_EQ(s_DrawProjectionParams.x, 0.0f);
        // Read at the last draw. The fixture asks for one cascade, so that draw belongs to cascade
        // 0.
        EXPECT_FLOAT_EQ(s_DrawProjectionParams.y, header->cascades[0].projNear);
        EXPECT_FLOAT_EQ(s_DrawProjectionParams.z, header->cascades[0].projFar);
        // Afterwards the sheet is the one the map found.
        EXPECT_EQ(sheet.GetPropertyCount(), count) << c.hadParams;
        const int32_t params = sheet.FindPropertyOffset(GetShadowProjectionParamsName(), PassForge::kPropertyVector);
        EXPECT_EQ(params >= 0, c.hadParams);
        if (params >= 0)
        {
            EXPECT_EQ(sheet.GetVectorAt(params).y, 9.0f);
        }
        // An unrelated property set before the map must survive with its value, so emptying the
        // sheet is no way to restore it.
        EXPECT_EQ(sheet.GetVectorAt(sheet.FindPropertyOffset(fade, PassForge::kPropertyVector)).w, 4.0f);
        GetRenderBufferManager().ReleaseTempBuffer(header->renderTexture);
        header.reset();
        output.reset();
    }
    sheet.CopyFrom(saved);
}

TEST_F(ShadowMapTest, CastersTakeTheirLODFadeFromTheCamerasLODData)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    // Group 1 of set 0 shows level 1 (mask bit 1) at fade 0.5.
    const uint8_t masks[2] = { 0x0, 0x2 };
    // Indexed by group: group 0 shows nothing, and group 1 shows level 1 with fade 0.5. A caster
    // takes the fade when its mask shares a bit with the group's: 0x3 and 0x2 do, 0x1 and 0x2 do
    // not.
    const float fades[2] = { 0.0f, 0.5f };
    struct Case { uint16_t set, group; uint32_t mask; float fade; };
    const Case cases[] = {
        { 0, 1, 0x2, 0.5f },
        { 0, 1, 0x3, 0.5f },
        // The group shows another level, or the node belongs to no group.
        { 0, 1, 0x1, 0.0f },
        { 0, 1, 0x0, 0.0f },
        // A set or group the camera's data does not cover.
        { 1, 1, 0x2, 0.0f },
        { 0, 2, 0x2, 0.0f },
    };
    for (const Case& c : cases)
    {
        // Culls by hand instead of calling Prepare, because the LOD data has to be put in between
        // the cull and PrepareShadowMap.
        output = std::make_unique<CullOutput>();
        ASSERT_TRUE(CullCameraAndLights(*camera, *output, kCullFlagNeedsLighting));
        // The LOD state arrives after the cull, so caster culling kept the box either way.
        SceneNode* node = GetRendererScene().GetNode(renderers[0]->handle);
        ASSERT_NE(node, nullptr);
        node->lodGroupSet = c.set;
        node->lodGroup = c.group;
        node->lodMask = c.mask;
        LODDataView view;
        view.masks = masks;
        view.fades = fades;
        view.count = 2;
        output->lodData.assign(1, view);
        // Taken after assign, since filling the vector may move its storage. The view itself
        // points at the local arrays above, which outlive the header.
        output->params.lodData = output->lodData.data();
        CullLightData* lights = GetCullLightData(*output);
        ASSERT_NE(lights, nullptr);
        const ActiveLight& active = lights->activeLights.lights[0];
        HeaderPtr header(PrepareShadowMap(*output, active, MinMaxAABB(Vector3f(-50.0f, -50.0f, -50.0f), Vector3f(50.0f, 50.0f, 50.0f))));
        ASSERT_NE(header, nullptr);
        // The job may still be filling the caster lists, so its fence is waited for before they
        // are read.
        SyncFence(header->jobFence);
        ASSERT_EQ(header->casterData.size(), 2u);
        for (const ShadowCasterData& data : header->casterData)
        {
            // Casters may come in any order, so the box is recognised by its renderer. The
            // ground's node was left alone and has to keep a fade of 0 in each case.
            const bool isBox = header->casters[size_t(data.casterIndex)].renderer == renderers[0].get();
            EXPECT_EQ(data.lodFade, isBox ? c.fade : 0.0f) << c.set << " " << c.group << " " << c.mask;
        }
        // The node belongs to the scene and lives on into the next case, whose cull must start
        // without LOD state.
        node->lodGroupSet = node->lodGroup = 0;
        node->lodMask = 0;
        header.reset();
        output.reset();
    }
}

// Checks which sub-shader of a replacement shader each caster gets in the map. The value of the
// tag comes from the material if it sets one, and from its own shader otherwise.
TEST_F(ShadowMapTest, AReplacementShaderDrawsTheCastersItsTagChooses)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    const char kReplacement[] =
        "Shader \"Test/ShadowReplace\" { SubShader { Tags { \"RenderType\"=\"Opaque\" }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "SubShader { Tags { \"RenderType\"=\"Cutout\" }\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "SubShader { Tags { \"RenderType\"=\"Glass\" }\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kCutoutCaster[] =
        "Shader \"Test/CutoutCaster\" { SubShader { Tags { \"RenderType\"=\"Cutout\" }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    Shader* replacement = MakeMaterial(kReplacement)->GetShader();
    Material* cutout = MakeMaterial(kCutoutCaster);
    Material* untagged = MakeMaterial(kCasterShader);
    Material* glass = MakeMaterial(kCasterShader);
    // Set on the material, this wins over the shader, which has no such tag at all here.
    glass->SetTag(PassForge::GetShaderTagID("RenderType"), PassForge::GetShaderTagID("Glass"));
    Material* retagged = MakeMaterial(kCutoutCaster);
    // This shader says Cutout, so the expected sub-shader 0 shows that the material's own value is
    // the one used.
    retagged->SetTag(PassForge::GetShaderTagID("RenderType"), PassForge::GetShaderTagID("Opaque"));
    const Material* materials[] = { cutout, untagged, glass, retagged };
    // Spread out in depth and sideways so that the boxes do not overlap and all four stay in view.
    // They are added in the order in which the passes are expected.
    for (int32_t i = 0; i < 4; ++i)
        Add(Ahead(6.0f + float(i)) + Vector3f(float(i) - 1.5f, 0.0f, 0.0f), Vector3f(0.3f, 0.3f, 0.3f), materials[i]);
    struct Expected { const Material* material; Shader* shader; int32_t subShader; };
    struct Case { const char* tag; std::vector<Expected> passes; };
    const Case cases[] = {
        // The tag keeps the cutout caster (sub-shader 1), the material told Glass (2, drawn with
        // the shader's own caster pass) and the one told Opaque (0); the untagged shader has no
        // value and casts nothing.
        { "RenderType", { { cutout, replacement, 1 }, { glass, replacement, 2 }, { retagged, replacement, 0 } } },
        // Without a tag every caster draws the replacement's first sub-shader.
        { "", { { cutout, replacement, 0 }, { untagged, replacement, 0 }, { glass, replacement, 0 }, { retagged, replacement, 0 } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // Set before Prepare, because the cull takes the replacement from the camera.
        camera->SetReplacementShader(replacement, c.tag);
        HeaderPtr header(Prepare());
        ASSERT_NE(header, nullptr);
        SyncFence(header->jobFence);
        std::vector<Expected> passes;
        for (const ShadowCasterPass& pass : header->casterPasses)
            passes.push_back({ pass.material, pass.shader, pass.subShaderIndex });
        // An ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(passes.size(), c.passes.size());
        for (size_t i = 0; i < passes.size(); ++i)
        {
            EXPECT_EQ(passes[i].material, c.passes[i].material) << i;
            EXPECT_EQ(passes[i].shader, c.passes[i].shader) << i;
            EXPECT_EQ(passes[i].subShader, c.passes[i].subShader) << i;
        }
        s_Draws = 0;
        RenderShadowCasters(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, 0, *header, GetDefaultPassContext());
        EXPECT_EQ(s_Draws, int32_t(c.passes.size()));
        header.reset();
        output.reset();
    }
    camera->ResetReplacementShader();
}

TEST_F(ShadowMapTest, CastersOfManyMaterialsEachGetTheirOwnMaterialsPass)
{
    // More materials than any lookup the collection keeps, every third without a caster pass,
    // taken in turn by neighbouring casters: each caster keeps its own material or casts nothing.
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    // 13 of the 40 materials (2, 5, up to 38) have no caster pass, and the other 27 have one.
    const int32_t kMaterials = 40;
    std::vector<Material*> materials;
    for (int32_t m = 0; m < kMaterials; ++m)
        materials.push_back(MakeMaterial(m % 3 == 2 ? kNoCasterShader : kCasterShader));
    // 7 and 40 have no common factor, so a step of 7 visits all 40 materials before it repeats,
    // and 80 casters use each one exactly twice. Neighbours get materials 0, 7, 14 and so on,
    // never the same one in a row.
    for (int32_t i = 0; i < 2 * kMaterials; ++i)
        Add(Ahead(6.0f + 0.1f * float(i)) + Vector3f(float(i % 10) - 5.0f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f),
            materials[size_t((i * 7) % kMaterials)]);
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    SyncFence(header->jobFence);
    size_t casting = 0;
    for (const ShadowCasterData& data : header->casterData)
    {
        const ShadowCaster& caster = header->casters[size_t(data.casterIndex)];
        const int32_t materialID = caster.renderer->GetMaterial(0);
        // One material with one caster pass gives a range of exactly one pass. A caster that has
        // none must not appear in this list at all.
        ASSERT_EQ(data.endPass - data.firstPass, 1);
        const ShadowCasterPass& pass = header->casterPasses[size_t(data.firstPass)];
        EXPECT_EQ(pass.material->GetInstanceID(), materialID) << data.casterIndex;
        EXPECT_EQ(pass.shader, pass.material->GetShader()) << data.casterIndex;
        ++casting;
    }
    // The expected number is counted separately, from the casters that culling kept and the rule
    // by which the shaders were handed out, so it does not depend on how many were culled.
    size_t withPass = 0;
    for (const ShadowCaster& caster : header->casters)
        for (int32_t m = 0; m < kMaterials; ++m)
            if (materials[size_t(m)]->GetInstanceID() == caster.renderer->GetMaterial(0) && m % 3 != 2)
                ++withPass;
    EXPECT_EQ(casting, withPass);
    // Both kinds of caster must be present, or the comparison above would say nothing about
    // skipping the ones without a pass.
    EXPECT_GT(withPass, 0u);
    EXPECT_LT(withPass, header->casters.size());
}

TEST_F(ShadowMapTest, MoreCasterPassesThanTheStackHoldsAreAllDrawn)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    Material* material = MakeMaterial(kCasterShader);
    // The boxes run from 6 to 18.9 units ahead in rows of ten. They do not batch, so each pass has
    // to show up as one draw of its own.
    for (int32_t i = 0; i < 130; ++i)
        Add(Ahead(6.0f + 0.1f * float(i)) + Vector3f(float(i % 10) - 5.0f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f), material);
    HeaderPtr header(Prepare());
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->casterPasses.size(), 130u);
    s_Draws = 0;
    RenderShadowCasters(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, 0, *header, GetDefaultPassContext());
    EXPECT_EQ(s_Draws, 130);
}

// Renders the whole camera under three sets of device caps and watches, from the receivers' draws,
// which shadow keywords they saw.
TEST_F(ShadowMapTest, ForwardRenderShadowsReceiversPerDeviceAndGivesEveryTemporaryBack)
{
    RegisterRenderPaths();
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    GetGraphicsCaps().hasDepthRenderTextures = GetGraphicsCaps().hasDepthTextures = true;
    struct Case
    {
        const char* device;
        bool supports, collects, cascaded;
        bool screen, native;
    };
    // The keywords tell the paths apart: a collected mask sets the screen keyword alone, and a map
    // sampled directly sets the native one with it.
    const Case cases[] = {
        // Collected into the screen-space texture: receivers read it with SHADOWS_SCREEN.
        { "collecting", true, true, true, true, false },
        // No collection and no cascades (the Metal layer): receivers sample the map, SCREEN + NATIVE.
        { "single map", true, false, false, true, true },
        // No screen-space receivers at all: no map is drawn.
        { "none", false, false, false, false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsScreenSpaceShadows = c.supports;
        caps.hasScreenSpaceShadows = c.collects;
        caps.hasCascadedShadowMaps = c.cascaded;
        const size_t taken = GetRenderBufferManager().GetTakenCount();
        world->device->ClearRecords();
        s_ScreenDraws = s_ScreenNativeDraws = s_Draws = 0;
        RenderCameras(GetGfxDevice(), GetRenderManager());
        // Holds in the last case too, where no map is drawn: the base pass still draws the box and
        // the ground.
        EXPECT_GT(s_Draws, 0);
        EXPECT_EQ(s_ScreenDraws > 0, c.screen);
        EXPECT_EQ(s_ScreenNativeDraws > 0, c.native);
        // The map, the collected mask and the camera's other temporaries all have to be back in
        // the pool by the time the render returns.
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), taken);
        // The camera's table of light shadows is only valid during the render and must not keep
        // entries for textures that went back to the pool.
        EXPECT_EQ(camera->GetLightShadowTable().GetSize(), 0);
    }
    UnregisterRenderPaths();
}

// The sub-shader with the wide filter is picked only if the light asks for soft shadows, the
// settings allow them and the shader level is high enough. The expected value is the index of the
// sub-shader.
TEST_F(ShadowMapTest, CollectionPicksTheFilterSubShaderOnlyForAllowedSoftShadows)
{
    const char kCollect[] =
        "Shader \"Test/Collect\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "SubShader { Tags { \"ShadowmapFilter\"=\"PCF_5x5\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kFilterFirst[] =
        "Shader \"Test/CollectFirst\" { SubShader { Tags { \"ShadowmapFilter\"=\"PCF_5x5\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    Shader* collect = MakeMaterial(kCollect)->GetShader();
    Shader* filterFirst = MakeMaterial(kFilterFirst)->GetShader();
    // Raised in both places, since soft shadows have to be allowed by the hook's settings and by
    // the quality level.
    s_ShadowQuality.shadows = 2;
    quality->Level().shadows = 2;
    struct Case { Shader* shader; int32_t shadowType; int32_t level; int32_t expected; };
    const Case cases[] = {
        { collect, 2, 30, 1 },
        { collect, 1, 30, 0 },
        { collect, 2, 20, 0 },
        // A filter at index 0 does not count as found; the result is the same sub-shader 0.
        { filterFirst, 2, 30, 0 },
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().shaderLevel = c.level;
        EXPECT_EQ(ChooseCollectSubShader(*c.shader, c.shadowType), c.expected) << c.shadowType << " " << c.level;
    }
    // Hard shadows at a level where soft ones are not allowed either.
    s_ShadowQuality.shadows = 1;
    quality->Level().shadows = 1;
    GetGraphicsCaps().shaderLevel = 30;
    // The same shader, light type and level as in the first row, which chose 1. Only the quality
    // has changed, so it alone brings the choice back to 0.
    EXPECT_EQ(ChooseCollectSubShader(*collect, 2), 0);
}

TEST_F(ShadowMapTest, CollectionLeavesScreenKeywordsAndGivesTheMapBack)
{
    Light& light = world->MakeLight(kLightDirectional, Vector3f(), kDown);
    light.SetShadowType(1);
    SetCurrentCamera(camera);
    RenderTexture* map = GetRenderBufferManager().GetTempBuffer(256, 256, kDepthFormat16, kRTFormatShadowMap, 0, kTempBufferReadWriteDefault, 1);
    ASSERT_NE(map, nullptr);
    // Counted with the map already taken, so an equal count afterwards means one texture came back
    // and one was taken.
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    ShaderPassContext& context = GetDefaultPassContext();
    ResetLightKeywordBits(context.keywords);
    RenderTexture* screen = ResolveScreenSpaceShadows(GetGfxDevice(), *camera, light, map, 1, context);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), std::string("Screenspace ShadowMap"));
    // The mask has the width of the camera's picture, not that of the 256-texel map.
    EXPECT_EQ(screen->GetWidth(), 640);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsScreen));
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsDepth));
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsOff));
    // The collected texture is now taken in the map's place.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), taken);
    GetRenderBufferManager().ReleaseTempBuffer(screen);
    ResetLightKeywordBits(context.keywords);
    SetCurrentCamera(nullptr);
}

TEST(ForwardShadowReceiversTest, LocalLightsBeyondTheShadowDistanceGetNoRecord)
{
    // The camera looks down -z from the origin: view depth is -z.
    Matrix4x4f worldToCamera;
    // The near end of a light's range decides: 70 - 10 = 60 lies beyond the shadow distance of 50
    // and gets no record, while 55 - 10 = 45 is within it. The directional light has no position
    // that counts, so its 1000 units do not matter.
    ActiveLight far, near, sun;
    far.lightType = near.lightType = kLightPoint;
    far.position = Vector3f(0.0f, 0.0f, -70.0f);
    far.range = 10.0f;
    near.position = Vector3f(0.0f, 0.0f, -55.0f);
    near.range = 10.0f;
    sun.lightType = kLightDirectional;
    sun.position = Vector3f(0.0f, 0.0f, -1000.0f);
    ForwardShadowState::RecordList records;
    const AABB a(Vector3f(0.0f, 0.0f, -50.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const AABB b(Vector3f(3.0f, 0.0f, -52.0f), Vector3f(1.0f, 1.0f, 1.0f));
    for (const ActiveLight* light : { &far, &near, &sun })
        AddShadowReceiver(a, *light, worldToCamera, records, 50.0f);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].light, &near);
    EXPECT_EQ(records[1].light, &sun);
    // A second receiver of the same light widens its record.
    AddShadowReceiver(b, near, worldToCamera, records, 50.0f);
    ASSERT_EQ(records.size(), 2u);
    // The union of both boxes: the second spans x from 2 to 4 and z from -53 to -51, the first x
    // from -1 to 1 and z from -51 to -49.
    EXPECT_EQ(records[0].receiverBounds.m_Max.x, 4.0f);
    EXPECT_EQ(records[0].receiverBounds.m_Min.z, -53.0f);
    // Gathering receivers only builds the record. The job and the texture belong to later steps
    // and must still be null.
    EXPECT_EQ(records[0].job, nullptr);
    EXPECT_EQ(records[0].texture, nullptr);
}

// This path draws no shadow maps, so culling casters for it would be wasted work. The light keeps
// its entry in the shadow data, but with empty lists.
TEST_F(ShadowMapTest, TheVertexLitPathCullsNoCasters)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    camera->SetRenderingPath(kRenderPathVertexLit);
    output = std::make_unique<CullOutput>();
    ASSERT_TRUE(CullCameraAndLights(*camera, *output, kCullFlagNeedsLighting));
    CullShadowData* shadows = GetCullShadowData(*output);
    ASSERT_NE(shadows, nullptr);
    ASSERT_EQ(shadows->lights.size(), 1u);
    for (const CullIndexList& list : shadows->lights[0].casterLists)
        EXPECT_EQ(list.count, 0);
    // An empty fence shows that no caster job was started, rather than one that ran and found
    // nothing.
    EXPECT_TRUE(shadows->lights[0].cullFence.IsEmpty());
    output.reset();
    camera->SetRenderingPath(kRenderPathForward);
    // The same scene gives a header under the forward path, so the empty lists above are due to
    // the rendering path alone.
    HeaderPtr header(Prepare());
    EXPECT_NE(header, nullptr);
}

TEST_F(ShadowMapTest, ShadowCullDataRebuildsAnObliqueProjection)
{
    CullParams params;
    ShadowCullData data;
    // A tag of 7 is passed without a replacement shader. The tag has no meaning then, and the
    // expected -1 shows that it is dropped.
    PrepareShadowCullData(*camera, camera->GetPosition(), nullptr, 7, params, data);
    EXPECT_TRUE(CompareApproximately(data.shadowWorldToClip, data.cameraWorldToClip, 1e-6f));
    EXPECT_EQ(data.replacementTag, -1) << "no replacement shader: no tag";
    EXPECT_FLOAT_EQ(data.shadowDistance, 100.0f);
    EXPECT_NEAR(data.shadowDistanceRatio, 100.0f / camera->GetFar(), 1e-6f);
    EXPECT_EQ(data.useSphereFade, 1);
    // The far plane of the shadow range sits at the shadow distance along the view.
    EXPECT_NEAR(data.shadowRangePlanes[5].GetDistanceToPoint(camera->GetPosition() + Ahead(100.0f)), 0.0f, 1e-2f);

    // An oblique near plane moves the far corners off the rays through the near ones: the shadow
    // frustum is the camera's standard one instead.
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // Terms of the depth row in x and y tilt the near and far planes.
    oblique[2] += 0.2f;
    // The matrix is stored by columns, so elements 2 and 6 are the x and y terms of its third row.
    oblique[6] += 0.1f;
    camera->SetProjectionMatrix(oblique);
    PrepareShadowCullData(*camera, camera->GetPosition(), nullptr, -1, params, data);
    EXPECT_FALSE(CompareApproximately(data.shadowWorldToClip, data.cameraWorldToClip, 1e-3f));
    Matrix4x4f standard;
    standard.SetPerspective(camera->GetFieldOfView(), camera->GetAspect(), camera->GetNear(), camera->GetFar());
    Matrix4x4f expected;
    // The projection comes first and the camera's matrix second, so a point goes from world to
    // camera to clip space. The field of view, aspect and planes are the camera's own settings,
    // not read from the tilted matrix.
    MultiplyMatrices4x4(&standard, &camera->GetWorldToCameraMatrix(), &expected);
    EXPECT_TRUE(CompareApproximately(data.shadowWorldToClip, expected, 1e-4f));
    camera->ResetProjectionMatrix();
}

namespace
{
    // A module's caster callback: drops every caster the jobs found in the dynamic list.
    int32_t s_CasterCallbackCalls = 0;
    // Gets the lists as the cull jobs left them and may shorten them. Setting a count to 0 is
    // enough to drop that list's casters; the node lists are read-only.
    void DropDynamicCasters(CullIndexList* lists, const CullNodeList* nodes)
    {
        ++s_CasterCallbackCalls;
        if (nodes[kCullListDynamic].count > 0)
            lists[kCullListDynamic].count = 0;
    }
}

// Modules get their say between culling and collecting, so casters they remove must not lead to a
// map.
TEST_F(ShadowMapTest, ModulesSeeTheCastersBeforeTheyAreCollected)
{
    world->MakeLight(kLightDirectional, Vector3f(), kDown).SetShadowType(1);
    AddCasterAndGround();
    s_CasterCallbackCalls = 0;
    ASSERT_TRUE(GetShadowCasterCallbacks().Register(&DropDynamicCasters));
    EXPECT_EQ(Prepare(), nullptr) << "the callback left no caster";
    // One call for the one shadowed light, not one for each list or caster.
    EXPECT_EQ(s_CasterCallbackCalls, 1);
    GetShadowCasterCallbacks().Unregister(&DropDynamicCasters);
    output.reset();
    HeaderPtr header(Prepare());
    EXPECT_NE(header, nullptr);
    // Still 1 after a second Prepare: the callback was unregistered, and the casters are back
    // because the new cull built its lists afresh.
    EXPECT_EQ(s_CasterCallbackCalls, 1);
}
