// One step of 10,000 particles through the rotation, velocity, force and clamp modules, each beside
// its peers in one run: curves with fast forms, the same shapes as keyframed curves (the keyframed
// evaluation), and a plain array-of-structures loop doing the fast-form arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
    // Measures a full step of the curve-driven modules over one particle buffer, then the same
    // arithmetic as a hand-written loop. SetLine gives the curves one of two forms with equal
    // values, Modules collects the configured modules, and RunModules applies them in the order
    // rotation, velocity, force, clamp. That order matters, because the clamp works on the
    // velocities left by the modules before it. The line end points and the damping are written
    // out again as constants in the plain loop, so a change to either side has to be made in both.
    const size_t kParticles = 10000;
    const float kStep = 1.0f / 60.0f;

    // A line from a to b over [0, 1]; with extra keys on it the curve has no fast form.
    void SetLine(MinMaxCurve& curve, float a, float b, bool keyframed)
    {
        // The keys are evenly spaced and carry the slope of the line itself, so interpolating
        // between them gives the line again. From 8 to 4 with five keys the values are 8, 7, 6, 5
        // and 4, each with slope -4.
        std::vector<Keyframe> keys;
        const int count = keyframed ? 5 : 2;
        for (int i = 0; i < count; ++i)
        {
            const float t = float(i) / float(count - 1);
            Keyframe key(t, a + (b - a) * t);
            key.inSlope = key.outSlope = b - a;
            keys.push_back(key);
        }
        curve.SetMinMaxState(kMMCCurve);
        // A scale of 1 leaves the key values as they are.
        curve.SetScalar(1.0f);
        curve.GetMaxCurve().Assign(keys.data(), keys.data() + keys.size());
        // Called after the state, scalar and keys are set, so that the form is built from the
        // final curve.
        curve.BuildCurves();
    }

    // Holds the four modules and the states that their updates take. The settings keep their
    // defaults, and both transforms are identity, so changing space does not alter a vector.
    struct Modules
    {
        RotationModule rotation;
        VelocityModule velocity;
        ForceModule force;
        ClampVelocityModule clamp;
        ParticleSystemReadOnlyState settings;
        ParticleSystemState state;

        explicit Modules(bool keyframed)
        {
            SetLine(rotation.curve, 0.0f, 3.0f, keyframed);
            SetLine(velocity.x, 1.0f, -1.0f, keyframed);
            SetLine(velocity.y, 0.5f, 2.0f, keyframed);
            SetLine(velocity.z, 0.0f, 1.0f, keyframed);
            SetLine(force.x, 0.0f, 2.0f, keyframed);
            SetLine(force.y, -9.0f, -3.0f, keyframed);
            SetLine(force.z, 1.0f, 0.0f, keyframed);
            SetLine(clamp.magnitude, 8.0f, 4.0f, keyframed);
            // Appears again as 0.3f in the plain loop's damping factor.
            clamp.dampen = 0.3f;
            state.localToWorld.SetIdentity();
            state.worldToLocal.SetIdentity();
        }
    };

    void Fill(ParticleSystemParticles& particles)
    {
        particles.SetParticleCount(kParticles);
        // RunModules writes rotationalSpeed for each particle, so its use is switched on here
        // before that array is indexed.
        particles.SetUsesRotationalSpeed();
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Ages run from 0 to 99, which spreads the particles over the length of the curves;
            // the plain loop maps them to 0 through 0.99.
            particles.age[i] = float(i % 100);
            particles.randomSeed[i] = uint32_t(i * 2654435761u);
            particles.inverseStartLifetime[i] = 0.5f;
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(float(i % 7), 3.0f, -2.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.rotation[i] = 0.0f;
        }
    }

    void RunModules(benchmark::State& benchState, bool keyframed)
    {
        Modules modules(keyframed);
        // The curve must be optimized exactly when keyframed is false; equal values mean that the
        // wrong form would be timed. Only velocity.x is tested, and it stands for the other
        // curves, which SetLine builds in the same way.
        if (modules.velocity.x.IsOptimized() == keyframed)
        {
            benchState.SkipWithError("the curves did not take the intended form");
            return;
        }
        ParticleSystemParticles particles;
        Fill(particles);
        for (auto _ : benchState)
        {
            // Clears the per-step values so that they cannot build up over iterations. velocity is
            // not reset: force and clamp carry it from one iteration to the next, as in the plain
            // loop.
            for (size_t i = 0; i < kParticles; ++i)
            {
                particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
                particles.rotationalSpeed[i] = 0.0f;
            }
            modules.rotation.Update(particles, 0, kParticles);
            modules.velocity.Update(modules.settings, modules.state, particles, 0, kParticles);
            modules.force.Update(modules.settings, modules.state, particles, 0, kParticles, kStep);
            modules.clamp.Update(modules.settings, modules.state, particles, 0, kParticles, kStep);
            benchmark::DoNotOptimize(particles.velocity[kParticles / 2]);
            benchmark::DoNotOptimize(particles.rotationalSpeed[kParticles / 2]);
        }
        benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kParticles));
    }

    void BM_CurveModules_FastForms(benchmark::State& state)
    {
        RunModules(state, false);
    }
    BENCHMARK(BM_CurveModules_FastForms)->Unit(benchmark::kMicrosecond);

    void BM_CurveModules_Keyframed(benchmark::State& state)
    {
        RunModules(state, true);
    }
    BENCHMARK(BM_CurveModules_Keyframed)->Unit(benchmark::kMicrosecond);

    // The same arithmetic on one structure per particle with the lines written out.
    struct PlainParticle
    {
        Vector3f velocity;
        Vector3f animatedVelocity;
        float rotationalSpeed;
        float age;
    };

    void BM_CurveModules_PlainLoop(benchmark::State& state)
    {
        std::vector<PlainParticle> particles(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
            particles[i] = PlainParticle{ Vector3f(float(i % 7), 3.0f, -2.0f), Vector3f(0.0f, 0.0f, 0.0f), 0.0f, float(i % 100) };
        // The share of the excess speed removed in one step. The exponent is 30 / 60 = 0.5, so k =
        // 1 - sqrt(0.7), about 0.163, and two such steps together keep 0.7 of the excess.
        const float k = 1.0f - std::pow(1.0f - 0.3f, 30.0f * kStep);
        for (auto _ : state)
        {
            for (PlainParticle& p : particles)
            {
                const float t = p.age * 0.01f;
                // These lines are the curves from Modules written as start + (end - start) * t. At
                // age 50, t is 0.5, which gives a rotational speed of 1.5, an animated velocity of
                // (0, 1.25, 0.5) and a limit of 6.
                p.rotationalSpeed = 3.0f * t;
                p.animatedVelocity = Vector3f(1.0f - 2.0f * t, 0.5f + 1.5f * t, t);
                p.velocity += Vector3f(2.0f * t, -9.0f + 6.0f * t, 1.0f - t) * kStep;
                const float limit = 8.0f - 4.0f * t;
                const Vector3f v = p.velocity + p.animatedVelocity;
                const float s = Magnitude(v);
                // Moves the total speed part of the way to the limit: 10 against a limit of 6
                // becomes about 9.35. The limit stays above 4, so s cannot be zero in the
                // division. The animated part is subtracted again because the scaled vector is the
                // sum, while velocity stores the rest.
                if (s > limit)
                    p.velocity = v * (((1.0f - k) * s + k * limit) / s) - p.animatedVelocity;
            }
            benchmark::DoNotOptimize(particles[kParticles / 2]);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
    }
    BENCHMARK(BM_CurveModules_PlainLoop)->Unit(benchmark::kMicrosecond);
}
