// The particle system component: its defaults and required renderer, play, stop, clear and the
// alive test, emission switching, procedural-mode conditions, the capacity estimate, sub-emitter
// lifetimes over a cycle, and the update list.
#include <gtest/gtest.h>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

namespace
{
    // Gives a system particles without running a frame or its emission. The count passed becomes
    // the particle count, and no particle data is written here, so callers check counts and state,
    // not positions or lifetimes.
    void AddParticles(ParticleSystem& system, size_t count)
    {
        system.GetParticles().SetParticleCount(count);
    }

    TEST(ParticleSystem, NewComponentHasTheDefaultSettingsAndARenderer)
    {
        ParticleTestWorld world;
        GameObject& gameObject = world.MakeObject("fx");
        // Must come before the component is added: on an active object play on awake would start
        // the system at once, and the stopped, not alive and index -1 checks below would fail.
        gameObject.SetActive(false);
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(gameObject, ParticleSystem::kClassID, nullptr, nullptr));
        ASSERT_NE(system, nullptr);
        const ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
        EXPECT_FLOAT_EQ(settings.lengthInSec, 5.0f);
        EXPECT_FLOAT_EQ(settings.startDelay, 0.0f);
        EXPECT_FLOAT_EQ(settings.speed, 1.0f);
        EXPECT_EQ(settings.randomSeed, 0u);
        EXPECT_TRUE(settings.looping);
        EXPECT_FALSE(settings.prewarm);
        EXPECT_TRUE(settings.playOnAwake);
        EXPECT_TRUE(settings.moveWithTransform);
        // Inactive: play on awake did not start it.
        EXPECT_TRUE(system->IsStopped());
        EXPECT_FALSE(system->IsPlaying());
        EXPECT_EQ(system->GetParticleCount(), 0u);
        EXPECT_FALSE(system->IsAlive());
        EXPECT_EQ(system->GetManagerIndex(), -1);

        // The test adds just the particle system, so the renderer found here has to come with it.
        // The assert ends the test before a null pointer is read.
        ParticleSystemRenderer* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        // One material slot exists from the start and holds 0, so the slot count alone does not
        // show that a material was assigned.
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMaterial(0), 0);
        EXPECT_EQ(renderer->m_RenderMode, kParticleRenderBillboard);
        EXPECT_EQ(renderer->m_SortMode, 0);
        EXPECT_FLOAT_EQ(renderer->m_MaxParticleSize, 0.5f);
        EXPECT_FLOAT_EQ(renderer->m_CameraVelocityScale, 0.0f);
        EXPECT_FLOAT_EQ(renderer->m_VelocityScale, 0.0f);
        EXPECT_FLOAT_EQ(renderer->m_LengthScale, 2.0f);
        EXPECT_FLOAT_EQ(renderer->GetSortingFudge(), 0.0f);
        EXPECT_FLOAT_EQ(renderer->m_NormalDirection, 1.0f);
        for (const PPtr<Mesh>& mesh : renderer->m_Mesh)
            EXPECT_TRUE(mesh.IsNull());
    }

    TEST(ParticleSystem, ModulesStartWithTheirDefaults)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        // Holds each module by reference to the shared base class, so one table covers modules of
        // different types and reads their live state. The system has to outlive the table.
        struct Enabled
        {
            const char* name;
            const ParticleSystemModule& module;
            bool enabled;
        };
        // Initial, shape and emission start on and the rest start off. The table is filled by
        // hand, so a module added later is checked here once it gets its own row.
        const Enabled modules[] = {
            { "initial", system.GetInitialModule(), true },
            { "shape", system.GetShapeModule(), true },
            { "emission", system.GetEmissionModule(), true },
            { "size", system.GetSizeModule(), false },
            { "rotation", system.GetRotationModule(), false },
            { "colour", system.GetColorModule(), false },
            { "texture sheet", system.GetUVModule(), false },
            { "velocity", system.GetVelocityModule(), false },
            { "force", system.GetForceModule(), false },
            { "external forces", system.GetExternalForcesModule(), false },
            { "clamp velocity", system.GetClampVelocityModule(), false },
            { "size by speed", system.GetSizeBySpeedModule(), false },
            { "rotation by speed", system.GetRotationBySpeedModule(), false },
            { "colour by speed", system.GetColorBySpeedModule(), false },
            { "collision", system.GetCollisionModule(), false },
            { "sub-emitters", system.GetSubModule(), false },
        };
        for (const Enabled& m : modules)
            EXPECT_EQ(m.module.GetEnabled(), m.enabled) << m.name;

        const InitialModule& initial = system.GetInitialModule();
        EXPECT_FLOAT_EQ(initial.startLifetime.GetScalar(), 1.0f);
        // The mode is checked besides the value because a scalar of 1 can sit in a two-constant
        // range too, and that mode rules out procedural mode in the test further down.
        EXPECT_EQ(initial.startLifetime.GetMinMaxState(), kMMCScalar);
        // All four channels are at 0xFF, opaque white, so the check does not depend on the order
        // in which channels are packed.
        EXPECT_EQ(initial.startColor.maxColor.AsUInt32(), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(initial.gravityModifier, 0.0f);
        EXPECT_EQ(initial.maxNumParticles, 1000);

        const ShapeModule& shape = system.GetShapeModule();
        EXPECT_EQ(shape.type, kShapeConeBase);
        EXPECT_FLOAT_EQ(shape.radius, 1.0f);
        EXPECT_FLOAT_EQ(shape.angle, 25.0f);
        EXPECT_FLOAT_EQ(shape.length, 5.0f);
        EXPECT_FLOAT_EQ(shape.arc, 360.0f);
        EXPECT_FALSE(shape.randomDirection);

        const EmissionSettings& emission = system.GetEmissionModule().settings;
        EXPECT_EQ(emission.m_Type, kEmissionTypeTime);
        EXPECT_FLOAT_EQ(emission.rate.GetScalar(), 1.0f);
        EXPECT_EQ(emission.m_BurstCount, 0);
        // Burst slots carry a default count of 30 although the burst count is 0. Raising
        // m_BurstCount therefore brings in slots that already hold particles unless they are
        // overwritten first.
        EXPECT_EQ(emission.burstParticleCount[3], 30);

        EXPECT_FLOAT_EQ(system.GetClampVelocityModule().dampen, 1.0f);
        EXPECT_FLOAT_EQ(system.GetExternalForcesModule().multiplier, 1.0f);
        EXPECT_FLOAT_EQ(system.GetSizeBySpeedModule().range.y, 1.0f);
        EXPECT_EQ(system.GetUVModule().tilesX, 1);
        EXPECT_TRUE(system.GetUVModule().randomRow);
        EXPECT_FLOAT_EQ(system.GetUVModule().cycles, 1.0f);
        const CollisionModule& collision = system.GetCollisionModule();
        EXPECT_FLOAT_EQ(collision.bounce, 1.0f);
        EXPECT_FLOAT_EQ(collision.particleRadius, 0.01f);
        EXPECT_EQ(collision.collidesWith.m_Bits, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(collision.voxelSize, 0.5f);
        // The force module's generator starts from seed 0 and is never reseeded.
        EXPECT_EQ(system.GetForceModule().generator.z, 0x6C078966u);
        EXPECT_EQ(system.GetForceModule().generator.w, 0x714ACB3Fu);
    }

    // Play is not called and no frame runs: creating the system on an active object must itself
    // start it and put it on the update list. An index of 0 or more means listed, -1 means not
    // listed.
    TEST(ParticleSystem, PlayOnAwakeStartsAnActiveSystem)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_TRUE(system.IsAlive());
        EXPECT_GE(system.GetManagerIndex(), 0);
    }

    // Walks a single system through its states, each block starting from what the one before left
    // behind, so the blocks cannot be reordered or run alone.
    TEST(ParticleSystem, PlayStopAndClearMoveThroughTheStates)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        // The system is already playing by now, so this delay does not show in delayLeft until the
        // next Play copies it there.
        system.GetReadOnlyState().startDelay = 1.5f;
        ParticleSystemState& state = system.GetState();

        // Play on a playing system restarts its clock and delay and keeps its particles.
        AddParticles(system, 3);
        // The clock, loop count and delay are moved off their start values so that the checks
        // after Play prove a reset. The state is held by reference, so those reads see what Play
        // wrote.
        state.time = 2.0f;
        state.loopCount = 4;
        state.delayLeft = 0.0f;
        system.Play();
        EXPECT_FLOAT_EQ(state.time, 0.0f);
        EXPECT_EQ(state.loopCount, 0);
        EXPECT_FLOAT_EQ(state.delayLeft, 1.5f);
        EXPECT_EQ(system.GetParticleCount(), 3u);

        // Stop lets the particles play out: alive until the last one is gone.
        system.Stop();
        EXPECT_TRUE(system.IsStopped());
        EXPECT_TRUE(state.stopEmitting);
        EXPECT_TRUE(system.IsAlive());
        EXPECT_EQ(system.GetParticleCount(), 3u);
        // Being stopped and being empty together end the system. Clearing the last particles takes
        // it off the update list immediately, without waiting for a frame.
        system.Clear(true);
        EXPECT_EQ(system.GetParticleCount(), 0u);
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_FALSE(system.IsAlive());
        EXPECT_EQ(system.GetManagerIndex(), -1);

        // A paused system (neither playing nor stopped) is alive and continues from its clock.
        state.stopped = false;
        // A clock other than 0 tells resuming from restarting: Play on the playing system above
        // took 2.0 back to 0, while Play on a paused one has to leave 0.75 alone.
        state.time = 0.75f;
        EXPECT_TRUE(system.IsAlive());
        system.Play();
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_FLOAT_EQ(state.time, 0.75f);
        // Clear had taken the system off the list, so resuming must also add it again or it would
        // get no updates.
        EXPECT_GE(system.GetManagerIndex(), 0);
    }

    TEST(ParticleSystem, PlayOnAnInactiveObjectDoesNothing)
    {
        ParticleTestWorld world;
        GameObject& parent = world.MakeObject("parent");
        ParticleSystem& system = world.MakeSystem("fx", &parent);
        // Undoes play on awake first. The system is then idle and unlisted before the parent is
        // switched off, so the checks at the end depend on what Play does.
        system.Stop();
        system.Clear(false);
        // Deactivates the parent and leaves the system's own object switched on: Play has to
        // respect the active state of the whole hierarchy, not just that of its own object.
        parent.SetActive(false);
        system.Play();
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_EQ(system.GetManagerIndex(), -1);
    }

    TEST(ParticleSystem, DeactivationStopsClearsAndLeavesTheList)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        AddParticles(system, 5);
        // Checks that the system was listed to begin with. Otherwise the -1 at the end would prove
        // nothing about deactivation.
        ASSERT_GE(system.GetManagerIndex(), 0);
        system.GetGameObject().SetActive(false);
        EXPECT_EQ(system.GetParticleCount(), 0u);
        EXPECT_TRUE(system.IsStopped());
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_EQ(system.GetManagerIndex(), -1);
    }

    TEST(ParticleSystem, UpdateListSwapsTheLastSystemIntoAGap)
    {
        ParticleTestWorld world;
        ParticleSystemManager& manager = GetParticleSystemManager();
        // The manager is shared by the whole process and may already hold systems, so the counts
        // below are relative to this one.
        const size_t before = manager.GetCount();
        ParticleSystem& a = world.MakeSystem("a");
        ParticleSystem& b = world.MakeSystem("b");
        ParticleSystem& c = world.MakeSystem("c");
        ASSERT_EQ(manager.GetCount(), before + 3);
        // Read before the removal, which resets the index to -1.
        const int32_t aIndex = a.GetManagerIndex();
        a.RemoveFromManager();
        EXPECT_EQ(a.GetManagerIndex(), -1);
        // With an empty list to start, a, b and c sit at 0, 1 and 2. Removing a moves c from 2 to
        // 0 and leaves b at 1, so list order is not kept across removals.
        EXPECT_EQ(c.GetManagerIndex(), aIndex);
        // The index stored in a system and the list slot it names must agree after the swap. A
        // stale index would make a later removal take out the wrong system.
        EXPECT_EQ(&manager.GetSystem(size_t(aIndex)), &c);
        EXPECT_EQ(&manager.GetSystem(size_t(b.GetManagerIndex())), &b);
        EXPECT_EQ(manager.GetCount(), before + 2);
        // Joining twice keeps one entry.
        b.AddToManager();
        EXPECT_EQ(manager.GetCount(), before + 2);
    }

    TEST(ParticleSystem, EmissionSwitchBlocksProceduralMode)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        // Confirms the starting point, so that the false result below can be put down to the
        // emission switch.
        ASSERT_TRUE(system.UsesProceduralMode());
        system.SetEmissionEnabled(false);
        EXPECT_FALSE(system.GetEmissionModule().GetEnabled());
        // Switching emission off does not stop the system: it keeps playing, just outside
        // procedural mode.
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_FALSE(system.UsesProceduralMode());
        // A restart of the cycle lifts the block.
        system.Stop();
        // SetEmissionEnabled(true) is not called before this, so stopping and playing again is
        // enough by itself. Play alone on the paused system would resume its cycle; the Stop makes
        // this a restart.
        system.Play();
        EXPECT_TRUE(system.UsesProceduralMode());
    }

    TEST(ParticleSystem, StretchedBillboardsNeverUseProceduralMode)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        // The render mode belongs to the renderer, so SupportsProceduralMode, which judges the
        // system's own settings, stays true, while UsesProceduralMode also takes the renderer into
        // account and turns false.
        system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->SetRenderMode(kParticleRenderStretched);
        EXPECT_TRUE(system.SupportsProceduralMode());
        EXPECT_FALSE(system.UsesProceduralMode());
    }

    TEST(ParticleSystem, ProceduralModeNeedsPredictableSettings)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        EXPECT_TRUE(system.SupportsProceduralMode());
        struct Case
        {
            const char* name;
            // A plain function pointer: the lambdas in the table convert to it because they
            // capture nothing, so a change must work through its parameter alone.
            void (*change)(ParticleSystem&);
        };
        const Case cases[] = {
            { "world space", [](ParticleSystem& s) { s.GetReadOnlyState().moveWithTransform = false; } },
            { "random lifetime", [](ParticleSystem& s) { s.GetInitialModule().startLifetime.SetMinMaxState(kMMCTwoConstants); } },
            { "emission over distance", [](ParticleSystem& s) { s.GetEmissionModule().settings.m_Type = kEmissionTypeDistance; } },
            { "external forces", [](ParticleSystem& s) { s.GetExternalForcesModule().SetEnabled(true); } },
            { "clamp velocity", [](ParticleSystem& s) { s.GetClampVelocityModule().SetEnabled(true); } },
            { "rotation by speed", [](ParticleSystem& s) { s.GetRotationBySpeedModule().SetEnabled(true); } },
            { "collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); } },
            { "sub-emitters", [](ParticleSystem& s) { s.GetSubModule().SetEnabled(true); } },
            { "force per frame", [](ParticleSystem& s) {
                 // Enabling the force module is not what rules the mode out, as the last system in
                 // this test shows. The per-frame randomness does.
                 s.GetForceModule().SetEnabled(true);
                 s.GetForceModule().randomizePerFrame = true;
             } },
            { "velocity curve of nine segments", [](ParticleSystem& s) {
                 s.GetVelocityModule().SetEnabled(true);
                 std::vector<Keyframe> keys;
                 // Ten keys at 0, 1/9 and so on up to 1 make nine segments, one more than the
                 // limit of eight.
                 for (int i = 0; i < 10; ++i)
                     keys.push_back(Keyframe(float(i) / 9.0f, float(i)));
                 s.GetVelocityModule().y.GetMaxCurve().Assign(keys.data(), keys.data() + keys.size());
             } },
        };
        for (const Case& c : cases)
        {
            // Every case gets a fresh system, so changes do not pile up and each false result
            // belongs to the setting named in its row.
            ParticleSystem& changed = world.MakeSystem(c.name);
            c.change(changed);
            EXPECT_FALSE(changed.SupportsProceduralMode()) << c.name;
        }
        // Enabled modules whose curves fit eight segments keep it.
        ParticleSystem& fitting = world.MakeSystem("fitting");
        fitting.GetVelocityModule().SetEnabled(true);
        fitting.GetForceModule().SetEnabled(true);
        fitting.GetRotationModule().SetEnabled(true);
        EXPECT_TRUE(fitting.SupportsProceduralMode());
    }

    TEST(ParticleSystem, CapacityEstimateCountsRateAndOverlappingBursts)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        system.GetInitialModule().startLifetime.SetScalar(2.0f);
        EmissionSettings& emission = system.GetEmissionModule().settings;
        emission.rate.SetScalar(10.5f);
        // A rate of 10.5 over a lifetime of 2 gives exactly 21, so this value says nothing about
        // how fractions are rounded.
        EXPECT_EQ(system.EstimateMaxParticles(), 21u);

        // Bursts at 0, 1 and 3 of 5, 7 and 11: within a lifetime of 2 the first two overlap (12),
        // the last two overlap (18).
        emission.m_BurstCount = 3;
        const float times[3] = { 0.0f, 1.0f, 3.0f };
        const uint16_t counts[3] = { 5, 7, 11 };
        // The burst times and counts are parallel arrays matched by index, and the first
        // m_BurstCount entries are the ones in use.
        for (int i = 0; i < 3; ++i)
        {
            emission.burstTime[i] = times[i];
            emission.burstParticleCount[i] = counts[i];
        }
        // The rate's 21 is added to the largest overlapping group, not to all bursts. Those at 1
        // and 3 lie exactly one lifetime apart and still count together, 7 + 11 = 18. The bursts
        // at 0 and 3 do not, or the sum would be 23.
        EXPECT_EQ(system.EstimateMaxParticles(), 21u + 18u);

        // A negative rate scalar still estimates from the larger end of the range.
        emission.m_BurstCount = 0;
        emission.rate.SetMinMaxState(kMMCTwoConstants);
        emission.rate.SetScalar(-1.0f);
        // With the bursts gone, a rate of -1 over a lifetime of 2 would come to -2. The estimate
        // has to be 0 instead of a negative number or a huge unsigned one.
        EXPECT_EQ(system.EstimateMaxParticles(), 0u);
    }

    TEST(ParticleSystem, SubEmitterLifetimesCountEachSystemOnceAcrossACycle)
    {
        ParticleTestWorld world;
        ParticleSystem& a = world.MakeSystem("a");
        ParticleSystem& b = world.MakeSystem("b");
        ParticleSystem& c = world.MakeSystem("c");
        // Lifetimes of 1, 2 and 4 give a different sum for each set of systems, so a total shows
        // exactly which ones were counted.
        a.GetInitialModule().startLifetime.SetScalar(1.0f);
        b.GetInitialModule().startLifetime.SetScalar(2.0f);
        c.GetInitialModule().startLifetime.SetScalar(4.0f);
        // a -> b -> c -> a, and a names itself.
        a.GetSubModule().subEmitters[0] = PPtr<ParticleSystem>(&b);
        // The links sit in slots 0, 5, 2 and 4 with empty slots between them, so the search has to
        // look past gaps. The sub-emitter modules stay disabled here, and the links are followed
        // all the same.
        a.GetSubModule().subEmitters[5] = PPtr<ParticleSystem>(&a);
        b.GetSubModule().subEmitters[2] = PPtr<ParticleSystem>(&c);
        c.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(&a);
        // Counts b and c, 2 + 4 = 6. The starting system's own lifetime is left out even though
        // both a and c name it; counting it would give 7, and following the cycle without a
        // visited check would not end.
        EXPECT_FLOAT_EQ(a.MaxSubEmitterLifetime(0.0f), 6.0f);
        // The argument is a starting amount added to the chain: 1 passed in, 4 from c and 1 from
        // a, again without b itself.
        EXPECT_FLOAT_EQ(b.MaxSubEmitterLifetime(1.0f), 1.0f + 4.0f + 1.0f);
        // With no sub-emitters the result is 0 and the 3 passed in is dropped, so a caller cannot
        // expect at least its own argument back.
        EXPECT_FLOAT_EQ(world.MakeSystem("alone").MaxSubEmitterLifetime(3.0f), 0.0f);
    }

    TEST(ParticleSystem, TextureSheetTilesOnlyWhileEnabled)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("fx");
        system.GetUVModule().tilesX = 4;
        system.GetUVModule().tilesY = 2;
        // Both start at 0, which is not a valid answer in either check, so the 1 by 1 below must
        // have been written by the call.
        int32_t x = 0, y = 0;
        system.GetTextureSheetTiles(x, y);
        // While the module is off, its 4 by 2 grid is ignored and the whole texture counts as a
        // single tile.
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 1);
        system.GetUVModule().SetEnabled(true);
        system.GetTextureSheetTiles(x, y);
        EXPECT_EQ(x, 4);
        EXPECT_EQ(y, 2);
    }
}
