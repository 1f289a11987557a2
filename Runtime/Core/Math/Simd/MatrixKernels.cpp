// Matrix kernels: each output column j is a.col0 * b(0, j) + a.col1 * b(1, j) + a.col2 * b(2, j) + a.col3 * b(3, j),
// accumulated in that order.
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"

// Where the processor has AVX the batched products take two output columns per 8-wide operation: each
// lane still does the 4-wide path's multiplies and adds on the same operands in the same order (no
// fused multiply-add), so the bits agree; only the number of instructions changes. (Where two NaNs of
// different payloads meet in one operation, which payload survives is the compiler's choice of
// operand order, on either path.)
#if ORVIX_KERNELS_SSE && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ORVIX_KERNELS_AVX 1
#include <immintrin.h>
#else
#define ORVIX_KERNELS_AVX 0
#endif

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

#if ORVIX_KERNELS_AVX
bool ProcessorHasAvx()
{
    // Probed on first use, which may come from a static constructor that runs before the compiler
    // runtime's own probe.
    static const bool s_HasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return s_HasAvx;
}

// Lowered only by the kernel tests, to run the 4-wide path on machines that have AVX.
std::atomic<bool> s_WideAllowed{true};

bool UseWide()
{
    return s_WideAllowed.load(std::memory_order_relaxed) && ProcessorHasAvx();
}

// The columns of a, each in both halves of a register.
struct WideColumns
{
    __m256 c0, c1, c2, c3;
};

[[gnu::target("avx")]] inline WideColumns LoadWideColumns(const float* a)
{
    return {_mm256_broadcast_ps(reinterpret_cast<const __m128*>(a)), _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a + 4)),
        _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a + 8)), _mm256_broadcast_ps(reinterpret_cast<const __m128*>(a + 12))};
}

// Two columns of a * b at once, from b's columns j and j + 1 in the low and high halves of `pair`.
[[gnu::target("avx")]] inline __m256 MultiplyColumnPair(const WideColumns& a, __m256 pair)
{
    __m256 r = _mm256_mul_ps(a.c0, _mm256_permute_ps(pair, 0x00));
    r = _mm256_add_ps(r, _mm256_mul_ps(a.c1, _mm256_permute_ps(pair, 0x55)));
    r = _mm256_add_ps(r, _mm256_mul_ps(a.c2, _mm256_permute_ps(pair, 0xAA)));
    return _mm256_add_ps(r, _mm256_mul_ps(a.c3, _mm256_permute_ps(pair, 0xFF)));
}

// Like the 4-wide path, all of a[i] and each column of b[i] are read before the columns they give
// are written, so an out that is a[i] or b[i] itself still gets the product.
[[gnu::target("avx")]] void MultiplyArrayWide(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const WideColumns columns = LoadWideColumns(a[i].m_Data);
        const float* bi = b[i].m_Data;
        float* o = out[i].m_Data;
        _mm256_storeu_ps(o, MultiplyColumnPair(columns, _mm256_loadu_ps(bi)));
        _mm256_storeu_ps(o + 8, MultiplyColumnPair(columns, _mm256_loadu_ps(bi + 8)));
    }
}

[[gnu::target("avx")]] void MultiplyArrayWithBaseWide(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
    size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // base is read again for each matrix, as the 4-wide path does, in case out overlaps it.
        const WideColumns baseColumns = LoadWideColumns(base->m_Data);
        const WideColumns columns = LoadWideColumns(a[i].m_Data);
        const __m256 product01 = MultiplyColumnPair(columns, _mm256_loadu_ps(b[i].m_Data));
        const __m256 product23 = MultiplyColumnPair(columns, _mm256_loadu_ps(b[i].m_Data + 8));
        _mm256_storeu_ps(out[i].m_Data, MultiplyColumnPair(baseColumns, product01));
        _mm256_storeu_ps(out[i].m_Data + 8, MultiplyColumnPair(baseColumns, product23));
    }
}
#endif
}

bool SetWideMatrixKernelsAllowed(bool allowed)
{
#if ORVIX_KERNELS_AVX
    return s_WideAllowed.exchange(allowed, std::memory_order_relaxed);
#else
    (void)allowed;
    return false;
#endif
}

bool WideMatrixKernelsActive()
{
#if ORVIX_KERNELS_AVX
    return UseWide();
#else
    return false;
#endif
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
#if ORVIX_KERNELS_AVX
    if (UseWide())
    {
        MultiplyArrayWide(a, b, out, count);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i)
        Multiply(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
#if ORVIX_KERNELS_AVX
    if (UseWide())
    {
        MultiplyArrayWithBaseWide(base, a, b, out, count);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i)
    {
        float product[16];
        Multiply(a[i].m_Data, b[i].m_Data, product);
        Multiply(base->m_Data, product, out[i].m_Data);
    }
}
