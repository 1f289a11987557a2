// The tracked general heap: system blocks with a size header, every live pointer recorded in the
// shared pointer owner map so Contains is exact. Serves "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT",
// "ALLOC_GFX" and "ALLOC_PROFILER". Definitions live in OrvixDefaultAllocatorImpl.h.
#pragma once

#include "Runtime/Core/Allocator/AllocationHeader.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerOwnerMap.h"
#include "Runtime/Core/Allocator/ThreadBlockCache.h"

struct LowLevelAllocator;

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

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;
    // Gives the calling thread's cached small blocks back to the C library.
    void ThreadCleanup() override;

private:
    // Blocks of the C library itself may wait in the thread's block cache; the test allocators
    // place their blocks by hand, so theirs go straight back.
    static constexpr bool kCachesBlocks = __is_same(LLAlloc, LowLevelAllocator);

    bool RegisterBlock(void* userPtr, size_t size);
    bool UnregisterBlock(void* userPtr, size_t size);
    void CountAllocation(size_t size);
    void CountRelease(size_t size);
    size_t CountLive() const;

    // This heap's number in the pointer owner map (0 when every number was taken: nothing can be
    // recorded, so every allocation fails).
    uint8_t m_Owner;
    // The thread that built the heap keeps its counts with plain stores; every other thread adds
    // to the shared ones atomically. The totals are the sums (modulo the word size, as a block
    // made on one side may be released on the other).
    // A thread is told by the address of its block cache.
    const ThreadBlockCache* m_OwnerThread;
    std::atomic<size_t> m_OwnerAllocated;
    std::atomic<size_t> m_OwnerCount;
    std::atomic<size_t> m_SharedAllocated;
    std::atomic<size_t> m_SharedCount;
    // Owner map tables this heap made.
    std::atomic<size_t> m_TableBytes;
};

extern template class OrvixDefaultAllocator<LowLevelAllocator>;
