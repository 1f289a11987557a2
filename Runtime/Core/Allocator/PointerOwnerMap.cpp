// The owner bytes behind the default heaps' Contains.
#include "Runtime/Core/Allocator/PointerOwnerMap.h"

#include <sys/mman.h>

#include "Runtime/Core/Threads/SpinLock.h"

// Zero-initialised: usable before any constructor has run.
constinit std::atomic<PointerOwnerMap::LeafSlot*> PointerOwnerMap::s_Root[size_t(1) << kRootBits];

namespace
{
    // Tables come straight from the system: zero-filled, and a leaf's pages cost memory only once
    // a granule in them is written.
    void* MapTable(size_t bytes)
    {
        void* table = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return table != MAP_FAILED ? table : nullptr;
    }

    // Owner numbers in use, bit n for number n (0 always taken).
    SpinLock s_OwnersLock;
    uint64_t s_OwnersInUse[4] = { 1, 0, 0, 0 };

    template<class T>
    T* Publish(std::atomic<T*>& slot, size_t bytes, std::atomic<size_t>& tableBytes)
    {
        T* table = slot.load(std::memory_order_acquire);
        if (table != nullptr)
            return table;
        T* made = static_cast<T*>(MapTable(bytes));
        if (made == nullptr)
            return nullptr;
        // Another thread may have made the same table meanwhile: the first one stays.
        if (!slot.compare_exchange_strong(table, made, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            munmap(made, bytes);
            return table;
        }
        tableBytes.fetch_add(bytes, std::memory_order_relaxed);
        return made;
    }
}

std::atomic<uint8_t>* PointerOwnerMap::Create(uintptr_t address, std::atomic<size_t>& tableBytes)
{
    if ((address >> (kRootBits + kMiddleBits + kLeafBits + kGranuleBits)) != 0)
        return nullptr;
    LeafSlot* middle = Publish(s_Root[address >> (kMiddleBits + kLeafBits + kGranuleBits)], kMiddleBytes, tableBytes);
    if (middle == nullptr)
        return nullptr;
    std::atomic<uint8_t>* leaf = Publish(middle[(address >> (kLeafBits + kGranuleBits)) & ((uintptr_t(1) << kMiddleBits) - 1)], kLeafBytes, tableBytes);
    if (leaf == nullptr)
        return nullptr;
    return leaf + ((address >> kGranuleBits) & (kLeafBytes - 1));
}

uint8_t PointerOwnerMap::AcquireOwner()
{
    SpinLock::AutoLock lock(s_OwnersLock);
    for (int owner = 1; owner <= kMaxOwners; ++owner)
    {
        uint64_t bit = uint64_t(1) << (owner & 63);
        if ((s_OwnersInUse[owner >> 6] & bit) == 0)
        {
            s_OwnersInUse[owner >> 6] |= bit;
            return uint8_t(owner);
        }
    }
    return 0;
}

void PointerOwnerMap::ReleaseOwner(uint8_t owner, bool hadBlocks)
{
    if (owner == 0)
        return;
    // Blocks never released keep their bytes; a later heap given the same number must not take
    // them for its own.
    if (hadBlocks)
    {
        for (std::atomic<LeafSlot*>& rootSlot : s_Root)
        {
            LeafSlot* middle = rootSlot.load(std::memory_order_acquire);
            if (middle == nullptr)
                continue;
            for (size_t m = 0; m < (size_t(1) << kMiddleBits); ++m)
            {
                std::atomic<uint8_t>* leaf = middle[m].load(std::memory_order_acquire);
                if (leaf == nullptr)
                    continue;
                for (size_t i = 0; i < kLeafBytes; ++i)
                {
                    if (leaf[i].load(std::memory_order_relaxed) == owner)
                        leaf[i].store(0, std::memory_order_relaxed);
                }
            }
        }
    }
    SpinLock::AutoLock lock(s_OwnersLock);
    s_OwnersInUse[owner >> 6] &= ~(uint64_t(1) << (owner & 63));
}
