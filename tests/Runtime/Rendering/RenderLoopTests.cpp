// Tests of a camera's render through the render paths on the recording device: node queues split
// at 2500/2501, opaque and transparent order, batching of identical nodes (never of two-pass
// nodes), the render-queue callbacks, clears and their linear background, and the message order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Rendering/HaloRendering.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"


using Orvix::Material;

namespace
{
    // Renderers, the queue callback and the camera messages all append to this one list, which is
    // what makes their order relative to each other testable.
    std::vector<std::string> s_LoopTrace;

    const char kOnePassShader[] =
        "Shader \"Test/One\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // The passes are the same as in the one-pass shader, so the number of passes is the only
    // difference the batching test can react to.
    const char kTwoPassLoopShader[] =
        "Shader \"Test/Two\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // The Queue tag puts its materials at 3000 unless they set a queue of their own; the two
    // shaders above have no tag and land at 2000.
    const char kTransparentShader[] =
        "Shader \"Test/Glass\" { SubShader { Tags { \"Queue\"=\"Transparent\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // Stands in for a mesh renderer and writes its name instead of drawing. Render leaves a "draw"
    // line and RenderBatch one "batch" line for the whole group, so the trace shows which way the
    // loop chose.
    class NodeTestRenderer : public BaseRenderer
    {
    public:
        NodeTestRenderer(const std::string& name, const Vector3f& position, int32_t material, bool batchable)
            : BaseRenderer(kRendererMesh), m_Name(name), m_Position(position), m_Material(material), m_Batchable(batchable)
        {
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            // Lightmap indices and sorting key are the same on every instance, so they never keep
            // two nodes from being batched. The tests vary position, material and batchability
            // only.
            m_LightmapIndex = 0xFFFF;
            m_LightmapIndexDynamic = 0xFFFF;
            m_CastShadows = kShadowCastingOn;
            m_SortingKey = MakeSortingKey(0, 0);
            // Must come after the local box and m_Position are set, since it derives the world box
            // and matrix from them. Add hands that box to the scene straight after construction.
            // Called from the constructor, it runs this class's version.
            UpdateTransformInfo();
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override { s_LoopTrace.push_back("draw " + m_Name); }
        bool SupportsBatching() const override { return m_Batchable; }
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override
        {
            std::string line = "batch";
            // The cast holds because the renderers added to the scene by this fixture are all of
            // this type.
            for (int32_t i = 0; i < batch.count; ++i)
                line += " " + static_cast<NodeTestRenderer*>(batch.nodes[i].renderer)->m_Name;
            s_LoopTrace.push_back(line);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        // The transform is a pure translation, so the local extent can be used unchanged for the
        // world box.
        void UpdateTransformInfo() override
        {
            m_WorldAABB = AABB(m_Position, m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(m_Position);
        }
        void SetCastShadows(uint8_t mode) { m_CastShadows = mode; }
        // Lets the scene store a renderer's current handle here. Removal reads this field at that
        // moment and does not rely on a copy made earlier.
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;
        AABB Bounds() const { return m_WorldAABB; }

    private:
        std::string m_Name;
        Vector3f m_Position;
        int32_t m_Material;
        bool m_Batchable;
    };

    class TraceRenderable : public Renderable
    {
    public:
        void RenderRenderable(const DrawContext&, CullOutput&, ShaderPassContext&) override { s_LoopTrace.push_back("halos"); }
    };

    // Returned by the query that SetUp installs: 0 leaves the background colour as it is, 1 makes
    // the clear convert it to linear.
    int32_t s_LoopColorSpace = 0;
    int32_t LoopColorSpace() { return s_LoopColorSpace; }


    // The camera test world registers the shader classes with its own.
    Shader* NewShader()
    {
        return static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
    }

    class RenderLoopTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureCameraTestEnvironment();
            // Property names and the shader runtime come up before the world and before any shader
            // is parsed; TearDown takes them down last, after materials and shaders are gone.
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            SetActiveColorSpaceQuery(&LoopColorSpace);
            s_LoopColorSpace = 0;
            s_LoopTrace.clear();
            world = std::make_unique<CameraWorld>();
            RegisterRenderPaths();
            camera = &world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            camera->SetClearFlags(kClearSolidColor);
        }
        void TearDown() override
        {
            // The scene holds plain pointers to the renderers, so they are taken out of it before
            // the vector frees them.
            for (auto& renderer : renderers)
                GetRendererScene().RemoveRenderer(renderer->handle);
            // RemoveRenderer may only queue the removal. Processing the queue here makes sure the
            // scene has let go of the objects before clear() destroys them.
            GetRendererScene().ProcessDeferredRemovals();
            renderers.clear();
            world.reset();
            UnregisterRenderPaths();
            // Materials go before shaders because they were created from them, and both go before
            // the shader runtime is cleaned up. Each search fills a vector first, so destroying
            // objects does not disturb a running search.
            std::vector<Object*> materials;
            Object::FindObjectsOfType(Material::kClassID, materials, false);
            for (Object* material : materials)
                DestroySingleObject(material);
            std::vector<Object*> shaders;
            Object::FindObjectsOfType(Shader::kClassID, shaders, false);
            for (Object* shader : shaders)
                DestroySingleObject(shader);
            CleanupShaderRuntime();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            SetActiveColorSpaceQuery(nullptr);
        }

        // With customQueue at -1 the queue of the shader applies; any other value used here
        // overrides it.
        Material* MakeMaterial(const char* text, int32_t customQueue = -1)
        {
            Shader* shader = NewShader();
            // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be
            // used in a function that returns a pointer.
            EXPECT_TRUE(shader->SetScript(text));
            Material* material = Material::CreateMaterial(shader, 0);
            material->SetCustomRenderQueue(customQueue);
            return material;
        }

        NodeTestRenderer& Add(const char* name, float z, const Material* material, bool batchable = false, float x = 0.0f)
        {
            auto renderer = std::make_unique<NodeTestRenderer>(name, Vector3f(x, 0.0f, z), material->GetInstanceID(), batchable);
            // The object is owned through a unique_ptr, so this reference stays good when the
            // vector grows. It ends when the element is erased, as in the callback test's resize.
            NodeTestRenderer& out = *renderer;
            out.handle = GetRendererScene().AddRenderer(&out, 0, out.Bounds());
            renderers.push_back(std::move(renderer));
            return out;
        }

        // Only the renderers' own lines and the callbacks, in order.
        std::vector<std::string> Draws() const
        {
            std::vector<std::string> out;
            // rfind with position 0 matches only at the start of the line, so this is a prefix
            // test. Camera messages are dropped here; the message test reads s_LoopTrace itself.
            for (const std::string& line : s_LoopTrace)
                if (line.rfind("draw", 0) == 0 || line.rfind("batch", 0) == 0 || line == "halos")
                    out.push_back(line);
            return out;
        }

        std::unique_ptr<CameraWorld> world;
        Camera* camera = nullptr;
        std::vector<std::unique_ptr<NodeTestRenderer>> renderers;
    };
}

// Queue outranks distance: "edge" at z 3 is the nearest opaque node but draws after "far" at z 20,
// because 2500 comes after 2000. Only within a queue does distance decide, near first when opaque
// and far first when transparent.
TEST_F(RenderLoopTest, OpaqueNearFirstThenQueuesThenTransparentFarFirst)
{
    Material* opaque = MakeMaterial(kOnePassShader);
    Material* edge = MakeMaterial(kOnePassShader, 2500);
    Material* glass = MakeMaterial(kTransparentShader);
    Material* justTransparent = MakeMaterial(kOnePassShader, 2501);
    Add("far", 20.0f, opaque);
    Add("near", 5.0f, opaque);
    Add("edge", 3.0f, edge);
    Add("glassNear", 4.0f, glass);
    Add("glassFar", 30.0f, glass);
    Add("queued2501", 6.0f, justTransparent);
    // Behind the camera at the origin, which looks along +z, so culling drops it and it must be
    // missing from the trace.
    Add("hidden", -5.0f, opaque);
    NodeTestRenderer& shadowOnly = Add("shadowOnly", 7.0f, opaque);
    // This one is in view, unlike "hidden", and is left out only because of its shadow mode.
    shadowOnly.SetCastShadows(kShadowCastingShadowsOnly);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // 2500 is the last opaque queue and draws after 2000; 2501 starts the transparent range and
    // draws before the default transparent queue (3000), whose nodes come far to near.
    EXPECT_EQ(Draws(), (std::vector<std::string>{ "draw near", "draw far", "draw edge", "draw queued2501", "draw glassFar", "draw glassNear" }));
}

TEST_F(RenderLoopTest, IdenticalBatchableNodesDrawOnceAndTwoPassNodesNeverBatch)
{
    Material* shared = MakeMaterial(kOnePassShader);
    Material* twoPass = MakeMaterial(kTwoPassLoopShader);
    // The temporary string lives until the end of the full statement, and the renderer copies the
    // name, so passing c_str() is fine here. The four nodes lie at different depths, which does
    // not stop them from sharing a batch.
    for (int i = 0; i < 4; ++i)
        Add(("b" + std::to_string(i)).c_str(), 10.0f + float(i), shared, true);
    // These two also report that they support batching, so nothing but their second pass keeps
    // them out of a batch.
    Add("t0", 50.0f, twoPass, true);
    Add("t1", 51.0f, twoPass, true);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Both passes of the first node, then both of the second: never one batch of the pair.
    EXPECT_EQ(Draws(), (std::vector<std::string>{ "batch b0 b1 b2 b3", "draw t0", "draw t1", "draw t0", "draw t1" }));
}

TEST_F(RenderLoopTest, QueueCallbacksRunOnceBeforeTheirQueueAndNotWithAReplacementShader)
{
    TraceRenderable halos;
    TraceRenderable early;
    GetRenderManager().AddRenderable(3000, &halos);
    Material* before = MakeMaterial(kOnePassShader, 2999);
    Material* at = MakeMaterial(kOnePassShader, 3000);
    Add("q2999", 5.0f, before);
    Add("q3000a", 6.0f, at);
    Add("q3000b", 7.0f, at);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The callback runs between the last node of 2999 and the first of 3000, and once although two
    // nodes share its queue. q3000b at z 7 comes before q3000a at z 6, as transparent nodes go
    // from far to near.
    EXPECT_EQ(Draws(), (std::vector<std::string>{ "draw q2999", "halos", "draw q3000b", "draw q3000a" }));

    // Without a node at or above its queue the callback runs at the end of the transparent pass.
    s_LoopTrace.clear();
    // Only q2999 stays. The order matters: remove from the scene, process the removals, then let
    // resize free the two objects.
    GetRendererScene().RemoveRenderer(renderers[2]->handle);
    GetRendererScene().RemoveRenderer(renderers[1]->handle);
    GetRendererScene().ProcessDeferredRemovals();
    renderers.resize(1);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_EQ(Draws(), (std::vector<std::string>{ "draw q2999", "halos" }));

    // With a replacement shader (no tag: its first sub-shader for every slot) no callback runs.
    s_LoopTrace.clear();
    Shader* replacement = NewShader();
    ASSERT_TRUE(replacement->SetScript(kTransparentShader));
    camera->SetReplacementShader(replacement, "");
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The node itself still draws, now with the replacement shader, so the missing "halos" line
    // comes from the skipped callback and not from an empty render.
    EXPECT_EQ(Draws(), (std::vector<std::string>{ "draw q2999" }));
    camera->ResetReplacementShader();
    // The manager holds a pointer to a local object, so it has to be taken out before the test
    // returns.
    GetRenderManager().RemoveRenderable(&halos);
    (void)early;
}

TEST_F(RenderLoopTest, ClearFlagsAndTheLinearBackground)
{
    // In the expected text the mask comes first, then the four background components, and they are
    // passed on even when the mask leaves colour out. A null text means that no clear is expected
    // at all.
    struct Case
    {
        uint32_t clearFlags;
        int32_t colorSpace;
        const char* expected;
    };
    // Mask 7: colour, depth, stencil; 6: depth and stencil; nothing for 4. In linear space 0.5
    // clears as 0.214 and 0.04 as 0.0031, alpha unchanged.
    const Case cases[] = {
        { kClearSolidColor, 0, "Clear 7, 0.5, 0.04, 1, 0.25, 1, 0" },
        { kClearSkybox, 0, "Clear 7, 0.5, 0.04, 1, 0.25, 1, 0" },
        { 5, 0, "Clear 7, 0.5, 0.04, 1, 0.25, 1, 0" },
        { kClearDepthOnly, 0, "Clear 6, 0.5, 0.04, 1, 0.25, 1, 0" },
        { kClearNothing, 0, nullptr },
        { kClearSolidColor, 1, "Clear 7, 0.214041, 0.00309598, 1, 0.25, 1, 0" },
    };
    for (const Case& c : cases)
    {
        s_LoopColorSpace = c.colorSpace;
        camera->SetClearFlags(c.clearFlags);
        camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.04f, 1.0f, 0.25f));
        // Drops the calls of the previous case. Comparing the whole list afterwards also proves
        // that the frame clears exactly once.
        world->device->ClearRecords();
        RenderCameras(GetGfxDevice(), GetRenderManager());
        std::vector<std::string> clears;
        for (const std::string& call : world->device->calls)
            if (call.rfind("Clear ", 0) == 0)
                clears.push_back(call);
        if (c.expected == nullptr)
            EXPECT_TRUE(clears.empty()) << c.clearFlags;
        else
            EXPECT_EQ(clears, std::vector<std::string>{ c.expected }) << c.clearFlags << " " << c.colorSpace;
    }
}

TEST_F(RenderLoopTest, MessagesComeInRenderOrder)
{
    Material* opaque = MakeMaterial(kOnePassShader);
    Add("box", 5.0f, opaque);
    // The lambda captures nothing and can write to the trace only because that is a file-level
    // variable. The hook is global and is reset right after the render, before the check.
    SetCameraMessageTrace([](const char* message) { s_LoopTrace.push_back(message); });
    RenderCameras(GetGfxDevice(), GetRenderManager());
    SetCameraMessageTrace(nullptr);
    // Compares the unfiltered trace, so an extra or repeated message would fail as well. The draw
    // must fall between OnPreRender and OnPostRender.
    EXPECT_EQ(s_LoopTrace, (std::vector<std::string>{ "OnPreCull", "OnPreRender", "draw box", "OnPostRender" }));
}

TEST_F(RenderLoopTest, ADisabledCameraDrawsOnlyInAStandaloneRender)
{
    Material* opaque = MakeMaterial(kOnePassShader);
    Add("box", 5.0f, opaque);
    // RenderCameras skips the camera from here on, while the explicit call below renders it
    // without enabling it first.
    camera->SetEnabled(false);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_TRUE(Draws().empty());
    CameraRenderer::StandaloneRender(GetGfxDevice(), *camera, 0, nullptr, "");
    EXPECT_EQ(Draws(), std::vector<std::string>{ "draw box" });
    // The rendering flag must be down again after a standalone render, or the camera would look as
    // if it were still inside one.
    EXPECT_FALSE(camera->GetIsRendering());
}

TEST_F(RenderLoopTest, HalosDrawInOneStripDrawWithTheViewRestored)
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_NE(mapper, nullptr);
    Shader* haloShader = NewShader();
    ASSERT_TRUE(haloShader->SetScript(kTransparentShader));
    // The halo renderer has no shader passed to it; the mapper offers one under this name, and the
    // mapper must sit in its manager slot before the render.
    mapper->AddShader(PPtr<Shader>(haloShader), "Hidden/Internal-Halo");
    SetManagerInContext(kScriptMapperSlot, mapper);
    {
        HaloManager halos;
        // Refers to the halo manager, so it is declared after it and destroyed before it.
        HaloRenderer haloDraw(halos);
        GetRenderManager().AddRenderable(HaloManager::kRenderQueue, &haloDraw);
        // Two in front of the camera, one behind it, one on a layer the camera does not see.
        for (float z : { 10.0f, 20.0f, -10.0f, 15.0f })
        {
            const int32_t handle = halos.AddHalo();
            // The last argument is a layer mask. Only the halo at z 15 gets 0x2, which the culling
            // mask 0x1 set below does not include. The float comparison is exact because both
            // sides come from the same literal.
            halos.UpdateHalo(handle, Vector3f(0.0f, 0.0f, z), ColorRGBA32(255, 255, 255, 255), 1.0f, z == 15.0f ? 0x2u : 0x1u);
        }
        camera->SetCullingMask(0x1);
        world->device->ClearRecords();
        RenderCameras(GetGfxDevice(), GetRenderManager());
        ASSERT_EQ(world->device->draws.size(), 1u);
        // Four halos exist but only those at z 10 and 20 count, and both sit in a single draw: one
        // draw with twice the vertices of one halo.
        EXPECT_EQ(world->device->draws[0].range.vertexCount, 2 * HaloManager::kVerticesPerHalo);
        EXPECT_EQ(world->device->draws[0].stride, 24u);
        // The view is identity only for the halo draw.
        std::vector<std::string> views;
        for (const std::string& call : world->device->calls)
            if (call.rfind("SetViewMatrix", 0) == 0)
                views.push_back(call);
        // The two texts differ in the sign of the third value: the camera at the origin looks
        // along +z, and its view matrix flips that axis, while the identity does not.
        const std::string identity = "SetViewMatrix 1, 1, 1, 0, 0, 0";
        const std::string cameraView = "SetViewMatrix 1, 1, -1, 0, 0, 0";
        const auto at = std::find(views.begin(), views.end(), identity);
        // Stops the test when no identity view was set, since stepping past end() on the next
        // check would be undefined.
        ASSERT_NE(at, views.end());
        EXPECT_EQ(std::count(views.begin(), views.end(), identity), 1);
        ASSERT_NE(at + 1, views.end());
        // The very next view set after the identity must be the camera's, so whatever draws after
        // the halos sees the right matrix.
        EXPECT_EQ(*(at + 1), cameraView);
        GetRenderManager().RemoveRenderable(&haloDraw);
    }
    // The slot is emptied before the mapper is destroyed so that it never points to a dead object.
    // The halo shader itself is left to TearDown.
    SetManagerInContext(kScriptMapperSlot, nullptr);
    DestroySingleObject(mapper);
}

TEST(ForwardPassUsableTests, LightModesBySubShaderKind)
{
    struct Case
    {
        int32_t lightMode;
        // The order of these flags is not that of the function's parameters: the call below passes
        // lightmapped, rgbm, vertexLit, pixelLights.
        bool vertexLit, lightmapped, rgbm, pixelLights;
        bool usable;
    };
    using namespace PassForge;
    // vertexLit swaps the accepted set: without it Always and ForwardBase fit, and ForwardAdd only
    // when there are pixel lights. With it the vertex modes fit according to lightmap and rgbm,
    // and ForwardBase is refused. Always fits both kinds.
    const Case cases[] = {
        { kLightModeAlways, false, false, false, false, true },
        { kLightModeForwardBase, false, false, false, false, true },
        { kLightModeForwardAdd, false, false, false, false, false },
        { kLightModeForwardAdd, false, false, false, true, true },
        { kLightModeVertex, false, false, false, false, false },
        { kLightModeAlways, true, false, false, false, true },
        { kLightModeVertex, true, false, false, false, true },
        { kLightModeVertex, true, true, false, false, false },
        { kLightModeVertexLM, true, true, false, false, true },
        { kLightModeVertexLM, true, true, true, false, false },
        { kLightModeVertexLMRGBM, true, true, true, false, true },
        { kLightModeVertexLMRGBM, true, false, true, false, false },
        { kLightModeForwardBase, true, false, false, false, false },
        { kLightModeShadowCaster, false, false, false, false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForwardPassUsable(0, 0, c.lightMode, c.lightmapped, c.rgbm, c.vertexLit, c.pixelLights), c.usable)
            << c.lightMode << " vertex-lit " << c.vertexLit << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm;
    // A pass that requires an option not in the mask is never usable.
    EXPECT_FALSE(IsForwardPassUsable(0, 2, kLightModeAlways, false, false, false, false));
    // Same pass as the line before with the required option now present in the mask, so the option
    // alone makes the difference.
    EXPECT_TRUE(IsForwardPassUsable(2, 2, kLightModeAlways, false, false, false, false));
}

TEST_F(RenderLoopTest, AReplacementTagKeepsOnlyTheSlotsWhoseValueItHas)
{
    // The order of the sub-shaders gives the indices expected below: Opaque is 0 and Cutout is 1.
    const char kReplacement[] =
        "Shader \"Test/Replace\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "  SubShader { Tags { \"RenderType\"=\"Cutout\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kOpaqueTagged[] =
        "Shader \"Test/TagOpaque\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    const char kCutoutTagged[] =
        "Shader \"Test/TagCutout\" { SubShader { Tags { \"RenderType\"=\"Cutout\" } Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    Shader* replacement = NewShader();
    ASSERT_TRUE(replacement->SetScript(kReplacement));
    Shader* opaque = NewShader();
    ASSERT_TRUE(opaque->SetScript(kOpaqueTagged));
    Shader* cutout = NewShader();
    ASSERT_TRUE(cutout->SetScript(kCutoutTagged));
    Shader* untagged = NewShader();
    ASSERT_TRUE(untagged->SetScript(kOnePassShader));
    // Tag names and tag values get their ids from the same function, so "RenderType" here and
    // "Cutout" below can be compared as plain integers.
    const int32_t tag = PassForge::GetShaderTagID("RenderType");
    EXPECT_EQ(GetReplacementSubShaderIndex(opaque, replacement, tag, -1), 0);
    EXPECT_EQ(GetReplacementSubShaderIndex(cutout, replacement, tag, -1), 1);
    // The untagged shader has no value to match and gets -1, which means no sub-shader and so no
    // node. The last argument of -1 says that the material brings no value of its own.
    EXPECT_EQ(GetReplacementSubShaderIndex(untagged, replacement, tag, -1), -1);
    // The material's own value wins over its shader's; no tag takes the first sub-shader.
    EXPECT_EQ(GetReplacementSubShaderIndex(opaque, replacement, tag, PassForge::GetShaderTagID("Cutout")), 1);
    EXPECT_EQ(GetReplacementSubShaderIndex(untagged, replacement, -1, -1), 0);

    // Through a camera: only the slots the tag keeps get nodes.
    Material* kept = MakeMaterial(kOpaqueTagged);
    Material* dropped = MakeMaterial(kOnePassShader);
    Add("kept", 5.0f, kept);
    // In view like "kept" and with a working shader; only the missing RenderType tag keeps it out
    // of the trace.
    Add("dropped", 6.0f, dropped);
    camera->SetReplacementShader(replacement, "RenderType");
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_EQ(Draws(), std::vector<std::string>{ "draw kept" });
    camera->ResetReplacementShader();
}
