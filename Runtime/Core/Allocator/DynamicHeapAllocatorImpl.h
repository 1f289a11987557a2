// Definitions of DynamicHeapAllocator; included where it is instantiated.
#pragma once

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/AllocationHeader.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"

// Serves requests from two lists of TLSF pools and, when those cannot help, from single system
// blocks kept in a linked list. Allocate rounds the request, picks a list by m_SplitLimit, tries
// its head pool, then for small enough requests the other pools and a new one, and finally
// AllocateLarge. Releasing and resizing look the address up in the pool ranges first, then among
// the large blocks. A request locks m_Mutex only when use-locking is set, yet the list helpers
// lock it again inside that request, so Mutex has to be recursive.
template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name)
    : BaseAllocator(name)
    , m_PoolSize(poolSize)
    , m_SplitLimit(splitLimit)
    , m_UseLocking(useLocking)
    , m_SmallPools{ nullptr, nullptr }
    , m_LargePools{ nullptr, nullptr }
    , m_LargeBlocks(nullptr)
{
}

// Gives everything back wholesale, live allocations included. No lock is taken, so no other thread
// may still be using the heap.
template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    PoolList* lists[] = { &m_SmallPools, &m_LargePools };
    for (PoolList* list : lists)
    {
        PoolRecord* pool = list->head;
        while (pool != nullptr)
        {
            PoolRecord* next = pool->next;
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
            pool = next;
        }
    }
    LargeBlock* block = m_LargeBlocks;
    while (block != nullptr)
    {
        LargeBlock* next = block->next;
        LLAlloc::Free(block->systemBlock);
        LLAlloc::Free(block);
        block = next;
    }
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::RoundRequestSize(size_t size, size_t align, size_t& outSize)
{
    // Refusing sizes above a quarter of SIZE_MAX leaves the two round-ups below room to grow
    // without wrapping to a small value.
    if (size > (SIZE_MAX >> 2))
        return false;
    size = AlignSizeUp(size, align);
    // Below 32 the shift log2 - 5 would be negative, so small sizes stay merely aligned. Above it
    // each power-of-two range is cut into 32 steps: 1100 with align 8 becomes 1104, log2 is 10,
    // the step is 32 and the result is 1120.
    if (size > 32)
    {
        int log2 = int(sizeof(unsigned long long) * 8) - 1 - __builtin_clzll(static_cast<unsigned long long>(size));
        size = AlignSizeUp(size, size_t(1) << (log2 - 5));
    }
    outSize = size;
    return true;
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::QueryNeedsLock() const
{
    // With use-locking off, the main thread queries without the mutex; other threads take it
    // because Unlink and PushFront change the pool lists under it.
    return m_UseLocking || !CurrentThread::IsMainThread();
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolList& DynamicHeapAllocator<LLAlloc>::ListOf(PoolRecord* pool)
{
    // Only the small list is searched and the large one is assumed otherwise, so the pool must
    // still be linked.
    for (PoolRecord* p = m_SmallPools.head; p != nullptr; p = p->next)
        if (p == pool)
            return m_SmallPools;
    return m_LargePools;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, PoolRecord* pool)
{
    Mutex::AutoLock lock(m_Mutex);
    if (pool->prev != nullptr)
        pool->prev->next = pool->next;
    else
        list.head = pool->next;
    if (pool->next != nullptr)
        pool->next->prev = pool->prev;
    else
        list.tail = pool->prev;
    pool->prev = pool->next = nullptr;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, PoolRecord* pool)
{
    Mutex::AutoLock lock(m_Mutex);
    pool->prev = nullptr;
    pool->next = list.head;
    if (list.head != nullptr)
        list.head->prev = pool;
    list.head = pool;
    if (list.tail == nullptr)
        list.tail = pool;
}

// Counts the size TLSF really gave, which can exceed roundedSize, because TryDeallocate later
// subtracts the same tlsf_block_size. A null result changes no counter.
template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateInPool(PoolRecord* pool, size_t roundedSize, size_t align)
{
    void* ptr = tlsf_memalign(pool->tlsf, align, roundedSize);
    if (ptr == nullptr)
        return nullptr;
    ++pool->liveAllocations;
    RegisterAllocationData(tlsf_block_size(ptr), 0);
    return ptr;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::CreatePool(PoolList& list, size_t roundedSize)
{
    // Ask for less when the system refuses, as long as the pool stays above twice the request.
    size_t request = m_PoolSize;
    char* memory = static_cast<char*>(LLAlloc::Malloc(request));
    // With a pool size of 1048576 and a rounded request of 100000, the sizes tried are 1048576,
    // 524288 and 262144; 131072 is not above 200000, so the loop ends there.
    while (memory == nullptr && request / 2 > 2 * roundedSize)
    {
        request /= 2;
        memory = static_cast<char*>(LLAlloc::Malloc(request));
    }
    if (memory == nullptr)
        return nullptr;

    tlsf_t tlsf = tlsf_create(memory, request);
    PoolRecord* pool = tlsf != nullptr ? static_cast<PoolRecord*>(LLAlloc::Malloc(sizeof(PoolRecord))) : nullptr;
    if (pool == nullptr)
    {
        LLAlloc::Free(memory);
        return nullptr;
    }
    pool->prev = pool->next = nullptr;
    pool->tlsf = tlsf;
    pool->memory = memory;
    pool->size = request;
    pool->liveAllocations = 0;
    AddCounter(m_TotalReservedBytes, request);
    PushFront(list, pool);
    return pool;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, size_t align)
{
    size_t systemSize;
    if (!AllocationHeader::GetSystemSize(size, align, systemSize))
        return nullptr;

    void* systemBlock = LLAlloc::Malloc(systemSize);
    // The first attempt is followed by up to four more, with sleep arguments growing from 0.05 to
    // 0.2. The calling thread waits here, holding m_Mutex when use-locking is set.
    for (int probe = 1; systemBlock == nullptr && probe <= 4; ++probe)
    {
        PrintConsole("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", probe, static_cast<unsigned long long>(size));
        Thread::Sleep(probe * 0.05);
        systemBlock = LLAlloc::Malloc(systemSize);
    }
    if (systemBlock == nullptr)
    {
        PrintConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", static_cast<unsigned long long>(size));
        return nullptr;
    }

    // The record is a separate system allocation. Without it TryDeallocate could not find the
    // block again, so its failure gives the block back.
    LargeBlock* record = static_cast<LargeBlock*>(LLAlloc::Malloc(sizeof(LargeBlock)));
    if (record == nullptr)
    {
        LLAlloc::Free(systemBlock);
        return nullptr;
    }
    record->systemBlock = systemBlock;
    record->userPtr = AllocationHeader::Write(systemBlock, size, align);
    record->systemSize = systemSize;
    record->size = size;
    {
        // Locked even when use-locking is off. Only the requested size counts as reserved, the
        // rest of systemSize is passed separately, and TryDeallocate must reverse exactly these
        // amounts.
        Mutex::AutoLock lock(m_Mutex);
        record->next = m_LargeBlocks;
        m_LargeBlocks = record;
        AddCounter(m_TotalReservedBytes, size);
        RegisterAllocationData(size, systemSize - size);
    }
    return record->userPtr;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t rounded;
    if (!RoundRequestSize(size, align, rounded))
        return nullptr;

    // The rounded size chooses the list: with a split limit of 1104, a request of 1100 aligned to
    // 8 rounds to 1120 and goes to the large pools.
    PoolList& list = rounded < m_SplitLimit ? m_SmallPools : m_LargePools;
    void* ptr = nullptr;
    if (rounded < m_PoolSize && list.head != nullptr)
        ptr = AllocateInPool(list.head, rounded, align);

    // Only requests below a quarter of the pool size search further pools or create one. With
    // 1048576-byte pools, 300000 bytes aligned to 16 round to 303104, above the limit of 262144,
    // so just the head is tried before AllocateLarge.
    if (ptr == nullptr && rounded < m_PoolSize / 4)
    {
        for (PoolRecord* pool = list.tail; pool != nullptr && ptr == nullptr; pool = pool->prev)
        {
            if (pool == list.head)
                continue;
            ptr = AllocateInPool(pool, rounded, align);
            if (ptr != nullptr)
            {
                // A pool that had room becomes the head, so the next request for this list tries
                // it first.
                Unlink(list, pool);
                PushFront(list, pool);
            }
        }
        if (ptr == nullptr)
        {
            PoolRecord* pool = CreatePool(list, rounded);
            if (pool != nullptr)
                ptr = AllocateInPool(pool, rounded, align);
        }
    }
    if (ptr != nullptr)
        return ptr;
    return AllocateLarge(size, align);
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::FindPool(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    const PoolList* lists[] = { &m_SmallPools, &m_LargePools };
    // Each pool covers the range from memory up to, but not including, memory + size. A match
    // shows that the address lies in a pool, not that it starts a live block.
    for (const PoolList* list : lists)
        for (PoolRecord* pool = list->head; pool != nullptr; pool = pool->next)
            if (address >= pool->memory && address < pool->memory + pool->size)
                return pool;
    return nullptr;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeBlock* DynamicHeapAllocator<LLAlloc>::FindLargeBlock(const void* ptr) const
{
    for (LargeBlock* block = m_LargeBlocks; block != nullptr; block = block->next)
        if (block->userPtr == ptr)
            return block;
    return nullptr;
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    ConditionalLock lock(m_Mutex, m_UseLocking);

    PoolRecord* pool = FindPool(ptr);
    if (pool != nullptr)
    {
        // The size has to be read before tlsf_free, which may merge the block with its neighbours.
        RegisterDeallocationData(tlsf_block_size(ptr), 0);
        --pool->liveAllocations;
        tlsf_free(pool->tlsf, ptr);
        if (pool->liveAllocations == 0)
        {
            // An empty pool goes back to the system at once.
            Unlink(ListOf(pool), pool);
            SubtractCounter(m_TotalReservedBytes, pool->size);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
        return true;
    }

    LargeBlock* found = nullptr;
    {
        Mutex::AutoLock listLock(m_Mutex);
        // link addresses the pointer that leads to the current block, so removing the first block
        // and a later one take the same assignment.
        LargeBlock** link = &m_LargeBlocks;
        while (*link != nullptr && (*link)->userPtr != ptr)
            link = &(*link)->next;
        if (*link == nullptr)
            return false;
        found = *link;
        *link = found->next;
        RegisterDeallocationData(found->size, found->systemSize - found->size);
        SubtractCounter(m_TotalReservedBytes, found->size);
    }
    LLAlloc::Free(found->systemBlock);
    LLAlloc::Free(found);
    return true;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }

    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    PoolRecord* pool = FindPool(ptr);
    if (pool != nullptr)
    {
        oldSize = tlsf_block_size(ptr);
        size_t rounded;
        if (RoundRequestSize(size, align, rounded))
        {
            // A null result must leave ptr intact, because the code below still copies from it.
            void* resized = tlsf_realloc(pool->tlsf, ptr, rounded, align);
            if (resized != nullptr)
            {
                size_t newSize = tlsf_block_size(resized);
                SubtractCounter(m_TotalAllocatedBytes, oldSize);
                AddCounter(m_TotalAllocatedBytes, newSize);
                UpdatePeak();
                return resized;
            }
        }
    }
    else
    {
        // Only our own large blocks have a size we can trust.
        LargeBlock* block = FindLargeBlock(ptr);
        if (block == nullptr)
            return nullptr;
        oldSize = block->size;
    }

    // Reached for large blocks and when the pool could not resize. On failure the old block stays
    // valid and with the caller.
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, std::min(size, oldSize));
    TryDeallocate(ptr);
    return moved;
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    ConditionalLock lock(m_Mutex, QueryNeedsLock());
    return FindPool(ptr) != nullptr || FindLargeBlock(ptr) != nullptr;
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    ConditionalLock lock(m_Mutex, QueryNeedsLock());
    // A pool block reports the size TLSF gave, perhaps more than was requested. Otherwise the
    // allocation header is read, so ptr must then be a live large block of this heap.
    if (FindPool(ptr) != nullptr)
        return tlsf_block_size(ptr);
    return AllocationHeader::GetRequestedSize(ptr);
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    Mutex::AutoLock lock(m_Mutex);
    bool ok = true;
    const PoolList* lists[] = { &m_SmallPools, &m_LargePools };
    for (const PoolList* list : lists)
    {
        for (PoolRecord* pool = list->head; pool != nullptr; pool = pool->next)
        {
            // A pool passes only if both TLSF checks return 0 and the used blocks TLSF counts
            // equal liveAllocations. The walk goes on after a failure; large blocks are not
            // examined.
            size_t usedBlocks = 0;
            if (tlsf_check(pool->tlsf) != 0 || tlsf_check_pool(pool->tlsf, &usedBlocks) != 0 || usedBlocks != pool->liveAllocations)
                ok = false;
        }
    }
    return ok;
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPoolCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (PoolRecord* pool = m_SmallPools.head; pool != nullptr; pool = pool->next)
        ++count;
    for (PoolRecord* pool = m_LargePools.head; pool != nullptr; pool = pool->next)
        ++count;
    return count;
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetLargeBlockCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (LargeBlock* block = m_LargeBlocks; block != nullptr; block = block->next)
        ++count;
    return count;
}
