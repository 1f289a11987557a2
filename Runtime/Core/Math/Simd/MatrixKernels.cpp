// Matrix kernels: each output column j is a.col0 * b(0, j) + a.col1 * b(1, j) + a.col2 * b(2, j) + a.col3 * b(3, j),
// accumulated in that order.
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"

namespace
{
inline void Multiply(const float* a, const float* b, float* out)
{
#if ORVIX_KERNELS_SSE
    __m128 a0 = _mm_loadu_ps(a);
    __m128 a1 = _mm_loadu_ps(a + 4);
    __m128 a2 = _mm_loadu_ps(a + 8);
    __m128 a3 = _mm_loadu_ps(a + 12);
    for (int j = 0; j < 4; ++j)
    {
        const float* bc = b + j * 4;
        __m128 r = _mm_mul_ps(a0, _mm_load1_ps(bc));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_load1_ps(bc + 1)));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_load1_ps(bc + 2)));
        r = _mm_add_ps(r, _mm_mul_ps(a3, _mm_load1_ps(bc + 3)));
        _mm_storeu_ps(out + j * 4, r);
    }
#else
    for (int j = 0; j < 4; ++j)
    {
        const float* bc = b + j * 4;
        float column[4];
        for (int r = 0; r < 4; ++r)
            column[r] = a[r] * bc[0] + a[r + 4] * bc[1] + a[r + 8] * bc[2] + a[r + 12] * bc[3];
        std::memcpy(out + j * 4, column, sizeof(column));
    }
#endif
}
}

void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    std::memcpy(dst->m_Data, src->m_Data, sizeof(dst->m_Data));
}

void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    const float* s = src->m_Data;
    float* d = dst->m_Data;
#if ORVIX_KERNELS_SSE
    __m128 c0 = _mm_loadu_ps(s);
    __m128 c1 = _mm_loadu_ps(s + 4);
    __m128 c2 = _mm_loadu_ps(s + 8);
    __m128 c3 = _mm_loadu_ps(s + 12);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(d, c0);
    _mm_storeu_ps(d + 4, c1);
    _mm_storeu_ps(d + 8, c2);
    _mm_storeu_ps(d + 12, c3);
#else
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d[r + c * 4] = s[c + r * 4];
#endif
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Multiply(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Multiply(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float product[16];
        Multiply(a[i].m_Data, b[i].m_Data, product);
        Multiply(base->m_Data, product, out[i].m_Data);
    }
}
