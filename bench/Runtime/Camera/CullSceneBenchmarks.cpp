// The culling core over 1k, 10k and 100k boxes with 0 to 7 workers, beside a scalar single-thread
// loop over the same boxes and planes; culling-group spheres through the core's sphere jobs beside
// a scalar loop. Counters report items per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Culling/CullingGroupJobs.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
    // The least a concrete renderer needs: it draws nothing, has no materials and sits on layer 0.
    // The layer that culling tests is the one in the SceneNode, not this one.
    class BoxRenderer : public BaseRenderer
    {
    public:
        BoxRenderer() : BaseRenderer(kRendererMesh) {}
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 0; }
        int32_t GetMaterial(int32_t) const override { return 0; }
        void UpdateTransformInfo() override {}
    };

    // Input shared by both box benchmarks. The nodes hold raw pointers into renderers, so that
    // vector must not be resized, and a copied BoxField would still point at the renderers of its
    // source.
    struct BoxField
    {
        explicit BoxField(size_t count) : renderers(count), nodes(count), bounds(count)
        {
            // The fixed seed gives the engine and the scalar loop the same boxes for the same
            // count, which makes their visible counters comparable.
            std::mt19937 random(7);
            std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
            std::uniform_real_distribution<float> size(0.1f, 4.0f);
            for (size_t i = 0; i < count; ++i)
            {
                // The returned bounds are dropped. UpdateTransformInfo is empty here, and the
                // boxes that get culled are the random ones written to bounds below.
                renderers[i].GetWorldBounds();
                nodes[i].renderer = &renderers[i];
                // Layers run from 0 to 7 and the mask 0x7F covers 0 to 6, so every eighth box is
                // rejected by layer: 125 of 1000.
                nodes[i].layer = uint32_t(i % 8);
                // C++ leaves the evaluation order of these arguments open, so another compiler may
                // draw the coordinates in a different order and report another visible count.
                // Compare that counter within one build.
                bounds[i] = AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Vector3f(size(random), size(random), size(random)));
            }
            Matrix4x4f projection, view;
            projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 250.0f);
            // The view does nothing but mirror z, so this frustum opens along the opposite z
            // direction to the one in SphereField, which uses the projection alone.
            view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            ExtractProjectionPlanes(MultiplyMatrices4x4(projection, view), planes);
        }

        std::vector<BoxRenderer> renderers;
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
        Plane planes[kPlaneFrustumCount];
    };

    void BM_CullScene_Orvix(benchmark::State& state)
    {
        BoxField field(size_t(state.range(0)));
        // The scheduler is created and destroyed outside the timed loop, so starting and stopping
        // workers is not part of the result. Each run makes its own because the worker count is a
        // benchmark argument.
        CreateJobScheduler(int32_t(state.range(1)));
        int64_t visible = 0;
        for (auto _ : state)
        {
            // The output is new in each iteration, so its construction, the index list allocation
            // and its destruction are timed along with the culling. The scalar loop reuses one
            // index vector and has no such cost.
            CullOutput output;
            CullParams& params = output.params;
            // params is a reference into output, so these lines fill the object that CullScene
            // receives twice, as parameters and as output. The node list borrows pointers from
            // field, which has to outlive the call.
            CopyCullingPlanes(params, field.planes, kPlaneFrustumCount);
            params.cullingMask = 0x7Fu;
            params.nodeLists[kCullListDynamic] = CullNodeList{field.bounds.data(), field.nodes.data(), int32_t(field.nodes.size())};
            output.AllocateIndexList(kCullListDynamic, int32_t(field.nodes.size()));
            CullScene(params, nullptr, output);
            // The input never changes, so keeping the value of the last iteration is enough.
            visible = int64_t(output.visibleRenderers.size());
        }
        DestroyJobScheduler();
        state.counters["visible"] = double(visible);
        state.counters["nodes/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
    }

    // The peer: one thread, the six planes one after another, the mask, an index list.
    void BM_CullScene_ScalarLoop(benchmark::State& state)
    {
        BoxField field(size_t(state.range(0)));
        // Sized for the case where every node is visible, so the write at count++ cannot run past
        // the end.
        std::vector<int32_t> indices(field.nodes.size());
        int64_t visible = 0;
        for (auto _ : state)
        {
            int32_t count = 0;
            for (size_t i = 0; i < field.nodes.size(); ++i)
            {
                if ((0x7Fu & (1u << field.nodes[i].layer)) == 0)
                    continue;
                const AABB& box = field.bounds[i];
                bool inside = true;
                // Stops at the first plane that rejects the box, so boxes outside an early plane
                // cost less than visible ones, which go through all six.
                for (int p = 0; p < kPlaneFrustumCount && inside; ++p)
                {
                    const Plane& plane = field.planes[p];
                    // The extent projected on the plane normal is added to the signed distance of
                    // the centre. With normal (1,0,0), distance 5 and extent 2, a centre at x = -6
                    // gives -6 + 5 + 2 = 1 and stays, while x = -8 gives -1 and is culled. A box
                    // that merely touches the plane counts as inside.
                    inside = Dot(plane.normal, box.m_Center) + plane.distance + Dot(Abs(plane.normal), box.m_Extent) >= 0.0f;
                }
                if (inside)
                    indices[size_t(count++)] = int32_t(i);
            }
            benchmark::DoNotOptimize(indices.data());
            visible = count;
        }
        state.counters["visible"] = double(visible);
        state.counters["nodes/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
    }

    // Registers each node count with each worker count. The order matters: the benchmark reads
    // nodes as range(0) and workers as range(1).
    void CullSceneArguments(benchmark::internal::Benchmark* b)
    {
        for (int64_t nodes : { 1000, 10000, 100000 })
            for (int64_t workers : BenchWorkerCounts({ 0, 1, 2, 3, 5, 7 }))
                b->Args({ nodes, workers });
    }

    // Input shared by the two sphere benchmarks: centres from a fixed seed, a radius of 1.5 in w,
    // and one state byte per sphere that starts at 0.
    struct SphereField
    {
        explicit SphereField(size_t count) : spheres(count), states(count, 0)
        {
            std::mt19937 random(11);
            std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
            for (Vector4f& s : spheres)
                s = Vector4f(coordinate(random), coordinate(random), coordinate(random), 1.5f);
            Plane planes[kPlaneFrustumCount];
            Matrix4x4f projection;
            projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 250.0f);
            ExtractProjectionPlanes(projection, planes);
            frustum.planeCount = kPlaneFrustumCount;
            // Each plane is packed as normal in xyz and distance in w, the layout the scalar loop
            // reads back as n.x to n.w.
            for (int p = 0; p < kPlaneFrustumCount; ++p)
                frustum.planes[p] = Vector4f(planes[p].normal, planes[p].distance);
        }
        std::vector<Vector4f> spheres;
        std::vector<uint8_t> states;
        CullingGroupFrustum frustum;
    };

    void BM_CullingGroupSpheres_Orvix(benchmark::State& state)
    {
        SphereField field(size_t(state.range(0)));
        CreateJobScheduler(int32_t(state.range(1)));
        CullingGroupInput group;
        group.spheres = field.spheres.data();
        group.sphereCount = int32_t(field.spheres.size());
        group.states = field.states.data();
        for (auto _ : state)
        {
            JobFence fence;
            ScheduleCullingGroupJobs(fence, field.frustum, nullptr, &group, 1, JobFence());
            // Waiting here puts the jobs' work inside the timed section. It also keeps two
            // iterations from writing the same states at once, and leaves no job running when the
            // scheduler is destroyed.
            SyncFence(fence);
            benchmark::DoNotOptimize(field.states.data());
        }
        DestroyJobScheduler();
        state.counters["spheres/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
    }

    void BM_CullingGroupSpheres_ScalarLoop(benchmark::State& state)
    {
        SphereField field(size_t(state.range(0)));
        for (auto _ : state)
        {
            for (size_t i = 0; i < field.spheres.size(); ++i)
            {
                const Vector4f& s = field.spheres[i];
                bool inside = true;
                for (int p = 0; p < field.frustum.planeCount && inside; ++p)
                {
                    const Vector4f& n = field.frustum.planes[p];
                    // A sphere is out once its centre lies more than its radius behind a plane.
                    // With radius 1.5, a signed distance of -1 stays inside and -2 does not.
                    inside = n.x * s.x + n.y * s.y + n.z * s.z + n.w >= -s.w;
                }
                // Bit 7 holds the visibility and the low seven bits are kept: 0x05 becomes 0x85
                // when inside and returns to 0x05 when outside.
                field.states[i] = inside ? uint8_t(field.states[i] | 0x80) : uint8_t(field.states[i] & 0x7F);
            }
            benchmark::DoNotOptimize(field.states.data());
        }
        state.counters["spheres/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
    }
}

// Wall-clock time is needed because the default CPU time covers the main thread and would leave
// out work done on the workers. The rate counters follow the same clock.
BENCHMARK(BM_CullScene_Orvix)->Apply(CullSceneArguments)->UseRealTime();
BENCHMARK(BM_CullScene_ScalarLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CullingGroupSpheres_Orvix)->ArgsProduct({ { 100000 }, BenchWorkerCounts({ 0, 3, 7 }) })->UseRealTime();
BENCHMARK(BM_CullingGroupSpheres_ScalarLoop)->Arg(100000);
