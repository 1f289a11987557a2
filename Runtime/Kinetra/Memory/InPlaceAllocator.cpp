// Bump allocation of the in-place allocator.
#include "Runtime/Kinetra/Memory/InPlaceAllocator.h"

namespace kinetra
{
namespace memory
{
    // Moves a position forward through a fixed buffer and checks each request against the
    // capacity; Deallocate gives nothing back.
    InPlaceAllocator::InPlaceAllocator(void* base, size_t capacity)
        : m_Current(static_cast<uint8_t*>(base))
        , m_Base(static_cast<uint8_t*>(base))
        , m_Capacity(capacity)
    {
    }

    void* InPlaceAllocator::Allocate(size_t size, size_t align)
    {
        if (align == 0)
            align = 1;
        const uintptr_t current = reinterpret_cast<uintptr_t>(m_Current);
        const uintptr_t aligned = (current + align - 1) & ~uintptr_t(align - 1);
        const size_t offset = static_cast<size_t>(aligned - reinterpret_cast<uintptr_t>(m_Base));
        // The first test catches an address that wrapped. Comparing size with what remains avoids
        // overflow in offset + size: with capacity 64 and offset 32, size 32 fits and 33 returns
        // null.
        if (aligned < current || offset > m_Capacity || size > m_Capacity - offset)
            return nullptr;
        m_Current = m_Base + offset + size;
        return m_Base + offset;
    }

    void InPlaceAllocator::Deallocate(void*)
    {
    }
}
}
