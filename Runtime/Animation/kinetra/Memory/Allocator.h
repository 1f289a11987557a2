// The allocator interface every kinetra blob is carved from.
#pragma once

#include <cstddef>

namespace kinetra
{
namespace memory
{
    class Allocator
    {
    public:
        // Null on failure; align is a power of two.
        virtual void* Allocate(size_t size, size_t align) = 0;
        virtual void Deallocate(void* pointer) = 0;

    protected:
        // Owners destroy the concrete allocator directly, never through this interface.
        ~Allocator() = default;
    };
}
}
