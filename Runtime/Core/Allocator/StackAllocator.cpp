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
    , m_Block(nullptr)
    , m_BlockSize(0)
    , m_BlockEnd(nullptr)
    , m_Start(nullptr)
    , m_Limit(nullptr)
    , m_Free(nullptr)
    , m_LiveBlocksAndBytes(0)
    , m_PeakLive(0)
    , m_ExtraReleases(0)
    , m_ExtraReleasedBytes(0)
    , m_PeakBeforeExtraRelease(0)
    , m_CurrentOverflow(0)
    , m_PeakOverflow(0)
    , m_OverflowAllocator(overflowAllocator)
{
    blockSize = std::min(blockSize, kMaxBlockSize);
    SetBlock(static_cast<char*>(LowLevelAllocator::Malloc(blockSize + kBlockSlack)), blockSize);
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

void StackAllocator::SetBlock(char* block, size_t size)
{
    m_Block = block;
    m_BlockSize = block != nullptr ? size : 0;
    m_BlockEnd = block != nullptr ? block + size : nullptr;
    // In integers, so that a block too small for one aligned step leaves an empty range.
    uintptr_t start = block != nullptr ? AlignSizeUp16(reinterpret_cast<uintptr_t>(block)) : 0;
    uintptr_t limit = block != nullptr ? reinterpret_cast<uintptr_t>(m_BlockEnd) & ~(kAlign - 1) : 0;
    m_Start = reinterpret_cast<char*>(start);
    m_Limit = reinterpret_cast<char*>(std::max(start, limit));
    Empty();
    m_TotalReservedBytes.store(m_BlockSize, std::memory_order_relaxed);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    // The header words must be aligned themselves.
    align = std::max(align, alignof(void*));
    uintptr_t freePosition = reinterpret_cast<uintptr_t>(m_Free);
    uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_BlockEnd);
    uintptr_t limit = reinterpret_cast<uintptr_t>(m_Limit);
    // One 16-byte step for the header at least, as the inline path takes: the step below a block
    // is where the free position returns to when the block comes back.
    size_t headerSpace = AlignSizeUp(kAlign, align);
    uintptr_t start = AlignSizeUp(freePosition, align);

    // Room for the header and the block, rounded to the alignment, from the aligned start; and
    // the block's end rounded to 16 within the limit, where the next header starts.
    size_t needed = 0;
    bool fits = m_Block != nullptr && size <= (SIZE_MAX >> 1) && CheckedSizeSum(size, headerSpace, align - 1, needed)
        && start >= freePosition && start < blockEnd && size_t(blockEnd - start) >= (needed & ~(align - 1))
        && limit - start >= headerSpace && limit - start - headerSpace >= AlignSizeUp16(size != 0 ? size : 1);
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

    char* user = reinterpret_cast<char*>(start + headerSpace);
    PushBlock(user, size);
    return user;
}

void StackAllocator::PushBlock(char* user, size_t size)
{
    size_t sizeWord = EncodeSizeWord(size);
    WriteHeader(user, GetTop(), sizeWord);
    m_Free = EndOfBlock(user, size);
    SetTopAt(m_Free, user);
    AddLive(LiveShare(sizeWord));
}

void StackAllocator::ReleaseFreedBlockAgain(void* ptr)
{
    // Counted as a release too many, as every release is; the stack is unchanged. The peak so far
    // is settled first, since the registered bytes now stand below the live ones.
    size_t extraBytes = m_ExtraReleasedBytes.load(std::memory_order_relaxed);
    m_PeakBeforeExtraRelease.store(GetPeakAllocatedMemorySize(), std::memory_order_relaxed);
    m_ExtraReleasedBytes.store(extraBytes + DecodeSize(GetSizeWord(ptr)), std::memory_order_relaxed);
    // The peak since this release starts from the figure as it stands, settled.
    uint64_t live = m_LiveBlocksAndBytes.load(std::memory_order_relaxed);
    m_PeakLive.store(live & ~kFreedBelowFlag, std::memory_order_relaxed);
    m_LiveBlocksAndBytes.store(live, std::memory_order_release);
    AddCounter(m_ExtraReleases, 1);
    if (ptr == GetTop())
        PopFreedBlocks(static_cast<char*>(ptr));
}

size_t StackAllocator::GetAllocatedMemorySize() const
{
    size_t live = size_t(LoadLive() >> kBytesShift);
    return live - m_ExtraReleasedBytes.load(std::memory_order_relaxed);
}

size_t StackAllocator::GetPeakAllocatedMemorySize() const
{
    // The largest registered total since the last release too many, against the one before it.
    // The figure is read before the peak, and the larger taken: the peak follows each rise of the
    // figure just after it, and a release that lowered the figure came after the peak it left.
    uint64_t live = LoadLive();
    uint64_t peakLive = std::max(live, m_PeakLive.load(std::memory_order_relaxed));
    int64_t sinceExtraRelease = int64_t(peakLive >> kBytesShift)
        - int64_t(m_ExtraReleasedBytes.load(std::memory_order_relaxed));
    size_t before = m_PeakBeforeExtraRelease.load(std::memory_order_relaxed);
    return sinceExtraRelease > int64_t(before) ? size_t(sinceExtraRelease) : before;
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

    char* top = GetTop();
    if (top == nullptr || !InBlock(ptr))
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

    size_t oldSize = DecodeSize(GetSizeWord(ptr));
    char* user = static_cast<char*>(ptr);
    bool fits;
    if (user == top)
    {
        // The old size plus the bytes after it, the end rounded to 16 within the limit.
        fits = size <= (SIZE_MAX >> 1) && AlignSizeUp16(size != 0 ? size : 1) <= size_t(m_Limit - user);
    }
    else
        fits = size <= oldSize;
    if (fits && IsPointerAligned(ptr, align))
    {
        SetSizeWord(ptr, EncodeSizeWord(size));
        if (user == top)
        {
            m_Free = EndOfBlock(user, size);
            SetTopAt(m_Free, top);
        }
        // The bytes change by the difference (in wrapping arithmetic); the count stays.
        AddLive((uint64_t(size) << kBytesShift) - (uint64_t(oldSize) << kBytesShift));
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
    char* top = GetTop();
    if (ptr == top || (top != nullptr && InBlock(ptr)))
        return true;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return DecodeSize(GetSizeWord(ptr));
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
    if (!IsEmpty() || m_CurrentOverflow != 0 || m_PeakOverflow == 0)
        return;
    size_t newSize = std::min(GrownBlockSize(m_BlockSize, m_PeakOverflow), kMaxBlockSize);
    char* newBlock = static_cast<char*>(LowLevelAllocator::Malloc(newSize + kBlockSlack));
    if (newBlock == nullptr)
        return; // keep the old block and try again next frame
    LowLevelAllocator::Free(m_Block);
    SetBlock(newBlock, newSize);
    m_CurrentOverflow = 0;
    m_PeakOverflow = 0;
}

bool StackAllocator::ResizeBlock(size_t size)
{
    // Moving the block would leave every live temporary pointer dangling.
    if (!IsEmpty() || size > kMaxBlockSize)
        return false;
    char* newBlock = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size + kBlockSlack));
    if (newBlock == nullptr)
        return false;
    SetBlock(newBlock, size);
    return true;
}
