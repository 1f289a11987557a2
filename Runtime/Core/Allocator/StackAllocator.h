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
    // Two pointer-sized header words below each user pointer: the previous top, then
    // (size << 1) | freed flag.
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
    // Grows the block from the observed overflow while the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // The common case inline: a 16-aligned block that fits on the stack, or null (the caller then
    // takes Allocate, which overflows or fails exactly as it always does).
    __attribute__((always_inline)) void* AllocateInBlock(size_t size)
    {
        const uintptr_t kAlign = 16;
        static_assert(kHeaderSize <= kAlign, "the header fits in one alignment step");
        // The next 16-byte boundary above the free position, plus one step for the header. In
        // integers: a stack without a block has null positions, which pointer steps may not leave.
        uintptr_t user = (reinterpret_cast<uintptr_t>(m_Free) + 2 * kAlign - 1) & ~(kAlign - 1);
        uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_BlockEnd);
        if (user > blockEnd || size > (SIZE_MAX >> 2) || blockEnd - user < ((size + kAlign - 1) & ~(kAlign - 1)))
            return nullptr;
        return PushBlock(reinterpret_cast<char*>(user), size);
    }
    // Releases a block of this stack's own memory; false for any other pointer (the caller then
    // takes TryDeallocate for overflow blocks).
    __attribute__((always_inline)) bool DeallocateInBlock(void* ptr)
    {
        if (m_Top == nullptr || !InBlock(ptr))
            return false;
        size_t sizeWord = GetSizeWord(ptr);
        SubtractCounter(m_TotalAllocatedBytes, sizeWord >> 1);
        SetSizeWord(ptr, sizeWord | kFreedFlag);
        if ((sizeWord & kFreedFlag) != 0)
        {
            // Released before: counted as a release too many, the stack itself is unchanged.
            AddCounter(m_ExtraReleases, 1);
            if (ptr == m_Top)
                PopFreedBlocks();
            return true;
        }
        size_t live = m_LiveInBlock.load(std::memory_order_relaxed) - 1;
        m_LiveInBlock.store(live, std::memory_order_relaxed);
        if (live == 0)
        {
            // The last live block: the walk below would end at the bottom, so skip it (a batch
            // freed oldest first then costs nothing per block).
            m_Top = nullptr;
            m_Free = m_Block;
        }
        else if (ptr == m_Top)
            PopFreedBlocks();
        return true;
    }

    // Replaces the block with one of the given size; refused (false) while blocks are live.
    bool ResizeBlock(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    bool IsEmpty() const { return m_Top == nullptr; }
    uint64_t GetCurrentOverflow() const { return m_CurrentOverflow; }
    uint64_t GetPeakOverflow() const { return m_PeakOverflow; }
    // Smallest size of 1, 2, 4, ... (doubling up to 1 MB, then 1 MB steps) reaching old + peak.
    static size_t GrownBlockSize(size_t oldBlockSize, uint64_t peakOverflow);

private:
    static constexpr size_t kFreedFlag = 1;

    BaseAllocator* GetOverflowAllocator() const;
    // Blocks registered and not yet released: live blocks, less releases of already freed ones.
    size_t CountRegistered() const
    {
        return uint32_t(m_LiveInBlock.load(std::memory_order_relaxed) - m_ExtraReleases.load(std::memory_order_relaxed));
    }
    void AddAllocatedBytes(size_t size)
    {
        // The new total goes straight to the peak: only this thread writes either.
        size_t allocated = m_TotalAllocatedBytes.load(std::memory_order_relaxed) + size;
        m_TotalAllocatedBytes.store(allocated, std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    }
    // Makes the block at `user` (its header room below it in the stack's block) the new top.
    char* PushBlock(char* user, size_t size)
    {
        WriteHeader(user, m_Top, size << 1);
        m_Top = user;
        m_Free = user + size;
        AddCounter(m_LiveInBlock, 1);
        AddAllocatedBytes(size);
        return user;
    }
    // The top was released: it and every freed block beneath it come back.
    void PopFreedBlocks()
    {
        char* top = m_Top;
        size_t sizeWord = 0;
        do
            top = GetPreviousTop(top);
        while (top != nullptr && ((sizeWord = GetSizeWord(top)) & kFreedFlag) != 0);
        m_Top = top;
        m_Free = top != nullptr ? top + (sizeWord >> 1) : m_Block;
    }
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
    static char* GetPreviousTop(const void* userPtr)
    {
        return *reinterpret_cast<char* const*>(static_cast<const char*>(userPtr) - kHeaderSize);
    }
    static void WriteHeader(void* userPtr, char* previousTop, size_t sizeWord)
    {
        *reinterpret_cast<char**>(static_cast<char*>(userPtr) - kHeaderSize) = previousTop;
        SetSizeWord(userPtr, sizeWord);
    }

    char* m_Block;
    size_t m_BlockSize;
    char* m_BlockEnd;
    char* m_Top;
    // End of the top block's bytes (the block's start while the stack is empty): where the next
    // block's header may begin.
    char* m_Free;
    // Blocks on the stack not yet freed (overflow blocks are not counted), and releases of blocks
    // already freed; the allocation count is their difference. Read by other threads' overviews.
    std::atomic<size_t> m_LiveInBlock;
    std::atomic<size_t> m_ExtraReleases;
    uint64_t m_CurrentOverflow;
    uint64_t m_PeakOverflow;
    BaseAllocator* m_OverflowAllocator;
};
