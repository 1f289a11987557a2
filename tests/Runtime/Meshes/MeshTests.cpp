// The mesh's engine operations and its device buffers on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks how a mesh takes, refuses and stores its vertices, indices, skin and bounds, and how
    // that data then reaches device buffers. The first group works on the mesh alone and reads
    // refusals from captured log messages. The second installs the recording device, uploads or
    // asks for draw buffers, and judges the result by the device's call log and the contents of
    // its buffers. Point data comes from a helper that lays vertices on a flat grid 100 wide, so
    // number 205 sits at (5, 2, 0).
    std::vector<Vector3f> Positions(uint32_t count)
    {
        std::vector<Vector3f> p(count);
        for (uint32_t i = 0; i < count; ++i)
            p[i] = Vector3f(float(i % 100), float(i / 100), 0);
        return p;
    }

    // Searching backwards from position 0 can match just at the start, so this is a starts-with
    // test; whatever a logged call carries after the prefix is ignored.
    size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    TEST(Mesh, VertexCountBoundAndShrinkCheck)
    {
        Mesh mesh(kMemDefault);
        std::vector<Vector3f> p = Positions(65536);
        // 65535 is the largest count taken. One vertex more is refused with an error, and the mesh
        // keeps the vertices it had.
        mesh.SetVertices(p.data(), 65535);
        EXPECT_EQ(mesh.GetVertexCount(), 65535u);
        LogCapture log;
        mesh.SetVertices(p.data(), 65536);
        EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
        EXPECT_EQ(mesh.GetVertexCount(), 65535u);

        Mesh small(kMemDefault);
        small.SetVertices(p.data(), 10);
        // Index 9 needs the tenth vertex, so cutting the mesh to 9 vertices would leave a triangle
        // pointing past the end; the call is refused and the count stays 10.
        const uint16_t tri[3] = { 0, 8, 9 };
        ASSERT_TRUE(small.SetTriangles(tri, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
        small.SetVertices(p.data(), 9);
        EXPECT_TRUE(log.Contains("Mesh.vertices is too small."));
        EXPECT_EQ(small.GetVertexCount(), 10u);
        // Shrinking above every used index is taken and the bounds follow.
        p[9] = Vector3f(0, 50, 0);
        small.SetVertices(p.data(), 10);
        // Taken after the new point at y = 50 is set: the box changes with RecalculateBounds, not
        // with SetVertices, which is why the two differ.
        const AABB before = small.GetLocalAABB();
        small.RecalculateBounds();
        EXPECT_NE(small.GetLocalAABB(), before);
    }

    TEST(Mesh, SettersRefuseMismatchedCountsAndGrowWithDefaults)
    {
        Mesh mesh(kMemDefault);
        std::vector<Vector3f> p = Positions(4);
        mesh.SetVertices(p.data(), 2);
        const ColorRGBA32 red[2] = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255) };
        mesh.SetColors32(red, 2);
        const float uv[8] = { 1, 1, 1, 1 };
        mesh.SetUV(0, uv, 2, 2);
        // Growing from 2 to 4 vertices keeps the stored colours and uvs and fills the new ones:
        // white for colours, zero for uvs. Vertex 1 stays red and vertex 3 becomes white.
        mesh.SetVertices(p.data(), 4);
        std::vector<ColorRGBA32> colors(4);
        mesh.GetColors32(colors.data());
        EXPECT_EQ(colors[1], ColorRGBA32(255, 0, 0, 255));
        EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
        float uvs[8];
        mesh.GetUV(0, uvs, 2);
        // Two floats per vertex, so element 6 is the first coordinate of vertex 3, one of the
        // added vertices.
        EXPECT_EQ(uvs[6], 0.0f);

        LogCapture log;
        // The mesh has 4 vertices, so an array of 3 is refused by each setter. Channel 1 is called
        // uv2 in its message, while channel 2 is reported under the plain uv name.
        mesh.SetNormals(p.data(), 3);
        mesh.SetUV(1, uv, 2, 3);
        mesh.SetUV(2, uv, 2, 3);
        const std::vector<std::string> m = log.Messages();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0], "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        EXPECT_NE(m[1].find("Mesh.uv2 is"), std::string::npos);
        EXPECT_NE(m[2].find("Mesh.uv is"), std::string::npos);
        mesh.SetNormals(p.data(), 4);
        EXPECT_TRUE(mesh.GetVertexData().HasChannel(kShaderChannelNormal));
        // Null with a count of zero is not a mismatch: it removes the channel from the layout.
        mesh.SetNormals(nullptr, 0);
        EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelNormal));
    }

    TEST(Mesh, SetTrianglesRefusalsAndSubMeshMoves)
    {
        Mesh mesh(kMemDefault);
        std::vector<Vector3f> p = Positions(8);
        mesh.SetVertices(p.data(), 8);
        mesh.SetSubMeshCount(3, false);
        const uint32_t indices[9] = { 0, 1, 2, 3, 4, 5, 6, 7, 0 };
        // Each row breaks one rule: no data, submesh 3 when 0 to 2 exist, and 4 indices where
        // triangles need a multiple of 3. The flag 0 in the calls goes with 32-bit source indices.
        const struct { const void* data; uint32_t count, subMesh; const char* message; } refusals[] = {
            { nullptr, 3, 0, "failed setting triangles. triangles is NULL" },
            { indices, 3, 3, "Failed setting triangles. Submesh index is out of bounds." },
            { indices, 4, 0, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3." },
        };
        for (const auto& r : refusals)
        {
            // A fresh capture for each row, so a message from an earlier row cannot satisfy the
            // check.
            LogCapture log;
            EXPECT_FALSE(mesh.SetTriangles(r.data, r.count, r.subMesh, kMeshTriangles, 0));
            EXPECT_TRUE(log.Contains(r.message)) << r.message;
        }
        // With 8 vertices the highest valid index is 7. The refusal must also leave the index
        // buffer untouched, which is still empty at this point.
        const uint32_t outside[3] = { 0, 1, 8 };
        LogCapture log;
        EXPECT_FALSE(mesh.SetTriangles(outside, 3, 0, kMeshTriangles, 0));
        EXPECT_TRUE(log.Contains("Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 8"));
        EXPECT_TRUE(mesh.GetIndexBuffer().empty());

        ASSERT_TRUE(mesh.SetTriangles(indices, 3, 0, kMeshTriangles, 0));
        ASSERT_TRUE(mesh.SetTriangles(indices, 3, 1, kMeshTriangles, 0));
        ASSERT_TRUE(mesh.SetTriangles(indices, 3, 2, kMeshTriangles, 0));
        // Submesh 1 grows from 3 to 6 indices, so submesh 2 has to move up behind it. Indices are
        // stored as 16 bits, which puts its start at (3 + 6) * 2 = 18 bytes instead of 12.
        ASSERT_TRUE(mesh.SetTriangles(indices + 3, 6, 1, kMeshTriangles, 0));
        EXPECT_EQ(mesh.GetSubMesh(2).firstByte, 18u);
        // The new indices are 3 to 7 and 0, so the vertex range runs from 0 to 7: first vertex 0,
        // count 8.
        EXPECT_EQ(mesh.GetSubMesh(1).firstVertex, 0u);
        EXPECT_EQ(mesh.GetSubMesh(1).vertexCount, 8u);
        std::vector<int32_t> got;
        mesh.GetIndices(got, 1);
        EXPECT_EQ(got, (std::vector<int32_t>{ 3, 4, 5, 6, 7, 0 }));
        mesh.GetIndices(got, 2);
        EXPECT_EQ(got, (std::vector<int32_t>{ 0, 1, 2 }));
        // There is no submesh 5. The vector still holds the last answer, so finding it empty shows
        // that the call clears it.
        mesh.GetIndices(got, 5);
        EXPECT_TRUE(got.empty());
    }

    TEST(Mesh, SkinSplitsStreamsAndClearKeepsOrDropsTheLayout)
    {
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        BoneInfluence skin[4];
        skin[0].weight[0] = 0.0f;
        skin[0].weight[1] = 0.0f;
        skin[0].boneIndex[1] = 3;
        mesh.SetSkin(skin, 4);
        // The resize lays the vertices out anew. With a skin present, position and normal share
        // stream 0 and the uv goes to stream 1; the skin itself grows to 5 entries along with the
        // vertices.
        mesh.ResizeVertices(5, mesh.GetAvailableChannels());
        const VertexData& data = mesh.GetVertexData();
        EXPECT_EQ(data.GetChannel(kShaderChannelVertex).stream, 0);
        EXPECT_EQ(data.GetChannel(kShaderChannelNormal).stream, 0);
        EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).stream, 1);
        EXPECT_EQ(mesh.GetSkin().size(), 5u);
        // Two zero weights have no ratio: the first bone takes it all.
        uint32_t size = 0;
        const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetSkinData(2, size));
        ASSERT_NE(two, nullptr);
        // 16 bytes for each of the 5 vertices in the two-bone form.
        EXPECT_EQ(size, 5u * 16);
        EXPECT_EQ(two[0].weight[0], 1.0f);
        EXPECT_EQ(two[0].weight[1], 0.0f);
        // The bound is exclusive: the highest index is 3, so 4 passes and 3 fails. That index
        // counts although its weight is zero.
        EXPECT_TRUE(mesh.IsMaxBoneIndexBelow(4));
        EXPECT_FALSE(mesh.IsMaxBoneIndexBelow(3));

        // Passing true drops the vertices but keeps the channel layout; passing false, as for the
        // other mesh, drops the channels too.
        mesh.Clear(true);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_TRUE(mesh.GetVertexData().HasChannel(kShaderChannelNormal));
        Mesh other(kMemDefault);
        BuildSampleMesh(other, kMeshSampleQuad);
        other.Clear(false);
        EXPECT_EQ(other.GetAvailableChannels(), 0u);
        // Looks at the first mesh again: clearing leaves it with one submesh, not none.
        EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    }

    TEST(Mesh, BoundsIncludeBlendShapeDeltasAndCopyTransformedMovesPoints)
    {
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        BlendShapeVertex moved;
        // Moves corner 3 by 2 along z. The box must hold the flat quad and the moved corner, so z
        // runs from 0 to 2: centre 1, extent 1.
        moved.index = 3;
        moved.vertex = Vector3f(0, 0, 2);
        mesh.GetBlendShapeDataForEditing().vertices.push_back(moved);
        mesh.RecalculateBounds();
        EXPECT_EQ(mesh.GetLocalAABB().m_Center, Vector3f(0, 0, 1));
        EXPECT_EQ(mesh.GetLocalAABB().m_Extent, Vector3f(0.5f, 0.5f, 1));

        Matrix4x4f matrix;
        // Element 12 is the x translation and element 0 the x scale. Point 1 has x = 0.5, which
        // becomes 0.5 * 2 + 10 = 11, while y and z stay.
        matrix.m_Data[12] = 10.0f;
        matrix.m_Data[0] = 2.0f;
        Mesh copy(kMemDefault);
        copy.CopyTransformed(mesh, matrix);
        std::vector<Vector3f> points(4);
        copy.GetVertices(points.data());
        EXPECT_EQ(points[1], Vector3f(11, -0.5f, 0));
        std::vector<Vector3f> normals(4);
        copy.GetNormals(normals.data());
        // The normal points along z, so neither the scale in x nor the translation changes it.
        EXPECT_EQ(normals[0], Vector3f(0, 0, -1));
        EXPECT_EQ(copy.GetIndexBuffer(), mesh.GetIndexBuffer());
    }

    TEST(MeshBuffers, UploadMakesTheBuffersOfEachStreamAndNamesThem)
    {
        // Declared before the mesh, so it is destroyed after it and the device outlives the mesh.
        // The other device tests keep the same order.
        ScopedMeshDevice scoped;
        Mesh mesh(kMemDefault);
        mesh.SetName("Box");
        BuildSampleMesh(mesh, kMeshSampleCube);
        mesh.UploadMeshData(false);
        const std::vector<std::string>& calls = scoped.device.calls;
        // One stream of position, normal and uv: 32 bytes for each of 24 vertices; 36 indices.
        EXPECT_EQ(CountPrefix(calls, "UpdateVertexBuffer"), 1u);
        EXPECT_EQ(CountPrefix(calls, "SetVertexBufferName Box"), 1u);
        EXPECT_EQ(CountPrefix(calls, "SetIndexBufferName Box"), 1u);
        EXPECT_EQ(CountPrefix(calls, "ReleaseSharedMeshData"), 1u);
        ASSERT_NE(mesh.GetVertexBufferSlot(0).buffer, nullptr);
        EXPECT_EQ(mesh.GetVertexBufferSlot(0).stride, 32u);
        EXPECT_EQ(mesh.GetVertexBufferSlot(0).buffer->GetBufferSize(), 32 * 24);
        // 36 indices of 2 bytes each.
        EXPECT_EQ(mesh.GetIndexBufferObject()->GetBufferSize(), 72);
        EXPECT_EQ(mesh.GetVertexBufferSlot(1).buffer, nullptr);

        // Readable meshes upload again only at the next draw after a change, once.
        scoped.device.ClearRecords();
        mesh.RecalculateBounds();
        std::vector<Vector3f> p(24);
        mesh.GetVertices(p.data());
        mesh.SetVertices(p.data(), 24);
        // Two changes in a row still send nothing to the device; they just leave the mesh due for
        // an upload.
        mesh.SetVertices(p.data(), 24);
        EXPECT_EQ(CountPrefix(scoped.device.calls, "UpdateVertexBuffer"), 0u);
        MeshBuffers buffers;
        EXPECT_TRUE(mesh.GetVertexBufferData(GetGfxDevice(), buffers, 0x0B, nullptr, false));
        // The first request carried out the pending upload. This one finds nothing new, so the
        // count below stays at 1.
        EXPECT_TRUE(mesh.GetVertexBufferData(GetGfxDevice(), buffers, 0x0B, nullptr, false));
        EXPECT_EQ(CountPrefix(scoped.device.calls, "UpdateVertexBuffer"), 1u);
        EXPECT_EQ(buffers.streamCount, 1);
        EXPECT_EQ(buffers.indexBuffer, mesh.GetIndexBufferObject());
    }

    TEST(MeshBuffers, StripsAndQuadsGetTriangleListsAfterThePlainIndices)
    {
        ScopedMeshDevice scoped;
        Mesh mesh(kMemDefault);
        std::vector<Vector3f> p = Positions(4);
        mesh.SetVertices(p.data(), 4);
        mesh.SetSubMeshCount(3, false);
        const uint16_t strip[4] = { 0, 1, 2, 3 };
        // The repeated 0 makes the first triangle of this strip empty, so the expansion must drop
        // it and yield one triangle instead of two.
        const uint16_t degenerate[4] = { 0, 0, 1, 2 };
        ASSERT_TRUE(mesh.SetTriangles(strip, 4, 0, kMeshTriangleStrip, Mesh::kIndicesAre16Bit));
        ASSERT_TRUE(mesh.SetTriangles(degenerate, 4, 1, kMeshTriangleStrip, Mesh::kIndicesAre16Bit));
        ASSERT_TRUE(mesh.SetTriangles(strip, 4, 2, kMeshQuads, Mesh::kIndicesAre16Bit));
        mesh.UploadMeshData(false);
        const GfxBuffer* buffer = mesh.GetIndexBufferObject();
        ASSERT_NE(buffer, nullptr);
        // 12 plain indices come first, then 6 for the first strip, 3 for the second and 6 for the
        // quad, at 2 bytes each: 54 bytes.
        ASSERT_EQ(buffer->GetBufferSize(), (12 + 6 + 3 + 6) * 2);
        // The device under test makes its index buffers as NullIndexBuffer, whose storage can be
        // read back directly; the cast relies on that.
        const uint16_t* uploaded = reinterpret_cast<const uint16_t*>(static_cast<const NullIndexBuffer*>(buffer)->storage.data());
        ASSERT_NE(uploaded, nullptr);
        // Every second strip triangle has its first two indices exchanged to keep the winding: 0 1
        // 2 3 gives 0 1 2 and 2 1 3. In the second strip the surviving triangle is the odd one,
        // hence 1 0 2. The quad is cut along 0 to 2.
        EXPECT_EQ(std::vector<uint16_t>(uploaded + 12, uploaded + 27),
            (std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3, 1, 0, 2, 0, 1, 2, 0, 2, 3 }));

        // The flag picks the expanded list for strips and the plain indices for quads; without it
        // the choice is reversed. The first strip's list starts after the 12 plain indices, at
        // byte 24.
        const MeshDrawRange expanded = mesh.GetSubMeshDrawRange(0, true);
        EXPECT_EQ(expanded.topology, kMeshTriangles);
        EXPECT_EQ(expanded.firstByte, 24u);
        EXPECT_EQ(expanded.indexCount, 6u);
        EXPECT_EQ(mesh.GetSubMeshDrawRange(2, true).topology, kMeshQuads);
        EXPECT_EQ(mesh.GetSubMeshDrawRange(0, false).topology, kMeshTriangleStrip);
        const MeshDrawRange quads = mesh.GetSubMeshDrawRange(2, false);
        EXPECT_EQ(quads.topology, kMeshTriangles);
        // The quad's list follows both strip lists: (12 + 6 + 3) * 2 = 42.
        EXPECT_EQ(quads.firstByte, 42u);
    }

    TEST(MeshBuffers, UnreadableMeshFreesItsCpuCopyAndStillDraws)
    {
        ScopedMeshDevice scoped;
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        // Passing true gives up the CPU copy after the upload. The vertex count survives, but the
        // vertex pointer is null and the index array is empty.
        mesh.UploadMeshData(true);
        EXPECT_FALSE(mesh.IsReadable());
        EXPECT_EQ(mesh.GetVertexData().GetData(), nullptr);
        EXPECT_TRUE(mesh.GetIndexBuffer().empty());
        EXPECT_EQ(mesh.GetVertexCount(), 4u);
        MeshBuffers buffers;
        // Succeeds without CPU data because the device buffers made by the upload are still there.
        EXPECT_TRUE(mesh.GetVertexBufferData(GetGfxDevice(), buffers, 0x0B, nullptr, false));
        EXPECT_NE(buffers.indexBuffer, nullptr);
        EXPECT_EQ(buffers.streamCount, 1);

        Mesh empty(kMemDefault);
        // The buffers struct still holds the previous mesh's result, so the checks below show that
        // a failed request resets it.
        EXPECT_FALSE(empty.GetVertexBufferData(GetGfxDevice(), buffers, 0x0B, nullptr, false));
        EXPECT_EQ(buffers.streamCount, 0);
        EXPECT_EQ(buffers.indexBuffer, nullptr);
    }

    TEST(MeshBuffers, ChangesWhileTheDeviceHoldsTheDataCopyFirst)
    {
        ScopedMeshDevice scoped;
        // Keeps the reference taken for the upload alive, as if the device were still reading the
        // data when the mesh is changed.
        scoped.device.holdSharedData = true;
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        mesh.UploadMeshData(false);
        ASSERT_EQ(scoped.device.held.size(), 1u);
        const SharedMeshData* held = static_cast<const SharedMeshData*>(scoped.device.held[0]);
        std::vector<Vector3f> p = Positions(4);
        // The data is shared with the device now, so the mesh must move to a copy of its own
        // before writing.
        mesh.SetVertices(p.data(), 4);
        const uint32_t tri[3] = { 0, 1, 2 };
        mesh.SetTriangles(tri, 3, 0, kMeshTriangles, 0);
        // The device's reference still sees the uploaded quad.
        EXPECT_NE(&mesh.GetSharedMeshData(), held);
        // The mesh now has 3 indices, while the held data keeps the quad's 6.
        EXPECT_EQ(held->GetIndexCount(), 6u);
        float first[3];
        // 12 bytes are one position of three floats. The quad starts at x = -0.5 and the
        // replacement points at 0, so the value tells which data is seen.
        std::memcpy(first, held->m_VertexData.GetData(), 12);
        EXPECT_EQ(first[0], -0.5f);
    }

    TEST(MeshBuffers, ColorFromTheDefaultStreamAndTheFourStreamLimit)
    {
        // The stream limit is reported once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        ScopedMeshDevice scoped;
        // The caps are global, so this is set back at the end of the test. With the bit set, a
        // mesh that has no colour channel is still accepted when colour is asked for.
        GetGraphicsCaps().alwaysAcceptedChannelMask = 1u << kShaderChannelColor;
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        MeshBuffers buffers;
        ASSERT_TRUE(mesh.GetVertexBufferData(GetGfxDevice(), buffers, 0x0F, nullptr, false));
        // The quad fills one stream by itself; the second is the default stream supplying the
        // missing colour.
        EXPECT_EQ(buffers.streamCount, 2);
        EXPECT_EQ(buffers.streams[1].stride, 8u);

        // Skin splits the mesh into two streams; an additional mesh of two more leaves no room.
        Mesh other(kMemDefault);
        BuildSampleMesh(other, kMeshSampleQuad);
        BoneInfluence skin[4];
        other.SetSkin(skin, 4);
        // Asks for the skin split outright, so the existing channels are repacked into two streams
        // without changing the vertex count.
        other.ResizeVertices(4, other.GetAvailableChannels(), other.GetAvailableChannels(), kDefaultChannelFormats, kVertexStreamsSkinSplit);
        mesh.SetSkin(skin, 4);
        mesh.ResizeVertices(4, mesh.GetAvailableChannels(), mesh.GetAvailableChannels(), kDefaultChannelFormats, kVertexStreamsSkinSplit);
        // Alone, the split mesh is accepted; the refusal that follows comes from the combination.
        ASSERT_TRUE(other.GetVertexBufferData(GetGfxDevice(), buffers, 0x0B, nullptr, false));
        LogCapture log;
        // Two streams from each mesh already make 4, and the default colour stream would be a
        // fifth.
        EXPECT_FALSE(mesh.GetVertexBufferData(GetGfxDevice(), buffers, 0x0F, &other, false));
        EXPECT_TRUE(log.Contains("needs more than 4 vertex streams"));
        // The struct was filled by the successful request just before, so a zero here shows the
        // refusal cleared it.
        EXPECT_EQ(buffers.streamCount, 0);
        GetGraphicsCaps().alwaysAcceptedChannelMask = 0;
    }
}
