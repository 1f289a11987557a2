// A standard-library allocator over the C library, so a benchmark's std:: peer takes its memory as
// it would in a program of its own rather than through the engine's replaced operator new.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

template<class T>
struct MallocAllocator
{
    typedef T value_type;

    MallocAllocator() noexcept {}
    template<class U>
    MallocAllocator(const MallocAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (void* memory = std::malloc(count * sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* ptr, size_t) noexcept { std::free(ptr); }

    template<class U>
    bool operator==(const MallocAllocator<U>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const MallocAllocator<U>&) const noexcept { return false; }
};
