// Tests of the batch vertex transform: the packed stream kernels that serve the common layouts give
// the general per-channel path's results, and the layouts they cannot serve still transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Vertex/BatchingKernels.h"

namespace
{
    // The general path by hand: every vertex copied, then position and normal transformed.
    std::vector<float> Expected(const Matrix4x4f& m, const std::vector<float>& source, uint32_t strideFloats, bool normals)
    {
        // Starting from a copy means that the floats which are not transformed, such as texture
        // coordinates, are expected to come out unchanged.
        std::vector<float> out = source;
        for (size_t v = 0; v < source.size() / strideFloats; ++v)
        {
            float* p = out.data() + v * strideFloats;
            const Vector3f position = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
            std::memcpy(p, &position, sizeof(position));
            if (normals)
            {
                // The normal goes through the same matrix without its translation. It is not
                // normalised afterwards, so under a scale its length changes, and the kernels are
                // held to that.
                const Vector3f normal = m.MultiplyVector3(Vector3f(p[3], p[4], p[5]));
                std::memcpy(p + 3, &normal, sizeof(normal));
            }
        }
        return out;
    }
}

TEST(BatchingKernelTest, PackedKernelsGiveTheGeneralPathsResults)
{
    Matrix4x4f m;
    // The rotation is about a slanted axis and the scale differs on each axis, so mixed-up rows,
    // columns or axes change the result.
    m.SetTRS(Vector3f(1.0f, -2.0f, 3.5f), Quaternionf(0.18257419f, 0.36514837f, 0.54772256f, 0.73029674f), Vector3f(1.5f, 0.5f, 2.0f));
    struct Case
    {
        bool normals;
        uint32_t extraFloats;
        bool tangent;
    };
    // Position only and with normals, with 0, 8 and 20 extra bytes; and a tangent (the general path).
    const Case cases[] = {{false, 0, false}, {false, 2, false}, {true, 0, false}, {true, 5, false}, {true, 2, true}};
    for (const Case& c : cases)
    {
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        uint32_t mask = 1u << kShaderChannelVertex;
        uint32_t floats = 3;
        if (c.normals)
        {
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
            mask |= 1u << kShaderChannelNormal;
            floats += 3;
        }
        if (c.extraFloats > 0)
        {
            // Offsets are in bytes, and the running float count is the offset of the next channel.
            // With normals and 5 extra floats this channel starts at 6 * 4 = 24, and the stride
            // becomes 11 * 4 = 44 bytes.
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(floats * 4), kChannelFormatFloat, uint8_t(c.extraFloats)};
            mask |= 1u << kShaderChannelTexCoord0;
            floats += c.extraFloats;
        }
        if (c.tangent)
        {
            // The tangent has to be the last channel, because the expectation below looks for it
            // in the final four floats of each vertex.
            layout.channels[kShaderChannelTangent] = ChannelInfo{0, uint8_t(floats * 4), kChannelFormatFloat, 4};
            mask |= 1u << kShaderChannelTangent;
            floats += 4;
        }
        // 37 is not a multiple of 2, 4 or 8, so a kernel working in groups of those sizes has
        // vertices left over at the end.
        const uint32_t count = 37;
        std::vector<float> source(size_t(count) * floats);
        // A repeatable scatter of values from -3.28125 to 3.28125 in steps of 1/32, which floats
        // hold exactly. For i = 1, 7919 % 211 is 112, giving 7 / 32 = 0.21875.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(int(i * 7919 % 211) - 105) * 0.03125f;
        // The output is not a copy of the source, so the untransformed floats match just when the
        // transform carries them over itself.
        std::vector<float> out(source.size(), -1.0f);
        TransformBatchVertices(m, layout, mask, source.data(), out.data(), count, floats * 4);

        std::vector<float> expected = Expected(m, source, floats, c.normals);
        if (c.tangent)
        {
            for (uint32_t v = 0; v < count; ++v)
            {
                // Three of the tangent's floats turn like a direction; the fourth stays as copied
                // from the source.
                float* t = expected.data() + size_t(v) * floats + (floats - 4);
                const Vector3f xyz = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                std::memcpy(t, &xyz, sizeof(xyz));
            }
        }
        // The tolerance grows with the value but never falls below 1e-5, so results near zero are
        // not held to an impossible relative error.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], expected[i], 1e-5f * (1.0f + std::abs(expected[i]))) << "normals " << c.normals << " extra " << c.extraFloats << " at " << i;
    }
}
