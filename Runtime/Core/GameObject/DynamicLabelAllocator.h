// A standard-library allocator whose memory label is chosen at run time, for containers that must
// allocate under the label of the object that owns them.
#pragma once

#include <cstddef>

#include "Runtime/Core/Memory/MemoryMacros.h"

template<class T>
class DynamicLabelAllocator
{
public:
    typedef T value_type;

    explicit DynamicLabelAllocator(MemLabelId label) noexcept
        : m_Label(label)
    {
    }
    template<class U>
    DynamicLabelAllocator(const DynamicLabelAllocator<U>& other) noexcept
        : m_Label(other.GetLabel())
    {
    }

    T* allocate(size_t count)
    {
        size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(AllocateLabeled(count * sizeof(T), align, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    void deallocate(T* ptr, size_t) noexcept { FreeLabeled(ptr, m_Label); }

    MemLabelId GetLabel() const { return m_Label; }

    template<class U>
    bool operator==(const DynamicLabelAllocator<U>& other) const noexcept { return m_Label == other.GetLabel(); }
    template<class U>
    bool operator!=(const DynamicLabelAllocator<U>& other) const noexcept { return m_Label != other.GetLabel(); }

private:
    MemLabelId m_Label;
};
