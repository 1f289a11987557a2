// The mesh's stored form: round trips through every read, the compressed levels, big-endian data,
// the version-5 layout, the compressed-mesh cases and the checks that refuse bad geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Returns the channel as loose floats, three per vertex for positions and normals. Every other
    // value of which falls through to uv set 0 with two per vertex, so only those three channels
    // may be asked for. The casts rely on Vector3f being three floats without padding.
    std::vector<float> Channel(const Mesh& mesh, int32_t which)
    {
        std::vector<float> out(size_t(mesh.GetVertexCount()) * 3);
        if (which == kShaderChannelVertex)
            mesh.GetVertices(reinterpret_cast<Vector3f*>(out.data()));
        else if (which == kShaderChannelNormal)
            mesh.GetNormals(reinterpret_cast<Vector3f*>(out.data()));
        else
        {
            out.resize(size_t(mesh.GetVertexCount()) * 2);
            mesh.GetUV(0, out.data(), 2);
        }
        return out;
    }

    // The sizes must match before the loop, which indexes b by a's length. The ASSERT leaves only
    // this helper, so the calling test goes on after a mismatch. A tolerance of 0 asks for equal
    // values.
    void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], tolerance) << i;
    }

    TEST(MeshSerialization, PlainRoundTripIsByteIdenticalInEveryRead)
    {
        Mesh mesh(kMemDefault);
        mesh.SetName("Cube");
        BuildSampleMesh(mesh, kMeshSampleCube);
        const std::vector<uint8_t> stored = WriteMeshStream(mesh, false);
        const std::vector<uint8_t> big = WriteMeshStream(mesh, true);
        // If both byte orders gave the same bytes, the big-endian reads below would prove nothing.
        EXPECT_NE(stored, big);
        // The native and swapping reads each get the one byte order they are for, while the
        // converting read has to cope with both.
        const struct { MeshReadKind kind; bool bigEndian; } reads[] = {
            { kReadNative, false }, { kReadSwapped, true }, { kReadConverting, false }, { kReadConverting, true } };
        for (const auto& r : reads)
        {
            SCOPED_TRACE(int(r.kind) * 2 + r.bigEndian);
            Mesh loaded(kMemDefault);
            ReadMeshStream(loaded, r.bigEndian ? big : stored, r.kind, r.bigEndian);
            EXPECT_STREQ(loaded.GetName(), "Cube");
            EXPECT_EQ(loaded.GetVertexCount(), 24u);
            EXPECT_EQ(loaded.GetIndexBuffer(), mesh.GetIndexBuffer());
            // Writing the loaded mesh again and comparing bytes covers every stored field,
            // including those without a check of their own here.
            EXPECT_EQ(WriteMeshStream(loaded, false), stored);
        }
    }

    TEST(MeshSerialization, CompressedLevelsLoadWithinQuantisation)
    {
        for (uint8_t level = 1; level <= 3; ++level)
        {
            SCOPED_TRACE(int(level));
            Mesh mesh(kMemDefault);
            BuildSampleMesh(mesh, kMeshSampleCube);
            mesh.SetMeshCompression(level);
            const std::vector<uint8_t> stored = WriteMeshStream(mesh, false);
            // The plain fields are empty: index bytes 0, skin 0, no vertex data.
            Mesh loaded(kMemDefault);
            ReadMeshStream(loaded, stored, kReadNative);
            // Indices must come back exactly at every level. Only the vertex channels are allowed
            // to lose precision.
            EXPECT_EQ(loaded.GetIndexBuffer(), mesh.GetIndexBuffer());
            // One quantisation step for values spread over a range of 1: n bits give 2^n - 1
            // steps. The tolerance thus tightens or loosens with the bits the level uses for
            // positions.
            const float positionStep = 1.0f / float((1u << GetMeshCompressionBits(level).positions) - 1);
            ExpectNear(Channel(loaded, kShaderChannelVertex), Channel(mesh, kShaderChannelVertex), positionStep);
            ExpectNear(Channel(loaded, kShaderChannelNormal), Channel(mesh, kShaderChannelNormal), 0.05f);
            ExpectNear(Channel(loaded, kShaderChannelTexCoord0), Channel(mesh, kShaderChannelTexCoord0), 0.01f);

            Mesh swapped(kMemDefault);
            ReadMeshStream(swapped, WriteMeshStream(mesh, true), kReadSwapped);
            EXPECT_EQ(swapped.GetIndexBuffer(), mesh.GetIndexBuffer());
            // Tolerance 0 holds here because both streams carry the same quantised values. They
            // may differ from the source mesh but not from each other.
            ExpectNear(Channel(swapped, kShaderChannelVertex), Channel(loaded, kShaderChannelVertex), 0.0f);

            // With the plain option the same mesh stores its plain geometry.
            Mesh plain(kMemDefault);
            // The option is passed to the write and to the read alike. The mesh still has its
            // compression level set, so the exact comparison below shows that the option overrides
            // it.
            ReadMeshStream(plain, WriteMeshStream(mesh, false, 0x4000), kReadNative, false, nullptr, 0x4000);
            EXPECT_EQ(Channel(plain, kShaderChannelVertex), Channel(mesh, kShaderChannelVertex));
        }
    }

    TEST(MeshSerialization, Version5ChannelArraysAndVersion1SubMeshes)
    {
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        const ColorRGBA32 colors[4] = { ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 9, 9, 9), ColorRGBA32(0, 0, 0, 255) };
        mesh.SetColors32(colors, 4);
        mesh.SetWritesVersion5Layout(true);
        TypeTree tree;
        // The tree is generated after the layout switch, so it describes the version-5 fields. The
        // reads below depend on it to find them, as does the byte swap.
        GenerateTypeTree(mesh, tree, 0);
        for (bool bigEndian : { false, true })
        {
            SCOPED_TRACE(bigEndian);
            std::vector<uint8_t> stored = WriteMeshStream(mesh, false);
            if (bigEndian)
            {
                // The index buffer is stored as plain bytes, so a swap guided by the type tree has
                // no 16-bit values to turn there. The indices are swapped in the mesh before
                // writing, and the tree swap then handles the rest of the stream.
                mesh.SwapIndexBufferBytes();
                stored = WriteMeshStream(mesh, false);
                // The second swap restores the mesh at once. Without it the index comparison at
                // the end of the loop would hold the loaded buffer against swapped indices.
                mesh.SwapIndexBufferBytes();
                ASSERT_TRUE(SwapStreamInPlace(tree, stored, true));
            }
            Mesh loaded(kMemDefault);
            ReadMeshStream(loaded, stored, kReadConverting, bigEndian, &tree);
            EXPECT_EQ(loaded.GetVertexCount(), 4u);
            // The mask is compared as a whole, so a channel the load added by mistake fails the
            // test just as a lost one does.
            EXPECT_EQ(loaded.GetAvailableChannels(), 0x0Fu);
            EXPECT_EQ(Channel(loaded, kShaderChannelVertex), Channel(mesh, kShaderChannelVertex));
            EXPECT_EQ(Channel(loaded, kShaderChannelTexCoord0), Channel(mesh, kShaderChannelTexCoord0));
            ColorRGBA32 back[4];
            loaded.GetColors32(back);
            // Colour 1 has four different bytes, 5 to 8, so a load that reordered them inside the
            // colour would show.
            EXPECT_EQ(back[1], colors[1]);
            EXPECT_EQ(loaded.GetIndexBuffer(), mesh.GetIndexBuffer());
        }
    }

    TEST(MeshSerialization, CompressedCasesOfWeightsAndUVInfo)
    {
        Mesh mesh(kMemDefault);
        BuildSampleMesh(mesh, kMeshSampleQuad);
        BoneInfluence skin[4];
        for (BoneInfluence& b : skin)
        {
            for (int k = 0; k < 4; ++k)
            {
                b.weight[k] = 0.25f;
                b.boneIndex[k] = k + 1;
            }
        }
        // Vertex 1 is reset to two equal weights, so the test covers a vertex with unused
        // influences beside those that use all four.
        skin[1] = BoneInfluence();
        skin[1].weight[0] = 0.5f;
        skin[1].weight[1] = 0.5f;
        skin[1].boneIndex[0] = 3;
        skin[1].boneIndex[1] = 7;
        mesh.SetSkin(skin, 4);
        CompressedMesh compressed;
        compressed.Compress(mesh, GetMeshCompressionBits(1));
        Mesh loaded(kMemDefault);
        ASSERT_TRUE(compressed.Decompress(loaded));
        const std::vector<BoneInfluence>& decoded = loaded.GetSkin();
        ASSERT_EQ(decoded.size(), 4u);
        // Weights are stored in 31sts. 0.25 * 31 = 7.75 drops to 7, and the last weight in use
        // takes what is left, 31 - 3 * 7 = 10. For vertex 1, 15.5 drops to 15 and the second
        // weight gets 16. The sum therefore stays 31/31, and the unused weights stay 0.
        EXPECT_FLOAT_EQ(decoded[0].weight[0], 7.0f / 31);
        EXPECT_FLOAT_EQ(decoded[0].weight[2], 7.0f / 31);
        EXPECT_FLOAT_EQ(decoded[0].weight[3], 10.0f / 31);
        EXPECT_EQ(decoded[0].boneIndex[3], 4);
        EXPECT_FLOAT_EQ(decoded[1].weight[0], 15.0f / 31);
        EXPECT_FLOAT_EQ(decoded[1].weight[1], 16.0f / 31);
        EXPECT_EQ(decoded[1].boneIndex[1], 7);
        EXPECT_EQ(decoded[1].weight[2], 0.0f);

        // "m_UVInfo" 0 with 4v items: two uv sets of two components; 2v items: one.
        CompressedMesh twoSets = compressed;
        twoSets.m_UVInfo = 0;
        std::vector<float> uvs(16);
        for (size_t i = 0; i < uvs.size(); ++i)
            uvs[i] = float(i) / 16;
        twoSets.m_UV.Pack(uvs.data(), 16, 4, 1, 16, true);
        Mesh two(kMemDefault);
        ASSERT_TRUE(twoSets.Decompress(two));
        EXPECT_TRUE(two.GetVertexData().HasChannel(kShaderChannelTexCoord1));
        EXPECT_EQ(two.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension, 2);
        float second[8];
        two.GetUV(1, second, 2);
        // The second set starts at item 8, and 8 / 16 = 0.5, so the sets are stored one after the
        // other. Were they interleaved per vertex, this would read item 2, which is 0.125.
        EXPECT_NEAR(second[0], 0.5f, 1e-4f);
        // Eight items for four vertices is 2v, so with "m_UVInfo" still 0 the same object now
        // describes a single set.
        twoSets.m_UV.Pack(uvs.data(), 8, 4, 1, 16, true);
        Mesh one(kMemDefault);
        ASSERT_TRUE(twoSets.Decompress(one));
        EXPECT_FALSE(one.GetVertexData().HasChannel(kShaderChannelTexCoord1));

        // A table that disagrees with the stored items, or ten position items, is corrupt.
        CompressedMesh bad = compressed;
        bad.m_UVInfo = 0x77;
        // This mesh already holds a quad before the damaged data is decoded into it, so the count
        // at the end can show that the refusals did not empty it.
        Mesh untouched(kMemDefault);
        BuildSampleMesh(untouched, kMeshSampleQuad);
        LogCapture log;
        EXPECT_FALSE(bad.Decompress(untouched));
        const float ten[10] = {};
        bad = compressed;
        // Positions come in threes, and ten items cannot be split into whole vertices.
        bad.m_Vertices.Pack(ten, 10, 4, 1, 8, false);
        EXPECT_FALSE(bad.Decompress(untouched));
        // More bone influences than four a vertex: all zero packs at 0 bits, in no bytes, so only
        // the count can give a damaged file away before it is unpacked.
        bad = compressed;
        // 12 position items make 4 vertices, which allow 16 influences. This packs 4 * 12 / 3 + 1
        // = 17, the smallest count that is too many.
        const std::vector<uint32_t> bones(4 * compressed.m_Vertices.GetItemCount() / 3 + 1, 0u);
        bad.m_BoneIndices.Pack(bones.data(), static_cast<uint32_t>(bones.size()));
        EXPECT_FALSE(bad.Decompress(untouched));
        // The list is compared whole: each refusal logs one message, and the successful decodes
        // above fall outside the capture.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "Corrupt compressed mesh", "Corrupt compressed mesh", "Corrupt compressed mesh" }));
        EXPECT_EQ(untouched.GetVertexCount(), 4u);
    }

    TEST(MeshSerialization, ReadsRefuseGeometryThatLeavesItsArrays)
    {
        // Each case pairs the start of the expected message with a function that damages a good
        // quad. The lambdas capture nothing, which lets them convert to plain function pointers.
        const struct { const char* fault; void (*damage)(Mesh&); } cases[] = {
            { "index 2 refers to vertex 4", [](Mesh& m) { const uint16_t t[3] = { 0, 1, 3 }; m.SetTriangles(t, 3, 0, kMeshTriangles, 1);
                                                        // Indices are 16 bits wide, so byte 4 is the low
                                                        // byte of index 2 on a little-endian machine. It
                                                        // turns 3 into 4, one past the quad's last vertex.
                                                        // The byte is written straight into the buffer,
                                                        // after SetTriangles has taken valid indices.
                                                        const_cast<std::vector<uint8_t>&>(m.GetIndexBuffer())[4] = 4; } },
            { "sub-mesh 1 lies outside the index buffer", [](Mesh& m) { m.SetSubMeshCount(2, false);
                                                        const_cast<SubMesh&>(m.GetSubMesh(1)).indexCount = 3; } },
            { "sub-mesh 0 names vertices outside", [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(0)).vertexCount = 9; } },
            { "the skin has 2 entries", [](Mesh& m) { BoneInfluence s[2]; m.SetSkin(s, 2); } },
            { "skin entry 2 has a negative bone index", [](Mesh& m) { BoneInfluence s[4]; s[2].boneIndex[1] = -1; m.SetSkin(s, 4); } },
            { "blend-shape vertex 0 refers to vertex 4", [](Mesh& m) { BlendShapeVertex v; v.index = 4; m.GetBlendShapeDataForEditing().vertices.push_back(v); } },
            { "blend-shape channel 0 lies outside", [](Mesh& m) { MeshBlendShapeChannel c; c.frameCount = 1; m.GetBlendShapeDataForEditing().channels.push_back(c); } },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.fault);
            Mesh mesh(kMemDefault);
            // The refusal message quotes the name, and the loaded mesh can only know it from the
            // stream. The name must therefore be read before the geometry is refused.
            mesh.SetName("Bad");
            BuildSampleMesh(mesh, kMeshSampleQuad);
            c.damage(mesh);
            // The damaged mesh is written as it stands, so the refusal has to come from the read.
            const std::vector<uint8_t> stored = WriteMeshStream(mesh, false);
            Mesh loaded(kMemDefault);
            // The capture starts after the write, so the message looked for below can only come
            // from the load.
            LogCapture log;
            ReadMeshStream(loaded, stored, kReadNative);
            EXPECT_TRUE(log.Contains(std::string("Mesh 'Bad' is refused: ") + c.fault)) << (log.Messages().empty() ? "" : log.Messages()[0]);
            // A refused mesh ends up empty, with neither vertices nor indices, so no half-loaded
            // geometry is left for later code to index into.
            EXPECT_EQ(loaded.GetVertexCount(), 0u);
            EXPECT_TRUE(loaded.GetIndexBuffer().empty());
        }
    }
}
