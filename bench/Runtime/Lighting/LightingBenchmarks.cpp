// Lighting, each beside what it is measured against:
// - one camera's light culling plus the per-object light lists (8 and 64 lights, 1k and 10k
//   renderers, 0, 2 and 7 workers) beside a single-thread brute-force loop that tests every light
//   against every renderer box and sorts each renderer's lights;
// - forward submission of 1,000 nodes on the null device with a lit shader (base and additive
//   passes, a directional, four point and two spot lights, two pixel lights) beside the same nodes
//   with an unlit shader and no lights.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "bench/Support/BenchShaderText.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // The scheduler with exactly the asked workers; none for 0.
    void UseWorkers(int32_t workers)
    {
        // An existing scheduler goes first even if its worker count already matches, so each run
        // starts with fresh workers and two schedulers never overlap.
        if (JobSchedulerExists())
            DestroyJobScheduler();
        if (workers > 0)
            CreateJobScheduler(workers);
    }

    // A renderer that only has a layer and counts its draws.
    class BenchRenderer : public BaseRenderer
    {
    public:
        explicit BenchRenderer(int32_t material) : BaseRenderer(kRendererMesh), m_Material(material)
        {
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override
        {
            // The count is static because the render loop reaches the renderers one by one, while
            // the benchmark wants a single total. Nothing else is done here, so the time measured
            // is the loop's own.
            ++s_Draws;
            GetGfxDevice().AddDrawCallStats(12, 24, 1);
        }
        uint32_t GetLayer() const override { return 0; }
        // A material ID of 0 gives a renderer without materials. The culling scene uses that,
        // since it never draws.
        int32_t GetMaterialCount() const override { return m_Material != 0 ? 1 : 0; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        // Empty because Renderers::Add writes the transform and boxes straight into the visible
        // entry.
        void UpdateTransformInfo() override {}

        static int64_t s_Draws;

    private:
        int32_t m_Material;
    };
    int64_t BenchRenderer::s_Draws = 0;

    struct Renderers
    {
        // Visible entries hold raw pointers to these objects. Holding each through a unique_ptr
        // keeps its address fixed while the vector grows, and this array has to outlive every use
        // of the entries.
        std::vector<std::unique_ptr<BenchRenderer>> owned;
        CullOutput::VisibleRendererArray visible;

        void Add(const Vector3f& position, const Vector3f& extent, int32_t material)
        {
            owned.push_back(std::make_unique<BenchRenderer>(material));
            VisibleRenderer v;
            v.renderer = owned.back().get();
            v.transformInfo.worldMatrix.SetTranslate(position);
            // The local box is centred on the origin and the matrix only translates, so the world
            // box is the same extent moved to the position.
            v.transformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), extent);
            v.transformInfo.worldAABB = AABB(position, extent);
            v.transformInfo.transformType = 0;
            v.lodFade = 0.0f;
            visible.push_back(v);
        }
    };

    // A box of planes around the scene and an orthographic camera in front of it: every light is
    // on screen or in the fade band.
    void SetSceneCamera(CullLightData& data, Plane planes[6], float half)
    {
        // The normals point inwards. With half at 55, the first plane gives x + 55, which is
        // positive for everything right of x = -55, and the second gives 55 - x.
        const Vector3f normals[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
        for (int k = 0; k < 6; ++k)
        {
            planes[k].normal = normals[k];
            planes[k].distance = half;
        }
        // At three halves away, the scene lies between two and four halves in front of the camera,
        // well within the near plane at 1 and the far plane at eight halves. With half at 55 the
        // camera is at z = 165 and sees the box at depths 110 to 220.
        const float distance = 3.0f * half;
        data.camera.position = Vector3f(0.0f, 0.0f, distance);
        data.camera.forward = Vector3f(0.0f, 0.0f, -1.0f);
        data.camera.nearClip = 1.0f;
        data.camera.farClip = 8.0f * half;
        // The view is twice as wide and high as the box, so the box fills the middle half of the
        // screen on each axis.
        data.camera.worldToClip.SetOrtho(-2.0f * half, 2.0f * half, -2.0f * half, 2.0f * half, 1.0f, 8.0f * half);
        Matrix4x4f view;
        view.SetTranslate(Vector3f(0.0f, 0.0f, -distance));
        // The view is multiplied in on the right, so a world point is moved into camera space
        // before it is projected. A translation is enough because the camera already looks down
        // the negative z axis.
        data.camera.worldToClip.MultiplyInto(view);
    }

    // Random lights (one directional in eight, the rest spot and point) and renderer boxes in a
    // cube of 100 units.
    struct CullScene
    {
        static constexpr float kHalf = 50.0f;
        LightWorld world;
        Renderers renderers;

        CullScene(int32_t lightCount, int32_t rendererCount)
        {
            // The same seed and counts build the same scene for the job benchmark and the
            // brute-force one, so their times and pair counts describe the same work.
            std::mt19937 random(5);
            std::uniform_real_distribution<float> coordinate(-kHalf, kHalf);
            std::uniform_real_distribution<float> unit(0.0f, 1.0f);
            for (int32_t i = 0; i < lightCount; ++i)
            {
                // In each group of eight, index 0 is directional, 2, 4 and 6 are spots, and the
                // four odd ones are points. With 64 lights that makes 8 directional, 24 spot and
                // 32 point lights.
                const int32_t type = i % 8 == 0 ? kLightDirectional : (i % 2 == 0 ? kLightSpot : kLightPoint);
                // With w fixed at 1 the quaternion can't come near zero length before it is
                // normalized. Since x, y and z stay within half a unit, the rotation is at most
                // about 82 degrees.
                const Quaternionf rotation = NormalizeSafe(Quaternionf(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f, 1.0f));
                Light& light = world.MakeLight(type, Vector3f(coordinate(random), coordinate(random), coordinate(random)), rotation);
                // Ranges fall between 8 and 20 units in a scene 100 units wide, so a point or spot
                // light reaches only a small part of the boxes.
                light.SetRange(8.0f + 12.0f * unit(random));
                light.SetSpotAngle(30.0f + 60.0f * unit(random));
                light.SetIntensity(0.3f + unit(random));
            }
            for (int32_t i = 0; i < rendererCount; ++i)
                renderers.Add(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                    Vector3f(0.5f + unit(random), 0.5f + unit(random), 0.5f + unit(random)), 0);
        }
    };

    void BM_LightCullingAndObjectLists(benchmark::State& state)
    {
        const int32_t lightCount = int32_t(state.range(0));
        const int32_t rendererCount = int32_t(state.range(1));
        UseWorkers(int32_t(state.range(2)));
        CullScene scene(lightCount, rendererCount);
        Plane planes[6];
        size_t pairs = 0;
        for (auto _ : state)
        {
            // Built anew in each iteration, so no iteration reuses the lists of the one before.
            // The cost of filling and freeing them is therefore part of the time.
            CullLightData data;
            // The extra 5 units put the planes outside all the light centres, which lie within 50
            // of the origin.
            SetSceneCamera(data, planes, CullScene::kHalf + 5.0f);
            CullLights(data, planes, 6, 0xFFFFFFFFu);
            JobFence fence;
            ScheduleObjectLightLists(data, scene.renderers.visible.data(), rendererCount, 1, fence);
            // The lists are written by the scheduled work, so the fence must be waited on before
            // the pairs are read. Waiting inside the loop also puts that work into the measured
            // time.
            SyncFence(fence);
            pairs = data.objectLights.pairs.size();
            benchmark::DoNotOptimize(data.objectLights.pairs.data());
        }
        state.counters["pairs"] = double(pairs);
        state.SetItemsProcessed(int64_t(state.iterations()) * rendererCount);
        // Leaves no worker threads running for the benchmark that comes next.
        UseWorkers(0);
    }

    // The peer: one thread, every realtime light against every renderer box (the spot light's
    // cone as six world-space planes), importances as the lists weigh them, each renderer's run
    // sorted largest first.
    void BM_LightLists_BruteForce(benchmark::State& state)
    {
        const int32_t lightCount = int32_t(state.range(0));
        const int32_t rendererCount = int32_t(state.range(1));
        UseWorkers(0);
        CullScene scene(lightCount, rendererCount);
        struct BruteLight
        {
            Light* light;
            int32_t type;
            Sphere sphere;
            // Filled for spot lights only, so it may be read only after checking the type.
            Plane planes[6];
            float intensity;
            uint32_t mask;
        };
        std::vector<BruteLight> lights;
        std::vector<ObjectLight> pairs;
        std::vector<int32_t> offsets;
        for (auto _ : state)
        {
            // Clearing keeps the vector's capacity, so later iterations mostly time the tests and
            // not the allocator. The light data itself is gathered again each time.
            lights.clear();
            const LightManager::LightList& list = GetLightManager().GetAllLights();
            for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
            {
                Light& light = *n->GetData();
                BruteLight b;
                b.light = &light;
                b.type = light.GetType();
                b.sphere = Sphere{ light.GetWorldPosition(), light.GetRange() };
                b.intensity = GetLightVisibilityIntensity(light);
                b.mask = light.GetCullingMask();
                if (b.type == kLightSpot)
                {
                    Matrix4x4f m;
                    // The near distance scales with the range but has a floor of 0.0001, which
                    // applies to ranges under 10. A range of 20 gives 0.0002.
                    m.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, light.GetRange() * 0.00001f), light.GetRange());
                    Matrix4x4f flip;
                    // The light shines along its local positive z while the projection looks along
                    // negative z, so z is mirrored between the two. Read from right to left, the
                    // finished matrix goes from world to light space, mirrors, then projects,
                    // which is why the extracted planes are in world space.
                    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
                    m.MultiplyInto(flip);
                    m.MultiplyInto(light.GetWorldToLocalMatrix());
                    ExtractProjectionPlanes(m, b.planes);
                }
                lights.push_back(b);
            }
            pairs.clear();
            offsets.clear();
            // The leading zero lets renderer i find its pairs between offsets i and i + 1, even
            // when no light reaches it and the two are equal.
            offsets.push_back(0);
            for (const VisibleRenderer& v : scene.renderers.visible)
            {
                const uint32_t layerMask = 1u << v.renderer->GetLayer();
                const AABB& box = v.transformInfo.worldAABB;
                // Remembers where this renderer's run begins, so that the sort below leaves
                // earlier runs alone.
                const size_t first = pairs.size();
                for (int32_t a = 0; a < int32_t(lights.size()); ++a)
                {
                    const BruteLight& b = lights[size_t(a)];
                    if ((b.mask & layerMask) == 0)
                        continue;
                    // A directional light has no position or range, so it keeps its full intensity
                    // and skips the tests below.
                    float importance = b.intensity;
                    if (b.type != kLightDirectional)
                    {
                        // The sphere test comes first because it is cheap and settles point lights
                        // completely. Only spot lights that pass it go on to the six planes.
                        if (!SphereIntersectsAABB(box, b.sphere))
                            continue;
                        if (b.type == kLightSpot && !AABBIntersectsPlanes(box, b.planes, 6))
                            continue;
                        const Vector3f d = b.sphere.center - box.m_Center;
                        // The falloff is 1 at the light's centre, about 0.14 at half the range and
                        // about 0.04 at the full range. Distance is taken to the centre of the
                        // box, so a box that only touches the sphere can weigh even less.
                        importance *= 1.0f / (1.0f + 25.0f * Dot(d, d) / (b.sphere.radius * b.sphere.radius));
                    }
                    // The index a refers to this iteration's lights array, not to the light
                    // manager's list.
                    pairs.push_back(ObjectLight{ a, importance });
                }
                std::sort(pairs.begin() + std::ptrdiff_t(first), pairs.end(),
                    [](const ObjectLight& x, const ObjectLight& y) { return x.importance > y.importance; });
                // Stored after the run is complete, so it marks both the end of this renderer's
                // run and the start of the next.
                offsets.push_back(int32_t(pairs.size()));
            }
            benchmark::DoNotOptimize(pairs.data());
        }
        state.counters["pairs"] = double(pairs.size());
        state.SetItemsProcessed(int64_t(state.iterations()) * rendererCount);
    }

    // Real time is used because much of the work may run on worker threads, which the main
    // thread's CPU time would not show.
    BENCHMARK(BM_LightCullingAndObjectLists)
        ->ArgNames({ "lights", "renderers", "workers" })
        ->ArgsProduct({ { 8, 64 }, { 1000, 10000 }, BenchWorkerCounts({ 0, 2, 7 }) })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    BENCHMARK(BM_LightLists_BruteForce)->ArgNames({ "lights", "renderers" })->ArgsProduct({ { 8, 64 }, { 1000, 10000 } })->Unit(benchmark::kMicrosecond);

    // Adjacent string literals are joined by the compiler, so the program macro must itself expand
    // to string literals. Both passes get the same programs and differ only in their LightMode
    // tag.
    const char kLitShader[] =
        "Shader \"Bench/Lit\" { SubShader {\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardBase\" } " ORVIX_BENCH_PASS_PROGRAMS " }\n"
        "  Pass { Tags { \"LightMode\"=\"ForwardAdd\" } " ORVIX_BENCH_PASS_PROGRAMS " } } }\n";
    const char kUnlitShader[] =
        "Shader \"Bench/Unlit\" { SubShader { Pass { " ORVIX_BENCH_PASS_PROGRAMS " } } }\n";

    // 1,000 nodes in a 10x10x10 grid two units apart, in front of a camera; the lit scene's lights
    // culled and listed once, outside the measured loop.
    struct SubmissionScene
    {
        LightWorld world;
        Renderers renderers;
        CullOutput output;
        // The output keeps a pointer to this member, which is destroyed before the output because
        // it is declared later. The destructor clears that pointer first.
        CullLightData lightData;
        Orvix::Material* material = nullptr;
        std::unique_ptr<RenderLoopContext> context;
        ScopedQualityLevel quality;

        explicit SubmissionScene(bool lit)
        {
            // The loop draws on the null device, not the tests' recording one.
            DestroyGfxDevice();
            // The device made for the tests is gone now, so this pointer must not be used again.
            world.device = nullptr;
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            // Property names and the shader runtime are set up on the new device before the first
            // shader is given its script.
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            quality.Level().pixelLightCount = 2;
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            shader->SetScript(lit ? kLitShader : kUnlitShader);
            material = Orvix::Material::CreateMaterial(shader, 0);
            Camera& camera = world.MakeCamera(Vector3f(0.0f, 0.0f, 30.0f));
            context = std::make_unique<RenderLoopContext>(&camera);
            context->device = &GetGfxDevice();
            // The digits of i are the grid coordinates, each mapped to -9 through 9. For example,
            // 123 has digits 3, 2 and 1 for x, y and z, which puts the node at -3, -5, -7.
            for (int32_t i = 0; i < 1000; ++i)
                renderers.Add(Vector3f(float(i % 10) * 2.0f - 9.0f, float(i / 10 % 10) * 2.0f - 9.0f, float(i / 100) * 2.0f - 9.0f),
                    Vector3f(0.5f, 0.5f, 0.5f), material->GetInstanceID());
            // BuildQueue points its nodes at this array, so it must be filled before the first
            // queue is built and must not grow afterwards.
            output.visibleRenderers = renderers.visible;
            // The unlit scene stops here, so no light data is attached to its output.
            if (!lit)
                return;
            // A quarter turn around x takes the light's forward z axis to negative y, so it shines
            // straight down.
            world.MakeLight(kLightDirectional, Vector3f(0.0f, 20.0f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
            for (int32_t k = 0; k < 4; ++k)
            {
                Light& point = world.MakeLight(kLightPoint, Vector3f(k % 2 == 0 ? -6.0f : 6.0f, k < 2 ? -6.0f : 6.0f, 0.0f));
                point.SetRange(12.0f);
            }
            for (float x : { -4.0f, 4.0f })
            {
                // A half turn around y makes the spot face negative z, towards the grid, whose
                // nearest boxes end at z = 9.5.
                Light& spot = world.MakeLight(kLightSpot, Vector3f(x, 0.0f, 14.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
                spot.SetSpotAngle(50.0f);
                spot.SetRange(30.0f);
            }
            Plane planes[6];
            // The grid's boxes reach 9.5 units from the origin, so planes at 12 enclose all of
            // them.
            SetSceneCamera(lightData, planes, 12.0f);
            CullLights(lightData, planes, 6, 0xFFFFFFFFu);
            JobFence fence;
            ScheduleObjectLightLists(lightData, output.visibleRenderers.data(), int32_t(output.visibleRenderers.size()), 1, fence);
            // The list work has to be finished before the forward loop can read it through the
            // output.
            SyncFence(fence);
            output.lightData = &lightData;
        }

        ~SubmissionScene()
        {
            output.lightData = nullptr;
            // The queue inside the context holds raw material and shader pointers, so it goes
            // before those objects are cleaned up.
            context.reset();
            CleanupShadersAndMaterials();
        }

        // What the render loop does before the forward loop: the opaque queue of the nodes.
        void BuildQueue()
        {
            context->cullOutput = &output;
            // Without this the queue would grow by 1,000 nodes with each iteration.
            context->opaqueQueue.Clear();
            for (VisibleRenderer& v : output.visibleRenderers)
            {
                RenderNode& node = context->opaqueQueue.EmplaceBack();
                // Gives each field that is not set below its default value.
                node = RenderNode{};
                node.material = material;
                node.shader = material->GetShader();
                node.queueIndex = 2000;
                node.subShaderIndex = kSubShaderIndexNotChosen;
                node.lightmapIndices = 0xFFFFFFFFu;
                // The camera stands at z = 30 and looks down negative z, so this is the view depth
                // as a negative number. The nearest layer at z = 9 gets -21 and the farthest at z
                // = -9 gets -39.
                node.sortDistance = v.transformInfo.worldAABB.m_Center.z - 30.0f;
                node.visibleRenderer = &v;
                node.sortingKey = 0x80008000u;
            }
        }
    };

    void BM_ForwardSubmission(benchmark::State& state, bool lit)
    {
        UseWorkers(2);
        SubmissionScene scene(lit);
        // The counter is static and the benchmark library may run this function several times with
        // different iteration counts, so it starts at zero on each call.
        BenchRenderer::s_Draws = 0;
        for (auto _ : state)
        {
            // The queue is rebuilt inside the timed loop for lit and unlit alike. Its cost is part
            // of both results and mostly cancels out in their difference.
            scene.BuildQueue();
            ForwardRenderLoop(*scene.context, scene.context->opaqueQueue, true, false, false);
        }
        // Total draws divided by iterations gives draws per frame. The lower bound of 1 keeps the
        // division defined when there were no iterations.
        state.counters["draws"] = benchmark::Counter(double(BenchRenderer::s_Draws) / double(std::max<int64_t>(1, int64_t(state.iterations()))));
        state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
        UseWorkers(0);
    }

    void BM_ForwardSubmission_Lit(benchmark::State& state) { BM_ForwardSubmission(state, true); }
    void BM_ForwardSubmission_Unlit(benchmark::State& state) { BM_ForwardSubmission(state, false); }

    BENCHMARK(BM_ForwardSubmission_Lit)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_ForwardSubmission_Unlit)->Unit(benchmark::kMillisecond);
}
