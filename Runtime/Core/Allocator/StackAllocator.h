// A thread's temporary stack (label "TempAlloc"): bump allocation on one block, releases in any
// order, space coming back once everything above a block is gone. Requests that do not fit go to
// the overflow allocator (label "TempJobAlloc"'s), and the block grows between frames from the
// overflow seen. Only its owning thread touches it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/BaseAllocator.h"

class StackAllocator final : public BaseAllocator
{
public:
    // Two pointer-sized header words below each user pointer: the previous top, then the size word
    // (on 32-bit hosts the previous top lies 16 bytes below the pointer, the size word just below it).
    // On 32-bit hosts the size word is (size << 1) | freed flag; a 64-bit word holds the block's share of
    // the live figure instead (the size above kBytesShift, 1 in the count's bits) with the freed
    // flag at bit 1, so a release subtracts the word as it stands.
    // The stack keeps no top of its own: the first word at the free position (where the next
    // header begins, its previous-top word) always holds the top, null while the stack is empty,
    // so a push finds its link already written and leaves the new top where the next push's header
    // begins. The block has room for that word beyond its end.
    static constexpr size_t kHeaderSize = 2 * sizeof(void*);

    // overflowAllocator null means label "TempJobAlloc"'s allocator of the memory manager.
    StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflowAllocator = nullptr);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    // False for a pointer that is neither on this stack nor one of its overflow blocks, so the
    // memory manager can look for its real owner.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // One header per registered allocation: derived from the count rather than kept beside it.
    size_t GetBookKeepingMemorySize() const override
    {
        // Signed, so a release too many reads as the same negative step a kept counter would show.
        return size_t(int64_t(int32_t(CountRegistered()))) * kHeaderSize;
    }
    size_t GetNumberOfAllocations() const override { return CountRegistered(); }
    size_t GetAllocatedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    // Grows the block from the observed overflow while the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // The common case inline: a 16-aligned block of 1 byte or more that fits on the stack, or
    // null (the caller then takes Allocate, which serves empty and huge requests, overflows or
    // fails exactly as it always does).
    __attribute__((always_inline)) void* AllocateInBlock(size_t size)
    {
        static_assert(kHeaderSize <= kAlign, "the header fits in one alignment step");
        // size - 1 turns an empty request away with the huge ones: they get a step no room holds.
        // Below the bound the step (the header's step and the bytes rounded up to 16) cannot wrap,
        // and it depends on the size alone, so a loop of one size works it out once.
        size_t sizeLess1 = size - 1;
        uintptr_t step = sizeLess1 < kMaxInlineSize ? (sizeLess1 & ~(kAlign - 1)) + 2 * kAlign : kRefusedStep;
        // In integers: a stack without a block has null positions, which pointer steps may not
        // leave. The free position never passes the limit, and no step passes the address space.
        uintptr_t freePosition = reinterpret_cast<uintptr_t>(m_Free);
        if (!StepFits(freePosition, step, reinterpret_cast<uintptr_t>(m_Limit)))
            return nullptr;
        // The header's previous-top word is the top already kept at the free position.
        char* header = m_Free;
        char* user = header + kAlign;
        char* next = header + step;
        size_t sizeWord = EncodeSizeWord(size);
        m_Free = next;
        SetSizeWord(user, sizeWord);
        SetTopAt(next, user);
        RaiseLive(LiveShare(sizeWord));
        if (user == nullptr)
            __builtin_unreachable();
        return user;
    }
    // Releases a block of this stack's own memory; false for any other pointer (the caller then
    // takes TryDeallocate for overflow blocks).
    __attribute__((always_inline)) bool DeallocateInBlock(void* ptr)
    {
        // Every block still on the stack lies below the free position, which is the block's start
        // while the stack is empty.
        char* address = static_cast<char*>(ptr);
        char* freePosition = m_Free;
        if (address < m_Block || address >= freePosition)
            return false;
        size_t sizeWord = GetSizeWord(ptr);
        if (__builtin_expect((sizeWord & kFreedFlag) != 0, 0))
        {
            ReleaseFreedBlockAgain(ptr);
            return true;
        }
        uint64_t live = m_LiveBlocksAndBytes.load(std::memory_order_relaxed) - LiveShare(sizeWord);
        // The top is always live (a release of it takes the freed blocks beneath along), so the
        // last live block is the top: a release below it only marks the block.
        if (address == TopAt(freePosition))
        {
            if ((live & kCountMask) == 0)
            {
                // The last live block: the walk below would end at the bottom, so skip it (a batch
                // freed oldest first then costs nothing per block). A block was here, so the start
                // is too; no freed block is left.
                m_LiveBlocksAndBytes.store(0, std::memory_order_release);
                m_Free = m_Start;
                SetTopAt(m_Start, nullptr);
                return true;
            }
            m_LiveBlocksAndBytes.store(live, std::memory_order_release);
            // With no freed block under the top since the stack was last empty, the block
            // beneath is live and the walk would stop at it.
            if ((live & kFreedBelowFlag) != 0)
                PopFreedBlocks(address);
            else
                m_Free = address - kAlign;
        }
        else
        {
            m_LiveBlocksAndBytes.store(live | kFreedBelowFlag, std::memory_order_release);
            SetSizeWord(ptr, sizeWord | kFreedFlag);
        }
        return true;
    }

    // Replaces the block with one of the given size; refused (false) while blocks are live.
    bool ResizeBlock(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    bool IsEmpty() const { return GetTop() == nullptr; }
    uint64_t GetCurrentOverflow() const { return m_CurrentOverflow; }
    uint64_t GetPeakOverflow() const { return m_PeakOverflow; }
    // Smallest size of 1, 2, 4, ... (doubling up to 1 MB, then 1 MB steps) reaching old + peak.
    static size_t GrownBlockSize(size_t oldBlockSize, uint64_t peakOverflow);

private:
    static constexpr uintptr_t kAlign = 16;
    // The live figure keeps the bytes from this bit up and the block count in the bits below the
    // freed-below flag, so one add counts a block and its bytes; the limits hold for blocks up to
    // kMaxBlockSize (at least 32 bytes a block: fewer than 2^28 blocks).
    static constexpr int kBytesShift = 29;
    static constexpr int kCountBits = 28;
#if UINTPTR_MAX > 0xffffffffu
    static constexpr size_t kFreedFlag = 2;
    static size_t EncodeSizeWord(size_t size) { return (size << kBytesShift) | 1; }
    static size_t DecodeSize(size_t sizeWord) { return sizeWord >> kBytesShift; }
    // A live block's share of the live figure, from its size word.
    static uint64_t LiveShare(size_t sizeWord) { return sizeWord; }
#else
    static constexpr size_t kFreedFlag = 1;
    static size_t EncodeSizeWord(size_t size) { return size << 1; }
    static size_t DecodeSize(size_t sizeWord) { return sizeWord >> 1; }
    static uint64_t LiveShare(size_t sizeWord) { return (uint64_t(sizeWord) << (kBytesShift - 1)) + 1; }
#endif
    static constexpr uint64_t kCountMask = (uint64_t(1) << kCountBits) - 1;
    // Set in the live figure by a release below the top and cleared when the stack empties: while
    // it is clear, no freed block waits beneath the top.
    static constexpr uint64_t kFreedBelowFlag = uint64_t(1) << kCountBits;
    // Beyond the block's end: the top kept at a free position at the end of the block.
    static constexpr size_t kBlockSlack = 2 * kAlign;
    static constexpr size_t kMaxInlineSize = 0x7fffffff;
#if UINTPTR_MAX > 0xffffffffu
    // A step beyond any free position's room that no address plus it wraps past.
    static constexpr uintptr_t kRefusedStep = uintptr_t(1) << 62;
    static bool StepFits(uintptr_t freePosition, uintptr_t step, uintptr_t limit) { return freePosition + step <= limit; }
#else
    static constexpr uintptr_t kRefusedStep = UINTPTR_MAX;
    static bool StepFits(uintptr_t freePosition, uintptr_t step, uintptr_t limit) { return limit - freePosition >= step; }
#endif
#if UINTPTR_MAX > 0xffffffffu
    static constexpr size_t kMaxBlockSize = (size_t(1) << 33) - kAlign;
#else
    static constexpr size_t kMaxBlockSize = SIZE_MAX;
#endif

    BaseAllocator* GetOverflowAllocator() const;
    void SetBlock(char* block, size_t size);
    // Blocks registered and not yet released: live blocks, less releases of already freed ones.
    size_t CountRegistered() const
    {
        uint64_t live = LoadLive() & kCountMask;
        return uint32_t(live - m_ExtraReleases.load(std::memory_order_relaxed));
    }
    // Only this thread writes the live figure or its peak; both are whole values to readers. The
    // peak is raised with every rise of the figure, so it never stands below it, and the figure is
    // stored with release order: a reader that loads the figure and then the peak sees every peak
    // reached before the figure it read. The peak may keep the freed-below flag, which lies below
    // the bytes its readers take.
    __attribute__((always_inline)) void RaiseLive(uint64_t delta)
    {
        uint64_t live = m_LiveBlocksAndBytes.load(std::memory_order_relaxed) + delta;
        m_LiveBlocksAndBytes.store(live, std::memory_order_release);
        if (live > m_PeakLive.load(std::memory_order_relaxed))
            m_PeakLive.store(live, std::memory_order_relaxed);
    }
    // A change of the live figure outside the inline paths, up or down.
    void AddLive(uint64_t delta) { RaiseLive(delta); }
    // The live figure without its flags, for readers on any thread.
    uint64_t LoadLive() const { return m_LiveBlocksAndBytes.load(std::memory_order_acquire) & ~kFreedBelowFlag; }
    // The top kept at a free position (see kHeaderSize), and the stack's top.
    static char* TopAt(const char* freePosition) { return *reinterpret_cast<char* const*>(freePosition); }
    static void SetTopAt(char* freePosition, char* top) { *reinterpret_cast<char**>(freePosition) = top; }
    char* GetTop() const { return m_Free != nullptr ? TopAt(m_Free) : nullptr; }
    // Nothing on the stack: the free position back at the start, which holds no top.
    void Empty()
    {
        m_Free = m_Start;
        if (m_Start != nullptr)
            SetTopAt(m_Start, nullptr);
    }
    // A block's user pointer, its header room below it, becomes the top of the stack.
    void PushBlock(char* user, size_t size);
    // The end of a block's bytes rounded up to 16: where the next header may start.
    static char* EndOfBlock(char* user, size_t size)
    {
        return user + AlignSizeUp16(size != 0 ? size : 1);
    }
    static size_t AlignSizeUp16(size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }
    // The top at `released` was released: it and every freed block beneath it come back, and the
    // next header may start where the lowest of them had its own (the end of the new top's
    // bytes, or above it by the padding an aligned block left, which returns with the new top).
    // That header's first word is the new top's pointer, so the free position keeps the top.
    // Out of line: the inline release walks only when a freed block may wait beneath the top.
    __attribute__((noinline)) void PopFreedBlocks(char* released)
    {
        char* lowest = released;
        char* top = GetPreviousTop(released);
        while (top != nullptr && (GetSizeWord(top) & kFreedFlag) != 0)
        {
            lowest = top;
            top = GetPreviousTop(top);
        }
        if (top != nullptr)
        {
            m_Free = lowest - kAlign;
            return;
        }
        Empty();
        uint64_t live = m_LiveBlocksAndBytes.load(std::memory_order_relaxed);
        m_LiveBlocksAndBytes.store(live & ~kFreedBelowFlag, std::memory_order_release);
    }
    // A release of a block already released: counted, the stack itself is unchanged.
    __attribute__((noinline)) void ReleaseFreedBlockAgain(void* ptr);
    bool InBlock(const void* ptr) const
    {
        const char* address = static_cast<const char*>(ptr);
        return address >= m_Block && address < m_BlockEnd;
    }
    static size_t GetSizeWord(const void* userPtr)
    {
        return *reinterpret_cast<const size_t*>(static_cast<const char*>(userPtr) - sizeof(size_t));
    }
    static void SetSizeWord(void* userPtr, size_t sizeWord)
    {
        *reinterpret_cast<size_t*>(static_cast<char*>(userPtr) - sizeof(size_t)) = sizeWord;
    }
    // The previous top sits one alignment step below the user pointer, where the free position
    // was when the inline path pushed the block (on 64-bit hosts that is the header's first word).
    static char* GetPreviousTop(const void* userPtr)
    {
        return *reinterpret_cast<char* const*>(static_cast<const char*>(userPtr) - kAlign);
    }
    static void WriteHeader(void* userPtr, char* previousTop, size_t sizeWord)
    {
        *reinterpret_cast<char**>(static_cast<char*>(userPtr) - kAlign) = previousTop;
        SetSizeWord(userPtr, sizeWord);
    }

    char* m_Block;
    size_t m_BlockSize;
    char* m_BlockEnd;
    // The block's start and end rounded inwards to 16 bytes.
    char* m_Start;
    char* m_Limit;
    // Where the next block's header may begin (16-aligned, never past the limit): the end of the
    // top block's bytes rounded up, or the start while the stack is empty. Its first word holds
    // the top.
    char* m_Free;
    // Blocks on the stack not yet freed (overflow blocks are not counted) and their requested
    // bytes, as (bytes << kBytesShift) + count with its flag, and the largest value it reached
    // since the last release of a freed block, raised with each rise. Read by other threads'
    // overviews.
    std::atomic<uint64_t> m_LiveBlocksAndBytes;
    std::atomic<uint64_t> m_PeakLive;
    // Releases of blocks already freed and their bytes, which the registered figures subtract;
    // the largest registered byte total before the last such release.
    std::atomic<size_t> m_ExtraReleases;
    std::atomic<size_t> m_ExtraReleasedBytes;
    std::atomic<size_t> m_PeakBeforeExtraRelease;
    uint64_t m_CurrentOverflow;
    uint64_t m_PeakOverflow;
    BaseAllocator* m_OverflowAllocator;
};
