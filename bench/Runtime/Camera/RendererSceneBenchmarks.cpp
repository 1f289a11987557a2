// Adding renderers to a renderer scene, beside pushing records of the same size onto a std::vector:
// both should grow linearly with the count (the duplicate check on add costs no scan).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Camera/RendererScene.h"

namespace
{
    class StillRenderer : public SceneRenderer
    {
    public:
        AABB GetWorldBounds() const override { return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)); }
        bool UpdateRenderer() override { return false; }
    };

    // What the scene keeps for one renderer: its pointer, slot generation, bounds and flags.
    struct RendererRecord
    {
        SceneRenderer* renderer;
        uint32_t generation;
        AABB bounds;
        bool dirty;
        bool pendingAdd;
        bool pendingRemove;
    };

    void BM_RendererSceneAdd_Orvix(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        std::vector<StillRenderer> renderers(count);
        for (auto _ : state)
        {
            RendererScene scene;
            for (StillRenderer& renderer : renderers)
                benchmark::DoNotOptimize(scene.AddRenderer(&renderer));
            if (scene.GetRendererCount() != count)
                state.SkipWithError("a renderer was refused");
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    void BM_RendererSceneAdd_VectorPush(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        std::vector<StillRenderer> renderers(count);
        for (auto _ : state)
        {
            std::vector<RendererRecord> records;
            for (StillRenderer& renderer : renderers)
            {
                RendererRecord record;
                record.renderer = &renderer;
                record.generation = 1;
                record.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
                record.dirty = true;
                record.pendingAdd = false;
                record.pendingRemove = false;
                records.push_back(record);
            }
            benchmark::DoNotOptimize(records.data());
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }
}

BENCHMARK(BM_RendererSceneAdd_Orvix)->Name("BM_RendererSceneAdd/Orvix")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_RendererSceneAdd_VectorPush)->Name("BM_RendererSceneAdd/VectorPush")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
