// Tree wind: zones and what they contribute, the manager's frame step over global and local winds,
// and the simulation's first step, gusts and output block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Meshes/TreeWind.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    class TestZone : public WindZone
    {
    public:
        TestZone(int32_t zoneMode, const Vector3f& position, const Vector3f& forward, float zoneRadius, float zoneStrength)
            : m_Position(position), m_Forward(forward)
        {
            mode = zoneMode;
            radius = zoneRadius;
            strength = zoneStrength;
        }
        Vector3f GetWorldPosition() const override { return m_Position; }
        Vector3f GetWorldForward() const override { return m_Forward; }

    private:
        Vector3f m_Position;
        Vector3f m_Forward;
    };

    // Every curve rises linearly from its base to base + 1 over the strength range.
    void FillParameters(TreeWind& wind)
    {
        for (int c = 0; c < TreeWind::kCurveCount; ++c)
            for (int p = 0; p < TreeWind::kCurvePoints; ++p)
                wind.params[c * TreeWind::kCurvePoints + p] = 0.5f * float(c + 1) + float(p) / 9.0f;
        wind.params[TreeWind::kParamGlobalHeight] = 3.0f;
        wind.params[TreeWind::kParamLeaf1TwitchSharpness] = 4.0f;
        wind.params[TreeWind::kParamGustFrequency] = 60.0f;
        wind.params[TreeWind::kParamGustStrengthMax] = 0.6f;
        wind.params[TreeWind::kParamGustStrengthMin] = 0.2f;
        wind.params[TreeWind::kParamGustDurationMax] = 0.5f;
        wind.params[TreeWind::kParamGustDurationMin] = 0.1f;
        wind.params[TreeWind::kParamGustRiseScalar] = 0.2f;
        wind.params[TreeWind::kParamGustFallScalar] = 0.3f;
        wind.params[TreeWind::kParamBranchAnchor + 1] = 1.0f;
        wind.params[TreeWind::kParamBranchAnchorLength] = 2.0f;
    }

    const AABB kTreeBox(Vector3f(10.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f));
}

TEST(TreeWind, ZonesContributeByModeAndReach)
{
    EXPECT_EQ(WindZone::GetZoneCount(), 0u);
    const struct
    {
        const char* what;
        int32_t mode;
        Vector3f position, forward;
        float radius;
        bool reaches;
        Vector3f direction;
    } cases[] = {
        { "directional, forward normalised", kWindZoneDirectional, Vector3f(50, 0, 0), Vector3f(0, 0, 2), 0.0f, true, Vector3f(0, 0, 1) },
        { "spherical, out of reach", kWindZoneSpherical, Vector3f(0, 3, 0), Vector3f(0, 0, 1), 8.0f, false, Vector3f() },
        // 9 units from the box's nearest face; the falloff only decides that it reaches.
        { "spherical, in reach", kWindZoneSpherical, Vector3f(0, 3, 0), Vector3f(0, 0, 1), 9.5f, true, Vector3f(1, 0, 0) },
        { "spherical, inside the box", 7, Vector3f(10, 3, 0), Vector3f(0, 0, 1), 1.0f, true, Vector3f(0, 0, 0) },
        { "spherical, no radius", kWindZoneSpherical, Vector3f(10, 3, 0), Vector3f(0, 0, 1), 0.0f, false, Vector3f() },
    };
    for (const auto& c : cases)
    {
        TestZone zone(c.mode, c.position, c.forward, c.radius, 0.75f);
        float out[4] = { 9, 9, 9, 9 };
        ASSERT_EQ(ComputeWindVector(zone, kTreeBox, out), c.reaches) << c.what;
        if (!c.reaches)
            continue;
        // The spherical target is the box centre raised by half its height: (10, 3, 0).
        EXPECT_NEAR(out[0], c.direction.x, 1e-6f) << c.what;
        EXPECT_NEAR(out[1], c.direction.y, 1e-6f) << c.what;
        EXPECT_NEAR(out[2], c.direction.z, 1e-6f) << c.what;
        EXPECT_EQ(out[3], 0.75f) << c.what;
    }
    EXPECT_EQ(WindZone::GetZoneCount(), 0u) << "zones leave the list with their owner";

    TestZone north(kWindZoneDirectional, Vector3f(), Vector3f(0, 0, 1), 0.0f, 2.0f);
    TestZone east(kWindZoneDirectional, Vector3f(), Vector3f(1, 0, 0), 0.0f, 1.0f);
    TestZone near(kWindZoneSpherical, Vector3f(0, 3, 0), Vector3f(0, 0, 1), 20.0f, 3.0f);
    TestZone far(kWindZoneSpherical, Vector3f(-100, 0, 0), Vector3f(0, 0, 1), 20.0f, 5.0f);
    EXPECT_EQ(WindZone::GetZoneCount(), 4u);
    const Vector3f directional = SumWindZones(kTreeBox, kWindZoneDirectional);
    EXPECT_NEAR(directional.x, 1.0f, 1e-6f);
    EXPECT_NEAR(directional.z, 2.0f, 1e-6f);
    const Vector3f spherical = SumWindZones(kTreeBox, kWindZoneSpherical);
    EXPECT_NEAR(spherical.x, 3.0f, 1e-6f);
    EXPECT_NEAR(spherical.y, 0.0f, 1e-6f);
}

TEST(TreeWind, TheManagerFollowsTheZonesOfFlaggedWinds)
{
    ASSERT_NE(GetTreeWindManager(), nullptr) << "made at start-up";
    EXPECT_STREQ(GetTreeWindManager()->GetLocalWindPool()->GetName(), "TreeLocalWind");
    EXPECT_EQ(GetTreeWindManager()->GetLocalWindPool()->GetBubbleSize() % 4096, 0u);

    TreeWindManager manager;
    TreeWind global;
    FillParameters(global);
    global.SetDirectionAndStrength(0, 0, 1, 0.5f);
    manager.AddGlobalWind(&global);
    manager.AddGlobalWind(&global);
    EXPECT_EQ(manager.GetGlobalWindCount(), 1u);
    TreeLocalWind* local = manager.CreateLocalWind(kTreeBox);
    ASSERT_NE(local, nullptr);
    local->wind.SetDirectionAndStrength(0, 1, 0, 0.25f);

    // No zones: flagged winds get strength 0 and keep their direction.
    manager.RequestGlobalUpdate(&global);
    local->needsUpdate = true;
    manager.Update(1.0f);
    EXPECT_EQ(global.GetTargetStrength(), 0.0f);
    EXPECT_EQ(global.GetTargetDirection(), Vector3f(0, 0, 1));
    EXPECT_EQ(local->wind.GetTargetStrength(), 0.0f);
    EXPECT_EQ(local->wind.GetTargetDirection(), Vector3f(0, 1, 0));
    EXPECT_FALSE(local->needsUpdate);

    // With zones: the global wind follows the directional zone, the local one the sphere that
    // reaches its tree. The global sum is taken again once an update has passed.
    TestZone west(kWindZoneDirectional, Vector3f(), Vector3f(-2, 0, 0), 0.0f, 0.4f);
    TestZone gustZone(kWindZoneSpherical, Vector3f(0, 3, 0), Vector3f(0, 0, 1), 12.0f, 0.8f);
    EXPECT_NEAR(manager.GetGlobalWindVector().x, -0.4f, 1e-6f);
    {
        TestZone passing(kWindZoneDirectional, Vector3f(), Vector3f(-1, 0, 0), 0.0f, 0.1f);
        EXPECT_NEAR(manager.GetGlobalWindVector().x, -0.4f, 1e-6f) << "cached until the next update";
    }
    manager.RequestGlobalUpdate(&global);
    local->needsUpdate = true;
    manager.Update(2.0f);
    EXPECT_EQ(global.GetTargetDirection(), Vector3f(-1, 0, 0));
    EXPECT_FLOAT_EQ(global.GetTargetStrength(), 0.4f);
    EXPECT_EQ(local->wind.GetTargetDirection(), Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(local->wind.GetTargetStrength(), 0.8f);
    EXPECT_EQ(global.GetLastTime(), 2.0);

    // Unflagged winds only move their time: the output stays.
    float before[TreeWind::kOutputCount][4];
    std::memcpy(before, global.GetOutput(), sizeof(before));
    manager.Update(3.0f);
    EXPECT_EQ(global.GetLastTime(), 3.0);
    EXPECT_EQ(local->wind.GetLastTime(), 3.0);
    EXPECT_EQ(std::memcmp(before, global.GetOutput(), sizeof(before)), 0);

    manager.DestroyLocalWind(local);
    manager.RemoveGlobalWind(&global);
    EXPECT_EQ(manager.GetLocalWindCount(), 0u);
    EXPECT_EQ(manager.GetGlobalWindCount(), 0u);
}

TEST(TreeWind, AdvanceStepsTransitionsAndOscillators)
{
    TreeWind wind;
    FillParameters(wind);
    wind.strengthResponse = 2.0f;
    wind.directionResponse = 1.0f;
    // The first advance has dt 0: no phase moves.
    wind.SetDirectionAndStrength(0, 0, 1, 0.5f);
    wind.Advance(true, 10.0);
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutGlobal][0], 0.0f);
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutBranch][0], 0.0f);
    EXPECT_EQ(wind.GetLastTime(), 10.0);

    // The transitions started at time 0 (no earlier advance) and are done by now.
    EXPECT_NEAR(wind.GetStrength(), 0.5f, 1e-6f);
    EXPECT_NEAR(wind.GetDirection().z, 1.0f, 1e-6f);
    const float e = wind.GetEffectiveStrength();
    EXPECT_FLOAT_EQ(e, 0.5f);
    // One second later each phase advanced by its rate curve at the effective strength.
    wind.Advance(true, 11.0);
    const float globalRate = 0.5f + e * 9.0f / 9.0f;
    EXPECT_NEAR(wind.GetOutput()[TreeWind::kOutGlobal][0], globalRate, 1e-5f);
    EXPECT_NEAR(wind.GetOutput()[TreeWind::kOutGlobal][2], 3.0f, 0.0f);
    EXPECT_NEAR(wind.GetOutput()[TreeWind::kOutLeaf1Twitch][1], 0.25f, 1e-7f) << "a reciprocal";
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutLeaf2Twitch][1], 1.0f) << "the reciprocal of 0 is 1";
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutWindVector][3], e);
    // The anchor: (0, 1, 0) + direction * length * scale.
    EXPECT_NEAR(wind.GetOutput()[TreeWind::kOutBranchAnchor][1], 1.0f, 1e-6f);
    EXPECT_NEAR(wind.GetOutput()[TreeWind::kOutBranchAnchor][2], 2.0f, 1e-6f);

    // A new strength eases from the current one: d = 1, so the transition takes the strength
    // response (2 s) from the last advance; halfway through it the strength is halfway there.
    wind.SetDirectionAndStrength(0, 0, 1, 1.5f);
    wind.Advance(true, 12.0);
    EXPECT_NEAR(wind.GetStrength(), 1.0f, 1e-5f);
    EXPECT_EQ(wind.GetEffectiveStrength(), 1.0f) << "clamped";

    // A direction change passes through the halfway direction.
    wind.SetDirectionAndStrength(1, 0, 0, 1.5f);
    wind.Advance(true, 12.25);
    const Vector3f turning = wind.GetDirection();
    EXPECT_GT(turning.x, 0.0f);
    EXPECT_GT(turning.z, 0.0f);
    EXPECT_NEAR(Magnitude(turning), 1.0f, 1e-5f);
    wind.Advance(true, 20.0);
    EXPECT_NEAR(wind.GetDirection().x, 1.0f, 1e-6f);

    // Disabled: the resting output, and the enabled flag off on the block.
    wind.Advance(false, 21.0);
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutWindVector][0], 1.0f);
    EXPECT_EQ(wind.GetOutput()[TreeWind::kOutWindVector][3], 0.0f);
    ShaderPropertyBlock block;
    wind.ApplyTo(block);
    EXPECT_EQ(block.GetEntryCount(), size_t(TreeWind::kOutputCount) + 1);
    const float* enabled = block.GetFloat(MakePropertyName("_WindEnabled"));
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(*enabled, 0.0f);
    const float* vector = block.GetVector(MakePropertyName("_TreeWindVector"));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector[0], 1.0f);
    EXPECT_STREQ(TreeWind::GetPropertyName(TreeWind::kOutAnimation), "_TreeWindAnimation");
}

TEST(TreeWind, GustsFollowTheSeededGenerator)
{
    auto run = [](uint32_t seed, std::vector<float>& gusts) {
        TreeWind::SeedGustRandom(seed);
        TreeWind wind;
        FillParameters(wind);
        wind.gusting = true;
        wind.SetDirectionAndStrength(1, 0, 0, 0.2f);
        std::vector<uint8_t> blocks;
        for (int frame = 0; frame <= 240; ++frame)
        {
            wind.Advance(true, frame / 30.0);
            gusts.push_back(wind.GetGust());
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(wind.GetOutput());
            blocks.insert(blocks.end(), bytes, bytes + sizeof(wind.GetOutput()));
        }
        return blocks;
    };
    std::vector<float> first, again, other;
    const std::vector<uint8_t> a = run(0, first);
    const std::vector<uint8_t> b = run(0, again);
    const std::vector<uint8_t> c = run(12345, other);
    EXPECT_EQ(a, b) << "a fixed seed gives a fixed output block";
    EXPECT_NE(first, other) << "another seed gives other gusts";
    float highest = 0.0f;
    for (float g : first)
    {
        EXPECT_GE(g, 0.0f);
        EXPECT_LE(g, 1.0f - 0.2f + 1e-6f) << "capped at 1 - strength";
        highest = std::max(highest, g);
    }
    EXPECT_GT(highest, 0.1f) << "gusts happen at this frequency";
    TreeWind::SeedGustRandom(0);

    // Without the gust flag there are none.
    TreeWind calm;
    FillParameters(calm);
    for (int frame = 0; frame < 60; ++frame)
        calm.Advance(true, frame / 30.0);
    EXPECT_EQ(calm.GetGust(), 0.0f);
}
