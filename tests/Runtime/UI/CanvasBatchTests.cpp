// The batch build on the recording device: canvas renderers' state reaching the entries, the
// preparation on worker jobs, the sort and merge into commands and batches, the geometry job's
// vertices and indices, overlay drawing, and camera and world canvases handed to cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/CanvasRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasBatchSorting.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Support/LogCapture.h"
#include "tests/Runtime/UI/UITestSupport.h"

using Orvix::Material;
using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
// Two materials, named by the order of their instance IDs (the sort's tie-break after depth).
struct TwoMaterials
{
    // Members initialise in the order they are declared, so first and second must stay above low
    // and high, whose initialisers read them through GetInstanceID(). The tests use low and high
    // because the sort compares instance IDs, and the order in which the two were made need not
    // match that.
    explicit TwoMaterials(UIWorld& world) : first(world.MakeMaterial()), second(world.MakeMaterial()),
        low(first.GetInstanceID() < second.GetInstanceID() ? first : second),
        high(first.GetInstanceID() < second.GetInstanceID() ? second : first) {}
    Material& first;
    Material& second;
    Material& low;
    Material& high;
};

// The batch data is filled by jobs that may still be running when Frame() returns, so the wait has
// to come before the read. The result refers to the canvas's own data and is no copy: a later
// Frame() can change it, which is why tests call this again after each frame they check.
const UI::CanvasBatchData& Built(Canvas& canvas)
{
    canvas.WaitForBatchJobs();
    return canvas.GetBatchData();
}

// The index is not checked against the number of batches, so a test should first assert that the
// batch exists.
int32_t BatchVertices(const UI::CanvasBatchData& data, int32_t batch)
{
    return data.batches[size_t(batch)].range.vertexCount;
}

// No quads overlap, so all three get depth 0 and the material decides: B (low) comes first, then A
// and C (high) in sequence order. A and C become neighbours in the sorted list although B stands
// between them in the hierarchy, and that is what lets them merge.
TEST(CanvasBatchTest, NonOverlappingElementsSortByMaterialAndMergeAcrossTheHierarchy)
{
    UIWorld world;
    TwoMaterials m(world);
    ASSERT_LT(m.low.GetInstanceID(), m.high.GetInstanceID());
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& root = canvas.GetGameObject();
    world.MakeQuad("A", &root, Rectf(0, 0, 50, 50), &m.high);
    world.MakeQuad("B", &root, Rectf(200, 0, 50, 50), &m.low);
    world.MakeQuad("C", &root, Rectf(400, 0, 50, 50), &m.high);
    world.Frame();

    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.commands.size(), 2u);
    EXPECT_EQ(data.commands[0].material, m.low.GetInstanceID());
    EXPECT_EQ(data.commands[0].batchCount, 1);
    EXPECT_EQ(data.commands[1].material, m.high.GetInstanceID());
    ASSERT_EQ(data.commands[1].batchCount, 1);
    EXPECT_EQ(data.usedBatches, 2);
    EXPECT_EQ(BatchVertices(data, 0), 4);
    EXPECT_EQ(BatchVertices(data, 1), 8) << "A and C share one batch";
    // Both batches live in the same buffers. B takes 4 vertices and 6 indices of 2 bytes, so the
    // second batch starts at vertex 4 and byte 12, and its two quads hold 2 * 6 = 12 indices.
    EXPECT_EQ(data.batches[1].range.baseVertex, 4);
    EXPECT_EQ(data.batches[1].range.firstIndexByte, 12);
    EXPECT_EQ(data.batches[1].range.indexCount, 12);
    // Drawn as an overlay: one draw per batch for the material's one pass.
    EXPECT_EQ(world.device->draws.size(), 2u);
}

// The expected depths are 0 for "under", 0 for "over" (it overlaps, but can share the batch), 1
// for "textured" (it overlaps and cannot share) and 0 for "apart". Sorting by depth and then
// material gives apart, under, over, textured.
TEST(CanvasBatchTest, OverlapsKeepTheirOrderUnlessTheyCanShareABatch)
{
    UIWorld world;
    TwoMaterials m(world);
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& root = canvas.GetGameObject();
    // An element over an earlier one of the same material and texture joins its batch.
    world.MakeQuad("under", &root, Rectf(0, 0, 100, 100), &m.high);
    world.MakeQuad("over", &root, Rectf(50, 50, 100, 100), &m.high);
    // With another texture it draws after them in a batch of its own.
    CanvasRenderer& textured = world.MakeQuad("textured", &root, Rectf(60, 60, 100, 100), &m.high);
    // The material stays the same and only the texture ID differs, so the element remains in the
    // high material's command and is split off as a second batch of it.
    textured.SetTextureID(77, false);
    // A lower material that overlaps nothing comes first.
    world.MakeQuad("apart", &root, Rectf(600, 0, 10, 10), &m.low);
    world.Frame();

    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.commands.size(), 2u);
    EXPECT_EQ(data.commands[0].material, m.low.GetInstanceID());
    ASSERT_EQ(data.commands[1].batchCount, 2);
    // The two overlapping quads give 2 * 4 = 8 vertices in the command's first batch, and the
    // textured quad gives 4 in the next one.
    EXPECT_EQ(BatchVertices(data, data.commands[1].firstBatch), 8);
    EXPECT_EQ(BatchVertices(data, data.commands[1].firstBatch + 1), 4);
}

// A font's alpha-only texture samples black colour channels, so its batch adds white to them and
// the vertex colours show; any other texture, or none, adds nothing.
TEST(CanvasBatchTest, AnAlphaOnlyTextureLiftsItsColourChannelsToWhite)
{
    // The three quads share one material and lie 100 units apart, so neither material nor overlap
    // can split them. What is left to separate the batches is the texture.
    UIWorld world;
    TwoMaterials m(world);
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& root = canvas.GetGameObject();
    struct Case
    {
        const char* name;
        int32_t format;
        float add;
    };
    const Case cases[] = {{"alpha", kTexFormatAlpha8, 1.0f}, {"colour", kTexFormatRGBA32, 0.0f}, {"untextured", -1, 0.0f}};
    std::vector<Texture2D*> textures;
    float x = 0.0f;
    for (const Case& c : cases)
    {
        CanvasRenderer& renderer = world.MakeQuad(c.name, &root, Rectf(x, 0, 50, 50), &m.low);
        x += 100.0f;
        // A negative format stands for "no texture": that renderer keeps the state MakeQuad gave
        // it, and the list of textures to destroy ends up with two entries for three cases.
        if (c.format < 0)
            continue;
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ASSERT_TRUE(texture->InitTexture(4, 4, c.format, 0, 1, 1, 0));
        textures.push_back(texture);
        renderer.SetTexture(texture);
    }
    world.Frame();

    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.usedBatches, 3) << "each texture draws in a batch of its own";
    FastPropertyName sampleAdd;
    sampleAdd.Init("_TextureSampleAdd");
    std::vector<float> adds;
    // The property is read from the batch and not from the material, because the three batches
    // share one material and still need different values.
    for (int32_t b = 0; b < data.usedBatches; ++b)
    {
        const float* add = data.batches[size_t(b)].properties->GetVector(sampleAdd);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add[0], add[1]);
        EXPECT_EQ(add[0], add[2]);
        EXPECT_EQ(add[3], 0.0f) << "alpha is never lifted";
        adds.push_back(add[0]);
    }
    // Batches of equal depth and material follow their texture IDs, which this test does not
    // choose, so the values are sorted before they are compared: two zeros and a single one, in
    // whatever order they were drawn.
    std::sort(adds.begin(), adds.end());
    EXPECT_EQ(adds, (std::vector<float>{0.0f, 0.0f, 1.0f}));
    // These textures were produced here and not added to world.assets, so the test destroys them
    // itself, after the last read of the batch data.
    for (Texture2D* texture : textures)
        DestroySingleObject(texture);
}

// The three quads never overlap, so any depth above 0 comes from the turned one. It takes depth 1,
// one above the flat entries before it, and the flat entries after it start at depth 2. The low
// material is therefore drawn at depths 0 and 2 with high in between, and can no longer merge.
TEST(CanvasBatchTest, ARotatedElementLiftsEveryLaterFlatElementAboveIt)
{
    UIWorld world;
    TwoMaterials m(world);
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    GameObject& root = canvas.GetGameObject();
    world.MakeQuad("first", &root, Rectf(0, 0, 50, 50), &m.low);
    CanvasRenderer& rotated = world.MakeQuad("rotated", &root, Rectf(300, 0, 50, 50), &m.high);
    world.MakeQuad("last", &root, Rectf(600, 0, 50, 50), &m.low);
    world.Frame();
    EXPECT_EQ(Built(canvas).commands.size(), 2u) << "flat, the two low elements share a batch";

    // The components are x, y, z, w with y = sin(22.5°) and w = cos(22.5°), a turn of 45 degrees
    // about y. That moves the quad's corners out of the canvas plane, whereas a turn about z would
    // leave them in it.
    RectOf(rotated).SetLocalRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    world.Frame();
    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.commands.size(), 3u);
    EXPECT_EQ(data.commands[0].material, m.low.GetInstanceID());
    EXPECT_EQ(data.commands[1].material, m.high.GetInstanceID());
    EXPECT_EQ(data.commands[2].material, m.low.GetInstanceID());
}

TEST(CanvasBatchTest, ClipRectanglesMergeWithinAMillionthAndSplitBeyond)
{
    struct Case
    {
        float offset;
        int32_t batches;
    };
    // Each case builds its own world, so no batches or pending changes carry over from the case
    // before.
    for (const Case& c : {Case{1e-5f, 2}, Case{1e-7f, 1}})
    {
        UIWorld world;
        Material& material = world.MakeMaterial();
        Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
        CanvasRenderer& a = world.MakeQuad("a", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
        CanvasRenderer& b = world.MakeQuad("b", &canvas.GetGameObject(), Rectf(300, 0, 10, 10), &material);
        a.EnableRectClipping(Rectf(0.5f, 0.5f, 400.0f, 20.0f));
        // Floats near 0.5 are about 6e-8 apart, so 0.5 + 1e-7 rounds to a neighbour about 1.2e-7
        // away and not back to 0.5. The one-batch case thus compares two rectangles that really
        // differ, and passes through the tolerance and not through equality.
        b.EnableRectClipping(Rectf(0.5f + c.offset, 0.5f, 400.0f, 20.0f));
        world.Frame();
        const UI::CanvasBatchData& data = Built(canvas);
        // A clip difference splits the batch but not the command, since both elements use the same
        // material.
        ASSERT_EQ(data.commands.size(), 1u);
        EXPECT_EQ(data.commands[0].batchCount, c.batches) << "clip rectangles " << c.offset << " apart";
    }
}

TEST(CanvasBatchTest, BatchesHoldAtMost65535VerticesAndAnElementOverThatIsSkippedWithAWarning)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    for (int i = 0; i < 7; ++i)
    {
        GameObject& element = world.MakeRectObject("part", &canvas.GetGameObject());
        CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(AddComponent(element, CanvasRenderer::kClassID, nullptr, nullptr));
        // The last argument is the number of quads: 2500 quads are 10000 vertices per element. Six
        // elements fill 60000, and the seventh would make 70000, past 65535, so it opens a second
        // batch at base vertex 60000.
        renderer.SetMesh(&world.MakeQuadMesh(Rectf(float(i) * 3.0f, 0.0f, 1.0f, 1.0f), ColorRGBA32(255, 255, 255, 255), 2500));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(&material, 0);
    }
    world.Frame();
    {
        const UI::CanvasBatchData& data = Built(canvas);
        ASSERT_EQ(data.commands.size(), 1u);
        ASSERT_EQ(data.commands[0].batchCount, 2);
        EXPECT_EQ(BatchVertices(data, 0), 60000);
        EXPECT_EQ(BatchVertices(data, 1), 10000);
        EXPECT_EQ(data.batches[1].range.baseVertex, 60000);
    }

    // An entry that claims more vertices than one batch reaches fits no batch: the build still ends,
    // the others draw, and the warning names the element once per build.
    UI::InstructionEntry& big = canvas.GetRenderData().entries[2];
    // The count is written straight into the canvas's entry, past the renderer and its mesh, so no
    // renderer is marked as changed. The rebatch flag on the next line asks for the new build that
    // picks the value up.
    big.subMeshes[0].vertexCount = 70000;
    canvas.GetRenderData().flags |= UI::kRenderDataRebatch;
    // Capturing begins before the frame, so the warning is counted whether it is logged during the
    // frame or while Built() waits for the jobs.
    LogCapture log;
    world.Frame();
    const UI::CanvasBatchData& data = Built(canvas);
    EXPECT_EQ(data.skippedEntries, 1);
    ASSERT_EQ(data.commands.size(), 1u);
    // Without the skipped entry, six elements of 10000 vertices remain, and they fit one batch.
    EXPECT_EQ(BatchVertices(data, 0), 60000);
    EXPECT_EQ(data.usedBatches, 1);
    EXPECT_EQ(log.Count("more than 65535 vertices"), 1u);
    EXPECT_TRUE(log.Contains("\"part\""));
    // Waiting again when the jobs are already finished must not log the warning a second time.
    canvas.WaitForBatchJobs();
    EXPECT_EQ(log.Count("more than 65535 vertices"), 1u);
}

// The number of draws is the smallest of the sub-mesh count, the material count and 5: (7, 2)
// gives 2, (7, 7) gives 5 and (1, 3) gives 1. Each sub-mesh holds one quad, so the batch's vertex
// count, 4 per draw, shows how many sub-meshes got in: 8, 20 and 4.
TEST(CanvasBatchTest, SubMeshesAndMaterialsDrawTheSmallerCountUpToFive)
{
    struct Case
    {
        int32_t subMeshes;
        int32_t materials;
        int32_t draws;
    };
    for (const Case& c : {Case{7, 2, 2}, Case{7, 7, 5}, Case{1, 3, 1}})
    {
        UIWorld world;
        Material& material = world.MakeMaterial();
        Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
        GameObject& element = world.MakeRectObject("element", &canvas.GetGameObject());
        CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(AddComponent(element, CanvasRenderer::kClassID, nullptr, nullptr));
        Mesh& mesh = world.MakeQuadMesh(Rectf(0, 0, 10, 10), ColorRGBA32(255, 255, 255, 255), c.subMeshes);
        // One quad per sub-mesh.
        std::vector<uint16_t> indices;
        // The sub-meshes have to exist before the loop sets the triangles of number s.
        mesh.SetSubMeshCount(uint32_t(c.subMeshes), false);
        for (int32_t s = 0; s < c.subMeshes; ++s)
        {
            // Sub-mesh s uses the four vertices from 4 * s on. For s = 2 the indices are 8, 9, 10,
            // 10, 11, 8, so no two sub-meshes share a vertex.
            const uint16_t b = uint16_t(s * 4);
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
            mesh.SetTriangles(quad, 6, uint32_t(s), kMeshTriangles, Mesh::kIndicesAre16Bit);
        }
        renderer.SetMesh(&mesh);
        // The count is set before the materials, because SetMaterial refuses an index at or past
        // it with an error in the log.
        renderer.SetMaterialCount(c.materials);
        for (int32_t k = 0; k < c.materials; ++k)
            renderer.SetMaterial(&material, k);
        world.Frame();
        const UI::CanvasBatchData& data = Built(canvas);
        EXPECT_EQ(canvas.GetRenderData().entries[0].drawCount, c.draws);
        // All slots hold the same material, so the element's draws end in a single batch however
        // many there are.
        ASSERT_EQ(data.usedBatches, 1);
        EXPECT_EQ(BatchVertices(data, 0), 4 * c.draws) << c.subMeshes << " sub-meshes, " << c.materials << " materials";
    }
}

TEST(CanvasRendererTest, CulledAndPoppedElementsCountTheirVerticesOnTheCanvas)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    CanvasRenderer& element = world.MakeQuad("element", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    world.Frame();
    // This refers to the canvas's own render data, so the checks further down read the totals as
    // the latest frame left them.
    UI::CanvasRenderData& data = canvas.GetRenderData();
    EXPECT_EQ(data.vertexCount, 4);
    EXPECT_EQ(data.indexCount, 6);
    element.SetCull(true);
    world.Frame();
    EXPECT_EQ(data.vertexCount, 0);
    EXPECT_TRUE(Built(canvas).commands.empty()) << "a culled element is not drawn";
    element.SetCull(false);
    element.SetHasPopInstruction(true);
    element.SetPopMaterialCount(1);
    element.SetPopMaterial(&material, 0);
    world.Frame();
    // The pop instruction adds a second entry that draws the same mesh again, so the quad's 4
    // vertices and 6 indices count twice: 8 and 12. Both entries use one material, which puts them
    // in the same batch.
    EXPECT_EQ(data.vertexCount, 8);
    EXPECT_EQ(data.indexCount, 12);
    EXPECT_EQ(data.entries.size(), 2u);
    EXPECT_EQ(Built(canvas).batches[0].range.vertexCount, 8) << "the pop entry draws after the element";

    LogCapture log;
    // Index 1 is one past the element's single material, so the call is refused and logged.
    element.SetMaterial(&material, 1);
    EXPECT_TRUE(log.Contains("Failed setting material. Index is out of bounds."));
}

// The test follows a change from the setter, where it marks the renderer and queues it with the
// canvas manager, to the frame, where it reaches the canvas's entry and the mark is cleared. Most
// steps check the renderer's dirty bits just before or just after a frame, so the order of the
// calls matters.
TEST(CanvasRendererTest, ChangesAreSyncedOnceAFrameAndOnlyColourIsNoMove)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    CanvasRenderer& element = world.MakeQuad("element", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    world.Frame();
    EXPECT_EQ(element.GetDirty(), 0);
    element.SetColor(ColorRGBAf(1, 0, 0, 1));
    element.SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_FALSE(element.HasMoved());
    // Two SetColor calls before a frame leave the renderer queued once, not twice.
    EXPECT_EQ(UI::GetCanvasManager().GetPendingRendererCount(canvas), 1u);
    element.EnableRectClipping(Rectf(0, 0, 5, 5));
    // The bits are remembered while the first clip change is still pending. They are already
    // non-zero here, so the repeated call is judged by whether it alters them and not by comparing
    // with 0.
    const uint16_t dirty = element.GetDirty();
    element.EnableRectClipping(Rectf(0, 0, 5, 5));
    EXPECT_EQ(element.GetDirty(), dirty) << "the same rectangle again is no change";
    world.Frame();
    EXPECT_EQ(canvas.GetRenderData().entries[0].color, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(UI::GetCanvasManager().GetPendingRendererCount(canvas), 0u);
    element.Clear();
    EXPECT_TRUE(element.HasMoved());
    // An inactive element keeps its changes, except after a clear.
    element.GetGameObject().SetActive(false);
    // The clear above was made while the element was active, and the element is switched off
    // before the frame that syncs it. This is the exception for clears; the colour set afterwards
    // shows the ordinary case, where an inactive element's bits survive the frame.
    world.Frame();
    EXPECT_EQ(element.GetDirty(), 0) << "a clear syncs even while inactive";
    element.SetColor(ColorRGBAf(0, 1, 0, 1));
    world.Frame();
    EXPECT_NE(element.GetDirty(), 0);
}

TEST(CanvasBatchTest, FiveThousandEntriesOnThreeWorkersArePreparedInFiveJobs)
{
    UIWorld world(3);
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    // The quads are 4 units wide at steps of 5, in 100 columns and 50 rows, so they leave gaps and
    // stay at one depth. With a single material they merge into one batch of 5000 * 4 = 20000
    // vertices, under the limit of 65535.
    for (int i = 0; i < 5000; ++i)
        world.MakeQuad("q", &canvas.GetGameObject(), Rectf(float(i % 100) * 5.0f, float(i / 100) * 5.0f, 4, 4), &material);
    world.Frame();
    // The count describes the most recent preparation, so it is read right after the frame it
    // belongs to.
    EXPECT_EQ(UI::GetLastPrepareJobCount(), 5);
    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.usedBatches, 1);
    EXPECT_EQ(BatchVertices(data, 0), 20000);
}

TEST(CanvasBatchTest, ACanvasWithoutAlphaAndElementsWithoutBoundsDrawNothing)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    // Zero width and height: hidden; zero width alone is still drawn.
    world.MakeQuad("point", &canvas.GetGameObject(), Rectf(5, 5, 0, 0), &material);
    world.MakeQuad("line", &canvas.GetGameObject(), Rectf(5, 5, 0, 10), &material);
    // The colour set on the next line has alpha 0, which alone keeps this quad from being drawn:
    // its size and material are like those of a visible one.
    CanvasRenderer& transparent = world.MakeQuad("transparent", &canvas.GetGameObject(), Rectf(50, 5, 10, 10), &material);
    transparent.SetColor(ColorRGBAf(1, 1, 1, 0));
    CanvasRenderer& noMaterial = world.MakeQuad("no material", &canvas.GetGameObject(), Rectf(90, 5, 10, 10), nullptr);
    (void)noMaterial;
    world.Frame();
    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.usedBatches, 1);
    // Of the four elements, "line" alone is drawn, with its 4 vertices. "point" has no extent,
    // "transparent" has no alpha and the last has no material.
    EXPECT_EQ(BatchVertices(data, 0), 4);
}

// Each case spoils one sub-mesh range of one element beside an intact one. It expects a warning
// that names the element, and a batch with just the 4 vertices of the intact quad, so a bad
// element must not take its neighbours down with it.
TEST(CanvasRendererTest, AnElementWhoseRangesPassItsMeshDataIsNotDrawnWithAWarning)
{
    // A stored mesh can carry sub-mesh ranges its data does not back; the quad mesh has 4 vertices
    // and 6 indices.
    struct Case
    {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*spoil)(SubMesh& subMesh);
    };
    // The quad has 4 vertices and 6 indices of 2 bytes, using vertices 0 to 3. Five vertices and
    // nine indices run past that data. A first byte of 1 falls in the middle of an index. The last
    // case stays inside the data, with vertices 1 to 3, but the quad's index 0 points below that
    // range.
    const Case cases[] = {
        {"vertices past the data", [](SubMesh& s) { s.vertexCount = 5; }},
        {"indices past the buffer", [](SubMesh& s) { s.indexCount = 9; }},
        {"an odd first byte", [](SubMesh& s) { s.firstByte = 1; }},
        {"an index below the range", [](SubMesh& s) { s.firstVertex = 1; s.vertexCount = 3; }},
    };
    for (const Case& c : cases)
    {
        UIWorld world;
        Material& material = world.MakeMaterial();
        Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
        world.MakeQuad("good", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
        GameObject& element = world.MakeRectObject("spoilt", &canvas.GetGameObject());
        CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(AddComponent(element, CanvasRenderer::kClassID, nullptr, nullptr));
        Mesh& mesh = world.MakeQuadMesh(Rectf(50, 0, 10, 10), ColorRGBA32(255, 255, 255, 255));
        // The mesh hands out its sub-meshes as const, so the cast is what lets the test write a
        // range. The range is spoilt before SetMesh, so the renderer never sees the mesh with good
        // ranges.
        c.spoil(const_cast<SubMesh&>(mesh.GetSubMesh(0)));
        LogCapture log;
        renderer.SetMesh(&mesh);
        renderer.SetMaterial(&material, 0);
        world.Frame();
        EXPECT_TRUE(log.Contains("\"spoilt\" has sub-mesh ranges outside its mesh data and is not drawn")) << c.what;
        const UI::CanvasBatchData& data = Built(canvas);
        ASSERT_EQ(data.usedBatches, 1) << c.what;
        EXPECT_EQ(BatchVertices(data, 0), 4) << c.what << ": only the good quad";
    }
}

TEST(CanvasRendererTest, AnElementWhoseMaterialWasDestroyedIsNotDrawn)
{
    UIWorld world;
    Material& kept = world.MakeMaterial();
    Material& destroyed = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    CanvasRenderer& keeper = world.MakeQuad("kept", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &kept);
    world.MakeQuad("orphan", &canvas.GetGameObject(), Rectf(50, 0, 10, 10), &destroyed);
    world.Frame();
    // Different materials give one batch each. This confirms that the second element was drawn
    // before its material went away.
    ASSERT_EQ(Built(canvas).usedBatches, 2);

    // The world's list must let go of the material before it is destroyed here, or the list would
    // keep a pointer to a dead object.
    world.assets.erase(std::find(world.assets.begin(), world.assets.end(), &destroyed));
    DestroySingleObject(&destroyed);
    // The next change on the canvas rebuilds its batches, which learn on the main thread that the
    // material is gone.
    keeper.SetMaterial(nullptr, 0);
    // Setting null and then the same material leaves the element looking as before but marks it as
    // changed, which is enough to make the next frame rebuild the canvas's batches.
    keeper.SetMaterial(&kept, 0);
    world.Frame();
    const UI::CanvasBatchData& data = Built(canvas);
    ASSERT_EQ(data.usedBatches, 1);
    EXPECT_EQ(BatchVertices(data, 0), 4);
}

TEST(CanvasGeometryTest, TheGeometryJobWritesTransformedVerticesWithDefaultsAndIndicesPerBatch)
{
    UIWorld world;
    world.screen.width = 640;
    world.screen.height = 480;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    world.MakeQuad("first", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    // The mesh colour (128, 64, 255) and the element colour set below differ per channel, so their
    // product shows that both were applied.
    CanvasRenderer& scaled = world.MakeQuad("scaled", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material, ColorRGBA32(128, 64, 255, 255));
    RectOf(scaled).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    RectOf(scaled).SetAnchoredPosition(Vector2f(100.0f, 0.0f));
    scaled.SetColor(ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
    // The records are cleared just before the frame, so the buffers found below were written by
    // this frame.
    world.device->ClearRecords();
    world.Frame();
    canvas.WaitForBatchJobs();

    const RecordedUnmap* vertices = nullptr;
    const RecordedUnmap* indices = nullptr;
    // Vertex and index buffers are told apart by a flag on the record. If one kind was unmapped
    // more than once, the last one wins.
    for (const RecordedUnmap& unmap : world.device->unmaps)
        (unmap.vertexBuffer ? vertices : indices) = &unmap;
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    ASSERT_GE(vertices->bytes.size(), 8u * 60u);
    struct Vertex
    {
        float position[3], normal[3];
        uint8_t color[4];
        float uv0[2], uv1[2], tangent[4];
    };
    // The struct is copied over raw buffer bytes, so it must match the written layout without
    // padding: 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
    static_assert(sizeof(Vertex) == 60, "the UI vertex");
    Vertex v[8];
    // Both quads share a material and so a batch: v[0] to v[3] are the first quad and v[4] to v[7]
    // the scaled one, which makes v[5] its second vertex.
    std::memcpy(v, vertices->bytes.data(), sizeof(v));
    // The scaled element's second vertex: (0, 10) scaled by 2 and moved by 100 in canvas space.
    EXPECT_FLOAT_EQ(v[5].position[0], 100.0f);
    EXPECT_FLOAT_EQ(v[5].position[1], 20.0f);
    // No normals or tangents in the mesh: (0, 0, -1) and (1, 0, 0, -1), of unit length after scaling.
    EXPECT_FLOAT_EQ(v[5].normal[2], -1.0f);
    EXPECT_FLOAT_EQ(v[5].tangent[0], 1.0f);
    EXPECT_FLOAT_EQ(v[5].tangent[3], -1.0f);
    EXPECT_FLOAT_EQ(v[5].uv0[1], 1.0f);
    EXPECT_FLOAT_EQ(v[5].uv1[0], 0.0f);
    // Gamma space: the vertex colour times the element colour, unconverted.
    EXPECT_EQ(v[5].color[0], 128);
    // The mesh's 64 times the element's 0.5 is 32, while the other two channels are multiplied by
    // 1 and stay 128 and 255.
    EXPECT_EQ(v[5].color[1], 32);
    EXPECT_EQ(v[5].color[2], 255);
    // Indices are relative to the batch's first vertex.
    std::vector<uint16_t> written(indices->bytes.size() / 2);
    std::memcpy(written.data(), indices->bytes.data(), written.size() * 2);
    ASSERT_GE(written.size(), 12u);
    // The quad's own indices are 0, 1, 2, 2, 3, 0. The second quad's follow from position 6 on
    // with 4 added, so its first index is 0 + 4 = 4 and its third is 2 + 4 = 6.
    EXPECT_EQ(written[6], 4);
    EXPECT_EQ(written[8], 6);

    // Linear space converts the vertex colour byte first: 128 is 0.2159.
    EXPECT_NEAR(UI::ByteToLinear(128), 0.2159f, 1e-4f);
    // The query is global and not part of this world. It has to stay set until the jobs have
    // finished, and it is put back right after the wait, before any check, so that later tests run
    // with the default again.
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    // White removes the element's tint from the result, and the change of colour also gives the
    // next frame a reason to write the vertices again.
    scaled.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The vertices and indices pointers refer to records that are cleared here, so neither may be
    // used from now on. The loop below copies the new bytes into v instead.
    world.device->ClearRecords();
    world.Frame();
    canvas.WaitForBatchJobs();
    SetActiveColorSpaceQuery(nullptr);
    for (const RecordedUnmap& unmap : world.device->unmaps)
        if (unmap.vertexBuffer)
            std::memcpy(v, unmap.bytes.data(), sizeof(v));
    // 128 becomes about 0.2159, and 0.2159 * 255 is about 55.05, stored as 55.
    EXPECT_EQ(v[5].color[0], 55) << "0.2159 of 255";
}

// The ordering rule worked out the plain way, to hold the build's sort to it: flat entries are
// placed in the cells of kBatchGridCellSize they cover, each above the first placed of the deepest
// earlier entries it overlaps in each cell (one level higher unless the two can share a batch);
// a run of non-flat entries is stacked one after another and starts the cells afresh; the order is
// by depth, material, texture and sequence.
struct ReferenceOrder
{
    // Holds sequence numbers in drawing order, while depths is indexed by sequence number.
    std::vector<int32_t> order;
    std::vector<int32_t> depths;
};

// Every entry's sequence must equal its position in the vector, since the number is used both to
// look an earlier entry up and to store its depth.
ReferenceOrder ReferenceSort(const std::vector<UI::BatchEntry>& entries)
{
    struct Item
    {
        float minX, minY, maxX, maxY;
        int32_t sequence, depth;
    };
    std::map<std::pair<int64_t, int64_t>, std::vector<Item>> grid;
    // Tuples compare from left to right, so the field order is the sorting rule: depth, signed
    // material, unsigned texture ID, sequence.
    std::vector<std::tuple<int32_t, int32_t, uint32_t, int32_t>> keys;
    const int32_t count = int32_t(entries.size());
    // base is the greatest depth handed out so far, from which a run of non-flat entries counts
    // upwards. gridBase is added to the depths found in the current grid, which start from 0 again
    // whenever the grid is cleared.
    int32_t base = 0, gridBase = 0;
    for (int32_t i = 0; i < count;)
    {
        if (!entries[size_t(i)].flat)
        {
            int32_t m = 0;
            // Each non-flat entry gets a depth of its own, so material and texture can stay 0 in
            // its key: they never have to decide.
            for (; i < count && !entries[size_t(i)].flat; ++i)
                keys.emplace_back(base + ++m, 0, 0u, entries[size_t(i)].sequence);
            // With base 0, a run of three gets depths 1, 2 and 3 and base becomes 4, so flat
            // entries after the run start above all of it. At the end of the list nothing follows,
            // and the extra step is left out.
            base += i == count ? m : m + 1;
            grid.clear();
            gridBase = base;
            continue;
        }
        const UI::BatchEntry& e = entries[size_t(i)];
        // rectA stores the minimum as it is and the maximum negated, so the signs are turned back
        // here.
        const Item placed{e.rectA.x, e.rectA.y, -e.rectA.z, -e.rectA.w, e.sequence, 0};
        // Dividing in double keeps a float that lies one step from a cell's edge apart from the
        // edge itself. In float the quotient could round to a whole number and pick the wrong
        // cell.
        const double cell = UI::kBatchGridCellSize;
        // The maximum is exclusive: a rectangle from 0 to exactly two cell sizes covers cells 0
        // and 1, as ceil(2) - 1 = 1. Using floor for the minimum also holds below zero, where
        // truncation would round towards the origin.
        const int64_t x0 = int64_t(std::floor(placed.minX / cell)), x1 = int64_t(std::ceil(placed.maxX / cell)) - 1;
        const int64_t y0 = int64_t(std::floor(placed.minY / cell)), y1 = int64_t(std::ceil(placed.maxY / cell)) - 1;
        int32_t d = 0;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
            {
                const Item* deepest = nullptr;
                // The overlap test is strict, so rectangles that merely touch do not count. The
                // depth comparison is strict too, so among equally deep entries the first placed
                // stays chosen. That matters, because it is the one asked whether it can share a
                // batch.
                for (const Item& item : grid[{x, y}])
                    if (placed.maxX > item.minX && placed.maxY > item.minY && placed.minX < item.maxX && placed.minY < item.maxY &&
                        (deepest == nullptr || item.depth > deepest->depth))
                        deepest = &item;
                // If the deepest overlapped entry has depth 2, this cell asks for 2 when the two
                // can share a batch and for 3 when they cannot. The entry takes the largest demand
                // of all its cells.
                if (deepest != nullptr)
                    d = std::max(d, deepest->depth + (UI::CanShareBatch(entries[size_t(deepest->sequence)], e) ? 0 : 1));
            }
        // The entry joins the grid after the search, so it cannot meet itself. The depth it
        // carries there is relative to gridBase, which is added for the key alone.
        Item item = placed;
        item.depth = d;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                grid[{x, y}].push_back(item);
        keys.emplace_back(d + gridBase, e.material, uint32_t(e.textureID), e.sequence);
        base = std::max(base, d + gridBase);
        ++i;
    }
    // Sequence numbers differ, so no two keys are equal and the result does not depend on how the
    // sort treats ties.
    std::sort(keys.begin(), keys.end());
    ReferenceOrder result;
    result.depths.resize(size_t(count));
    for (const auto& key : keys)
    {
        result.order.push_back(std::get<3>(key));
        result.depths[size_t(std::get<3>(key))] = std::get<0>(key);
    }
    return result;
}

TEST(CanvasSortingTest, LargeScenesOrderAsTheRuleWorkedOutPlainlySays)
{
    // A small generator with a fixed seed, so every run sorts the same scenes.
    uint32_t seed = 12345;
    // The unsigned arithmetic wraps by definition. The lowest 8 bits are dropped because they
    // repeat after few steps in a generator of this kind. The result lies in 0 to range - 1, so
    // range must not be 0. All scenes draw from one stream, so a scene added in the middle changes
    // the ones after it.
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    struct Scene
    {
        const char* name;
        int32_t count;
        // Rectangles overlap at random (else a grid of separate quads), how many materials and
        // textures, their values spread over all four bytes, and every how-many-th entry is not flat.
        bool random;
        uint32_t materials, textures;
        bool spreadValues;
        int32_t notFlatEvery;
    };
    const Scene scenes[] = {
        {"overlapping rectangles in three materials and two textures, a few rotated", 600, true, 3, 2, false, 97},
        {"five thousand separate quads in four materials", 5000, false, 4, 1, false, 0},
        {"overlapping rectangles of one material", 300, true, 1, 1, false, 0},
        {"materials and textures that differ in every byte", 400, true, 5, 3, true, 0},
        {"fewer entries than the radix sort takes", 40, true, 3, 2, false, 13},
        {"many entries stacked in cells and across their edges", 1500, true, 2, 1, false, 0},
    };
    for (const Scene& scene : scenes)
    {
        std::vector<UI::BatchEntry> entries(size_t(scene.count));
        // The large random scene is packed into half the width and height, so that many entries
        // overlap in each cell.
        const float area = scene.count > 1000 && scene.random ? 300.0f : 600.0f;
        for (int32_t i = 0; i < scene.count; ++i)
        {
            UI::BatchEntry& e = entries[size_t(i)];
            float minX, minY, maxX, maxY;
            if (scene.random)
            {
                // The minimum begins at -100, so rectangles fall on both sides of the origin and
                // cells with negative numbers are used too. The fractions are eighths, which a
                // float holds exactly.
                minX = float(next(uint32_t(area))) - 100.0f + float(next(8)) * 0.125f;
                minY = float(next(uint32_t(area))) - 100.0f;
                maxX = minX + 1.0f + float(next(150));
                maxY = minY + 1.0f + float(next(150));
            }
            else
            {
                // Quads of 10 units at steps of 12 never overlap, so all get depth 0 and the order
                // rests on material, texture and sequence.
                minX = float(i % 100) * 12.0f;
                minY = float(i / 100) * 12.0f;
                maxX = minX + 10.0f;
                maxY = minY + 10.0f;
            }
            e.sequence = i;
            const uint32_t material = next(scene.materials), texture = next(scene.textures);
            // Each of the factor's four bytes is non-zero, so the resulting values differ in their
            // high bytes as well as in the low one.
            e.material = scene.spreadValues ? int32_t(material * 0x01030507u + 11u) : int32_t(material + 1);
            e.textureID = TextureID(scene.spreadValues ? texture * 0x02040608u + 3u : texture);
            // With the maximum negated in rectA and the minimum negated in rectB, two rectangles
            // overlap when every component of one's rectB is greater than the same component of
            // the other's rectA: four sides, one kind of comparison.
            e.rectA = Vector4f(minX, minY, -maxX, -maxY);
            e.rectB = Vector4f(maxX, maxY, -minX, -minY);
            // For 97 the entries 96, 193, 290 and so on are not flat. A value of 0 means none, and
            // it is tested first so that the remainder is never taken by zero.
            e.flat = scene.notFlatEvery == 0 || i % scene.notFlatEvery != scene.notFlatEvery - 1;
            e.visible = true;
        }
        const ReferenceOrder expected = ReferenceSort(entries);
        std::vector<int32_t> order(size_t(scene.count)), depths(size_t(scene.count));
        UI::SortBatchEntryOrder(entries.data(), scene.count, order.data(), depths.data());
        // Depths are compared as well as the order, because a wrong depth can still happen to give
        // the right order.
        EXPECT_EQ(order, expected.order) << scene.name;
        EXPECT_EQ(depths, expected.depths) << scene.name;
    }
}

TEST(CanvasGeometryTest, EachRecordGetsItsOwnTurnedDirectionsAndTintWhereNeighboursDiffer)
{
    UIWorld world;
    // A quad without normals, tangents or colours: every vertex takes the record's shared values.
    Mesh& mesh = *static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    // The mesh is made by hand because it must lack normals, tangents and colours; adding it to
    // the world's assets leaves it to the world, like those from the helpers.
    world.assets.push_back(&mesh);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    mesh.SetVertices(positions, 4);
    mesh.SetTriangles(quad, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
    // This takes a reference to the mesh data that the records below point to. It is given back at
    // the end of the test, after the geometry has been written.
    SharedMeshData* data = mesh.AcquireSharedData();

    Matrix4x4f turned;
    // A quarter turn about z, scaled by 2.
    turned.Get(0, 0) = 0.0f;
    // The first column is (0, 2, 0) and the second (-2, 0, 0), so x turns into y. The tangent (1,
    // 0, 0) becomes (0, 2, 0) and, brought to unit length, (0, 1, 0). The normal (0, 0, -1)
    // becomes (0, 0, -2) and then (0, 0, -1) again.
    turned.Get(1, 0) = 2.0f;
    turned.Get(0, 1) = -2.0f;
    turned.Get(1, 1) = 0.0f;
    turned.Get(2, 2) = 2.0f;
    // The same turn at another position: directions ignore the translation, so normals and
    // tangents must match those of turned while the positions differ.
    Matrix4x4f turnedElsewhere = turned;
    turnedElsewhere.SetPosition(Vector3f(50, 0, 0));
    Matrix4x4f flattened;
    // A first column too short to normalise by: the directions are turned unnormalised.
    flattened.Get(0, 0) = 0.0f;
    // With the first column zero, the tangent comes out as (0, 0, 0) and the normal as (0, 0, -3),
    // which shows that no division by the column's length took place.
    flattened.Get(2, 2) = 3.0f;
    // 0.2 * 255 = 51, hence the expected bytes 51, 0, 255, 51.
    const ColorRGBAf white(1, 1, 1, 1), tinted(0.2f, 0.0f, 1.0f, 0.2f);
    struct Case
    {
        const Matrix4x4f* matrix;
        ColorRGBAf color;
        float normal[3];
        float tangent[3];
        uint8_t bytes[4];
    };
    const Matrix4x4f identity;
    // The order of the records matters. Matrix and colour both change at most steps, but from the
    // fourth to the fifth only the colour changes, and from the fifth to the sixth only the
    // matrix. A direction or tint wrongly carried over from the previous record shows up as a
    // mismatch.
    const Case cases[] = {
        {&identity, white, {0, 0, -1}, {1, 0, 0}, {255, 255, 255, 255}},
        {&turned, tinted, {0, 0, -1}, {0, 1, 0}, {51, 0, 255, 51}},
        {&identity, white, {0, 0, -1}, {1, 0, 0}, {255, 255, 255, 255}},
        {&turnedElsewhere, tinted, {0, 0, -1}, {0, 1, 0}, {51, 0, 255, 51}},
        {&turnedElsewhere, white, {0, 0, -1}, {0, 1, 0}, {255, 255, 255, 255}},
        {&flattened, white, {0, 0, -3}, {0, 0, 0}, {255, 255, 255, 255}},
        {&identity, tinted, {0, 0, -1}, {1, 0, 0}, {51, 0, 255, 51}},
    };
    constexpr int32_t kCount = int32_t(sizeof(cases) / sizeof(cases[0]));
    std::vector<UI::GeometryRecord> records(kCount);
    for (int32_t i = 0; i < kCount; ++i)
    {
        records[size_t(i)].meshData = data;
        records[size_t(i)].vertexCount = 4;
        records[size_t(i)].indexCount = 6;
        records[size_t(i)].matrix = *cases[i].matrix;
        records[size_t(i)].color = cases[i].color;
        records[size_t(i)].emit = 1;
    }
    struct Vertex
    {
        float position[3], normal[3];
        uint8_t color[4];
        float uv0[2], uv1[2], tangent[4];
    };
    std::vector<Vertex> vertices(size_t(kCount) * 4);
    std::vector<uint16_t> indices(size_t(kCount) * 6);
    UI::WriteGeometryRecords(records.data(), kCount, false, vertices.data(), vertices.size() * sizeof(Vertex), indices.data(),
        indices.size() * 2);
    for (int32_t i = 0; i < kCount; ++i)
        for (int32_t k = 0; k < 4; ++k)
        {
            // Records are written one behind the other, so record i owns the four vertices from 4
            // * i on.
            const Vertex& v = vertices[size_t(i) * 4 + size_t(k)];
            const Vector3f expected = cases[i].matrix->MultiplyPoint3(positions[k]);
            EXPECT_FLOAT_EQ(v.position[0], expected.x) << "record " << i;
            EXPECT_FLOAT_EQ(v.position[1], expected.y) << "record " << i;
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(v.normal[c], cases[i].normal[c], 1e-6f) << "record " << i << " normal " << c;
                EXPECT_NEAR(v.tangent[c], cases[i].tangent[c], 1e-6f) << "record " << i << " tangent " << c;
            }
            EXPECT_EQ(v.tangent[3], -1.0f);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(v.color[c], cases[i].bytes[c]) << "record " << i << " colour " << c;
        }
    data->Release(kMemVertexData);
}

TEST(CanvasGeometryTest, TheOverlayProjectionMapsTheScreenToClipSpaceAndAZeroScreenDrawsNothing)
{
    UIWorld world;
    world.screen.width = 640;
    world.screen.height = 480;
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    // No frame has run yet, so the canvas's rectangle is brought to the screen's size by hand
    // before the projection is read.
    canvas.UpdateCanvasRectTransform(false);
    const Matrix4x4f projection = UI::GetOverlayProjection(canvas);
    // The canvas's origin is the middle of the screen, so a 640 by 480 screen has its lower left
    // corner at (-320, -240), which must land on (-1, -1).
    const Vector3f corner = projection.MultiplyPoint3(Vector3f(-320.0f, -240.0f, 0.0f));
    EXPECT_NEAR(corner.x, -1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
    const Vector3f centre = projection.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);

    Material& material = world.MakeMaterial();
    world.MakeQuad("quad", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    // The quad exists before the screen shrinks to zero, so the empty list of draws is due to the
    // screen and not to an empty canvas.
    world.screen.width = 0;
    world.screen.height = 0;
    world.device->ClearRecords();
    world.Frame();
    EXPECT_TRUE(world.device->draws.empty());
}

TEST(CanvasDrawingTest, WorldCanvasesGiveEachCameraOneIntermediateRendererPerCommand)
{
    UIWorld world;
    TwoMaterials m(world);
    Camera& camera = world.MakeCamera(Vector3f(0, 0, -10));
    Canvas& canvas = world.MakeCanvas("world", UI::kWorldSpace);
    // The -5 is negative on purpose: the key checked below is unsigned and must still put it
    // before 0.
    canvas.SetStoredSorting(0, -5, false);
    world.MakeQuad("a", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &m.low);
    world.MakeQuad("b", &canvas.GetGameObject(), Rectf(50, 0, 10, 10), &m.high);
    world.MakeCanvas("empty world", UI::kWorldSpace);
    world.Frame();
    // The normal frame puts them in the scene's list for every camera.
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(scene.GetIntermediateRenderers().GetCount(), 2u) << "the empty canvas adds none";
    // The scene's list is emptied before the canvases are handed over again, this time to the one
    // camera's own list.
    scene.ClearIntermediateRenderers();

    UI::AddCanvasesForCamera(camera);
    IntermediateRendererList& list = camera.GetIntermediateRenderers();
    ASSERT_EQ(list.GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const BaseRenderer& renderer = *list.GetNodes()[i].renderer;
        // Both values are shifted by 32768 so that negative ones sort first as unsigned numbers.
        // The 0 fills the upper 16 bits as 32768 and the -5 the lower 16 as 32763.
        EXPECT_EQ(renderer.GetSortingKey(), 32768u * 65536u + uint32_t(-5 + 32768));
        // The batch order counts the canvas's commands from 1. The two materials make two
        // commands, with one batch each.
        EXPECT_EQ(renderer.GetBatchOrder(), int32_t(i + 1));
        EXPECT_EQ(static_cast<const CanvasBatchIntermediateRenderer&>(renderer).GetSubBatchCount(), 1u);
    }
    camera.ClearIntermediateRenderers(0);
}

TEST(CanvasDrawingTest, ACameraCanvasWhoseCameraIsDisabledIsHandedOverOnlyWhenForced)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Camera& camera = world.MakeCamera(Vector3f(0, 0, 0));
    Canvas& canvas = world.MakeCanvas("camera canvas", UI::kScreenSpaceCamera);
    canvas.SetCamera(&camera);
    world.MakeQuad("a", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    world.Frame();
    // The renderer goes to the list of the canvas's own camera. The list is cleared after the
    // check, so the next count starts from zero.
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1u);
    camera.ClearIntermediateRenderers(0);

    camera.SetEnabled(false);
    world.Frame();
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0u);
    // The frame passes over a disabled camera, but this direct call hands the canvas over
    // regardless of the camera being enabled.
    UI::AddCanvasesForCamera(camera);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1u);
    camera.ClearIntermediateRenderers(0);
}

TEST(CanvasDrawingTest, ADeviceReloadReleasesTheBuffersAndTheNextFrameDrawsTheSame)
{
    UIWorld world;
    Material& material = world.MakeMaterial();
    Canvas& canvas = world.MakeCanvas("canvas", UI::kScreenSpaceOverlay);
    world.MakeQuad("a", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), &material);
    world.MakeQuad("b", &canvas.GetGameObject(), Rectf(40, 0, 10, 10), &material);
    world.device->ClearRecords();
    world.Frame();
    ASSERT_EQ(world.device->draws.size(), 1u);
    // This is a copy, since the record it comes from is cleared before the second frame.
    const std::vector<uint8_t> before = world.device->draws[0].vertexBytes;

    UI::ResetCanvasesAfterDeviceReload();
    EXPECT_EQ(canvas.GetBatchData().vertexBuffer, nullptr);
    EXPECT_EQ(world.device->CountCalls("DeleteVertexBuffer"), 1u);
    world.device->ClearRecords();
    // No element has changed since the reload, so this frame has to notice the missing buffers
    // itself and fill them again with the same bytes.
    world.Frame();
    ASSERT_EQ(world.device->draws.size(), 1u);
    EXPECT_EQ(world.device->draws[0].vertexBytes, before);
}

TEST(CanvasSortingTest, EntriesPastTheGridOrFiniteBoundsAreOrderedOneAfterAnother)
{
    // Entries built directly: a huge one, one with infinite bounds and plain ones in between.
    auto make = [](int32_t sequence, float minX, float maxX, int32_t material) {
        UI::BatchEntry e;
        e.sequence = sequence;
        e.material = material;
        e.rectA = Vector4f(minX, 0.0f, -maxX, -10.0f);
        e.rectB = Vector4f(maxX, 10.0f, -minX, 0.0f);
        e.flat = true;
        e.visible = true;
        return e;
    };
    // The huge and the infinite entry are marked flat but cannot be placed in cells, so they are
    // stacked like non-flat ones. Entries 0 and 2 neither overlap nor differ in material and would
    // both get depth 0 on one grid; the huge one between them takes 1 and pushes entry 2 to 2, and
    // the infinite one takes 3.
    UI::BatchEntry entries[4] = {make(0, 0, 10, 2), make(1, -1e30f, 1e30f, 1), make(2, 20, 30, 2), make(3, 0, INFINITY, 1)};
    UI::BatchEntry sorted[4];
    int32_t depths[4] = {};
    UI::SortBatchEntries(entries, 4, sorted, depths);
    EXPECT_EQ(depths[0], 0);
    EXPECT_EQ(depths[1], 1);
    EXPECT_EQ(depths[2], 2) << "the plain entry after a sequential one sits above it";
    EXPECT_EQ(depths[3], 3);
    // The stacked entries have the lower material, so they would come first if anything but depth
    // decided.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(sorted[i].sequence, i);
}

TEST(CanvasSortingTest, EntriesMeetingAtACellsEdgeOverlapByAFloatStepOrNotAtAll)
{
    // Two entries of different materials along x; the second lies above the first only when they
    // overlap, which here happens just at a grid cell's edge, so both must find that cell.
    auto make = [](int32_t sequence, float minX, float maxX, int32_t material) {
        UI::BatchEntry e;
        e.sequence = sequence;
        e.material = material;
        e.rectA = Vector4f(minX, 0.0f, -maxX, -10.0f);
        e.rectB = Vector4f(maxX, 10.0f, -minX, 0.0f);
        e.flat = true;
        e.visible = true;
        return e;
    };
    // The edge is a multiple of the cell size and not a number of its own, so the cases stay on a
    // cell's border if that size changes.
    const float edge = 2.0f * UI::kBatchGridCellSize;
    // nextafter gives the closest float on either side, so the overlaps below are as small as a
    // float can express.
    const float below = std::nextafter(edge, 0.0f), above = std::nextafter(edge, 1e9f);
    const float negativeEdge = -UI::kBatchGridCellSize;
    struct Case
    {
        const char* name;
        float firstMin, firstMax, secondMin, secondMax;
        int32_t secondDepth;
    };
    // In the first case the first entry ends at the edge and fills cells 0 and 1, and the second
    // starts just below it, in cell 1, where they meet. In the second case the first entry reaches
    // a step into cell 2, where the second begins. Touching entries share no area, so both stay at
    // depth 0.
    const Case cases[] = {
        {"the second starts a step before the edge the first ends at", 0.0f, edge, below, 300.0f, 1},
        {"the first ends a step past the edge the second starts at", 0.0f, above, edge, 300.0f, 1},
        {"they touch at the edge", 0.0f, edge, edge, 300.0f, 0},
        {"below zero, a step either side of the edge", -360.0f, std::nextafter(negativeEdge, 0.0f), std::nextafter(negativeEdge, -1e9f), -60.0f, 1},
        {"below zero, touching", -360.0f, negativeEdge, negativeEdge, -60.0f, 0},
        {"exact multiples, overlapping by a whole cell", -edge, edge, 0.0f, UI::kBatchGridCellSize, 1},
    };
    for (const Case& c : cases)
    {
        const UI::BatchEntry entries[2] = {make(0, c.firstMin, c.firstMax, 1), make(1, c.secondMin, c.secondMax, 2)};
        UI::BatchEntry sorted[2];
        int32_t depths[2] = {};
        UI::SortBatchEntries(entries, 2, sorted, depths);
        EXPECT_EQ(depths[0], 0) << c.name;
        EXPECT_EQ(depths[1], c.secondDepth) << c.name;
    }
}

TEST(CanvasSortingTest, AnInvertedRectangleFarOutsideTheGridIsOrderedOneAfterAnother)
{
    // Its minimum lies past every grid cell and its maximum near the origin: no cell range exists.
    UI::BatchEntry far;
    far.sequence = 1;
    far.material = 1;
    far.rectA = Vector4f(1.3e27f, 0.0f, -5.0f, -10.0f);
    far.rectB = Vector4f(5.0f, 10.0f, -1.3e27f, 0.0f);
    far.visible = true;
    // The copy keeps the material, so the two could share a batch, and their bounds do not overlap
    // either. On the grid both would get depth 0; the 1 expected for the far entry shows that it
    // was stacked instead.
    UI::BatchEntry plain = far;
    plain.sequence = 0;
    plain.rectA = Vector4f(0.0f, 0.0f, -10.0f, -10.0f);
    plain.rectB = Vector4f(10.0f, 10.0f, 0.0f, 0.0f);
    const UI::BatchEntry entries[2] = {plain, far};
    UI::BatchEntry sorted[2];
    int32_t depths[2] = {};
    UI::SortBatchEntries(entries, 2, sorted, depths);
    EXPECT_EQ(depths[0], 0);
    EXPECT_EQ(depths[1], 1);
    EXPECT_EQ(sorted[1].sequence, 1);
}
} // namespace

