// Definitions of OrvixDefaultAllocator; included where it is instantiated.
#pragma once

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"
#include "Runtime/Core/Allocator/ThreadBlockCache.h"

template<class LLAlloc>
OrvixDefaultAllocator<LLAlloc>::OrvixDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_Owner(PointerOwnerMap::AcquireOwner())
    , m_OwnerThread(&ThreadBlockCache::Current())
    , m_OwnerAllocated(0)
    , m_OwnerCount(0)
    , m_SharedAllocated(0)
    , m_SharedCount(0)
    , m_TableBytes(0)
{
}

template<class LLAlloc>
OrvixDefaultAllocator<LLAlloc>::~OrvixDefaultAllocator()
{
    PointerOwnerMap::ReleaseOwner(m_Owner, CountLive() != 0);
}

template<class LLAlloc>
inline void OrvixDefaultAllocator<LLAlloc>::CountAllocation(size_t size)
{
    size_t total;
    if (m_OwnerThread == &ThreadBlockCache::Current())
    {
        size_t mine = m_OwnerAllocated.load(std::memory_order_relaxed) + size;
        m_OwnerAllocated.store(mine, std::memory_order_relaxed);
        m_OwnerCount.store(m_OwnerCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        total = mine + m_SharedAllocated.load(std::memory_order_relaxed);
    }
    else
    {
        total = m_SharedAllocated.fetch_add(size, std::memory_order_relaxed) + size + m_OwnerAllocated.load(std::memory_order_relaxed);
        m_SharedCount.fetch_add(1, std::memory_order_relaxed);
    }
    // The peak is the largest total a counting thread saw.
    size_t peak = m_PeakAllocatedBytes.load(std::memory_order_relaxed);
    while (total > peak && !m_PeakAllocatedBytes.compare_exchange_weak(peak, total, std::memory_order_relaxed))
    {
    }
}

template<class LLAlloc>
inline void OrvixDefaultAllocator<LLAlloc>::CountRelease(size_t size)
{
    if (m_OwnerThread == &ThreadBlockCache::Current())
    {
        m_OwnerAllocated.store(m_OwnerAllocated.load(std::memory_order_relaxed) - size, std::memory_order_relaxed);
        m_OwnerCount.store(m_OwnerCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    else
    {
        m_SharedAllocated.fetch_sub(size, std::memory_order_relaxed);
        m_SharedCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::CountLive() const
{
    return m_OwnerCount.load(std::memory_order_relaxed) + m_SharedCount.load(std::memory_order_relaxed);
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetAllocatedMemorySize() const
{
    return m_OwnerAllocated.load(std::memory_order_relaxed) + m_SharedAllocated.load(std::memory_order_relaxed);
}

// Every live block holds its requested size and the per-allocation bookkeeping, so both follow
// from the live totals.
template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetReservedMemorySize() const
{
    return GetAllocatedMemorySize() + CountLive() * kBookKeepingPerAllocation;
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetBookKeepingMemorySize() const
{
    return CountLive() * kBookKeepingPerAllocation + m_TableBytes.load(std::memory_order_relaxed);
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetNumberOfAllocations() const
{
    return uint32_t(CountLive());
}

template<class LLAlloc>
inline bool OrvixDefaultAllocator<LLAlloc>::RegisterBlock(void* userPtr, size_t size)
{
    if (m_Owner == 0 || !PointerOwnerMap::Set(userPtr, m_Owner, m_TableBytes))
        return false;
    CountAllocation(size);
    return true;
}

template<class LLAlloc>
inline bool OrvixDefaultAllocator<LLAlloc>::UnregisterBlock(void* userPtr, size_t size)
{
    if (!PointerOwnerMap::Clear(userPtr, m_Owner))
        return false;
    CountRelease(size);
    return true;
}

template<class LLAlloc>
void* OrvixDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    size_t systemSize;
    if (!AllocationHeader::GetSystemSize(size, align, systemSize))
        return nullptr;
    void* systemBlock = nullptr;
    if (kCachesBlocks && size <= ThreadBlockCache::kMaxSize)
    {
        // Every small block is made at its class's size, so any of them can serve its class again.
        size_t sizeClass = ThreadBlockCache::ClassOf(size);
        if (align <= 16)
            systemBlock = ThreadBlockCache::Current().Pop(sizeClass);
        systemSize = std::max(systemSize, ThreadBlockCache::SystemSizeOf(sizeClass));
    }
    if (systemBlock == nullptr)
        systemBlock = LLAlloc::Malloc(systemSize);
    if (systemBlock == nullptr)
        return nullptr;
    void* userPtr = AllocationHeader::Write(systemBlock, size, align);
    if (!RegisterBlock(userPtr, size))
    {
        LLAlloc::Free(systemBlock);
        return nullptr;
    }
    return userPtr;
}

template<class LLAlloc>
void* OrvixDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);

    size_t oldSize = AllocationHeader::GetRequestedSize(ptr);
    size_t oldPadding = AllocationHeader::GetPadding(ptr);
    size_t keep = std::min(size, oldSize);
    size_t systemSize;
    if (!AllocationHeader::GetSystemSize(size, align, systemSize))
        return nullptr;
    // The data sits at the old padding's offset until it is moved: the new block must reach that far.
    systemSize = std::max(systemSize, oldPadding + AllocationHeader::kSize + keep);
    if (kCachesBlocks && size <= ThreadBlockCache::kMaxSize)
        systemSize = std::max(systemSize, ThreadBlockCache::SystemSizeOf(ThreadBlockCache::ClassOf(size)));

    // Unregistered first: once realloc releases the old address another thread may be given it.
    if (!UnregisterBlock(ptr, oldSize))
        return nullptr;
    char* oldSystem = static_cast<char*>(ptr) - oldPadding - AllocationHeader::kSize;
    char* newSystem = static_cast<char*>(LLAlloc::Realloc(oldSystem, systemSize));
    if (newSystem == nullptr)
    {
        RegisterBlock(ptr, oldSize);
        return nullptr;
    }

    char* newUser = AlignPointerUp(newSystem + AllocationHeader::kSize, align);
    char* dataNow = newSystem + AllocationHeader::kSize + oldPadding;
    if (newUser != dataNow)
        memmove(newUser, dataNow, keep);
    AllocationHeader::WriteAt(newSystem, newUser, size);
    if (!RegisterBlock(newUser, size))
    {
        LLAlloc::Free(newSystem);
        return nullptr;
    }
    return newUser;
}

template<class LLAlloc>
void OrvixDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    // A pointer that is not recorded as this heap's is left alone rather than handed to free().
    TryDeallocate(ptr);
}

template<class LLAlloc>
bool OrvixDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    // Dropped from the map before free(): once the C library has the address back, another
    // thread may be given it and record it.
    if (!PointerOwnerMap::Clear(ptr, m_Owner))
        return false;
    size_t size = AllocationHeader::GetRequestedSize(ptr);
    CountRelease(size);
    void* systemBlock = AllocationHeader::GetSystemBlock(ptr);
    // A small block is at least its class's size (see Allocate and Reallocate).
    if (kCachesBlocks && size <= ThreadBlockCache::kMaxSize && ThreadBlockCache::Current().Push(ThreadBlockCache::ClassOf(size), systemBlock))
        return true;
    LLAlloc::Free(systemBlock);
    return true;
}

template<class LLAlloc>
void OrvixDefaultAllocator<LLAlloc>::ThreadCleanup()
{
    if (kCachesBlocks)
        ThreadBlockCache::ReleaseCurrent();
}

template<class LLAlloc>
bool OrvixDefaultAllocator<LLAlloc>::Contains(const void* ptr) const
{
    return ptr != nullptr && PointerOwnerMap::Test(ptr, m_Owner);
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::GetRequestedSize(ptr);
}

