// Low-level allocators for allocator tests: one that places system blocks at a chosen offset from
// a 16-byte boundary, and one that refuses requests on demand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// System blocks at (256-byte boundary + s_Offset); the real block and the size sit just below.
struct OffsetLowLevelAllocator
{
    static size_t s_Offset;

    static void* Malloc(size_t size)
    {
        char* real = static_cast<char*>(malloc(size + 256 + 32));
        if (real == nullptr)
            return nullptr;
        char* base = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(real) + 16 + 255) & ~uintptr_t(255)) + s_Offset;
        memcpy(base - sizeof(char*), &real, sizeof(char*));
        memcpy(base - 2 * sizeof(char*), &size, sizeof(size_t));
        return base;
    }
    static void* Realloc(void* ptr, size_t size)
    {
        void* moved = Malloc(size);
        if (moved != nullptr && ptr != nullptr)
        {
            size_t old;
            memcpy(&old, static_cast<char*>(ptr) - 2 * sizeof(char*), sizeof(size_t));
            memcpy(moved, ptr, std::min(old, size));
            Free(ptr);
        }
        return moved;
    }
    static void Free(void* ptr)
    {
        if (ptr == nullptr)
            return;
        char* real;
        memcpy(&real, static_cast<char*>(ptr) - sizeof(char*), sizeof(char*));
        free(real);
    }
    static void* MallocZeroed(size_t size)
    {
        void* ptr = Malloc(size);
        if (ptr != nullptr)
            memset(ptr, 0, size);
        return ptr;
    }
};

// malloc, except that requests larger than s_FailAbove fail; counts the refusals.
struct FailingLowLevelAllocator
{
    static size_t s_FailAbove;
    static int s_Refusals;

    static void* Malloc(size_t size)
    {
        if (size > s_FailAbove)
        {
            ++s_Refusals;
            return nullptr;
        }
        return malloc(size);
    }
    static void* Realloc(void* ptr, size_t size)
    {
        if (size > s_FailAbove)
        {
            ++s_Refusals;
            return nullptr;
        }
        return realloc(ptr, size);
    }
    static void Free(void* ptr) { free(ptr); }
    static void* MallocZeroed(size_t size) { return calloc(1, size); }
};
