// The modules that change a living particle every step by curves: velocity over lifetime and force
// in each pair of spaces with their integrated forms and bounds, the rotation modules' spin over age and over
// speed with the rotation's integrated form, and velocity clamping by length and per axis.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

// Named: the file is batched with the other particle tests, whose file-local helpers may share names.
namespace ParticleCurveModuleTests
{
    // Makes the curve a plain number whatever the age. As in the other setters here, BuildCurves
    // comes last, once the state, the scalar and any keys are in place, so what it builds matches
    // the values just set.
    void SetConstant(MinMaxCurve& curve, float value)
    {
        curve.SetMinMaxState(kMMCScalar);
        curve.SetScalar(value);
        curve.BuildCurves();
    }

    // A straight line from (0, from) to (1, to) as a keyframed curve.
    AnimationCurve Line(float from, float to)
    {
        Keyframe keys[2] = { Keyframe(0.0f, from), Keyframe(1.0f, to) };
        // Over a unit of time the slope of the chord is to - from, and giving both ends that
        // tangent keeps the cubic between the keys exactly straight. Line(-1, 0.5) has slope 1.5
        // throughout and reads -0.25 at 0.5. Other tangents would bend the segment, and the
        // integrals worked out by hand in the tests would no longer hold.
        keys[0].inSlope = keys[0].outSlope = to - from;
        keys[1].inSlope = keys[1].outSlope = to - from;
        AnimationCurve curve;
        curve.Assign(keys, keys + 2);
        return curve;
    }

    // The scalar stays 1, so the keys are the values themselves. A single curve lives in the
    // maximum curve; the minimum is left as it was and plays no part in this state. Calling it
    // with from equal to to gives a keyframed curve that reads like a constant, which several
    // tests use to reach the keyed path.
    void SetLine(MinMaxCurve& curve, float from, float to)
    {
        curve.SetMinMaxState(kMMCCurve);
        curve.SetScalar(1.0f);
        curve.GetMaxCurve() = Line(from, to);
        curve.BuildCurves();
    }

    // A buffer of particles with the given seeds at rest at the origin, ages in percent.
    void Fill(ParticleSystemParticles& particles, const std::vector<uint32_t>& seeds, float age = 50.0f, float lifetime = 4.0f)
    {
        // The arrays are indexed directly below, so the count has to be set before any element is
        // written.
        particles.SetParticleCount(seeds.size());
        // The rotation tests read rotationalSpeed straight from the buffer, so the buffer is told
        // up front that it is in use.
        particles.SetUsesRotationalSpeed();
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            particles.randomSeed[i] = seeds[i];
            // Age is a share of life in percent, not seconds. With the defaults, 50 percent of a
            // lifetime of 4 s is 2 s, the figure that the rebuild tests work with.
            particles.age[i] = age;
            particles.inverseStartLifetime[i] = 1.0f / lifetime;
            particles.rotation[i] = 0.0f;
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        }
    }

    // Compares component by component with an absolute tolerance. The checks do not end the test,
    // so one failure still shows which of the three axes are off.
    void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }

    // One particle born at rest at the origin on a system without emission or shape.
    ParticleSystem& MakeSpinner(ParticleTestWorld& world)
    {
        ParticleSystem& system = world.MakeSystem("spinner");
        system.GetReadOnlyState().randomSeed = 3;
        // With no continuous rate, the single burst at time 0 below is the one source of
        // particles, so the tests can read index 0 without looking for their particle.
        SetConstant(system.GetEmissionModule().settings.rate, 0.0f);
        // The life must outlast the stepping in the tests that use this system. The longest runs
        // 100 frames of 1/30 s after the first short one, about 3.3 s, so the particle is still
        // alive at the last reading.
        SetConstant(system.GetInitialModule().startLifetime, 5.0f);
        SetConstant(system.GetInitialModule().startSpeed, 0.0f);
        SetConstant(system.GetInitialModule().startRotation, 0.0f);
        system.GetShapeModule().SetEnabled(false);
        EmissionSettings& emission = system.GetEmissionModule().settings;
        emission.burstTime[0] = 0.0f;
        emission.burstParticleCount[0] = 1;
        emission.m_BurstCount = 1;
        // The system is restarted so that it runs with the settings above from time 0. ResetSeed
        // takes the state holding the seed, so it has to follow the assignment of randomSeed, and
        // it comes before Play so that the particle is born from the fresh sequence.
        system.Stop();
        system.Clear(true);
        system.GetInitialModule().ResetSeed(system.GetReadOnlyState());
        system.Play();
        return system;
    }

    // Measures differences in rotation between readings one second apart, so the tiny turn of the
    // frame in which the particle is born does not enter the expected values.
    TEST(ParticleRotation, SteppedSpinFollowsBothModulesAndStopsWhenTheyAreOff)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeSpinner(world);
        system.GetRotationModule().SetEnabled(true);
        SetConstant(system.GetRotationModule().curve, 2.0f);
        // A very short first frame lets the burst emit, so that a particle exists to take the
        // starting rotation from. The same opening is used by the other tests that step a whole
        // system.
        RunParticleFrames(1, 0.0002f);
        ASSERT_EQ(system.GetParticleCount(), 1u);
        const float r0 = system.GetParticles().rotation[0];

        // A constant turns at its value whatever the age.
        RunParticleFrames(30, 1.0f / 30.0f);
        const float r1 = system.GetParticles().rotation[0];
        EXPECT_NEAR(r1 - r0, 2.0f, 1e-4f);
        RunParticleFrames(30, 1.0f / 30.0f);
        const float r2 = system.GetParticles().rotation[0];
        EXPECT_NEAR(r2 - r1, 2.0f, 1e-4f);

        // Both modules add to the same speed.
        system.GetRotationBySpeedModule().SetEnabled(true);
        SetConstant(system.GetRotationBySpeedModule().curve, 3.0f);
        RunParticleFrames(30, 1.0f / 30.0f);
        const float r3 = system.GetParticles().rotation[0];
        // Thirty frames make one second, so the gain is 2 from the spin over age plus 3 from the
        // spin over speed. The particle is at rest, but a constant curve gives its 3 at any speed.
        EXPECT_NEAR(r3 - r2, 5.0f, 1e-4f);

        // The speed is rebuilt every step, so with both off the particle stops turning at once.
        system.GetRotationModule().SetEnabled(false);
        system.GetRotationBySpeedModule().SetEnabled(false);
        RunParticleFrames(10, 1.0f / 30.0f);
        // Ten frames are a third of a second. A speed of 5 left over from the previous step would
        // have added about 1.67 here.
        EXPECT_NEAR(system.GetParticles().rotation[0], r3, 1e-4f);
    }

    // Recovers the random blend of a particle from its rotational speed by dividing out the known
    // maximum curve, then checks that it depends on the seed alone and not on the age.
    TEST(ParticleRotation, TwoCurveRandomKeepsEachParticlesBlendForLife)
    {
        RotationModule module;
        module.curve.SetMinMaxState(kMMCTwoCurves);
        module.curve.SetScalar(1.0f);
        module.curve.GetMinCurve() = Line(0.0f, 0.0f);
        module.curve.GetMaxCurve() = Line(0.0f, 8.0f);
        module.curve.BuildCurves();
        // Ends the test unless BuildCurves produced the optimized form, so that the readings below
        // are known to come from that form.
        ASSERT_TRUE(module.curve.IsOptimized());

        const std::vector<uint32_t> seeds = { 11u, 12u, 13u };
        std::vector<float> blends;
        // At these ages the maximum curve reads 2, 4 and 6. Age 0 could not be used, since the
        // curve reads 0 there and the blend is found by dividing by that reading.
        for (float age : { 25.0f, 50.0f, 75.0f })
        {
            ParticleSystemParticles particles;
            Fill(particles, seeds, age);
            module.Update(particles, 0, seeds.size());
            for (size_t i = 0; i < seeds.size(); ++i)
            {
                // The minimum is 0, so the speed is the blend times 8 t.
                const float blend = particles.rotationalSpeed[i] / (8.0f * age * 0.01f);
                EXPECT_NEAR(blend, RandomFromSeed(seeds[i], 0x6aed452eu), 1e-5f) << seeds[i] << " at " << age;
                // The exact comparison is sound because age takes its value unchanged from the
                // list. The pass at 25 has to come first: it fills blends, which the later passes
                // index by particle.
                if (age == 25.0f)
                    blends.push_back(blend);
                else
                    EXPECT_NEAR(blend, blends[i], 1e-5f) << seeds[i];
            }
        }
        // Without this the checks above would also pass if all three seeds happened to share a
        // blend.
        EXPECT_GT(std::fabs(blends[0] - blends[1]) + std::fabs(blends[1] - blends[2]), 0.01f) << "different seeds, different blends";
    }

    // The speed is mapped from the range onto 0 to 1, clamped, and the curve is read there instead
    // of at the particle's age.
    TEST(ParticleRotation, BySpeedReadsTheCurveAtTheSpeedWithinTheRangeClamped)
    {
        RotationBySpeedModule module;
        module.range = Vector2f(0.0f, 10.0f);
        SetLine(module.curve, 0.0f, 6.0f);
        struct Case
        {
            Vector3f velocity;
            Vector3f animated;
            float expected;
        };
        // In the last row the two velocities add up to a speed of 2.5, which reads the curve at
        // 0.25 and gives 1.5. The particle's own velocity alone would read at 0.1 and give 0.6.
        const Case cases[] = {
            { Vector3f(0.0f, 3.0f, 4.0f), Vector3f(0.0f, 0.0f, 0.0f), 3.0f },  // speed 5 reads 0.5
            { Vector3f(20.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 6.0f }, // speed 20 reads 1
            { Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0.0f },  // at rest reads 0
            { Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.5f, 0.0f, 0.0f), 1.5f },  // the animated velocity counts
        };
        ParticleSystemParticles particles;
        // One particle per row, all updated in a single call. They can share a seed because a
        // single curve has no random blend.
        Fill(particles, std::vector<uint32_t>(std::size(cases), 1u));
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            particles.velocity[i] = cases[i].velocity;
            particles.animatedVelocity[i] = cases[i].animated;
        }
        module.Update(particles, 0, std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_NEAR(particles.rotationalSpeed[i], cases[i].expected, 1e-4f) << i;

        // A range starting above 0 maps speeds below it to 0.
        module.range = Vector2f(4.0f, 8.0f);
        // Filling again clears the velocities of the first part and shrinks the buffer to two
        // particles.
        Fill(particles, { 1u, 1u });
        particles.velocity[0] = Vector3f(2.0f, 0.0f, 0.0f);
        particles.velocity[1] = Vector3f(6.0f, 0.0f, 0.0f);
        module.Update(particles, 0, 2);
        EXPECT_NEAR(particles.rotationalSpeed[0], 0.0f, 1e-5f);
        // Speed 6 lies at (6 - 4) / (8 - 4) = 0.5 of the range, where the line from 0 to 6 reads
        // 3. Speed 2 would lie at -0.5 and is held at 0.
        EXPECT_NEAR(particles.rotationalSpeed[1], 3.0f, 1e-4f);
    }

    // Checks the form that jumps straight to an age: the rotation gained is the integral of the
    // curve over the share of life passed, multiplied by the lifetime to turn that share into
    // seconds.
    TEST(ParticleRotation, TheRebuildAddsTheRotationGainedOverTheParticlesAge)
    {
        // Lifetime 4 s at half its life: 2 s of age.
        struct Case
        {
            const char* name;
            // A plain function pointer is enough because the lambdas in the table capture nothing.
            void (*set)(MinMaxCurve&);
            float expected;
        };
        const Case cases[] = {
            { "constant 1", [](MinMaxCurve& c) { SetConstant(c, 1.0f); }, 2.0f },
            // The integral of 2t over [0, 0.5] is 0.25, over 4 s of life 1.
            { "line 0 to 2", [](MinMaxCurve& c) { SetLine(c, 0.0f, 2.0f); }, 1.0f },
        };
        for (const Case& c : cases)
        {
            RotationModule module;
            c.set(module.curve);
            ParticleSystemParticles particles;
            Fill(particles, { 5u, 6u });
            // A starting rotation other than 0 shows that the gain is added to what the particle
            // already has and does not replace it.
            particles.rotation[1] = 0.5f;
            module.UpdateProcedural(particles);
            EXPECT_NEAR(particles.rotation[0], c.expected, 1e-4f) << c.name;
            EXPECT_NEAR(particles.rotation[1], 0.5f + c.expected, 1e-4f) << c.name;
        }
    }

    // A clamp module with every state space pair left at local, dampen d.
    ClampVelocityModule MakeClamp(float dampen)
    {
        // Dampen is the share of the excess over the limit that is removed in 1/30 s: 1 removes
        // all of it and 0 leaves the velocity alone. The limits are left to the caller.
        ClampVelocityModule module;
        module.SetEnabled(true);
        module.dampen = dampen;
        return module;
    }

    // The settings and state that the clamp's Update takes beside the buffer. With both matrices
    // at identity a change of space alters nothing, so tests that are not about spaces can give
    // velocities as they stand. The test of the space pairs replaces the matrices with a turned
    // frame.
    struct ClampWorld
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        ClampWorld()
        {
            state.localToWorld.SetIdentity();
            state.worldToLocal.SetIdentity();
        }
    };

    // The expected values follow from an excess that shrinks by (1 - dampen) raised to the power
    // 30 dt. From speed 10 and limit 4 the excess is 6, and with dampen 0.5 it is 3 after 1/30 s
    // and 1.5 after 2/30 s, hence 7 and 5.5. Speeds at or below the limit stay as they are.
    TEST(ParticleClampVelocity, TheLengthIsPulledTowardsTheLimitByTheDampenedShare)
    {
        struct Case
        {
            float dampen;
            float dt;
            float speed;
            float expected;
        };
        // Limit 4 throughout; 10 with dampen 0.5 loses half the excess in 1/30 s and three quarters in 2/30 s.
        const Case cases[] = {
            { 1.0f, 1.0f / 30.0f, 10.0f, 4.0f },
            { 0.5f, 1.0f / 30.0f, 10.0f, 7.0f },
            { 0.5f, 2.0f / 30.0f, 10.0f, 5.5f },
            { 0.0f, 1.0f / 30.0f, 10.0f, 10.0f },
            { 1.0f, 1.0f / 30.0f, 4.0f, 4.0f },
            { 1.0f, 1.0f / 30.0f, 3.0f, 3.0f },
        };
        // The vector has length 1, since 0.36 + 0.64 = 1, so multiplying it by a speed gives a
        // velocity of exactly that speed.
        const Vector3f direction(0.6f, 0.0f, -0.8f);
        ClampWorld world;
        for (const Case& c : cases)
        {
            ClampVelocityModule module = MakeClamp(c.dampen);
            SetConstant(module.magnitude, 4.0f);
            ParticleSystemParticles particles;
            Fill(particles, { 1u });
            particles.velocity[0] = direction * c.speed;
            module.Update(world.settings, world.state, particles, 0, 1, c.dt);
            ExpectNear(particles.velocity[0], direction * c.expected, 1e-4f, "same direction");
        }

        // Two steps of dt end where one of 2 dt does.
        ClampVelocityModule module = MakeClamp(0.5f);
        SetConstant(module.magnitude, 4.0f);
        ParticleSystemParticles particles;
        Fill(particles, { 1u });
        particles.velocity[0] = direction * 10.0f;
        // The first call takes the speed from 10 to 7 and the second to 5.5. The power law makes
        // the result independent of how the time is cut into steps.
        module.Update(world.settings, world.state, particles, 0, 1, 1.0f / 30.0f);
        module.Update(world.settings, world.state, particles, 0, 1, 1.0f / 30.0f);
        EXPECT_NEAR(Magnitude(particles.velocity[0]), 5.5f, 1e-4f);
    }

    // The limit applies to the sum of the particle's own and its animated velocity, but only the
    // own part is written back, so the animated part is subtracted again after clamping.
    TEST(ParticleClampVelocity, TheAnimatedVelocityCountsAndIsLeftOut)
    {
        ClampWorld world;
        ClampVelocityModule module = MakeClamp(1.0f);
        SetConstant(module.magnitude, 4.0f);
        ParticleSystemParticles particles;
        Fill(particles, { 1u, 2u });
        // Total (10, 0, 0) clamped to (4, 0, 0), less the animated part.
        particles.velocity[0] = Vector3f(6.0f, 0.0f, 0.0f);
        // The total of 10 is cut to 4, and 4 less the animated 4 leaves 0.
        particles.animatedVelocity[0] = Vector3f(4.0f, 0.0f, 0.0f);
        // A particle at rest in total ends with minus its animated velocity.
        particles.velocity[1] = Vector3f(-1.0f, 2.0f, 0.0f);
        // The sum is (0, 0, 0.000005): not quite zero, yet short enough to count as at rest, where
        // there is no usable direction to scale along.
        particles.animatedVelocity[1] = Vector3f(1.0f, -2.0f, 0.000005f);
        module.Update(world.settings, world.state, particles, 0, 2, 1.0f / 30.0f);
        ExpectNear(particles.velocity[0], Vector3f(0.0f, 0.0f, 0.0f), 1e-5f, "moving");
        EXPECT_EQ(particles.velocity[1].x, -1.0f);
        EXPECT_EQ(particles.velocity[1].y, 2.0f);
        // This component tells the two outcomes apart. A velocity left untouched would still have
        // z = 0, whereas minus the animated velocity has -0.000005; x and y come out the same
        // either way.
        EXPECT_EQ(particles.velocity[1].z, -0.000005f);
    }

    // With separateAxis set, x, y and z each have a limit of their own, compared with the absolute
    // value of that component. Full dampening brings an oversized component to its limit in one
    // step, so -300 against 100 becomes -100.
    TEST(ParticleClampVelocity, SeparateAxesClampEachComponentsSizeKeepingItsSign)
    {
        ClampWorld world;
        ClampVelocityModule module = MakeClamp(1.0f);
        module.separateAxis = true;
        SetConstant(module.x, 1.0f);
        SetConstant(module.y, 100.0f);
        SetConstant(module.z, 100.0f);
        ParticleSystemParticles particles;
        Fill(particles, { 1u, 2u });
        particles.velocity[0] = Vector3f(-5.0f, 3.0f, 0.0f);
        particles.velocity[1] = Vector3f(0.5f, -300.0f, 150.0f);
        module.Update(world.settings, world.state, particles, 0, 2, 1.0f / 30.0f);
        ExpectNear(particles.velocity[0], Vector3f(-1.0f, 3.0f, 0.0f), 1e-5f, "x clamped");
        ExpectNear(particles.velocity[1], Vector3f(0.5f, -100.0f, 100.0f), 1e-4f, "y and z clamped");

        // A negative limit from a curve is pulled to as it is: the component's sign flips.
        SetLine(module.x, -1.0f, -1.0f);
        Fill(particles, { 1u });
        particles.velocity[0] = Vector3f(-5.0f, 3.0f, 0.0f);
        module.Update(world.settings, world.state, particles, 0, 1, 1.0f / 30.0f);
        // The size 5 is above the limit of -1, so it is pulled to -1; putting the sign of -5 back
        // gives -1 times -1, which is 1. The y component is below its limit of 100 and does not
        // change.
        ExpectNear(particles.velocity[0], Vector3f(1.0f, 3.0f, 0.0f), 1e-4f, "negative limit");
    }

    TEST(ParticleClampVelocity, SeparateAxesWorkInTheModulesSpaceForEachPairOfSpaces)
    {
        // The emitter turned about two axes; a velocity that reads (-5, 3, 0) in the module's frame is
        // clamped there to (-1, 3, 0) and brought back.
        const Quaternionf q = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.7f) * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), -1.1f);
        ClampWorld world;
        // The two matrices are built from the same position and rotation so that they are inverses
        // of each other. The position is away from the origin on purpose for the check: velocities
        // are directions, and an offset added during conversion would show in the result.
        world.state.localToWorld.SetTR(Vector3f(3.0f, -2.0f, 1.0f), q);
        world.state.worldToLocal.SetTRInverse(Vector3f(3.0f, -2.0f, 1.0f), q);
        const Matrix4x4f& m = world.state.localToWorld;
        const Matrix4x4f& mInverse = world.state.worldToLocal;
        // Only x is above its limit in this frame. After the turn the change is spread over
        // several axes, so clamping along the axes of the wrong space would give a visibly
        // different vector.
        const Vector3f inModule(-5.0f, 3.0f, 0.0f);
        const Vector3f clamped(-1.0f, 3.0f, 0.0f);
        struct Case
        {
            bool worldSimulation;
            bool moduleInWorld;
            Vector3f velocity;
            Vector3f expected;
        };
        const Case cases[] = {
            { false, false, inModule, clamped },
            { true, true, inModule, clamped },
            // World simulation, local module: into the module's frame by M, back by its inverse.
            { true, false, mInverse.MultiplyVector3(inModule), mInverse.MultiplyVector3(clamped) },
            // Local simulation, world module: the other way round.
            { false, true, m.MultiplyVector3(inModule), m.MultiplyVector3(clamped) },
        };
        for (const Case& c : cases)
        {
            ClampVelocityModule module = MakeClamp(1.0f);
            module.separateAxis = true;
            module.inWorldSpace = c.moduleInWorld;
            SetConstant(module.x, 1.0f);
            SetConstant(module.y, 100.0f);
            SetConstant(module.z, 100.0f);
            // Simulation in local space is expressed as moving with the transform, so the flag is
            // the opposite of worldSimulation. The other tests over pairs of spaces set it in the
            // same way.
            world.settings.moveWithTransform = !c.worldSimulation;
            ParticleSystemParticles particles;
            Fill(particles, { 1u });
            particles.velocity[0] = c.velocity;
            module.Update(world.settings, world.state, particles, 0, 1, 1.0f / 30.0f);
            ExpectNear(particles.velocity[0], c.expected, 1e-4f, c.worldSimulation ? (c.moduleInWorld ? "world/world" : "world/local") : (c.moduleInWorld ? "local/world" : "local/local"));
        }
    }

    // Works out the limits by repeating the draws outside the module, so it fixes both the way the
    // generator is seeded and the order x, y, z in which the axes draw.
    TEST(ParticleClampVelocity, ARandomLimitDrawsOneValuePerAxisFromTheParticlesSeed)
    {
        ClampWorld world;
        ClampVelocityModule module = MakeClamp(1.0f);
        module.separateAxis = true;
        for (MinMaxCurve* axis : { &module.x, &module.y, &module.z })
        {
            axis->SetMinMaxState(kMMCTwoConstants);
            // The scalar carries the size and the curves carry the shares 0 and 1, so a draw of r
            // gives a limit of 10 r.
            axis->SetScalar(10.0f);
            axis->GetMinCurve() = Line(0.0f, 0.0f);
            axis->GetMaxCurve() = Line(1.0f, 1.0f);
            axis->BuildCurves();
        }
        const uint32_t seed = 77u;
        ParticleSystemParticles particles;
        Fill(particles, { seed });
        // Each component is larger than the highest possible limit of 10, so with full dampening
        // it ends exactly on its limit and the result shows the draw itself. The negative y also
        // checks that the sign is kept.
        particles.velocity[0] = Vector3f(50.0f, -50.0f, 50.0f);
        module.Update(world.settings, world.state, particles, 0, 1, 1.0f / 30.0f);
        ParticleRandomState random(seed + 0x13371337u);
        // Declarators in one declaration are initialized from left to right, so rx is certain to
        // be the first draw and rz the third. The same calls written as arguments of one function
        // would have no fixed order.
        const float rx = random.GetFloat(), ry = random.GetFloat(), rz = random.GetFloat();
        ExpectNear(particles.velocity[0], Vector3f(10.0f * rx, -10.0f * ry, 10.0f * rz), 1e-4f, "three draws");
        // Two equal values would mean the check could not tell one draw per axis from a single
        // draw shared by all.
        EXPECT_NE(rx, ry);
    }

    // The emitter turned about two axes, away from the origin.
    struct TurnedEmitter
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        // Kept beside the matrices so that the expected vectors can be found by turning with the
        // rotation, independently of the matrices that the modules are given.
        Quaternionf q;
        TurnedEmitter()
            : q(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.9f) * AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.4f))
        {
            // The constructor body runs after q has been initialized, so both matrices can be
            // built from it.
            state.localToWorld.SetTR(Vector3f(5.0f, 1.0f, -2.0f), q);
            state.worldToLocal.SetTRInverse(Vector3f(5.0f, 1.0f, -2.0f), q);
        }
    };

    // A module's vector in each pair of simulation and module space, and the vector the simulation
    // should see: as it is when both spaces agree, turned by the emitter otherwise.
    struct SpacePairCase
    {
        // Converted to moveWithTransform by the tests, which hold the opposite value.
        bool worldSimulation;
        bool moduleInWorld;
        Vector3f expected;
    };

    std::vector<SpacePairCase> SpacePairCases(const TurnedEmitter& emitter, const Vector3f& along)
    {
        // A local module in a world simulation is turned by the emitter's rotation, and a world
        // module in a local simulation by its inverse. The emitter's position does not enter,
        // since these are directions.
        return {
            { false, false, along },
            { true, true, along },
            { true, false, RotateVectorByQuat(emitter.q, along) },
            { false, true, RotateVectorByQuat(Inverse(emitter.q), along) },
        };
    }

    // The higher value becomes the scalar and the curves hold flat shares of it, so hi must not be
    // 0. For -2 and 3 the minimum curve reads about -0.667 and the maximum 1, which the scalar 3
    // turns back into -2 and 3. Negative lower values work the same way.
    void SetTwoConstants(MinMaxCurve& curve, float lo, float hi)
    {
        curve.SetMinMaxState(kMMCTwoConstants);
        curve.SetScalar(hi);
        curve.GetMinCurve() = Line(lo / hi, lo / hi);
        curve.GetMaxCurve() = Line(1.0f, 1.0f);
        curve.BuildCurves();
    }

    TEST(ParticleVelocity, TheExtraVelocityIsTurnedIntoSimulationSpaceForEachPairOfSpaces)
    {
        TurnedEmitter emitter;
        const Vector3f along(2.0f, -1.0f, 0.5f);
        for (const SpacePairCase& c : SpacePairCases(emitter, along))
        {
            // A new module for each pair, because the keyed pass below changes the states of x and
            // y and would otherwise carry them into the next pair.
            VelocityModule module;
            SetConstant(module.x, along.x);
            SetConstant(module.y, along.y);
            SetConstant(module.z, along.z);
            module.inWorldSpace = c.moduleInWorld;
            emitter.settings.moveWithTransform = !c.worldSimulation;
            // Constant curves and keyframed ones take different paths to the same conversion.
            for (bool keyed : { false, true })
            {
                if (keyed)
                {
                    // The x curve holds the value in its keys with scalar 1, while y holds it in
                    // the scalar, here -1, over a curve of ones. The z axis remains a constant, so
                    // the keyed pass also covers axes in different states.
                    SetLine(module.x, along.x, along.x);
                    module.y.SetMinMaxState(kMMCCurve);
                    module.y.SetScalar(along.y);
                    module.y.GetMaxCurve() = Line(1.0f, 1.0f);
                    module.y.BuildCurves();
                }
                ParticleSystemParticles particles;
                Fill(particles, { 1u, 2u }, 30.0f);
                // A starting value on the second particle shows that the module adds to the
                // animated velocity. The caller therefore has to clear it between steps when
                // stepping by hand.
                particles.animatedVelocity[1] = Vector3f(1.0f, 1.0f, 1.0f);
                module.Update(emitter.settings, emitter.state, particles, 0, 2);
                ExpectNear(particles.animatedVelocity[0], c.expected, 1e-4f, keyed ? "keyed" : "constant");
                ExpectNear(particles.animatedVelocity[1], c.expected + Vector3f(1.0f, 1.0f, 1.0f), 1e-4f, "added");
            }
        }
    }

    TEST(ParticleVelocity, RandomAxesKeepEachParticlesBlendAndAMixOfStatesUsesTheMaximum)
    {
        VelocityModule module;
        SetTwoConstants(module.x, 0.0f, 10.0f);
        SetTwoConstants(module.y, 0.0f, 10.0f);
        SetTwoConstants(module.z, 0.0f, 10.0f);
        ASSERT_TRUE(module.x.IsOptimized());
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        const std::vector<uint32_t> seeds = { 4u, 5u };
        Vector3f first[2];
        for (float age : { 10.0f, 90.0f })
        {
            // A fresh buffer for each age, since the module adds to the animated velocity and a
            // reused one would hold the sum of both passes.
            ParticleSystemParticles particles;
            Fill(particles, seeds, age);
            module.Update(settings, state, particles, 0, 2);
            for (size_t i = 0; i < 2; ++i)
            {
                // Repeats the draws that the module is expected to make: a generator started from
                // the particle's seed plus a fixed offset, then one value each for x, y and z. The
                // age is not an input, which is why the result holds for life.
                ParticleRandomState random(seeds[i] + 0xE0FBD834u);
                const float r1 = random.GetFloat(), r2 = random.GetFloat(), r3 = random.GetFloat();
                ExpectNear(particles.animatedVelocity[i], Vector3f(10.0f * r1, 10.0f * r2, 10.0f * r3), 1e-4f, "one draw per axis");
                if (age == 10.0f)
                    first[i] = particles.animatedVelocity[i];
                else
                    ExpectNear(particles.animatedVelocity[i], first[i], 1e-6f, "kept for life");
            }
        }
        // Makes sure that different seeds drift differently, as comparing a particle with itself
        // cannot show that.
        EXPECT_GT(Magnitude(first[0] - first[1]), 0.1f);

        // x random between 0 and 10 beside plain y and z: x reads its maximum, 10, for every particle.
        SetLine(module.y, 1.0f, 1.0f);
        SetLine(module.z, 0.0f, 0.0f);
        ParticleSystemParticles particles;
        Fill(particles, seeds, 50.0f);
        module.Update(settings, state, particles, 0, 2);
        for (size_t i = 0; i < 2; ++i)
            ExpectNear(particles.animatedVelocity[i], Vector3f(10.0f, 1.0f, 0.0f), 1e-4f, "maximum");
    }

    // One particle at rest at the origin of a playing system with the velocity module on.
    TEST(ParticleVelocity, SteppedSystemsDriftInTheirSpaceUnscaledAndStopWhenTheModuleIsOff)
    {
        // A quarter turn takes the x axis to -z, so the local module's (2, 0, 0) becomes (0, 0,
        // -2) in the world, and its inverse takes a world (2, 0, 0) to (0, 0, 2) in the local
        // buffer.
        const Quaternionf quarterAboutY = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f * 0.5f);
        struct Case
        {
            const char* name;
            bool worldSimulation;
            bool moduleInWorld;
            Vector3f expected; // the drift of one second in the buffer's space
        };
        const Case cases[] = {
            { "local system", false, false, Vector3f(2.0f, 0.0f, 0.0f) },
            { "local system, world module", false, true, RotateVectorByQuat(Inverse(quarterAboutY), Vector3f(2.0f, 0.0f, 0.0f)) },
            { "world system", true, false, RotateVectorByQuat(quarterAboutY, Vector3f(2.0f, 0.0f, 0.0f)) },
        };
        for (const Case& c : cases)
        {
            ParticleTestWorld world;
            ParticleSystem& system = MakeSpinner(world);
            Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
            transform.SetRotation(quarterAboutY);
            // The expected drifts have no factor for the scale. If it were applied, the drift in
            // one second would be 6 instead of 2.
            transform.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
            system.GetReadOnlyState().moveWithTransform = !c.worldSimulation;
            VelocityModule& velocity = system.GetVelocityModule();
            velocity.SetEnabled(true);
            velocity.inWorldSpace = c.moduleInWorld;
            SetConstant(velocity.x, 2.0f);
            SetConstant(velocity.y, 0.0f);
            SetConstant(velocity.z, 0.0f);
            RunParticleFrames(1, 0.0002f);
            ASSERT_EQ(system.GetParticleCount(), 1u) << c.name;
            const Vector3f p0 = system.GetParticles().position[0];
            RunParticleFrames(30, 1.0f / 30.0f);
            const Vector3f p1 = system.GetParticles().position[0];
            ExpectNear(p1 - p0, c.expected, 1e-3f, c.name);

            // With a start speed of 0 the module is the sole cause of motion, so the particle has
            // to stand still from here. A drift of 2 a second that carried on would move it by
            // about 0.67 in these ten frames.
            velocity.SetEnabled(false);
            RunParticleFrames(10, 1.0f / 30.0f);
            ExpectNear(system.GetParticles().position[0], p1, 1e-4f, c.name);
        }
    }

    // The integral of the curve goes into the position, and the curve's value at the present age
    // into the animated velocity.
    TEST(ParticleVelocity, TheRebuildMovesByTheIntegralAndCarriesTheValueNow)
    {
        // Lifetime 4 s at half its life with x = 1: 2 units along x, moving at 1 a second.
        VelocityModule module;
        SetConstant(module.x, 1.0f);
        SetConstant(module.y, 0.0f);
        SetConstant(module.z, 0.0f);
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        Fill(particles, { 8u });
        // Starting at y = 1 shows that the displacement is added to the position and does not
        // overwrite it.
        particles.position[0] = Vector3f(0.0f, 1.0f, 0.0f);
        module.UpdateProcedural(settings, state, particles);
        ExpectNear(particles.position[0], Vector3f(2.0f, 1.0f, 0.0f), 1e-4f, "displacement");
        ExpectNear(particles.animatedVelocity[0], Vector3f(1.0f, 0.0f, 0.0f), 1e-5f, "value");

        // The bounds of x = 2 over 3 s of life.
        SetConstant(module.x, 2.0f);
        Vector3f lo, hi;
        // The box is returned in the space this matrix leads to, and identity keeps it along the
        // module's own axes. It covers displacements from the birth point, so 0 is always part of
        // it and the lower corner stays there while x reaches 2 * 3 = 6.
        state.worldToLocal.SetIdentity();
        module.CalculateProceduralBounds(lo, hi, state.worldToLocal, 3.0f);
        ExpectNear(lo, Vector3f(0.0f, 0.0f, 0.0f), 1e-4f, "min");
        ExpectNear(hi, Vector3f(6.0f, 0.0f, 0.0f), 1e-4f, "max");
    }

    // Unlike the velocity module, force writes into the particle's own velocity, scaled by the
    // step, so its effect builds up from step to step.
    TEST(ParticleForce, TheAccelerationIsTurnedIntoSimulationSpaceForEachPairOfSpaces)
    {
        TurnedEmitter emitter;
        const Vector3f along(0.0f, -10.0f, 4.0f);
        for (const SpacePairCase& c : SpacePairCases(emitter, along))
        {
            ForceModule module;
            SetConstant(module.x, along.x);
            SetConstant(module.y, along.y);
            SetConstant(module.z, along.z);
            module.inWorldSpace = c.moduleInWorld;
            emitter.settings.moveWithTransform = !c.worldSimulation;
            ParticleSystemParticles particles;
            Fill(particles, { 1u });
            // The velocity it starts with must survive. When both spaces agree, (1, 0, 0) becomes
            // (1, -1, 0.4) after one step and (1, -2, 0.8) after two.
            particles.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
            // Steps of 0.1 s add a tenth of the force each.
            module.Update(emitter.settings, emitter.state, particles, 0, 1, 0.1f);
            ExpectNear(particles.velocity[0], Vector3f(1.0f, 0.0f, 0.0f) + c.expected * 0.1f, 1e-4f, "one step");
            module.Update(emitter.settings, emitter.state, particles, 0, 1, 0.1f);
            ExpectNear(particles.velocity[0], Vector3f(1.0f, 0.0f, 0.0f) + c.expected * 0.2f, 1e-4f, "two steps");
        }
    }

    TEST(ParticleForce, AFreshModuleOnASystemPushesByOneOnEveryAxis)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeSpinner(world);
        // No curve is set here: the values checked are the ones the module starts with, which push
        // by 1 along each axis for the one second of stepping.
        system.GetForceModule().SetEnabled(true);
        RunParticleFrames(1, 0.0002f);
        ASSERT_EQ(system.GetParticleCount(), 1u);
        const Vector3f v0 = system.GetParticles().velocity[0];
        RunParticleFrames(30, 1.0f / 30.0f);
        ExpectNear(system.GetParticles().velocity[0] - v0, Vector3f(1.0f, 1.0f, 1.0f), 1e-4f, "after a second");
    }

    // Covers the two sources of the random blend: the particle's seed, which gives the same force
    // at any age, and the module's own generator, which moves on with every step.
    TEST(ParticleForce, RandomBlendsLastForLifeOrChangeEveryStepFromTheModulesGenerator)
    {
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        ForceModule module;
        SetTwoConstants(module.x, 0.0f, 10.0f);
        SetTwoConstants(module.y, 0.0f, 10.0f);
        SetTwoConstants(module.z, 0.0f, 10.0f);
        ASSERT_TRUE(module.x.IsOptimized());
        const std::vector<uint32_t> seeds = { 31u, 32u };

        // Fixed: the particle's seed gives each axis one value in [0, 10] for every step.
        ParticleSystemParticles particles;
        Fill(particles, seeds);
        Vector3f first[2];
        for (int step = 0; step < 3; ++step)
        {
            // Update adds to the velocity, so it is cleared before each step. With dt = 1 the
            // velocity afterwards is then equal to the force, and can be compared with the draws
            // directly.
            for (size_t i = 0; i < 2; ++i)
                particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            // The ages 20, 40 and 60 percent differ from step to step while the expected force
            // does not, so a blend that depended on age would fail.
            particles.age[0] = particles.age[1] = 20.0f * float(step + 1);
            module.Update(settings, state, particles, 0, 2, 1.0f);
            for (size_t i = 0; i < 2; ++i)
            {
                float r[3];
                RandomTripleFromSeed(seeds[i], 0x12460F3Bu, r);
                ExpectNear(particles.velocity[i], Vector3f(10.0f * r[0], 10.0f * r[1], 10.0f * r[2]), 1e-4f, "fixed");
                if (step == 0)
                    first[i] = particles.velocity[i];
            }
        }
        EXPECT_GT(Magnitude(first[0] - first[1]), 0.1f);

        // Per step: three draws a particle from the generator, which every module starts alike.
        module.randomizePerFrame = true;
        ForceModule other;
        other.randomizePerFrame = true;
        // Runs alongside the module's generator through all three steps: two particles with three
        // draws each, in order. The module has already been updated in the fixed mode above, so
        // the match also shows that the fixed mode takes nothing from the generator.
        ParticleRandomState expected(0);
        for (int step = 0; step < 3; ++step)
        {
            // Clears the velocities left by the previous step, so that only the present step's
            // force is compared.
            Fill(particles, seeds);
            module.Update(settings, state, particles, 0, 2, 1.0f);
            for (size_t i = 0; i < 2; ++i)
            {
                const float rx = expected.GetFloat(), ry = expected.GetFloat(), rz = expected.GetFloat();
                ExpectNear(particles.velocity[i], Vector3f(10.0f * rx, 10.0f * ry, 10.0f * rz), 1e-4f, "per step");
            }
        }
        // The second module has never been updated, so its generator still stands at its start and
        // must give the same first value as one started from 0.
        EXPECT_EQ(other.generator.Get(), ParticleRandomState(0).Get());

        // x between 0 and 10 beside constant y and z: x reads its maximum, 10.
        module.randomizePerFrame = false;
        // One axis that is not random is enough to leave the random path, so these two calls make
        // x read its maximum although its own curve still has two constants.
        SetConstant(module.y, 0.0f);
        SetConstant(module.z, -1.0f);
        Fill(particles, seeds);
        module.Update(settings, state, particles, 0, 2, 1.0f);
        for (size_t i = 0; i < 2; ++i)
            ExpectNear(particles.velocity[i], Vector3f(10.0f, 0.0f, -1.0f), 1e-4f, "maximum");
    }

    TEST(ParticleForce, TheRebuildAddsTheExactIntegralsAndTheBoxSpansTheirRange)
    {
        // (0, 2, 0) on lifetime 4 at half its life: 2 s of age give (0, 4, 0) both ways.
        ForceModule module;
        SetConstant(module.x, 0.0f);
        SetConstant(module.y, 2.0f);
        SetConstant(module.z, 0.0f);
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;
        ParticleSystemParticles particles;
        Fill(particles, { 3u });
        // This velocity is kept but not turned into motion: in 2 s it would carry the particle 2
        // units along x, yet the expected position has x = 0. The rebuild adds the force's share
        // alone, and moving by the starting velocity is left to the caller.
        particles.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
        module.ApplyProcedural(settings, state, particles);
        ExpectNear(particles.position[0], Vector3f(0.0f, 4.0f, 0.0f), 1e-4f, "displacement");
        ExpectNear(particles.velocity[0], Vector3f(1.0f, 4.0f, 0.0f), 1e-4f, "velocity");

        // x = 2 for at most 3 s: x in (0, 9).
        SetConstant(module.x, 2.0f);
        SetConstant(module.y, 0.0f);
        Vector3f lo, hi;
        state.worldToLocal.SetIdentity();
        module.GetProceduralBounds(lo, hi, state.worldToLocal, 3.0f);
        EXPECT_NEAR(lo.x, 0.0f, 1e-4f);
        // Half of 2 times 3 squared is 9, the distance from rest at the end of the longest life.
        // The lower edge is 0 because the particle starts there.
        EXPECT_NEAR(hi.x, 9.0f, 1e-4f);
    }

    TEST(ParticleCurveRebuild, VelocityAndForceRebuiltMatchFineStepsAndTheirBoundsHoldThem)
    {
        // Keyframed, random curves with fast forms, world-space modules on a turned local system; a
        // particle of lifetime 3 stepped for 2 s at 1/240 s against the rebuild at the same age.
        TurnedEmitter emitter;
        emitter.settings.moveWithTransform = true;
        VelocityModule velocity;
        velocity.inWorldSpace = true;
        velocity.x.SetMinMaxState(kMMCTwoCurves);
        velocity.x.SetScalar(3.0f);
        // The two lines meet at two thirds of life, where both read 0, and beyond that the minimum
        // curve lies above the maximum. The bounds therefore cannot take either curve as the
        // larger one for the whole life.
        velocity.x.GetMinCurve() = Line(-1.0f, 0.5f);
        velocity.x.GetMaxCurve() = Line(1.0f, -0.5f);
        velocity.x.BuildCurves();
        SetTwoConstants(velocity.y, 1.0f, 4.0f);
        velocity.z.SetMinMaxState(kMMCTwoCurves);
        velocity.z.SetScalar(2.0f);
        velocity.z.GetMinCurve() = Line(0.0f, 1.0f);
        velocity.z.GetMaxCurve() = Line(1.0f, 1.0f);
        velocity.z.BuildCurves();
        ForceModule force;
        force.inWorldSpace = true;
        SetTwoConstants(force.x, -2.0f, 3.0f);
        force.y.SetMinMaxState(kMMCTwoCurves);
        // A negative scalar turns the curves over: the minimum curve runs from 0 to -4 and the
        // maximum from -4 to -2, so at birth the maximum curve gives the lower force.
        force.y.SetScalar(-4.0f);
        force.y.GetMinCurve() = Line(0.0f, 1.0f);
        force.y.GetMaxCurve() = Line(1.0f, 0.5f);
        force.y.BuildCurves();
        SetTwoConstants(force.z, 0.5f, 1.0f);
        for (const MinMaxCurve* curve : { &velocity.x, &velocity.y, &velocity.z, &force.x, &force.y, &force.z })
            ASSERT_TRUE(curve->IsOptimized());

        const float lifetime = 3.0f;
        const std::vector<uint32_t> seeds = { 21u, 22u, 23u, 24u };
        ParticleSystemParticles stepped;
        Fill(stepped, seeds, 0.0f, lifetime);
        Vector3f lo, hi, pushLo, pushHi;
        // Each module gives a box for its own displacement over the whole life of 3 s.
        // Displacements add up and the particles start at the origin, so the sum of the boxes must
        // hold every position reached in the 2 s stepped here.
        velocity.CalculateProceduralBounds(lo, hi, emitter.state.worldToLocal, lifetime);
        force.GetProceduralBounds(pushLo, pushHi, emitter.state.worldToLocal, lifetime);
        lo += pushLo;
        hi += pushHi;
        const float h = 1.0f / 240.0f;
        // 480 steps of 1/240 s make the 2 s.
        for (int step = 0; step < 480; ++step)
        {
            // The animated velocity belongs to one step. Left in place, the velocity module would
            // add to the previous step's value and the particles would run away.
            for (size_t i = 0; i < seeds.size(); ++i)
                stepped.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            velocity.Update(emitter.settings, emitter.state, stepped, 0, seeds.size());
            force.Update(emitter.settings, emitter.state, stepped, 0, seeds.size(), h);
            for (size_t i = 0; i < seeds.size(); ++i)
            {
                // The age moves on after both modules have read their curves, so each step uses
                // the values at its beginning. It is kept in percent: a step adds 100 / (240 * 3),
                // about 0.139.
                stepped.age[i] += h * 100.0f / lifetime;
                // The own velocity already includes this step's force, so the position follows
                // slightly ahead of the exact path. That error shrinks with the step size and is
                // covered by the one percent allowed below.
                stepped.position[i] += (stepped.velocity[i] + stepped.animatedVelocity[i]) * h;
                const Vector3f p = stepped.position[i];
                EXPECT_TRUE(p.x >= lo.x - 1e-4f && p.y >= lo.y - 1e-4f && p.z >= lo.z - 1e-4f && p.x <= hi.x + 1e-4f && p.y <= hi.y + 1e-4f && p.z <= hi.z + 1e-4f)
                    << "step " << step << " particle " << i;
            }
        }
        ParticleSystemParticles rebuilt;
        // 200 / 3 is about 66.7 percent of a life of 3 s, the same 2 s that the stepped buffer has
        // reached, with the same seeds so that the blends agree.
        Fill(rebuilt, seeds, 200.0f / lifetime, lifetime);
        velocity.UpdateProcedural(emitter.settings, emitter.state, rebuilt);
        force.ApplyProcedural(emitter.settings, emitter.state, rebuilt);
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            const float travelled = Magnitude(stepped.position[i]);
            // The tolerance is a share of this distance, so it has to be large enough for the
            // comparison to mean something.
            ASSERT_GT(travelled, 0.5f);
            EXPECT_LT(Magnitude(rebuilt.position[i] - stepped.position[i]), 0.01f * travelled) << i;
            // The small fixed allowance keeps the check usable for a particle whose velocity
            // happens to be close to zero.
            EXPECT_LT(Magnitude(rebuilt.velocity[i] - stepped.velocity[i]), 0.01f * Magnitude(stepped.velocity[i]) + 1e-3f) << i;
        }
    }

    // Gives both systems of the culling test the same motion without random blends. The x velocity
    // changes sign at a third of life and the y force at two thirds, so particles turn back on
    // their way and their furthest points need not be at the end.
    void SetDriftAndPush(ParticleSystem& system)
    {
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.SetEnabled(true);
        SetLine(velocity.x, 1.0f, -2.0f);
        SetConstant(velocity.y, 0.5f);
        SetLine(velocity.z, 0.0f, 3.0f);
        ForceModule& force = system.GetForceModule();
        force.SetEnabled(true);
        SetConstant(force.x, 0.0f);
        SetLine(force.y, -4.0f, 2.0f);
        SetConstant(force.z, 1.0f);
    }

    // One system is stepped all the way while the other is culled and rebuilt in one go. Same
    // seed, rate and curves mean that particle i in one buffer corresponds to particle i in the
    // other.
    TEST(ParticleCurveRebuild, ACulledSystemWithVelocityAndForceComesBackWhereItsSteppedTwinIs)
    {
        ParticleTestWorld world;
        ParticleSystem& culled = world.MakeSystem("culled");
        ParticleSystem& twin = world.MakeSystem("twin");
        for (ParticleSystem* system : { &culled, &twin })
        {
            system->GetReadOnlyState().randomSeed = 9;
            SetConstant(system->GetEmissionModule().settings.rate, 7.0f);
            // Longer than the 2.1 s stepped, so no particle dies and indices stay put. The path
            // lengths collected below rely on that.
            SetConstant(system->GetInitialModule().startLifetime, 3.0f);
            SetDriftAndPush(*system);
            system->Stop();
            system->Clear(true);
            system->GetInitialModule().ResetSeed(system->GetReadOnlyState());
            // The shape module stays on in this test, so its random sequence is restarted as well;
            // otherwise the two systems could place their particles differently.
            system->GetShapeModule().ResetSeed(system->GetReadOnlyState());
            system->Play();
        }
        // The comparison needs a system that can be rebuilt from its age alone, so the test ends
        // here if these settings rule that out.
        ASSERT_TRUE(culled.UsesProceduralMode());
        culled.CullAt(10.0);
        // 2.1 s at 1/240 s, measuring the path each of the twin's particles travels: a whole number
        // of fixed steps for the rebuild, and an emission count clear of a whole number.
        std::vector<float> travelled;
        std::vector<Vector3f> last;
        for (int frame = 0; frame < 504; ++frame)
        {
            RunParticleFrames(1, 1.0f / 240.0f);
            const ParticleSystemParticles& particles = twin.GetParticles();
            for (size_t i = 0; i < particles.GetParticleCount(); ++i)
            {
                // New particles are appended at the end, so an index equal to the size of last is
                // one seen for the first time. It starts with no path, and its first position
                // becomes the reference for the next frame.
                if (i == last.size())
                {
                    travelled.push_back(0.0f);
                    last.push_back(particles.position[i]);
                }
                travelled[i] += Magnitude(particles.position[i] - last[i]);
                last[i] = particles.position[i];
            }
        }
        // The times given to the two calls are 2.1 s apart, the same span that the twin has been
        // stepped.
        culled.BecameVisibleAt(12.1);
        // Both buffers are read with the same index below, so equal counts are required before
        // going on. At 7 a second for 2.1 s the emission stands at 14.7.
        ASSERT_EQ(culled.GetParticleCount(), twin.GetParticleCount());
        ASSERT_GT(twin.GetParticleCount(), 5u);
        // The culled system's box is checked against the twin's stepped positions, with no
        // tolerance, so it has to hold the real motion and not merely its own rebuilt particles.
        const Vector3f lo = culled.GetState().boundsMin, hi = culled.GetState().boundsMax;
        for (size_t i = 0; i < twin.GetParticleCount(); ++i)
        {
            const Vector3f p = twin.GetParticles().position[i];
            const Vector3f d = culled.GetParticles().position[i] - p;
            // The allowance is one percent of the path and not of the distance from the start,
            // because a particle that has turned back may be close to its birth point after a long
            // way.
            EXPECT_LT(Magnitude(d), 0.01f * travelled[i]) << i << " of " << twin.GetParticleCount() << " travelled " << travelled[i];
            EXPECT_TRUE(p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z) << i;
        }
    }
}
