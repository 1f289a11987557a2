// The tracked general heap: system blocks with a size header, every live pointer recorded in a
// pointer bitmap so Contains is exact. Serves "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX" and
// "ALLOC_PROFILER". Definitions live in OrvixDefaultAllocatorImpl.h.
#pragma once

#include "Runtime/Core/Allocator/AllocationHeader.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerBitmap.h"
#include "Runtime/Core/Threads/SpinLock.h"

template<class LLAlloc>
class OrvixDefaultAllocator : public BaseAllocator
{
public:
    // Bookkeeping counted per allocation: the slack of a 16-aligned request plus its header.
    static constexpr size_t kBookKeepingPerAllocation = 16 + AllocationHeader::kSize - 1;

    explicit OrvixDefaultAllocator(const char* name);
    ~OrvixDefaultAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetBookKeepingMemorySize() const override;

private:
    bool RegisterBlock(void* userPtr, size_t size);
    bool UnregisterBlock(void* userPtr, size_t size);

    // Held for a bitmap update and the counters only, never across a call into the C library.
    mutable SpinLock m_Lock;
    PointerBitmap m_Pointers;
};

struct LowLevelAllocator;
extern template class OrvixDefaultAllocator<LowLevelAllocator>;
