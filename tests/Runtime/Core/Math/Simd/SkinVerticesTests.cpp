// Tests of the skinning kernels: bit-for-bit against the reference loop, exact identities, and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KernelReference.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SkinVertices.h"
#include "tests/Runtime/Core/Math/MathTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
// Runs SkinVertices over nine combinations of bone count and vertex layout, checking its output,
// its refusals and that a refused call writes nothing. MakeInfluences builds one set of random
// influences in two forms, records for the kernel and flat arrays for KernelReference::Skin, so
// both sides skin the same data. Output buffers are often prefilled with kSentinel, which shows
// any float written where none should be. A last test covers GetSkinVerticesFunc and requests that
// match no kernel.
const float kSentinel = -12345.0f;

// vertexFloats must agree with the flags: 3 for a position, 6 with a normal, 10 with a normal and
// a four-float tangent. The tests size their buffers from it.
struct SkinCase
{
    int bones;
    bool hasNormals;
    bool hasTangents;
    int vertexFloats;
};

// Influence records in the kernel layout, plus the same data as flat arrays for the reference.
struct Influences
{
    std::vector<int32_t> indices;
    std::vector<float> weights;
    std::vector<int32_t> single;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence4> four;

    // Returns the array whose record type fits the bone count; the pointer is valid only while the
    // vectors are neither changed nor destroyed. Anything other than 1 or 2 selects the four-bone
    // records.
    const void* Records(int bones) const
    {
        return bones == 1 ? static_cast<const void*>(single.data())
            : (bones == 2 ? static_cast<const void*>(two.data()) : static_cast<const void*>(four.data()));
    }
};

// Fills the flat arrays and the one record array that matches bones, leaving the other two empty,
// so Records must be called with the same count. bones must be 1, 2 or 4. In the flat arrays
// vertex v starts at v * bones: with two bones, vertex 3 owns entries 6 and 7.
Influences MakeInfluences(MathTest::Random& random, int bones, size_t count, int boneCount)
{
    Influences result;
    for (size_t v = 0; v < count; ++v)
    {
        int32_t index[4];
        float weight[4];
        for (int k = 0; k < bones; ++k)
        {
            // The modulo keeps indices within 0 to boneCount - 1, so each influence made here is
            // valid until a test spoils it.
            index[k] = static_cast<int32_t>(random.Engine()() % static_cast<unsigned>(boneCount));
            // Weights are drawn independently and need not sum to 1; the kernel must apply them as
            // given, like the reference.
            weight[k] = random.Range(0.0f, 1.0f);
            result.indices.push_back(index[k]);
            result.weights.push_back(weight[k]);
        }
        if (bones == 1)
            result.single.push_back(index[0]);
        else if (bones == 2)
            result.two.push_back(BoneInfluence2{{weight[0], weight[1]}, {index[0], index[1]}});
        else
            result.four.push_back(BoneInfluence4{{weight[0], weight[1], weight[2], weight[3]}, {index[0], index[1], index[2], index[3]}});
    }
    return result;
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter when a test fails.
void PrintTo(const SkinCase& c, std::ostream* os)
{
    *os << c.bones << " bones, " << c.vertexFloats << " floats per vertex";
}

class MathSkinVertices : public testing::TestWithParam<SkinCase>
{
};

TEST_P(MathSkinVertices, MatchesReferenceBitForBit)
{
    const SkinCase& c = GetParam();
    const size_t kCount = 101;
    const int kBoneCount = 23;
    // Each combination gets its own seed, from 313 for one bone and 3 floats to 350 for four bones
    // and 10 floats.
    MathTest::Random random(300 + c.bones * 10 + c.vertexFloats);

    std::vector<Matrix4x4f> bones(kBoneCount);
    for (Matrix4x4f& bone : bones)
        bone = random.Matrix(-2.0f, 2.0f);
    Influences influences = MakeInfluences(random, c.bones, kCount, kBoneCount);
    std::vector<float> in(kCount * c.vertexFloats);
    for (float& f : in)
        f = random.Range(-10.0f, 10.0f);

    // Both buffers end in four spare sentinel floats. The comparison covers them too, so a kernel
    // that writes a little past the last vertex fails.
    std::vector<float> expected(in.size() + 4, kSentinel);
    KernelReference::Skin(bones[0].m_Data, influences.indices.data(), influences.weights.data(), c.bones, in.data(),
        kCount, c.vertexFloats, expected.data());

    std::vector<float> actual(in.size() + 4, kSentinel);
    ASSERT_TRUE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), kBoneCount, in.data(),
        in.data() + in.size(), influences.Records(c.bones), actual.data()));
    EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)));

    // In place: every input of a vertex is read before its output is written.
    std::vector<float> inPlace = in;
    ASSERT_TRUE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), kBoneCount, inPlace.data(),
        inPlace.data() + inPlace.size(), influences.Records(c.bones), inPlace.data()));
    // Only the vertex data is compared, since this buffer has no spare floats at its end.
    EXPECT_EQ(0, std::memcmp(expected.data(), inPlace.data(), inPlace.size() * sizeof(float)));
}

TEST_P(MathSkinVertices, IdentityBonesReproduceAndWeightsScale)
{
    const SkinCase& c = GetParam();
    const size_t kCount = 8;
    MathTest::Random random(400 + c.bones);
    std::vector<Matrix4x4f> bones(3); // identities
    std::vector<float> in(kCount * c.vertexFloats);
    for (float& f : in)
        f = random.Range(-10.0f, 10.0f);

    // Equal weights summing to 1 on identical matrices blend back to the identity exactly.
    Influences influences;
    // All three record forms are filled by hand and Records picks the one in use. The four-bone
    // record names bone 1 twice, so a repeated bone must count with both weights.
    for (size_t v = 0; v < kCount; ++v)
    {
        influences.single.push_back(1);
        influences.two.push_back(BoneInfluence2{{0.5f, 0.5f}, {0, 2}});
        influences.four.push_back(BoneInfluence4{{0.25f, 0.25f, 0.25f, 0.25f}, {2, 1, 0, 1}});
    }
    std::vector<float> out(in.size());
    ASSERT_TRUE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), 3, in.data(), in.data() + in.size(),
        influences.Records(c.bones), out.data()));
    // Exact equality is fair: 0.25, 0.5, 0.75 and 1 are exact floats, so four quarter weights
    // rebuild the identity without rounding.
    EXPECT_EQ(in, out);

    // One-bone records are bare indices with no weight to scale.
    if (c.bones == 1)
        return;
    // Weights summing to 0.5 halve positions, normals and tangent xyz; they are not renormalised.
    for (BoneInfluence2& r : influences.two)
        r.weight[0] = r.weight[1] = 0.25f;
    for (BoneInfluence4& r : influences.four)
        r.weight[0] = r.weight[1] = r.weight[2] = r.weight[3] = 0.125f;
    ASSERT_TRUE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), 3, in.data(), in.data() + in.size(),
        influences.Records(c.bones), out.data()));
    for (size_t i = 0; i < in.size(); ++i)
    {
        // In the 10-float layout the tangent's w is float 9 of each vertex, so floats 9, 19, 29
        // and so on pass through unscaled. Halving the others is exact.
        bool isTangentW = c.vertexFloats == 10 && i % 10 == 9;
        ASSERT_EQ(isTangentW ? in[i] : in[i] * 0.5f, out[i]) << "float " << i;
    }
}

TEST_P(MathSkinVertices, RefusesOutOfRangeBoneIndicesWithoutWriting)
{
    const SkinCase& c = GetParam();
    const size_t kCount = 5;
    MathTest::Random random(500 + c.bones);
    std::vector<Matrix4x4f> bones(4);
    std::vector<float> in(kCount * c.vertexFloats, 1.0f);
    // With four bones the valid indices are 0 to 3, so these are the nearest bad values on either
    // side.
    const int32_t badIndices[] = {4, -1};
    for (int32_t bad : badIndices)
    {
        Influences influences = MakeInfluences(random, c.bones, kCount, 4);
        // The last influence of the last vertex is the bad one: every earlier vertex would have been fine.
        if (c.bones == 1)
            influences.single.back() = bad;
        else if (c.bones == 2)
            influences.two.back().boneIndex[1] = bad;
        else
            influences.four.back().boneIndex[3] = bad;

        std::vector<float> out(in.size(), kSentinel);
        LogCapture log;
        EXPECT_FALSE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), 4, in.data(), in.data() + in.size(),
            influences.Records(c.bones), out.data()));
        EXPECT_TRUE(log.Contains("out of range")) << "index " << bad;
        // Untouched sentinels show that all indices are checked before the first vertex is
        // written; checking vertex by vertex would leave four skinned vertices behind.
        for (float f : out)
            ASSERT_EQ(kSentinel, f);
    }
}

TEST_P(MathSkinVertices, EmptyAndPartialRanges)
{
    const SkinCase& c = GetParam();
    std::vector<Matrix4x4f> bones(1);
    std::vector<float> in(2 * c.vertexFloats, 1.0f);
    MathTest::Random random(600);
    Influences influences = MakeInfluences(random, c.bones, 2, 1);
    std::vector<float> out(in.size(), kSentinel);

    // An end equal to the start means zero vertices, which succeeds and writes nothing.
    EXPECT_TRUE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), 1, in.data(), in.data(),
        influences.Records(c.bones), out.data()));
    LogCapture log;
    // One float short of two vertices: with 3 floats each, 5 floats hold one vertex and 2 left
    // over. The whole call is refused, and not even the complete vertex is skinned.
    EXPECT_FALSE(SkinVertices(c.bones, c.hasNormals, c.hasTangents, bones.data(), 1, in.data(), in.data() + in.size() - 1,
        influences.Records(c.bones), out.data()));
    EXPECT_TRUE(log.Contains("whole number"));
    for (float f : out)
        ASSERT_EQ(kSentinel, f);
}

std::vector<SkinCase> AllSkinCases()
{
    std::vector<SkinCase> cases;
    // These are the bone counts that have kernels; with three layouts each they give nine cases.
    for (int bones : {1, 2, 4})
    {
        cases.push_back({bones, false, false, 3});
        cases.push_back({bones, true, false, 6});
        cases.push_back({bones, true, true, 10});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Math, MathSkinVertices, testing::ValuesIn(AllSkinCases()),
    [](const testing::TestParamInfo<SkinCase>& info) {
        // Builds names such as 4BonesPositionNormalTangent. GoogleTest needs them unique and
        // limited to letters, digits and underscores.
        const char* channels = info.param.hasTangents ? "PositionNormalTangent" : (info.param.hasNormals ? "PositionNormal" : "Position");
        return std::to_string(info.param.bones) + "Bones" + channels;
    });

TEST(MathSkinVerticesSelection, InvalidRequestsSkinNothing)
{
    EXPECT_EQ(&SkinVertices1BonePosition, GetSkinVerticesFunc(1, false, false));
    EXPECT_EQ(&SkinVertices2BonesPositionNormal, GetSkinVerticesFunc(2, true, false));
    EXPECT_EQ(&SkinVertices4BonesPositionNormalTangent, GetSkinVerticesFunc(4, true, true));
    // Tangents are supported only together with normals, and bone counts 3 and 0 have no kernel,
    // so each of these yields null.
    EXPECT_EQ(nullptr, GetSkinVerticesFunc(4, false, true));
    EXPECT_EQ(nullptr, GetSkinVerticesFunc(3, true, true));
    EXPECT_EQ(nullptr, GetSkinVerticesFunc(0, false, false));

    Matrix4x4f bone;
    float in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    float out[10] = {};
    int32_t index = 0;
    EXPECT_FALSE(SkinVertices(1, false, true, &bone, 1, in, in + 10, &index, out));
    // The range holds exactly one position-only vertex, so the bone count alone is the reason for
    // refusal.
    EXPECT_FALSE(SkinVertices(3, false, false, &bone, 1, in, in + 3, &index, out));
    // out started as zeros and no input is zero, so a vertex copied by either refused call would
    // show.
    for (float f : out)
        EXPECT_EQ(0.0f, f);
}
}
