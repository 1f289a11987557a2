// The thin layer over the C library that the heap allocators take their memory from.
#pragma once

#include <cstddef>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // Zero-filled memory for bookkeeping tables.
    static void* MallocZeroed(size_t size);
};
