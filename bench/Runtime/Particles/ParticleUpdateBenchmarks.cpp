// The particle frame, each beside its peer in one run: 100 systems of 1,000 particles (initial,
// emission and cone shape; ageing, gravity and integration) updated per frame through the two hooks
// on one worker and on all, beside a plain array-of-structures loop doing the same integration; and
// the rebuild of a culled procedural system seen again beside stepping the same span.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

namespace
{
    const int kSystemCount = 100;
    const size_t kParticlesPerSystem = 1000;
    const float kFrame = 1.0f / 60.0f;

    void SetConstant(MinMaxCurve& curve, float value)
    {
        curve.SetMinMaxState(kMMCScalar);
        curve.SetScalar(value);
        curve.BuildCurves();
    }

    // A steady system: 1,000 a second living one second, under gravity.
    ParticleSystem& MakeSteadySystem(ParticleTestWorld& world)
    {
        ParticleSystem& system = world.MakeSystem("bench");
        SetConstant(system.GetEmissionModule().settings.rate, float(kParticlesPerSystem));
        SetConstant(system.GetInitialModule().startLifetime, 1.0f);
        system.GetInitialModule().maxNumParticles = int32_t(kParticlesPerSystem);
        system.GetInitialModule().gravityModifier = 1.0f;
        return system;
    }

    void RunSystems(benchmark::State& state, int workers)
    {
        ParticleTestWorld world(workers);
        for (int i = 0; i < kSystemCount; ++i)
            MakeSteadySystem(world);
        RunParticleFrames(90, kFrame);
        for (auto _ : state)
        {
            ParticleSystem::BeginUpdateAll(kFrame);
            ParticleSystem::EndUpdateAll();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kSystemCount * int64_t(kParticlesPerSystem));
    }

    void BM_Frame_100Systems_OneWorker(benchmark::State& state)
    {
        RunSystems(state, 1);
    }
    BENCHMARK(BM_Frame_100Systems_OneWorker)->Unit(benchmark::kMicrosecond);

    void BM_Frame_100Systems_AllWorkers(benchmark::State& state)
    {
        RunSystems(state, JobWorkerCountForProcessors(Thread::GetUsableProcessorCount()));
    }
    BENCHMARK(BM_Frame_100Systems_AllWorkers)->Unit(benchmark::kMicrosecond);

    // The peer: the same particles as plain structures, aged, pulled down and moved, the dead
    // replaced at the emitter, in one loop on one thread.
    struct PlainParticle
    {
        float position[3];
        float velocity[3];
        float age;
        float inverseLifetime;
    };

    void BM_Frame_100Systems_PlainLoop(benchmark::State& state)
    {
        std::vector<PlainParticle> particles(size_t(kSystemCount) * kParticlesPerSystem);
        for (size_t i = 0; i < particles.size(); ++i)
            particles[i] = PlainParticle{ { 0.0f, 0.0f, 0.0f }, { 0.1f, 0.2f, 1.0f }, float(i % 1000) * 0.1f, 1.0f };
        const float dv = -9.81f * kFrame;
        for (auto _ : state)
        {
            for (PlainParticle& p : particles)
            {
                p.age += kFrame * 100.0f * p.inverseLifetime;
                if (p.age > 100.0f)
                    p = PlainParticle{ { 0.0f, 0.0f, 0.0f }, { 0.1f, 0.2f, 1.0f }, 0.0f, 1.0f };
                p.velocity[1] += dv;
                for (int k = 0; k < 3; ++k)
                    p.position[k] += p.velocity[k] * kFrame;
            }
            benchmark::DoNotOptimize(particles.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(particles.size()));
    }
    BENCHMARK(BM_Frame_100Systems_PlainLoop)->Unit(benchmark::kMicrosecond);

    // A procedural system away for a minute: its particles are rebuilt from the emission records.
    const double kAwaySeconds = 60.0;

    ParticleSystem& MakeCullable(ParticleTestWorld& world)
    {
        ParticleSystem& system = world.MakeSystem("culled");
        SetConstant(system.GetEmissionModule().settings.rate, 200.0f);
        SetConstant(system.GetInitialModule().startLifetime, 5.0f);
        return system;
    }

    void BM_Culled_BecameVisible(benchmark::State& state)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeCullable(world);
        RunParticleFrames(30, kFrame);
        for (auto _ : state)
        {
            system.CullAt(0.0);
            system.BecameVisibleAt(kAwaySeconds);
            benchmark::DoNotOptimize(system.GetParticleCount());
        }
    }
    BENCHMARK(BM_Culled_BecameVisible)->Unit(benchmark::kMicrosecond);

    // The peer: the same minute stepped at the fixed step.
    void BM_Culled_SteppedSpan(benchmark::State& state)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeCullable(world);
        RunParticleFrames(30, kFrame);
        for (auto _ : state)
        {
            system.Simulate(float(kAwaySeconds), false);
            benchmark::DoNotOptimize(system.GetParticleCount());
        }
    }
    BENCHMARK(BM_Culled_SteppedSpan)->Unit(benchmark::kMicrosecond);
}
