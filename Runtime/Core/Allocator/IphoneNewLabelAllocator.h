// The plain malloc allocator behind label "NewDelete" (the global operators new and delete).
// malloc has no safe "is this mine?" query on Linux (malloc_usable_size on a foreign pointer is
// undefined), so the allocator records its live pointers to answer Contains exactly. The record is
// lock-free: every operator new and delete of the process passes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerBitmap.h"
#include "Runtime/Core/Allocator/ThreadBlockCache.h"

class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetBookKeepingMemorySize() const override;
    // A thread's clean-up hands the blocks its cache keeps back to the C library.
    void ThreadCleanup() override;

    // What Allocate and TryDeallocate do for blocks no more aligned than malloc makes them, inline
    // for the global operators, which every new and delete of the process goes through.
    static constexpr size_t kMallocAlignment = alignof(std::max_align_t);
    void* AllocateMallocAligned(size_t size) { return Recorded(malloc(size), 1); }
    // The block as the record now holds it with its mark; a block the record cannot hold goes back
    // to the system, and the allocation fails.
    void* Recorded(void* ptr, uint8_t mark)
    {
        if (ptr != nullptr && !m_Pointers.Set(ptr, mark))
        {
            free(ptr);
            return nullptr;
        }
        return ptr;
    }
    bool TryFree(void* ptr)
    {
        if (ptr == nullptr)
            return true;
        if (!m_Pointers.Clear(ptr))
            return false;
        free(ptr);
        return true;
    }
    // The record's flat table (PointerBitmap::GetFlatTable), null when it is a tree.
    uint8_t* GetFlatRecord() const { return m_Pointers.GetFlatTable(); }

    // The global operators serve small requests from the thread's block cache
    // (ThreadBlockCache::CurrentNewDelete), in its size classes: a class's blocks hold
    // ThreadBlockCache::SystemSizeOf bytes (16 * class + 24), and the cache gives each back only to
    // its own class. A fresh block is made at its class's size, which for the C library's 16-byte
    // chunk steps is the very chunk the request alone would get. The class rides in the block's
    // live-pointer entry (as class + kFirstClassMark; a plain record is 1), so the release finds it
    // with the look-up it makes anyway.
    static constexpr size_t kLargestCachedRequest = ThreadBlockCache::SystemSizeOf(ThreadBlockCache::kClassCount - 1);
    static constexpr uint8_t kFirstClassMark = 2;
    static_assert(ThreadBlockCache::kClassCount - 1 + kFirstClassMark <= UINT8_MAX, "every class has a mark");
    static_assert(ThreadBlockCache::SystemSizeOf(0) == 24 && ThreadBlockCache::SystemSizeOf(1) == 40, "classes step by 16 from 24 bytes");
    static constexpr size_t CachedClassOf(size_t size)
    {
        return ThreadBlockCache::ClassOf(size > ThreadBlockCache::SystemSizeOf(0) ? size - ThreadBlockCache::SystemSizeOf(0) : 0);
    }
    static constexpr uint8_t MarkOfClass(size_t sizeClass) { return uint8_t(sizeClass + kFirstClassMark); }
    // A request of at most kLargestCachedRequest bytes, as AllocateMallocAligned would serve it.
    void* AllocateCached(size_t size)
    {
        size_t sizeClass = CachedClassOf(size);
        void* ptr = ThreadBlockCache::CurrentNewDelete().Pop(sizeClass);
        if (ptr == nullptr)
            ptr = malloc(ThreadBlockCache::SystemSizeOf(sizeClass));
        return Recorded(ptr, MarkOfClass(sizeClass));
    }
    // TryFree, keeping a block of a size class in the thread's cache while it has room.
    bool TryFreeCached(void* ptr)
    {
        if (ptr == nullptr)
            return true;
        uint8_t mark = m_Pointers.Take(ptr);
        if (mark == 0)
            return false;
        ReleaseRecorded(ptr, mark);
        return true;
    }
    // A block whose entry (of the given mark) was just removed: to the thread's cache if it is of a
    // size class and the cache takes it, else to the C library.
    static void ReleaseRecorded(void* ptr, uint8_t mark)
    {
        if (mark < kFirstClassMark || !ThreadBlockCache::CurrentNewDelete().Push(mark - kFirstClassMark, ptr))
            free(ptr);
    }

private:
    PointerBitmap m_Pointers;
};
