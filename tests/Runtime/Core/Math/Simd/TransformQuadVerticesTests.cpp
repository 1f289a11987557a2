// Tests of the sprite and quad vertex kernels against the reference loop, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KernelReference.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/TransformQuadVertices.h"
#include "tests/Runtime/Core/Math/MathTestSupport.h"

namespace
{
// Checks the quad vertex transform in two ways: random quads go through TransformQuadVertices and
// through a reference loop, whose output bytes must match, and fixed cases pin the vertex layout
// and the empty range. A QuadCase ties a pair of attribute flags to the reference variant and the
// vertex size they must select. Buffers compared whole are prefilled with the sentinel, so a write
// past the end shows up as a difference.
const uint8_t kQuadSentinel = 0xCD;
const uint32_t kColor = 0x80FF4020u;

struct QuadCase
{
    bool wantNormals;
    bool wantTangents;
    int variant;
    size_t vertexSize;
};

void PrintTo(const QuadCase& c, std::ostream* os)
{
    *os << "variant " << c.variant;
}

class MathTransformQuadVertices : public testing::TestWithParam<QuadCase>
{
};

TEST_P(MathTransformQuadVertices, MatchesReference)
{
    const QuadCase& c = GetParam();
    const size_t kCount = 4 * 9;
    MathTest::Random random(200 + c.variant);
    std::vector<float> in(kCount * 5);
    for (float& f : in)
        f = random.Range(-50.0f, 50.0f);
    Matrix4x4f m = random.Matrix(-2.0f, 2.0f);

    // At 24 bytes a vertex, 36 vertices fill 864 bytes; the 8 bytes after them must keep the
    // sentinel.
    std::vector<uint8_t> expected(kCount * c.vertexSize + 8, kQuadSentinel);
    ASSERT_EQ(kCount * c.vertexSize, KernelReference::TransformQuads(reinterpret_cast<const uint8_t*>(in.data()),
        kCount, m.m_Data, kColor, c.variant, expected.data()));

    std::vector<uint8_t> actual(kCount * c.vertexSize + 8, kQuadSentinel);
    size_t size = TransformQuadVertices(in.data(), in.data() + in.size(), m, actual.data(), kColor, c.wantNormals, c.wantTangents);
    EXPECT_EQ(c.vertexSize, size);
    EXPECT_EQ(expected, actual);
}

// Tangents without normals select the same 24-byte variant as no attributes. Normals add 12 bytes
// and tangents 16 more, hence 36 and 52.
INSTANTIATE_TEST_SUITE_P(Math, MathTransformQuadVertices,
    testing::Values(QuadCase{false, false, 1, 24}, QuadCase{false, true, 1, 24}, QuadCase{true, false, 2, 36},
        QuadCase{true, true, 3, 52}),
    [](const testing::TestParamInfo<QuadCase>& info) {
        return std::string(info.param.wantNormals ? "Normals" : "NoNormals") + (info.param.wantTangents ? "Tangents" : "NoTangents");
    });

TEST(MathTransformQuadVerticesLayout, IdentityGivesFacingNormalAndTangent)
{
    const float in[5] = {1.0f, 2.0f, 3.0f, 0.25f, 0.75f};
    Matrix4x4f identity;
    float out[13];
    TransformQuadVerticesNormalColorTangent(in, in + 5, identity, out, kColor);

    EXPECT_EQ(1.0f, out[0]);
    EXPECT_EQ(2.0f, out[1]);
    EXPECT_EQ(3.0f, out[2]);
    EXPECT_EQ(0.0f, out[3]);
    EXPECT_EQ(0.0f, out[4]);
    EXPECT_EQ(-1.0f, out[5]);
    uint32_t color;
    // The colour fills one float slot as raw bits, so it is copied out and compared as an integer.
    std::memcpy(&color, &out[6], 4);
    EXPECT_EQ(kColor, color);
    EXPECT_EQ(0.25f, out[7]);
    EXPECT_EQ(0.75f, out[8]);
    EXPECT_EQ(1.0f, out[9]);
    EXPECT_EQ(0.0f, out[10]);
    EXPECT_EQ(0.0f, out[11]);
    EXPECT_EQ(-1.0f, out[12]);
}

TEST(MathTransformQuadVerticesLayout, EmptyRangeWritesNothing)
{
    const float in[5] = {};
    uint8_t out[52];
    std::memset(out, kQuadSentinel, sizeof(out));
    Matrix4x4f identity;
    TransformQuadVerticesNormalColorTangent(in, in, identity, out, kColor);
    for (uint8_t b : out)
        ASSERT_EQ(kQuadSentinel, b);
}
}
