// The per-thread temporary stack.
#include "Runtime/Core/Allocator/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const size_t kOverflowMinimumAlignment = 16;
    const size_t kGrowthDoublingLimit = 1024 * 1024;
}

StackAllocator::StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflowAllocator)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_BlockEnd(m_Block != nullptr ? m_Block + blockSize : nullptr)
    , m_Top(nullptr)
    , m_Free(m_Block)
    , m_LiveInBlock(0)
    , m_ExtraReleases(0)
    , m_CurrentOverflow(0)
    , m_PeakOverflow(0)
    , m_OverflowAllocator(overflowAllocator)
{
    m_TotalReservedBytes.store(m_BlockSize, std::memory_order_relaxed);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    if (m_OverflowAllocator != nullptr)
        return m_OverflowAllocator;
    return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    // The header words must be aligned themselves.
    align = std::max(align, alignof(void*));
    char* freePosition = m_Free;
    char* blockEnd = m_BlockEnd;
    size_t headerSpace = AlignSizeUp(kHeaderSize, align);
    char* start = AlignPointerUp(freePosition, align);

    // Room for the header and the block, rounded to the alignment, from the aligned start.
    size_t needed = 0;
    bool fits = m_Block != nullptr && size <= (SIZE_MAX >> 1) && CheckedSizeSum(size, headerSpace, align - 1, needed)
        && start < blockEnd && size_t(blockEnd - start) >= (needed & ~(align - 1));
    if (!fits)
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (overflow == nullptr)
            return nullptr;
        void* ptr = overflow->Allocate(size, std::max(align, kOverflowMinimumAlignment));
        if (ptr == nullptr)
            return nullptr;
        m_CurrentOverflow += overflow->GetPtrSize(ptr);
        m_PeakOverflow = std::max(m_PeakOverflow, m_CurrentOverflow);
        return ptr;
    }

    return PushBlock(start + headerSpace, size);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;

    if (DeallocateInBlock(ptr))
        return true;

    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr || !overflow->Contains(ptr))
        return false;
    uint64_t size = overflow->GetPtrSize(ptr);
    overflow->Deallocate(ptr);
    m_CurrentOverflow -= std::min(size, m_CurrentOverflow);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);

    if (m_Top == nullptr || !InBlock(ptr))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (overflow == nullptr || !overflow->Contains(ptr))
            return nullptr;
        uint64_t oldSize = overflow->GetPtrSize(ptr);
        void* resized = overflow->Reallocate(ptr, size, std::max(align, kOverflowMinimumAlignment));
        if (resized == nullptr)
            return nullptr;
        m_CurrentOverflow -= std::min(oldSize, m_CurrentOverflow);
        m_CurrentOverflow += overflow->GetPtrSize(resized);
        m_PeakOverflow = std::max(m_PeakOverflow, m_CurrentOverflow);
        return resized;
    }

    size_t oldSize = GetSizeWord(ptr) >> 1;
    char* user = static_cast<char*>(ptr);
    bool fits;
    if (user == m_Top)
        fits = size <= oldSize + size_t(m_BlockEnd - (user + oldSize));
    else
        fits = size <= oldSize;
    if (fits && IsPointerAligned(ptr, align))
    {
        SetSizeWord(ptr, size << 1);
        if (user == m_Top)
            m_Free = user + size;
        SubtractCounter(m_TotalAllocatedBytes, oldSize);
        AddCounter(m_TotalAllocatedBytes, size);
        UpdatePeak();
        return ptr;
    }

    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, std::min(oldSize, size));
    TryDeallocate(ptr);
    return moved;
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    if (ptr == m_Top || (m_Top != nullptr && InBlock(ptr)))
        return true;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return GetSizeWord(ptr) >> 1;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(ptr) : 0;
}

size_t StackAllocator::GrownBlockSize(size_t oldBlockSize, uint64_t peakOverflow)
{
    uint64_t target = uint64_t(oldBlockSize) + peakOverflow;
    uint64_t size = 1;
    while (size < target)
        size = size <= kGrowthDoublingLimit ? size * 2 : size + kGrowthDoublingLimit;
    return size_t(size);
}

void StackAllocator::FrameMaintenance(bool /*cleanup*/)
{
    if (m_Top != nullptr || m_CurrentOverflow != 0 || m_PeakOverflow == 0)
        return;
    size_t newSize = GrownBlockSize(m_BlockSize, m_PeakOverflow);
    char* newBlock = static_cast<char*>(LowLevelAllocator::Malloc(newSize));
    if (newBlock == nullptr)
        return; // keep the old block and try again next frame
    LowLevelAllocator::Free(m_Block);
    m_Block = newBlock;
    m_BlockSize = newSize;
    m_BlockEnd = newBlock + newSize;
    m_Free = newBlock;
    m_TotalReservedBytes.store(newSize, std::memory_order_relaxed);
    m_CurrentOverflow = 0;
    m_PeakOverflow = 0;
}

bool StackAllocator::ResizeBlock(size_t size)
{
    // Moving the block would leave every live temporary pointer dangling.
    if (m_Top != nullptr)
        return false;
    char* newBlock = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size));
    if (newBlock == nullptr && size != 0)
        return false;
    m_Block = newBlock;
    m_BlockSize = newBlock != nullptr ? size : 0;
    m_BlockEnd = newBlock != nullptr ? newBlock + size : nullptr;
    m_Free = newBlock;
    m_TotalReservedBytes.store(m_BlockSize, std::memory_order_relaxed);
    return true;
}
