// The memory manager: maps each label to an allocator, routes allocation and release, gives each
// thread a temporary stack, and reports out-of-memory and per-allocator usage. It is built on the
// first allocation of the process, before any static constructor of the engine, in a static arena.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Threads/Mutex.h"

class BaseAllocator;
class StackAllocator;
class ThreadsafeLinearAllocator;
struct LowLevelAllocator;
template<class T> class TLSAllocator;
template<class LLAlloc> class DynamicHeapAllocator;

class MemoryManager
{
public:
    enum
    {
        kMaxAllocators = 16,
        kMaxCustomLabels = 512,
        kMainThreadTempStackSize = 0x100000,
        kThreadTempStackSize = 0x10000,
        kOutOfMemoryTextCapacity = 30720,
    };

    MemoryManager();

    void* Allocate(size_t size, size_t align, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options = 0, const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemLabelId label);
    // Releases through whichever allocator owns the pointer.
    void DeallocateUnlabeled(void* ptr);

    BaseAllocator* GetAllocator(MemLabelId label) const;
    // A built-in label's allocator once the allocators are ready, else null (the labelled entry
    // points' short route).
    BaseAllocator* GetReadyBuiltInAllocator(MemLabelId label) const
    {
        return label >= 0 && label < kMemLabelCount && m_Ready.load(std::memory_order_acquire) ? m_Labels[label].allocator : nullptr;
    }
    BaseAllocator* FindOwningAllocator(const void* ptr) const;

    // Every engine thread calls these from its entry; the main thread's first call builds the
    // allocators. stackSize 0 gives 1 MB on the main thread's first call, else 64 KB.
    void ThreadInitialize(size_t stackSize = 0);
    void ThreadCleanup();
    static void InitializeMainThread();
    static void ThreadCleanupCurrent();

    // End of frame: the calling thread's temporary stack first, then every registered allocator.
    void FrameMaintenance(bool cleanup);
    void ThreadTempFrameMaintenance();
    // Re-sizes the calling thread's temporary stack block (refused while blocks are live).
    void ResizeThreadTempAllocator(size_t size);

    void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file);
    // Appends "Memory overview" and one line per registered allocator.
    void PrintMemoryOverview(std::string& text) const;

    // Custom labels (values above 114); -1 when every slot is taken.
    MemLabelId AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelId label);

    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    bool AreAllocatorsCreated() const { return m_AllocatorsCreated; }
    int GetRegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    BaseAllocator* GetInitialAllocator() const;
    BaseAllocator* GetThreadTempAllocator() const;
    // The allocator of label "TempJobAlloc", null until the allocators are created.
    ThreadsafeLinearAllocator* GetJobTempAllocator() const { return m_JobTempAllocator; }
    bool IsTempLabel(MemLabelId label) const;
    // Live temporary-label blocks served before the allocators existed.
    int32_t GetLiveTempAllocationsBeforeReady() const { return m_LiveTempAllocationsBeforeReady.load(); }

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        uint32_t flags;
    };

    void InitializeAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    size_t FormatMemoryOverview(char* buffer, size_t capacity, size_t length) const;

    int m_NumAllocators;
    BaseAllocator* m_Allocators[kMaxAllocators];
    bool m_AllocatorsCreated;
    std::atomic<bool> m_Ready;
    TLSAllocator<StackAllocator>* m_ThreadTempAllocator;
    ThreadsafeLinearAllocator* m_JobTempAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_InitialAllocator;
    std::atomic<int32_t> m_LiveTempAllocationsBeforeReady;
    mutable Mutex m_CustomAllocatorMutex;
    // An entry of kMaxCustomLabels or less is free and holds the index of the next free entry.
    std::atomic<uintptr_t> m_CustomAllocators[kMaxCustomLabels];
    uintptr_t m_FirstFreeCustomAllocator;
    LabelEntry m_Labels[kMemLabelCount];
    Mutex m_ReportMutex;
};

// The singleton, created on first call from any thread.
MemoryManager& GetMemoryManager();
