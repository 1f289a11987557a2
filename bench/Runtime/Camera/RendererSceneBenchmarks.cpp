// Adding renderers to a renderer scene, beside pushing records of the same size onto a std::vector:
// both should grow linearly with the count (the duplicate check on add costs no scan).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Camera/RendererScene.h"

namespace
{
    // A renderer that draws nothing and reports a fixed unit-extent box, so that the add
    // benchmarks measure bookkeeping and not the computation of bounds.
    class StillRenderer : public BaseRenderer
    {
    public:
        StillRenderer() : BaseRenderer(kRendererMesh) {}
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 0; }
        int32_t GetMaterial(int32_t) const override { return 0; }
        void UpdateTransformInfo() override { m_WorldAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)); }
    };

    // What the scene keeps for one renderer: its node, bounds, visibility byte and index generation.
    struct RendererRecord
    {
        SceneNode node;
        AABB bounds;
        uint8_t visibility;
        uint32_t generation;
    };

    void BM_RendererSceneAdd_Orvix(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        // Built once, outside the timing, and declared before the loop so that the renderers
        // outlive each scene that refers to them.
        std::vector<StillRenderer> renderers(count);
        for (auto _ : state)
        {
            // Each iteration starts with an empty scene, so growing its storage and destroying it
            // are timed too. The same renderers go into scene after scene.
            RendererScene scene;
            for (StillRenderer& renderer : renderers)
                benchmark::DoNotOptimize(scene.InsertRenderer(renderer));
            // A refused renderer would make the add look cheaper than it is, so a short count is
            // reported as an error instead of a time.
            if (scene.GetNodeCount() != count)
                state.SkipWithError("a renderer was refused");
        }
        // Gives the complexity fit its N. Without it the oN fit requested at registration has
        // nothing to relate the times to.
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    void BM_RendererSceneAdd_VectorPush(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        std::vector<StillRenderer> renderers(count);
        for (auto _ : state)
        {
            // No reserve on purpose of comparison: the vector reallocates as it grows, and that
            // cost is spread over the pushes, so the total remains linear.
            std::vector<RendererRecord> records;
            for (StillRenderer& renderer : renderers)
            {
                RendererRecord record;
                record.node.renderer = &renderer;
                record.bounds = renderer.GetWorldBounds();
                record.visibility = 0;
                record.generation = 1;
                records.push_back(record);
            }
            benchmark::DoNotOptimize(records.data());
        }
        state.SetComplexityN(state.range(0));
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }
}

// The range with multiplier 10 runs 1000, 10000 and 100000 renderers, three points for the linear
// fit.
BENCHMARK(BM_RendererSceneAdd_Orvix)->Name("BM_RendererSceneAdd/Orvix")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_RendererSceneAdd_VectorPush)->Name("BM_RendererSceneAdd/VectorPush")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
