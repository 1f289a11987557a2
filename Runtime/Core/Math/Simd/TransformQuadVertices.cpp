// Sprite and quad vertex generation.
#include "Runtime/Core/Math/Simd/TransformQuadVertices.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"

namespace
{
// Expands packed quad vertices, each three position floats followed by two uv floats, into a
// drawable layout: transformed position, optional normal, color, uv, optional tangent. The three
// fixed-layout functions are instantiations of TransformQuads, and TransformQuadVertices chooses
// among them by flags and returns the chosen vertex size. The caller must provide an output buffer
// with room for every vertex at that size.
template<bool kNormal, bool kTangent>
void TransformQuads(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color)
{
    const uint8_t* src = static_cast<const uint8_t*>(begin);
    const uint8_t* srcEnd = static_cast<const uint8_t*>(end);
    // Also stops a reversed range, whose negative difference would become a huge count in the
    // size_t cast below.
    if (srcEnd <= src)
        return;
    const size_t count = static_cast<size_t>(srcEnd - src) / kQuadInputVertexSize;
    uint8_t* dst = static_cast<uint8_t*>(out);
    const float* m = matrix.m_Data;

    // Normal and tangent depend only on the matrix.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    // The normal is the negated third column and the tangent the first, so an identity matrix
    // gives (0, 0, -1) and (1, 0, 0, -1). Neither is normalised: a uniform scale of 2 makes both
    // directions 2 long.
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    // The stride must match what the loop writes: 24 bytes with color alone, 36 with a normal, 52
    // with a tangent as well.
    constexpr size_t kVertexSize = kTangent ? kQuadVertexSizeNormalColorTangent
        : (kNormal ? kQuadVertexSizeNormalColor : kQuadVertexSizeColor);

#if ORVIX_KERNELS_SSE
    const __m128 c0 = _mm_loadu_ps(m);
    const __m128 c1 = _mm_loadu_ps(m + 4);
    const __m128 c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = _mm_loadu_ps(m + 12);
#endif

    for (size_t i = 0; i < count; ++i, src += kQuadInputVertexSize, dst += kVertexSize)
    {
        const float* p = reinterpret_cast<const float*>(src);
        uint8_t* o = dst;
        float uv[2];
        // Taken before anything is stored, so this vertex's own output cannot change it.
        std::memcpy(uv, p + 3, sizeof(uv));
#if ORVIX_KERNELS_SSE
        SimdFloat4::Store3(reinterpret_cast<float*>(o), SimdFloat4::TransformPoint(c0, c1, c2, c3, p));
#else
        float in[3] = {p[0], p[1], p[2]};
        float position[3];
        for (int r = 0; r < 3; ++r)
            position[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
        std::memcpy(o, position, sizeof(position));
#endif
        // o is a running cursor, so later fields shift with the normal: color lands at byte 12
        // without one and at byte 24 with one.
        o += 12;
        if (kNormal)
        {
            std::memcpy(o, normal, sizeof(normal));
            o += sizeof(normal);
        }
        // The color's four bytes are copied as they lie in memory, with no channel reordering.
        std::memcpy(o, &color, sizeof(color));
        o += sizeof(color);
        std::memcpy(o, uv, sizeof(uv));
        o += sizeof(uv);
        if (kTangent)
            std::memcpy(o, tangent, sizeof(tangent));
    }
}
}

void TransformQuadVerticesColor(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color)
{
    TransformQuads<false, false>(begin, end, matrix, out, color);
}

void TransformQuadVerticesNormalColor(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color)
{
    TransformQuads<true, false>(begin, end, matrix, out, color);
}

void TransformQuadVerticesNormalColorTangent(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color)
{
    TransformQuads<true, true>(begin, end, matrix, out, color);
}

size_t TransformQuadVertices(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color,
    bool wantNormals, bool wantTangents)
{
    // Tangents are written only together with normals; wantTangents alone falls through to the
    // color layout. The size is returned even when the range is empty.
    if (wantNormals && wantTangents)
    {
        TransformQuadVerticesNormalColorTangent(begin, end, matrix, out, color);
        return kQuadVertexSizeNormalColorTangent;
    }
    if (wantNormals)
    {
        TransformQuadVerticesNormalColor(begin, end, matrix, out, color);
        return kQuadVertexSizeNormalColor;
    }
    TransformQuadVerticesColor(begin, end, matrix, out, color);
    return kQuadVertexSizeColor;
}
