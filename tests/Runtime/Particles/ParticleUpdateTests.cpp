// The frame's particle update: jobs on the workers, sub-steps, emission by time, distance and bursts,
// the particle cap, the life of a system that does not loop, Simulate and prewarm, the procedural
// rebuild of culled systems, the raycast budget, and a frame left unfinished.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/IParticleSystem.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/NullPhysics.h"

// Named: the file is batched with the other particle tests, whose file-local helpers may share names.
namespace ParticleFrameTests
{
    // Earth's gravity, noting the threads that asked for it (the simulation asks once per step).
    class GravityProbe : public NullPhysics
    {
    public:
        // The probe registers itself as the physics interface while it lives. The destructor
        // clears the slot instead of restoring an earlier one, so two probes must not overlap;
        // each test declares it after the world, so it goes first.
        GravityProbe() { SetIPhysics(this); }
        ~GravityProbe() { SetIPhysics(nullptr); }

        // Called from whichever threads run the simulation, possibly several at once, so the set
        // is touched only under the mutex.
        Vector3f GetGravity() override
        {
            // Zeroed first, so that a terminated string goes into the set even if the call writes
            // nothing.
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Threads.insert(name);
            return Vector3f(0.0f, -9.81f, 0.0f);
        }
        // Returns a copy made under the lock, so the caller can look through it while workers
        // still insert names.
        std::set<std::string> Threads()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Threads;
        }

    private:
        std::mutex m_Mutex;
        std::set<std::string> m_Threads;
    };

    // What one call of CountToEmit yields. Both counts start at zero for every call; what must
    // last between calls lives in EmissionProgress.
    struct Counts
    {
        uint32_t total = 0;
        uint32_t rate = 0;
    };

    // Runs one emission step from t0 to t1. A t1 below t0 means the step wrapped round the loop,
    // which is why dt is passed on its own: from 4.99 to 0.01 the difference is -4.98, but the
    // step is 0.02. The progress is the caller's and carries fractions of a particle from one call
    // to the next.
    Counts Count(EmissionProgress& progress, const EmissionSettings& settings, float t0, float t1, float dt, float duration = 5.0f,
        const Vector3f& velocity = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Counts counts;
        EmissionModule::CountToEmit(progress, counts.total, counts.rate, settings, velocity, t0, t1, dt, duration);
        return counts;
    }

    // The rate owes 10 * 0.02 = 0.2 of a particle per step, so the expected counts are the burst
    // of 30 plus the whole particles the carry has reached.
    TEST(ParticleFrame, AConeWithABurstHoldsFortyAfterOneSecondSimulatedOnAWorker)
    {
        ParticleTestWorld world(3);
        GravityProbe probe;
        ParticleSystem& system = MakeTestEmitter(world, "cone", 10.0f);
        AddTestBurst(system, 0.0f, 30);
        // The main thread does other work between the hooks; meanwhile a worker takes the job.
        ParticleSystem::BeginUpdateAll(0.02f);
        // Without the pause EndUpdateAll could come before a worker has picked the job up, and the
        // check for the worker's name further down would depend on timing.
        Thread::Sleep(0.05);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ(system.GetParticleCount(), 30u) << "the burst fires in the first step, the rate owes a fifth";
        // Fifty float steps of a fifth leave the tenth rate particle a hair short at 1 s.
        RunParticleFrames(49, 0.02f);
        EXPECT_NEAR(system.GetState().time, 1.0f, 1e-4f);
        // 30 from the burst and 9 from the rate. The tenth is still in the carry, which the next
        // check finds just under 1.
        EXPECT_EQ(system.GetParticleCount(), 39u);
        EXPECT_GT(system.GetState().emissionProgress.carry, 0.999f);
        RunParticleFrames(1, 0.02f);
        // The 51st step lifts the carry to about 1.2, which releases the particle that was due.
        EXPECT_EQ(system.GetParticleCount(), 40u);
        EXPECT_EQ(probe.Threads().count("OrvixWorker"), 1u) << "the simulation runs as a job";
        EXPECT_FALSE(GetParticleSystemManager().jobsInFlight);

        // The renderer got the bounds of the frame: the cone's particles all lie ahead of the emitter.
        const AABB& bounds = system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetLocalAABB();
        EXPECT_GT(bounds.GetMax().z, 0.5f);
        EXPECT_GT(bounds.m_Extent.x, 0.0f);
    }

    TEST(ParticleFrame, FramesAreSplitIntoStepsOfAtMostThreeHundredthsOfASecond)
    {
        // Semi-implicit steps of h from rest under gravity g fall g h^2 n (n + 1) / 2 in n steps, so the
        // fall tells how a frame was split.
        struct Case
        {
            float frame;
            int steps;
        };
        for (const Case& c : { Case{ 0.05f, 2 }, Case{ 0.03f, 1 }, Case{ 0.02f, 1 }, Case{ 0.1f, 4 } })
        {
            // A fresh world for each case, so that the clock and the particle start from zero
            // every time.
            ParticleTestWorld world;
            GravityProbe probe;
            ParticleSystem& system = MakeTestEmitter(world, "fall", 0.0f);
            // With the shape off and no start speed, gravity is the only thing that can move the
            // particle, which the formula relies on.
            system.GetShapeModule().SetEnabled(false);
            SetCurveConstant(system.GetInitialModule().startSpeed, 0.0f);
            system.GetInitialModule().gravityModifier = 1.0f;
            AddTestBurst(system, 0.0f, 1);
            // A frame of one tiny step bears the burst particle at rest at the origin.
            RunParticleFrames(1, 0.0002f);
            ASSERT_EQ(system.GetParticleCount(), 1u);
            // The tiny first step has already applied some gravity, so the fall is measured from
            // here and the speed gained so far enters the expected value.
            const float y0 = system.GetParticles().position[0].y;
            const float v0 = system.GetParticles().velocity[0].y;
            RunParticleFrames(1, c.frame);
            const float h = c.frame / float(c.steps);
            // For the frame of 0.05 in two steps of 0.025 the gravity part is 9.81 * 0.000625 * 3
            // = 0.0184; a single step would give 9.81 * 0.0025 = 0.0245. The gap is thousands of
            // times the tolerance, so a wrong split cannot pass.
            const float expected = v0 * c.frame - 9.81f * h * h * float(c.steps * (c.steps + 1)) / 2.0f;
            EXPECT_NEAR(system.GetParticles().position[0].y - y0, expected, 1e-6f) << c.frame;
            EXPECT_NEAR(system.GetState().time, 0.0002f + c.frame, 1e-6f) << c.frame;
        }
    }

    TEST(ParticleFrame, TinyFramesAndZeroSpeedChangeNothing)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "still", 50.0f);
        RunParticleFrames(10, 0.02f);
        const size_t count = system.GetParticleCount();
        // Guards the reads of particle 0 below, which need at least one particle.
        ASSERT_GT(count, 0u);
        const Vector3f position = system.GetParticles().position[0];
        const float time = system.GetState().time;
        const Vector3f boundsMax = system.GetState().boundsMax;

        // Each frame is under the smallest step of 0.0001, but the five together make 0.00025. An
        // unchanged clock therefore also shows that short frames are dropped and not saved up for
        // later.
        RunParticleFrames(5, 0.00005f);
        EXPECT_EQ(system.GetParticleCount(), count);
        EXPECT_EQ(system.GetParticles().position[0], position);
        EXPECT_EQ(system.GetState().time, time);

        // Speed 0: the step is below the smallest one; not even the bounds move.
        system.GetReadOnlyState().speed = 0.0f;
        // A marker no update of this small cone would compute. If the bounds were worked out
        // again, even to the same values as before, the marker would be gone.
        system.GetState().boundsMax = Vector3f(123.0f, 0.0f, 0.0f);
        RunParticleFrames(5, 0.02f);
        EXPECT_EQ(system.GetParticleCount(), count);
        EXPECT_EQ(system.GetParticles().position[0], position);
        EXPECT_EQ(system.GetState().time, time);
        EXPECT_EQ(system.GetState().boundsMax, Vector3f(123.0f, 0.0f, 0.0f));
        // Confirms that the real bounds differ from the marker; otherwise the check above would
        // prove nothing.
        EXPECT_NE(boundsMax, Vector3f(123.0f, 0.0f, 0.0f));
    }

    TEST(ParticleFrame, TheParticleCapCutsEmissionAndPendingEmission)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "capped", 1000.0f);
        // The first step alone wants 20 particles from the rate and 30 from the burst, ten times
        // what the cap allows.
        system.GetInitialModule().maxNumParticles = 5;
        AddTestBurst(system, 0.0f, 30);
        RunParticleFrames(20, 0.02f);
        EXPECT_EQ(system.GetParticleCount(), 5u);

        // The procedural rebuild records no more than the cap leaves room for.
        ASSERT_TRUE(system.UsesProceduralMode());
        system.Simulate(1.0f, true);
        EXPECT_EQ(system.GetParticleCount(), 5u);
        // The rebuild may spread its emission over several records, so the cap has to hold for the
        // sum of their counts and not for each record alone.
        int32_t pending = 0;
        for (size_t i = 0; i < system.GetState().pendingEmissions.size(); ++i)
            pending += system.GetState().pendingEmissions[i].count;
        EXPECT_EQ(pending, 5);
    }

    TEST(ParticleEmission, CountsFollowTheRateAndTheBursts)
    {
        EmissionSettings settings;
        SetCurveConstant(settings.rate, 0.0f);
        settings.burstTime[0] = 0.0f;
        settings.burstParticleCount[0] = 30;
        settings.m_BurstCount = 1;
        EmissionProgress progress;
        // A burst at 0 of a 5 s loop: the first step and every step that wraps.
        EXPECT_EQ(Count(progress, settings, 0.0f, 0.02f, 0.02f).total, 30u);
        // The burst at 0 belongs to the step that starts there. A step covers its start but not
        // its end, so no burst fires twice in neighbouring steps.
        EXPECT_EQ(Count(progress, settings, 0.02f, 0.04f, 0.02f).total, 0u);
        EXPECT_EQ(Count(progress, settings, 4.99f, 0.01f, 0.02f).total, 30u);

        // A burst at exactly the duration: only a wrapping (looping) step reaches it.
        settings.burstTime[0] = 5.0f;
        EXPECT_EQ(Count(progress, settings, 4.99f, 0.01f, 0.02f).total, 30u);
        // Ends exactly on the burst without wrapping. The end is not part of the step, so nothing
        // fires.
        EXPECT_EQ(Count(progress, settings, 4.99f, 5.0f, 0.01f).total, 0u);
        // An empty step, as when the clock of a system that does not loop rests at its duration.
        // If it counted the burst, the burst would fire again on every such step.
        EXPECT_EQ(Count(progress, settings, 5.0f, 5.0f, 0.02f).total, 0u);

        // Only the bursts in use count.
        settings.burstTime[0] = settings.burstTime[1] = settings.burstTime[2] = settings.burstTime[3] = 1.0f;
        // The first burst keeps its 30. The other counts differ in magnitude, so a wrong total
        // tells which burst slipped in: 32 is right, 332 would include the third and 4332 the
        // fourth as well.
        settings.burstParticleCount[1] = 2;
        settings.burstParticleCount[2] = 300;
        settings.burstParticleCount[3] = 4000;
        settings.m_BurstCount = 2;
        EXPECT_EQ(Count(progress, settings, 0.99f, 1.01f, 0.02f).total, 32u);
        // Turns the bursts off, so that the counts from here on come from the rate alone.
        settings.m_BurstCount = 0;

        // Half a particle a second in steps of a second: one every second step.
        SetCurveConstant(settings.rate, 0.5f);
        // Starts again with an empty carry; a fraction left by the calls above would shift the
        // step in which the first particle appears.
        progress = EmissionProgress();
        std::vector<uint32_t> emitted;
        for (int step = 0; step < 4; ++step)
            emitted.push_back(Count(progress, settings, float(step), float(step + 1), 1.0f).rate);
        // The carry goes 0.5, 1.0, then 0.5 and 1.0 again after a whole particle is taken out,
        // which gives one particle in every second step.
        EXPECT_EQ(emitted, (std::vector<uint32_t>{ 0, 1, 0, 1 }));
        // The spacing is the gap between two particles measured in steps, here 1 / 0.5 = 2.
        EXPECT_FLOAT_EQ(progress.spacing, 2.0f);

        // Less than 0.0001 of a particle: spacing 1, the carry grows by the amount.
        SetCurveConstant(settings.rate, 0.0025f);
        progress = EmissionProgress();
        Count(progress, settings, 0.0f, 0.02f, 0.02f);
        // The step is worth 0.0025 * 0.02 = 0.00005 of a particle. Its reciprocal would be a
        // spacing of 20000, so the fixed value 1 stands in.
        EXPECT_FLOAT_EQ(progress.spacing, 1.0f);
        EXPECT_NEAR(progress.carry, 0.00005f, 1e-9f);
        Count(progress, settings, 0.02f, 0.04f, 0.02f);
        // The tiny amounts still add up, 0.00005 twice, so a very slow emitter does emit in the
        // end.
        EXPECT_NEAR(progress.carry, 0.0001f, 1e-9f);

        // A random rate takes its maximum: between 2 and 8 emits 8 a second.
        settings.rate.SetMinMaxState(kMMCTwoConstants);
        settings.rate.SetScalar(1.0f);
        settings.rate.GetMinCurve() = AnimationCurve();
        settings.rate.GetMinCurve().AddKey(Keyframe(0.0f, 2.0f));
        settings.rate.GetMaxCurve() = AnimationCurve();
        settings.rate.GetMaxCurve().AddKey(Keyframe(0.0f, 8.0f));
        settings.rate.BuildCurves();
        progress = EmissionProgress();
        EXPECT_EQ(Count(progress, settings, 0.0f, 1.0f, 1.0f).total, 8u);

        // Over distance: rate times the distance the emitter moved.
        settings.m_Type = kEmissionTypeDistance;
        SetCurveConstant(settings.rate, 2.0f);
        progress = EmissionProgress();
        // The emitter moves 30 * 0.1 = 3 units in the step, and 2 particles per unit make 6.
        EXPECT_EQ(Count(progress, settings, 0.0f, 0.1f, 0.1f, 5.0f, Vector3f(30.0f, 0.0f, 0.0f)).total, 6u);
    }

    TEST(ParticleEmission, DistanceEmissionCountsOnlyInWorldSpace)
    {
        for (bool world : { false, true })
        {
            // Each pass has its own world, so that the emitter of the first pass takes no part in
            // the second.
            ParticleTestWorld testWorld;
            ParticleSystem& system = MakeTestEmitter(testWorld, "trail", 2.0f);
            // Particles that move with the transform are local ones, so this flag is the opposite
            // of world space.
            system.GetReadOnlyState().moveWithTransform = !world;
            system.GetEmissionModule().settings.m_Type = kEmissionTypeDistance;
            // The frame before the move gives the emitter a previous position to measure from, and
            // it emits nothing itself because nothing has moved yet.
            RunParticleFrames(1, 0.1f);
            Transform& transform = *static_cast<Transform*>(system.GetGameObject().GetTransformPtr());
            transform.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
            RunParticleFrames(1, 0.1f);
            // A jump of 3 units at 2 particles per unit gives 6 in world space. In local space the
            // particles travel with the emitter, leave no trail, and the same jump counts for
            // nothing.
            EXPECT_EQ(system.GetParticleCount(), world ? 6u : 0u) << (world ? "world" : "local");
        }
    }

    TEST(ParticleLife, ASystemThatDoesNotLoopStopsAtItsDurationAndLeavesWhenEmpty)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "once", 20.0f);
        system.GetReadOnlyState().looping = false;
        system.GetReadOnlyState().lengthInSec = 1.0f;
        SetCurveConstant(system.GetInitialModule().startLifetime, 0.5f);
        // 51 frames are 1.02 s. The frame beyond 1 s makes sure the clock gets past the duration
        // even if the float sum of fifty steps falls a little short.
        RunParticleFrames(51, 0.02f);
        ParticleSystemState& state = system.GetState();
        EXPECT_TRUE(state.stopEmitting);
        EXPECT_TRUE(system.IsStopped());
        // The clock is held at the duration and does not run on to 1.02.
        EXPECT_FLOAT_EQ(state.time, 1.0f);
        const size_t living = system.GetParticleCount();
        EXPECT_GT(living, 0u) << "its particles live out their lifetime";
        // A stopped system stays registered with the manager as long as it has particles, because
        // they still need the update to age and die.
        EXPECT_GE(system.GetManagerIndex(), 0);
        RunParticleFrames(10, 0.02f);
        // At about 1.22 s the particles born before 0.72 s have passed their lifetime of 0.5 s,
        // while those born near the end still live.
        EXPECT_LT(system.GetParticleCount(), living);
        EXPECT_TRUE(system.IsAlive());
        RunParticleFrames(20, 0.02f);
        // By about 1.62 s even a particle born at 1 s is dead. Only now does the system give up
        // its place in the manager, and the index of -1 says so.
        EXPECT_EQ(system.GetParticleCount(), 0u);
        EXPECT_EQ(system.GetManagerIndex(), -1);
        EXPECT_FALSE(system.IsPlaying());
        EXPECT_FALSE(system.IsAlive());
    }

    // Flattens the state of every particle into one list of eleven floats each, so that two runs
    // can be compared exactly with ==. The length compares the particle counts as well, and a NaN
    // anywhere makes the comparison fail, since it never equals itself.
    std::vector<float> Snapshot(ParticleSystem& system)
    {
        ParticleSystemParticles& ps = system.GetParticles();
        std::vector<float> values;
        for (size_t i = 0; i < ps.GetParticleCount(); ++i)
        {
            for (const Vector3f& v : { ps.position[i], ps.velocity[i] })
                values.insert(values.end(), { v.x, v.y, v.z });
            values.insert(values.end(), { ps.size[i], ps.rotation[i], ps.age[i], ps.inverseStartLifetime[i], float(ps.randomSeed[i]) });
        }
        return values;
    }

    TEST(ParticleSimulate, RestartWithAFixedSeedRepeatsBitForBitAndLeavesThePausedSystemAlone)
    {
        ParticleTestWorld world;
        // Runs the test both for a system that can be rebuilt procedurally and for one that has to
        // be stepped through; the stretched render mode is what rules the procedural way out.
        for (bool procedural : { true, false })
        {
            ParticleSystem& system = MakeTestEmitter(world, "replay", 25.0f);
            system.GetShapeModule().type = kShapeSphere;
            AddTestBurst(system, 0.5f, 12);
            if (!procedural)
                system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->SetRenderMode(kParticleRenderStretched);
            // Makes sure that the pass tests the way it is meant to, in case the conditions for
            // procedural mode change.
            ASSERT_EQ(system.UsesProceduralMode(), procedural);
            system.Simulate(2.5f, true);
            // The reference for the rest of the pass: the second Simulate must reproduce it, and
            // the frames run while paused must not alter it.
            const std::vector<float> first = Snapshot(system);
            system.Simulate(2.5f, true);
            EXPECT_EQ(Snapshot(system), first) << procedural;
            // 12 from the burst at 0.5 s and 62 from the rate, as 25 * 2.5 = 62.5 and the half
            // stays in the carry. The lifetime is long enough that none has died.
            EXPECT_EQ(system.GetParticleCount(), 12u + 62u) << procedural;

            EXPECT_TRUE(system.IsPaused());
            EXPECT_TRUE(system.IsAlive());
            // A simulated system is paused by being kept out of the manager's list, which is why
            // the frames that follow do not reach it.
            EXPECT_EQ(system.GetManagerIndex(), -1);
            RunParticleFrames(5, 0.02f);
            EXPECT_EQ(Snapshot(system), first) << "not updated until Play";
            system.Play();
            EXPECT_NEAR(system.GetState().time, 2.5f, 1e-4f) << "Play continues the paused clock";
            RunParticleFrames(1, 0.02f);
            // Shows that Play put the system back into the update; without this the checks for no
            // change could pass on a system that is simply stuck.
            EXPECT_NE(Snapshot(system), first);
        }

        // Paused and alive even without particles.
        ParticleSystem& empty = MakeTestEmitter(world, "empty", 0.0f);
        empty.Simulate(1.0f, true);
        EXPECT_EQ(empty.GetParticleCount(), 0u);
        EXPECT_TRUE(empty.IsPaused());
        EXPECT_TRUE(empty.IsAlive());
    }

    TEST(ParticleSimulate, PlayOfALoopingPrewarmSystemStartsFullWithItsClockAtZero)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "warm", 10.0f);
        // The emitter is already playing when the flag is set, so it has to be stopped and emptied
        // before Play begins a new run that prewarms.
        system.GetReadOnlyState().prewarm = true;
        system.Stop();
        system.Clear(true);
        system.Play();
        // A whole cycle of 5 s at 10 a second with a lifetime of 5 s.
        EXPECT_NEAR(double(system.GetParticleCount()), 50.0, 1.0);
        // The cycle that was run ahead of time fills the system but does not count as time played.
        EXPECT_FLOAT_EQ(system.GetState().time, 0.0f);
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_GE(system.GetManagerIndex(), 0);
    }

    TEST(ParticleSimulate, ASpanTooLongForFloatStepsIsReportedAndLeavesTheSystemEmpty)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "far", 10.0f);
        // Gives the system a run in progress, so that the empty, stopped state checked below is
        // the result of Simulate and not of a system that never ran.
        RunParticleFrames(5, 0.02f);
        // Has to exist before the call whose message it is to catch.
        LogCapture log;
        // Floats near 600000 are 0.0625 apart. Taking a step of 0.03 off such a value, less than
        // half that gap, rounds back to the same value, so a loop that counts the span down in
        // such steps would never end.
        system.Simulate(600000.0f, true);
        EXPECT_EQ(log.Count("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."), 1);
        EXPECT_EQ(system.GetParticleCount(), 0u);
        // Unlike a Simulate that succeeds, which leaves the system paused, this one leaves it
        // stopped.
        EXPECT_TRUE(system.IsStopped());
        EXPECT_FALSE(system.IsPlaying());
    }

    TEST(ParticleCulling, ACulledSystemIsRebuiltAsItsUnculledTwin)
    {
        ParticleTestWorld world;
        ParticleSystem& culled = MakeTestEmitter(world, "culled", 20.0f);
        // The twin has the same settings but stays in the update, so it shows what the culled
        // system would have become. Comparing them index by index needs both to draw the same
        // random numbers.
        ParticleSystem& twin = MakeTestEmitter(world, "twin", 20.0f);
        ASSERT_TRUE(culled.UsesProceduralMode());
        culled.CullAt(10.0);
        EXPECT_TRUE(culled.GetState().culled);
        EXPECT_EQ(culled.GetParticleCount(), 0u);
        EXPECT_EQ(culled.GetManagerIndex(), -1);

        // 150 frames of 0.02 s are the same 3 s that lie between the cull at 10 and the return at
        // 13. Only the twin is updated meanwhile.
        RunParticleFrames(150, 0.02f);
        culled.BecameVisibleAt(13.0);
        EXPECT_FALSE(culled.GetState().culled);
        EXPECT_TRUE(culled.IsPlaying());
        EXPECT_GE(culled.GetManagerIndex(), 0);
        // Has to hold before the loop, which reads both particle arrays with the same index.
        ASSERT_EQ(culled.GetParticleCount(), twin.GetParticleCount());
        ASSERT_GT(twin.GetParticleCount(), 0u);
        for (size_t i = 0; i < twin.GetParticleCount(); ++i)
        {
            const Vector3f d = culled.GetParticles().position[i] - twin.GetParticles().position[i];
            // The rebuild reaches the positions by another route than 150 small steps, so they
            // agree closely but not bit for bit.
            EXPECT_LT(Magnitude(d), 1e-3f) << i;
        }
        EXPECT_NEAR(culled.GetState().time, twin.GetState().time, 1e-3f);
    }

    TEST(ParticleCulling, AfterAVeryLongCullALoopingSystemComesBackAndAOneShotStaysDead)
    {
        ParticleTestWorld world;
        for (bool looping : { true, false })
        {
            ParticleSystem& system = MakeTestEmitter(world, "away", 20.0f);
            system.GetReadOnlyState().looping = looping;
            RunParticleFrames(10, 0.02f);
            system.CullAt(1.0);
            LogCapture log;
            // The system is away for 600000 s, the same span that Simulate refuses in the
            // precision test. The return must not take that path, hence the check that nothing is
            // logged.
            system.BecameVisibleAt(600001.0);
            EXPECT_FALSE(log.Contains("Precision issue")) << looping;
            if (looping)
            {
                // With a lifetime of 5 s only the last 5 s matter, however long the cull: 20 * 5 =
                // 100 particles, with some room for those just being born or dying.
                EXPECT_NEAR(double(system.GetParticleCount()), 100.0, 2.0);
                EXPECT_TRUE(system.IsPlaying());
                EXPECT_GE(system.GetManagerIndex(), 0);
            }
            else
            {
                // The duration ran out long before the return and every particle has outlived its
                // lifetime, so there is nothing to bring back and the system stays out of the
                // manager.
                EXPECT_EQ(system.GetParticleCount(), 0u);
                EXPECT_FALSE(system.IsAlive());
                EXPECT_EQ(system.GetManagerIndex(), -1);
            }
        }
    }

    TEST(ParticleCulling, PlayOnACulledSystemRestartsItsTimeAway)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "replayed", 20.0f);
        RunParticleFrames(10, 0.02f);
        system.CullAt(10.0);
        system.Stop();
        system.Play();
        EXPECT_TRUE(system.GetState().culled);
        EXPECT_EQ(system.GetManagerIndex(), -1) << "not back in the update";
        // The cull above was made at 10. The current time reads 0 in this test, so the changed
        // value shows that Play took a new start for the time away.
        EXPECT_EQ(system.GetState().cullTime, 0.0) << "culled again at the current time";
        EXPECT_FLOAT_EQ(system.GetState().time, 0.0f);
    }

    TEST(ParticleCulling, OnlyProceduralSystemsInTheSceneAreCulled)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "seen", 20.0f);
        ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        // The stretched mode takes the system out of procedural mode. Its particles could not be
        // worked out again after a cull, so going out of view must leave them in place.
        renderer.SetRenderMode(kParticleRenderStretched);
        RunParticleFrames(5, 0.02f);
        system.BecameInvisible();
        EXPECT_FALSE(system.GetState().culled);
        EXPECT_GT(system.GetParticleCount(), 0u);
    }

    TEST(ParticleRaycastBudget, LowQualityCastsOnOneFrameInFiveAndASharedBudgetIsSplit)
    {
        ParticleTestWorld world;
        std::vector<ParticleSystem*> systems;
        for (const char* name : { "a", "b" })
        {
            ParticleSystem& system = MakeTestEmitter(world, name, 0.0f);
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
            // The quality runs downwards: 2 is low, 1 medium and 0 high, as the three parts of
            // this test use it.
            collision.quality = 2;
            // Only the number of particles matters for sharing out the budget, so they are made
            // without emitting or simulating anything.
            system.GetParticles().SetParticleCount(10);
            systems.push_back(&system);
        }
        std::vector<int> frames[2];
        for (int frame = 0; frame < 10; ++frame)
        {
            // 100 is more than the 20 particles of both systems need, so a system without a budget
            // lacks it because of the frame and not because the rays ran out.
            ParticleSystem::DistributeRaycastBudget(100);
            for (int s = 0; s < 2; ++s)
            {
                if (systems[size_t(s)]->GetRaycastBudget() > 0)
                    frames[s].push_back(frame);
            }
        }
        // Both systems cast on the same frames, five apart, and get nothing on the four in
        // between.
        EXPECT_EQ(frames[0], (std::vector<int>{ 4, 9 }));
        EXPECT_EQ(frames[1], (std::vector<int>{ 4, 9 }));

        // Medium quality shares the budget: 4 over three systems of 10 is 1 each, then the rest.
        ParticleSystem& third = MakeTestEmitter(world, "c", 0.0f);
        third.GetCollisionModule().SetEnabled(true);
        third.GetCollisionModule().type = 1;
        third.GetParticles().SetParticleCount(10);
        systems.push_back(&third);
        for (ParticleSystem* system : systems)
            system->GetCollisionModule().quality = 1;
        ParticleSystem::DistributeRaycastBudget(4);
        std::vector<int32_t> budgets;
        for (ParticleSystem* system : systems)
            budgets.push_back(system->GetRaycastBudget());
        // By share of particles each system is due 4 * 10 / 30, rounded down to 1. That hands out
        // three rays, and the one left over goes to the first system.
        EXPECT_EQ(budgets, (std::vector<int32_t>{ 2, 1, 1 }));

        // High quality casts for every particle, outside the shared budget.
        third.GetCollisionModule().quality = 0;
        ParticleSystem::DistributeRaycastBudget(4);
        // Ten particles get ten rays although the shared budget is only 4.
        EXPECT_EQ(third.GetRaycastBudget(), 10);
        // The particles were made by hand and carry no meaningful state, so they are removed
        // before the world is taken down.
        for (ParticleSystem* system : systems)
            system->GetParticles().SetParticleCount(0);
    }

    TEST(ParticleRaycastBudget, AFrameSharesTheCurrentQualityLevelsBudgetAndFourWithoutTheSettings)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "budget", 0.0f);
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = 1;
        collision.quality = 1;
        system.GetParticles().SetParticleCount(10);
        // The first half is about the fallback of 4, which applies only while no quality settings
        // are registered.
        ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystem::EndUpdateAll();
        // The ten particles could use ten rays, so the budget of 4 is what limits the system.
        EXPECT_EQ(system.GetRaycastBudget(), 4);

        QualitySettings quality(kMemBaseObject);
        quality.Reset();
        // Set on the level that is current, since a frame takes its budget from that one.
        quality.m_QualitySettings[size_t(quality.m_CurrentQuality)].particleRaycastBudget = 7;
        SetManagerInContext(kQualitySettingsSlot, &quality);
        // Sets the count again, because the frame just run may have changed how many particles
        // there are, and fewer than 7 would hide the new limit.
        system.GetParticles().SetParticleCount(10);
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ(system.GetRaycastBudget(), 7);
        // The settings live on this test's stack, so the context must let go of them before the
        // function returns.
        SetManagerInContext(kQualitySettingsSlot, nullptr);
        system.GetParticles().SetParticleCount(0);
    }

    TEST(ParticleFrame, AFrameTooShortToFinishIsFinishedByTheNextBegin)
    {
        ParticleTestWorld world(2);
        ParticleSystem& system = MakeTestEmitter(world, "late", 0.0f);
        AddTestBurst(system, 0.0f, 10);
        ParticleSystemManager& manager = GetParticleSystemManager();
        ParticleSystem::BeginUpdateAll(0.02f);
        ASSERT_TRUE(manager.jobsInFlight);
        // The frame's delta time dropped below 0.0001: the wait finishes nothing.
        manager.frameDeltaTime = 0.00005f;
        ParticleSystem::SyncJobs();
        EXPECT_TRUE(manager.jobsInFlight);
        // Kept as a reference on purpose: the same box is read again after the next frame has
        // begun, and a copy would stay empty.
        const AABB& bounds = system.GetGameObject().QueryComponent<ParticleSystemRenderer>()->GetLocalAABB();
        EXPECT_EQ(bounds.m_Extent, Vector3f(0.0f, 0.0f, 0.0f));

        // The next frame finishes it before preparing afresh: its bounds reach the renderer.
        ParticleSystem::BeginUpdateAll(0.00005f);
        EXPECT_FALSE(manager.jobsInFlight);
        EXPECT_EQ(system.GetParticleCount(), 10u);
        EXPECT_GT(bounds.m_Extent.z, 0.0f);
    }

    TEST(ParticleSubEmitters, EventsOfAnUpdateEmitIntoTheirTargetWhenItFinishes)
    {
        ParticleTestWorld world;
        ParticleSystem& parent = MakeTestEmitter(world, "parent", 0.0f);
        ParticleSystem& child = MakeTestEmitter(world, "child", 50.0f);
        child.Stop();
        child.Clear(true);
        SubModule& sub = parent.GetSubModule();
        sub.SetEnabled(true);
        // Each event kind has two slots, at kind * 2 + index. Death is kind 2, so its first slot
        // is 2 * 2 + 0 = 4, the one the event below addresses.
        sub.subEmitters[4] = PPtr<ParticleSystem>(child.GetInstanceID());

        parent.GetState().asyncUpdate = true;
        // The test calls the two halves of an update by itself with no job between them, so that
        // it can put in the events a job would have recorded.
        parent.UpdatePrepare(0.02f, 0);
        EXPECT_TRUE(child.GetState().isSubEmitterTarget) << "cached as a target: it only ages what it is given";
        EXPECT_TRUE(child.GetState().stopEmitting);
        EXPECT_GE(parent.GetState().subEmitterEvents.capacity(), 1u);

        // A death event (kind 2, first slot) as the death of a particle records it, and one naming
        // a slot that holds nothing.
        SubEmitterEvent event{};
        event.position = Vector3f(1.0f, 2.0f, 3.0f);
        event.velocity = Vector3f(0.0f, 5.0f, 0.0f);
        event.kind = kSubEmitterDeath;
        event.index = 0;
        event.count = 7;
        event.time = 0.5f;
        event.progress.spacing = 1.0f;
        ParticleArray<SubEmitterEvent>& events = parent.GetState().subEmitterEvents;
        // The new entries hold no defined values until they are assigned, so both are written in
        // full before UpdateFinish reads them.
        events.resize_uninitialized(2);
        events[0] = event;
        events[1] = event;
        // Points at slot 2 * 2 + 1 = 5, where no system was set. It has to be passed over without
        // disturbing the event before it.
        events[1].index = 1;
        parent.UpdateFinish();

        // All 7 come from the first event; 14 would mean that the event for the empty slot was
        // emitted too.
        EXPECT_EQ(child.GetParticleCount(), 7u);
        // The child was stopped and empty, so it has to be put back into the update for the new
        // particles to age.
        EXPECT_TRUE(child.IsPlaying());
        EXPECT_GE(child.GetManagerIndex(), 0);
        // The list is emptied once it is used, otherwise the same deaths would emit again at the
        // end of the next update.
        EXPECT_EQ(parent.GetState().subEmitterEvents.size(), 0u);
        // The child moves with its transform at the origin: the particles start on its cone's base
        // around the event's position, the cone turned to fly along the event's velocity (+y).
        ParticleSystemParticles& ps = child.GetParticles();
        for (size_t i = 0; i < 7; ++i)
        {
            const Vector3f offset = ps.position[i] - Vector3f(1.0f, 2.0f, 3.0f);
            EXPECT_LE(Magnitude(offset), 1.0f + 1e-4f);
            // The cone's base is at right angles to its axis. With the axis turned to +y, all
            // start points share the height of the event.
            EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
            EXPECT_GT(ps.velocity[i].y, 0.0f);
        }
        // It only lets them live out: the next frames emit nothing more, then it leaves.
        RunParticleFrames(10, 0.02f);
        // At its own rate of 50 a second the child would have gained 10 particles in these 0.2 s,
        // so a count of 7 shows that a target does not emit by itself.
        EXPECT_EQ(child.GetParticleCount(), 7u);
    }

    TEST(ParticleFrame, ManySystemsRunOnTheWorkersLargestFirst)
    {
        ParticleTestWorld world(4);
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 40; ++i)
            systems.push_back(&MakeTestEmitter(world, "many", float(10 * (i + 1))));
        RunParticleFrames(30, 0.02f);
        // The rates rise by 10 from one system to the next. After 0.6 s that is 6 more particles
        // each time, far more than rounding could take away.
        for (size_t i = 1; i < systems.size(); ++i)
            EXPECT_GT(systems[i]->GetParticleCount(), systems[i - 1]->GetParticleCount());
        // The job list is looked at between the two halves of a frame, when it has been built and
        // sorted for this frame.
        ParticleSystem::BeginUpdateAll(0.02f);
        ParticleSystemManager& manager = GetParticleSystemManager();
        // Has to hold before the checks that index the first and the last job.
        ASSERT_EQ(manager.otherJobs.size(), 40u);
        // The largest system was created last, so sorting by size has to reverse the order of
        // creation.
        EXPECT_EQ(manager.otherJobs[0], systems.back());
        EXPECT_EQ(manager.otherJobs[39], systems.front());
        ParticleSystem::EndUpdateAll();
    }

    // Few or many systems, small or large: every one of them is stepped once a frame, on a worker,
    // by the frame's time.
    TEST(ParticleFrame, FewSmallSystemsAndManyOrLargeOnesAreEachSteppedOnceAFrameOnAWorker)
    {
        struct Case
        {
            int systems;
            uint16_t burst;
        };
        for (const Case& c : { Case{ 2, 20 }, Case{ 3, 20 }, Case{ 3, 600 }, Case{ 12, 5 } })
        {
            SCOPED_TRACE(testing::Message() << c.systems << " systems of " << c.burst);
            // A new world and probe for each case, so that the worker's name cannot be left over
            // from the case before.
            ParticleTestWorld world(3);
            GravityProbe probe;
            std::vector<ParticleSystem*> systems;
            for (int i = 0; i < c.systems; ++i)
            {
                systems.push_back(&MakeTestEmitter(world, "few", 10.0f));
                AddTestBurst(*systems.back(), 0.0f, c.burst);
            }
            ParticleSystem::BeginUpdateAll(0.02f);
            // Gives the workers time to take the jobs of the first frame, so that at least one
            // gravity request comes from a worker.
            Thread::Sleep(0.02);
            ParticleSystem::EndUpdateAll();
            RunParticleFrames(9, 0.02f);
            for (int i = 0; i < c.systems; ++i)
            {
                // Ten frames of 0.02 s. A system left out of one frame would stand at 0.18 and one
                // stepped twice at 0.22, both far outside the tolerance.
                EXPECT_NEAR(systems[i]->GetState().time, 0.2f, 1e-4f) << "system " << i;
                // The rate adds 10 * 0.2 = 2 particles, but the second may be a hair short in
                // floats, so only one is demanded.
                EXPECT_GE(systems[i]->GetParticleCount(), uint32_t(c.burst) + 1u) << "system " << i;
                EXPECT_EQ(systems[i]->GetParticleCount(), systems[0]->GetParticleCount()) << "system " << i;
            }
            EXPECT_EQ(probe.Threads().count("OrvixWorker"), 1u) << "the simulation runs as a job";
            EXPECT_FALSE(GetParticleSystemManager().jobsInFlight);
        }
    }

    // Sizes read from a damaged file leave the bounds numbers, in both kinds of bounds: the size
    // margin falls back to its minimum.
    TEST(ParticleBounds, SizesWithoutAFiniteMaximumLeaveTheBoundsFinite)
    {
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            const char* name;
            float startSize;
            float sizeScale; // the size module's scalar; 0 leaves the module off
        };
        // The second case multiplies a start size of 0 by infinity, which gives NaN, so between
        // them the cases produce both an infinite and a NaN maximum.
        for (const Case& c : { Case{ "infinite start size", inf, 0.0f }, Case{ "infinite times zero", 0.0f, inf },
                 Case{ "NaN size scale", 1.0f, std::numeric_limits<float>::quiet_NaN() } })
        {
            for (bool procedural : { true, false })
            {
                ParticleTestWorld world;
                ParticleSystem& system = MakeTestEmitter(world, "sized", 100.0f);
                SetCurveConstant(system.GetInitialModule().startSize, c.startSize);
                // NaN compares unequal to 0, so the NaN case switches the size module on as well.
                if (c.sizeScale != 0.0f)
                {
                    system.GetSizeModule().SetEnabled(true);
                    SetCurveConstant(system.GetSizeModule().curve, c.sizeScale);
                }
                if (!procedural)
                    system.GetReadOnlyState().moveWithTransform = false;
                // As a read of the settings would.
                system.GetState().supportsProcedural = system.SupportsProceduralMode();
                // The two modes are the two kinds of bounds this test is about, so each pass makes
                // sure it is in the right one.
                ASSERT_EQ(system.UsesProceduralMode(), procedural) << c.name;
                RunParticleFrames(5, 0.02f);
                // Without particles the bounds would be finite for want of anything to measure.
                ASSERT_GT(system.GetParticleCount(), 0u);
                const ParticleSystemState& state = system.GetState();
                for (const Vector3f& corner : { state.boundsMin, state.boundsMax })
                    EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z)) << c.name << " procedural " << procedural;
            }
        }
    }
}

namespace ParticleModuleTests
{
    // The time that ManualClock hands to the time manager. It is shared by the whole namespace, so
    // ScopedTimeManager sets it back to 0 at the start.
    double s_Clock = 0.0;
    double ManualClock(void*)
    {
        return s_Clock;
    }

    // A time manager on a hand-driven clock in the manager context while it lives.
    struct ScopedTimeManager
    {
        // The previous manager is read in the initializer list, before the body replaces it. The
        // clock is set to 0 before ResetTime, so that the manager starts counting from there.
        ScopedTimeManager()
            : timeManager(kMemBaseObject)
            , saved(GetManagerFromContext(kTimeManagerSlot))
        {
            SetManagerInContext(kTimeManagerSlot, &timeManager);
            s_Clock = 0.0;
            timeManager.SetRealClock(&ManualClock, nullptr);
            timeManager.ResetTime(true);
        }
        // The body runs before the members are destroyed, so the context stops pointing at
        // timeManager while it still exists.
        ~ScopedTimeManager() { SetManagerInContext(kTimeManagerSlot, saved); }
        // One call is one frame: the clock moves first, then the manager works out its delta time
        // from it.
        void Advance(double seconds)
        {
            s_Clock += seconds;
            timeManager.Update();
        }
        TimeManager timeManager;
        Object* saved;
    };

    // The module's start-up: the slot, the frame steps on the time manager's frames and the
    // scene-loaded update; the render manager finishes a running frame through the slot before it
    // updates the renderers. Once the module is cleaned up its frame steps do nothing.
    TEST(ParticlesModule, StartUpRunsTheFrameStepsAndTheRenderManagerWaitsThroughTheSlot)
    {
        ParticleTestWorld world(2);
        ScopedTimeManager time;
        time.Advance(0.02);
        time.Advance(0.02);
        // The counts below rely on this frame time, at which 500 particles a second make 10 a
        // frame.
        ASSERT_NEAR(time.timeManager.GetDeltaTime(), 0.02f, 1e-5f);
        ParticleSystem& system = MakeTestEmitter(world, "hooked", 500.0f);
        InitializeParticlesModule();
        ASSERT_NE(GetIParticleSystem(), nullptr);

        ParticlesModule::Update();
        EXPECT_TRUE(GetParticleSystemManager().jobsInFlight);
        // Creates a render manager only if there is none, and later destroys only the one made
        // here, so that one belonging to other tests is left as it was.
        const bool ownRenderManager = GetRenderManagerPtr() == nullptr;
        if (ownRenderManager)
            RenderManager::CreateRenderManager();
        GetRenderManager().UpdateAllRenderers();
        if (ownRenderManager)
            RenderManager::DestroyRenderManager();
        EXPECT_FALSE(GetParticleSystemManager().jobsInFlight) << "the renderers' update finished the frame";
        // The renderers have already brought the frame to its end. Finishing it again must be
        // harmless, and the count of about 10 shows that the frame was simulated once.
        ParticlesModule::LateUpdate();
        const size_t afterOne = system.GetParticleCount();
        EXPECT_NEAR(double(afterOne), 10.0, 1.0);

        // After a scene load the systems get a whole frame at once.
        ParticlesModule::UpdateAfterSceneLoad();
        // Another whole frame of 0.02 s adds 10 more, and it is begun and finished within the one
        // call.
        EXPECT_NEAR(double(system.GetParticleCount()), double(afterOne) + 10.0, 1.0);
        EXPECT_FALSE(GetParticleSystemManager().jobsInFlight);

        // A frame too short for particle work.
        time.Advance(0.00005);
        ASSERT_LT(time.timeManager.GetDeltaTime(), 0.0001f);
        const size_t before = system.GetParticleCount();
        ParticlesModule::Update();
        ParticlesModule::LateUpdate();
        EXPECT_EQ(system.GetParticleCount(), before);

        CleanupParticlesModule();
        EXPECT_EQ(GetIParticleSystem(), nullptr);
        // A frame of normal length, so that the unchanged count below comes from the cleaned-up
        // module and not from a delta time that is too short.
        time.Advance(0.02);
        ParticlesModule::Update();
        EXPECT_FALSE(GetParticleSystemManager().jobsInFlight) << "a cleaned-up module starts no update";
        ParticlesModule::LateUpdate();
        EXPECT_EQ(system.GetParticleCount(), before);
        ParticlesModule::UpdateAfterSceneLoad();
        EXPECT_EQ(system.GetParticleCount(), before);
    }
}
