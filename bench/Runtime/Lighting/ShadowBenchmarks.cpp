// Shadows, each beside what it is measured against:
// - one directional light's caster culling on jobs plus its shadow map job (casters, passes and 1,
//   2 or 4 fitted cascades) over 1k, 10k and 100k nodes, beside a single-thread loop calling
//   AABBIntersectsPlanes on every node's box with the same caster planes;
// - the shadow casters of one cascade submitted on the null device (sorted by state and depth,
//   batched) beside the same casters through the node batcher in node order, unsorted.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "bench/Support/BenchShaderText.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Rendering/ShadowRendering.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    void UseShadowWorkers(int32_t workers)
    {
        // Replaces any scheduler left by an earlier benchmark, so the worker count belongs to this
        // run alone.
        if (JobSchedulerExists())
            DestroyJobScheduler();
        if (workers > 0)
            CreateJobScheduler(workers);
    }

    // The ShadowCaster pass is the one the shadow path draws with. The ForwardBase pass gives the
    // shader an ordinary pass beside it, so the caster pass has to be picked out.
    const char kCasterShader[] =
        "Shader \"Bench/Caster\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } " ORVIX_BENCH_PASS_PROGRAMS " }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } " ORVIX_BENCH_PASS_PROGRAMS " } } }\n";

    // The quality source is a plain function pointer that carries no data of its own, so the
    // settings it returns have to live at file scope. They are copied out on each call, which
    // means a change here shows up at the next query.
    ShadowQuality s_BenchQuality;
    void BenchQuality(ShadowQuality& out) { out = s_BenchQuality; }

    class CasterRenderer : public BaseRenderer
    {
    public:
        CasterRenderer(const Vector3f& position, int32_t material) : BaseRenderer(kRendererMesh), m_Material(material)
        {
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
            // The matrix and both boxes are set once here because UpdateTransformInfo does
            // nothing. The boxes stay correct only as long as the renderer does not move.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            m_WorldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            m_WorldMatrix.SetTranslate(position);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override { GetGfxDevice().AddDrawCallStats(12, 24, 1); }
        bool SupportsBatching() const override { return true; }
        // A batch adds the same totals as its members would one by one: five casters add 60, 120
        // and 5. The statistics therefore don't depend on how the casters were grouped.
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override { GetGfxDevice().AddDrawCallStats(12 * batch.count, 24 * batch.count, batch.count); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override {}
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        // The scene's handle for this renderer, needed to take it out again before it is
        // destroyed.
        RendererHandle handle;

    private:
        int32_t m_Material;
    };

    // Boxes spread over a 200 x 200 ground ahead of a camera, a sun tilted down, the camera culled
    // once with lights; two materials so that the sort has states to group.
    struct ShadowScene
    {
        LightWorld world;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<CasterRenderer>> renderers;
        std::unique_ptr<CullOutput> output;
        MinMaxAABB receivers;
        const ActiveLight* sun = nullptr;
        ScopedQualityLevel quality;

        ShadowScene(int32_t nodeCount, int32_t cascades)
        {
            DestroyGfxDevice();
            // The device this pointer referred to has just been destroyed, so it is cleared before
            // the null device takes over.
            world.device = nullptr;
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            // Shadow support is switched on by hand after the null device is installed and before
            // the camera is culled, so the shadow path runs although nothing is really drawn.
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.hasCascadedShadowMaps = caps.hasShadowMaps = true;
            caps.maxRenderTextureSize = 4096;
            caps.videoMemoryMB = 1024.0f;
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            // Starts from the defaults, so the cascade count of an earlier scene can't carry over.
            s_BenchQuality = ShadowQuality();
            s_BenchQuality.shadows = 1;
            s_BenchQuality.shadowCascades = cascades;
            SetShadowQualitySource(&BenchQuality);
            // The camera's shadow distance covers the whole ground.
            quality.Level().shadowDistance = 250.0f;
            Orvix::Material* materials[2];
            for (Orvix::Material*& material : materials)
            {
                // Each material gets its own shader object, although both use the same script, so
                // the two differ in shader as well as in material.
                Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
                shader->SetScript(kCasterShader);
                material = Orvix::Material::CreateMaterial(shader, 0);
            }
            camera = &world.MakeCamera(Vector3f(0.0f, 10.0f, -100.0f));
            world.MakeLight(kLightDirectional, Vector3f(), Quaternionf(0.5f, 0.2f, 0.0f, 0.8f)).SetShadowType(1);
            std::mt19937 random(11);
            std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
            std::uniform_real_distribution<float> height(0.0f, 20.0f);
            // Covers the whole range of the box centres, so the receiver bounds are the same for
            // every node count.
            receivers = MinMaxAABB(Vector3f(-100.0f, 0.0f, -100.0f), Vector3f(100.0f, 20.0f, 100.0f));
            for (int32_t i = 0; i < nodeCount; ++i)
            {
                // Materials alternate with the index, so going through the nodes in order changes
                // the material very often. That is what sorting by state is meant to avoid.
                renderers.push_back(std::make_unique<CasterRenderer>(Vector3f(coordinate(random), height(random), coordinate(random)),
                    materials[i % 2]->GetInstanceID()));
                // The bounds are handed over together with the renderer, so they must already be
                // final. The constructor has set them by this point.
                renderers.back()->handle = GetRendererScene().AddRenderer(renderers.back().get(), 0, renderers.back()->GetWorldBounds());
            }
            output = std::make_unique<CullOutput>();
            CullCameraAndLights(*camera, *output, kCullFlagNeedsLighting);
            // The scene has one light, and it is found by its shadow data. The pointer refers into
            // the culling output, so it is valid only while that output is alive.
            for (const ActiveLight& active : GetCullLightData(*output)->activeLights.lights)
                if (active.shadowedLight != nullptr)
                    sun = &active;
        }

        ~ShadowScene()
        {
            // The culling output refers to the renderers, so it is released while they still
            // exist. After that they leave the scene, the deferred removals are carried out, and
            // only then are the objects deleted.
            output.reset();
            for (auto& renderer : renderers)
                GetRendererScene().RemoveRenderer(renderer->handle);
            GetRendererScene().ProcessDeferredRemovals();
            renderers.clear();
            // The source is removed before the next scene or benchmark can read this one's
            // settings.
            SetShadowQualitySource(nullptr);
            CleanupShadersAndMaterials();
        }

        // The light's caster culling again, then its map prepared (which waits for it and runs the job).
        ShadowMapJobHeader* CullAndPrepare()
        {
            ScheduleDirectionalShadowCasterCulling(1, output->params, *output);
            // The result can be null, which callers test for. Otherwise the caller holds the
            // header and gives it back through ReleaseShadowMapJobHeader when done.
            return PrepareShadowMap(*output, *sun, receivers);
        }
    };

    void BM_ShadowCasterCullingAndJob(benchmark::State& state)
    {
        // Workers are chosen before the scene is built, because its constructor already culls the
        // camera and its lights.
        UseShadowWorkers(int32_t(state.range(2)));
        ShadowScene scene(int32_t(state.range(0)), int32_t(state.range(1)));
        size_t casters = 0;
        for (auto _ : state)
        {
            ShadowMapJobHeader* header = scene.CullAndPrepare();
            if (header != nullptr)
            {
                // Waiting here puts the shadow map job into the measured time. The caster data is
                // complete only after the fence, so its size is read afterwards.
                SyncFence(header->jobFence);
                casters = header->casterData.size();
            }
            ReleaseShadowMapJobHeader(header);
        }
        state.counters["casters"] = double(casters);
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
        UseShadowWorkers(0);
    }

    // The peer: one thread, every node's box against the light's caster planes.
    void BM_ShadowCasterPlanes_BruteForce(benchmark::State& state)
    {
        UseShadowWorkers(0);
        // One cascade is enough because this loop tests boxes against the caster planes alone and
        // fits no cascades.
        ShadowScene scene(int32_t(state.range(0)), 1);
        // A reference into the scene's culling output, so the planes come from the same camera
        // data the real caster culling used.
        const ShadowCullData& data = GetCullShadowData(*scene.output)->cullData;
        ShadowCasterCullPlanes planes;
        // The planes are calculated once, outside the loop, so only the box tests are timed.
        CalculateLightCasterCullPlanes(false, data.shadowRangePlanes, data.shadowClipToWorld, data.eyePosition, 1.0f, data.shadowDistanceRatio,
            *scene.sun->light, planes);
        std::vector<int32_t> visible;
        // Room for every node up front means the vector never grows while the loop is being timed.
        visible.reserve(scene.renderers.size());
        for (auto _ : state)
        {
            visible.clear();
            for (size_t i = 0; i < scene.renderers.size(); ++i)
                if (AABBIntersectsPlanes(scene.renderers[i]->GetWorldBounds(), planes.planes, planes.count))
                    visible.push_back(int32_t(i));
            benchmark::DoNotOptimize(visible.data());
        }
        state.counters["casters"] = double(visible.size());
        state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    }

    // Wall time is measured because culling and the shadow job can run on other threads. The CPU
    // time of the calling thread would miss their share.
    BENCHMARK(BM_ShadowCasterCullingAndJob)
        ->ArgNames({ "nodes", "cascades", "workers" })
        ->ArgsProduct({ { 1000, 10000, 100000 }, { 1, 2, 4 }, BenchWorkerCounts({ 0, 3 }) })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    BENCHMARK(BM_ShadowCasterPlanes_BruteForce)->ArgNames({ "nodes" })->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

    // One cascade's casters (1,000 nodes) through RenderShadowCasters.
    void BM_ShadowCasterSubmission(benchmark::State& state)
    {
        UseShadowWorkers(0);
        ShadowScene scene(1000, 1);
        // The casters are culled and their map prepared once. The loop then submits the same
        // header again and again, so only submission is timed.
        ShadowMapJobHeader* header = scene.CullAndPrepare();
        ShaderPassContext& context = GetDefaultPassContext();
        for (auto _ : state)
            RenderShadowCasters(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, 0, *header, context);
        state.counters["passes"] = double(header != nullptr ? header->casterPasses.size() : 0);
        ReleaseShadowMapJobHeader(header);
    }

    // The peer: the same casters and passes through the batcher in node order, without the sort.
    void BM_ShadowCasterSubmission_Unsorted(benchmark::State& state)
    {
        UseShadowWorkers(0);
        ShadowScene scene(1000, 1);
        ShadowMapJobHeader* header = scene.CullAndPrepare();
        ShaderPassContext& context = GetDefaultPassContext();
        // The batcher takes visible renderers, which the shadow header does not store, so they are
        // rebuilt here before timing starts. The vector has its final size from the beginning, so
        // references to its entries stay valid.
        std::vector<VisibleRenderer> nodes(header->casterData.size());
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // Caster data refers to its renderer by an index into the header's caster list, and
            // its own position i is not that index.
            BaseRenderer* renderer = header->casters[size_t(header->casterData[i].casterIndex)].renderer;
            nodes[i].renderer = renderer;
            nodes[i].transformInfo.worldMatrix = renderer->GetWorldMatrix();
            nodes[i].transformInfo.worldAABB = *header->casterData[i].bounds;
        }
        for (auto _ : state)
        {
            RenderNodeBatcher batcher(DrawContext{ GetGfxDevice(), GetCurrentCamera() });
            const Orvix::Material* last = nullptr;
            const VertexChannelBindings* channels = nullptr;
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                // Each renderer has one material and its shader has one ShadowCaster pass, so the
                // first pass is all a caster needs.
                const ShadowCasterPass& pass = header->casterPasses[size_t(header->casterData[i].firstPass)];
                if (pass.material != last)
                {
                    // The casters gathered so far belong to the old material, so they must be
                    // drawn before the new pass changes the device state.
                    batcher.Flush();
                    int32_t passIndex = 0;
                    channels = pass.material->SetPassWithShader(pass.shader->GetShadowCasterPass(pass.subShaderIndex, passIndex), context, pass.shader);
                    last = pass.material;
                }
                // If setting the pass gave no channels, the casters of that material are skipped
                // until the material changes again.
                if (channels != nullptr)
                    batcher.Add(*nodes[i].renderer, nodes[i], pass.subsetIndex, *channels, kPassAllowsBatching);
            }
            // The last group has no material change after it to push it out, so without this it
            // would still be pending when the iteration ends.
            batcher.Flush();
        }
        ReleaseShadowMapJobHeader(header);
    }

    BENCHMARK(BM_ShadowCasterSubmission)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_ShadowCasterSubmission_Unsorted)->Unit(benchmark::kMicrosecond);
}
