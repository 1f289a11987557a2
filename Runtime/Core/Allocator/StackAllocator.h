// A thread's temporary stack (label "TempAlloc"): bump allocation on one block, releases in any
// order, space coming back once everything above a block is gone. Requests that do not fit go to
// the overflow allocator (label "TempJobAlloc"'s), and the block grows between frames from the
// overflow seen. Only its owning thread touches it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/AllocationSize.h"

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
        return size_t(int64_t(int32_t(m_NumAllocations.load(std::memory_order_relaxed)))) * kHeaderSize;
    }
    // Grows the block from the observed overflow while the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // The common case inline: a 16-aligned block that fits on the stack, or null (the caller then
    // takes Allocate, which overflows or fails exactly as it always does).
    void* AllocateInBlock(size_t size)
    {
        const size_t kAlign = 16;
        static_assert(kHeaderSize <= kAlign, "the header fits in one alignment step");
        char* freePosition = m_Top != nullptr ? m_Top + (GetSizeWord(m_Top) >> 1) : m_Block;
        char* blockEnd = m_Block + m_BlockSize;
        char* user = AlignPointerUp(freePosition, kAlign) + kAlign;
        if (m_Block == nullptr || user > blockEnd || size > (SIZE_MAX >> 2) || size_t(blockEnd - user) < AlignSizeUp(size, kAlign))
            return nullptr;
        WriteHeader(user, m_Top, size << 1);
        m_Top = user;
        ++m_LiveInBlock;
        RegisterAllocationCount(size);
        return user;
    }
    // Releases a block of this stack's own memory; false for any other pointer (the caller then
    // takes TryDeallocate for overflow blocks).
    bool DeallocateInBlock(void* ptr)
    {
        if (m_Top == nullptr || !InBlock(ptr))
            return false;
        size_t sizeWord = GetSizeWord(ptr);
        RegisterDeallocationCount(sizeWord >> 1);
        SetSizeWord(ptr, sizeWord | kFreedFlag);
        if ((sizeWord & kFreedFlag) == 0 && --m_LiveInBlock == 0)
        {
            // The last live block: the walk below would end at the bottom, so skip it (a batch
            // freed oldest first then costs nothing per block).
            m_Top = nullptr;
        }
        else if (ptr == m_Top)
        {
            // Everything freed out of order beneath the top comes back with it.
            do
                m_Top = GetPreviousTop(m_Top);
            while (m_Top != nullptr && (GetSizeWord(m_Top) & kFreedFlag) != 0);
        }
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
    bool InBlock(const void* ptr) const
    {
        const char* address = static_cast<const char*>(ptr);
        return address >= m_Block && address < m_Block + m_BlockSize;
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
    char* m_Top;
    // Blocks on the stack not yet freed (overflow blocks are not counted).
    size_t m_LiveInBlock;
    uint64_t m_CurrentOverflow;
    uint64_t m_PeakOverflow;
    BaseAllocator* m_OverflowAllocator;
};
