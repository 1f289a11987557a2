// A standard-library allocator that takes its memory under one memory label.
#pragma once

#include <cstddef>

#include "Runtime/Core/Memory/MemoryMacros.h"

// Routes container memory through the labelled allocation functions, with the label fixed in the
// type. It holds no state, so instances with the same label can free each other's blocks.
template<class T, MemLabelId Label>
class LabelAllocator
{
public:
    typedef T value_type;

    // Spelled out because std::allocator_traits can rebind by itself only when the remaining
    // template parameters are types, and Label is a value.
    template<class U>
    struct rebind
    {
        typedef LabelAllocator<U, Label> other;
    };

    LabelAllocator() noexcept {}
    template<class U>
    LabelAllocator(const LabelAllocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(AllocateLabeled(count * sizeof(T), align, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    void deallocate(T* ptr, size_t) noexcept
    {
        FreeLabeled(ptr, Label);
    }

    template<class U>
    bool operator==(const LabelAllocator<U, Label>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const LabelAllocator<U, Label>&) const noexcept { return false; }
};
