// CPU time of one camera's opaque queue per frame on the null device: 1,000 nodes under 1, 8 and 32
// lights (one directional, the rest point and spot lights), drawn by the deferred shading path and
// by the light prepass path, each beside the forward loop over the same nodes and lights.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/Support/BenchShaderText.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/LightPrepass.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
// Builds a whole scene on the null device, then times refilling the camera's opaque queue and
// sending it through one of three render paths. PathScene holds what the nodes point at:
// renderers, cull output, light lists, material and context. Culling and light lists are done once
// in its constructor, while the timed loop refills, renders and releases the targets. The device,
// the capabilities, the current camera and the light material are global, so the steps of setup
// and teardown depend on their order.
#define BENCH_PASS(mode) "  Pass { Tags { \"LightMode\"=\"" mode "\" } " ORVIX_BENCH_PASS_PROGRAMS " }\n"
    // Every path's passes, so each path draws the same nodes.
    const char kAllPathsShader[] = "Shader \"Bench/AllPaths\" { SubShader {\n" BENCH_PASS("ForwardBase") BENCH_PASS("ForwardAdd") BENCH_PASS(
        "Deferred") BENCH_PASS("PrePassBase") BENCH_PASS("PrePassFinal") "} }\n";
    // BENCH_PASS takes string literals only, since it relies on the compiler joining neighbouring
    // literals.
    const char kLightShader[] = "Shader \"Bench/PathLights\" { SubShader {\n" BENCH_PASS("Always") BENCH_PASS("Always") "} }\n";
#undef BENCH_PASS

    // A renderer with one material and no geometry. Render only adds fixed figures to the draw
    // call statistics, so the timings show the work of the loops rather than of submitting meshes.
    class PathBenchRenderer : public BaseRenderer
    {
    public:
        explicit PathBenchRenderer(int32_t material) : BaseRenderer(kRendererMesh), m_Material(material)
        {
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_SortingKey = MakeSortingKey(0, 0);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override { GetGfxDevice().AddDrawCallStats(12, 24, 1); }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override {}

    private:
        int32_t m_Material;
    };

    Orvix::Material* s_LightMaterial = nullptr;
    // Gives the same material whatever the two arguments are. It is a plain function and cannot
    // carry a PathScene, which is why the material sits in a global and only one scene can be
    // alive at a time.
    Orvix::Material* BenchPathMaterial(int32_t, int32_t)
    {
        return s_LightMaterial;
    }

    // The shader is produced empty and gets its passes from the text, so SetScript comes before
    // the material is created from it.
    Orvix::Material* MakeMaterial(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
        shader->SetScript(text);
        return Orvix::Material::CreateMaterial(shader, 0);
    }

    // 1,000 nodes in a 10 x 10 x 10 grid before the camera; lights culled and listed once.
    struct PathScene
    {
        LightWorld world;
        // Held by pointer so that each renderer keeps its address while the vector grows; the
        // visible renderers store raw pointers to them.
        std::vector<std::unique_ptr<PathBenchRenderer>> owned;
        CullOutput output;
        CullLightData lightData;
        Orvix::Material* material = nullptr;
        Camera* camera = nullptr;
        // Held by pointer because it needs the camera, which the constructor body makes, and
        // because the destructor drops it ahead of the other members.
        std::unique_ptr<RenderLoopContext> context;
        ScopedQualityLevel quality;

        explicit PathScene(int32_t lightCount)
        {
            // The device in place is destroyed before the null device is installed, and
            // world.device is cleared so that it does not keep pointing at the old one. Everything
            // below that uses the device must come after this swap.
            DestroyGfxDevice();
            world.device = nullptr;
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            CreateTextureIDMap();
            GraphicsCaps& caps = GetGraphicsCaps();
            // Switched on by hand, before any shader is made, so that the deferred and prepass
            // paths find the support they need on a device that draws nothing.
            caps.hasRenderToTexture = true;
            caps.hasDeferredShading = caps.hasDeferredRenderLoops = caps.hasDeferredPassesInRuntimeShaders = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRenderTextures = 2;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            RenderBufferManager::InitializeClass();
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            quality.Level().pixelLightCount = 4;
            material = MakeMaterial(kAllPathsShader);
            s_LightMaterial = MakeMaterial(kLightShader);
            SetRenderPathMaterialSource(&BenchPathMaterial);
            camera = &world.MakeCamera(Vector3f(0.0f, 0.0f, 30.0f));
            SetCurrentCamera(camera);
            context = std::make_unique<RenderLoopContext>(camera);
            context->device = &GetGfxDevice();
            for (int32_t i = 0; i < 1000; ++i)
            {
                owned.push_back(std::make_unique<PathBenchRenderer>(material->GetInstanceID()));
                // The decimal digits of the index give the place in the grid: units for x, tens
                // for y, hundreds for z, each from -9 to 9 in steps of 2. Node 347 lands at 5, -1,
                // -3.
                const Vector3f position(float(i % 10) * 2.0f - 9.0f, float(i / 10 % 10) * 2.0f - 9.0f, float(i / 100) * 2.0f - 9.0f);
                VisibleRenderer v;
                v.renderer = owned.back().get();
                v.transformInfo.worldMatrix.SetTranslate(position);
                v.transformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
                v.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
                v.transformInfo.transformType = 0;
                v.lodFade = 0.0f;
                output.visibleRenderers.push_back(v);
            }
            // A quarter turn around x, which takes the z axis to straight down.
            world.MakeLight(kLightDirectional, Vector3f(0.0f, 20.0f, 0.0f), Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
            // The directional light is the first of the count, so 1 adds nothing here. A count of
            // 8 runs k from 1 to 7 and adds four point lights and three spot lights.
            for (int32_t k = 1; k < lightCount; ++k)
            {
                // Light 6 lands at 3, -3, -4. The pattern repeats only after 48 values of k, so 32
                // lights all stand in different places.
                const Vector3f position(float(k % 4) * 6.0f - 9.0f, float(k / 4 % 4) * 6.0f - 9.0f, float(k % 3) * 4.0f - 4.0f);
                Light& light = world.MakeLight(k % 2 == 0 ? kLightSpot : kLightPoint, position, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
                light.SetRange(8.0f);
                light.SetSpotAngle(60.0f);
            }
            FillLightCullCamera(*camera, 1, lightData.camera);
            CullLights(lightData, nullptr, 0, 0xFFFFFFFFu);
            // Overrides the on-screen state of each light that came through culling, so it does
            // not depend on where the light stands. This must follow CullLights, which fills the
            // list.
            for (ActiveLight& active : lightData.activeLights.lights)
            {
                active.visibleOnScreen = 1;
                active.screenRect[2] = active.screenRect[3] = 0.3f;
            }
            JobFence fence;
            ScheduleObjectLightLists(lightData, output.visibleRenderers.data(), int32_t(output.visibleRenderers.size()), 1, fence);
            // The scheduled work uses lightData and the visible renderers, so it has to finish
            // before the scene is rendered.
            SyncFence(fence);
            output.lightData = &lightData;
        }

        ~PathScene()
        {
            // Users go before what they use: the context first, then the current camera and active
            // target, then the buffer pool. The material source is removed before its material is
            // forgotten and the shaders are cleaned up. Lights and renderers are members, so they
            // still exist during all of this.
            output.lightData = nullptr;
            context.reset();
            SetCurrentCamera(nullptr);
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            GetRenderBufferManager().Cleanup();
            RenderBufferManager::CleanupClass();
            SetRenderPathMaterialSource(nullptr);
            s_LightMaterial = nullptr;
            CleanupShadersAndMaterials();
        }

        // Run inside the timing for all three paths, at the same cost for each, so that every pass
        // starts from a freshly filled queue.
        void BuildQueue()
        {
            context->cullOutput = &output;
            context->opaqueQueue.Clear();
            for (VisibleRenderer& v : output.visibleRenderers)
            {
                RenderNode& node = context->opaqueQueue.EmplaceBack();
                // Resets the slot, so fields not set below hold their defaults.
                node = RenderNode{};
                node.material = material;
                node.shader = material->GetShader();
                node.queueIndex = 2000;
                node.subShaderIndex = kSubShaderIndexNotChosen;
                node.lightmapIndices = 0xFFFFFFFFu;
                // The 30 is the camera's z from the constructor and must change with it. A node
                // centred at z 9 gets a sort distance of -21 and a depth of 21; one at z -9 gets
                // -39 and 39.
                node.sortDistance = v.transformInfo.worldAABB.m_Center.z - 30.0f;
                node.cameraDepth = 30.0f - v.transformInfo.worldAABB.m_Center.z;
                // Points into output.visibleRenderers, which therefore must not grow or shrink
                // while the queue is in use.
                node.visibleRenderer = &v;
                node.sortingKey = 0x80008000u;
            }
        }
    };

    enum BenchPath
    {
        kBenchForward,
        kBenchDeferred,
        kBenchPrepass,
    };

    void BM_OpaquePath(benchmark::State& state, BenchPath path)
    {
        // Built outside the loop, so shaders, culling and light lists stay out of the timing.
        PathScene scene(int32_t(state.range(0)));
        RenderNodeQueue forwardOnly(kMemRenderer);
        for (auto _ : state)
        {
            scene.BuildQueue();
            // Handed to the deferred and prepass loops only; emptied each time so nodes from
            // earlier iterations cannot pile up.
            forwardOnly.Clear();
            RenderPathOutputs outputs;
            if (path == kBenchForward)
                ForwardRenderLoop(*scene.context, scene.context->opaqueQueue, true, false, false);
            else if (path == kBenchDeferred)
                DeferredShadingRenderLoop(*scene.context, scene.context->opaqueQueue, forwardOnly, outputs);
            else
                LightPrepassRenderLoop(*scene.context, scene.context->opaqueQueue, forwardOnly, outputs);
            // What the camera does after its render: the path's targets go back to the pool.
            scene.context->ReleaseBuiltinTextures();
        }
        // Taken from the culled list, so it shows the lights that really took part, which can be
        // fewer than the argument.
        state.counters["lights"] = double(scene.lightData.activeLights.lights.size());
        state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    }

    void BM_OpaquePath_Forward(benchmark::State& state) { BM_OpaquePath(state, kBenchForward); }
    void BM_OpaquePath_Deferred(benchmark::State& state) { BM_OpaquePath(state, kBenchDeferred); }
    void BM_OpaquePath_Prepass(benchmark::State& state) { BM_OpaquePath(state, kBenchPrepass); }

    // The argument is the total number of lights, so 1 means the directional light alone.
    BENCHMARK(BM_OpaquePath_Forward)->ArgName("lights")->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_OpaquePath_Deferred)->ArgName("lights")->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_OpaquePath_Prepass)->ArgName("lights")->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
}
