// The depth passes on the recording device: only opaque slots with a shadow-caster pass reach the
// depth texture, neighbours in the sort batch, the sort key's fields, and the replacement pass's
// choice of sub-shader by tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/Runtime/Rendering/DrawTestSupport.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

using Orvix::Material;

namespace
{
    // The first pass has no LightMode tag and the second is the ShadowCaster pass, so a material
    // of this shader qualifies for the depth texture. Its RenderType, Opaque, also matches the
    // first sub-shader of kReplacementShader.
    const char kCasterShader[] =
        "Shader \"Test/Caster\" { SubShader { Tags { \"RenderType\"=\"Opaque\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // No pass here is a ShadowCaster, and the RenderType value Fancy appears in no sub-shader of
    // kReplacementShader, so this shader serves as the negative case for both kinds of pass.
    const char kPlainShader[] =
        "Shader \"Test/Plain\" { SubShader { Tags { \"RenderType\"=\"Fancy\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // The two sub-shaders differ in pass count, one for Opaque and two for Cutout, so the number
    // of draws logged for a renderer shows which sub-shader was taken.
    const char kReplacementShader[] =
        "Shader \"Test/Replacement\" {\n"
        "SubShader { Tags { \"RenderType\"=\"Opaque\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }\n"
        "SubShader { Tags { \"RenderType\"=\"Cutout\" }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n"
        "  Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // Log shared by all SlotRenderers, in draw order. It outlives a single test and a single pass,
    // so it has to be emptied before each run whose draws are counted.
    std::vector<std::string> s_DepthDraws;

    // Renderer that issues no device draws: it appends a line to s_DepthDraws for each call, which
    // lets the tests check which slots were drawn and how they were grouped.
    class SlotRenderer : public BaseRenderer
    {
    public:
        SlotRenderer(const char* name, std::vector<int32_t> materials) : BaseRenderer(kRendererMesh), m_Name(name), m_Materials(std::move(materials)) {}
        void Render(const DrawContext&, int32_t subset, const VertexChannelBindings&) override { s_DepthDraws.push_back(m_Name + "/" + std::to_string(subset)); }
        bool SupportsBatching() const override { return true; }
        // Logs one line for the whole batch, so the log's size counts draw calls rather than
        // nodes. Two nodes in one batch give the single entry "batch near1/0 near2/0".
        void RenderBatch(const DrawContext&, const RenderNodeBatch& batch, const VertexChannelBindings&) override
        {
            std::string line = "batch";
            // The cast holds only because each renderer these tests put into a pass is a
            // SlotRenderer; adding another renderer type would need a different way to get the
            // name.
            for (int32_t i = 0; i < batch.count; ++i)
                line += " " + static_cast<SlotRenderer*>(batch.nodes[i].renderer)->m_Name + "/" + std::to_string(batch.nodes[i].subsetIndex);
            s_DepthDraws.push_back(line);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
        // Returns the instance ID held for the slot, without a range check: index must lie between
        // 0 and GetMaterialCount() - 1.
        int32_t GetMaterial(int32_t index) const override { return m_Materials[size_t(index)]; }
        // Nothing to refresh, because Visible() writes the matrix and bounds straight into the
        // VisibleRenderer.
        void UpdateTransformInfo() override {}

    private:
        std::string m_Name;
        std::vector<int32_t> m_Materials;
    };

    // Builds the culling result by hand, placing the object on the z axis. It stores a plain
    // pointer, so the renderer must outlive the returned value.
    VisibleRenderer Visible(BaseRenderer& renderer, float z)
    {
        VisibleRenderer visible;
        visible.renderer = &renderer;
        visible.transformInfo.worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, z));
        visible.transformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, z), Vector3f(1.0f, 1.0f, 1.0f));
        return visible;
    }

    class DepthPassesTest : public testing::Test
    {
    protected:
        void SetUp() override { s_DepthDraws.clear(); }
        ShaderPassContext& Context() { return GetDefaultPassContext(); }
        DrawWorld m_World;
    };
}

TEST_F(DepthPassesTest, OnlyOpaqueSlotsWithAShadowCasterReachTheDepthTexture)
{
    Material* opaque = m_World.MakeMaterial(kCasterShader);
    Material* transparent = m_World.MakeMaterial(kCasterShader);
    // Queue 3000 makes the slot transparent. Its shader does have a caster pass, so the queue
    // alone must keep slot 1 out.
    transparent->SetCustomRenderQueue(3000);
    Material* noCaster = m_World.MakeMaterial(kPlainShader);
    // One object opaque in slot 0 and transparent in slot 1; one whose only material casts nothing.
    SlotRenderer mixed("mixed", { opaque->GetInstanceID(), transparent->GetInstanceID() });
    SlotRenderer plain("plain", { noCaster->GetInstanceID() });
    // Instance ID 0 stands for a slot with no material, which the pass has to skip.
    SlotRenderer empty("empty", { 0 });
    CullOutput::VisibleRendererArray visible = { Visible(mixed, 3.0f), Visible(plain, 4.0f), Visible(empty, 5.0f) };

    m_World.device->ClearRecords();
    RenderDepthFromCulling(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, visible, Matrix4x4f(), ShaderReplaceData(), false, Context());
    EXPECT_EQ(s_DepthDraws, (std::vector<std::string> { "mixed/0" }));
}

TEST_F(DepthPassesTest, NeighboursOfOneMaterialBatchAndStaticBatchOnlySplitsTheRest)
{
    Material* a = m_World.MakeMaterial(kCasterShader);
    // Made from the same shader as the first material, yet a separate instance, so a batch may not
    // span the two.
    Material* b = m_World.MakeMaterial(kCasterShader);
    SlotRenderer near1("near1", { a->GetInstanceID() });
    SlotRenderer near2("near2", { a->GetInstanceID() });
    SlotRenderer other("other", { b->GetInstanceID() });
    // The other material sits between them in the input; the sort brings the two together.
    CullOutput::VisibleRendererArray visible = { Visible(near1, 2.0f), Visible(other, 2.1f), Visible(near2, 2.05f) };
    RenderDepthFromCulling(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, visible, Matrix4x4f(), ShaderReplaceData(), false, Context());
    ASSERT_EQ(s_DepthDraws.size(), 2u);
    // Either draw may come first, but inside the batch near1 must precede near2.
    EXPECT_TRUE(s_DepthDraws[0] == "batch near1/0 near2/0" || s_DepthDraws[1] == "batch near1/0 near2/0") << s_DepthDraws[0] << " | " << s_DepthDraws[1];

    s_DepthDraws.clear();
    RenderDepthFromCulling(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, visible, Matrix4x4f(), ShaderReplaceData(), true, Context());
    // None of the three nodes is statically batched, so with the flag set even the two sharing a
    // material are drawn singly.
    EXPECT_EQ(s_DepthDraws.size(), 3u);
}

// From the top bit down, the key holds sub-shader (5 bits from bit 27), static batch (8 from 19),
// distance (10 from 9) and material (5 from 4). Higher fields outrank lower ones when keys are
// compared, and a value too wide for its field is cut so that it can't spill into a neighbour.
TEST_F(DepthPassesTest, SortKeyPacksItsFields)
{
    struct Case
    {
        int32_t subShader, staticBatch;
        float distance;
        int32_t material;
        // In the last case sub-shader 33 keeps its low five bits and becomes 1, -2.0f is
        // 0xC0000000 with top ten bits 0x300, and material 2 becomes 1 because its lowest bit is
        // dropped.
        uint32_t key;
    };
    // 2.0f is 0x40000000: its top ten bits are 0x100.
    const Case cases[] = {
        { 0, 0, 0.0f, 0, 0u },
        { 3, 0, 0.0f, 0, 3u << 27 },
        { 0, 0x1FF, 0.0f, 0, 0xFFu << 19 },
        { 0, 0, 2.0f, 0, 0x100u << 9 },
        { 0, 0, 0.0f, 0x7F, 0x1Fu << 4 },
        { 33, 1, -2.0f, 2, (1u << 27) | (1u << 19) | (0x300u << 9) | (1u << 4) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeDepthSortKey(c.subShader, c.staticBatch, c.distance, c.material), c.key) << c.subShader << " " << c.distance;
}

TEST_F(DepthPassesTest, ReplacementDrawsEveryPassOfTheSubShaderMatchingTheTag)
{
    Shader* replacement = MakeShader();
    ASSERT_TRUE(replacement->SetScript(kReplacementShader));
    Material* opaque = m_World.MakeMaterial(kCasterShader);
    Material* cutout = m_World.MakeMaterial(kPlainShader);
    // The tag set on the material takes precedence over the shader's own Fancy, so this renderer
    // matches the Cutout sub-shader.
    cutout->SetTag(PassForge::GetShaderTagID("RenderType"), PassForge::GetShaderTagID("Cutout"));
    Material* fancy = m_World.MakeMaterial(kPlainShader);
    SlotRenderer first("opaque", { opaque->GetInstanceID() });
    SlotRenderer second("cutout", { cutout->GetInstanceID() });
    SlotRenderer third("fancy", { fancy->GetInstanceID() });
    CullOutput::VisibleRendererArray visible = { Visible(first, 2.0f), Visible(second, 3.0f), Visible(third, 4.0f) };

    RenderReplacementFromCulling(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, visible, Matrix4x4f(), replacement, "RenderType", Context());
    // The cutout sub-shader has two passes; a tag value the replacement lacks draws nothing.
    std::sort(s_DepthDraws.begin(), s_DepthDraws.end());
    // One pass for opaque, two for cutout and none for fancy. Sorting the log first keeps the
    // check independent of draw order.
    EXPECT_EQ(s_DepthDraws, (std::vector<std::string> { "cutout/0", "cutout/0", "opaque/0" }));

    // Without a tag every slot takes the first sub-shader.
    s_DepthDraws.clear();
    RenderReplacementFromCulling(DrawContext{ GetGfxDevice(), GetCurrentCamera() }, visible, Matrix4x4f(), replacement, "", Context());
    // The first sub-shader has one pass, so three renderers give three draws. The total equals the
    // tagged run's, but now fancy is drawn and cutout only once.
    EXPECT_EQ(s_DepthDraws.size(), 3u);
}

TEST_F(DepthPassesTest, NodesJoinTheDepthTextureAsTheCameraAsksAndItsTargetComesBack)
{
    Material* material = m_World.MakeMaterial(kCasterShader);
    SlotRenderer renderer("node", { material->GetInstanceID() });
    CullOutput::VisibleRendererArray visible = { Visible(renderer, 3.0f) };
    RenderNodeQueue queue(kMemRenderer);
    RenderNode& node = queue.EmplaceBack();
    node = RenderNode();
    node.material = material;
    // Points into the visible array, which must not grow or go away while the queue is in use.
    node.visibleRenderer = &visible[0];
    node.materialIndex = 0;
    node.sortDistance = -9.0f;
    RenderTexture* target = m_World.MakeRenderTexture(64, 48);
    RenderTexture* depth = m_World.MakeRenderTexture(64, 48);
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetTargetBuffers(target);
    // The capabilities are global, so the flag is put back at the end of the test.
    GetGraphicsCaps().hasDepthRenderTextures = true;

    struct Case
    {
        uint32_t mode;
        bool skipDepth;
        size_t draws;
    };
    // Mode bit 0 asks for depth; skip-depth (forward objects after a deferred path) leaves it out.
    const Case cases[] = { { 1, false, 1 }, { 0, false, 0 }, { 1, true, 0 } };
    for (const Case& c : cases)
    {
        camera.SetDepthTextureMode(c.mode);
        // Unbinds the camera's target before each case, so finding it active afterwards proves
        // that the call bound it.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        s_DepthDraws.clear();
        AddNodesToDepthTextures(GetGfxDevice(), camera, depth, nullptr, queue, ShaderReplaceData(), true, c.skipDepth, true, Context());
        EXPECT_EQ(s_DepthDraws.size(), c.draws) << c.mode << " " << c.skipDepth;
        if (c.draws != 0)
        {
            EXPECT_EQ(m_World.device->GetActiveRenderColorSurface(0), target->GetColorSurfaceHandle()) << "the camera's set-up binds its target again";
        }
    }
    // No depth texture, or an empty queue: nothing.
    s_DepthDraws.clear();
    // Depth is requested and not skipped in both calls below, which leaves the null texture or the
    // empty queue as the only reason for no draws.
    camera.SetDepthTextureMode(1);
    AddNodesToDepthTextures(GetGfxDevice(), camera, nullptr, nullptr, queue, ShaderReplaceData(), true, false, true, Context());
    RenderNodeQueue empty(kMemRenderer);
    AddNodesToDepthTextures(GetGfxDevice(), camera, depth, nullptr, empty, ShaderReplaceData(), true, false, true, Context());
    EXPECT_TRUE(s_DepthDraws.empty());
    GetGraphicsCaps().hasDepthRenderTextures = false;
    camera.SetTargetBuffers(nullptr);
}

TEST_F(DepthPassesTest, ForwardOnlyObjectsDrawForwardAndSkipTheDepthTexture)
{
    // Paired with UnregisterRenderPaths at the end, so the registration doesn't carry over into
    // other tests.
    RegisterRenderPaths();
    Material* material = m_World.MakeMaterial(kCasterShader);
    SlotRenderer renderer("forward", { material->GetInstanceID() });
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetDepthTextureMode(1);
    GetGraphicsCaps().hasDepthRenderTextures = true;
    RenderTexture* depth = m_World.MakeRenderTexture(32, 32);
    RenderLoopContext* context = GetRenderLoopContext(camera);
    ASSERT_NE(context, nullptr);
    // The context gets its device before Init, and Init runs before the queues are built from the
    // culling output.
    context->device = &GetGfxDevice();
    CullOutput output;
    output.visibleRenderers.push_back(Visible(renderer, 4.0f));
    context->Init(false);
    BuildRenderNodeQueues(*context, output);
    // The later calls take this queue as input, so the test stops here if the object didn't land
    // in it.
    ASSERT_EQ(context->opaqueQueue.GetSize(), 1u);

    // Drawn once by the forward loop; the depth texture is the path's, so it is not drawn again.
    ForwardObjectsForDepthTextures(kRenderPathDeferredShading, *context, output, true, depth, nullptr, context->opaqueQueue, Context());
    // Forward and depth draws look alike in the log, so the single entry is what shows that no
    // second draw took place.
    EXPECT_EQ(s_DepthDraws, (std::vector<std::string> { "forward/0" }));
    s_DepthDraws.clear();
    RenderNodeQueue empty(kMemRenderer);
    ForwardObjectsForDepthTextures(kRenderPathDeferredShading, *context, output, true, depth, nullptr, empty, Context());
    EXPECT_TRUE(s_DepthDraws.empty());
    GetGraphicsCaps().hasDepthRenderTextures = false;
    UnregisterRenderPaths();
}
