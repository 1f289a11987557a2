// Vertex stream transform kernels: 3 groups x 6 extra-byte counts, one template.
#include "Runtime/Core/Math/Simd/TransformVertexStream.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"

namespace
{
// Transforms interleaved vertices by a matrix into a packed output, with one instantiated loop for
// each pairing of attribute group and extra-byte count. GetTransformVertexStreamFunc checks the
// requested layout and turns it into an index into a table of those loops, and the caller runs the
// returned function over its stream. The group values matter twice: the loop compares them with
// >=, and the lookup multiplies by them, so they must stay ordered and start at 0.
enum StreamGroup
{
    kGroupPosition = 0,
    kGroupPositionNormal = 1,
    kGroupPositionNormalTangent = 2,
};

template<int kGroup, int kExtraBytes>
void TransformStream(const void* positionBegin, const void* positionEnd, const void* extraBegin,
    const Matrix4x4f& matrix, void* output, size_t stride, const void* tangentBegin)
{
    const uint8_t* position = static_cast<const uint8_t*>(positionBegin);
    const uint8_t* end = static_cast<const uint8_t*>(positionEnd);
    // Tested before the subtraction below, since a reversed range would become a huge unsigned
    // count.
    if (end <= position)
        return;
    // Guards the division below. An empty range has already returned, so a zero stride is reported
    // only when there are bytes to read.
    if (stride == 0)
    {
        ErrorString("TransformVertexStream called with a zero vertex stride");
        return;
    }
    // Rounds down: 100 bytes at stride 32 give 3 vertices, and the last 4 bytes are ignored.
    const size_t count = static_cast<size_t>(end - position) / stride;
    const uint8_t* extra = static_cast<const uint8_t*>(extraBegin);
    const uint8_t* tangent = static_cast<const uint8_t*>(tangentBegin);
    uint8_t* out = static_cast<uint8_t*>(output);
    const float* m = matrix.m_Data;

#if ORVIX_KERNELS_SSE
    const __m128 c0 = _mm_loadu_ps(m);
    const __m128 c1 = _mm_loadu_ps(m + 4);
    const __m128 c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = _mm_loadu_ps(m + 12);
#endif

    for (size_t i = 0; i < count; ++i)
    {
        const float* p = reinterpret_cast<const float*>(position);
        float* o = reinterpret_cast<float*>(out);
#if ORVIX_KERNELS_SSE
        SimdFloat4::Store3(o, SimdFloat4::TransformPoint(c0, c1, c2, c3, p));
        if (kGroup >= kGroupPositionNormal)
            SimdFloat4::Store3(o + 3, SimdFloat4::Transform3(c0, c1, c2, p + 3));
        if (kGroup == kGroupPositionNormalTangent)
        {
            const float* t = reinterpret_cast<const float*>(tangent);
            SimdFloat4::Store3(o + 6, SimdFloat4::Transform3(c0, c1, c2, t));
            std::memcpy(o + 9, t + 3, sizeof(float));
        }
#else
        // Inputs are read into locals first so that an in-place transform stays correct.
        float in[6];
        // A position-only stream may end after 3 floats, so only those are read; in[3] to in[5]
        // then stay unset and unused.
        std::memcpy(in, p, (kGroup >= kGroupPositionNormal ? 6 : 3) * sizeof(float));
        for (int r = 0; r < 3; ++r)
            o[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
        // A direction must not move with the object, so the translation in m[12] to m[14] is left
        // out.
        if (kGroup >= kGroupPositionNormal)
            for (int r = 0; r < 3; ++r)
                o[3 + r] = m[r] * in[3] + m[r + 4] * in[4] + m[r + 8] * in[5];
        if (kGroup == kGroupPositionNormalTangent)
        {
            float t[4];
            std::memcpy(t, tangent, sizeof(t));
            for (int r = 0; r < 3; ++r)
                o[6 + r] = m[r] * t[0] + m[r + 4] * t[1] + m[r + 8] * t[2];
            std::memcpy(o + 9, t + 3, sizeof(float));
        }
#endif
        // 3, 6 or 10 floats. With 8 extra bytes, the tangent group writes 48 bytes per vertex
        // whatever the input stride.
        constexpr size_t kTransformedBytes = kGroup == kGroupPosition ? 12 : (kGroup == kGroupPositionNormal ? 24 : 40);
        // With no extra bytes, extraBegin is neither read nor advanced.
        if (kExtraBytes > 0)
        {
            std::memcpy(out + kTransformedBytes, extra, kExtraBytes);
            extra += stride;
        }
        if (kGroup == kGroupPositionNormalTangent)
            tangent += stride;
        position += stride;
        out += kTransformedBytes + kExtraBytes;
    }
}
}

#define ORVIX_STREAM_GROUP(group) \
    &TransformStream<group, 0>, &TransformStream<group, 4>, &TransformStream<group, 8>, \
    &TransformStream<group, 12>, &TransformStream<group, 16>, &TransformStream<group, 20>

// The order must match the index computed below. A missing entry would still compile and leave a
// null pointer at the end.
const TransformVertexStreamFunc kTransformVertexStreamFuncs[kTransformVertexStreamVariantCount] = {
    ORVIX_STREAM_GROUP(kGroupPosition),
    ORVIX_STREAM_GROUP(kGroupPositionNormal),
    ORVIX_STREAM_GROUP(kGroupPositionNormalTangent),
};

#undef ORVIX_STREAM_GROUP

TransformVertexStreamFunc GetTransformVertexStreamFunc(bool hasNormals, bool hasTangents, size_t extraBytes)
{
    if (extraBytes % 4 != 0 || extraBytes > kTransformVertexStreamMaxExtraBytes)
        return nullptr;
    if (hasTangents && !hasNormals)
        return nullptr;
    int group = hasTangents ? kGroupPositionNormalTangent : (hasNormals ? kGroupPositionNormal : kGroupPosition);
    // Normals with 8 extra bytes give 1 * 6 + 8 / 4 = 8, the third entry of the second group.
    return kTransformVertexStreamFuncs[group * kTransformVertexStreamVariantsPerGroup + extraBytes / 4];
}
