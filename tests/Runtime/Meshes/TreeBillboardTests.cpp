// Tree billboards: the instance geometry handed to dynamic batching and the camera-facing vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/TreeBillboards.h"
#include "Runtime/Vertex/BillboardInstances.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Corners are x, y pairs, so 8 floats make 4 vertices. The quad splits into two triangles
    // along the edge from corner 0 to corner 2.
    const float kQuadCorners[8] = { -1, 0, 1, 0, 1, 1, -1, 1 };
    const uint16_t kQuadIndices[6] = { 0, 1, 2, 0, 2, 3 };
    // Three vertices and three indices: the odd index count leaves a half-filled word when indices
    // are packed in pairs.
    const float kTriangleCorners[6] = { 0, 0, 1, 0, 0.5f, 1 };
    const uint16_t kTriangleIndices[3] = { 0, 1, 2 };

    BillboardData Billboard(const float* corners, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount)
    {
        BillboardData data{};
        data.vertices = corners;
        data.vertexCount = vertexCount;
        data.indices = indices;
        data.indexCount = indexCount;
        return data;
    }

    BillboardInstance Instance(float x, uint32_t dataIndex, uint32_t tag)
    {
        BillboardInstance instance{};
        // Three different components, (1, 2, -1) for x = 1, so swapped or repeated ones would show
        // in the comparison.
        instance.position[0] = x;
        instance.position[1] = 2.0f * x;
        instance.position[2] = -x;
        // The billboard's index sits in the top 8 bits and the tag below it: index 1 with tag 8
        // gives 0x01000008. A tag must stay under 1 << 24 or it would change the index.
        instance.packed = (dataIndex << 24) | tag;
        // Tag 7 gives 70 to 73, so no value is shared between instances with different tags.
        for (uint32_t k = 0; k < 4; ++k)
            instance.extra[k] = tag * 10 + k;
        return instance;
    }

    Matrix4x4f Columns(const Vector3f& x, const Vector3f& y, const Vector3f& z)
    {
        Matrix4x4f m;
        // Each group of four is one column: the x, y and z axes, then the position. The position
        // (5, 6, 7) is nonzero so that it would disturb the results if it leaked into the
        // directions, which must not depend on it.
        const float data[16] = { x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 5, 6, 7, 1 };
        std::memcpy(m.m_Data, data, sizeof(data));
        return m;
    }
}

TEST(TreeBillboards, InstancesRepeatTheirBillboardsRebased)
{
    const BillboardData data[2] = { Billboard(kQuadCorners, 4, kQuadIndices, 6), Billboard(kTriangleCorners, 3, kTriangleIndices, 3) };
    // Billboard 0 is used again after billboard 1, so the third instance needs the quad's own
    // indices rebased on a later vertex.
    const BillboardInstance instances[3] = { Instance(1, 0, 7), Instance(2, 1, 8), Instance(3, 0, 9) };
    // Seven words get written, 3 for each quad and 1 for the triangle; the eighth is a guard.
    std::vector<uint32_t> indices(8, 0xDEADBEEF);
    // The instances need 4 + 3 + 4 = 11 vertices; the twelfth is a guard.
    std::vector<BillboardVertex> vertices(12);
    std::memset(vertices.data(), 0xAB, vertices.size() * sizeof(BillboardVertex));
    // 29 words: the integer part of 29 / 8 is 3 instances.
    ASSERT_EQ(FillBillboardInstances(vertices.data(), indices.data(), 100, data, 2, instances, 29), 3);

    // Two indices a word, plus base in both halves; the triangle's odd last index is dropped.
    const auto pair = [](uint32_t a, uint32_t b) { return a | (b << 16); };
    // The base grows by the vertices already written, not by the indices: 100 for the first quad,
    // 104 for the triangle, 107 for the last quad. The triangle's third index, 106, is the one
    // that is missing.
    EXPECT_EQ(indices, (std::vector<uint32_t>{ pair(100, 101), pair(102, 100), pair(102, 103), pair(104, 105), pair(107, 108),
        pair(109, 107), pair(109, 110), 0xDEADBEEF }));

    // These three tables give, for each output vertex, its billboard, its instance and its corner
    // within the billboard. Vertex 8, for example, is corner 1 of instance 2, which uses billboard
    // 0.
    const uint32_t dataOf[11] = { 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0 };
    const uint32_t instanceOf[11] = { 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2 };
    const uint32_t cornerOf[11] = { 0, 1, 2, 3, 0, 1, 2, 0, 1, 2, 3 };
    for (size_t v = 0; v < 11; ++v)
    {
        const BillboardVertex& out = vertices[v];
        const BillboardInstance& instance = instances[instanceOf[v]];
        const float* corners = data[dataOf[v]].vertices;
        // Compared as bytes: the instance's fields must arrive unchanged in each of its vertices,
        // and only the corner varies.
        EXPECT_EQ(std::memcmp(out.position, instance.position, sizeof(out.position)), 0) << v;
        EXPECT_EQ(out.packed, instance.packed) << v;
        EXPECT_EQ(out.corner[0], corners[2 * cornerOf[v]]) << v;
        EXPECT_EQ(out.corner[1], corners[2 * cornerOf[v] + 1]) << v;
        EXPECT_EQ(std::memcmp(out.extra, instance.extra, sizeof(out.extra)), 0) << v;
    }
    const uint8_t* tail = reinterpret_cast<const uint8_t*>(&vertices[11]);
    for (size_t b = 0; b < sizeof(BillboardVertex); ++b)
        ASSERT_EQ(tail[b], 0xAB) << "nothing past the last vertex";
}

TEST(TreeBillboards, InstancesNamingMissingBillboardsWriteNothing)
{
    const BillboardData data[1] = { Billboard(kQuadCorners, 4, kQuadIndices, 6) };
    // The first instance is valid and only the second names a missing billboard, yet the whole
    // call must write nothing. The indices therefore have to be checked before the first write.
    const BillboardInstance instances[2] = { Instance(1, 0, 1), Instance(2, 1, 2) };
    std::vector<uint32_t> indices(6, 0xDEADBEEF);
    std::vector<BillboardVertex> vertices(8);
    std::memset(vertices.data(), 0xAB, vertices.size() * sizeof(BillboardVertex));
    // Has to exist before the call whose message it captures.
    LogCapture log;
    EXPECT_EQ(FillBillboardInstances(vertices.data(), indices.data(), 0, data, 1, instances, 16), 0);
    EXPECT_TRUE(log.Contains("names billboard 1 of 1"));
    EXPECT_EQ(indices, std::vector<uint32_t>(6, 0xDEADBEEF));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(vertices.data())[0], 0xAB);
    // Fewer than 8 words hold no instance; a billboard with one index writes no index word.
    const BillboardData single[1] = { Billboard(kQuadCorners, 1, kQuadIndices, 1) };
    EXPECT_EQ(FillBillboardInstances(vertices.data(), indices.data(), 0, single, 1, instances, 7), 0);
    // Eight words cover the first instance only, so the second one's missing billboard is not
    // reached and the call succeeds.
    EXPECT_EQ(FillBillboardInstances(vertices.data(), indices.data(), 0, single, 1, instances, 8), 1);
    EXPECT_EQ(indices[0], 0xDEADBEEF);
}

TEST(TreeBillboards, CameraFacingVectors)
{
    const float s = std::sqrt(0.5f);
    // In each row the tangent is (-normal.z, 0, normal.x), and the angle is that of the normal in
    // the xz plane, measured from x towards z. For a vertical view the z column has no horizontal
    // part, so the expected tangent is the x column: turned by 45 degrees it is (s, 0, s), giving
    // the normal (s, 0, -s) and the angle 1.75 pi.
    const struct
    {
        const char* what;
        Matrix4x4f cameraToWorld;
        Vector3f tangent, normal;
        float angle;
    } cases[] = {
        { "looking along z", Columns(Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)), Vector3f(-1, 0, 0), Vector3f(0, 0, 1),
            0.5f * kPI },
        { "looking along x", Columns(Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0)), Vector3f(0, 0, 1), Vector3f(1, 0, 0),
            0.0f },
        { "looking down y: its x axis", Columns(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)), Vector3f(1, 0, 0),
            Vector3f(0, 0, -1), 1.5f * kPI },
        { "looking up y, turned", Columns(Vector3f(s, 0, s), Vector3f(s, 0, -s), Vector3f(0, 1, 0)), Vector3f(s, 0, s),
            Vector3f(s, 0, -s), 1.75f * kPI },
        { "tilted down along z", Columns(Vector3f(1, 0, 0), Vector3f(0, s, s), Vector3f(0, -s, s)), Vector3f(-1, 0, 0),
            Vector3f(0, 0, 1), 0.5f * kPI },
    };
    for (const auto& c : cases)
    {
        const BillboardCameraFacing facing = ComputeBillboardCameraFacing(c.cameraToWorld);
        EXPECT_NEAR(Magnitude(facing.tangent - c.tangent), 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(Magnitude(facing.normal - c.normal), 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(facing.xzAngle, c.angle, 1e-5f) << c.what;
        // The tolerance above would let a tiny negative angle pass in the row that expects 0; this
        // does not.
        EXPECT_GE(facing.xzAngle, 0.0f) << c.what;
    }

    ShaderPropertyBlock block;
    // Row 2 looks straight down, so its expected values are whole axes and can be compared
    // exactly.
    SetBillboardCameraFacingProperties(cases[2].cameraToWorld, block);
    const float* tangent = block.GetVector(MakePropertyName("_BillboardTangent"));
    const float* normal = block.GetVector(MakePropertyName("_BillboardNormal"));
    const float* angle = block.GetFloat(MakePropertyName("_CameraXZAngle"));
    // Stops here if a property was not set, since the pointers are read below.
    ASSERT_TRUE(tangent != nullptr && normal != nullptr && angle != nullptr);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], 0.0f);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_NEAR(*angle, 1.5f * kPI, 1e-5f);
}
