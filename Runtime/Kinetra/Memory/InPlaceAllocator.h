// Bump allocation inside a caller's buffer, which it does not own: tells whether a blob image fits
// into existing storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Kinetra/Memory/Allocator.h"

namespace kinetra
{
namespace memory
{
    class InPlaceAllocator final : public Allocator
    {
    public:
        InPlaceAllocator(void* base, size_t capacity);

        // Null when the request does not fit; the position is then left where it was.
        void* Allocate(size_t size, size_t align) override;
        void Deallocate(void* pointer) override;

        size_t GetUsed() const { return static_cast<size_t>(m_Current - m_Base); }

    private:
        uint8_t* m_Current;
        uint8_t* m_Base;
        size_t m_Capacity;
    };
}
}
