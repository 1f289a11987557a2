// Set of live user pointers at 16-byte granularity, kept as a radix tree of zero-filled tables.
// Tables, leaves included, stay once made: a heap reuses the same addresses, and a leaf freed with
// its last entry would be allocated and zeroed again on the next block. Any number of threads may
// use it at once without a lock: tables are installed with a compare-and-swap, and each thread
// remembers the last leaf it reached, so neighbouring pointers skip the walk. A leaf keeps one byte
// per granule rather than one bit: two live blocks never start in one granule, so each entry is
// set and cleared with a plain store of its own byte, where a bit shared with neighbouring blocks
// would need a locked read-modify-write (a full barrier on every allocation and every free).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PointerBitmapLayout
{
    // The one place where the tree's shape follows from the pointer size. Leaves cover address
    // bits 12..4 (512 one-byte entries); the inner levels above them cover bits 31..13 in 7, 7 and
    // 5 bits, and on 64-bit hosts two more levels of 8 bits cover the user space up to bit 47.
    inline constexpr int kGranuleBits = 4;
    inline constexpr int kLeafEntryBits = 9;
    inline constexpr int kLeafEntryCount = 1 << kLeafEntryBits;
    inline constexpr int kAddressBits = sizeof(void*) == 8 ? 48 : 32;
    inline constexpr int kInnerLevelCount = sizeof(void*) == 8 ? 5 : 3;
    // Top level first.
    inline constexpr int kInnerLevelBits[kInnerLevelCount] =
#if UINTPTR_MAX > 0xFFFFFFFFu
        { 8, 8, 7, 7, 5 };
#else
        { 7, 7, 5 };
#endif
    // Table sizes: what bookkeeping grows by when a level is created.
    inline size_t InnerTableBytes(int level) { return (size_t(1) << kInnerLevelBits[level]) * sizeof(void*); }
    inline size_t LeafTableBytes() { return kLeafEntryCount * sizeof(uint8_t); }
}

// The last two leaves the calling thread reached, latest first, and whose bitmap they belong to.
// Two, because a heap hands out a batch of blocks from both sides of a leaf's edge in turn. In the
// header so that the common case of every call, a pointer near the last ones, is inlined.
struct PointerBitmapRememberedLeaves
{
    uint64_t owner;
    uintptr_t key[2];
    uint8_t* leaf[2];
};
inline thread_local PointerBitmapRememberedLeaves t_PointerBitmapRememberedLeaves = { 0, { 0, 0 }, { nullptr, nullptr } };

class PointerBitmap
{
public:
    typedef void* (*AllocateZeroedFunction)(size_t size);
    typedef void (*FreeFunction)(void* ptr);

    PointerBitmap(AllocateZeroedFunction allocateZeroed, FreeFunction free);
    ~PointerBitmap();
    PointerBitmap(const PointerBitmap&) = delete;
    PointerBitmap& operator=(const PointerBitmap&) = delete;

    // False when the address lies outside the mapped range or a table could not be had.
    bool Set(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        uint8_t* entries = FindLeaf(address, true);
        if (entries == nullptr)
            return false;
        // Relaxed is enough: a pointer reaches the thread that clears its entry only through the
        // heap's own hand-over or the program's, both of which order the two.
        __atomic_store_n(&entries[LeafEntry(address)], uint8_t(1), __ATOMIC_RELAXED);
        return true;
    }

    // True when the pointer was recorded (and is now removed).
    bool Clear(const void* ptr)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        uint8_t* entries = FindLeaf(address, false);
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
        const uint8_t* entries = FindLeaf(address, false);
        return entries != nullptr && __atomic_load_n(&entries[LeafEntry(address)], __ATOMIC_RELAXED) != 0;
    }

    // Bytes of all tables currently allocated.
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }

private:
    void FreeTable(void** table, int level);
    static constexpr int kLeafShift = PointerBitmapLayout::kGranuleBits + PointerBitmapLayout::kLeafEntryBits;
    static size_t LeafEntry(uintptr_t address)
    {
        return (address >> PointerBitmapLayout::kGranuleBits) & (PointerBitmapLayout::kLeafEntryCount - 1);
    }
    // The leaf covering the address, or null; `create` makes missing tables on the way.
    uint8_t* FindLeaf(uintptr_t address, bool create) const
    {
        const PointerBitmapRememberedLeaves& remembered = t_PointerBitmapRememberedLeaves;
        const uintptr_t key = address >> kLeafShift;
        if (remembered.owner == m_Identity)
        {
            if (remembered.key[0] == key)
                return remembered.leaf[0];
            if (remembered.key[1] == key)
                return remembered.leaf[1];
        }
        return WalkToLeaf(address, create);
    }
    uint8_t* WalkToLeaf(uintptr_t address, bool create) const;
    // The table in slot, or (with `create`) a new zeroed one installed there; another thread's
    // table wins a race and ours is freed.
    void* LoadOrCreateTable(void** slot, size_t bytes, bool create) const;

    AllocateZeroedFunction m_AllocateZeroed;
    FreeFunction m_Free;
    mutable void* m_Root;
    mutable std::atomic<size_t> m_TableBytes;
    // Tells this bitmap's entries in a thread's remembered leaves from another's (never reused).
    uint64_t m_Identity;
};
