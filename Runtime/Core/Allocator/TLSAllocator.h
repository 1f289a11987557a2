// The process-wide temporary allocator: forwards every request to the calling thread's own
// allocator (a StackAllocator), kept in a thread-local slot, and sums the per-thread counters
// over a registry of up to 128 threads. Only one instance may exist: the slot is per class.
#pragma once

#include <atomic>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocatorSlot.h"
#include "Runtime/Core/Threads/Mutex.h"

template<class T>
class TLSAllocator final : public BaseAllocator
{
public:
    enum { kMaxThreads = 128 };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // Whether the calling thread has an allocator.
    bool IsAssigned() const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Makes the allocator the calling thread's (a 129th thread's works but is not summed).
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator and frees it with label "Manager".
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    T* GetCurrentAllocator() const;
    int GetRegisteredThreadCount() const;
    // The calling thread's allocator without going through an instance (the memory manager's
    // temporary-label fast path).
    static T* GetCurrentThreadAllocator() { return static_cast<T*>(TLSAllocatorSlot::t_Current); }

private:
    static std::atomic<int> s_InstanceCount;

    mutable Mutex m_RegistryMutex;
    T* m_Registry[kMaxThreads];
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
