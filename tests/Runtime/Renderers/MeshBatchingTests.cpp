// Tests of mesh renderer batching on the recording device: dynamic runs and what ends them, strip
// joins, static runs with their range array and index limit, and the clamped subset index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/MeshBatching.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Collects render nodes in drawing order and sends them off as one batch on the recording
    // device. The world in it installs a device, so two fixtures must not be alive at the same
    // time.
    struct BatchFixture
    {
        RendererWorld world;
        std::vector<BatchedRenderNode> nodes;

        // Copies the world matrix at the moment of the call, so an object has to be placed and
        // scaled before it is added. The renderer is kept as a pointer and has to stay alive until
        // the last Render.
        void AddNode(MeshRenderer& renderer, int32_t subset = 0, uint32_t flags = 0)
        {
            BatchedRenderNode node;
            node.worldMatrix = TransformOf(renderer.GetGameObject()).GetLocalToWorldMatrix();
            node.renderer = &renderer;
            node.subsetIndex = subset;
            node.transformFlags = flags;
            nodes.push_back(node);
        }

        // Clears the records first, so counts and draws read afterwards belong to the latest call
        // only. The first node's renderer draws for the whole list, so at least one node must have
        // been added.
        void Render(bool allowDynamic = true)
        {
            world.device.device.ClearRecords();
            RenderNodeBatch batch{nodes.data(), int32_t(nodes.size()), allowDynamic};
            nodes[0].renderer->RenderBatch(DrawContext{ GetGfxDevice(), nullptr }, batch, PositionNormalUVChannels());
        }

        RecordingGfxDevice& Device() { return world.device.device; }
    };
}

TEST(MeshBatchingTest, TwoHundredCubesMakeOneDynamicBatch)
{
    BatchFixture f;
    Mesh& cube = f.world.MakeCube();
    for (int i = 0; i < 200; ++i)
        f.AddNode(f.world.MakeMeshObject(&cube, Vector3f(float(i) * 3.0f, 0.0f, 0.0f)));
    f.Render();
    EXPECT_EQ(f.Device().CountCalls("BeginDynamicBatching"), 1u);
    ASSERT_EQ(f.Device().draws.size(), 1u);
    EXPECT_EQ(f.Device().draws[0].range.indexCount, 200 * 36);
    // The vertices went to world space: the last cube's first vertex sits 597 along x.
    const RecordedDraw& draw = f.Device().draws[0];
    // GetVertices fills memory the caller provides, so the vector is sized to the vertex count
    // beforehand.
    std::vector<Vector3f> positions(cube.GetVertexCount());
    cube.GetVertices(positions.data());
    // The batch holds the cubes one after another. Skipping 199 cubes' worth of vertices, in
    // bytes, lands on the first vertex of the 200th, which was placed at 199 * 3 = 597.
    const float* last = reinterpret_cast<const float*>(draw.vertexBytes.data() + size_t(199 * cube.GetVertexCount()) * draw.stride);
    EXPECT_FLOAT_EQ(last[0], positions[0].x + 597.0f);

    // Unbatched, the same nodes draw one by one.
    f.Render(false);
    EXPECT_EQ(f.Device().CountCalls("BeginDynamicBatching"), 0u);
    EXPECT_EQ(f.Device().draws.size(), 200u);
}

TEST(MeshBatchingTest, RunsEndAtMeshesTooLargeFlaggedNodesAndSingleNodes)
{
    {
        // One world (one installed device) at a time.
        BatchFixture f;
        // 7 x 43 = 301 vertices: above the per-mesh limit.
        Mesh& large = f.world.MakeGrid(6, 42);
        ASSERT_EQ(large.GetVertexCount(), 301u);
        f.AddNode(f.world.MakeMeshObject(&large, Vector3f(0.0f, 0.0f, 0.0f)));
        f.AddNode(f.world.MakeMeshObject(&large, Vector3f(1.0f, 0.0f, 0.0f)));
        f.Render();
        EXPECT_EQ(f.Device().CountCalls("BeginDynamicBatching"), 0u);
        EXPECT_EQ(f.Device().draws.size(), 2u);
    }

    // Cube, cube, flagged cube, cube: one batch of two, then two single draws.
    BatchFixture g;
    Mesh& cube = g.world.MakeCube();
    g.AddNode(g.world.MakeMeshObject(&cube, Vector3f(0.0f, 0.0f, 0.0f)));
    g.AddNode(g.world.MakeMeshObject(&cube, Vector3f(3.0f, 0.0f, 0.0f)));
    g.AddNode(g.world.MakeMeshObject(&cube, Vector3f(6.0f, 0.0f, 0.0f)), 0, kRenderNodeNoDynamicBatching);
    g.AddNode(g.world.MakeMeshObject(&cube, Vector3f(9.0f, 0.0f, 0.0f)));
    g.Render();
    // The flagged third cube stays out of the run and also cuts the fourth off from the first two,
    // as nodes are not reordered. That leaves a run of two, 2 * 36 = 72 indices, and two single
    // draws.
    EXPECT_EQ(g.Device().CountCalls("BeginDynamicBatching"), 1u);
    ASSERT_EQ(g.Device().draws.size(), 3u);
    EXPECT_EQ(g.Device().draws[0].range.indexCount, 72);
    // The single last node is drawn with its own world matrix (x = 9).
    ASSERT_FALSE(g.Device().calls.empty());
    std::string lastMatrix;
    // Searching backwards from position 0 matches only at the start of the call. The space after
    // the name keeps out longer names such as SetWorldMatrixAndType, and the last match wins.
    for (const std::string& call : g.Device().calls)
        if (call.rfind("SetWorldMatrix ", 0) == 0)
            lastMatrix = call;
    EXPECT_EQ(lastMatrix, "SetWorldMatrix 1, 1, 1, 9, 0, 0");
}

TEST(MeshBatchingTest, AttributeLimitCountsTheExpandedChannels)
{
    BatchFixture f;
    // 9 by 19 cells give 10 * 20 = 200 vertices, so the attribute count is 200 times the number of
    // channel bits set.
    Mesh& grid = f.world.MakeGrid(9, 19);
    ASSERT_EQ(grid.GetVertexCount(), 200u);
    EXPECT_TRUE(CanDynamicBatch(grid, 0x0F, 200)) << "four channels: 800 attributes";
    EXPECT_FALSE(CanDynamicBatch(grid, 0x1F, 200)) << "five channels: 1000 attributes";
    // One channel on 301 vertices is only 301 attributes, well below the 800 accepted above, so it
    // is the vertex count that rules this out.
    EXPECT_FALSE(CanDynamicBatch(grid, 0x01, 301));
    // Vertex, TexCoord0 and TexCoord2 take TexCoord1 along.
    EXPECT_EQ(ExpandBatchChannelMask((1u << 0) | (1u << 3) | (1u << 5)), (1u << 0) | (1u << 3) | (1u << 4) | (1u << 5));
    // Only bits 0 and 1 are set, with none of the texture coordinate bits, so nothing has to be
    // added.
    EXPECT_EQ(ExpandBatchChannelMask(0x03), 0x03u);
}

TEST(MeshBatchingTest, StripsOfFourAndFiveIndicesBatchToTwelve)
{
    BatchFixture f;
    Mesh& four = f.world.MakeStrip({0, 1, 2, 3});
    Mesh& five = f.world.MakeStrip({0, 1, 2, 3, 4});
    f.AddNode(f.world.MakeMeshObject(&four, Vector3f(0.0f, 0.0f, 0.0f)));
    f.AddNode(f.world.MakeMeshObject(&five, Vector3f(10.0f, 0.0f, 0.0f)));
    f.Render();
    ASSERT_EQ(f.Device().draws.size(), 1u);
    EXPECT_EQ(f.Device().draws[0].range.indexCount, 12);
    // The second strip's indices are shifted by the first one's four vertices, to 4 through 8. The
    // join repeats 3 and 4, so the second strip starts at position 6; an even position keeps its
    // triangles' winding. Its five indices end at an odd count, so 8 is repeated: 4 + 2 + 5 + 1 =
    // 12.
    EXPECT_EQ(f.Device().draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8}));
}

TEST(MeshBatchingTest, StaticRunsKeepSeventyRangesOnTheStackAndStopAtTheIndexLimit)
{
    BatchFixture f;
    Mesh& cube = f.world.MakeCube();
    for (int i = 0; i < 71; ++i)
    {
        MeshRenderer& renderer = f.world.MakeMeshObject(&cube, Vector3f(float(i), 0.0f, 0.0f));
        // This stored subset index is what sets these cubes apart from those of the dynamic test:
        // with it they are drawn as a static run and dynamic batching is never begun.
        renderer.SetSubsetIndex(0, 0);
        f.AddNode(renderer);
    }
    MeshBuffers buffers;
    ASSERT_TRUE(cube.GetVertexBufferData(GetGfxDevice(), buffers, PositionNormalUVChannels().sourceMask, nullptr, false));
    // The count is passed separately from the node list, so the same 71 nodes test both sides of
    // the limit: 70 ranges stay on the stack, and one more moves them to the heap.
    StaticBatchDraw draw = DrawStaticBatch(f.Device(), buffers, f.nodes.data(), 70, PositionNormalUVChannels());
    EXPECT_EQ(draw.rangeCount, 70);
    EXPECT_FALSE(draw.rangesOnHeap);
    draw = DrawStaticBatch(f.Device(), buffers, f.nodes.data(), 71, PositionNormalUVChannels());
    EXPECT_TRUE(draw.rangesOnHeap);

    // Through the batch entry: one multi-range draw, with the first node's matrix.
    f.Render();
    // The recording device lists each range of a multi-range draw as a draw of its own, hence 71
    // and not 1.
    EXPECT_EQ(f.Device().draws.size(), 71u);
    EXPECT_EQ(f.Device().CountCalls("BeginDynamicBatching"), 0u);

    // A stored subset index past the mesh's sub-meshes is clamped, logged once per renderer however
    // often it is drawn.
    LogCapture log;
    // Two nodes with different renderers get the bad index and are drawn twice. One warning per
    // renderer makes 2; one per draw would make 4.
    f.nodes[3].subsetIndex = 9;
    f.nodes[4].subsetIndex = 9;
    f.Render();
    f.Render();
    ASSERT_EQ(f.Device().draws.size(), 71u);
    EXPECT_EQ(f.Device().draws[3].range.indexCount, 36);
    size_t warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find("subset index 9") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}

TEST(MeshBatchingTest, StaticRunStopsWhereTheIndicesWouldPassTheLimit)
{
    BatchFixture f;
    // 49152 / 36 = 1365.33: 1365 cubes fit in one run, the 1366th starts the next.
    Mesh& cube = f.world.MakeCube();
    // One renderer is enough for all nodes, because only the sum of indices matters here: 1365 *
    // 36 = 49140 fits below 49152, and another 36 would make 49176.
    MeshRenderer& renderer = f.world.MakeMeshObject(&cube, Vector3f(0.0f, 0.0f, 0.0f));
    renderer.SetSubsetIndex(0, 0);
    for (int i = 0; i < 1366; ++i)
        f.AddNode(renderer);
    f.Render();
    EXPECT_EQ(f.Device().draws.size(), 1366u);
    // Each run sets its first node's matrix once: two runs.
    EXPECT_EQ(f.Device().CountCalls("SetWorldMatrixAndType"), 2u);
}

TEST(IntermediateRendererTest, CanvasBatchesLiveForOneFrame)
{
    RendererWorld world;
    RendererScene& scene = GetRendererScene();
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    // With nullptr as the last argument the batch goes into the scene's list, which destroys it
    // when cleared, so the pointer must not be used after that. The bounds are given in local
    // space: a centre of 0 moved by the matrix ends up at x = 5.
    CanvasBatchIntermediateRenderer* batch = IntermediateRenderer::CreateCanvasBatch(nullptr, nullptr, 20, nullptr, matrix, 7,
        AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), 0, 40, false, false, nullptr);
    ASSERT_EQ(scene.GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetBounds()[0].m_Center.x, 5.0f);
    EXPECT_EQ(batch->GetLayer(), 0u) << "a layer of 32 or more is 0";
    // The mask is one bit shifted by the layer, so the layer 40 that became 0 gives 1.
    EXPECT_EQ(batch->GetLayerMask(), 1u);
    EXPECT_EQ(batch->GetBatchOrder(), 7);
    EXPECT_TRUE(batch->IsVisibleInScene());
    EXPECT_EQ(batch->GetRendererType(), kRendererIntermediate);

    // Without sub-batches nothing is drawn; with two, two draws.
    world.device.device.ClearRecords();
    batch->Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PositionNormalUVChannels());
    EXPECT_TRUE(world.device.device.draws.empty());
    DrawBuffersRange range;
    range.vertexCount = 4;
    // The same range is added twice on purpose: equal sub-batches are not merged, so two draws are
    // expected.
    batch->AddSubBatch(range, nullptr);
    batch->AddSubBatch(range, nullptr);
    EXPECT_EQ(batch->GetSubBatchCount(), 2u);
    batch->Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PositionNormalUVChannels());
    EXPECT_EQ(world.device.device.CountCalls("DrawBuffers"), 2u);

    // The end of the frame destroys it; the scene's list is empty for the next one.
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(scene.GetIntermediateRenderers().GetCount(), 0u);
    IntermediateRendererList cameraList;
    // A list given as the last argument takes the batch instead of the scene, whose own list stays
    // empty.
    IntermediateRenderer::CreateCanvasBatch(nullptr, nullptr, 20, nullptr, matrix, 0, AABB(), 0, 3, false, false, &cameraList);
    EXPECT_EQ(cameraList.GetCount(), 1u);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetCount(), 0u);
}

TEST(MeshBatchingTest, ScaledNodesNormalsTakeTheInverseTranspose)
{
    BatchFixture f;
    Mesh& cube = f.world.MakeCube();
    std::vector<Vector3f> normals(cube.GetVertexCount());
    cube.GetNormals(normals.data());
    for (int i = 0; i < 2; ++i)
    {
        MeshRenderer& renderer = f.world.MakeMeshObject(&cube, Vector3f(float(i) * 5.0f, 0.0f, 0.0f));
        // Set before the node is added, since AddNode copies the matrix. The three axes differ so
        // that multiplying and dividing by the scale give different normals.
        TransformOf(renderer.GetGameObject()).SetLocalScale(Vector3f(2.0f, 1.0f, 4.0f));
        // Only the first node is flagged as scaled.
        f.AddNode(renderer, 0, i == 0 ? uint32_t(kRenderNodeScaledTransform) : 0u);
    }
    f.Render();
    // A single draw shows that the scaled flag, set on one node only, does not end the run.
    ASSERT_EQ(f.Device().draws.size(), 1u);
    const RecordedDraw& draw = f.Device().draws[0];
    for (uint32_t v = 0; v < cube.GetVertexCount(); ++v)
    {
        // The normal follows the position's three floats, so it starts 12 bytes into the vertex.
        // For a scale of (2, 1, 4) the inverse transpose multiplies by (1/2, 1, 1/4), and the
        // result is not normalized again: a normal of (1, 0, 0) is stored as (0.5, 0, 0).
        const float* flagged = reinterpret_cast<const float*>(draw.vertexBytes.data() + size_t(v) * draw.stride + 12);
        EXPECT_NEAR(flagged[0], normals[v].x / 2.0f, 1e-5f) << v;
        EXPECT_NEAR(flagged[1], normals[v].y, 1e-5f) << v;
        EXPECT_NEAR(flagged[2], normals[v].z / 4.0f, 1e-5f) << v;
        // The second cube's vertices start after all of the first's. Its node is not flagged, so
        // its normals go through the matrix as they are, and (1, 0, 0) becomes (2, 0, 0).
        const float* plain = reinterpret_cast<const float*>(draw.vertexBytes.data() + size_t(v + cube.GetVertexCount()) * draw.stride + 12);
        EXPECT_NEAR(plain[0], normals[v].x * 2.0f, 1e-5f) << v;
        EXPECT_NEAR(plain[2], normals[v].z * 4.0f, 1e-5f) << v;
    }
}
