// The thread-local temporary allocator over per-thread stacks.
#include "Runtime/Core/Allocator/TLSAllocator.h"

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// Forwards each allocation call to the calling thread's own allocator, read from a thread-local
// slot without a lock, and answers null, false or zero when the slot is empty. ThreadInitialize
// fills that slot and enters the allocator in a registry; ThreadCleanup undoes both and destroys
// it. The totals walk the registry under its mutex, which guards the entries but does not stop the
// owning threads from allocating meanwhile.
template<class T>
std::atomic<int> TLSAllocator<T>::s_InstanceCount{ 0 };

// The registry is value-initialised because a null entry is what marks a free place.
template<class T>
TLSAllocator<T>::TLSAllocator(const char* name)
    : BaseAllocator(name)
    , m_Registry()
{
    // fetch_add returns the count before the add: a first instance reads 0 and passes, a second
    // alive beside it reads 1 and reports.
    if (s_InstanceCount.fetch_add(1) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template<class T>
TLSAllocator<T>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template<class T>
T* TLSAllocator<T>::GetCurrentAllocator() const
{
    return GetCurrentThreadAllocator();
}

template<class T>
void* TLSAllocator<T>::Allocate(size_t size, size_t align)
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
}

template<class T>
void* TLSAllocator<T>::Reallocate(void* ptr, size_t size, size_t align)
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, align) : nullptr;
}

template<class T>
void TLSAllocator<T>::Deallocate(void* ptr)
{
    T* allocator = GetCurrentThreadAllocator();
    if (allocator != nullptr)
        allocator->Deallocate(ptr);
}

// Asks the calling thread's allocator only, so a block from another thread's stack yields false
// here.
template<class T>
bool TLSAllocator<T>::TryDeallocate(void* ptr)
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr && allocator->TryDeallocate(ptr);
}

template<class T>
bool TLSAllocator<T>::Contains(const void* ptr) const
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr && allocator->Contains(ptr);
}

template<class T>
size_t TLSAllocator<T>::GetPtrSize(const void* ptr) const
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(ptr) : 0;
}

template<class T>
bool TLSAllocator<T>::IsAssigned() const
{
    return GetCurrentThreadAllocator() != nullptr;
}

// Reaches the calling thread's allocator alone, so each thread has to make this call for itself.
template<class T>
void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    T* allocator = GetCurrentThreadAllocator();
    if (allocator != nullptr)
        allocator->FrameMaintenance(cleanup);
}

template<class T>
void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    // The slot is a void pointer read back as T*, so the conversion from the base has to happen
    // before it is stored.
    T* typed = static_cast<T*>(allocator);
    TLSAllocatorSlot::t_Current = typed;
    Mutex::AutoLock lock(m_RegistryMutex);
    for (T*& entry : m_Registry)
    {
        if (entry == nullptr)
        {
            entry = typed;
            return;
        }
    }
}

template<class T>
void TLSAllocator<T>::ThreadCleanup()
{
    T* allocator = GetCurrentThreadAllocator();
    TLSAllocatorSlot::t_Current = nullptr;
    if (allocator == nullptr)
        return;
    {
        // The entry goes before the destructor runs: a total being summed holds this mutex, so it
        // never reads a destroyed allocator.
        Mutex::AutoLock lock(m_RegistryMutex);
        for (T*& entry : m_Registry)
        {
            if (entry == allocator)
            {
                entry = nullptr;
                break;
            }
        }
    }
    // Destruction and freeing are separate steps, so the allocator's memory must have come from
    // kMemManager.
    allocator->~T();
    FreeLabeled(allocator, kMemManager);
}

template<class T>
int TLSAllocator<T>::GetRegisteredThreadCount() const
{
    Mutex::AutoLock lock(m_RegistryMutex);
    int count = 0;
    for (T* entry : m_Registry)
        count += entry != nullptr ? 1 : 0;
    return count;
}

template<class T>
size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_RegistryMutex);
    size_t total = 0;
    for (T* entry : m_Registry)
        total += entry != nullptr ? entry->GetAllocatedMemorySize() : 0;
    return total;
}

template<class T>
size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    Mutex::AutoLock lock(m_RegistryMutex);
    size_t total = 0;
    for (T* entry : m_Registry)
        total += entry != nullptr ? entry->GetReservedMemorySize() : 0;
    return total;
}

// With 16-byte headers on a 64-bit host, two stacks holding 3 and 5 allocations give 48 + 80 =
// 128.
template<class T>
size_t TLSAllocator<T>::GetBookKeepingMemorySize() const
{
    Mutex::AutoLock lock(m_RegistryMutex);
    size_t total = 0;
    for (T* entry : m_Registry)
        total += entry != nullptr ? entry->GetBookKeepingMemorySize() : 0;
    return total;
}

// The member bodies are visible only here, so another T needs its own instantiation line.
template class TLSAllocator<StackAllocator>;
