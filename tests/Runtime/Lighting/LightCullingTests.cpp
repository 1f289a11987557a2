// Light culling on 0, 2 and 7 workers: the main-light rule, the off-screen fade band, baked and
// mixed lights, the empty manager and the job split, both on hand-made planes and through the
// camera's cull.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // The test parameter is the worker count, and each test runs once per count. SetUp replaces
    // whatever job scheduler exists with one of that size, or with none for 0, and TearDown undoes
    // this so that later tests in the same process find a scheduler again if there was one before.
    // CullCamera then takes a camera through the real cull and hands back its light records.
    class LightCullingTest : public ::testing::TestWithParam<int32_t>
    {
    protected:
        void SetUp() override
        {
            // Remembered before the scheduler is destroyed, since TearDown has no other way to
            // tell whether one was there.
            m_HadScheduler = JobSchedulerExists();
            if (m_HadScheduler)
                DestroyJobScheduler();
            // For a parameter of 0 no scheduler exists during the test, so the culling has to do
            // its work without workers.
            if (GetParam() > 0)
                CreateJobScheduler(GetParam());
        }

        void TearDown() override
        {
            if (JobSchedulerExists())
                DestroyJobScheduler();
            // Created with the default argument: the earlier scheduler's worker count is not
            // recorded, just that there was one.
            if (m_HadScheduler)
                CreateJobScheduler();
        }

        // Culls the world's camera with lights asked for.
        const ActiveLights& CullCamera(Camera& camera, CullOutput& output)
        {
            // EXPECT rather than ASSERT, because gtest's fatal assertions need a function
            // returning void and this one returns a reference. The callers keep output alive for
            // as long as they read the records.
            EXPECT_TRUE(CullCameraAndLights(camera, output, kCullFlagNeedsLighting));
            const ActiveLights* lights = GetActiveLights(output);
            EXPECT_NE(lights, nullptr);
            // Static so that the reference returned on failure stays valid after the call. The
            // test then fails on its own expectations instead of dereferencing null.
            static const ActiveLights kNone;
            return lights != nullptr ? *lights : kNone;
        }

        // The camera looks along the negative z axis of its camera-to-world matrix, hence the
        // sign. Lights placed at a positive multiple of this vector are in front of a camera at
        // the origin.
        static Vector3f Forward(Camera& camera)
        {
            return -camera.GetCameraToWorldMatrix().GetAxisZ();
        }

        LightWorld world;
        bool m_HadScheduler = false;
    };

    // The components are x, y, z, w. For a 90 degree turn the half angle is 45 degrees, whose sine
    // and cosine are both 0.7071068.
    Quaternionf Down()
    {
        // 90 degrees about x: +z turns to -y.
        return Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f);
    }
}

TEST_P(LightCullingTest, TheMainDirectionalLightFollowsBrightnessShadowsAndRenderMode)
{
    struct Light2
    {
        float intensity;
        int32_t shadows;
        int32_t renderMode;
    };
    struct Case
    {
        const char* name;
        Light2 first;
        Light2 second;
        int32_t expectedMain; // 0 first, 1 second, -1 none
    };
    // The second and third rows show that shadows raise a light's standing without deciding the
    // matter: against an unshadowed 1.0, a shadowed 0.25 wins and a shadowed 0.05 loses. The
    // switch lies somewhere between, and this table does not pin it down.
    const Case cases[] = {
        { "equal brightness keeps the one enabled first", { 1.0f, 0, 0 }, { 1.0f, 0, 0 }, 0 },
        { "a shadowed light at a quarter of the brightness wins", { 1.0f, 0, 0 }, { 0.25f, 1, 0 }, 1 },
        { "a shadowed light at a twentieth does not", { 1.0f, 0, 0 }, { 0.05f, 1, 0 }, 0 },
        { "a not-important light never becomes the main light", { 2.0f, 0, kLightRenderNotImportant }, { 0.1f, 0, 0 }, 1 },
        { "two not-important lights leave no main light", { 1.0f, 0, 2 }, { 1.0f, 0, 2 }, -1 },
    };
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // a has to be made before b: the first row settles a tie by which light was enabled first,
        // and the last row expects the manager's order to remain.
        Light& a = world.MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Down());
        Light& b = world.MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f), Down());
        a.SetIntensity(c.first.intensity);
        a.SetShadowType(c.first.shadows);
        a.SetRenderMode(c.first.renderMode);
        b.SetIntensity(c.second.intensity);
        b.SetShadowType(c.second.shadows);
        b.SetRenderMode(c.second.renderMode);
        CullOutput output;
        const ActiveLights& lights = CullCamera(camera, output);
        ASSERT_EQ(lights.numDirLights, 2);
        ASSERT_EQ(lights.lights.size(), 2u);
        EXPECT_EQ(lights.hasMainLight, c.expectedMain >= 0 ? 1 : 0);
        EXPECT_EQ(output.hasMainLight, lights.hasMainLight);
        EXPECT_EQ(lights.dirLightsCastShadows, (c.first.shadows | c.second.shadows) != 0 ? 1 : 0);
        // The main light is expected at the front of the list. With expectedMain 1 the second
        // light must therefore have moved ahead of the first, although it was created later.
        if (c.expectedMain >= 0)
            EXPECT_EQ(lights.lights[0].light, c.expectedMain == 0 ? &a : &b);
        else
            EXPECT_EQ(lights.lights[0].light, &a) << "without a main light the manager order stays";
        for (const ActiveLight& active : lights.lights)
        {
            // A directional light has no position to cull by, so its record carries the full
            // screen width, no fading, and counts as inside the shadow range whether or not it
            // became the main light.
            EXPECT_EQ(active.visibleOnScreen, 1);
            EXPECT_EQ(active.insideShadowRange, 1);
            EXPECT_EQ(active.screenRect[2], 1.0f);
            EXPECT_EQ(active.fade, 1.0f);
        }
        DestroyGameObjectForTests(&b.GetGameObject());
        DestroyGameObjectForTests(&a.GetGameObject());
        // The entries of the two destroyed lights are dropped so that the world keeps no stale
        // pointers. The camera was made earlier and stays for the next case, which again expects
        // exactly two directional lights.
        world.objects.resize(world.objects.size() - 2);
    }
}

// Seven lights go in and two records come out. The first five each break a different rule, so a
// rule that stops working shows up as an extra record in the size check.
TEST_P(LightCullingTest, CandidatesSkipBakedDimAndDegenerateLightsAndKeepMixedOnes)
{
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    const Vector3f forward = Forward(camera);
    Light& baked = world.MakeLight(kLightPoint, forward * 5.0f);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmapping(kLightmappingBaked);
    Light& dim = world.MakeLight(kLightPoint, forward * 5.0f);
    // Small but above zero: the light must fall to a cut-off, which a plain comparison with zero
    // would let through. The spot angle below is chosen in the same way.
    dim.SetIntensity(0.0009f);
    Light& narrow = world.MakeLight(kLightSpot, forward * 5.0f);
    narrow.SetSpotAngle(0.0005f);
    Light& area = world.MakeLight(kLightArea, forward * 5.0f);
    Light& otherLayer = world.MakeLight(kLightPoint, forward * 5.0f);
    // A mask without a single bit shares no layer with the camera.
    otherLayer.SetCullingMask(0);
    // Mixed and already baked: kept, but outside the 15-unit shadow range it is not drawn on screen.
    Light& mixedFar = world.MakeLight(kLightPoint, forward * 200.0f);
    mixedFar.SetActuallyLightmapped(true);
    mixedFar.SetLightmapping(kLightmappingMixed);
    Light& mixedNear = world.MakeLight(kLightPoint, forward * 5.0f);
    mixedNear.SetActuallyLightmapped(true);
    mixedNear.SetLightmapping(kLightmappingMixed);
    (void)area;
    CullOutput output;
    const ActiveLights& lights = CullCamera(camera, output);
    ASSERT_EQ(lights.lights.size(), 2u);
    EXPECT_EQ(lights.numPointLights, 2);
    EXPECT_EQ(lights.hasMainLight, 0);
    // mixedFar was created before mixedNear, and both are point lights in the same group, so
    // creation order fixes their places here.
    const ActiveLight& far = lights.lights[0];
    const ActiveLight& near = lights.lights[1];
    EXPECT_EQ(far.light, &mixedFar);
    EXPECT_EQ(far.lightmapBakeMode, 1);
    EXPECT_EQ(far.insideShadowRange, 0);
    // The record is kept although the light is not drawn, with an empty rectangle, so code reading
    // the list must look at this flag and not take presence for visibility.
    EXPECT_EQ(far.visibleOnScreen, 0);
    EXPECT_EQ(far.screenRect[2], 0.0f);
    EXPECT_EQ(near.light, &mixedNear);
    EXPECT_EQ(near.insideShadowRange, 1);
    EXPECT_EQ(near.visibleOnScreen, 1);
    EXPECT_EQ(near.isOffscreen, 0);
    EXPECT_GT(near.screenRect[2], 0.0f);
    // Entry 0 is the left edge and entry 2 the width, so their sum is the right edge, which must
    // not pass the screen's. The small allowance covers rounding.
    EXPECT_LE(near.screenRect[0] + near.screenRect[2], 1.0f + 1e-4f);
    // The light is 5 units ahead, so its sphere spans -5 to 15 along the view direction and
    // contains the camera.
    EXPECT_EQ(near.intersectsNear, 1) << "a range of 10 reaches back over the camera";
}

TEST_P(LightCullingTest, AnEmptyManagerLeavesNoRecords)
{
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    CullOutput output;
    const ActiveLights& lights = CullCamera(camera, output);
    // CullCamera has already checked that the records pointer is not null, so a scene without
    // lights gives an empty list and not a missing one.
    EXPECT_TRUE(lights.lights.empty());
    EXPECT_EQ(lights.hasMainLight, 0);
    EXPECT_EQ(lights.numDirLights + lights.numSpotLights + lights.numPointLights + lights.numOffScreenSpotLights + lights.numOffScreenPointLights, 0);
}

// Many lights (three jobs on workers), on one exact plane z >= 0: each light's place in the fade
// band decides its group and fade; the groups keep the manager's order.
TEST_P(LightCullingTest, TheFadeBandSplitsLocalLightsOverJobsInManagerOrder)
{
    struct Band
    {
        // Signed distance of the light's centre beyond the plane, divided by its range. Negative
        // values lie on the inner side.
        float outside; // in ranges
        bool visible;
        bool offscreen;
        float fade;
    };
    // Up to one range outside, the sphere still crosses the plane and the light is visible. From 1
    // up to 2 it is kept off screen with a fade of 2 minus the distance: 1.5 gives 0.5 and 1.75
    // gives 0.25. At 2 the fade reaches 0 and the light is dropped.
    const Band bands[] = {
        { -2.0f, true, false, 1.0f },
        { 0.5f, true, false, 1.0f },
        { 1.0f, false, true, 1.0f },
        { 1.5f, false, true, 0.5f },
        { 1.75f, false, true, 0.25f },
        { 2.0f, false, false, 0.0f },
        { 3.0f, false, false, 0.0f },
    };
    const float range = 4.0f;
    // Four even rounds make 7 point lights each and three odd rounds make 5 spot lights each, 43
    // in total. That is enough for three jobs, which the ASSERT_GE further down insists on.
    const int32_t kRounds = 7;
    std::vector<Light*> made;
    std::vector<const Band*> bandOf;
    for (int32_t round = 0; round < kRounds; ++round)
        for (const Band& band : bands)
        {
            const int32_t type = (round % 2) == 0 ? kLightPoint : kLightSpot;
            // A spot light's sphere is a little larger than its range: no exact band edges.
            if (type == kLightSpot && (band.outside == 1.0f || band.outside == 2.0f))
                continue;
            // With the plane's normal along +z and distance 0, z is itself the signed distance:
            // 1.5 ranges of 4 puts the light at z = -6.
            Light& light = world.MakeLight(type, Vector3f(float(round), 0.0f, -band.outside * range));
            light.SetRange(range);
            // Spot lights cull by the sphere of range / cos(half angle); 1 degree keeps it ~range.
            light.SetSpotAngle(1.0f);
            made.push_back(&light);
            bandOf.push_back(&band);
        }
    CullLightData data;
    // The plane is passed to CullLights separately, so this camera is needed for the screen
    // rectangles. It sits at z = 10 looking down -z, and the visible lights at z = 8 and z = -2
    // fall well within its orthographic box.
    data.camera.position = Vector3f(0.0f, 0.0f, 10.0f);
    data.camera.forward = Vector3f(0.0f, 0.0f, -1.0f);
    data.camera.worldToClip.SetOrtho(-50.0f, 50.0f, -50.0f, 50.0f, 0.1f, 100.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    data.camera.worldToClip.MultiplyInto(view);
    Plane plane;
    plane.normal = Vector3f(0.0f, 0.0f, 1.0f);
    plane.distance = 0.0f;
    // One job per 16 lights, rounded up: (43 + 15) / 16 = 3. The cap of twice the workers plus 2
    // is 6 or 16 here, so both worker counts give three jobs.
    const int32_t byCount = (int32_t(made.size()) + 15) / 16;
    ASSERT_GE(byCount, 3);
    EXPECT_EQ(GetLightCullJobCount(int32_t(made.size())), GetParam() == 0 ? 1 : std::min(byCount, 2 * GetParam() + 2));
    CullLights(data, &plane, 1, 0xFFFFFFFFu);
    const ActiveLights& lights = data.activeLights;

    // Expected groups, in manager order within each.
    std::vector<Light*> expected[4];
    std::vector<float> expectedFades[4];
    // Groups are 0 visible spot, 1 visible point, 2 off-screen spot, 3 off-screen point, and fades
    // are kept for the last two. Lights of the bands at 2 and 3 ranges enter no group.
    for (size_t i = 0; i < made.size(); ++i)
    {
        const Band& band = *bandOf[i];
        const bool spot = made[i]->GetType() == kLightSpot;
        if (band.visible)
            expected[spot ? 0 : 1].push_back(made[i]);
        else if (band.offscreen)
        {
            expected[spot ? 2 : 3].push_back(made[i]);
            expectedFades[spot ? 2 : 3].push_back(band.fade);
        }
    }
    EXPECT_EQ(lights.numDirLights, 0);
    ASSERT_EQ(lights.numSpotLights, int32_t(expected[0].size()));
    ASSERT_EQ(lights.numPointLights, int32_t(expected[1].size()));
    ASSERT_EQ(lights.numOffScreenSpotLights, int32_t(expected[2].size()));
    ASSERT_EQ(lights.numOffScreenPointLights, int32_t(expected[3].size()));
    // Runs on across the groups, because the records lie back to back in one list in group order.
    // The counts are asserted first so that this index cannot leave the list.
    size_t at = 0;
    for (int32_t group = 0; group < 4; ++group)
        for (size_t k = 0; k < expected[group].size(); ++k, ++at)
        {
            SCOPED_TRACE(testing::Message() << "group " << group << " entry " << k);
            const ActiveLight& active = lights.lights[at];
            EXPECT_EQ(active.light, expected[group][k]);
            EXPECT_EQ(active.isOffscreen, group >= 2 ? 1 : 0);
            EXPECT_EQ(active.visibleOnScreen, group >= 2 ? 0 : 1);
            if (group >= 2)
            {
                // A spot light's sphere is 4 / cos(0.5 degrees), about 4.00015, so its fade can
                // differ slightly from the table. The tolerance takes that in.
                EXPECT_NEAR(active.fade, expectedFades[group][k], 1e-3f);
                EXPECT_EQ(active.screenRect[2], 0.0f);
            }
            else
            {
                EXPECT_EQ(active.fade, 1.0f);
                EXPECT_GT(active.screenRect[2], 0.0f);
            }
            EXPECT_EQ(active.localLightIndex >= 0, true);
            EXPECT_EQ(active.range, range);
        }
    // Catches records left over behind the last group, such as lights that should have been
    // dropped.
    EXPECT_EQ(at, lights.lights.size());
}

INSTANTIATE_TEST_SUITE_P(Workers, LightCullingTest, ::testing::Values(0, 2, 7));
