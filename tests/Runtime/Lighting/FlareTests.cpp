// Lens flares: the layout cells, entry reuse, per-camera fading behind a visibility ray, the flare
// layer's arrays, the element quads (rotation, zoom, fog, gamma, linear colours), the light's flare
// step and the asset's stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Rendering/FlareRendering.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // Every segment hits while `blocked` is set; the segments asked are kept.
    class FlareRayStandIn : public IRaycast
    {
    public:
        // Segments and mask are noted before the result is decided, so a test can look at the ray
        // even when nothing was hit. When blocked, one hit is reported, for segment 0, however
        // many were asked.
        size_t CastSegments(const RaycastSegment* segments, size_t count, RaycastSegmentHit* hits, size_t capacity, uint32_t layerMask, bool,
            int32_t) override
        {
            for (size_t i = 0; i < count; ++i)
                asked.push_back(segments[i]);
            masks.push_back(layerMask);
            // The capacity check protects the write to hits[0] when the caller passes no room for
            // results.
            if (!blocked || capacity == 0)
                return 0;
            hits[0] = RaycastSegmentHit{ 0, segments[0].end, Vector3f(0.0f, 0.0f, -1.0f), 1, 1 };
            return 1;
        }
        // Answers from the flag alone and leaves the hit unfilled. It adds nothing to asked or
        // masks, so those lists show CastSegments calls only.
        bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, RaycastHit&) override { return blocked; }
        void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<RaycastHit>&) override {}
        GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

        bool blocked = false;
        // Grows by one per segment while masks grows by one per call, so their indices match only
        // when each call carries a single segment. Neither is cleared between updates.
        std::vector<RaycastSegment> asked;
        std::vector<uint32_t> masks;
    };

    // Swaps the raycast module for the length of a scope. The module is not owned, so it must be
    // declared before this object and thereby outlive it.
    struct ScopedFlareRaycast
    {
        // The initialiser reads the old module before the body replaces it. Null is accepted and
        // stands for a build without physics.
        explicit ScopedFlareRaycast(IRaycast* module) : previous(GetRaycastModule()) { SetRaycastModule(module); }
        ~ScopedFlareRaycast() { SetRaycastModule(previous); }
        IRaycast* previous;
    };

    // Returns an asset with one default element. The caller owns it and must destroy it, or put it
    // in a list that does.
    Flare* MakeFlareAsset()
    {
        Flare* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateNormal));
        flare->GetElements().push_back(FlareElement());
        return flare;
    }

    // Tests on the shared flare manager. TearDown runs before the world member is destroyed, so
    // the manager is released while the cameras and lights still exist.
    class FlareTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // The manager outlives a single test, and several tests expect the first AddFlare to
            // return 0, so its entries must not carry over.
            ReleaseFlareManager();
            SetActiveColorSpaceQuery(nullptr);
        }
        LightWorld world;
    };
}

// Checks one rectangle per kind of cell, as fractions of the texture with the inset taken off.
TEST(FlareLayoutTests, EveryLayoutTakesItsCellWithHalfTexelInsets)
{
    // The two insets differ, so a mix-up of the u and v axes would show.
    const float hx = 0.01f, hy = 0.02f;
    struct Case
    {
        int32_t layout, image;
        float uMin, uMax, vMin, vMax;
    };
    // In layout 0, image 0 is the lower half and images 1 to 4 fill the upper half two to a row:
    // image 4 is column 1, row 1, so u 0.5-1, v 0.75-1. In layout 1, images 3 to 6 are smaller
    // cells in the right half, and images 0 to 2 have no inset where the rectangle starts. Layouts
    // 2, 3 and 4 are grids of 1, 2 and 3 cells a side: image 5 of layout 4 is column 5 mod 3 = 2,
    // row 5 / 3 = 1.
    const Case cases[] = {
        { 0, 0, hx, 1.0f - hx, hy, 0.5f - hy },
        { 0, 1, hx, 0.5f - hx, 0.5f + hy, 0.75f - hy },
        { 0, 4, 0.5f + hx, 1.0f - hx, 0.75f + hy, 1.0f - hy },
        { 1, 0, 0.0f, 1.0f - hx, 0.0f, 0.5f - hy },
        { 1, 1, 0.0f, 0.5f - hx, 0.5f, 0.75f - hy },
        { 1, 2, 0.0f, 0.5f - hx, 0.75f, 1.0f - hy },
        { 1, 3, 0.5f + hx, 0.75f - hx, 0.5f + hy, 0.625f - hy },
        { 1, 6, 0.75f + hx, 1.0f - hx, 0.625f + hy, 0.75f - hy },
        // Layout 3 is a 2 × 2 grid: image 3 is the cell u 0.5-1, v 0.5-1.
        { 3, 3, 0.5f + hx, 1.0f - hx, 0.5f + hy, 1.0f - hy },
        { 3, 0, hx, 0.5f - hx, hy, 0.5f - hy },
        { 2, 0, hx, 1.0f - hx, hy, 1.0f - hy },
        { 4, 5, 2.0f / 3.0f + hx, 1.0f - hx, 1.0f / 3.0f + hy, 2.0f / 3.0f - hy },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        float r[4];
        // The result is ordered uMin, uMax, vMin, vMax, not as two corners.
        GetFlareImageRect(c.layout, c.image, hx, hy, r);
        EXPECT_NEAR(r[0], c.uMin, 1e-6f);
        EXPECT_NEAR(r[1], c.uMax, 1e-6f);
        EXPECT_NEAR(r[2], c.vMin, 1e-6f);
        EXPECT_NEAR(r[3], c.vMax, 1e-6f);
    }
}

// An index is a handle held by a light, so a freed one must come back clean: leftover brightness
// would make the next flare appear already lit.
TEST_F(FlareTest, DeletedEntriesAreReusedWithTheirBrightnessCleared)
{
    FlareManager& flares = GetFlareManager();
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // Added before any flare, so the size check below shows that AddFlare extends the arrays of
    // cameras already known.
    flares.AddCamera(camera);
    EXPECT_EQ(flares.AddFlare(), 0);
    EXPECT_EQ(flares.AddFlare(), 1);
    EXPECT_EQ(flares.AddFlare(), 2);
    ASSERT_EQ(flares.GetCameraBrightness(camera)->size(), 3u);

    // A flare in view fades in for a few frames, then its light lets go of it.
    flares.UpdateFlare(1, nullptr, Vector3f(0.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, 1, 6);
    // Entry 1 stays in use between two freed ones, so the update has to cope with gaps.
    flares.DeleteFlare(0);
    flares.DeleteFlare(2);
    // Speed 3 over 0.1 s lifts entry 1 to about 0.3, giving it a value that reuse has to clear.
    flares.UpdateVisibility(camera, 0.1f);
    EXPECT_GT((*flares.GetCameraBrightness(camera))[1], 0.0f);
    flares.DeleteFlare(1);

    // The entries were freed in the order 0, 2, 1, yet come back as 0, 1, 2: the lowest free index
    // is taken, not the one freed last.
    EXPECT_EQ(flares.AddFlare(), 0);
    EXPECT_EQ(flares.AddFlare(), 1);
    EXPECT_EQ((*flares.GetCameraBrightness(camera))[1], 0.0f);
    EXPECT_EQ(flares.GetFlares()[1].used, 1);
    EXPECT_EQ(flares.AddFlare(), 2);
    // No free entry is left, so the list grows to a fourth, and the camera's array grows with it.
    EXPECT_EQ(flares.AddFlare(), 3);
    EXPECT_EQ(flares.GetCameraBrightness(camera)->size(), 4u);
}

// Drives one flare frame by frame through a rise, a blocked fall and a new rise, checking the
// level after each update.
TEST_F(FlareTest, AHiddenFlareFadesOutAtHalfTheSpeedItFadesIn)
{
    FlareRayStandIn ray;
    ScopedFlareRaycast scoped(&ray);
    FlareManager& flares = GetFlareManager();
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    flares.AddCamera(camera);
    const int32_t point = flares.AddFlare();
    // The 2.0 is the fade speed per second. The last two arguments are the layer mask, 1, and the
    // ignored layers, 6.
    flares.UpdateFlare(point, nullptr, Vector3f(0.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 2.0f, 1, 6);
    // A reference into the manager's own array, so each check reads the latest level. No camera or
    // flare is added after it is taken, as that could move the array.
    const std::vector<float>& b = *flares.GetCameraBrightness(camera);

    // Rising at 2 per second over frames of 0.1 s, held at 1.
    const float rising[] = { 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f };
    for (float expected : rising)
    {
        flares.UpdateVisibility(camera, 0.1f);
        EXPECT_NEAR(b[size_t(point)], expected, 1e-5f);
    }
    // The ray goes from the camera to the flare, over everything but layers 1 and 2.
    ASSERT_FALSE(ray.asked.empty());
    EXPECT_NEAR(ray.asked.back().end.z, 10.0f, 1e-4f);
    EXPECT_EQ(ray.masks.back(), ~6u);

    // Falling runs at 2 / 2 = 1 per second, so each 0.1 s frame takes off 0.1, starting from the
    // held value of 1.
    ray.blocked = true;
    const float falling[] = { 0.9f, 0.8f, 0.7f };
    for (float expected : falling)
    {
        flares.UpdateVisibility(camera, 0.1f);
        EXPECT_NEAR(b[size_t(point)], expected, 1e-5f);
    }
    // The rise resumes from the present level at full speed: 0.7 + 2 × 0.1 = 0.9.
    ray.blocked = false;
    flares.UpdateVisibility(camera, 0.1f);
    EXPECT_NEAR(b[size_t(point)], 0.9f, 1e-5f);
}

// Each case makes one flare at speed 5 and takes a single 0.1 s step. A visible flare therefore
// reads 5 × 0.1 = 0.5, and a hidden one stays at 0.
TEST_F(FlareTest, TargetVisibilityFollowsTheViewportTheFarPlaneAndTheRay)
{
    Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetFar(100.0f);
    struct Case
    {
        const char* name;
        Vector3f position;
        bool directional;
        // False means no raycast module is installed at all, and then blocked has no effect.
        bool physics;
        bool blocked;
        float after;
    };
    const Case cases[] = {
        { "point in view, no physics module", Vector3f(1.0f, 0.5f, 10.0f), false, false, false, 0.5f },
        { "point in view, ray clear", Vector3f(1.0f, 0.5f, 10.0f), false, true, false, 0.5f },
        { "point in view, ray blocked", Vector3f(1.0f, 0.5f, 10.0f), false, true, true, 0.0f },
        { "point beyond the far plane", Vector3f(0.0f, 0.0f, 150.0f), false, false, false, 0.0f },
        { "point off to the side", Vector3f(50.0f, 0.0f, 10.0f), false, false, false, 0.0f },
        { "point straight behind the camera", Vector3f(0.0f, 0.0f, -10.0f), false, false, false, 0.0f },
        { "directional towards the view", Vector3f(0.0f, 0.0f, 1.0f), true, true, false, 0.5f },
        { "directional behind a roof", Vector3f(0.0f, 0.0f, 1.0f), true, true, true, 0.0f },
        { "directional out of view", Vector3f(1.0f, 0.0f, 0.0f), true, false, false, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlareRayStandIn ray;
        ray.blocked = c.blocked;
        // With a null module, visibility rests on the viewport and the far plane alone.
        ScopedFlareRaycast scoped(c.physics ? &ray : nullptr);
        FlareManager& flares = GetFlareManager();
        flares.AddCamera(camera);
        const int32_t index = flares.AddFlare();
        flares.UpdateFlare(index, nullptr, c.position, c.directional, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 5.0f, 1, 6);
        flares.UpdateVisibility(camera, 0.1f);
        EXPECT_NEAR((*flares.GetCameraBrightness(camera))[size_t(index)], c.after, 1e-5f);
        // A directional ray starts at the camera and points away from the light's forward.
        if (c.directional && c.physics)
        {
            // One flare and one update ask for exactly one segment.
            ASSERT_EQ(ray.asked.size(), 1u);
            // The segment is 10000 long, standing in for a source without a position, and the
            // tolerance is wider to suit numbers of that size.
            EXPECT_NEAR(ray.asked[0].end.z, -10000.0f, 1e-1f);
        }
        // Released within the loop so that the next case starts from brightness 0. The camera is
        // shared by the cases, which is why it is added again each time.
        ReleaseFlareManager();
    }
}

// Covers who owns a brightness array: none for a bare camera, one from the moment a layer is
// enabled, none again once it is disabled.
TEST_F(FlareTest, OnlyACameraWithAnEnabledFlareLayerKeepsBrightness)
{
    FlareManager& flares = GetFlareManager();
    const int32_t index = flares.AddFlare();
    flares.UpdateFlare(index, nullptr, Vector3f(0.0f, 0.0f, 10.0f), false, 1.0f, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 3.0f, 1, 6);

    Camera& plain = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // Updating a camera without a layer is allowed and must not create an array for it as a side
    // effect.
    flares.UpdateVisibility(plain, 0.1f);
    EXPECT_EQ(flares.GetCameraBrightness(plain), nullptr);
    EXPECT_FALSE(CameraHasFlareLayer(plain));

    Camera& layered = world.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    FlareLayer* layer = static_cast<FlareLayer*>(AddComponent(*layered.GetGameObjectPtr(), FlareLayer::kClassID, nullptr, nullptr));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(CameraHasFlareLayer(layered));
    ASSERT_NE(flares.GetCameraBrightness(layered), nullptr);
    // The flare was added before this camera had a layer, so the new array has to be sized to the
    // entries that already exist.
    EXPECT_EQ(flares.GetCameraBrightness(layered)->size(), 1u);
    flares.UpdateVisibility(layered, 0.1f);
    // 3 per second × 0.1 s = 0.3.
    EXPECT_NEAR((*flares.GetCameraBrightness(layered))[0], 0.3f, 1e-5f);

    // Disabling drops the array; enabling again starts it from 0.
    layer->SetEnabled(false);
    EXPECT_FALSE(CameraHasFlareLayer(layered));
    EXPECT_EQ(flares.GetCameraBrightness(layered), nullptr);
    layer->SetEnabled(true);
    EXPECT_EQ((*flares.GetCameraBrightness(layered))[0], 0.0f);
}

// Calls WriteFlareVertices directly with a view-space position, so the numbers depend on no
// camera. The checks share one element and change its flags step by step, so their order matters.
TEST_F(FlareTest, ElementQuadsTakeRotationZoomFogAndGamma)
{
    Flare* flare = MakeFlareAsset();
    flare->SetUseFog(true);
    // A reference into the element list. It stays valid because no element is added later in this
    // test.
    FlareElement& e = flare->GetElements()[0];
    e.m_Size = 10.0f;
    // The position scales the offset from the screen centre: x = 2 × 0.5 = 1, halfway between the
    // centre and the flare.
    e.m_Position = 0.5f;
    // With the element's own colour in use, the entry's grey of 0.5 has no effect until the flag
    // is turned on below.
    e.m_UseLightColor = false;
    e.m_Color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    FlareEntry entry;
    entry.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    FlareVertex v[4];

    // Brightness 2 without fog: g = 2^(1/2.2), red clamped to a full byte; half size 10 × z × 0.01.
    ASSERT_EQ(WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 2.0f, entry, 0.0f, false, v), 4);
    EXPECT_EQ(v[0].color.r, 255);
    // 2^(1/2.2) is about 1.37, so green is 0.5 × 1.37 × 255, about 175. Red would pass 255 and has
    // to be clamped, not wrapped.
    EXPECT_NEAR(v[0].color.g, 0.5f * std::pow(2.0f, 1.0f / 2.2f) * 255.0f, 1.0f);
    // Half size 10 × 4 × 0.01 = 0.4 around the centre at x = 1. Vertex 2 is checked on the
    // opposite side.
    EXPECT_NEAR(v[0].x, 1.0f + 0.4f, 1e-5f);
    EXPECT_NEAR(v[0].y, 0.4f, 1e-5f);
    EXPECT_NEAR(v[2].x, 1.0f - 0.4f, 1e-5f);
    EXPECT_EQ(v[0].z, -4.0f);

    // Brightness 0.25 with half the fog: b = 0.125, g = 1.055 × 0.125^(1/2.4) − 0.055.
    const float g = 1.055f * std::pow(0.125f, 1.0f / 2.4f) - 0.055f;
    WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 0.25f, entry, 0.5f, false, v);
    EXPECT_NEAR(v[0].color.r, g * 255.0f, 1.0f);
    EXPECT_NEAR(v[0].color.g, 0.5f * g * 255.0f, 1.0f);
    flare->SetUseFog(false);
    // The same fog amount is passed, but the asset ignores it: brightness stays at 0.25 and red
    // comes to about 137.
    WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 0.25f, entry, 0.5f, false, v);
    EXPECT_NEAR(v[0].color.r, (1.055f * std::pow(0.25f, 1.0f / 2.4f) - 0.055f) * 255.0f, 1.0f);

    // Brightness 0 leaves the element black.
    WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 0.0f, entry, 0.0f, false, v);
    // The power formula used above would give -0.055 at brightness 0, yet the byte has to be 0.
    EXPECT_EQ(v[0].color.r, 0);

    // The light's colour, faded by g; in linear space the bytes are made linear.
    e.m_UseLightColor = true;
    // With fading off, a brightness of 0.1 changes nothing: 0.5 × 255 = 127.5, written as 128.
    e.m_Fade = false;
    e.m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 0.1f, entry, 0.0f, false, v);
    EXPECT_EQ(v[0].color.r, 128);
    WriteFlareVertices(*flare, Vector3f(2.0f, 0.0f, -4.0f), 0.1f, entry, 0.0f, true, v);
    // The conversion works on the byte already rounded to 128, which becomes about 55. Alpha stays
    // at 255.
    EXPECT_NEAR(v[0].color.r, GammaToLinearSpace(128.0f / 255.0f) * 255.0f, 1.0f);
    EXPECT_EQ(v[0].color.a, 255);

    // At the screen centre a rotating element turns by (1, 0): corners 1.4 s to the side.
    e.m_Rotate = true;
    // A flare at the centre has no direction to turn towards, so a fixed one is needed. The
    // corners then lie on the axes at 1.4 × 0.4 = 0.56, vertex 0 on x and vertex 1 on y.
    WriteFlareVertices(*flare, Vector3f(0.0f, 0.0f, -4.0f), 1.0f, entry, 0.0f, false, v);
    EXPECT_NEAR(v[0].x, 1.4f * 0.4f, 1e-5f);
    EXPECT_NEAR(v[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(v[1].y, 1.4f * 0.4f, 1e-5f);

    // Zoom scales the size by the brightness.
    e.m_Rotate = false;
    e.m_Zoom = true;
    // 0.4 × 0.5 = 0.2.
    WriteFlareVertices(*flare, Vector3f(0.0f, 0.0f, -4.0f), 0.5f, entry, 0.0f, false, v);
    EXPECT_NEAR(v[0].x, 0.2f, 1e-5f);
    DestroySingleObject(flare);
}

// Follows one entry through the light's life: made by Precalc, freed on disabling, taken again on
// enabling and given up when the flare is removed.
TEST_F(FlareTest, ALightWithAFlareKeepsOneEntryWhileItIsActive)
{
    Flare* flare = MakeFlareAsset();
    Light& light = world.MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(light.GetFlareHandle(), -1);
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light.SetIntensity(2.0f);
    light.SetFlare(flare);
    light.Precalc();
    ASSERT_NE(light.GetFlareHandle(), -1);
    // The entry is read before anything else is added or freed. Later checks index the list
    // afresh.
    const FlareEntry& entry = GetFlareManager().GetFlares()[size_t(light.GetFlareHandle())];
    EXPECT_EQ(entry.flareAsset, flare->GetInstanceID());
    EXPECT_EQ(entry.directional, 1);
    // For a directional light the position field carries its direction, so z is 1 although the
    // object stands at (0, 5, 0).
    EXPECT_NEAR(entry.position.z, 1.0f, 1e-6f);
    // Colour times intensity, without a limit at 1: 1 × 2 = 2 and 0.5 × 2 = 1.
    EXPECT_NEAR(entry.color.r, 2.0f, 1e-6f);
    EXPECT_NEAR(entry.color.g, 1.0f, 1e-6f);
    EXPECT_EQ(entry.ignoreLayers, 6);
    EXPECT_EQ(entry.layerMask, 1);

    // Kept aside because the light forgets its handle when disabled, while the freed entry still
    // has to be looked up.
    const int32_t handle = light.GetFlareHandle();
    light.SetEnabled(false);
    EXPECT_EQ(light.GetFlareHandle(), -1);
    EXPECT_EQ(GetFlareManager().GetFlares()[size_t(handle)].used, 0);
    light.SetEnabled(true);
    // Enabling registers the flare without another Precalc. The freed entry is the lowest free
    // one, so the same handle returns.
    EXPECT_EQ(light.GetFlareHandle(), handle);

    light.SetFlare(nullptr);
    // After a change of flare, Precalc is the step that brings the entry into line, here by
    // freeing it.
    light.Precalc();
    EXPECT_EQ(light.GetFlareHandle(), -1);
    DestroySingleObject(flare);
}

// Writes an asset with values unlike the defaults, reads it into a fresh object, then reads a
// damaged copy of the same bytes.
TEST_F(FlareTest, TheAssetsStoredFormReadsBackWithAnUnsafeLayoutMadeSafe)
{
    Flare* flare = MakeFlareAsset();
    flare->SetName("Sun");
    flare->SetTextureLayout(3);
    flare->SetUseFog(false);
    FlareElement second;
    second.m_ImageIndex = 3;
    second.m_Position = -0.25f;
    second.m_Zoom = true;
    flare->GetElements().push_back(second);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*flare);
    Flare* loaded = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateNormal));
    ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes);
    EXPECT_STREQ(loaded->GetName(), "Sun");
    EXPECT_EQ(loaded->GetTextureLayout(), 3);
    EXPECT_FALSE(loaded->GetUseFog());
    ASSERT_EQ(loaded->GetElements().size(), 2u);
    EXPECT_EQ(loaded->GetElements()[1].m_ImageIndex, 3);
    // Exact comparison holds because -0.25 has an exact float form and the bytes are copied
    // unchanged.
    EXPECT_EQ(loaded->GetElements()[1].m_Position, -0.25f);
    EXPECT_TRUE(loaded->GetElements()[1].m_Zoom);
    // Checked beside m_Zoom so that two neighbouring flags read in the wrong order would show.
    EXPECT_FALSE(loaded->GetElements()[1].m_Rotate);

    // A negative layout from a file would divide by zero in the grid layouts.
    Flare* broken = MakeFlareAsset();
    // A valid layout other than 0 is set first, so the 0 expected below must come from the read.
    broken->SetTextureLayout(5);
    std::vector<uint8_t> negative = bytes;
    // The layout follows the name ("Sun", 4-byte length, padded) and the texture reference (12 bytes).
    int32_t bad = -3;
    // Offset 20: 4 bytes of length, 3 of "Sun" and 1 of padding make 8, then 12 for the texture
    // reference. A longer name or a new field ahead of the layout moves it, and this patch would
    // hit other data.
    std::memcpy(negative.data() + 8 + 12, &bad, 4);
    ReadObjectBytes<BinaryReadTransfer>(*broken, negative);
    EXPECT_EQ(broken->GetTextureLayout(), 0);
    DestroySingleObject(broken);
    DestroySingleObject(loaded);
    DestroySingleObject(flare);
}

namespace
{
    const char kFlareTestShader[] =
        "Shader \"Hidden/Internal-Flare\" { SubShader { Tags { \"Queue\"=\"Overlay\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
}

// Runs the full camera rendering against the world's recording device, so a test can count draws
// and calls instead of reading pixels.
class FlareDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureLightingTestEnvironment();
        InitializePropertyNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
        // Held by pointer so that it is built after the shader runtime has started and can be
        // destroyed partway through TearDown.
        world = std::make_unique<LightWorld>();
        RegisterRenderPaths();
        mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        ASSERT_TRUE(shader->SetScript(kFlareTestShader));
        mapper->AddShader(PPtr<Shader>(shader), "Hidden/Internal-Flare");
        // Installed only once the shader is registered, so the flare shader is found by name from
        // the first lookup.
        SetManagerInContext(kScriptMapperSlot, mapper);
    }
    void TearDown() override
    {
        // The world goes before the mapper and the assets, because its lights refer to the flares
        // in owned. Shaders and materials are cleaned up last, once their users are gone.
        ReleaseFlareManager();
        world.reset();
        UnregisterRenderPaths();
        SetManagerInContext(kScriptMapperSlot, nullptr);
        DestroySingleObject(mapper);
        for (Object* object : owned)
            DestroySingleObject(object);
        CleanupShadersAndMaterials();
    }

    std::unique_ptr<LightWorld> world;
    ScriptMapper* mapper = nullptr;
    // Assets made by a test body, destroyed after the world.
    std::vector<Object*> owned;
};

TEST_F(FlareDrawTest, ACameraWithAFlareLayerDrawsEachVisibleFlareInOneDrawWithAnIdentityView)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    owned.push_back(texture);
    Flare* flare = MakeFlareAsset();
    // The flare now has two elements, so a single draw shows that the quads of one flare are sent
    // together.
    flare->GetElements().push_back(FlareElement());
    flare->SetTexture(texture);
    owned.push_back(flare);

    Camera& camera = world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetClearFlags(kClearSolidColor);
    ASSERT_NE(AddComponent(*camera.GetGameObjectPtr(), FlareLayer::kClassID, nullptr, nullptr), nullptr);
    Light& light = world->MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    light.SetFlare(flare);
    light.Precalc();
    // A second flare out of view stays at brightness 0 and is not drawn.
    Light& behind = world->MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f));
    behind.SetFlare(flare);
    behind.Precalc();
    // Called after both lights have their entries. One second lifts the visible flare to 1 and
    // leaves the one behind at 0.
    GetFlareManager().UpdateVisibility(camera, 1.0f);
    ASSERT_EQ((*GetFlareManager().GetCameraBrightness(camera))[size_t(light.GetFlareHandle())], 1.0f);

    // Drops the calls recorded during setup, so the counts below belong to this frame alone.
    world->device->ClearRecords();
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Two lights have a flare, so drawing the hidden one as well would give two draws.
    ASSERT_EQ(world->device->draws.size(), 1u);
    // Position and colour take 12 + 4 of the 24 bytes, and a change to FlareVertex has to be
    // matched here.
    EXPECT_EQ(world->device->draws[0].stride, 24u);
    EXPECT_EQ(world->device->draws[0].VertexCount() > 0, true);
    // Flare vertices are already in view space, so the camera's own view matrix would transform
    // them a second time. The identity must be set exactly once.
    EXPECT_EQ(world->device->CountCalls("SetViewMatrix 1, 1, 1, 0, 0, 0"), 1u);

    // Without the layer the camera draws no flares.
    FlareLayer* layer = camera.GetGameObjectPtr()->QueryComponent<FlareLayer>();
    // Lights and entries stay as they are, so the empty draw list below comes from the missing
    // layer alone.
    layer->SetEnabled(false);
    world->device->ClearRecords();
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_TRUE(world->device->draws.empty());
}
