// Internal to the kernels: selects the SSE or the scalar implementation and holds the shared SSE helpers.
// Both implementations do the same single-precision operations in the same order, so they agree bit for bit.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(ORVIX_MATH_SCALAR_KERNELS)
#define ORVIX_KERNELS_SSE 1
#include <emmintrin.h>

namespace SimdFloat4
{
// Stores lanes x, y, z without touching the fourth float, so tightly packed outputs never overrun.
inline void Store3(float* dst, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    _mm_store_ss(dst + 2, _mm_movehl_ps(v, v));
}

// c0 * x + c1 * y + c2 * z, added left to right.
inline __m128 Transform3(__m128 c0, __m128 c1, __m128 c2, const float* v)
{
    __m128 r = _mm_mul_ps(c0, _mm_load1_ps(v));
    r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_load1_ps(v + 1)));
    return _mm_add_ps(r, _mm_mul_ps(c2, _mm_load1_ps(v + 2)));
}

// c0 * x + c1 * y + c2 * z + c3: a point, with the translation added last.
inline __m128 TransformPoint(__m128 c0, __m128 c1, __m128 c2, __m128 c3, const float* v)
{
    return _mm_add_ps(Transform3(c0, c1, c2, v), c3);
}
}
#else
#define ORVIX_KERNELS_SSE 0
#endif

namespace SimdFloat4
{
// Prefetches an address that may lie past the end of an array; the address is formed as an integer
// because such pointer arithmetic would be undefined, and prefetches never fault.
inline void PrefetchAhead(const void* p, uintptr_t bytesAhead)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + bytesAhead));
}
}
