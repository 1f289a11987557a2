// The collision module's step over 10,000 particles falling onto a floor, against a stand-in world
// that answers each segment by one plane test (so the numbers are the module's own cost: rays built
// and read back, responses, cache lookups), each beside its peer in one run: quality 0 (every particle
// cast, exact) beside quality 1 with a budget of 1,000 casts a step (the rest answered from the plane
// cache, its hit rate reported).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

namespace
{
    constexpr size_t kParticles = 10000;
    constexpr float kStep = 0.02f;

    class Floor : public IRaycast
    {
    public:
        size_t CastSegments(const RaycastSegment* segments, size_t count, RaycastSegmentHit* hits, size_t capacity, uint32_t, bool, int32_t) override
        {
            size_t written = 0;
            for (size_t s = 0; s < count && written < capacity; ++s)
            {
                const RaycastSegment& segment = segments[s];
                if (!(segment.start.y > 0.0f && segment.end.y <= 0.0f))
                    continue;
                RaycastSegmentHit& hit = hits[written++];
                hit.segmentIndex = int32_t(s);
                const float t = segment.start.y / (segment.start.y - segment.end.y);
                hit.point = segment.start + (segment.end - segment.start) * t;
                hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
                hit.colliderInstanceID = 3;
                hit.bodyInstanceID = 3;
            }
            return written;
        }
        bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, RaycastHit&) override { return false; }
        void RaycastAll(const Vector3f&, const Vector3f&, float, uint32_t, int32_t, std::vector<RaycastHit>&) override {}
        GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    };

    // Particles spread over 20 x 20 units just above the floor, falling through it within a step or
    // a few.
    void Fill(ParticleSystemParticles& ps)
    {
        ps.EnsureCapacityForAdd(kParticles);
        ps.SetParticleCount(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float f = float(i);
            ps.position[i] = Vector3f(std::fmod(f * 0.37f, 20.0f), std::fmod(f * 0.013f, 0.1f) - 0.02f, std::fmod(f * 0.23f, 20.0f));
            ps.velocity[i] = Vector3f(0.0f, -2.0f, 0.0f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = 0.0f;
            ps.size[i] = 0.1f;
            ps.color[i] = ColorRGBA32(255, 255, 255, 255);
            ps.randomSeed[i] = uint32_t(i);
            ps.age[i] = 1.0f;
            ps.inverseStartLifetime[i] = 0.1f;
        }
    }

    void RunCollisionSteps(benchmark::State& state, int32_t quality, int32_t budget)
    {
        Floor floor;
        IRaycast* previous = GetRaycastModule();
        SetRaycastModule(&floor);
        {
            ParticleTestWorld world;
            ParticleSystem& system = MakeTestEmitter(world, "falling", 0.0f);
            system.GetReadOnlyState().moveWithTransform = false;
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
            collision.quality = quality;
            ParticleSystemParticles& ps = system.GetParticles();
            int64_t bounced = 0, answered = 0;
            for (auto _ : state)
            {
                state.PauseTiming();
                Fill(ps);
                system.GetState().stepRaycastBudget = budget;
                state.ResumeTiming();
                collision.Update(system, 0, kStep);
                state.PauseTiming();
                for (size_t i = 0; i < ps.GetParticleCount(); ++i)
                    bounced += ps.velocity[i].y > 0.0f ? 1 : 0;
                answered += int64_t(kParticles);
                state.ResumeTiming();
            }
            state.SetItemsProcessed(state.iterations() * int64_t(kParticles));
            state.counters["bounced"] = answered > 0 ? double(bounced) / double(answered) : 0.0;
            state.counters["cached_planes"] = double(collision.GetPlaneCache().GetEntryCount());
        }
        SetRaycastModule(previous);
    }

    void BM_CollisionStep_Exact(benchmark::State& state) { RunCollisionSteps(state, 0, 0); }
    BENCHMARK(BM_CollisionStep_Exact)->Name("BM_Collide10000Particles/Quality0Exact");

    void BM_CollisionStep_Cached(benchmark::State& state) { RunCollisionSteps(state, 1, 1000); }
    BENCHMARK(BM_CollisionStep_Cached)->Name("BM_Collide10000Particles/Quality1Cached");
}
