// The shared dictionary block: allocated once, lent to one decoder at a time.
#include "Runtime/Streams/SharedDictionaryBuffer.h"

#include <atomic>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
    // Keeps one dictionary-sized block and lends it to one decoder at a time, with ordinary
    // allocations for the rest. The block pointer and busy flag are touched only under this lock;
    // freeing recognises the shared block by its address, and clean-up leaves it alone while it is
    // lent.
    Mutex& DictionaryLock()
    {
        // Built on first use, so it does not depend on the order in which static objects are
        // initialised.
        static Mutex lock;
        return lock;
    }

    void* s_SharedBlock = nullptr;
    bool s_SharedBusy = false;
    std::atomic<uint32_t> s_LargeBlockCount{0};
}

void* SharedDictionaryAllocate(void*, size_t size)
{
    if (size == 0)
        return nullptr;
    if (size == kSharedDictionarySize)
    {
        Mutex::AutoLock lock(DictionaryLock());
        if (!s_SharedBusy)
        {
            if (s_SharedBlock == nullptr)
            {
                s_SharedBlock = ORVIX_MALLOC(kMemFile, size);
                if (s_SharedBlock == nullptr)
                    return nullptr;
                s_LargeBlockCount.fetch_add(1);
            }
            s_SharedBusy = true;
            return s_SharedBlock;
        }
    }
    void* block = ORVIX_MALLOC(kMemFile, size);
    // Counted outside the lock, which the atomic counter allows.
    if (block != nullptr && size == kSharedDictionarySize)
        s_LargeBlockCount.fetch_add(1);
    return block;
}

void SharedDictionaryFree(void*, void* address)
{
    if (address == nullptr)
        return;
    {
        Mutex::AutoLock lock(DictionaryLock());
        if (address == s_SharedBlock)
        {
            // The memory stays allocated for the next borrower.
            s_SharedBusy = false;
            return;
        }
    }
    ORVIX_FREE(kMemFile, address);
}

uint32_t GetDictionaryBlockAllocationCount()
{
    return s_LargeBlockCount.load();
}

void CleanupSharedDictionaryBuffer()
{
    Mutex::AutoLock lock(DictionaryLock());
    if (s_SharedBlock == nullptr || s_SharedBusy)
        return;
    ORVIX_FREE(kMemFile, s_SharedBlock);
    s_SharedBlock = nullptr;
}
