// The render paths, each beside what it is measured against: the pass-record sort on jobs beside
// std::sort on the same records (1k to 100k), and forward submission of 1k and 10k nodes on the
// null device, batching on and off, beside a loop calling the same renderers' draw directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "bench/Support/BenchShaderText.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/ParallelPassSort.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    // Random nodes with few distinct keys, and one record per node in reverse order.
    struct SortInput
    {
        std::vector<RenderNode> nodes;
        std::vector<ForwardPassRecord> records;
        // The context holds a pointer into nodes, so it is filled in last, and nodes must not be
        // resized after that.
        NodeSortContext context;

        explicit SortInput(size_t count)
        {
            // The fixed seed gives both sorts the same nodes and the same shuffled records for a
            // given count.
            std::mt19937 random(11);
            nodes.resize(count);
            for (RenderNode& node : nodes)
            {
                node = RenderNode{};
                // Queue, distance and lightmap allow 4 * 4096 * 3 = 49,152 combinations, so with
                // 100,000 nodes some are sure to share all three. The comparison has to cope with
                // such ties.
                node.queueIndex = int16_t(2000 + int32_t(random() % 4));
                node.sortDistance = -float(random() % 4096);
                node.lightmapIndices = random() % 3;
                node.sortingKey = 0x80008000u;
            }
            records.resize(count);
            // A record names its node by index. Shuffling moves the records and leaves the nodes
            // in place, so the indices stay valid.
            for (size_t i = 0; i < count; ++i)
                records[i] = ForwardPassRecord{ nullptr, int32_t(i), kPassRecordFirstPass };
            std::shuffle(records.begin(), records.end(), random);
            context = NodeSortContext{ nodes.data(), true };
        }
    };

    void EnsureJobs()
    {
        // A scheduler that already exists is kept, so the worker count is settled by whoever
        // creates it first.
        if (!JobSchedulerExists())
            CreateJobScheduler(int32_t(BenchWorkerCounts({ 4 }).front()));
    }

    void BM_PassSort_Parallel(benchmark::State& state)
    {
        EnsureJobs();
        SortInput input(size_t(state.range(0)));
        std::vector<ForwardPassRecord> work;
        for (auto _ : state)
        {
            // The sort works in place, so each iteration starts from a fresh copy; otherwise every
            // pass after the first would get sorted input. The copy is timed here and in the
            // std::sort variant alike.
            work = input.records;
            JobFence fence = ParallelPassSort(work.data(), work.size(), &CompareOpaquePassRecords, &input.context);
            // The jobs work on the memory of work and are handed a pointer to input.context. The
            // fence has to be waited on before the result is read, the buffer refilled or the
            // input destroyed.
            SyncFence(fence);
            benchmark::DoNotOptimize(work.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    void BM_PassSort_StdSort(benchmark::State& state)
    {
        SortInput input(size_t(state.range(0)));
        std::vector<ForwardPassRecord> work;
        for (auto _ : state)
        {
            work = input.records;
            // The lambda adapts the three-argument comparison to the two arguments std::sort
            // passes, so both benchmarks order records by the same rule.
            std::sort(work.begin(), work.end(), [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareOpaquePassRecords(a, b, &input.context); });
            benchmark::DoNotOptimize(work.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // Wall-clock time is used because the sorting runs on worker threads, whose CPU time the
    // calling thread's clock would miss. The std::sort variant uses it too, to stay comparable.
    BENCHMARK(BM_PassSort_Parallel)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();
    BENCHMARK(BM_PassSort_StdSort)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime();

    // A renderer whose draw is one statistics call on the null device.
    class BenchRenderer : public BaseRenderer
    {
    public:
        // The batching flag is fixed at construction and returned by SupportsBatching, so one
        // class serves the runs with batching on and off.
        BenchRenderer(int32_t material, bool batchable) : BaseRenderer(kRendererMesh), m_Material(material), m_Batchable(batchable)
        {
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override { GetGfxDevice().AddDrawCallStats(12, 24, 1); }
        bool SupportsBatching() const override { return m_Batchable; }
        // The numbers are those of Render times the node count: a batch of 10 adds 120, 240 and
        // 10, the same totals as ten single draws.
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override { GetGfxDevice().AddDrawCallStats(12 * batch.count, 24 * batch.count, batch.count); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override {}

    private:
        int32_t m_Material;
        bool m_Batchable;
    };

    Orvix::Material* EnsureMaterial()
    {
        // The pointer is also the flag that setup has run. BuildQueue calls this function for each
        // node inside the timed loop, so the early return has to stay cheap.
        static Orvix::Material* s_Material = nullptr;
        if (s_Material != nullptr)
            return s_Material;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses();
        RegisterShadersClasses(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        // The device is installed here as well, so code that calls GetGfxDevice must first have
        // built a SubmissionScene or called this function.
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        InitializePropertyNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
        // The shader is produced and given its script after the class tables, property names and
        // shader runtime are set up. The material is made from it last.
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        shader->SetScript("Shader \"Bench/One\" { SubShader { Pass { " ORVIX_BENCH_PASS_PROGRAMS " } } }\n");
        s_Material = Orvix::Material::CreateMaterial(shader, 0);
        return s_Material;
    }

    // Nodes of one material in a row along z, in front of an identity view.
    struct SubmissionScene
    {
        // The renderers are held by pointer, so their addresses stay fixed while the vector grows.
        // The raw pointers in visible rely on that.
        std::vector<std::unique_ptr<BenchRenderer>> renderers;
        std::vector<VisibleRenderer> visible;
        RenderLoopContext context;

        SubmissionScene(size_t count, bool batchable) : context(nullptr)
        {
            Orvix::Material* material = EnsureMaterial();
            // Sized once up front, because BuildQueue stores the addresses of these elements in
            // the nodes and a later resize would leave them dangling.
            visible.resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                renderers.push_back(std::make_unique<BenchRenderer>(material->GetInstanceID(), batchable));
                VisibleRenderer& v = visible[i];
                v.renderer = renderers.back().get();
                v.transformInfo.worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, float(i)));
                v.transformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, float(i)), Vector3f(0.5f, 0.5f, 0.5f));
                v.lodFade = 0.0f;
            }
        }

        // What DoRenderLoop does before the loop: the opaque queue of the nodes.
        void BuildQueue()
        {
            // Called once per timed iteration, so filling the queue is part of the measured
            // submission. Clearing comes first, or the nodes of earlier iterations would pile up.
            context.device = &GetGfxDevice();
            context.opaqueQueue.Clear();
            for (VisibleRenderer& v : visible)
            {
                RenderNode& node = context.opaqueQueue.EmplaceBack();
                // The whole node is reset before its fields are set, so that nothing from an
                // earlier use of the slot carries over.
                node = RenderNode{};
                node.material = EnsureMaterial();
                node.shader = node.material->GetShader();
                node.queueIndex = 2000;
                node.subShaderIndex = kSubShaderIndexNotChosen;
                node.lightmapIndices = 0xFFFFFFFFu;
                // The distance is the negated z of the box centre: the node at z = 5 gets -5, and
                // nodes further along the row get smaller values.
                node.sortDistance = -v.transformInfo.worldAABB.m_Center.z;
                node.visibleRenderer = &v;
                node.sortingKey = 0x80008000u;
            }
        }
    };

    void BM_ForwardSubmission(benchmark::State& state)
    {
        // The scheduler is created before timing starts, so its start-up cost stays out of the
        // result.
        EnsureJobs();
        SubmissionScene scene(size_t(state.range(0)), state.range(1) != 0);
        for (auto _ : state)
        {
            scene.BuildQueue();
            ForwardRenderLoop(scene.context, scene.context.opaqueQueue, true, false, false);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // The same renderers' draw called directly, with the world matrix set as the batcher does.
    void BM_ForwardSubmission_DirectDraw(benchmark::State& state)
    {
        // The scene comes before GetGfxDevice because its constructor installs the device. The
        // batching flag has no effect here, as Render is called directly and never asks for it.
        SubmissionScene scene(size_t(state.range(0)), false);
        GfxDevice& device = GetGfxDevice();
        const VertexChannelBindings channels;
        for (auto _ : state)
        {
            for (VisibleRenderer& v : scene.visible)
            {
                // The matrix is set once per renderer, so this baseline has the state change and
                // the virtual call but no queue, sorting or batching.
                device.SetWorldMatrix(v.transformInfo.worldMatrix.GetPtr());
                v.renderer->Render(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, 0, channels);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // The second argument is the batching switch, which the benchmark reads as range(1), so each
    // entry has to supply both values.
    BENCHMARK(BM_ForwardSubmission)->ArgNames({ "nodes", "batching" })->Args({ 1000, 0 })->Args({ 1000, 1 })->Args({ 10000, 0 })->Args({ 10000, 1 })->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_ForwardSubmission_DirectDraw)->ArgNames({ "nodes" })->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}
