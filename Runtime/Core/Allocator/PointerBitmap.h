// Set of live user pointers at 16-byte granularity, kept as a radix tree of zero-filled tables.
// Tables, leaves included, stay once made: a heap reuses the same addresses, and a leaf freed with
// its last bit would be allocated and zeroed again on the next block. Any number of threads may use
// it at once without a lock: tables are installed with a compare-and-swap, bits are set and cleared
// with atomic operations, and each thread remembers the last leaf it reached, so neighbouring
// pointers skip the walk.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PointerBitmapLayout
{
    // The one place where the tree's shape follows from the pointer size. Leaves cover address
    // bits 12..4 (16 words of 32 bits); the inner levels above them cover bits 31..13 in 7, 7 and
    // 5 bits, and on 64-bit hosts two more levels of 8 bits cover the user space up to bit 47.
    inline constexpr int kGranuleBits = 4;
    inline constexpr int kLeafBitBits = 5;
    inline constexpr int kLeafWordBits = 4;
    inline constexpr int kLeafWordCount = 1 << kLeafWordBits;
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
    inline size_t LeafTableBytes() { return kLeafWordCount * sizeof(uint32_t); }
}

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
    bool Set(const void* ptr);
    // True when the pointer was recorded (and is now removed).
    bool Clear(const void* ptr);
    bool Test(const void* ptr) const;

    // Bytes of all tables currently allocated.
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }

private:
    void FreeTable(void** table, int level);
    // The leaf covering the address, or null; `create` makes missing tables on the way.
    uint32_t* FindLeaf(uintptr_t address, bool create) const;
    uint32_t* WalkToLeaf(uintptr_t address, bool create) const;
    // The table in slot, or (with `create`) a new zeroed one installed there; another thread's
    // table wins a race and ours is freed.
    void* LoadOrCreateTable(void** slot, size_t bytes, bool create) const;

    AllocateZeroedFunction m_AllocateZeroed;
    FreeFunction m_Free;
    mutable void* m_Root;
    mutable std::atomic<size_t> m_TableBytes;
    // Tells this bitmap's entries in a thread's remembered leaf from another's (never reused).
    uint64_t m_Identity;
};
