// Collisions: the planes-mode response (mirror, slide, damping, lifetime loss, kill speed, first plane
// only, contact on the line of motion, particles moving away left alone), world mode through a
// recording raycaster (exact rays, the raycast windows, the plane cache and its world-space planes,
// its bound), collision sub-emitters with the death ones of killed particles, and the
// "OnParticleCollision" messages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

namespace ParticleCollisionTests
{
    // Seconds per step. The start positions below are chosen from it: at speed 1 a particle covers
    // 0.02 in a step.
    const float kStep = 0.02f;

    struct Particle
    {
        Vector3f position;
        Vector3f velocity;
    };

    // A stopped world-space system holding exactly the given particles, long-lived and just born.
    ParticleSystem& MakeHolder(ParticleTestWorld& world, const std::vector<Particle>& particles)
    {
        ParticleSystem& system = MakeTestEmitter(world, "holder", 0.0f);
        // Without this the positions would be taken relative to the emitter; world space lets the
        // tests compare them with the planes directly.
        system.GetReadOnlyState().moveWithTransform = false;
        system.GetCollisionModule().SetEnabled(true);
        ParticleSystemParticles& ps = system.GetParticles();
        ps.EnsureCapacityForAdd(particles.size());
        ps.SetParticleCount(particles.size());
        for (size_t i = 0; i < particles.size(); ++i)
        {
            ps.position[i] = particles[i].position;
            ps.velocity[i] = particles[i].velocity;
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = 0.0f;
            ps.size[i] = 1.0f;
            ps.color[i] = ColorRGBA32(255, 255, 255, 255);
            ps.randomSeed[i] = uint32_t(i);
            ps.age[i] = 0.001f;
            // An inverse lifetime of 0.001 means a start lifetime of 1000, so no particle dies of
            // age during a test unless collisions take lifetime from it.
            ps.inverseStartLifetime[i] = 0.001f;
        }
        return system;
    }

    // One collision step as the core runs it: planes prepared, the step, planes released.
    void Step(ParticleSystem& system, int32_t budget = 0)
    {
        CollisionModule& collision = system.GetCollisionModule();
        ParticleSystemState& state = system.GetState();
        // The budget is written anew for each step, since Update takes the rays it casts out of
        // this field.
        state.stepRaycastBudget = budget;
        // Update reads the planes from the state, so they are prepared just before it and released
        // right after; once released, collisionPlanes is null again.
        collision.PreparePlanes(system.GetReadOnlyState(), state);
        collision.Update(system, 0, kStep);
        CollisionModule::ReleasePlanes(state);
    }

    // A plane object whose up axis is the normal, through point.
    void AddPlane(ParticleTestWorld& world, ParticleSystem& system, int slot, const Vector3f& point, const Vector3f& normal)
    {
        GameObject& object = world.MakeObject("plane");
        Transform& transform = TransformOf(object);
        const Vector3f up(0.0f, 1.0f, 0.0f);
        // The cross product is the axis that turns up into the normal, and its length is the sine
        // of the angle. For normal (1, 0, 0) it is (0, 0, -1) with s = 1, and atan2(1, 0) gives a
        // quarter turn.
        const Vector3f axis = Cross(up, normal);
        const float s = Magnitude(axis);
        // A normal parallel to up gives a zero axis, which cannot be divided by its length. Up
        // itself then needs no rotation, and straight down takes half a turn about x.
        const Quaternionf rotation = s > 1e-6f ? AxisAngleToQuaternion(axis / s, std::atan2(s, Dot(up, normal)))
                                               : (Dot(up, normal) > 0.0f ? Quaternionf() : AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 3.14159265f));
        transform.SetPositionAndRotation(point, rotation);
        system.GetCollisionModule().planes[slot] = PPtr<Transform>(transform.GetInstanceID());
    }

    void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    TEST(ParticleCollision, PlanesModeResponds)
    {
        struct Case
        {
            const char* name;
            float bounce;
            float dampen;
            // Compared with the speed left after bounce and dampen; a particle strictly slower is
            // killed.
            float minKillSpeed;
            bool secondPlane; // a plane at x = 0 facing +x, also within reach
            Particle particle;
            bool survives;
            Vector3f position;
            Vector3f velocity;
        };
        // The response undoes the motion until the centre is 0.01 from the plane, then spends the
        // same time at the new velocity. In the first case y = 0.005 is 0.005 too deep, which at
        // speed 2 took 0.0025 seconds: contact is at (-0.0025, 0.01), and 0.0025 seconds at (1, 2)
        // lead to (0, 0.015). With dampen 0.5 the new velocity is (0.5, 1), hence (-0.00125,
        // 0.0125). At y = -0.03 the way back is 0.04 at speed 1, giving 0.01 + 0.04 = 0.05.
        const Case cases[] = {
            { "bounce 1 and dampen 0 mirror the velocity", 1.0f, 0.0f, 0.0f, false, { { 0, 0.005f, 0 }, { 1, -2, 0 } }, true, { 0, 0.015f, 0 },
                { 1, 2, 0 } },
            { "bounce 0 removes the normal part", 0.0f, 0.0f, 0.0f, false, { { 0, 0.005f, 0 }, { 1, -2, 0 } }, true, { 0, 0.01f, 0 },
                { 1, 0, 0 } },
            { "dampen 0.5 halves the speed", 1.0f, 0.5f, 0.0f, false, { { 0, 0.005f, 0 }, { 1, -2, 0 } }, true, { -0.00125f, 0.0125f, 0 },
                { 0.5f, 1, 0 } },
            { "past the plane: contact at the radius along the motion", 1.0f, 0.0f, 0.0f, false, { { 0, -0.03f, 0 }, { 0, -1, 0 } }, true,
                { 0, 0.05f, 0 }, { 0, 1, 0 } },
            { "moving away is left alone", 1.0f, 0.0f, 0.0f, false, { { 0, 0.005f, 0 }, { 0, 2, 0 } }, true, { 0, 0.005f, 0 }, { 0, 2, 0 } },
            { "out of reach is left alone", 1.0f, 0.0f, 0.0f, false, { { 0, 0.5f, 0 }, { 0, -2, 0 } }, true, { 0, 0.5f, 0 }, { 0, -2, 0 } },
            { "of two planes in reach only the first", 1.0f, 0.0f, 0.0f, true, { { 0.005f, 0.005f, 0 }, { -1, -1, 0 } }, true,
                { 0.005f, 0.015f, 0 }, { -1, 1, 0 } },
            { "minKillSpeed 1 kills at 0.9", 1.0f, 0.1f, 1.0f, false, { { 0, 0.005f, 0 }, { 0, -1, 0 } }, false, {}, {} },
            { "minKillSpeed 1 keeps exactly 1", 1.0f, 0.0f, 1.0f, false, { { 0, 0.005f, 0 }, { 0, -1, 0 } }, true, { 0, 0.015f, 0 }, { 0, 1, 0 } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ParticleTestWorld world;
            ParticleSystem& system = MakeHolder(world, { c.particle });
            CollisionModule& collision = system.GetCollisionModule();
            collision.bounce = c.bounce;
            collision.dampen = c.dampen;
            collision.minKillSpeed = c.minKillSpeed;
            AddPlane(world, system, 0, Vector3f(0, 0, 0), Vector3f(0, 1, 0));
            // Slot 3 leaves empty slots between the two planes. The particle is in reach of both,
            // but its x velocity must stay -1, because the floor in slot 0 is answered and the
            // search ends there.
            if (c.secondPlane)
                AddPlane(world, system, 3, Vector3f(0, 0, 0), Vector3f(1, 0, 0));
            Step(system);
            ASSERT_EQ(system.GetParticleCount(), c.survives ? 1u : 0u);
            if (!c.survives)
                continue;
            ExpectNear(system.GetParticles().position[0], c.position, 1e-5f);
            ExpectNear(system.GetParticles().velocity[0], c.velocity, 1e-5f);
        }
    }

    TEST(ParticleCollision, PlanesModeLifetimeLossKillsAtTheFourthCollisionAndRecordsNoEvents)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeHolder(world, { { { 0, 0.005f, 0 }, { 0, -1, 0 } } });
        CollisionModule& collision = system.GetCollisionModule();
        // Each hit adds a quarter of the start lifetime to the age. From an age near 0 three hits
        // reach about 750 of 1000 and the fourth passes the end.
        collision.energyLossOnCollision = 0.25f;
        collision.collisionMessages = true;
        // A plane left null and one whose object is gone are skipped.
        collision.planes[0] = PPtr<Transform>(0);
        // Placed in slot 1, so that the step has to pass over the null slot 0 to find it.
        AddPlane(world, system, 1, Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        for (int hit = 1; hit <= 4; ++hit)
        {
            SCOPED_TRACE(hit);
            ASSERT_EQ(system.GetParticleCount(), 1u);
            // After a bounce the particle moves away from the plane and would not collide again,
            // so both values are set back before each hit.
            system.GetParticles().position[0] = Vector3f(0, 0.005f, 0);
            system.GetParticles().velocity[0] = Vector3f(0, -1, 0);
            Step(system);
            EXPECT_EQ(system.GetParticleCount(), hit < 4 ? 1u : 0u);
        }
        EXPECT_TRUE(system.GetParticles().GetUsesCollisionEvents());
        EXPECT_TRUE(system.GetParticles().GetCurrentCollisionEvents().empty());
        EXPECT_EQ(system.GetState().collisionPlanes, nullptr);
    }

    // Answers each segment crossing the plane n·x + d = 0 from its front, and records every call.
    class RecordingRaycast : public IRaycast
    {
    public:
        struct Call
        {
            // Taken from the segments' userWord, which here carries the particle index; last is
            // inclusive.
            uint32_t first;
            uint32_t last;
            size_t count;
            bool staticOnly;
        };

        Vector3f normal = Vector3f(0, 1, 0);
        float d = 0.0f;
        // Reported instead of the plane's normal (a surface along the motion), when not zero.
        Vector3f reportedNormal = Vector3f(0, 0, 0);
        int32_t colliderID = 5;
        int32_t bodyID = 5;
        std::vector<Call> calls;

        size_t CastSegments(const RaycastSegment* segments, size_t segmentCount, RaycastSegmentHit* hits, size_t hitCapacity, uint32_t,
            bool staticOnly, int32_t) override
        {
            // The first and last segment are read without a check, so a call needs at least one
            // segment.
            calls.push_back({ segments[0].userWord, segments[segmentCount - 1].userWord, segmentCount, staticOnly });
            size_t written = 0;
            for (size_t s = 0; s < segmentCount && written < hitCapacity; ++s)
            {
                const float s0 = Dot(normal, segments[s].start) + d;
                const float s1 = Dot(normal, segments[s].end) + d;
                // A hit needs a start strictly in front and an end on or behind the plane. This
                // also keeps s0 - s1 above zero for the division below.
                if (!(s0 > 0.0f && s1 <= 0.0f))
                    continue;
                RaycastSegmentHit& hit = hits[written++];
                hit.segmentIndex = int32_t(s);
                // From y = 0.01 to y = -0.01 the fraction is 0.01 / 0.02 = 0.5, so the point is
                // the middle of the segment.
                hit.point = segments[s].start + (segments[s].end - segments[s].start) * (s0 / (s0 - s1));
                hit.normal = SqrMagnitude(reportedNormal) > 0.0f ? reportedNormal : normal;
                hit.colliderInstanceID = colliderID;
                hit.bodyInstanceID = bodyID;
            }
            return written;
        }
        // The single-ray queries report no hit: the collision tests go through CastSegments alone.
        bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, RaycastHit&) override { return false; }
        void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<RaycastHit>&) override {}
        GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    };

    struct ScopedRaycast
    {
        // The previous module is read in the initialiser, before the body replaces it. The
        // raycaster must be declared before this guard, and the world after it, so that the world
        // is torn down while the raycaster is still installed.
        explicit ScopedRaycast(IRaycast* raycast) : previous(GetRaycastModule()) { SetRaycastModule(raycast); }
        // Runs on an early return from a failed ASSERT as well, so the next test does not meet a
        // pointer to a dead raycaster.
        ~ScopedRaycast() { SetRaycastModule(previous); }
        IRaycast* previous;
    };

    // Falling through y = 0 during the last step: from (x, 0.01, z) to (x, -0.01, z).
    Particle Falling(float x, float z) { return { { x, -0.01f, z }, { 0, -1, 0 } }; }

    TEST(ParticleCollision, WorldModeExactRaysBounceAndASurfaceAlongTheMotionIsSkipped)
    {
        struct Case
        {
            const char* name;
            Vector3f reportedNormal;
            Vector3f velocity;
            float y;
        };
        // In the first case the particle meets y = 0 halfway through the step and rises for the
        // remaining 0.01 seconds at speed 1, to about 0.01. In the second the normal is at right
        // angles to the motion, so a contact time divided by their dot product would not be
        // finite; position and velocity stay as they were.
        const Case cases[] = {
            { "a floor crossed in the step mirrors the particle", Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.01001f },
            { "a normal across the motion gives no contact", Vector3f(1, 0, 0), Vector3f(0, -1, 0), -0.01f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            RecordingRaycast raycast;
            raycast.reportedNormal = c.reportedNormal;
            ScopedRaycast installed(&raycast);
            ParticleTestWorld world;
            ParticleSystem& system = MakeHolder(world, { Falling(0.1f, 0.1f) });
            // Type 1 selects world mode, which casts rays in place of testing the plane slots.
            system.GetCollisionModule().type = 1;
            // With the default quality the ray is cast even though the budget is 0.
            Step(system, 0);
            ASSERT_EQ(raycast.calls.size(), 1u);
            EXPECT_FALSE(raycast.calls[0].staticOnly);
            ASSERT_EQ(system.GetParticleCount(), 1u);
            const Vector3f position = system.GetParticles().position[0];
            EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
            EXPECT_NEAR(position.y, c.y, 1e-5f);
            ExpectNear(system.GetParticles().velocity[0], c.velocity, 1e-5f);
            EXPECT_EQ(system.GetCollisionModule().GetPlaneCache().GetEntryCount(), 0u);
        }
    }

    TEST(ParticleCollision, RaycastWindowsAdvanceByTheBudgetAndWrap)
    {
        RecordingRaycast raycast;
        ScopedRaycast installed(&raycast);
        ParticleTestWorld world;
        // High above the floor: nothing is hit, only the windows matter.
        std::vector<Particle> particles(100, Particle{ { 0, 5, 0 }, { 0, -1, 0 } });
        ParticleSystem& system = MakeHolder(world, particles);
        system.GetCollisionModule().type = 1;
        system.GetCollisionModule().quality = 1;
        // Half-open ranges of particle indices. The fourth window ends at 100 with 10 rays and
        // does not wrap inside the step; the fifth starts again at 0.
        const uint32_t windows[][2] = { { 0, 30 }, { 30, 60 }, { 60, 90 }, { 90, 100 }, { 0, 30 } };
        for (size_t u = 0; u < 5; ++u)
            Step(system, 30);
        ASSERT_EQ(raycast.calls.size(), 5u);
        for (size_t u = 0; u < 5; ++u)
        {
            SCOPED_TRACE(u);
            EXPECT_EQ(raycast.calls[u].first, windows[u][0]);
            EXPECT_EQ(raycast.calls[u].last + 1, windows[u][1]);
            EXPECT_EQ(raycast.calls[u].count, size_t(windows[u][1] - windows[u][0]));
            // The budgeted rays ask for static colliders: their planes are kept for later steps,
            // and the plane of a moving collider would no longer match it.
            EXPECT_TRUE(raycast.calls[u].staticOnly);
        }
        // What a step leaves of the budget: 30 given, 10 cast in the last window but one.
        system.GetState().raycastWindowStart = 90;
        // Ten particles remain from index 90, so 30 - 10 = 20 rays stay in the budget.
        system.GetState().stepRaycastBudget = 30;
        system.GetCollisionModule().Update(system, 0, kStep);
        EXPECT_EQ(system.GetState().stepRaycastBudget, 20);
    }

    TEST(ParticleCollision, CachedPlanesAnswerWithoutRaysByCellAndDirection)
    {
        struct Case
        {
            const char* name;
            Particle second; // answered from the cache with a budget of 0
            bool bounces;
        };
        // The cases fit cells 0.5 wide: x = 0.1 and x = 0.4 fall in one cell, x = 0.6 in the next.
        const Case cases[] = {
            { "another point of the cell moving the same way shares the entry", Falling(0.4f, 0.3f), true },
            { "the same cell moving the other way does not", { { 0.4f, 0.01f, 0.3f }, { 0, 1, 0 } }, false },
            { "the next cell does not", Falling(0.6f, 0.3f), false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            RecordingRaycast raycast;
            ScopedRaycast installed(&raycast);
            ParticleTestWorld world;
            ParticleSystem& system = MakeHolder(world, { Falling(0.1f, 0.1f) });
            CollisionModule& collision = system.GetCollisionModule();
            collision.type = 1;
            collision.quality = 1;
            // One ray is allowed, and its hit fills the cache entry that the second step looks up.
            Step(system, 1);
            ASSERT_EQ(collision.GetPlaneCache().GetEntryCount(), 1u);
            // The cast ray is four cells long and bounces the first particle too.
            EXPECT_NEAR(system.GetParticles().velocity[0].y, 1.0f, 1e-5f);

            system.GetParticles().position[0] = c.second.position;
            system.GetParticles().velocity[0] = c.second.velocity;
            const Vector3f before = c.second.velocity;
            // With no budget left a bounce can come from the cache and from nowhere else; the call
            // count staying at 1 confirms it.
            Step(system, 0);
            EXPECT_EQ(raycast.calls.size(), 1u);
            EXPECT_NEAR(system.GetParticles().velocity[0].y, c.bounces ? -before.y : before.y, 1e-5f);
        }
    }

    TEST(ParticleCollision, AMovedLocalSpaceSystemMeetsCachedPlanesWhereTheyAre)
    {
        RecordingRaycast raycast;
        ScopedRaycast installed(&raycast);
        ParticleTestWorld world;
        ParticleSystem& system = MakeHolder(world, { Falling(0.1f, 0.1f) });
        // Positions are now local to the system while the cached planes are in world space, so the
        // step must convert between them.
        system.GetReadOnlyState().moveWithTransform = true;
        CollisionModule& collision = system.GetCollisionModule();
        collision.type = 1;
        collision.quality = 1;
        ParticleSystemState& state = system.GetState();
        // The matrices are set by hand because no frame runs to update them; the two must stay
        // inverses of each other.
        state.localToWorld.SetIdentity();
        state.worldToLocal.SetIdentity();
        Step(system, 1);
        ASSERT_EQ(collision.GetPlaneCache().GetEntryCount(), 1u);

        // The system has risen by one unit: the floor is now at local y = -1.
        state.localToWorld.SetTranslate(Vector3f(0, 1, 0));
        state.worldToLocal.SetTranslate(Vector3f(0, -1, 0));
        // Local y = -1.01 is world y = -0.01, so this is the same fall through the floor and the
        // same cache cell as before. A plane kept in local space would still lie at local y = 0
        // and be missed.
        system.GetParticles().position[0] = Vector3f(0.1f, -1.01f, 0.1f);
        system.GetParticles().velocity[0] = Vector3f(0, -1, 0);
        Step(system, 0);
        EXPECT_EQ(raycast.calls.size(), 1u);
        EXPECT_NEAR(system.GetParticles().velocity[0].y, 1.0f, 1e-5f);
        // Contact is at local y = -1, and the remaining 0.01 seconds at speed 1 lift the particle
        // to about -0.99.
        EXPECT_NEAR(system.GetParticles().position[0].y, -0.98999f, 1e-4f);
    }

    TEST(ParticleCollision, ThePlaneCacheEmptiesWhenANewEntryWouldPassItsBound)
    {
        struct Case
        {
            const char* name;
            bool hitCellAlreadyCached;
            size_t entriesAfter;
        };
        // A full cache is dropped as a whole, not entry by entry, so the new cell is left alone
        // with a count of 1. An overwrite adds no entry and must not trigger that.
        const Case cases[] = {
            { "a new cell empties the full cache first", false, 1 },
            { "an overwrite of a cached cell keeps it", true, CollisionModule::kMaxCachedPlanes },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            RecordingRaycast raycast;
            ScopedRaycast installed(&raycast);
            ParticleTestWorld world;
            ParticleSystem& system = MakeHolder(world, { Falling(0.1f, 0.1f) });
            CollisionModule& collision = system.GetCollisionModule();
            collision.type = 1;
            collision.quality = 1;
            PlaneCache& cache = collision.GetPlaneCache();
            const Vector4f plane(0, 1, 0, 0);
            const Vector3f down(0, -1, 0);
            size_t filled = 0;
            if (c.hitCellAlreadyCached)
            {
                // The key is where the falling segment starts, y = 0.01, with its direction, so
                // the step's hit writes over this entry.
                cache.Insert(Vector3f(0.1f, 0.01f, 0.1f), down, plane, 1, 1, collision.voxelSize);
                ++filled;
            }
            // Cell centres at x = 0.75, 1.25 and so on give each insert its own cell, and y = 100
            // keeps them away from the particle. The variable filled counts apart from k because
            // it may start at 1.
            for (int32_t k = 1; filled < CollisionModule::kMaxCachedPlanes; ++k, ++filled)
                cache.Insert(Vector3f(float(k) * 0.5f + 0.25f, 100.0f, 0.0f), down, plane, 1, 1, collision.voxelSize);
            ASSERT_EQ(cache.GetEntryCount(), CollisionModule::kMaxCachedPlanes);
            Step(system, 1);
            EXPECT_EQ(cache.GetEntryCount(), c.entriesAfter);
            EXPECT_NEAR(system.GetParticles().velocity[0].y, 1.0f, 1e-5f);
        }
    }

    ParticleSystem& MakeReceiver(ParticleTestWorld& world, const char* name, uint16_t burst)
    {
        ParticleSystem& target = MakeTestEmitter(world, name, 0.0f);
        AddTestBurst(target, 0.0f, burst);
        // Stopped and emptied, the target keeps its burst settings but has no particles of its
        // own, so later counts come from sub-emission.
        target.Stop();
        target.Clear(true);
        return target;
    }

    TEST(ParticleCollision, AKilledCollidingParticleFiresItsCollisionAndDeathTargets)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "falling", 0.0f);
        AddTestBurst(system, 0.0f, 2);
        system.GetShapeModule().SetEnabled(false);
        SetCurveConstant(system.GetInitialModule().startSpeed, 5.0f);
        system.GetReadOnlyState().looping = false;
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        // Every bounce kills: the speed after it stays below the kill speed.
        collision.minKillSpeed = 100.0f;
        // The plane faces back toward the emitter. Speed 5 covers 0.1 per step, so 0.3 is reached
        // well within the ten frames.
        AddPlane(world, system, 0, Vector3f(0, 0, 0.3f), Vector3f(0, 0, -1));
        ParticleSystem& onCollision = MakeReceiver(world, "collision", 3);
        ParticleSystem& onDeath = MakeReceiver(world, "death", 5);
        system.GetSubModule().SetEnabled(true);
        // Slot 2 answers collisions and slot 4 deaths.
        system.GetSubModule().subEmitters[2] = PPtr<ParticleSystem>(onCollision.GetInstanceID());
        system.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(onDeath.GetInstanceID());
        RunParticleFrames(10, kStep);
        EXPECT_EQ(system.GetParticleCount(), 0u);
        // Two particles times a burst of 3 make 6, and times 5 make 10: a death by kill speed
        // fires the death target on top of the collision one.
        EXPECT_EQ(onCollision.GetParticleCount(), 6u);
        EXPECT_EQ(onDeath.GetParticleCount(), 10u);
    }

    GenericHandlerBehaviour& AddListener(GameObject& object)
    {
        // The cast is valid because AddComponent is asked for this very class ID.
        return *static_cast<GenericHandlerBehaviour*>(AddComponent(object, GenericHandlerBehaviour::kClassID, nullptr, nullptr));
    }

    size_t CountCollisionMessages(const GenericHandlerBehaviour& listener)
    {
        size_t count = 0;
        for (const std::string& name : listener.m_Received)
            count += name == "OnParticleCollision" ? 1 : 0;
        return count;
    }

    TEST(ParticleCollision, CollisionMessagesGoOncePerReceiverOnEachSide)
    {
        struct Case
        {
            const char* name;
            bool bodyOnParent;        // the hit collider's body is its parent's
            bool destroyOther;        // a second hit receiver is destroyed before the frame ends
            bool systemInactive;
            size_t systemMessages;
            size_t colliderMessages;
            size_t parentMessages;
        };
        // Records are grouped by receiver, so twenty hits on one collider give one message to the
        // collider's side and one to the system's.
        const Case cases[] = {
            { "twenty particles on one collider", false, false, false, 1, 1, 0 },
            { "a collider under a body sends to the body's object", true, false, false, 1, 0, 1 },
            { "a destroyed receiver gets none, the other still does", false, true, false, 1, 1, 0 },
            { "an inactive system object sends nothing", false, false, true, 0, 0, 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            RecordingRaycast raycast;
            raycast.normal = Vector3f(0, 0, -1);
            raycast.d = 0.15f;
            ScopedRaycast installed(&raycast);
            ParticleTestWorld world;
            ParticleSystem& system = MakeTestEmitter(world, "sparks", 0.0f);
            AddTestBurst(system, 0.0f, 20);
            system.GetShapeModule().SetEnabled(false);
            SetCurveConstant(system.GetInitialModule().startSpeed, 5.0f);
            system.GetReadOnlyState().looping = false;
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
            collision.collisionMessages = true;
            GenericHandlerBehaviour& self = AddListener(system.GetGameObject());
            GameObject& parent = world.MakeObject("body");
            GameObject& collider = world.MakeObject("collider", &parent);
            GenericHandlerBehaviour& parentListener = AddListener(parent);
            GenericHandlerBehaviour& colliderListener = AddListener(collider);
            raycast.colliderID = colliderListener.GetInstanceID();
            // The listeners' own IDs stand for the collider and the body, so the object that
            // should get the message is the one that counts it.
            raycast.bodyID = c.bodyOnParent ? parentListener.GetInstanceID() : colliderListener.GetInstanceID();

            // Once through, then the hit is reported with the other receiver instead.
            RunParticleFrames(1, kStep);
            if (c.destroyOther)
            {
                GameObject& other = world.MakeObject("other");
                GenericHandlerBehaviour& doomed = AddListener(other);
                const ParticleCollisionEventRecord gone = { {}, {}, {}, doomed.GetInstanceID(), doomed.GetInstanceID() };
                system.GetParticles().SetUsesCollisionEvents(true);
                system.GetParticles().AddCollisionEvent(gone);
                // Destroyed after the record is stored, so the record's ID no longer finds an
                // object when the messages are sent.
                DestroyComponentForTests(&doomed);
            }
            if (c.systemInactive)
                system.GetGameObject().SetActive(false);
            RunParticleFrames(9, kStep);
            EXPECT_EQ(CountCollisionMessages(self), c.systemMessages);
            EXPECT_EQ(CountCollisionMessages(colliderListener), c.colliderMessages);
            EXPECT_EQ(CountCollisionMessages(parentListener), c.parentMessages);
        }
    }

    TEST(ParticleCollision, EventsSortByReceiverAndSwitchArraysEachFrame)
    {
        ParticleSystemParticles particles;
        particles.SetUsesCollisionEvents(true);
        // A negative ID is among the keys, so the sort has to compare them as signed numbers: -6,
        // 3, 12.
        const int32_t keys[] = { 12, -6, 3 };
        for (int32_t key : keys)
            particles.AddCollisionEvent({ {}, {}, {}, key, key });
        particles.SortCollisionEvents();
        const ParticleArray<ParticleCollisionEventRecord>& sorted = particles.GetCurrentCollisionEvents();
        ASSERT_EQ(sorted.size(), 3u);
        EXPECT_EQ(sorted[0].rigidBodyOrColliderInstanceID, -6);
        EXPECT_EQ(sorted[1].rigidBodyOrColliderInstanceID, 3);
        EXPECT_EQ(sorted[2].rigidBodyOrColliderInstanceID, 12);
        // The filled array becomes the previous one, to be read for sending, and new records go to
        // an emptied array.
        particles.SwapCollisionEventArrays();
        EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());
        EXPECT_EQ(particles.GetPreviousCollisionEvents().size(), 3u);
        // A frame without appends: the array sent next is the one the last switch emptied.
        particles.SwapCollisionEventArrays();
        EXPECT_TRUE(particles.GetPreviousCollisionEvents().empty());
        EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());
    }
}

namespace ParticleCollisionTests
{
    TEST(ParticleCollision, EightCollidingSystemsCastFromTheWorkersInOneFrame)
    {
        // A floor at y = 0 that keeps nothing of its calls, so that the workers may share it.
        struct SharedFloor : IRaycast
        {
            size_t CastSegments(const RaycastSegment* segments, size_t count, RaycastSegmentHit* hits, size_t capacity, uint32_t, bool,
                int32_t) override
            {
                size_t written = 0;
                for (size_t s = 0; s < count && written < capacity; ++s)
                {
                    // Strict at the start and inclusive at the end, so a segment that starts
                    // exactly on the floor gives no hit.
                    if (!(segments[s].start.y > 0.0f && segments[s].end.y <= 0.0f))
                        continue;
                    RaycastSegmentHit& hit = hits[written++];
                    hit.segmentIndex = int32_t(s);
                    hit.point = Vector3f(segments[s].start.x, 0.0f, segments[s].start.z);
                    hit.normal = Vector3f(0, 1, 0);
                    hit.colliderInstanceID = 5;
                    hit.bodyInstanceID = 5;
                }
                return written;
            }
            bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, RaycastHit&) override { return false; }
            void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<RaycastHit>&) override {}
            GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
        } floor;
        ScopedRaycast installed(&floor);

        ParticleTestWorld world(4);
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < 8; ++k)
        {
            ParticleSystem& system = MakeTestEmitter(world, "rain", 200.0f);
            system.GetShapeModule().SetEnabled(false);
            // With no start speed gravity alone moves the particles, straight down from the
            // emitter at y = 0.5.
            SetCurveConstant(system.GetInitialModule().startSpeed, 0.0f);
            system.GetInitialModule().gravityModifier = 1.0f;
            TransformOf(system.GetGameObject()).SetPosition(Vector3f(float(k), 0.5f, 0.0f));
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
            // Qualities 0, 1 and 2 take turns, so three of the eight systems (k = 0, 3, 6) use the
            // exact rays checked at the end.
            collision.quality = k % 3;
            collision.collisionMessages = true;
            systems.push_back(&system);
        }
        // Sixty steps are 1.2 seconds; at a gravity of 9.81 the fall of 0.5 takes about 0.32, so
        // the floor is met well within the run.
        RunParticleFrames(60, kStep);
        for (ParticleSystem* system : systems)
        {
            // Quality 0 bounces every particle off the floor: none is ever found below it.
            if (system->GetCollisionModule().quality != 0)
                continue;
            const ParticleSystemParticles& ps = system->GetParticles();
            // Without this an empty system would pass the loop below unchecked.
            ASSERT_GT(ps.GetParticleCount(), 0u);
            // Positions are relative to the emitter, so its height of 0.5 is added to get world y;
            // the small margin below 0 allows for rounding.
            for (size_t i = 0; i < ps.GetParticleCount(); ++i)
                EXPECT_GE(0.5f + ps.position[i].y, -1e-3f);
        }
    }
}
