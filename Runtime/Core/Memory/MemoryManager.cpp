// The memory manager, its bootstrap arena, the labelled entry points and the global operators
// new and delete. The operators live in this translation unit on purpose: every binary that
// allocates through the engine pulls this object file out of the static library, and with it
// the operators, so no executable can end up with the C library's new beside the engine's delete.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <sched.h>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadBlockCache.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/CurrentThread.h"

#ifndef ORVIX_MEMORY_PASSTHROUGH
#define ORVIX_MEMORY_PASSTHROUGH 0
#endif

namespace
{
    typedef OrvixDefaultAllocator<LowLevelAllocator> DefaultAllocator;
    typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
    typedef TLSAllocator<StackAllocator> ThreadTempAllocator;

    const size_t kMinimumAlignment = 16;
    const size_t kFallbackPoolSize = 1024 * 1024;
    const size_t kJobTempBlockSize = 0x40000;
    const int kJobTempBlockCount = 64;
    const int kLogModeOutOfMemory = 0x8011;

    // BootstrapArena: the manager and the first allocators need memory before any allocator exists.
    // Its size follows from the objects it holds, so it is right for any pointer size.
    const size_t kArenaAlignment = 64;
    constexpr size_t ArenaSlot(size_t size) { return (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1); }
    constexpr size_t kBootstrapArenaSize =
        ArenaSlot(sizeof(MemoryManager))
        + ArenaSlot(sizeof(FallbackAllocator))
        + 4 * ArenaSlot(sizeof(DefaultAllocator)) // "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"
        + ArenaSlot(sizeof(ThreadTempAllocator))
        + ArenaSlot(sizeof(ThreadsafeLinearAllocator))
        + ArenaSlot(sizeof(IphoneNewLabelAllocator));

    // Zero-initialised data: usable before any constructor has run.
    alignas(kArenaAlignment) unsigned char s_BootstrapArena[kBootstrapArenaSize];
    size_t s_BootstrapArenaUsed = 0;

    // Only the creating thread and the main thread's InitializeAllocators bump it; nothing is freed.
    void* BootstrapArenaAllocate(size_t size)
    {
        size_t slot = ArenaSlot(size);
        if (slot > kBootstrapArenaSize - s_BootstrapArenaUsed)
            FatalErrorStop();
        void* ptr = s_BootstrapArena + s_BootstrapArenaUsed;
        s_BootstrapArenaUsed += slot;
        return ptr;
    }

    template<class T, class... Args>
    T* NewInArena(Args... args)
    {
        return new (BootstrapArenaAllocate(sizeof(T))) T(args...);
    }

    std::atomic<MemoryManager*> s_MemoryManager{ nullptr };
    std::atomic<int> s_MemoryManagerCreation{ 0 };

    MemoryManager& CreateMemoryManager()
    {
        int expected = 0;
        if (s_MemoryManagerCreation.compare_exchange_strong(expected, 1))
        {
            // Labels are compile-time constants here, so building the manager is all there is to do.
            // Nothing in the constructors below allocates, so no call can come back in here.
            MemoryManager* manager = NewInArena<MemoryManager>();
            s_MemoryManager.store(manager, std::memory_order_release);
            return *manager;
        }
        // Another thread is building it.
        MemoryManager* manager;
        while ((manager = s_MemoryManager.load(std::memory_order_acquire)) == nullptr)
            sched_yield();
        return *manager;
    }

    inline size_t RoundAlignment(size_t align)
    {
        // At least 16, multiples of 16 kept; an alignment that is no power of two is raised to one.
        if (align <= kMinimumAlignment)
            return kMinimumAlignment;
        align = ((align - 1) | (kMinimumAlignment - 1)) + 1;
        if (!IsPowerOfTwo(align))
            align = size_t(1) << (sizeof(unsigned long long) * 8 - __builtin_clzll(static_cast<unsigned long long>(align)));
        return align;
    }

    // Memory for every label straight from the C library, so sanitizers see each block.
    void* PassthroughAllocate(size_t size, size_t align)
    {
        if (align <= alignof(std::max_align_t))
            return malloc(size);
        void* ptr = nullptr;
        return posix_memalign(&ptr, align, size) == 0 ? ptr : nullptr;
    }

    void* PassthroughReallocate(void* ptr, size_t size, size_t align)
    {
        if (align <= alignof(std::max_align_t))
            return realloc(ptr, size);
        void* moved = PassthroughAllocate(size, align);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, ptr, std::min(size, malloc_usable_size(ptr)));
        free(ptr);
        return moved;
    }

    // The out-of-memory text is built without the heap; one report at a time uses it.
    char s_OutOfMemoryText[MemoryManager::kOutOfMemoryTextCapacity];

    size_t AppendText(char* buffer, size_t capacity, size_t length, const char* format, ...) __attribute__((format(printf, 4, 5)));
    size_t AppendText(char* buffer, size_t capacity, size_t length, const char* format, ...)
    {
        if (length + 1 >= capacity)
            return length;
        va_list args;
        va_start(args, format);
        int written = vsnprintf(buffer + length, capacity - length, format, args);
        va_end(args);
        if (written < 0)
            return length;
        return std::min(length + size_t(written), capacity - 1);
    }

    thread_local bool t_ReportingOutOfMemory = false;

    // Label "NewDelete"'s allocator while the allocators are ready, else null: the global operators
    // reach it with one load.
    std::atomic<IphoneNewLabelAllocator*> s_ReadyNewDeleteAllocator{ nullptr };
    // That allocator's flat live-pointer table while it is ready and has one, else null: with it the
    // operators record and test a block with one load beside malloc and free.
    std::atomic<uint8_t*> s_ReadyNewDeleteTable{ nullptr };
}

MemoryManager::MemoryManager()
    : m_NumAllocators(0)
    , m_Allocators()
    , m_AllocatorsCreated(false)
    , m_Ready(false)
    , m_ThreadTempAllocator(nullptr)
    , m_JobTempAllocator(nullptr)
    , m_InitialAllocator(nullptr)
    , m_LiveTempAllocationsBeforeReady(0)
    , m_FirstFreeCustomAllocator(0)
{
    for (uintptr_t i = 0; i < kMaxCustomLabels; ++i)
        m_CustomAllocators[i].store(i + 1, std::memory_order_relaxed);

    m_InitialAllocator = NewInArena<FallbackAllocator>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        m_Labels[label].allocator = m_InitialAllocator;
        m_Labels[label].flags = IsTempMemLabel(label) ? uint32_t(kTempLabelFlag) : 0u;
    }
}

void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

void MemoryManager::InitializeAllocators()
{
    BaseAllocator* defaultAllocator = NewInArena<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    for (int label = 0; label < kMemLabelCount; ++label)
        m_Labels[label].allocator = defaultAllocator;

    m_ThreadTempAllocator = NewInArena<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{ m_ThreadTempAllocator, kTempLabelFlag };

    ThreadsafeLinearAllocator* jobAllocator = NewInArena<ThreadsafeLinearAllocator>(kJobTempBlockSize, kJobTempBlockCount, "ALLOC_TEMP_JOB");
    m_JobTempAllocator = jobAllocator;
    RegisterAllocator(jobAllocator);
    m_Labels[kMemTempJobAlloc] = LabelEntry{ jobAllocator, kTempLabelFlag };
    m_Labels[kMemTempOverflow].flags = kTempLabelFlag;

    IphoneNewLabelAllocator* newDeleteAllocator = NewInArena<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDeleteAllocator);
    m_Labels[kMemNewDelete].allocator = newDeleteAllocator;

    BaseAllocator* gameObjectAllocator = NewInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObjectAllocator);
    m_Labels[kMemBaseObject].allocator = gameObjectAllocator;

    BaseAllocator* gfxAllocator = NewInArena<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfxAllocator);
    const MemLabelId gfxLabels[] = { kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture };
    for (MemLabelId label : gfxLabels)
        m_Labels[label].allocator = gfxAllocator;

    BaseAllocator* profilerAllocator = NewInArena<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profilerAllocator);
    const MemLabelId profilerLabels[] = { kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString };
    for (MemLabelId label : profilerLabels)
        m_Labels[label].allocator = profilerAllocator;

    m_AllocatorsCreated = true;
    m_Ready.store(true, std::memory_order_release);
    MemoryFastPath::s_TempStackMask.store(~uintptr_t(0), std::memory_order_release);
    s_ReadyNewDeleteAllocator.store(newDeleteAllocator, std::memory_order_release);
    s_ReadyNewDeleteTable.store(newDeleteAllocator->GetFlatRecord(), std::memory_order_release);
}

bool MemoryManager::IsTempLabel(MemLabelId label) const
{
    return label >= 0 && label < kMemLabelCount && (m_Labels[label].flags & kTempLabelFlag) != 0;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelId label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_Labels[label].allocator;
    uintptr_t slot = uintptr_t(label) - kMemLabelCount;
    if (label < 0 || slot >= kMaxCustomLabels)
        return nullptr;
    uintptr_t entry = m_CustomAllocators[slot].load(std::memory_order_acquire);
    return entry > kMaxCustomLabels ? reinterpret_cast<BaseAllocator*>(entry) : nullptr;
}

BaseAllocator* MemoryManager::GetRegisteredAllocator(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryManager::GetInitialAllocator() const
{
    return m_InitialAllocator;
}

BaseAllocator* MemoryManager::GetThreadTempAllocator() const
{
    return m_ThreadTempAllocator;
}

void* MemoryManager::Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    align = RoundAlignment(align);

    void* ptr;
    if (ORVIX_MEMORY_PASSTHROUGH)
        ptr = PassthroughAllocate(size, align);
    else
    {
        for (;;)
        {
            if (!m_Ready.load(std::memory_order_acquire))
            {
                if (IsTempLabel(label))
                    m_LiveTempAllocationsBeforeReady.fetch_add(1);
                return m_InitialAllocator->Allocate(size, align);
            }
            if (label == kMemTempAlloc)
            {
                ptr = m_ThreadTempAllocator->Allocate(size, align);
                if (ptr != nullptr)
                    return ptr;
                // No stack on this thread, or it could not serve: plain heap memory instead.
                label = kMemDefault;
                continue;
            }
            // Built-in labels straight from the table; custom ones through their slots.
            BaseAllocator* allocator = label >= 0 && label < kMemLabelCount ? m_Labels[label].allocator : GetAllocator(label);
            ptr = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
            break;
        }
    }

    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return ptr;
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    if (ORVIX_MEMORY_PASSTHROUGH)
    {
        free(ptr);
        return;
    }
    if (!m_Ready.load(std::memory_order_acquire))
    {
        if (IsTempLabel(label))
            m_LiveTempAllocationsBeforeReady.fetch_sub(1);
        DeallocateUnlabeled(ptr);
        return;
    }

    if (label == kMemTempAlloc)
    {
        if (m_ThreadTempAllocator->TryDeallocate(ptr))
            return;
        // Not on this thread's stack: it came from label 0 (or another thread's stack).
        label = kMemDefault;
    }
    // Labels 99 and 100 ask their allocator too: a block made under them before the allocators
    // existed belongs to "ALLOC_FALLBACK" and must not be read as a job block.
    BaseAllocator* allocator = label >= 0 && label < kMemLabelCount ? m_Labels[label].allocator : GetAllocator(label);
    if (allocator != nullptr && allocator->TryDeallocate(ptr))
        return;
    DeallocateUnlabeled(ptr);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = RoundAlignment(align);

    if (ORVIX_MEMORY_PASSTHROUGH)
    {
        void* resized = PassthroughReallocate(ptr, size, align);
        if (resized == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, align, label, line, file);
        return resized;
    }
    if (!m_Ready.load(std::memory_order_acquire))
        return m_InitialAllocator->Reallocate(ptr, size, align);

    if (IsTempLabel(label))
    {
        // The thread stack checks ownership itself; the job allocators are asked first so a block
        // from before the allocators existed is not read as theirs.
        BaseAllocator* temp = label == kMemTempAlloc ? m_ThreadTempAllocator : GetAllocator(label);
        bool mayOwn = temp != nullptr && (label == kMemTempAlloc || temp->Contains(ptr));
        void* resized = mayOwn ? temp->Reallocate(ptr, size, align) : nullptr;
        if (resized != nullptr)
            return resized;
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* resized = allocator->Reallocate(ptr, size, align);
        if (resized == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, align, label, line, file);
        return resized;
    }

    // The block moves to the label's allocator.
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (owner == nullptr)
    {
        ErrorString(Format("Could not reallocate %p: no allocator owns it", ptr));
        return nullptr;
    }
    void* moved = Allocate(size, align, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, std::min(owner->GetPtrSize(ptr), size));
    owner->Deallocate(ptr);
    return moved;
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_InitialAllocator->Contains(ptr))
        return m_InitialAllocator;
    {
        Mutex::AutoLock lock(m_CustomAllocatorMutex);
        for (uintptr_t i = 0; i < kMaxCustomLabels; ++i)
        {
            uintptr_t entry = m_CustomAllocators[i].load(std::memory_order_relaxed);
            if (entry > kMaxCustomLabels && reinterpret_cast<BaseAllocator*>(entry)->Contains(ptr))
                return reinterpret_cast<BaseAllocator*>(entry);
        }
    }
    if (m_ThreadTempAllocator != nullptr && m_ThreadTempAllocator->Contains(ptr))
        return m_ThreadTempAllocator;
    return nullptr;
}

void MemoryManager::DeallocateUnlabeled(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (ORVIX_MEMORY_PASSTHROUGH)
    {
        free(ptr);
        return;
    }
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (owner != nullptr)
    {
        owner->Deallocate(ptr);
        return;
    }
    // Handing a foreign pointer to free() would corrupt the C heap; it is left alone. After
    // clean-up this is expected (the ready allocators are gone) and stays silent.
    if (m_Ready.load(std::memory_order_acquire))
        ErrorString(Format("Could not free %p: no allocator owns it", ptr));
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t defaultSize = kThreadTempStackSize;
    if (CurrentThread::IsMainThread() && !m_AllocatorsCreated)
    {
        InitializeAllocators();
        defaultSize = kMainThreadTempStackSize;
    }
    if (m_ThreadTempAllocator == nullptr)
        return;
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(stackSize != 0 ? stackSize : defaultSize, "ALLOC_TEMP_THREAD");
    m_ThreadTempAllocator->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->ThreadCleanup();
    if (!CurrentThread::IsMainThread())
        return;

    // Main thread at runtime clean-up: back to "ALLOC_FALLBACK" for whatever still allocates.
    m_Ready.store(false, std::memory_order_release);
    MemoryFastPath::s_TempStackMask.store(0, std::memory_order_release);
    s_ReadyNewDeleteTable.store(nullptr, std::memory_order_release);
    s_ReadyNewDeleteAllocator.store(nullptr, std::memory_order_release);
    if (m_ThreadTempAllocator != nullptr)
    {
        m_ThreadTempAllocator->~TLSAllocator<StackAllocator>();
        m_ThreadTempAllocator = nullptr;
    }
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    for (int label = 0; label < kMemLabelCount; ++label)
        m_Labels[label].allocator = m_InitialAllocator;
}

void MemoryManager::InitializeMainThread()
{
    GetMemoryManager().ThreadInitialize(0);
}

void MemoryManager::ThreadCleanupCurrent()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempFrameMaintenance()
{
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->FrameMaintenance(false);
}

void MemoryManager::ResizeThreadTempAllocator(size_t size)
{
    StackAllocator* stack = m_ThreadTempAllocator != nullptr ? m_ThreadTempAllocator->GetCurrentAllocator() : nullptr;
    if (stack == nullptr)
        return;
    if (!stack->ResizeBlock(size))
        ErrorString(Format("Could not resize the temporary allocator of this thread to %zu bytes: it still holds allocations or memory ran out", size));
}

MemLabelId MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    uintptr_t slot = m_FirstFreeCustomAllocator;
    if (allocator == nullptr || slot >= kMaxCustomLabels)
        return -1;
    m_FirstFreeCustomAllocator = m_CustomAllocators[slot].load(std::memory_order_relaxed);
    m_CustomAllocators[slot].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
    return MemLabelId(kMemLabelCount + slot);
}

void MemoryManager::RemoveCustomAllocator(MemLabelId label)
{
    uintptr_t slot = uintptr_t(label) - kMemLabelCount;
    if (label < kMemLabelCount || slot >= kMaxCustomLabels)
        return;
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    if (m_CustomAllocators[slot].load(std::memory_order_relaxed) <= kMaxCustomLabels)
        return;
    m_CustomAllocators[slot].store(m_FirstFreeCustomAllocator, std::memory_order_release);
    m_FirstFreeCustomAllocator = slot;
}

size_t MemoryManager::FormatMemoryOverview(char* buffer, size_t capacity, size_t length) const
{
    length = AppendText(buffer, capacity, length, "Memory overview\n\n");
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        length = AppendText(buffer, capacity, length, "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
            allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
    }
    return length;
}

void MemoryManager::PrintMemoryOverview(std::string& text) const
{
    char buffer[4096];
    buffer[0] = '\0';
    FormatMemoryOverview(buffer, sizeof(buffer), 0);
    text += buffer;
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file)
{
    // Reporting allocates (the log core builds strings); a failure inside it must not report again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    if (file == nullptr)
        file = "";
    {
        Mutex::AutoLock lock(m_ReportMutex);
        char* text = s_OutOfMemoryText;
        const size_t capacity = sizeof(s_OutOfMemoryText);
        text[0] = '\0';
        size_t length = AppendText(text, capacity, 0, "Could not allocate memory: System out of memory!\n");
        length = AppendText(text, capacity, length, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(align), GetMemLabelName(label));
        length = AppendText(text, capacity, length, "Allocation happend at: Line:%d in %s\n", line, file);
        FormatMemoryOverview(text, capacity, length);

        PrintConsole("%s", text);
        try
        {
            LogMessage(text, 0, file, line, kLogModeOutOfMemory, 0);
        }
        catch (...)
        {
            // Out of memory for the log text itself: the console already has the report.
        }
    }
    t_ReportingOutOfMemory = false;
}

MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return *manager;
    return CreateMemoryManager();
}

namespace
{
    // GetMemoryManager with its common case inline, so the full routes below go straight to the
    // manager.
    __attribute__((always_inline)) inline MemoryManager& CurrentMemoryManager()
    {
        MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
        if (__builtin_expect(manager != nullptr, 1))
            return *manager;
        return CreateMemoryManager();
    }

    // The manager once it exists and is ready, without creating it.
    inline const MemoryManager* ReadyMemoryManager()
    {
        const MemoryManager* manager = s_MemoryManager.load(std::memory_order_acquire);
        return manager != nullptr && manager->IsReady() ? manager : nullptr;
    }

    // The full routes, out of line and reached by a jump.
    __attribute__((noinline)) void* AllocateThroughManager(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
    {
        return CurrentMemoryManager().Allocate(size, align, label, options, file, line);
    }

    __attribute__((noinline)) void FreeThroughManager(void* ptr, MemLabelId label)
    {
        CurrentMemoryManager().Deallocate(ptr, label);
    }
}

namespace
{
    // Label "TempJobAlloc" goes straight to its allocator's inline bump: the same blocks the
    // manager's route would give, without its layers. Anything that cannot be served in place (not
    // ready, wider alignment, overflow) takes the manager's route, which also reports running out
    // of memory.
    __attribute__((noinline, flatten)) void* AllocateJobTemp(size_t size, size_t align, int options, const char* file, int line)
    {
        if (align <= kMinimumAlignment && size != 0)
        {
            const MemoryManager* manager = ReadyMemoryManager();
            ThreadsafeLinearAllocator* allocator = manager != nullptr ? manager->GetJobTempAllocator() : nullptr;
            if (allocator != nullptr)
            {
                if (void* ptr = allocator->ThreadsafeLinearAllocator::Allocate(size, kMinimumAlignment))
                    return ptr;
            }
        }
        return AllocateThroughManager(size, align, kMemTempJobAlloc, options, file, line);
    }

    __attribute__((noinline, flatten)) void FreeJobTemp(void* ptr)
    {
        const MemoryManager* manager = ReadyMemoryManager();
        ThreadsafeLinearAllocator* allocator = manager != nullptr ? manager->GetJobTempAllocator() : nullptr;
        if (allocator != nullptr && allocator->ThreadsafeLinearAllocator::TryDeallocate(ptr))
            return;
        FreeThroughManager(ptr, kMemTempJobAlloc);
    }
}

namespace MemoryFastPath
{
    std::atomic<uintptr_t> s_TempStackMask{ 0 };

    // Label "TempAlloc" arrives here only when the inline path in MemoryMacros.h could not serve it.
    void* AllocateFullRoute(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
    {
        if (!ORVIX_MEMORY_PASSTHROUGH && label == kMemTempJobAlloc)
            return AllocateJobTemp(size, align, options, file, line);
        MemoryManager& manager = CurrentMemoryManager();
        // The common request: a built-in label's heap, no special alignment. The manager would
        // send it to the same allocator with the same arguments.
        if (!ORVIX_MEMORY_PASSTHROUGH && size != 0 && align <= kMinimumAlignment && label != kMemTempAlloc)
        {
            if (BaseAllocator* allocator = manager.GetReadyBuiltInAllocator(label))
            {
                void* ptr = allocator->Allocate(size, kMinimumAlignment);
                if (__builtin_expect(ptr == nullptr, 0) && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
                    manager.ReportOutOfMemory(size, kMinimumAlignment, label, line, file);
                return ptr;
            }
        }
        return manager.Allocate(size, align, label, options, file, line);
    }

    void FreeFullRoute(void* ptr, MemLabelId label)
    {
        if (!ORVIX_MEMORY_PASSTHROUGH && label == kMemTempJobAlloc)
            return FreeJobTemp(ptr);
        MemoryManager& manager = CurrentMemoryManager();
        // A built-in label's own block goes straight back; anything else (a block of another
        // allocator, a foreign pointer) takes the manager's search and its report.
        if (!ORVIX_MEMORY_PASSTHROUGH && ptr != nullptr && label != kMemTempAlloc)
        {
            BaseAllocator* allocator = manager.GetReadyBuiltInAllocator(label);
            if (allocator != nullptr && allocator->TryDeallocate(ptr))
                return;
        }
        manager.Deallocate(ptr, label);
    }
}

void* ReallocateLabeled(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void* NewLabeled(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return AllocateLabeled(size, align, label, kAllocateOptionNone, file, line);
}

void DeleteLabeled(void* ptr, MemLabelId label) noexcept
{
    FreeLabeled(ptr, label);
}

// Global operators. Under AddressSanitizer they are left to the sanitizer, whose own operators
// check new/delete pairing and sizes; with the pass-through build ours would add nothing.
#if !defined(ORVIX_ASAN)
namespace
{
    const size_t kZeroSizeNewRequest = 4;

    // Everything but the common request: the manager's route, which also reports running out of
    // memory, and the language's new-handler loop. Out of line so the operators below stay a few
    // instructions around malloc and free.
    __attribute__((noinline)) void* OperatorNewSlow(size_t size, size_t align, const char* file, bool mayThrow)
    {
        void* ptr = GetMemoryManager().Allocate(size, align, kMemNewDelete, kAllocateOptionNone, file, 0);
        while (ptr == nullptr)
        {
            // The language's contract: run the new-handler, else fail with bad_alloc (or null).
            std::new_handler handler = std::get_new_handler();
            if (handler == nullptr)
            {
                if (mayThrow)
                    throw std::bad_alloc();
                return nullptr;
            }
            handler();
            ptr = GetMemoryManager().Allocate(size, align, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, file, 0);
        }
        return ptr;
    }

    // A block malloc gave that could not be recorded (or null): it goes back, and the request takes
    // the manager's route. Apart, so that only the size stays live across the operators' malloc.
    __attribute__((noinline)) void* OperatorNewUnrecorded(void* ptr, size_t size, size_t align, const char* file, bool mayThrow)
    {
        free(ptr);
        return OperatorNewSlow(size, align, file, mayThrow);
    }

    // The common request while the allocator's record is a tree (or the allocators are not ready).
    __attribute__((noinline)) void* OperatorNewWithoutTable(size_t size, size_t align, const char* file, bool mayThrow)
    {
        if (IphoneNewLabelAllocator* allocator = s_ReadyNewDeleteAllocator.load(std::memory_order_acquire))
        {
            void* ptr = size <= IphoneNewLabelAllocator::kLargestCachedRequest ? allocator->AllocateCached(size) : allocator->AllocateMallocAligned(size);
            if (ptr != nullptr)
                return ptr;
        }
        return OperatorNewSlow(size, align, file, mayThrow);
    }

    // A small request the thread's cache could not serve: a fresh block of its class's size. Out of
    // line, so the malloc call stays off the path of a request the cache serves.
    __attribute__((noinline)) void* OperatorNewFreshBlock(size_t size, size_t align, size_t sizeClass, const char* file, bool mayThrow)
    {
        void* ptr = malloc(ThreadBlockCache::SystemSizeOf(sizeClass));
        uint8_t* table = s_ReadyNewDeleteTable.load(std::memory_order_acquire);
        // A null block is refused by the table's range test.
        if (__builtin_expect(table != nullptr, 1) && PointerBitmap::SetInFlatTable(table, ptr, IphoneNewLabelAllocator::MarkOfClass(sizeClass)))
            return ptr;
        return OperatorNewUnrecorded(ptr, size, align, file, mayThrow);
    }

    // A request above the cached classes: what the allocator's AllocateMallocAligned does. The
    // table is loaded again after malloc rather than kept across the call, which would cost the
    // call's saved registers.
    __attribute__((noinline)) void* OperatorNewLarge(size_t size, size_t align, const char* file, bool mayThrow)
    {
        void* ptr = malloc(size);
        uint8_t* table = s_ReadyNewDeleteTable.load(std::memory_order_acquire);
        // A null block is refused by the table's range test.
        if (__builtin_expect(table != nullptr, 1) && PointerBitmap::SetInFlatTable(table, ptr))
            return ptr;
        return OperatorNewUnrecorded(ptr, size, align, file, mayThrow);
    }

    __attribute__((always_inline)) inline void* OperatorNew(size_t size, size_t align, const char* file, bool mayThrow)
    {
        if (__builtin_expect(size == 0, 0))
            size = kZeroSizeNewRequest;
        // The common request straight to the label's allocator, as the manager would route it.
        static_assert(kMinimumAlignment <= IphoneNewLabelAllocator::kMallocAlignment, "malloc aligns the common request");
        if (!ORVIX_MEMORY_PASSTHROUGH && align <= kMinimumAlignment)
        {
            if (uint8_t* table = s_ReadyNewDeleteTable.load(std::memory_order_acquire); __builtin_expect(table != nullptr, 1))
            {
                // What the allocator's AllocateCached does, on the flat table.
                if (__builtin_expect(size <= IphoneNewLabelAllocator::kLargestCachedRequest, 1))
                {
                    size_t sizeClass = IphoneNewLabelAllocator::CachedClassOf(size);
                    void* ptr = ThreadBlockCache::CurrentNewDelete().Pop(sizeClass);
                    if (ptr == nullptr)
                        return OperatorNewFreshBlock(size, align, sizeClass, file, mayThrow);
                    if (__builtin_expect(PointerBitmap::SetInFlatTable(table, ptr, IphoneNewLabelAllocator::MarkOfClass(sizeClass)), 1))
                        return ptr;
                    return OperatorNewUnrecorded(ptr, size, align, file, mayThrow);
                }
                return OperatorNewLarge(size, align, file, mayThrow);
            }
            return OperatorNewWithoutTable(size, align, file, mayThrow);
        }
        return OperatorNewSlow(size, align, file, mayThrow);
    }

    __attribute__((noinline)) void OperatorDeleteSlow(void* ptr) noexcept
    {
        GetMemoryManager().Deallocate(ptr, kMemNewDelete);
    }

    // A recorded block the thread's open cache did not take: the cache once its exit hook is
    // arranged, else the C library.
    __attribute__((noinline)) void OperatorDeleteRecorded(void* ptr, uint8_t mark) noexcept
    {
        IphoneNewLabelAllocator::ReleaseRecorded(ptr, mark);
    }

    __attribute__((always_inline)) inline void OperatorDelete(void* ptr) noexcept
    {
        // A block of the label's own goes straight back; anything else takes the manager's search.
        if (!ORVIX_MEMORY_PASSTHROUGH)
        {
            if (uint8_t* table = s_ReadyNewDeleteTable.load(std::memory_order_acquire); __builtin_expect(table != nullptr, 1))
            {
                // The allocator's TryFreeCached on its flat table; null, which the table refuses,
                // takes the manager's route, which ignores it.
                if (uint8_t mark = PointerBitmap::TakeFromFlatTable(table, ptr); mark != 0)
                {
                    if (mark >= IphoneNewLabelAllocator::kFirstClassMark && ThreadBlockCache::CurrentNewDelete().PushIfOpen(mark - IphoneNewLabelAllocator::kFirstClassMark, ptr))
                        return;
                    return OperatorDeleteRecorded(ptr, mark);
                }
            }
            else if (IphoneNewLabelAllocator* allocator = s_ReadyNewDeleteAllocator.load(std::memory_order_acquire))
            {
                if (allocator->TryFreeCached(ptr))
                    return;
            }
        }
        OperatorDeleteSlow(ptr);
    }
}

void* operator new(size_t size) { return OperatorNew(size, kMinimumAlignment, "Overloaded New", true); }
void* operator new[](size_t size) { return OperatorNew(size, kMinimumAlignment, "Overloaded New[]", true); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return OperatorNew(size, kMinimumAlignment, "Overloaded New", false); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return OperatorNew(size, kMinimumAlignment, "Overloaded New[]", false); }
void* operator new(size_t size, std::align_val_t align) { return OperatorNew(size, size_t(align), "Overloaded New", true); }
void* operator new[](size_t size, std::align_val_t align) { return OperatorNew(size, size_t(align), "Overloaded New[]", true); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return OperatorNew(size, size_t(align), "Overloaded New", false); }
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept { return OperatorNew(size, size_t(align), "Overloaded New[]", false); }

void operator delete(void* ptr) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr) noexcept { OperatorDelete(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
void operator delete(void* ptr, size_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, size_t) noexcept { OperatorDelete(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { OperatorDelete(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDelete(ptr); }
#endif

