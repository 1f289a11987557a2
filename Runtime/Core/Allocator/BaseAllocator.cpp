// Defaults of the allocator interface and the process-wide allocator identifiers.
#include "Runtime/Core/Allocator/BaseAllocator.h"

namespace
{
    // Constant-initialised: allocators are built before any static constructor runs.
    std::atomic<int32_t> s_NextAllocatorIdentifier{ 0 };
}

// fetch_add returns the old value, so the first allocator gets identifier 1, and the atomic step
// keeps concurrent constructions distinct. The name is kept as a pointer, so its text must outlive
// the allocator.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1) + 1)
    , m_NumAllocations(0)
    , m_TotalAllocatedBytes(0)
    , m_TotalReservedBytes(0)
    , m_PeakAllocatedBytes(0)
    , m_BookKeepingMemoryUsage(0)
{
}

BaseAllocator::~BaseAllocator()
{
}

// Ownership is tested first, so a foreign pointer never reaches Deallocate and the caller can
// offer it to another allocator.
bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

// Relaxed like the other getters: the value is whole, but counters read one after another may come
// from different moments.
size_t BaseAllocator::GetAllocatedMemorySize() const
{
    return m_TotalAllocatedBytes.load(std::memory_order_relaxed);
}

size_t BaseAllocator::GetReservedMemorySize() const
{
    return m_TotalReservedBytes.load(std::memory_order_relaxed);
}

size_t BaseAllocator::GetPeakAllocatedMemorySize() const
{
    return m_PeakAllocatedBytes.load(std::memory_order_relaxed);
}

size_t BaseAllocator::GetBookKeepingMemorySize() const
{
    return m_BookKeepingMemoryUsage.load(std::memory_order_relaxed);
}

size_t BaseAllocator::GetNumberOfAllocations() const
{
    return m_NumAllocations.load(std::memory_order_relaxed);
}
