// Set of live user pointers at 16-byte granularity, one byte per granule. Two live blocks never
// start in one granule, so each entry is set and cleared with a plain store of its own byte, where a
// bit shared with neighbouring blocks would need a locked read-modify-write (a full barrier on every
// allocation and every free). Any number of threads may use it at once without a lock.
//
// The entries live in one of two shapes. A flat table, on 64-bit hosts where the system grants it:
// one byte for every granule of the user address space, reserved as address space that the system
// zeroes and makes resident page by page as entries are written, so a look-up is one load at a
// computed address. Otherwise a shallow radix tree of zero-filled tables: leaves of 2 MB of address
// space under one inner level on 32-bit hosts and two on 64-bit ones, installed with a
// compare-and-swap and kept once made (a heap reuses the same addresses, and a leaf freed with its
// last entry would be allocated and zeroed again on the next block).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PointerBitmapLayout
{
    // The one place where the tree's shape follows from the pointer size. Leaves cover address
    // bits 20..4 (131,072 one-byte entries); above them one inner level covers bits 31..21 on 32-bit
    // hosts, and two inner levels of 14 and 13 bits cover the user space up to bit 47 on 64-bit
    // hosts.
    inline constexpr int kGranuleBits = 4;
    inline constexpr int kLeafEntryBits = 17;
    inline constexpr int kLeafEntryCount = 1 << kLeafEntryBits;
    inline constexpr int kAddressBits = sizeof(void*) == 8 ? 48 : 32;
    inline constexpr int kInnerLevelCount = sizeof(void*) == 8 ? 2 : 1;
    // Top level first.
    inline constexpr int kInnerLevelBits[kInnerLevelCount] =
#if UINTPTR_MAX > 0xFFFFFFFFu
        { 14, 13 };
#else
        { 11 };
#endif
    // The lowest address bit a level's index takes.
    constexpr int InnerShift(int level)
    {
        int shift = kAddressBits;
        for (int i = 0; i <= level; ++i)
            shift -= kInnerLevelBits[i];
        return shift;
    }
    // Table sizes: what bookkeeping grows by when a level is created.
    inline size_t InnerTableBytes(int level) { return (size_t(1) << kInnerLevelBits[level]) * sizeof(void*); }
    inline size_t LeafTableBytes() { return kLeafEntryCount * sizeof(uint8_t); }
    // The flat table: one byte per granule below kAddressBits, 16 TB of address space on 64-bit
    // hosts. None on 32-bit hosts, where it would take a sixteenth of the whole address space.
    inline constexpr bool kFlatTableAvailable = sizeof(void*) == 8;
    inline constexpr uint64_t kFlatTableBytes = kFlatTableAvailable ? uint64_t(1) << (kAddressBits - kGranuleBits) : 0;
}

class PointerBitmap
{
public:
    // The tables are large and mostly untouched: a function that hands out pages the system zeroes
    // on first use (calloc of a fresh mapping) keeps the untouched parts out of resident memory.
    typedef void* (*AllocateZeroedFunction)(size_t size);
    typedef void (*FreeFunction)(void* ptr);
    // Address space of the given size whose pages read as zero until written, or null.
    typedef void* (*ReserveFunction)(size_t size);
    typedef void (*ReleaseFunction)(void* ptr, size_t size);

    // The tree only.
    PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free);
    // The flat table when reserve grants it (the tree, from the first two functions, otherwise).
    PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free, ReserveFunction reserve, ReleaseFunction release);
    // An anonymous mapping that commits no memory up front and is left out of core dumps.
    static void* ReserveAddressSpace(size_t size);
    static void ReleaseAddressSpace(void* ptr, size_t size);
    // calloc: zeroed tables whose pages the system commits only when an entry is written.
    static void* AllocateLazilyZeroed(size_t size);
    ~PointerBitmap();
    PointerBitmap(const PointerBitmap&) = delete;
    PointerBitmap& operator=(const PointerBitmap&) = delete;

    // False when the address lies outside the mapped range or a table could not be had. The entry
    // may carry a nonzero mark of the caller's instead of 1: every query takes it as recorded, and
    // Take hands it back.
    bool Set(const void* ptr, uint8_t mark = 1)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (uint8_t* flat = m_Flat)
            return SetInFlatTable(flat, ptr, mark);
        uint8_t* entries = FindLeaf(address);
        if (__builtin_expect(entries == nullptr, 0))
        {
            entries = CreateLeaf(address);
            if (entries == nullptr)
                return false;
        }
        // Relaxed is enough: a pointer reaches the thread that clears its entry only through the
        // heap's own hand-over or the program's, both of which order the two.
        __atomic_store_n(&entries[LeafEntry(address)], mark, __ATOMIC_RELAXED);
        return true;
    }

    // True when the pointer was recorded (and is now removed).
    bool Clear(const void* ptr) { return Take(ptr) != 0; }

    // The mark the pointer was recorded with, now removed; 0 when it was not recorded.
    uint8_t Take(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (uint8_t* flat = m_Flat)
            return TakeFromFlatTable(flat, ptr);
        uint8_t* entries = FindLeaf(address);
        if (entries == nullptr)
            return 0;
        uint8_t* entry = &entries[LeafEntry(address)];
        uint8_t mark = __atomic_load_n(entry, __ATOMIC_RELAXED);
        if (mark != 0)
            __atomic_store_n(entry, uint8_t(0), __ATOMIC_RELAXED);
        return mark;
    }

    bool Test(const void* ptr) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (const uint8_t* flat = m_Flat)
            return InFlatRange(address) && __atomic_load_n(&flat[FlatEntry(address)], __ATOMIC_RELAXED) != 0;
        const uint8_t* entries = FindLeaf(address);
        return entries != nullptr && __atomic_load_n(&entries[LeafEntry(address)], __ATOMIC_RELAXED) != 0;
    }

    // The flat table, or null when the entries are in the tree. The global operators keep it beside
    // their allocator and use the calls below on it directly, one load shorter than through the
    // set, marks and all.
    uint8_t* GetFlatTable() const { return m_Flat; }
    static bool SetInFlatTable(uint8_t* table, const void* ptr, uint8_t mark = 1)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (__builtin_expect(!InFlatRange(address), 0))
            return false;
        __atomic_store_n(&table[FlatEntry(address)], mark, __ATOMIC_RELAXED);
        return true;
    }
    // The mark the pointer was recorded with, now removed; 0 when it was not recorded.
    static uint8_t TakeFromFlatTable(uint8_t* table, const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if (!InFlatRange(address))
            return 0;
        uint8_t* entry = &table[FlatEntry(address)];
        uint8_t mark = __atomic_load_n(entry, __ATOMIC_RELAXED);
        if (mark != 0)
            __atomic_store_n(entry, uint8_t(0), __ATOMIC_RELAXED);
        return mark;
    }
    // Bytes of all tree tables currently allocated (the flat table takes none from a heap: the
    // system makes its pages resident as entries are written).
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }

private:
    static constexpr int kLeafShift = PointerBitmapLayout::kGranuleBits + PointerBitmapLayout::kLeafEntryBits;
    static_assert(PointerBitmapLayout::InnerShift(PointerBitmapLayout::kInnerLevelCount - 1) == kLeafShift, "inner levels must end where the leaves begin");

    static size_t LeafEntry(uintptr_t address)
    {
        return (address >> PointerBitmapLayout::kGranuleBits) & (PointerBitmapLayout::kLeafEntryCount - 1);
    }
    static size_t FlatEntry(uintptr_t address) { return address >> PointerBitmapLayout::kGranuleBits; }
    static size_t InnerIndex(uintptr_t address, int level)
    {
        return (address >> PointerBitmapLayout::InnerShift(level)) & ((uintptr_t(1) << PointerBitmapLayout::kInnerLevelBits[level]) - 1);
    }
    static bool InRange(uintptr_t address)
    {
        if constexpr (PointerBitmapLayout::kAddressBits >= int(sizeof(uintptr_t) * 8))
            return true;
        else
            return (address >> PointerBitmapLayout::kAddressBits) == 0;
    }

    // A non-null address the flat table covers, in one unsigned comparison: null is never recorded,
    // and leaving it to the comparison spares the global operators a test of their own.
    static bool InFlatRange(uintptr_t address)
    {
        return address - 1 < uintptr_t(PointerBitmapLayout::kFlatTableBytes << PointerBitmapLayout::kGranuleBits) - 1;
    }

    // The leaf covering the address, or null when it or a table above it was never made.
    uint8_t* FindLeaf(uintptr_t address) const
    {
        if (!InRange(address))
            return nullptr;
        void* table = __atomic_load_n(&m_Root, __ATOMIC_ACQUIRE);
        for (int level = 0; level < PointerBitmapLayout::kInnerLevelCount; ++level)
        {
            if (table == nullptr)
                return nullptr;
            table = __atomic_load_n(&static_cast<void**>(table)[InnerIndex(address, level)], __ATOMIC_ACQUIRE);
        }
        return static_cast<uint8_t*>(table);
    }
    // The leaf covering the address, making missing tables on the way; null when the address is out
    // of range or memory ran out.
    uint8_t* CreateLeaf(uintptr_t address);
    // The table in slot, or a new zeroed one installed there; another thread's table wins a race and
    // ours is freed.
    void* LoadOrCreateTable(void** slot, size_t bytes);
    void FreeTable(void** table, int level);

    AllocateZeroedFunction m_AllocateZeroed;
    FreeFunction m_Free;
    ReleaseFunction m_Release;
    uint8_t* m_Flat;
    void* m_Root;
    std::atomic<size_t> m_TableBytes;
};
