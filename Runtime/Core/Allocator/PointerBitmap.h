// Set of live user pointers at 16-byte granularity, kept as a shallow radix tree of zero-filled
// tables. Tables, leaves included, stay once made: a heap reuses the same addresses, and a leaf freed
// with its last entry would be allocated and zeroed again on the next block. Any number of threads
// may use it at once without a lock: tables are installed with a compare-and-swap. A leaf keeps one
// byte per granule rather than one bit: two live blocks never start in one granule, so each entry is
// set and cleared with a plain store of its own byte, where a bit shared with neighbouring blocks
// would need a locked read-modify-write (a full barrier on every allocation and every free).
//
// Every operator new and delete of the process asks this set once, so a lookup is a fixed handful of
// dependent loads with no per-thread state: large leaves (2 MB of address space each) keep the tree
// two inner levels deep, and a heap's working set sits in a few of them.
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
}

class PointerBitmap
{
public:
    // The tables are large and mostly untouched: a function that hands out pages the system zeroes
    // on first use (calloc of a fresh mapping) keeps the untouched parts out of resident memory.
    typedef void* (*AllocateZeroedFunction)(size_t size);
    typedef void (*FreeFunction)(void* ptr);

    PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free);
    // calloc: zeroed tables whose pages the system commits only when an entry is written.
    static void* AllocateLazilyZeroed(size_t size);
    ~PointerBitmap();
    PointerBitmap(const PointerBitmap&) = delete;
    PointerBitmap& operator=(const PointerBitmap&) = delete;

    // False when the address lies outside the mapped range or a table could not be had.
    bool Set(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        uint8_t* entries = FindLeaf(address);
        if (__builtin_expect(entries == nullptr, 0))
        {
            entries = CreateLeaf(address);
            if (entries == nullptr)
                return false;
        }
        // Relaxed is enough: a pointer reaches the thread that clears its entry only through the
        // heap's own hand-over or the program's, both of which order the two.
        __atomic_store_n(&entries[LeafEntry(address)], uint8_t(1), __ATOMIC_RELAXED);
        return true;
    }

    // True when the pointer was recorded (and is now removed).
    bool Clear(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        uint8_t* entries = FindLeaf(address);
        if (entries == nullptr)
            return false;
        uint8_t* entry = &entries[LeafEntry(address)];
        if (__atomic_load_n(entry, __ATOMIC_RELAXED) == 0)
            return false;
        __atomic_store_n(entry, uint8_t(0), __ATOMIC_RELAXED);
        return true;
    }

    bool Test(const void* ptr) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        const uint8_t* entries = FindLeaf(address);
        return entries != nullptr && __atomic_load_n(&entries[LeafEntry(address)], __ATOMIC_RELAXED) != 0;
    }

    // Bytes of all tables currently allocated.
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }

private:
    static constexpr int kLeafShift = PointerBitmapLayout::kGranuleBits + PointerBitmapLayout::kLeafEntryBits;
    static_assert(PointerBitmapLayout::InnerShift(PointerBitmapLayout::kInnerLevelCount - 1) == kLeafShift, "inner levels must end where the leaves begin");

    static size_t LeafEntry(uintptr_t address)
    {
        return (address >> PointerBitmapLayout::kGranuleBits) & (PointerBitmapLayout::kLeafEntryCount - 1);
    }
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
    void* m_Root;
    std::atomic<size_t> m_TableBytes;
};
