// Which tracked heap owns each live user pointer: one byte per 16-byte granule of the address
// space, holding the owner's number (0 for none), in tables made on first use and kept. Writing a
// byte is a plain store, so recording and dropping a block takes no lock and no atomic
// read-modify-write; the bytes of two live blocks never coincide, since live blocks never share a
// granule. Lookups of foreign or freed pointers read 0.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class PointerOwnerMap
{
public:
    // 48-bit user addresses: the root covers bits 47..32, a middle table bits 31..20 and a leaf
    // (one byte per granule) bits 19..4, so a leaf covers 1 MB of address space in 64 KB.
    static constexpr int kGranuleBits = 4;
    static constexpr int kLeafBits = 16;
    static constexpr int kMiddleBits = 12;
    static constexpr int kRootBits = 16;
    static constexpr size_t kLeafBytes = size_t(1) << kLeafBits;
    static constexpr size_t kMiddleBytes = (size_t(1) << kMiddleBits) * sizeof(void*);
    // Owner numbers 1..255; 0 marks no owner.
    static constexpr int kMaxOwners = 255;

    // Records the pointer as the owner's live block; false when the address lies outside the
    // mapped range or a table could not be had. Adds the bytes of tables it made to tableBytes.
    static bool Set(const void* ptr, uint8_t owner, std::atomic<size_t>& tableBytes)
    {
        std::atomic<uint8_t>* entry = Find(reinterpret_cast<uintptr_t>(ptr));
        if (entry == nullptr)
            entry = Create(reinterpret_cast<uintptr_t>(ptr), tableBytes);
        if (entry == nullptr)
            return false;
        entry->store(owner, std::memory_order_relaxed);
        return true;
    }
    // True when the pointer was the owner's live block, which is then dropped. Two threads
    // releasing the same block at the same moment may both see it live.
    static bool Clear(const void* ptr, uint8_t owner)
    {
        std::atomic<uint8_t>* entry = owner != 0 ? Find(reinterpret_cast<uintptr_t>(ptr)) : nullptr;
        if (entry == nullptr || entry->load(std::memory_order_relaxed) != owner)
            return false;
        entry->store(0, std::memory_order_relaxed);
        return true;
    }
    static bool Test(const void* ptr, uint8_t owner)
    {
        std::atomic<uint8_t>* entry = owner != 0 ? Find(reinterpret_cast<uintptr_t>(ptr)) : nullptr;
        return entry != nullptr && entry->load(std::memory_order_relaxed) == owner;
    }

    // A free owner number, or 0 when all are taken.
    static uint8_t AcquireOwner();
    // Gives the number back; blocks still recorded under it are dropped first when hadBlocks.
    static void ReleaseOwner(uint8_t owner, bool hadBlocks);

private:
    typedef std::atomic<std::atomic<uint8_t>*> LeafSlot;

    static std::atomic<uint8_t>* Find(uintptr_t address)
    {
        if ((address >> (kRootBits + kMiddleBits + kLeafBits + kGranuleBits)) != 0)
            return nullptr;
        LeafSlot* middle = s_Root[address >> (kMiddleBits + kLeafBits + kGranuleBits)].load(std::memory_order_acquire);
        if (middle == nullptr)
            return nullptr;
        std::atomic<uint8_t>* leaf = middle[(address >> (kLeafBits + kGranuleBits)) & ((uintptr_t(1) << kMiddleBits) - 1)].load(std::memory_order_acquire);
        if (leaf == nullptr)
            return nullptr;
        return leaf + ((address >> kGranuleBits) & (kLeafBytes - 1));
    }
    static std::atomic<uint8_t>* Create(uintptr_t address, std::atomic<size_t>& tableBytes);

    static std::atomic<LeafSlot*> s_Root[size_t(1) << kRootBits];
};
