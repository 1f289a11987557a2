// The pool heap: TLSF pools of a fixed size for ordinary requests and system blocks for large
// ones. Serves "ALLOC_FALLBACK", the allocator used before the real allocators exist. Definitions
// live in DynamicHeapAllocatorImpl.h.
#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Tlsf.h"
#include "Runtime/Core/Threads/Mutex.h"

template<class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    bool CheckIntegrity() override;

    size_t GetPoolCount() const;
    size_t GetLargeBlockCount() const;
    // The size a request is served with inside a pool: aligned, then rounded to its TLSF list
    // granularity above 32 bytes. False when it does not fit in size_t.
    static bool RoundRequestSize(size_t size, size_t align, size_t& outSize);

private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        tlsf_t tlsf;
        char* memory;
        size_t size;
        size_t liveAllocations;
    };

    struct PoolList
    {
        PoolRecord* head;
        PoolRecord* tail;
    };

    struct LargeBlock
    {
        LargeBlock* next;
        void* systemBlock;
        void* userPtr;
        size_t systemSize;
        size_t size;
    };

    // Locks for a whole request when use-locking is set, and off the main thread for queries.
    class ConditionalLock
    {
    public:
        ConditionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr) { if (m_Mutex) m_Mutex->Lock(); }
        ~ConditionalLock() { if (m_Mutex) m_Mutex->Unlock(); }
        ConditionalLock(const ConditionalLock&) = delete;
        ConditionalLock& operator=(const ConditionalLock&) = delete;

    private:
        Mutex* m_Mutex;
    };

    void* AllocateInPool(PoolRecord* pool, size_t roundedSize, size_t align);
    PoolRecord* CreatePool(PoolList& list, size_t roundedSize);
    void* AllocateLarge(size_t size, size_t align);
    PoolRecord* FindPool(const void* ptr) const;
    LargeBlock* FindLargeBlock(const void* ptr) const;
    void Unlink(PoolList& list, PoolRecord* pool);
    void PushFront(PoolList& list, PoolRecord* pool);
    PoolList& ListOf(PoolRecord* pool);
    bool QueryNeedsLock() const;

    size_t m_PoolSize;
    size_t m_SplitLimit;
    bool m_UseLocking;
    mutable Mutex m_Mutex;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    LargeBlock* m_LargeBlocks;
};

struct LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
