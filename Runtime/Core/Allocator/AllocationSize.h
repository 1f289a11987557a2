// Alignment arithmetic shared by the allocators, with overflow-checked size sums.
#pragma once

#include <cstddef>
#include <cstdint>

// Alignments are powers of two.
inline size_t AlignSizeUp(size_t size, size_t align)
{
    return (size + align - 1) & ~(align - 1);
}

inline char* AlignPointerUp(void* ptr, size_t align)
{
    return reinterpret_cast<char*>(AlignSizeUp(reinterpret_cast<uintptr_t>(ptr), align));
}

inline bool IsPointerAligned(const void* ptr, size_t align)
{
    return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
}

inline bool IsPowerOfTwo(size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The smallest power of two not below value (1 for values below 2), at most 2^30.
inline int32_t NextPowerOfTwo(int32_t value)
{
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// a + b + c, or false when the sum does not fit in size_t (a huge request must fail, not wrap).
inline bool CheckedSizeSum(size_t a, size_t b, size_t c, size_t& outSum)
{
    size_t sum;
    if (__builtin_add_overflow(a, b, &sum) || __builtin_add_overflow(sum, c, &sum))
        return false;
    outSum = sum;
    return true;
}
