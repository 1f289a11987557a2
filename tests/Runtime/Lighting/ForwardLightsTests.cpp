// Per-object light lists against a brute-force loop over random scenes (0, 2 and 7 workers), which
// renderers the light prepass and deferred paths list, and forward light assignment: the pixel and vertex cuts, their fades, forced and never-pixel lights,
// lightmapped and vertex-lit objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // Scene of renderers for the list and assignment tests. The owned vector holds the raw
    // pointers that the destructor deletes, while each entry in visible refers to one of the same
    // renderers. An entry must not be used once the struct is gone, and a copy of the struct would
    // delete the same renderers a second time.
    struct Renderers
    {
        std::vector<SceneTestRenderer*> owned;
        std::vector<VisibleRenderer> visible;

        ~Renderers()
        {
            for (SceneTestRenderer* r : owned)
                delete r;
        }

        // The entries in visible are filled by hand instead of coming from scene culling. The
        // world matrix is a pure translation, so the world box is the local box moved to the
        // position, and both vectors stay in step by index.
        void Add(const Vector3f& position, const Vector3f& extent, uint32_t layer)
        {
            SceneTestRenderer* renderer = new SceneTestRenderer(nullptr, "r", layer);
            owned.push_back(renderer);
            VisibleRenderer v;
            v.renderer = renderer;
            v.transformInfo.worldMatrix.SetTranslate(position);
            v.transformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), extent);
            v.transformInfo.worldAABB = AABB(position, extent);
            v.transformInfo.transformType = 0;
            visible.push_back(v);
        }
    };

    // The lists as one plain loop over every renderer and every active light would make them.
    std::vector<std::vector<ObjectLight>> BruteForceLists(const ActiveLights& active, const std::vector<VisibleRenderer>& renderers)
    {
        std::vector<std::vector<ObjectLight>> out(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            const VisibleRenderer& v = renderers[i];
            // A layer is a bit number here: layer 1 gives mask 0x2, so a light whose culling mask
            // is 0x2 reaches renderers on layer 1 and skips those on layer 0.
            const uint32_t layerMask = 1u << v.renderer->GetLayer();
            for (size_t a = 0; a < active.lights.size(); ++a)
            {
                const ActiveLight& light = active.lights[a];
                if ((light.cullingMask & layerMask) == 0)
                    continue;
                // Directional lights have no volume to test, so they keep this value and reach
                // every renderer that their culling mask lets through.
                bool touches = true;
                float importance = light.visibilityIntensity;
                if (light.lightType == kLightPoint)
                {
                    const Sphere sphere{ light.position, light.range };
                    // The world box is tested first, then the sphere against the local box under
                    // its matrix. A light counts only if it passes both.
                    touches = SphereIntersectsAABB(v.transformInfo.worldAABB, sphere)
                        && IntersectSphereTransformedAABB(v.transformInfo.localAABB, v.transformInfo.worldMatrix, 0, sphere);
                }
                else if (light.lightType == kLightSpot)
                {
                    Matrix4x4f m;
                    // The near plane scales with the range but has a floor: a range of 13 gives
                    // 0.00013, while a range of 3 would give 0.00003 and is raised to 0.0001.
                    m.SetPerspectiveCotan(light.light->GetCotanHalfSpotAngle(), std::max(0.0001f, light.range * 0.00001f), light.range);
                    Matrix4x4f flip;
                    // Negates z between the light's local space and the projection, which face
                    // opposite ways along that axis.
                    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
                    m.MultiplyInto(flip);
                    m.MultiplyInto(light.light->GetWorldToLocalMatrix());
                    // With the renderer's world matrix multiplied in last, the matrix runs from
                    // renderer space to the light's clip space. The planes extracted from it are
                    // therefore in renderer space, which is why the local box, not the world box,
                    // is tested against them below.
                    m.MultiplyInto(v.transformInfo.worldMatrix);
                    Plane planes[6];
                    ExtractProjectionPlanes(m, planes);
                    touches = IntersectAABBAABB(light.bounds, v.transformInfo.worldAABB) && AABBIntersectsPlanes(v.transformInfo.localAABB, planes, 6);
                }
                if (!touches)
                    continue;
                if (light.lightType != kLightDirectional)
                {
                    const Vector3f d = light.position - v.transformInfo.worldAABB.m_Center;
                    // Falloff by the distance from the light to the box centre. With range 10 and
                    // distance 2 the term is 25 * 4 / 100 = 1, which halves the importance; at a
                    // distance equal to the range it leaves 1/26.
                    importance *= 1.0f / (1.0f + 25.0f * Dot(d, d) / (light.range * light.range));
                }
                else if (light.light->GetShadowType() != 0)
                {
                    // A directional light has no distance falloff; casting shadows raises it above
                    // other directional lights of similar intensity instead.
                    importance *= 16.0f;
                }
                // The render mode offset is added after the falloff, so distance cannot shrink it:
                // mode 1 lifts a light above the automatic ones and mode 2 drops it below them.
                importance += light.renderMode == 1 ? 1000.0f : light.renderMode == 2 ? -1000.0f : 0.0f;
                out[i].push_back(ObjectLight{ int32_t(a), importance });
            }
        }
        return out;
    }

    // Strict order for comparing two lists: larger importance first, then the smaller active
    // index. The index decides ties, so equal importances cannot leave the two lists in different
    // orders.
    bool Before(const ObjectLight& a, const ObjectLight& b)
    {
        return a.importance != b.importance ? a.importance > b.importance : a.activeLightIndex < b.activeLightIndex;
    }

    // Runs the list test once for each worker count. A parameter of 0 means that no job scheduler
    // exists during the test, which covers the path without workers.
    class ObjectLightListTest : public ::testing::TestWithParam<int32_t>
    {
    protected:
        void SetUp() override
        {
            // Remembers whether a scheduler was already running, because it has to be destroyed
            // before one with the requested worker count can take its place.
            m_HadScheduler = JobSchedulerExists();
            if (m_HadScheduler)
                DestroyJobScheduler();
            if (GetParam() > 0)
                CreateJobScheduler(GetParam());
        }
        void TearDown() override
        {
            if (JobSchedulerExists())
                DestroyJobScheduler();
            // Later tests get a scheduler again, created with the default arguments, if there was
            // one before this test.
            if (m_HadScheduler)
                CreateJobScheduler();
        }

        LightWorld world;
        bool m_HadScheduler = false;
    };
}

TEST_P(ObjectLightListTest, ListsEqualABruteForceLoopOverRandomScenes)
{
    // Each seed also sets the scene's size: seeds 1, 7 and 2026 give 7, 13 and 8 lights, and 151,
    // 157 and 236 renderers.
    const uint32_t seeds[] = { 1u, 7u, 2026u };
    for (uint32_t seed : seeds)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The world is shared by all seeds, so this count marks where the current seed's lights
        // begin. The loop at the end destroys back down to it.
        const size_t before = world.objects.size();
        const int32_t lightCount = 6 + int32_t(seed % 11);
        for (int32_t i = 0; i < lightCount; ++i)
        {
            // Lights 0, 5 and 10 are directional; of the others, even indices are spot lights and
            // odd ones point lights. Even the smallest scene, with 7 lights, has all three types.
            const int32_t type = i % 5 == 0 ? kLightDirectional : (i % 2 == 0 ? kLightSpot : kLightPoint);
            // The fixed w of 1 keeps the quaternion's length at 1 or more before it is normalised.
            // C++ leaves the evaluation order of these arguments to the compiler, so a seed may
            // give different scenes on different compilers; the comparison does not depend on the
            // exact scene.
            const Quaternionf rotation = NormalizeSafe(Quaternionf(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f, 1.0f));
            Light& light = world.MakeLight(type, Vector3f(coordinate(random), coordinate(random), coordinate(random)), rotation);
            light.SetRange(3.0f + 10.0f * unit(random));
            light.SetSpotAngle(20.0f + 80.0f * unit(random));
            light.SetIntensity(0.2f + unit(random));
            light.SetRenderMode(int32_t(random() % 3));
            light.SetShadowType(int32_t(random() % 2));
            // About a quarter of the lights reach layer 1 alone, and about a third of the
            // renderers below are on that layer, so the culling mask matters in both directions.
            light.SetCullingMask(random() % 4 == 0 ? 0x2u : 0xFFFFFFFFu);
        }
        // A box of planes around the scene keeps every light on screen or in the fade band.
        Plane planes[6];
        // The normals point inwards and each plane lies 25 from the origin, while light positions
        // stay within 20 on each axis.
        const Vector3f normals[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
        for (int k = 0; k < 6; ++k)
        {
            planes[k].normal = normals[k];
            planes[k].distance = 25.0f;
        }
        CullLightData data;
        data.camera.position = Vector3f(0.0f, 0.0f, 60.0f);
        data.camera.forward = Vector3f(0.0f, 0.0f, -1.0f);
        data.camera.nearClip = 1.0f;
        data.camera.farClip = 200.0f;
        data.camera.worldToClip.SetOrtho(-40.0f, 40.0f, -40.0f, 40.0f, 1.0f, 200.0f);
        Matrix4x4f view;
        // Moves the world into camera space for a camera at z = 60 that looks down negative z.
        // Scene depths of 20 to -20 become -40 to -80, well between the clip planes at 1 and 200.
        view.SetTranslate(Vector3f(0.0f, 0.0f, -60.0f));
        data.camera.worldToClip.MultiplyInto(view);
        // Fills data.activeLights, which both the scheduled lists and the brute-force loop read,
        // so it has to come before either. The check after it stops the test from passing on empty
        // lists.
        CullLights(data, planes, 6, 0xFFFFFFFFu);
        ASSERT_GT(data.activeLights.lights.size(), 0u);

        Renderers renderers;
        const int32_t rendererCount = 150 + int32_t(seed % 97);
        for (int32_t i = 0; i < rendererCount; ++i)
            renderers.Add(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                Vector3f(0.2f + 2.0f * unit(random), 0.2f + 2.0f * unit(random), 0.2f + 2.0f * unit(random)), random() % 3 == 0 ? 1u : 0u);
        JobFence fence;
        // The 1 is the rendering path under which every renderer gets a list, as the path test at
        // the end of the file shows. The lists and the hasOffscreenLights flags may be read only
        // after the fence is synced.
        ScheduleObjectLightLists(data, renderers.visible.data(), rendererCount, 1, fence);
        SyncFence(fence);

        const std::vector<std::vector<ObjectLight>> expected = BruteForceLists(data.activeLights, renderers.visible);
        const ObjectLightLists& lists = data.objectLights;
        // One offset more than there are renderers: renderer i owns the pairs from offsets[i] up
        // to, but not including, offsets[i + 1]. An empty run has two equal offsets.
        ASSERT_EQ(lists.offsets.size(), size_t(rendererCount) + 1);
        EXPECT_EQ(lists.offsets.front(), 0);
        EXPECT_EQ(size_t(lists.offsets.back()), lists.pairs.size());
        size_t touching = 0;
        for (int32_t i = 0; i < rendererCount; ++i)
        {
            std::vector<ObjectLight> got(lists.pairs.begin() + lists.offsets[size_t(i)], lists.pairs.begin() + lists.offsets[size_t(i) + 1]);
            // The order has to be checked before the sort below, which would hide a run that came
            // out unsorted.
            for (size_t k = 1; k < got.size(); ++k)
                ASSERT_GE(got[k - 1].importance, got[k].importance) << "renderer " << i << " is sorted, largest first";
            std::vector<ObjectLight> want = expected[size_t(i)];
            std::sort(got.begin(), got.end(), Before);
            std::sort(want.begin(), want.end(), Before);
            // Fatal on a mismatch, because the loop below uses one index for both lists.
            ASSERT_EQ(got.size(), want.size()) << "renderer " << i;
            bool offscreen = false;
            for (size_t k = 0; k < got.size(); ++k)
            {
                EXPECT_EQ(got[k].activeLightIndex, want[k].activeLightIndex) << "renderer " << i;
                // The tolerance leaves room for rounding: with 1000 added for the render mode,
                // neighbouring float values are already about 0.00006 apart.
                EXPECT_NEAR(got[k].importance, want[k].importance, 1e-3f) << "renderer " << i;
                offscreen = offscreen || data.activeLights.lights[size_t(got[k].activeLightIndex)].isOffscreen != 0;
            }
            EXPECT_EQ(renderers.visible[size_t(i)].hasOffscreenLights, offscreen ? 1 : 0) << "renderer " << i;
            touching += got.size();
        }
        EXPECT_GT(touching, size_t(rendererCount)) << "the scenes are dense enough to need several jobs";
        // Removes this seed's lights, newest first, so that the next seed starts without them.
        while (world.objects.size() > before)
        {
            DestroyGameObjectForTests(world.objects.back());
            world.objects.pop_back();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, ObjectLightListTest, ::testing::Values(0, 2, 7));

namespace
{
    // Feeds hand-made importances straight into the forward assignment, with no culling or list
    // building. MakeLights fills active and run, Assign writes a block into buffer, and IndexOf
    // turns the block's light pointers back into indices that can be compared with the tables.
    class ForwardAssignmentTest : public ::testing::Test
    {
    protected:
        // Active lights for the given (type, render mode) pairs; run importances as given.
        void MakeLights(const std::vector<std::pair<int32_t, int32_t>>& lights, const std::vector<float>& importances)
        {
            // Lights from earlier calls live on in world; clearing active and run is what keeps
            // them out of the next assignment. The importances are not sorted here, so callers
            // list them largest first.
            active.Reset();
            run.clear();
            for (size_t i = 0; i < lights.size(); ++i)
            {
                Light& light = world.MakeLight(lights[i].first, Vector3f(float(i), 1.0f, 0.0f));
                light.SetRenderMode(lights[i].second);
                ActiveLight record;
                record.light = &light;
                record.lightType = lights[i].first;
                record.renderMode = lights[i].second;
                record.cullingMask = 0xFFFFFFFFu;
                record.position = light.GetWorldPosition();
                record.range = light.GetRange();
                active.lights.push_back(record);
                // A light's place in the run equals its active index, so the indices in the test
                // tables can be read as positions in the importance list.
                run.push_back(ObjectLight{ int32_t(i), importances[i] });
            }
        }

        // The result points into buffer, and its light pointers point into active.lights. A block
        // is therefore valid only until the next call of Assign or MakeLights.
        const ForwardLightsBlock& Assign(const ForwardLightParams& params)
        {
            buffer.clear();
            AssignForwardLights(buffer, run.data(), int32_t(run.size()), active, renderers.visible[0], params);
            return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
        }

        // Pointer subtraction, so the light must be an element of active.lights; a null main light
        // has to be handled by the caller.
        int32_t IndexOf(const ActiveLight* light) const { return int32_t(light - active.lights.data()); }

        void SetUp() override { renderers.Add(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 0); }

        LightWorld world;
        Renderers renderers;
        ActiveLights active;
        std::vector<ObjectLight> run;
        ForwardLightBuffer buffer;
    };
}

TEST_F(ForwardAssignmentTest, TheLastAutomaticPixelLightFadesIntoTheFirstVertexLight)
{
    MakeLights({ { kLightPoint, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 } }, { 3.0f, 2.0f, 1.0f });
    ForwardLightParams params;
    params.pixelLightLimit = 2;
    const ForwardLightsBlock& block = Assign(params);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.numPixelLights, 2);
    ASSERT_EQ(block.numVertexLights, 2);
    // The last pixel light's lead over the first light left out, divided by the lead of the entry
    // before it: 1 / 2.001, about 0.4998. The added 0.001 keeps the divisor above zero when the
    // importances are equal.
    EXPECT_NEAR(block.lastPixelLightFade, (2.0f - 1.0f) / (3.0f - 1.0f + 0.001f), 1e-6f);
    EXPECT_EQ(IndexOf(block.GetLights()[0]), 0);
    EXPECT_EQ(IndexOf(block.GetLights()[1]), 1);
    EXPECT_EQ(IndexOf(block.GetVertexLights()[0]), 1) << "the faded pixel light is duplicated as the first vertex light";
    EXPECT_EQ(IndexOf(block.GetVertexLights()[1]), 2);
}

// Runs sorted by importance, pixel limit 2. Each fade compares its light's own run entry with the
// neighbouring entries that compete for the slots: the main light's entry in the run is passed over,
// so that a light crossing the main light's importance does not jump between full and no fade.
TEST_F(ForwardAssignmentTest, TheLastVertexLightFadesAgainstItsOwnNeighboursInTheRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> lights;
        std::vector<float> importances;
        float pixelFade;
        // A value of 1 means full strength, expected when no further light is waiting behind the
        // last vertex light.
        float vertexFade;
        std::vector<int32_t> vertexLights;
    };
    const std::vector<std::pair<int32_t, int32_t>> sevenPoints(7, { kLightPoint, 0 });
    // In the second case the directional light becomes the main light and takes no pixel slot. The
    // pixel lights are 0 and 2, and the last one fades by 0.1 / 2.001, about 0.05. In the fourth
    // case light 1 is repeated as a vertex light, so the four places hold 1 to 4 and light 5, with
    // importance 2, is what light 4 fades against.
    const Case cases[] = {
        { "the last vertex light ends the run", { { kLightPoint, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 } }, { 3.0f, 2.0f, 1.0f },
            (2.0f - 1.0f) / (3.0f - 1.0f + 0.001f), 1.0f, { 1, 2 } },
        { "the main light between the pixel lights", { { kLightPoint, 0 }, { kLightDirectional, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 } },
            { 3.0f, 2.0f, 1.1f, 1.0f }, (1.1f - 1.0f) / (3.0f - 1.0f + 0.001f), 1.0f, { 2, 3 } },
        { "the main light right after the last pixel light", { { kLightPoint, 0 }, { kLightPoint, 0 }, { kLightDirectional, 0 }, { kLightPoint, 0 } },
            { 3.0f, 2.0f, 1.5f, 1.0f }, (2.0f - 1.0f) / (3.0f - 1.0f + 0.001f), 1.0f, { 1, 3 } },
        { "the faded copy pushes the fourth vertex light out", sevenPoints, { 7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f },
            (6.0f - 5.0f) / (7.0f - 5.0f + 0.001f), (3.0f - 2.0f) / (4.0f - 2.0f + 0.001f), { 1, 2, 3, 4 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeLights(c.lights, c.importances);
        ForwardLightParams params;
        params.pixelLightLimit = 2;
        const ForwardLightsBlock& block = Assign(params);
        EXPECT_NEAR(block.lastPixelLightFade, c.pixelFade, 1e-5f);
        EXPECT_NEAR(block.lastVertexLightFade, c.vertexFade, 1e-5f);
        std::vector<int32_t> vertexLights;
        for (int32_t i = 0; i < block.numVertexLights; ++i)
            vertexLights.push_back(IndexOf(block.GetVertexLights()[i]));
        EXPECT_EQ(vertexLights, c.vertexLights);
    }
}

TEST_F(ForwardAssignmentTest, RenderModesAndFlagsDecideTheCuts)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> lights;
        std::vector<float> importances;
        uint8_t flags;
        int32_t limit;
        int32_t pixel;
        int32_t vertex;
        int32_t main; // active index or -1
        // True when the block's SH must equal the ambient passed in. When false, a vertex-lit
        // object must have a default-constructed SH, and other objects one that the leftover
        // lights have changed.
        bool shIsAmbient;
    };
    // In the first case the limit is 0, yet the important light is still a pixel light, and it is
    // not repeated as a vertex light. In the fourth, six lights fill four vertex places and two go
    // into the SH. In the sixth, the second directional light becomes an ordinary pixel light
    // beside the main one.
    const Case cases[] = {
        { "an important light is a pixel light past the limit", { { kLightPoint, 1 }, { kLightPoint, 0 } }, { 1001.0f, 0.5f }, 0, 0, 1, 1, -1, true },
        { "without an additive pass nothing is a pixel light", { { kLightPoint, 1 }, { kLightPoint, 0 } }, { 1001.0f, 0.5f }, kForwardLightNoAddPass, 4, 0, 2, -1, true },
        { "a not-important light is never pixel or main", { { kLightDirectional, 2 }, { kLightPoint, 2 } }, { -999.0f, -999.5f }, 0, 4, 0, 1, -1, false },
        { "limit 0: four vertex lights, the rest to SH",
            { { kLightPoint, 0 }, { kLightSpot, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 }, { kLightPoint, 0 } },
            { 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f }, 0, 0, 0, 4, -1, false },
        { "a lightmapped object gets no vertex or SH lights", { { kLightPoint, 0 }, { kLightPoint, 0 } }, { 2.0f, 1.0f }, kForwardLightLightmapped, 0, 0, 0, -1, true },
        { "the first directional light becomes the main light", { { kLightDirectional, 0 }, { kLightDirectional, 0 } }, { 2.0f, 1.0f }, 0, 4, 1, 0, 0, true },
        { "a vertex-lit object takes up to eight vertex lights and no SH",
            std::vector<std::pair<int32_t, int32_t>>(12, { kLightPoint, 0 }), std::vector<float>(12, 1.0f), kForwardLightVertexLit, 4, 0, 8, -1, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeLights(c.lights, c.importances);
        ForwardLightParams params;
        params.flags = c.flags;
        params.pixelLightLimit = c.limit;
        // A recognisable ambient value, so that SH equal to the ambient can be told apart from
        // default-constructed SH.
        params.ambientSH.sh[0] = 0.25f;
        const ForwardLightsBlock& block = Assign(params);
        EXPECT_EQ(block.numPixelLights, c.pixel);
        EXPECT_EQ(block.numVertexLights, c.vertex);
        // The null test comes first because IndexOf subtracts pointers; -1 stands for no main
        // light.
        EXPECT_EQ(block.mainLight == nullptr ? -1 : IndexOf(block.mainLight), c.main);
        if (c.shIsAmbient)
            EXPECT_EQ(block.sh, params.ambientSH);
        else if (c.flags & kForwardLightVertexLit)
            EXPECT_EQ(block.sh, SphericalHarmonicsL2());
        else
            EXPECT_NE(block.sh, params.ambientSH) << "lights beyond the cuts went into the SH";
        // The block is followed in the buffer by one pointer for each pixel and vertex light. The
        // main light is kept in the block itself and adds nothing to the size.
        EXPECT_EQ(buffer.size(), sizeof(ForwardLightsBlock) + sizeof(void*) * size_t(c.pixel + c.vertex));
    }
}

namespace
{
    // A renderer drawn with the given materials.
    class MaterialListRenderer : public SceneTestRenderer
    {
    public:
        // The values are material instance IDs, not pointers, so the materials must still exist
        // when the lists are built.
        explicit MaterialListRenderer(std::vector<int32_t> materials) : SceneTestRenderer(nullptr, "m", 0), m_Materials(std::move(materials)) {}
        int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
        int32_t GetMaterial(int32_t index) const override { return m_Materials[size_t(index)]; }

    private:
        std::vector<int32_t> m_Materials;
    };

    // Builds a material whose shader has one sub-shader with a single pass for the given light
    // mode, so a path that needs another mode finds no sub-shader for itself. The tests pass -1 to
    // leave the queue to the shader and 3000 to make the material transparent.
    Orvix::Material* PathTestMaterial(const char* lightMode, int32_t customQueue)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        const std::string text = std::string("Shader \"Test/Path") + lightMode + "\" { SubShader { Pass { Tags { \"LightMode\"=\"" + lightMode +
            "\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
        // Not an ASSERT, because googletest allows fatal assertions only in functions that return
        // void.
        EXPECT_TRUE(shader->SetScript(text.c_str()));
        Orvix::Material* material = Orvix::Material::CreateMaterial(shader, 0);
        material->SetCustomRenderQueue(customQueue);
        return material;
    }
}

// Under the light prepass and deferred paths only renderers with a material that needs forward
// lighting get a list: a transparent material, or one whose shader has no sub-shader for the path.
TEST(ObjectLightListPaths, DeferredAndPrepassListOnlyRenderersThatDrawForward)
{
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    {
        // The inner scope destroys the world and the renderers before CleanupShadersAndMaterials
        // runs, so the materials outlive the renderers that name them.
        LightWorld world;
        // Deferred passes stay in runtime shaders only on devices that draw them.
        const bool deferredPasses = GetGraphicsCaps().hasDeferredPassesInRuntimeShaders;
        // Has to be set before PathTestMaterial parses its shaders. Without its deferred pass, the
        // first renderer would count as one that draws forward, and its expected 0 under path 3
        // would not hold.
        GetGraphicsCaps().hasDeferredPassesInRuntimeShaders = true;
        Light& sun = world.MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f));
        CullLightData data;
        // A single directional light with a full culling mask touches everything, so a renderer's
        // count is 1 if it gets a list and 0 if it does not.
        ActiveLight record;
        record.light = &sun;
        record.lightType = kLightDirectional;
        record.cullingMask = 0xFFFFFFFFu;
        record.visibilityIntensity = 1.0f;
        data.activeLights.lights.push_back(record);
        // CullLights is not called here, so the directional count has to be kept in step with the
        // array by hand.
        data.activeLights.numDirLights = 1;

        const int32_t deferred = PathTestMaterial("Deferred", -1)->GetInstanceID();
        const int32_t prepass = PathTestMaterial("PrepassBase", -1)->GetInstanceID();
        const int32_t forward = PathTestMaterial("ForwardBase", -1)->GetInstanceID();
        const int32_t deferredTransparent = PathTestMaterial("Deferred", 3000)->GetInstanceID();
        // One entry per renderer. The last renderer mixes a deferred and a forward material, which
        // shows that one slot needing forward lighting is enough to get a list.
        const std::vector<std::vector<int32_t>> materials = { { deferred }, { prepass }, { forward }, { deferredTransparent }, { deferred, forward } };
        // The visible entries keep raw pointers to these renderers. Growing the vector moves the
        // unique_ptrs but not the renderers, so the pointers stay valid.
        std::vector<std::unique_ptr<MaterialListRenderer>> owned;
        std::vector<VisibleRenderer> visible;
        for (const std::vector<int32_t>& slots : materials)
        {
            owned.push_back(std::make_unique<MaterialListRenderer>(slots));
            VisibleRenderer v;
            v.renderer = owned.back().get();
            v.transformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            v.transformInfo.localAABB = v.transformInfo.worldAABB;
            visible.push_back(v);
        }
        struct Case
        {
            int32_t path;
            std::vector<int32_t> lightsPerRenderer;
        };
        // Path 1 lists everything. Path 3 leaves out renderer 0, yet renderer 3 has the same pass
        // and is listed because its queue is 3000. Path 2 leaves out renderer 1, whose pass is
        // PrepassBase. The same data is reused, so each run has to replace the previous lists.
        for (const Case& c : { Case{ 1, { 1, 1, 1, 1, 1 } }, Case{ 3, { 0, 1, 1, 1, 1 } }, Case{ 2, { 1, 0, 1, 1, 1 } } })
        {
            SCOPED_TRACE(testing::Message() << "path " << c.path);
            JobFence fence;
            ScheduleObjectLightLists(data, visible.data(), int32_t(visible.size()), c.path, fence);
            SyncFence(fence);
            std::vector<int32_t> counts;
            for (size_t i = 0; i < visible.size(); ++i)
                counts.push_back(data.objectLights.offsets[i + 1] - data.objectLights.offsets[i]);
            EXPECT_EQ(counts, c.lightsPerRenderer);
        }
        // The caps are global, so the saved value goes back for the tests that run later.
        GetGraphicsCaps().hasDeferredPassesInRuntimeShaders = deferredPasses;
    }
    CleanupShadersAndMaterials();
}
