// The allocator of run-time memories: each allocation is one engine allocation under its label.
#pragma once

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Core/Memory/MemLabel.h"

namespace kinetra
{
namespace memory
{
    class KinetraAllocator final : public Allocator
    {
    public:
        explicit KinetraAllocator(MemLabelId label);

        void* Allocate(size_t size, size_t align) override;
        void Deallocate(void* pointer) override;

        MemLabelId GetLabel() const { return m_Label; }

    private:
        MemLabelId m_Label;
    };
}
}
