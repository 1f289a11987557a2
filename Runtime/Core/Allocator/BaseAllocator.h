// The interface every allocator behind the memory manager implements, with its usage counters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // True when the pointer was this allocator's and is now released.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    // Requested size of a live block.
    virtual size_t GetPtrSize(const void* ptr) const = 0;
    // Whether the allocator serves the calling thread (the temporary allocator answers per thread).
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const;
    virtual size_t GetReservedMemorySize() const;
    virtual size_t GetPeakAllocatedMemorySize() const;
    virtual size_t GetBookKeepingMemorySize() const;
    virtual size_t GetNumberOfAllocations() const;

    // Profiler hooks; no allocator of the engine acts on them.
    virtual void OnAllocationHook(void* /*context*/) {}
    virtual void OnDeallocationHook(void* /*context*/) {}

    virtual void ThreadInitialize(BaseAllocator* /*stackAllocator*/) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    // Bytes lost to fragmentation; no allocator of the engine measures it.
    virtual size_t GetFragmentedMemorySize() const { return 0; }

    const char* GetName() const { return m_Name; }
    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Counter updates; callers hold the allocator's lock or are its only writer, so a relaxed
    // load and store suffices and readers on other threads (the overview) see whole values.
    static void AddCounter(std::atomic<size_t>& counter, size_t delta)
    {
        counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    static void SubtractCounter(std::atomic<size_t>& counter, size_t delta)
    {
        counter.store(counter.load(std::memory_order_relaxed) - delta, std::memory_order_relaxed);
    }
    // allocated += size, bookkeeping += overhead, peak, live count + 1.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        RegisterAllocationCount(requestedSize);
        AddCounter(m_BookKeepingMemoryUsage, overhead);
    }
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        RegisterDeallocationCount(requestedSize);
        SubtractCounter(m_BookKeepingMemoryUsage, overhead);
    }
    // The same without the bookkeeping, for an allocator that derives it from the live count.
    void RegisterAllocationCount(size_t requestedSize)
    {
        // The new total goes straight to the peak: this thread just wrote it.
        size_t allocated = m_TotalAllocatedBytes.load(std::memory_order_relaxed) + requestedSize;
        m_TotalAllocatedBytes.store(allocated, std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void RegisterDeallocationCount(size_t requestedSize)
    {
        SubtractCounter(m_TotalAllocatedBytes, requestedSize);
        m_NumAllocations.store(m_NumAllocations.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    void UpdatePeak()
    {
        size_t allocated = m_TotalAllocatedBytes.load(std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    }

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    std::atomic<uint32_t> m_NumAllocations;
    std::atomic<size_t> m_TotalAllocatedBytes;
    std::atomic<size_t> m_TotalReservedBytes;
    std::atomic<size_t> m_PeakAllocatedBytes;
    std::atomic<size_t> m_BookKeepingMemoryUsage;
};
