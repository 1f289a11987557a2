// Shadow caster planes of a perspective frustum for directional and local lights, the per-node caster
// test (the scene node's copy of the renderer's casting mode kept true), the SHADOWS_* keyword rules,
// and the fade values receivers read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // A camera at the origin looking down -z: 60 degrees, square, near 0.3, far 100.
    struct TestFrustum
    {
        Matrix4x4f worldToClip;
        Matrix4x4f clipToWorld;
        Plane planes[6];
        TestFrustum()
        {
            worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
            InvertMatrix4x4Full(worldToClip, clipToWorld);
            ExtractProjectionPlanes(worldToClip, planes);
        }
        ShadowCasterCullPlanes Cull(int32_t lightType, const Vector3f& vector, const bool* skip = nullptr) const
        {
            ShadowCasterCullPlanes out;
            CalculateShadowCasterCullPlanes(false, planes, clipToWorld, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, lightType, vector, out, skip);
            return out;
        }
    };

    bool SamePlane(const Plane& a, const Plane& b)
    {
        return std::fabs(a.distance - b.distance) < 1e-5f && SqrMagnitude(a.normal - b.normal) < 1e-10f;
    }

    // A point of the plane's outside at the given signed distance, moved from p along the normal.
    Vector3f AtDistance(const Plane& plane, const Vector3f& p, float distance)
    {
        return p - plane.normal * (plane.GetDistanceToPoint(p) - distance);
    }

    ShadowQuality s_Quality;
    void TestQuality(ShadowQuality& out) { out = s_Quality; }
}

TEST(ShadowCasterPlanesTest, PlanesAndSilhouetteEdgesPerLight)
{
    const TestFrustum frustum;
    // Along the view only the far plane faces away from the light; its four edges against the sides
    // are silhouette edges.
    const ShadowCasterCullPlanes along = frustum.Cull(kLightDirectional, Vector3f(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(along.count, 5);
    EXPECT_TRUE(SamePlane(along.planes[0], frustum.planes[kPlaneFar]));
    // Each edge plane keeps the frustum inside: the centre of the view is inside all five.
    for (int32_t i = 0; i < along.count; ++i)
        EXPECT_GT(along.planes[i].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -50.0f)), 0.0f) << i;
    // With the far plane skipped nothing is left.
    const bool skipFar[6] = { false, false, false, false, false, true };
    EXPECT_EQ(frustum.Cull(kLightDirectional, Vector3f(0.0f, 0.0f, -1.0f), skipFar).count, 0);

    // A point light well inside keeps the six planes as they are and adds no edge.
    const ShadowCasterCullPlanes inside = frustum.Cull(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f));
    ASSERT_EQ(inside.count, 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePlane(inside.planes[i], frustum.planes[i])) << i;

    // 0.005 outside the left plane and beyond the far plane: the left plane moves through the light
    // and takes no part in edges, so only the far plane's edges against bottom, right and top come
    // in (five planes and three edges; with the left plane usable there would be a fourth edge).
    const Vector3f light = AtDistance(frustum.planes[kPlaneLeft], Vector3f(-58.0f, 0.0f, -101.0f), -0.005f);
    ASSERT_LT(frustum.planes[kPlaneFar].GetDistanceToPoint(light), -0.01f);
    const ShadowCasterCullPlanes behind = frustum.Cull(kLightPoint, light);
    EXPECT_EQ(behind.count, 8);
    EXPECT_NEAR(behind.planes[0].GetDistanceToPoint(light), 0.0f, 1e-4f);
    EXPECT_TRUE(SamePlane(behind.planes[1], frustum.planes[kPlaneRight]));
}

TEST(ShadowCasterPlanesTest, NeverMoreThanTenPlanes)
{
    const TestFrustum frustum;
    // A light off to the side and behind gives many facing changes; the list stays bounded.
    for (const Vector3f& light : { Vector3f(-80.0f, 70.0f, 20.0f), Vector3f(200.0f, -5.0f, -150.0f), Vector3f(0.0f, 300.0f, -50.0f) })
    {
        EXPECT_LE(frustum.Cull(kLightPoint, light).count, kMaxShadowCasterPlanes);
        EXPECT_LE(frustum.Cull(kLightDirectional, Normalize(light)).count, kMaxShadowCasterPlanes);
    }
}

TEST(ShadowKeywordsTest, BitsPerLightAndDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    s_Quality = ShadowQuality();
    SetShadowQualitySource(&TestQuality);
    struct Case
    {
        bool native, cascaded;
        int32_t projection, lightType, shadowType;
        bool screenSpace, soft;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        // Collected directional shadows: SCREEN; stable fit adds split spheres.
        { true, true, 1, kLightDirectional, 1, true, true, { kKeywordShadowsScreen, kKeywordShadowsSplitSpheres } },
        { true, true, 0, kLightDirectional, 1, true, true, { kKeywordShadowsScreen } },
        // Without cascades a native device samples its single map under SCREEN.
        { true, false, 0, kLightDirectional, 1, true, true, { kKeywordShadowsScreen, kKeywordShadowsNative } },
        // Soft only when allowed.
        { true, true, 0, kLightDirectional, 2, true, true, { kKeywordShadowsScreen, kKeywordShadowsSoft } },
        { true, true, 0, kLightDirectional, 2, true, false, { kKeywordShadowsScreen } },
        // Depth maps: native comparison when the device has it; point lights use the cube.
        { true, true, 1, kLightSpot, 1, false, false, { kKeywordShadowsDepth, kKeywordShadowsNative } },
        { false, false, 1, kLightSpot, 1, false, false, { kKeywordShadowsDepth } },
        { true, true, 1, kLightPoint, 2, false, true, { kKeywordShadowsCube, kKeywordShadowsSoft } },
    };
    for (const Case& c : cases)
    {
        caps.hasShadowMaps = c.native;
        caps.hasCascadedShadowMaps = c.cascaded;
        s_Quality.shadowProjection = c.projection;
        ShaderKeywordSet keywords;
        ResetLightKeywordBits(keywords);
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsOff));
        // A stale bit from an earlier light must not survive.
        keywords.Enable(kKeywordShadowsCube);
        SetLightKeywordBits(keywords, c.lightType, c.shadowType, c.screenSpace, c.soft);
        std::vector<int32_t> enabled;
        for (int32_t k = kKeywordShadowsOff; k <= kKeywordShadowsSingleCascade; ++k)
            if (keywords.IsEnabled(k))
                enabled.push_back(k);
        std::vector<int32_t> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected) << "light " << c.lightType << " shadow " << c.shadowType << " screen " << c.screenSpace;
    }
    SetShadowQualitySource(nullptr);
    caps = saved;
}

TEST(ShadowKeywordsTest, SoftShadowsNeedTheQualityAndTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedNoSoft = caps.noSoftShadows;
    SetShadowQualitySource(&TestQuality);
    struct Case { int32_t shadows; float distance; bool deviceRefuses; bool allowed; };
    const Case cases[] = { { 2, 50.0f, false, true }, { 1, 50.0f, false, false }, { 2, 0.0f, false, false }, { 2, 50.0f, true, false } };
    for (const Case& c : cases)
    {
        s_Quality = ShadowQuality();
        s_Quality.shadows = c.shadows;
        s_Quality.shadowDistance = c.distance;
        caps.noSoftShadows = c.deviceRefuses;
        EXPECT_EQ(AreSoftShadowsAllowed(), c.allowed) << c.shadows << " " << c.distance << " " << c.deviceRefuses;
    }
    caps.noSoftShadows = savedNoSoft;
    SetShadowQualitySource(nullptr);
}

namespace
{
    class CasterTestRenderer : public BaseRenderer
    {
    public:
        CasterTestRenderer(uint8_t castShadows, uint16_t lightmapIndex) : BaseRenderer(kRendererMesh)
        {
            m_CastShadows = castShadows;
            m_LightmapIndex = lightmapIndex;
            m_LightmapIndexDynamic = 0xFFFF;
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 0; }
        int32_t GetMaterial(int32_t) const override { return 0; }
        void UpdateTransformInfo() override {}
    };

    // Names the protected mode so that a test can give a renderer's stored form another one.
    struct CastShadowsField : BaseRenderer
    {
        static constexpr uint8_t BaseRenderer::*kMember = &CastShadowsField::m_CastShadows;
    };
}

// The caster test reads the mode from the scene node: a renderer that joined casting and then read a
// stored form with another mode (as a reload of its data does) is culled by the new one.
TEST(ShadowCasterTest, ARendererInTheSceneIsCulledByTheModeItReadLast)
{
    LightWorld world;
    GameObject& object = world.MakeObject("caster", Vector3f(0.0f, 0.0f, -5.0f));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(object, MeshRenderer::kClassID, nullptr, nullptr));
    Renderer::UpdateQueuedRenderers(RendererScene::kQueuedRenderersOnly);
    ASSERT_TRUE(renderer.IsInScene());
    const ShadowCullData data{};
    auto passes = [&] {
        const SceneNode* node = GetRendererScene().GetNode(renderer.GetSceneHandle());
        return node != nullptr && PassesShadowCasterTest(*node, *GetRendererScene().GetBounds(renderer.GetSceneHandle()), data, false, ~0u);
    };
    EXPECT_TRUE(passes()) << "joined with the default mode, on";

    const uint8_t modes[] = { kShadowCastingOff, kShadowCastingTwoSided, kShadowCastingShadowsOnly, kShadowCastingOff, kShadowCastingOn };
    std::vector<std::vector<uint8_t>> stored;
    for (uint8_t mode : modes)
    {
        renderer.*CastShadowsField::kMember = mode;
        stored.push_back(WriteObjectStream(renderer, false));
    }
    renderer.*CastShadowsField::kMember = kShadowCastingOn;
    for (size_t i = 0; i < stored.size(); ++i)
    {
        ReadObjectStream(renderer, stored[i], kStreamNative);
        renderer.AwakeFromLoad(kDefaultAwakeFromLoad);
        Renderer::UpdateQueuedRenderers(RendererScene::kQueuedRenderersOnly);
        ASSERT_TRUE(renderer.IsInScene());
        EXPECT_EQ(renderer.GetCastShadows(), modes[i]);
        EXPECT_EQ(passes(), modes[i] != kShadowCastingOff) << "mode " << int(modes[i]);
    }
}

TEST(ShadowCasterTest, CastingModeLightmapsLayersAndLayerDistances)
{
    // The eye at the origin looking down -z; the far plane's normal faces the eye.
    ShadowCullData data;
    data.eyePosition = Vector3f(0.0f, 0.0f, 0.0f);
    data.shadowRangePlanes[kPlaneFar].normal = Vector3f(0.0f, 0.0f, 1.0f);
    data.farPlaneBase = 0.0f;
    data.layerCullDistances[3] = 20.0f;
    struct Case
    {
        const char* what;
        uint8_t castShadows;
        uint16_t lightmap;
        uint32_t layer;
        float z;
        bool spherical, excludeLightmapped;
        uint32_t mask;
        bool passes;
    };
    const Case cases[] = {
        { "casting", 1, 0xFFFF, 0, -50.0f, false, false, 0xFFFFFFFFu, true },
        { "casting off", 0, 0xFFFF, 0, -5.0f, false, false, 0xFFFFFFFFu, false },
        { "two-sided", 2, 0xFFFF, 0, -5.0f, false, false, 0xFFFFFFFFu, true },
        { "lightmapped, excluded", 1, 3, 0, -5.0f, false, true, 0xFFFFFFFFu, false },
        { "lightmapped, kept", 1, 3, 0, -5.0f, false, false, 0xFFFFFFFFu, true },
        { "layer outside the mask", 1, 0xFFFF, 0, -5.0f, false, false, 0xFFFFFFFEu, false },
        { "layer 40 never matches", 1, 0xFFFF, 40, -5.0f, false, false, 0xFFFFFFFFu, false },
        // Layer 0 has distance 0: never rejected, however far.
        { "distance 0", 1, 0xFFFF, 0, -5000.0f, false, false, 0xFFFFFFFFu, true },
        // Layer 3 reaches 20 units: planar along the view, spherical from the eye.
        { "planar inside", 1, 0xFFFF, 3, -19.0f, false, false, 0xFFFFFFFFu, true },
        { "planar beyond", 1, 0xFFFF, 3, -22.0f, false, false, 0xFFFFFFFFu, false },
        { "spherical inside", 1, 0xFFFF, 3, -19.0f, true, false, 0xFFFFFFFFu, true },
        { "spherical beyond", 1, 0xFFFF, 3, -21.0f, true, false, 0xFFFFFFFFu, false },
    };
    for (const Case& c : cases)
    {
        CasterTestRenderer renderer(c.castShadows, c.lightmap);
        SceneNode node;
        node.renderer = &renderer;
        node.layer = c.layer;
        node.castShadows = c.castShadows;
        data.layerCullSpherical = c.spherical ? 1 : 0;
        const AABB bounds(Vector3f(0.0f, 0.0f, c.z), Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(PassesShadowCasterTest(node, bounds, data, c.excludeLightmapped, c.mask), c.passes) << c.what;
    }
}
