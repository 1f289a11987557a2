// Engine allocations for the kinetra allocator.
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace kinetra
{
namespace memory
{
    // Passes each request straight to the engine's labeled allocation functions, using the label
    // fixed at construction for both allocating and freeing, so the two stay matched.
    KinetraAllocator::KinetraAllocator(MemLabelId label)
        : m_Label(label)
    {
    }

    void* KinetraAllocator::Allocate(size_t size, size_t align)
    {
        return AllocateLabeled(size, align, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    }

    void KinetraAllocator::Deallocate(void* pointer)
    {
        FreeLabeled(pointer, m_Label);
    }
}
}
