// Blend shapes and CPU skinning: frame weights and their interpolation, the general kernels against
// a scalar reference at every stride they take, the packed kernels' floats, the skin job's paths and
// the inputs it refuses, and jobs prepared from a mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinMeshInfo.h"
#include "Runtime/Meshes/SkinPreparation.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A vertex stream: positions at 0, normals and tangents where given, other bytes filled with a
    // marker that skinning must leave alone.
    struct Layout
    {
        // Strides and offsets are in bytes. The helpers divide them by 4 to index floats, so they
        // have to be multiples of 4.
        int32_t stride;
        bool normals;
        bool tangents;
        int32_t normalOffset;
        int32_t tangentOffset;
    };

    // Far from any value MakeVertices computes for the small counts used here, so a gap that was
    // written to, or a channel that was not, stands out.
    const float kMarker = -777.0f;

    // Each vertex gets different values, so a kernel that reads the wrong vertex gives a wrong
    // result. Vertex 2, for example, is at (2.5, -0.5, 1).
    std::vector<float> MakeVertices(const Layout& layout, int32_t count)
    {
        std::vector<float> v(size_t(layout.stride / 4) * size_t(count), kMarker);
        for (int32_t i = 0; i < count; ++i)
        {
            float* base = v.data() + size_t(i) * size_t(layout.stride / 4);
            const float f = float(i);
            const float p[3] = { 0.5f + f, -1.0f + 0.25f * f, 2.0f - 0.5f * f };
            std::memcpy(base, p, sizeof(p));
            // Channels that do not fit the vertex (layouts the kernels refuse) are left out.
            if (layout.normals && layout.normalOffset + 12 <= layout.stride)
            {
                // The normals are not kept at unit length: vertex 0 has (0, 0.6, 0.8), vertex 1
                // has (0, 0.6, 0.7). Skinning is compared as a plain matrix product, so the length
                // does not matter.
                const float n[3] = { 0.0f, 0.6f, 0.8f - 0.1f * f };
                std::memcpy(base + layout.normalOffset / 4, n, sizeof(n));
            }
            // Tangents are written only together with normals; a layout with tangents alone keeps
            // the marker in those bytes.
            if (layout.normals && layout.tangents && layout.tangentOffset + 16 <= layout.stride)
            {
                // The sign in w alternates from vertex to vertex, so a w that is dropped,
                // transformed or taken from a neighbour is noticed.
                const float t[4] = { 1.0f, 0.1f * f, 0.0f, i % 2 == 0 ? 1.0f : -1.0f };
                std::memcpy(base + layout.tangentOffset / 4, t, sizeof(t));
            }
        }
        return v;
    }

    // A rotation about z by 0.3 + 0.4 * i radians, a uniform scale of 1 + 0.1 * i and a
    // translation of (i, -0.5 * i, 2). Even Bone(0) is not the identity, so a skipped matrix
    // changes the result.
    Matrix4x4f Bone(int i)
    {
        Matrix4x4f m;
        const float a = 0.3f + 0.4f * float(i);
        const float c = std::cos(a), s = std::sin(a);
        const float scale = 1.0f + 0.1f * float(i);
        // Four floats a column, with the translation in the last column, elements 12 to 14.
        const float columns[16] = { c * scale, s * scale, 0, 0, -s * scale, c * scale, 0, 0, 0, 0, scale, 0,
            float(i), -0.5f * float(i), 2.0f, 1 };
        std::memcpy(m.m_Data, columns, sizeof(columns));
        return m;
    }

    // Column-major a * b, written out.
    Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
            {
                // Summed in double and rounded once, so the reference adds little error of its own
                // to the comparison.
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += double(a.m_Data[k * 4 + row]) * double(b.m_Data[col * 4 + k]);
                r.m_Data[col * 4 + row] = float(sum);
            }
        return r;
    }

    // 4, 16 or 32 bytes a vertex; bone indices cycle through boneCount.
    std::vector<uint8_t> MakeInfluences(int bones, int32_t count, int boneCount)
    {
        // A record holds all its weights and then all its indices; with one bone it is the index
        // alone. For two bones of three, vertex 2 gets the weights 0.7 and 0.3 and the indices 2
        // and 0.
        std::vector<uint8_t> bytes;
        auto put = [&](const void* p) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + 4); };
        for (int32_t v = 0; v < count; ++v)
        {
            if (bones == 1)
            {
                const int32_t index = v % boneCount;
                put(&index);
                continue;
            }
            // Each set sums to 1 and its weights differ, so pairing a weight with the wrong bone
            // changes the blended matrix.
            const float two[2] = { 0.7f, 0.3f };
            const float four[4] = { 0.4f, 0.3f, 0.2f, 0.1f };
            for (int k = 0; k < bones; ++k)
                put(bones == 2 ? &two[k] : &four[k]);
            for (int k = 0; k < bones; ++k)
            {
                const int32_t index = (v + k) % boneCount;
                put(&index);
            }
        }
        return bytes;
    }

    // The scalar reference, in double precision.
    void ReferenceSkin(const Layout& layout, const std::vector<float>& in, int32_t count, int bones, const std::vector<uint8_t>& influences,
        const std::vector<Matrix4x4f>& matrices, std::vector<float>& out)
    {
        // Writes three floats a channel and nothing else. The caller has to pass out as a copy of
        // the input, which supplies the tangent's w and the bytes between channels.
        const size_t stride = size_t(layout.stride / 4);
        // 4, 16 or 32 bytes, matching what MakeInfluences writes for 1, 2 or 4 bones.
        const size_t recordSize = bones == 1 ? 4 : size_t(bones) * 8;
        for (int32_t v = 0; v < count; ++v)
        {
            // The weighted matrices are summed first and the vertex is transformed once by the
            // sum, which serves the position, normal and tangent alike.
            double m[16] = {};
            const uint8_t* record = influences.data() + size_t(v) * recordSize;
            for (int k = 0; k < bones; ++k)
            {
                // A one-bone record stores no weight, so the bone counts in full.
                float w = 1.0f;
                int32_t index;
                if (bones == 1)
                    std::memcpy(&index, record, 4);
                else
                {
                    std::memcpy(&w, record + 4 * k, 4);
                    std::memcpy(&index, record + 4 * bones + 4 * k, 4);
                }
                for (int e = 0; e < 16; ++e)
                    m[e] += double(w) * double(matrices[size_t(index)].m_Data[e]);
            }
            // Takes an offset in floats. Points get the translation and directions do not; normals
            // go through the same matrix and are not normalized again.
            auto apply = [&](size_t at, bool point) {
                const float* src = in.data() + size_t(v) * stride + at;
                float* dst = out.data() + size_t(v) * stride + at;
                for (int j = 0; j < 3; ++j)
                    dst[j] = float(m[j] * src[0] + m[4 + j] * src[1] + m[8 + j] * src[2] + (point ? m[12 + j] : 0.0));
            };
            apply(0, true);
            if (layout.normals)
                apply(size_t(layout.normalOffset / 4), false);
            if (layout.normals && layout.tangents)
                apply(size_t(layout.tangentOffset / 4), false);
        }
    }

    // A skin job over caller-owned arrays.
    SkinMeshInfo MakeInfo(const Layout& layout, const void* in, void* out, int32_t count, int bones, const void* influences,
        Matrix4x4f* matrices, int32_t boneCount)
    {
        // Value-initialized, so a test that sets no blend shapes or mapped destination has none.
        // The info only borrows the arrays, which must outlive the job.
        SkinMeshInfo info{};
        info.bonesPerVertex = bones;
        info.influences = influences;
        info.boneCount = boneCount;
        info.inVertices = in;
        info.outVertices = out;
        info.inStride = layout.stride;
        info.outStride = layout.stride;
        info.normalOffset = layout.normalOffset;
        info.tangentOffset = layout.tangentOffset;
        info.hasNormals = layout.normals;
        info.hasTangents = layout.tangents;
        info.vertexCount = count;
        info.boneMatrices = matrices;
        return info;
    }

    // The tolerance grows with the expected value: 1e-5 near 0, about 1e-4 at 9. A fatal failure
    // returns from this helper alone, and the calling test goes on.
    void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
    {
        // Checked first because the loop indexes both arrays by the size of actual.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR(actual[i], expected[i], 1e-5f * (1.0f + std::fabs(expected[i]))) << what << " float " << i;
    }

    // Blend-shape data whose frame f moves vertex 0 by 10^f along x (position), y (normal) and z
    // (tangent), so the result tells each frame's weight apart.
    struct Frame
    {
        // The channel weight at which the frame applies in full; a single frame of 100 at weight
        // 50 applies by half.
        float fullWeight;
        bool normals;
        bool tangents;
        // The vertex the frame moves, which may lie past the mesh's vertices to test that case.
        uint32_t index;
    };

    BlendShapeData MakeBlendShapes(const std::vector<std::vector<Frame>>& channels)
    {
        BlendShapeData data;
        // Counts on across channels and does not restart, so frames in different channels stay
        // distinguishable too: two channels of one frame each move by 1 and 10.
        int f = 0;
        for (const std::vector<Frame>& frames : channels)
        {
            MeshBlendShapeChannel channel;
            // Taken before the channel's frames are added, so it is the index of the first of
            // them.
            channel.frameIndex = int32_t(data.shapes.size());
            channel.frameCount = int32_t(frames.size());
            data.channels.push_back(channel);
            for (const Frame& frame : frames)
            {
                const float d = std::pow(10.0f, float(f++));
                MeshBlendShape shape;
                // One vertex is stored for each frame, so this equals the frame's own index in
                // shapes.
                shape.firstVertex = uint32_t(data.vertices.size());
                shape.vertexCount = 1;
                shape.hasNormals = frame.normals;
                shape.hasTangents = frame.tangents;
                data.shapes.push_back(shape);
                data.fullWeights.push_back(frame.fullWeight);
                BlendShapeVertex vertex;
                // Each channel moves along a different axis, so a delta added to the wrong
                // attribute lands on a float that should not change.
                vertex.vertex = Vector3f(d, 0, 0);
                vertex.normal = Vector3f(0, d, 0);
                vertex.tangent = Vector3f(0, 0, d);
                vertex.index = frame.index;
                data.vertices.push_back(vertex);
            }
        }
        return data;
    }

    // Position, normal and tangent back to back: 12 + 12 + 16 bytes fill the 40 with no gap.
    const Layout kFullLayout = { 40, true, true, 12, 24 };

    struct SkinTest : testing::Test
    {
        // Resets the record of messages that are logged once, so a message an earlier test caused
        // can appear again in this one.
        void SetUp() override { ClearLogMessagesOnce(); }
    };
}

TEST(BlendShapes, FrameWeightsInterpolateAndClamp)
{
    const Frame one = { 100, true, true, 0 };
    const struct
    {
        const char* what;
        std::vector<Frame> frames;
        float weight;
        // The share of each frame in the result. For full weights 10, 20 and 40 at weight 35, the
        // last two frames share it: (35 - 20) / (40 - 20) = 0.75 for the third and 0.25 for the
        // second.
        std::vector<float> applied; // per frame
    } cases[] = {
        { "below the epsilon", { one }, 0.00005f, { 0 } },
        { "half of a single frame", { one }, 50, { 0.5f } },
        { "a single frame clamps at 1", { one }, 150, { 1 } },
        { "between two frames", { { 50, true, true, 0 }, { 100, true, true, 0 } }, 75, { 0.5f, 0.5f } },
        { "below the first frame", { { 50, true, true, 0 }, { 100, true, true, 0 } }, 25, { 0.5f, 0 } },
        { "at the second frame", { { 50, true, true, 0 }, { 100, true, true, 0 } }, 100, { 0, 1 } },
        { "past the last frame", { { 50, true, true, 0 }, { 100, true, true, 0 } }, 150, { 0, 1 } },
        { "three frames", { { 10, true, true, 0 }, { 20, true, true, 0 }, { 40, true, true, 0 } }, 35, { 0, 0.25f, 0.75f } },
        { "a full weight of 0", { { 0, true, true, 0 } }, 30, { 1 } },
        { "a first full weight of 0 of two", { { 0, true, true, 0 }, { 60, true, true, 0 } }, 30, { 0.5f, 0.5f } },
        { "two equal full weights", { { 40, true, true, 0 }, { 40, true, true, 0 }, { 80, true, true, 0 } }, 40, { 0, 1, 0 } },
        { "a vertex index past the vertices", { { 100, true, true, 3 } }, 100, { 0 } },
    };
    const std::vector<float> source = MakeVertices(kFullLayout, 3);
    for (const auto& c : cases)
    {
        const BlendShapeData data = MakeBlendShapes({ c.frames });
        BlendShapeInput input;
        input.vertices = source.data();
        input.stride = 40;
        input.vertexCount = 3;
        input.normalOffset = 12;
        input.tangentOffset = 24;
        input.hasNormals = input.hasTangents = true;
        // A single channel, so a single weight; the pointer refers into the case table, which
        // outlives the call.
        input.weights = &c.weight;
        input.weightCount = 1;
        input.blendShapes = &data;
        // Starts at zero, not as a copy of the source, so the comparison at the end also shows
        // that unmoved vertices and the tangent's w are written.
        std::vector<float> out(source.size(), 0.0f);
        ApplyBlendShapes(input, out.data());
        // Adds up the frames' moves. The three-frame case at weight 35 gives 0 * 1 + 0.25 * 10 +
        // 0.75 * 100 = 77.5.
        float expected = 0;
        for (size_t f = 0; f < c.applied.size(); ++f)
            expected += c.applied[f] * std::pow(10.0f, float(f));
        // Vertex 0 takes floats 0 to 9. The position moves in x at 0, the normal in y at 3 + 1 = 4
        // and the tangent in z at 6 + 2 = 8.
        EXPECT_NEAR(out[0] - source[0], expected, 1e-4f) << c.what << ": position";
        EXPECT_NEAR(out[4] - source[4], expected, 1e-4f) << c.what << ": normal";
        EXPECT_NEAR(out[8] - source[8], expected, 1e-4f) << c.what << ": tangent";
        // Only vertex 0 moves; the tangent's w and nothing else changes.
        out[0] = source[0];
        out[4] = source[4];
        out[8] = source[8];
        EXPECT_EQ(out, source) << c.what;
    }
}

TEST(BlendShapes, ChannelsAddAndFramesApplyOnlyTheirChannels)
{
    // Two channels, one with positions only and one with normals but no tangents, on vertices with
    // normals and tangents; a third weight past the channels is ignored, as is a channel whose frames
    // lie outside the data.
    BlendShapeData data = MakeBlendShapes({ { { 100, false, false, 1 } }, { { 100, true, false, 1 } } });
    MeshBlendShapeChannel broken;
    // Starts inside the two stored frames but claims frames 1 to 5, so a check of the first index
    // alone would let it through.
    broken.frameIndex = 1;
    broken.frameCount = 5;
    data.channels.push_back(broken);
    // The third weight belongs to the broken channel and the fourth has no channel at all; neither
    // may change the result.
    const float weights[4] = { 100, 50, 100, 100 };
    const std::vector<float> source = MakeVertices(kFullLayout, 2);
    BlendShapeInput input;
    input.vertices = source.data();
    input.stride = 40;
    input.vertexCount = 2;
    input.normalOffset = 12;
    input.tangentOffset = 24;
    input.hasNormals = input.hasTangents = true;
    input.weights = weights;
    input.weightCount = 4;
    input.blendShapes = &data;
    std::vector<float> out(source.size());
    ApplyBlendShapes(input, out.data());
    std::vector<float> expected = source;
    // Both frames move vertex 1, which starts at float 10. The first applies in full and the
    // second by half, so x grows by 1 + 5 = 6.
    expected[10 + 0] += 1.0f + 0.5f * 10.0f; // position: both channels
    expected[10 + 4] += 0.5f * 10.0f;        // normal: the second only
    EXPECT_EQ(out, expected);

    // Vertices without normals take positions only, whatever the frame holds.
    input.hasNormals = input.hasTangents = false;
    // Writes into the same array again. The normal has to return to its source value, so a call
    // must start from the input and not add to what out holds.
    ApplyBlendShapes(input, out.data());
    expected[10 + 4] = source[10 + 4];
    EXPECT_EQ(out, expected);
}

TEST_F(SkinTest, GeneralKernelsMatchTheScalarReferenceAtEveryStride)
{
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < 5; ++i)
        matrices.push_back(Bone(i));
    std::vector<Layout> layouts;
    // Every multiple of 4 from a bare position, 12 bytes, up to 48, the largest stride the kernels
    // take. Normals need 24 bytes and tangents 40.
    for (int32_t stride = 12; stride <= 48; stride += 4)
    {
        layouts.push_back({ stride, false, false, 0, 0 });
        if (stride >= 24)
        {
            // The normal goes directly behind the position and then at the very end of the vertex.
            // At stride 48 that is offsets 12 and 36; at 24 the two coincide.
            layouts.push_back({ stride, true, false, 12, 0 });
            layouts.push_back({ stride, true, false, stride - 12, 0 });
        }
        if (stride >= 40)
        {
            layouts.push_back({ stride, true, true, 12, 24 });
            // Tangent before normal: the tangent takes bytes 12 to 27 and the normal the last 12,
            // which at stride 40 start at 28, just behind it.
            layouts.push_back({ stride, true, true, stride - 12, 12 });
        }
    }
    // With one vertex the first is also the last, where a kernel that loads four floats for a
    // three-float channel could run past the array.
    for (const Layout& layout : layouts)
        for (int bones : { 1, 2, 4 })
            for (int32_t count : { 1, 2, 7 })
            {
                // Exactly sized heap arrays, so a read or write past either is caught under ASan.
                const std::vector<float> in = MakeVertices(layout, count);
                const std::vector<uint8_t> influences = MakeInfluences(bones, count, 5);
                // Filled with the marker while expected starts as the input. The two agree in the
                // gaps, but a tangent w that is not written would still show the marker.
                std::vector<float> out(in.size(), kMarker);
                std::vector<float> expected = in;
                ReferenceSkin(layout, in, count, bones, influences, matrices, expected);
                SkinMeshInfo info = MakeInfo(layout, in.data(), out.data(), count, bones, influences.data(), matrices.data(), 5);
                DeformSkinnedMesh(info);
                // Bytes outside the channels keep the destination's marker, which the input holds too.
                const std::string what = "stride " + std::to_string(layout.stride) + " normal " + std::to_string(layout.normals)
                    + "@" + std::to_string(layout.normalOffset) + " tangent " + std::to_string(layout.tangents) + " bones "
                    + std::to_string(bones) + " vertices " + std::to_string(count);
                ExpectNear(out, expected, what.c_str());
            }
}

TEST_F(SkinTest, GeneralAndPackedKernelsGiveTheSameFloats)
{
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < 3; ++i)
        matrices.push_back(Bone(i));
    // The three layouts the packed kernels take, none with a gap, so the whole array is
    // comparable.
    const Layout packed[] = { { 12, false, false, 0, 0 }, { 24, true, false, 12, 0 }, { 40, true, true, 12, 24 } };
    for (const Layout& layout : packed)
        for (int bones : { 1, 2, 4 })
        {
            const int32_t count = 9;
            const std::vector<float> in = MakeVertices(layout, count);
            const std::vector<uint8_t> influences = MakeInfluences(bones, count, 3);
            std::vector<float> viaPacked(in.size(), 0.0f), viaGeneral(in.size(), 0.0f);
            SkinMeshInfo info = MakeInfo(layout, in.data(), viaPacked.data(), count, bones, influences.data(), matrices.data(), 3);
            // Asserted, because after a refusal both arrays could hold zeros and match without any
            // skinning.
            ASSERT_TRUE(SkinNEON(info));
            // The same job runs again with another destination, so the kernels are all that
            // differs between the two results.
            info.outVertices = viaGeneral.data();
            ASSERT_TRUE(SkinGeneric(info));
            // Compares bits, not values: the kernels have to round alike, and even 0 against -0
            // would fail.
            EXPECT_EQ(0, std::memcmp(viaPacked.data(), viaGeneral.data(), in.size() * sizeof(float)))
                << "stride " << layout.stride << " bones " << bones;
        }
    // A layout the packed kernels do not take is left to the general ones.
    const Layout loose = { 28, true, false, 16, 0 };
    // The vertex and influence pointers are null, so the refusal has to come from the layout
    // before any data is read.
    SkinMeshInfo info = MakeInfo(loose, nullptr, nullptr, 1, 1, nullptr, matrices.data(), 3);
    EXPECT_FALSE(SkinNEON(info));
}

TEST_F(SkinTest, BlendShapesApplyBeforeSkinning)
{
    std::vector<Matrix4x4f> matrices = { Bone(0), Bone(1) };
    // The tangent starts at 28, four bytes after the normal ends, so this is not one of the packed
    // layouts.
    const Layout layout = { 44, true, true, 12, 28 };
    const int32_t count = 3;
    const std::vector<float> in = MakeVertices(layout, count);
    // The first channel moves vertex 2 by 1 and the second vertex 0 by 10. With the weights below,
    // the first applies by 50 / 100 = 0.5 and the second in full, since its full weight is 10.
    const BlendShapeData data = MakeBlendShapes({ { { 100, true, true, 2 } }, { { 10, true, true, 0 } } });
    std::vector<float> weights = { 50, 10 };
    // The reference: blended vertices, then skinned.
    std::vector<float> blended(in.size());
    BlendShapeInput input;
    input.vertices = in.data();
    input.stride = uint32_t(layout.stride);
    input.vertexCount = count;
    input.normalOffset = 12;
    input.tangentOffset = 28;
    input.hasNormals = input.hasTangents = true;
    input.weights = weights.data();
    input.weightCount = 2;
    input.blendShapes = &data;
    ApplyBlendShapes(input, blended.data());
    // If blending changed nothing, the comparisons below would pass for a job that ignores its
    // blend shapes.
    ASSERT_NE(blended, in);

    // Without bones the job gets no influences or matrices and has to give the blended vertices
    // themselves; with two it has to skin the blended vertices, not the input.
    for (int bones : { 0, 2 })
    {
        const std::vector<uint8_t> influences = MakeInfluences(2, count, 2);
        std::vector<float> expected = blended;
        if (bones != 0)
            ReferenceSkin(layout, blended, count, 2, influences, matrices, expected);
        std::vector<float> out(in.size(), kMarker);
        SkinMeshInfo info = MakeInfo(layout, in.data(), out.data(), count, 2, bones != 0 ? influences.data() : nullptr,
            bones != 0 ? matrices.data() : nullptr, bones);
        info.blendShapeCount = 2;
        info.blendShapeWeights = weights.data();
        info.blendShapes = &data;
        DeformSkinnedMesh(info);
        ExpectNear(out, expected, bones != 0 ? "blended and skinned" : "blended only");
    }
}

TEST_F(SkinTest, JobsThatCannotBeSkinnedLeaveTheDestination)
{
    std::vector<Matrix4x4f> matrices = { Bone(0), Bone(1) };
    const struct
    {
        const char* what;
        Layout layout;
        int bones;
        int32_t boneCount;
        bool outOfRangeIndex;
        // Part of the message the job must log, or null where it must be refused without one.
        const char* logged;
    } cases[] = {
        { "a bone index past the bones", kFullLayout, 2, 2, true, "out of range" },
        { "the same at a general stride", { 44, true, true, 12, 24 }, 4, 2, true, "out of range" },
        { "three bones a vertex", { 44, true, true, 12, 24 }, 3, 2, false, nullptr },
        { "a stride past 48", { 52, true, true, 12, 24 }, 1, 2, false, "not one the skinning kernels read" },
        { "a normal past the vertex", { 24, true, false, 16, 0 }, 1, 2, false, "not one the skinning kernels read" },
        { "a tangent past the vertex", { 40, true, true, 12, 28 }, 1, 2, false, "not one the skinning kernels read" },
    };
    for (const auto& c : cases)
    {
        const int32_t count = 4;
        const std::vector<float> in = MakeVertices(c.layout, count);
        // A three-bone job is given four-bone records, so the buffer is larger than three bones
        // need and the refusal cannot be due to short data.
        std::vector<uint8_t> influences = MakeInfluences(c.bones == 3 ? 4 : c.bones, count, 2);
        if (c.outOfRangeIndex)
        {
            // With two bones the valid indices are 0 and 1, so 2 is the first bad one. Indices
            // follow the weights, so the last four bytes are the last index of the last vertex.
            // The vertices before it are valid, and the destination stays untouched only if
            // nothing is written before the bad index is found.
            const int32_t bad = 2;
            std::memcpy(influences.data() + influences.size() - 4, &bad, 4);
        }
        std::vector<float> out(in.size(), 5.0f);
        const std::vector<float> untouched = out;
        LogCapture log;
        // Runs the same job twice so that a message about the layout can be shown to appear once.
        for (int twice = 0; twice < 2; ++twice)
        {
            SkinMeshInfo info = MakeInfo(c.layout, in.data(), out.data(), count, c.bones, influences.data(), matrices.data(), c.boneCount);
            DeformSkinnedMesh(info);
        }
        EXPECT_EQ(out, untouched) << c.what;
        if (c.logged == nullptr)
            EXPECT_TRUE(log.Messages().empty()) << c.what;
        else
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.what;
            // For a bad index the text alone is checked, not how often it is logged.
            if (std::string(c.logged) != "out of range")
            {
                EXPECT_EQ(log.Messages().size(), 1u) << c.what << ": logged once";
            }
        }
    }

    // Tangents without normals: positions are skinned, the tangent bytes are not written.
    const Layout tangentsOnly = { 28, false, true, 0, 12 };
    // Floats 3 to 6 of each vertex hold the marker, so what is copied from the input can be told
    // from the 5 the destination starts with.
    const std::vector<float> in = MakeVertices({ 28, false, false, 0, 0 }, 2);
    const std::vector<uint8_t> influences = MakeInfluences(1, 2, 2);
    std::vector<float> out(in.size(), 5.0f);
    SkinMeshInfo info = MakeInfo(tangentsOnly, in.data(), out.data(), 2, 1, influences.data(), matrices.data(), 2);
    DeformSkinnedMesh(info);
    // Of each vertex's seven floats, 0 to 2 are skinned, 3 is the marker copied from the input,
    // and 4 to 6 keep the destination's 5.
    std::vector<float> expected = in;
    ReferenceSkin({ 28, false, false, 0, 0 }, in, 2, 1, influences, matrices, expected);
    // The position's fourth lane is written back as read from the input.
    for (size_t v = 0; v < 2; ++v)
        for (size_t k = 0; k < 7; ++k)
            EXPECT_NEAR(out[v * 7 + k], k < 4 ? expected[v * 7 + k] : 5.0f, 1e-5f) << v << " " << k;
}

TEST_F(SkinTest, CopiesWithoutBonesAndTheClothRootMatrix)
{
    const Layout layout = { 32, true, false, 12, 0 };
    const std::vector<float> in = MakeVertices(layout, 3);
    std::vector<float> out(in.size(), 0.0f);
    // Zero bones with null influences and matrices selects the plain copy.
    SkinMeshInfo info = MakeInfo(layout, in.data(), out.data(), 3, 1, nullptr, nullptr, 0);
    DeformSkinnedMesh(info);
    EXPECT_EQ(out, in) << "no bones, no blend shapes: a copy";

    // One matrix without bones or blend shapes transforms the positions only.
    Matrix4x4f root = Bone(2);
    // The bone count stays 0, so the matrix pointer alone tells this case from the copy.
    info.boneMatrices = &root;
    DeformSkinnedMesh(info);
    for (size_t v = 0; v < 3; ++v)
    {
        // A vertex is 8 floats: 0 to 2 are the position, 3 to 5 the normal and 6 and 7 unused.
        // From 3 on the output must equal the input exactly, so the normal is not rotated.
        const Vector3f p = root.MultiplyPoint3(Vector3f(in[v * 8], in[v * 8 + 1], in[v * 8 + 2]));
        EXPECT_NEAR(out[v * 8], p.x, 1e-5f);
        EXPECT_NEAR(out[v * 8 + 1], p.y, 1e-5f);
        EXPECT_NEAR(out[v * 8 + 2], p.z, 1e-5f);
        for (size_t k = 3; k < 8; ++k)
            EXPECT_EQ(out[v * 8 + k], in[v * 8 + k]);
    }

    // No destination: nothing happens.
    info.outVertices = nullptr;
    DeformSkinnedMesh(info);
}

TEST_F(SkinTest, SkinJobsShareOneAlignedBlockAndRunOnTheJobSystem)
{
    // matrixRoom is the number of matrices the block has room for: one a bone, none with blend
    // shapes alone, and one with neither, which leaves a place for a root matrix.
    const struct { int32_t bones, shapes; size_t matrixRoom; } layouts[] = { { 3, 2, 3 }, { 0, 4, 0 }, { 0, 0, 1 }, { 7, 0, 7 } };
    for (const auto& c : layouts)
    {
        SkinMeshInfo* info = AllocSkinMeshInfo(c.bones, c.shapes);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
        EXPECT_EQ(info->boneCount, c.bones);
        EXPECT_EQ(info->blendShapeCount, c.shapes);
        EXPECT_EQ(info->outVertices, nullptr);
        EXPECT_EQ(info->sharedMeshData, nullptr);
        // Null without bones even where room for one matrix is reserved, because a set pointer
        // would turn a plain copy into a root transform. GetReservedSkinMatrix gives the address
        // of the room in either case.
        EXPECT_EQ(info->boneMatrices != nullptr, c.bones > 0);
        uint8_t* matrices = reinterpret_cast<uint8_t*>(GetReservedSkinMatrix(info));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(matrices) % 64, 0u);
        EXPECT_GE(matrices, reinterpret_cast<uint8_t*>(info) + sizeof(SkinMeshInfo));
        // The weights follow the matrices without a gap: three matrices in for { 3, 2 }, and at
        // the very start of the matrix area for { 0, 4 }.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(info->blendShapeWeights), matrices + c.matrixRoom * sizeof(Matrix4x4f));
        // The whole block is writable (ASan checks).
        std::memset(matrices, 0, c.matrixRoom * sizeof(Matrix4x4f) + size_t(c.shapes) * sizeof(float));
        FreeSkinMeshInfo(info);
    }
    {
        LogCapture log;
        EXPECT_EQ(AllocSkinMeshInfo(-1, 0), nullptr);
        // 2^30 weights of 4 bytes are 4 GiB. The size has to be refused with a message, like the
        // negative count, and not wrap to a small block.
        EXPECT_EQ(AllocSkinMeshInfo(0, 1 << 30), nullptr);
        EXPECT_EQ(log.Messages().size(), 2u);
    }

    // Jobs on the workers, each writing its mapped destination and releasing its mesh data.
    CreateJobScheduler(3);
    {
        const Layout layout = kFullLayout;
        const int32_t count = 5;
        const std::vector<float> in = MakeVertices(layout, count);
        const std::vector<uint8_t> influences = MakeInfluences(4, count, 2);
        std::vector<Matrix4x4f> matrices = { Bone(0), Bone(1) };
        std::vector<float> expected = in;
        ReferenceSkin(layout, in, count, 4, influences, matrices, expected);
        // Starts with one reference, held by this test; each job adds its own.
        SharedMeshData* shared = ORVIX_NEW(SharedMeshData, kMemVertexData)();
        const int kJobs = 6;
        // Sized up front and not resized later, because the jobs keep raw pointers into these
        // arrays.
        std::vector<std::vector<float>> outputs(kJobs, std::vector<float>(in.size(), 0.0f));
        std::vector<JobFence> fences(kJobs);
        for (int j = 0; j < kJobs; ++j)
        {
            SkinMeshInfo* info = AllocSkinMeshInfo(2, 0);
            ASSERT_NE(info, nullptr);
            // Saved before the next statement overwrites the whole struct; the pointer to the
            // block's own matrix room would be lost otherwise.
            Matrix4x4f* room = info->boneMatrices;
            *info = MakeInfo(layout, in.data(), nullptr, count, 4, influences.data(), room, 2);
            info->blendShapeWeights = nullptr;
            // Each job gets its own copy of the matrices, inside its own block.
            std::memcpy(room, matrices.data(), 2 * sizeof(Matrix4x4f));
            // MakeInfo was given a null outVertices, so the mapped pointer is the job's one
            // destination.
            info->mappedVertices = outputs[size_t(j)].data();
            // Taken before scheduling, since a worker may finish and release its reference before
            // ScheduleJob returns. The info is not used here once it is scheduled.
            shared->AddRef();
            info->sharedMeshData = shared;
            ScheduleJob(fences[size_t(j)], DeformSkinnedMeshJob, info);
        }
        // All jobs have to be done before the reference count and the outputs are read.
        for (JobFence& fence : fences)
            SyncFence(fence);
        // 1 + 6 taken and 6 released leaves the test's own reference, which the next line gives
        // up.
        EXPECT_EQ(shared->GetRefCount(), 1);
        shared->Release(kMemVertexData);
        for (const std::vector<float>& out : outputs)
            ExpectNear(out, expected, "job");
    }
    DestroyJobScheduler();
}

TEST(SkinPreparation, ActiveBlendShapesAndSkinningMatrices)
{
    // The count reaches up to the last weight above 0.0001, with inactive ones before it included.
    // In the first row that is index 1, so 2; 0.0001 itself is not active. It is also limited by
    // the number of shapes: in the third row the 0.3 lies past two shapes, so 1.
    const struct { std::vector<float> weights; int32_t shapes; int32_t active; } cases[] = {
        { { 0.0f, 0.5f, 0.00005f, 0.0001f }, 4, 2 },
        { { 0.0001f, 0.0f }, 2, 0 },
        { { 0.2f, 0.0f, 0.3f }, 2, 1 },
        { { 0.2f, 0.0f, 0.3f }, 5, 3 },
        { {}, 3, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountActiveBlendShapes(c.weights.data(), int32_t(c.weights.size()), c.shapes), c.active);

    const Matrix4x4f root = Bone(3), b0 = Bone(1), b1 = Bone(2);
    const Matrix4x4f binds[3] = { Bone(4), Bone(5), Bone(6) };
    // The middle bone does not resolve, while its neighbours do, so the matrices are still
    // computed.
    const Matrix4x4f* bones[3] = { &b0, nullptr, &b1 };
    Matrix4x4f out[3];
    ASSERT_TRUE(ComputeSkinningMatrices(root, bones, binds, 3, out));
    for (int i = 0; i < 3; ++i)
    {
        Matrix4x4f world;
        // A bone that does not resolve counts as the identity, which leaves root * bind pose for
        // it.
        world.SetIdentity();
        if (bones[i] != nullptr)
            world = *bones[i];
        // Applied to a vertex from right to left: bind pose, bone, then root. Rotation, scale and
        // translation all differ between the matrices, so another order gives another result.
        const Matrix4x4f expected = Product(root, Product(world, binds[i]));
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(out[i].m_Data[e], expected.m_Data[e], 1e-5f) << i << " " << e;
    }
    // One resolved bone is enough for success; with none the call has to report failure.
    const Matrix4x4f* none[2] = { nullptr, nullptr };
    EXPECT_FALSE(ComputeSkinningMatrices(root, none, binds, 2, out)) << "no bone resolves";
}

TEST_F(SkinTest, JobsPreparedFromAMeshBlendThenSkin)
{
    const uint32_t count = 6;
    std::vector<Vector3f> positions, normals;
    std::vector<float> tangents;
    std::vector<BoneInfluence> skin(count);
    for (uint32_t v = 0; v < count; ++v)
    {
        positions.push_back(Vector3f(float(v), 0.5f * float(v), -1.0f));
        normals.push_back(Vector3f(0, 1, 0));
        tangents.insert(tangents.end(), { 1, 0, 0, v % 2 ? -1.0f : 1.0f });
        skin[v].weight[0] = 0.6f;
        skin[v].weight[1] = 0.4f;
        // Indices cycle through the three bones: vertex 5 gets bones 2 and 0. Two influences are
        // filled in, matching the two bones a vertex the request asks for.
        skin[v].boneIndex[0] = int32_t(v % 3);
        skin[v].boneIndex[1] = int32_t((v + 1) % 3);
    }
    Mesh mesh(kMemDefault);
    mesh.SetVertices(positions.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetTangents(tangents.data(), count);
    const uint16_t triangle[3] = { 0, 1, 2 };
    ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
    mesh.SetSkin(skin.data(), count);
    const Matrix4x4f binds[3] = { Bone(4), Bone(5), Bone(6) };
    mesh.SetBindPoses(binds, 3);
    // One channel whose single frame moves vertex 4 by 1 along each attribute's axis at weight
    // 100, so the weight of 50 below moves it by 0.5.
    mesh.GetBlendShapeDataForEditing() = MakeBlendShapes({ { { 100, true, true, 4 } } });

    const Matrix4x4f world[3] = { Bone(0), Bone(1), Bone(2) };
    const Matrix4x4f* bones[3] = { &world[0], &world[1], &world[2] };
    const Matrix4x4f root = Bone(3);
    const float weights[2] = { 50.0f, 0.0f };
    SkinJobRequest request;
    request.bonesPerVertex = 2;
    request.boneLocalToWorld = bones;
    request.boneTransformCount = 3;
    request.rootWorldToLocalNoScale = &root;
    request.blendShapeWeights = weights;
    request.blendShapeWeightCount = 2;
    request.blendShapeCount = 2;

    // The mesh lays out its own stream, so the stride and, further down, the offsets are read back
    // and not assumed.
    const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
    std::vector<float> out(stride / 4 * count, kMarker);
    request.outVertices = out.data();
    SkinMeshInfo* info = PrepareSkinJob(&mesh, request, 42);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 3);
    EXPECT_EQ(info->blendShapeCount, 1) << "the trailing zero weight is not active";
    EXPECT_TRUE(info->hasNormals && info->hasTangents);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    // One reference for the mesh and one for the prepared job.
    EXPECT_EQ(shared.GetRefCount(), 2) << "the job holds the mesh data";

    // The reference: the mesh's vertices blended, then skinned by root * bone * bind pose.
    const Layout layout = { int32_t(stride), true, true, info->normalOffset, info->tangentOffset };
    std::vector<float> in(stride / 4 * count);
    // The vertices, and the influences further down, are copied out of the job before it runs,
    // because info must not be read after DeformSkinnedMeshJob.
    std::memcpy(in.data(), info->inVertices, in.size() * sizeof(float));
    std::vector<float> blended(in.size());
    BlendShapeInput input;
    input.vertices = in.data();
    input.stride = stride;
    input.vertexCount = count;
    input.normalOffset = uint32_t(info->normalOffset);
    input.tangentOffset = uint32_t(info->tangentOffset);
    input.hasNormals = input.hasTangents = true;
    input.weights = weights;
    // One weight, like the job's own count of active shapes; the second is zero and would add
    // nothing.
    input.weightCount = 1;
    input.blendShapes = &mesh.GetBlendShapeData();
    ApplyBlendShapes(input, blended.data());
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < 3; ++i)
        matrices.push_back(Product(root, Product(world[i], binds[i])));
    // Two weights and two indices make 16 bytes a vertex, the record ReferenceSkin reads for two
    // bones.
    const std::vector<uint8_t> influences(static_cast<const uint8_t*>(info->influences),
        static_cast<const uint8_t*>(info->influences) + 16 * count);
    std::vector<float> expected = blended;
    ReferenceSkin(layout, blended, int32_t(count), 2, influences, matrices, expected);
    // Bytes outside the channels are not written.
    for (size_t v = 0; v < count; ++v)
        for (size_t k = 0; k < stride / 4; ++k)
        {
            const size_t at = v * (stride / 4) + k;
            // Counts four floats from the start of each channel, though positions and normals have
            // three, because the fourth lane may be written back from the input. What remains must
            // keep the destination's marker.
            const bool channel = k < 4 || (k >= size_t(info->normalOffset / 4) && k < size_t(info->normalOffset / 4 + 4))
                || (k >= size_t(info->tangentOffset / 4) && k < size_t(info->tangentOffset / 4 + 4));
            if (!channel)
                expected[at] = kMarker;
        }
    // Run directly on this thread, without the job system; the call also gives up the job's
    // reference to the mesh data.
    DeformSkinnedMeshJob(info);
    ExpectNear(out, expected, "mesh job");
    EXPECT_EQ(shared.GetRefCount(), 1) << "released with the job";

    // A bone index past the bind poses skips the renderer, logged with its instance ID.
    {
        LogCapture log;
        // There are three bind poses, so 3 is the first index past them. The mesh sees the change
        // only after SetSkin.
        skin[2].boneIndex[1] = 3;
        mesh.SetSkin(skin.data(), count);
        EXPECT_EQ(PrepareSkinJob(&mesh, request, 42), nullptr);
        EXPECT_TRUE(log.Contains("Bone influences do not match bones."));
        // Puts back the original value, (2 + 1) % 3 = 0, so the cases below are refused for their
        // own reasons.
        skin[2].boneIndex[1] = 0;
        mesh.SetSkin(skin.data(), count);
    }
    // Other skips: influences that do not cover the vertices, fewer bone transforms than bind poses,
    // no bone that resolves, no mesh.
    {
        LogCapture log;
        // Five influences for six vertices; the full set is restored right after the check.
        mesh.SetSkin(skin.data(), count - 1);
        EXPECT_EQ(PrepareSkinJob(&mesh, request, 42), nullptr);
        mesh.SetSkin(skin.data(), count);
        SkinJobRequest fewer = request;
        // Two transforms against three bind poses would leave the third matrix without a bone.
        fewer.boneTransformCount = 2;
        EXPECT_EQ(PrepareSkinJob(&mesh, fewer, 42), nullptr);
        const Matrix4x4f* unresolved[3] = { nullptr, nullptr, nullptr };
        SkinJobRequest lost = request;
        lost.boneLocalToWorld = unresolved;
        EXPECT_EQ(PrepareSkinJob(&mesh, lost, 42), nullptr);
        EXPECT_EQ(PrepareSkinJob(nullptr, request, 42), nullptr);
        EXPECT_TRUE(log.Messages().empty()) << "skipped silently";
    }
    // None of the refused requests may keep a reference to the mesh data.
    EXPECT_EQ(shared.GetRefCount(), 1);

    // Without bone transforms (and no animation module to give the skeleton's), the mesh is
    // deformed by its blend shapes alone.
    SkinJobRequest shapesOnly = request;
    shapesOnly.boneLocalToWorld = nullptr;
    shapesOnly.boneTransformCount = 0;
    // Clears the earlier result, so old output cannot pass for the new job's.
    std::fill(out.begin(), out.end(), kMarker);
    SkinMeshInfo* blendJob = PrepareSkinJob(&mesh, shapesOnly, 42);
    ASSERT_NE(blendJob, nullptr);
    // The mesh still has bind poses and influences, but without transforms the job must not carry
    // any bones.
    EXPECT_EQ(blendJob->boneCount, 0);
    EXPECT_EQ(blendJob->boneMatrices, nullptr);
    DeformSkinnedMeshJob(blendJob);
    // Compared with the blended vertices in full, bytes between the channels included, since
    // without bones the whole vertex is written.
    ExpectNear(out, blended, "blend shapes only");
}
