// The reflection probe manager on the recording device: per-renderer probe choice and blend, the
// deferred pass's probe order, the time-sliced request queue with the quality switch, and the
// lifetime of a probe's queued work and pooled render data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Rendering/ReflectionProbeRendering.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // Fixture for the probe tests. It swaps in a fresh manager on entry and on exit, because queue
    // counts, record indices, the render data pool and the hidden camera all live there and the
    // tests check them as exact values.
    struct ProbeWorld : LightWorld
    {
        ProbeWorld()
        {
            DestroyReflectionProbes();
            CreateReflectionProbes();
        }
        ~ProbeWorld()
        {
            // Objects go in reverse order of creation while the manager still exists, so a dying
            // probe can take its queue entries and render data out of it. The index is tested
            // before it is lowered, so an empty list ends the loop at once.
            for (size_t i = objects.size(); i-- > 0;)
                DestroyGameObjectForTests(objects[i]);
            // Leaves no pointers to destroyed objects for the base class, whose destructor runs
            // after this one.
            objects.clear();
            DestroyReflectionProbes();
            // A new manager is left behind because code after this fixture may ask for the global
            // one; one of the render settings tests asserts that it exists.
            CreateReflectionProbes();
        }

        // Adds the component first and then writes the fields directly, so the probe joins the
        // manager with its default values. Anything derived from these fields is stale until
        // RebuildRecords runs. boxSize is the full edge length: 2 gives a box reaching 1 to each
        // side of the position.
        ReflectionProbe& MakeProbe(const Vector3f& position, const Vector3f& boxSize, int32_t importance = 1, int32_t mode = kReflectionProbeBaked)
        {
            GameObject& object = MakeObject("probe", position);
            ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(object, ReflectionProbe::kClassID, nullptr, nullptr));
            probe.m_BoxSize = boxSize;
            probe.m_Importance = importance;
            probe.m_Mode = mode;
            probe.m_Resolution = 16;
            return probe;
        }

        ReflectionProbes& Manager() { return GetReflectionProbes(); }

        // Rebuilds the records before asking, since tests change probe fields without telling the
        // manager. Without an anchor argument the choice rests on the bounds.
        ReflectionProbeBlend Blend(const AABB& bounds, int32_t usage, const PPtr<Transform>& anchor = PPtr<Transform>())
        {
            Manager().RebuildRecords();
            ReflectionProbeBlend out;
            Manager().GetBlendData(bounds, anchor, usage, out);
            return out;
        }

        // Realtime probes on, as a fresh project's default level has them.
        ScopedQualityLevel quality;
    };

    // Compares bytes, so the infinite extents of the default slot must match exactly and no
    // tolerance applies.
    bool SameSlot(const ReflectionProbeBlendSlot& a, const ReflectionProbeBlendSlot& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }

    // The slot holds the probe's box (possibly grown) and its position.
    bool SlotIsProbe(const ReflectionProbeBlendSlot& slot, const ReflectionProbe& probe)
    {
        // The box is left out because box projection may have grown it, and w because it carries
        // the projection flag. Probes that a test wants to tell apart therefore need different
        // positions.
        const Vector3f p = probe.GetPosition();
        return slot.probePosition.x == p.x && slot.probePosition.y == p.y && slot.probePosition.z == p.z;
    }
}

TEST(ReflectionProbeBlendTest, WithoutProbesEveryUsageGetsTheDefaultRecord)
{
    ProbeWorld world;
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t usage : { 1, 2, 3 })
    {
        const ReflectionProbeBlend blend = world.Blend(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), usage);
        EXPECT_EQ(std::memcmp(&blend, &world.Manager().GetDefaultBlend(), sizeof(blend)), 0) << usage;
        // The default record has no finite box, and its blend of 0 gives the first slot no weight.
        EXPECT_EQ(blend.probes[0].boxExtent.x, inf);
        EXPECT_EQ(blend.probes[1].boxExtent.z, inf);
        EXPECT_EQ(blend.blend, 0.0f);
    }
}

TEST(ReflectionProbeBlendTest, ChoiceAndWeightFollowImportanceVolumeAndDistance)
{
    // Boxes: A at the origin (extent 1), B a big box around it, C a box beside A.
    struct Case
    {
        // One row of the table: which probes exist, the renderer's bounds and usage, and the
        // expected content of both slots. blend is the weight of the first slot. importanceB
        // matters only where useB is set.
        const char* name;
        bool useA, useB, useC;
        int32_t importanceB;
        AABB renderer;
        int32_t usage;
        char first;   // 'A', 'B', 'C' or 'D' for the default
        char second;
        float blend;
    };
    // Shares are measured along x here, as the boxes hold the renderer fully in y and z wherever
    // they meet it. In the first row the renderer spans 0.5 to 1.5 and A ends at 1, so half is
    // inside. For the pair A and C the renderer centre at 0.9 is 0.3 from C and 0.9 from A, so C
    // leads. For A and B it spans 0.3 to 1.3, of which A holds 0.3 to 1, a share of 0.7.
    const Case cases[] = {
        // Half of the renderer inside the only box: usage 2 blends with the default by the inside part.
        { "one probe, usage 2", true, false, false, 1, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 2, 'A', 'D', 0.5f },
        { "one probe, usage 1", true, false, false, 1, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 'A', 'D', 1.0f },
        { "renderer outside", true, false, false, 1, AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 'D', 'D', 0.0f },
        // Equal importance and weight (fully inside both): the nearer box centre first, neither box
        // holds the other, so the weights split evenly.
        { "equal weights, nearer first", true, false, true, 1, AABB(Vector3f(0.9f, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), 1, 'C', 'A', 0.5f },
        { "usage 3 takes the first only", true, false, true, 1, AABB(Vector3f(0.9f, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), 3, 'C', 'A', 1.0f },
        // B holds the whole renderer, A only 0.7 of it: B first by weight; A lies inside B, so the
        // blend is 1 - A's share.
        { "box 1 inside box 0", true, true, false, 1, AABB(Vector3f(0.8f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 'B', 'A', 0.3f },
        // B more important: first whatever the weights, blended by its own share.
        { "importance wins", true, true, false, 2, AABB(Vector3f(0.8f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 'B', 'A', 1.0f },
        // A more important than B (B importance 0): A first, blended by its share 0.7.
        { "importance over weight", true, true, false, 0, AABB(Vector3f(0.8f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, 'A', 'B', 0.7f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so probes of an earlier row cannot compete in a later one.
        ProbeWorld world;
        ReflectionProbe* a = c.useA ? &world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2)) : nullptr;
        ReflectionProbe* b = c.useB ? &world.MakeProbe(Vector3f(1, 0, 0), Vector3f(10, 10, 10), c.importanceB) : nullptr;
        ReflectionProbe* cc = c.useC ? &world.MakeProbe(Vector3f(1.2f, 0, 0), Vector3f(2, 2, 2)) : nullptr;
        const ReflectionProbeBlend blend = world.Blend(c.renderer, c.usage);
        // Maps a letter to its probe. The pointer is dereferenced without a test, so a row may
        // name only probes that it also switches on.
        const auto check = [&](int slot, char which) {
            if (which == 'D')
                EXPECT_TRUE(SameSlot(blend.probes[slot], world.Manager().GetDefaultBlend().probes[slot])) << "slot " << slot;
            else
                EXPECT_TRUE(SlotIsProbe(blend.probes[slot], *(which == 'A' ? a : which == 'B' ? b : cc))) << "slot " << slot;
        };
        check(0, c.first);
        check(1, c.second);
        EXPECT_NEAR(blend.blend, c.blend, 1e-5f);
    }
}

TEST(ReflectionProbeBlendTest, BoxProjectedSlotGrowsToHoldTheRendererAndAnAnchorProbeStandsAlone)
{
    ProbeWorld world;
    ReflectionProbe& a = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    a.m_BoxProjection = true;
    ReflectionProbe& far = world.MakeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    // The box spans -1 to 1 in x and the renderer 0.5 to 1.5, so the union is -1 to 1.5: centre
    // 0.25, extent 1.25. In y the renderer stays within the box and the extent remains 1.
    const ReflectionProbeBlend grown = world.Blend(AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1);
    EXPECT_FLOAT_EQ(grown.probes[0].boxCenter.x, 0.25f);
    EXPECT_FLOAT_EQ(grown.probes[0].boxExtent.x, 1.25f);
    EXPECT_FLOAT_EQ(grown.probes[0].boxExtent.y, 1.0f);
    // With box projection on, w of the probe position is 1.
    EXPECT_EQ(grown.probes[0].probePosition.w, 1.0f);

    // Anchored on the far probe's object: that probe alone, weight 1, though the bounds touch A.
    Transform& anchor = TransformOf(far.GetGameObject());
    // The bounds lie wholly inside A and 50 units from the anchored probe, so a choice by overlap
    // would give A. The second slot must be the default, not A as runner-up.
    const ReflectionProbeBlend anchored = world.Blend(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1, PPtr<Transform>(&anchor));
    EXPECT_TRUE(SlotIsProbe(anchored.probes[0], far));
    EXPECT_TRUE(SameSlot(anchored.probes[1], world.Manager().GetDefaultBlend().probes[1]));
    EXPECT_EQ(anchored.blend, 1.0f);
}

TEST(ReflectionProbeBlendTest, DisabledProbesLeaveTheListAndUnknownModesHaveNoTexture)
{
    ProbeWorld world;
    ReflectionProbe& a = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    EXPECT_EQ(world.Manager().GetProbes().size(), 1u);
    a.SetEnabled(false);
    EXPECT_TRUE(world.Manager().GetProbes().empty());
    // A probe outside the list must not keep an index into the records, so it drops to -1.
    EXPECT_EQ(a.m_RecordIndex, -1);
    a.SetEnabled(true);
    // Enabling again must add the probe exactly once.
    ASSERT_EQ(world.Manager().GetProbes().size(), 1u);
    // Written straight into the field, as a value from damaged data would be. The lookup has to
    // return null and log the mode instead of picking some texture.
    a.m_Mode = 7;
    ConsoleCapture console;
    EXPECT_EQ(world.Manager().GetProbeTexture(a), nullptr);
    EXPECT_NE(console.Text().find("Unknown probe mode: 7"), std::string::npos) << console.Text();
}

TEST(ReflectionProbeBlendTest, ADamagedProbeIsMadeRenderable)
{
    ProbeWorld world;
    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // The values put into the probe, then the ones CheckConsistency must leave. The far plane
        // has no fixed expected value; it only has to be finite and beyond the near plane.
        int32_t resolution;
        float nearClip, farClip;
        int32_t wantResolution;
        float wantNear;
    };
    // Resolution is held between 1 and 2048. A near plane that is NaN or negative becomes 0.01,
    // and one above 1e7 is cut to 1e7. Floats around 3e38 are about 2e31 apart, which is why
    // adding 0.01 there changes nothing and could not separate the planes.
    const Case cases[] = {
        { 0, 0.3f, 1000.0f, 1, 0.3f },
        { 100000, 0.3f, 1000.0f, 2048, 0.3f },
        { 128, nan, nan, 128, 0.01f },
        { 128, -5.0f, 0.0f, 128, 0.01f },
        // Far below near, and a near so large that near + 0.01 is near again.
        { 128, 10.0f, 2.0f, 128, 10.0f },
        { 128, 3e38f, 3e38f, 128, 1e7f },
    };
    for (const Case& c : cases)
    {
        // The same probe serves all rows; each row writes all three fields, so no corrected value
        // carries over.
        probe.m_Resolution = c.resolution;
        probe.m_NearClip = c.nearClip;
        probe.m_FarClip = c.farClip;
        probe.CheckConsistency();
        EXPECT_EQ(probe.m_Resolution, c.wantResolution) << (&c - cases);
        // NaN equals nothing, itself included, so this also fails if a NaN near plane survives.
        EXPECT_EQ(probe.m_NearClip, c.wantNear) << (&c - cases);
        EXPECT_GT(probe.m_FarClip, probe.m_NearClip) << (&c - cases);
        // The comparison above would accept an infinite far plane, so finiteness is checked
        // separately.
        EXPECT_TRUE(std::isfinite(probe.m_FarClip)) << (&c - cases);
    }
}

// CompareReflectionProbes answers whether its first argument comes before its second. Lower
// importance comes first, so the most important probe ends up last; at equal importance the larger
// box leads.
TEST(ReflectionProbeBlendTest, DeferredOrderIsImportanceThenLargerBoxFirst)
{
    ProbeWorld world;
    ReflectionProbe& small = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& big = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(-8, 2, 2));
    ReflectionProbe& important = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 3);
    struct Case
    {
        const ReflectionProbe* a;
        const ReflectionProbe* b;
        bool before;
    };
    // The box of -8 by 2 by 2 counts as 8 by 2 by 2 and goes before the 2 by 2 by 2 one. A probe
    // compared with itself must give false, as std::sort requires of its comparator. Null against
    // importance 3 is decided by 1 < 3; null against the small probe ties on importance and loses
    // on size.
    const Case cases[] = {
        { &small, &important, true }, { &important, &small, false },
        // A negative size counts by its magnitude.
        { &big, &small, true }, { &small, &big, false },
        { &small, &small, false },
        // A missing probe has importance 1 and no box.
        { nullptr, &important, true }, { &small, nullptr, true }, { nullptr, &small, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareReflectionProbes(c.a, c.b), c.before) << (&c - cases);
}

TEST(ReflectionProbeQueueTest, IndividualFacesFinishInTheEighthUpdateAndLaterRequestsWait)
{
    ProbeWorld world;
    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    world.Manager().RequestRender(probe, kReflectionProbeIndividualFaces, nullptr, false);
    // This mode splits one render into eight queue entries, and each update works off one of them.
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 8u);
    for (int32_t update = 1; update <= 8; ++update)
    {
        SCOPED_TRACE(update);
        // Checked before the update, so the probe must still be pending, with no valid texture,
        // going into the eighth step.
        EXPECT_TRUE(probe.m_RenderPending);
        EXPECT_FALSE(probe.m_RealtimeTextureValid);
        UpdateReflectionProbes(GetGfxDevice(), world.Manager());
        // A request while pending adds nothing.
        if (update < 8)
            world.Manager().RequestRender(probe, kReflectionProbeIndividualFaces, nullptr, false);
        // After update n the count is 8 - n, for example 5 after the third. The extra request
        // above must not change it. That request is skipped after the last step because the probe
        // is idle again by then and would queue a new render.
        EXPECT_EQ(world.Manager().GetQueuedRequestCount(), size_t(8 - update));
    }
    EXPECT_FALSE(probe.m_RenderPending);
    EXPECT_TRUE(probe.m_RealtimeTextureValid);
    // The probe lets go of its render data when finished, but the manager keeps the record in its
    // list, marked free, for the next render.
    EXPECT_EQ(probe.m_RenderData, nullptr);
    ASSERT_EQ(world.Manager().GetRenderDataList().size(), 1u);
    EXPECT_EQ(world.Manager().GetRenderDataList()[0]->free, 1);
    // Finished: the probe's record now names its own texture.
    EXPECT_EQ(world.Manager().GetCubeRecords()[0].textureID, probe.m_RealtimeTexture->GetTextureID());
    // The hidden camera that rendered it stays disabled: it renders only when a probe asks.
    Camera* camera = world.Manager().GetProbeCamera();
    // Stops the test here if no camera was made, since the lines below dereference it.
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameObject().GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61u);
    EXPECT_FALSE(camera->GetEnabled());
}

TEST(ReflectionProbeQueueTest, RealtimeProbesOffInQualityKeepRequestsQueued)
{
    ProbeWorld world;
    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    ReflectionProbe& immediate = world.MakeProbe(Vector3f(3, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    // The switch is read when the queue is updated, not when a request is made: both requests
    // below are accepted while it is off.
    world.quality.Level().realtimeReflectionProbes = false;
    world.Manager().RequestRender(probe, kReflectionProbeAllFacesAtOnce, nullptr, false);
    world.Manager().RequestRender(immediate, kReflectionProbeNoTimeSlicing, nullptr, false);
    // Five updates are more than the three steps the sliced request needs, so a queue that ignored
    // the switch would be empty by now.
    for (int32_t update = 0; update < 5; ++update)
        UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    // Sliced and immediate requests are counted apart: three steps for the first probe, one
    // immediate entry for the second.
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 3u);
    EXPECT_EQ(world.Manager().GetImmediateRequestCount(), 1u);
    EXPECT_TRUE(probe.m_RenderPending);
    EXPECT_TRUE(immediate.m_RenderPending);
    world.quality.Level().realtimeReflectionProbes = true;
    UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    // The immediate render completes at once; the queue moves one step.
    EXPECT_FALSE(immediate.m_RenderPending);
    EXPECT_FALSE(immediate.m_Immediate);
    // One update serves both lists: the immediate request is done in full, and the sliced one goes
    // from 3 steps to 2.
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 2u);
}

TEST(ReflectionProbeQueueTest, ACaptureUsesTheProbesShadowDistanceAndGivesTheQualityLevelItsOwnBack)
{
    ProbeWorld world;
    world.quality.Level().shadowDistance = 40.0f;
    // The getter and setter work on the current quality level itself, so a capture that changes
    // the distance has to put the old one back.
    EXPECT_EQ(GetProbeSettingsShadowDistance(), 40.0f);
    SetProbeSettingsShadowDistance(7.5f);
    EXPECT_EQ(world.quality.Level().shadowDistance, 7.5f) << "the current level's distance is the one replaced";
    SetProbeSettingsShadowDistance(-1.0f);
    // A negative distance is stored as 0.
    EXPECT_EQ(world.quality.Level().shadowDistance, 0.0f);
    // The call above left 0 in the level. Starting the capture from 40 makes a missed restore
    // visible, as the probe's own distance is 3.
    world.quality.Level().shadowDistance = 40.0f;

    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    probe.m_ShadowDistance = 3.0f;
    world.Manager().RequestRender(probe, kReflectionProbeNoTimeSlicing, nullptr, false);
    UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    EXPECT_FALSE(probe.m_RenderPending);
    EXPECT_EQ(world.quality.Level().shadowDistance, 40.0f);
}

TEST(ReflectionProbeQueueTest, WithoutQualitySettingsTheShadowDistanceReadsZeroAndIsLeftAlone)
{
    // No ProbeWorld here, because its quality member would supply the settings that this test
    // needs to be absent. The assertion guards that precondition against leftovers from other
    // tests.
    ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
    EXPECT_EQ(GetProbeSettingsShadowDistance(), 0.0f);
    SetProbeSettingsShadowDistance(5.0f);
    // The 5 was dropped, not stored anywhere, so the getter still gives 0.
    EXPECT_EQ(GetProbeSettingsShadowDistance(), 0.0f);
}

TEST(ReflectionProbeQueueTest, ARenderIntoATargetTextureAcceptsTheNextRequest)
{
    ProbeWorld world;
    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    // The test owns this texture and destroys it itself at the end. It is set up as a cube of 16,
    // the resolution MakeProbe gives the probe.
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    target->SetDimension(kTexDimCube);
    target->SetWidth(16);
    target->SetHeight(16);
    world.Manager().RequestRender(probe, kReflectionProbeAllFacesAtOnce, target, false);
    // Three updates, one for each step that this mode queues.
    for (int32_t update = 0; update < 3; ++update)
        UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    EXPECT_FALSE(probe.m_RenderPending);
    // The result went to the target, so the probe's own texture was not created and is not marked
    // valid. Only the pending flag decides whether the next request is taken.
    EXPECT_FALSE(probe.m_RealtimeTextureValid);
    EXPECT_EQ(probe.m_RealtimeTexture, nullptr);
    world.Manager().RequestRender(probe, kReflectionProbeAllFacesAtOnce, nullptr, false);
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 3u);
    EXPECT_TRUE(probe.m_RenderPending);
    // The request still queued was made with a null target, so it does not refer to this texture.
    DestroySingleObject(target);
}

TEST(ReflectionProbeQueueTest, ADestroyedProbeLosesItsQueueAndItsRenderDataGoesBackToThePool)
{
    ProbeWorld world;
    ReflectionProbe& doomed = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    ReflectionProbe& other = world.MakeProbe(Vector3f(3, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    world.Manager().RequestRender(doomed, kReflectionProbeAllFacesAtOnce, nullptr, false);
    world.Manager().RequestRender(other, kReflectionProbeAllFacesAtOnce, nullptr, false);
    UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    // Only the first probe has started, so the pool holds one record and it is in use.
    ASSERT_EQ(world.Manager().GetRenderDataList().size(), 1u);
    EXPECT_EQ(world.Manager().GetRenderDataList()[0]->free, 0);
    // Two requests of three steps make 6 entries, and one update has taken 1.
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 5u);

    GameObject* object = doomed.GetGameObjectPtr();
    // The object leaves the fixture's list before it is destroyed, or the fixture's destructor
    // would destroy it a second time. Its pointer is fetched beforehand because doomed is a
    // dangling reference afterwards.
    world.objects.erase(std::find(world.objects.begin(), world.objects.end(), object));
    DestroyGameObjectForTests(object);
    // The two steps left for the destroyed probe are gone, and the three of the other probe stay.
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 3u);
    EXPECT_EQ(world.Manager().GetProbes().size(), 1u);
    EXPECT_EQ(world.Manager().GetRenderDataList()[0]->free, 1);
    // The other probe has the same format and takes the freed record.
    for (int32_t update = 0; update < 3; ++update)
        UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    // Still one record after a complete second render, which shows that the pool reused the freed
    // one and did not grow.
    EXPECT_EQ(world.Manager().GetRenderDataList().size(), 1u);
    EXPECT_FALSE(other.m_RenderPending);
    EXPECT_TRUE(other.m_RealtimeTextureValid);
}

TEST(ReflectionProbeQueueTest, ZeroBouncesRenderNothingAndTheProbeTakesTheNextRequest)
{
    ProbeWorld world;
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
    settings->Reset();
    // Zero bounces hold here because CheckConsistency is not called; it would raise them to 1.
    settings->SetReflection(0, 128);
    SetManagerInContext(kRenderSettingsSlot, settings);
    ReflectionProbe& probe = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1, kReflectionProbeRealtime);
    world.Manager().RequestRender(probe, kReflectionProbeNoTimeSlicing, nullptr, false);
    UpdateReflectionProbes(GetGfxDevice(), world.Manager());
    // Both flags must clear although nothing was drawn. If the probe stayed pending, the request
    // below would be ignored.
    EXPECT_FALSE(probe.m_RenderPending);
    EXPECT_FALSE(probe.m_Immediate);
    EXPECT_FALSE(probe.m_RealtimeTextureValid);
    // The camera is made on first use, so its absence in a fresh manager proves that no render
    // began.
    EXPECT_EQ(world.Manager().GetProbeCamera(), nullptr) << "nothing was rendered";
    world.Manager().RequestRender(probe, kReflectionProbeAllFacesAtOnce, nullptr, false);
    EXPECT_EQ(world.Manager().GetQueuedRequestCount(), 3u);
    // The slot is emptied before the settings are destroyed, so the context never points at a dead
    // object.
    SetManagerInContext(kRenderSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

TEST(ReflectionProbeBlendTest, CardProbesGetTheirOwnRecordsWithTheirAxesOverTheirScale)
{
    ProbeWorld world;
    ReflectionProbe& cube = world.MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& card = world.MakeProbe(Vector3f(1, 2, 3), Vector3f(2, 2, 2));
    // The type is changed after creation, and RebuildRecords then sorts the probe into the card
    // lists.
    card.m_Type = kReflectionProbeCard;
    // Turned half way round y: its x axis points along -x, its forward along -z.
    TransformOf(card.GetGameObject()).SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    TransformOf(card.GetGameObject()).SetLocalScale(Vector3f(4.0f, 0.001f, 1.0f));
    world.Manager().RebuildRecords();
    // Cube and card records are numbered separately, so both probes have index 0. An index means
    // something only together with the probe's type.
    EXPECT_EQ(cube.m_RecordIndex, 0);
    EXPECT_EQ(card.m_RecordIndex, 0);
    ASSERT_EQ(world.Manager().GetCubeRecords().size(), 1u);
    ASSERT_EQ(world.Manager().GetCardRecords().size(), 1u);
    const ReflectionProbeCardTransform& t = world.Manager().GetCardTransforms()[0];
    EXPECT_NEAR(t.position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(t.forward.z, -1.0f, 1e-5f);
    const ReflectionProbeCardRecord& r = world.Manager().GetCardRecords()[0];
    // Each axis is divided by its scale: the turned x axis (-1, 0, 0) over 4 gives -0.25. In y,
    // 0.001 is raised to 0.01, and 1 / 0.01 gives 100, which keeps a flat card from producing huge
    // or infinite values.
    EXPECT_NEAR(r.axisX.x, -0.25f, 1e-5f);
    // A scale below 0.01 counts as 0.01.
    EXPECT_NEAR(r.axisY.y, 100.0f, 1e-3f);
    // Card probes never take part in a renderer's cube probe choice.
    const ReflectionProbeBlend blend = world.Blend(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)), 1);
    // The bounds sit on the card's centre and outside the cube probe, whose box ends at y = 1
    // while they start at 1.5. The card is thus the only candidate, and the default must still
    // win.
    EXPECT_TRUE(SameSlot(blend.probes[0], world.Manager().GetDefaultBlend().probes[0]));
}
