// The C library calls behind the heap allocators.
#include "Runtime/Core/Allocator/LowLevelAllocator.h"

#include <cstdlib>
#include <cstring>

// Forwards to malloc, realloc and free, so null, zero-size and failure behaviour is the C
// library's own; only MallocZeroed adds a step, clearing the block it obtained.
void* LowLevelAllocator::Malloc(size_t size)
{
    return malloc(size);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    return realloc(ptr, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    free(ptr);
}

void* LowLevelAllocator::MallocZeroed(size_t size)
{
    void* ptr = malloc(size);
    if (ptr != nullptr)
        memset(ptr, 0, size);
    return ptr;
}
