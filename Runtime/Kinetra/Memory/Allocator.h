// The allocator interface every kinetra blob is carved from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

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

    // One default-constructed T from the allocator; null when the allocation fails.
    template<class T>
    T* Construct(Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

    // count default-constructed elements from the allocator, aligned at least as T needs; null for
    // a count of 0, one whose size overflows, or a failed allocation.
    template<class T>
    T* ConstructArray(Allocator& allocator, uint32_t count, size_t alignment = alignof(T))
    {
        if (count == 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T))
            return nullptr;
        void* memory = allocator.Allocate(static_cast<size_t>(count) * sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
        if (memory == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
}
}
