// The lock-free job temporary allocator.
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const size_t kOverflowAlignment = 16;
    // Used bytes are 32-bit; failed adds may push them past the block end, so keep headroom.
    const size_t kMaxBlockSize = size_t(1) << 30;
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name)
    , m_CurrentBlock(-1)
    , m_NumBlocks(0)
    , m_OverflowCount(0)
    , m_BlockSize(std::min(blockSize, kMaxBlockSize))
    , m_MaxBlocks(std::max(1, std::min(maxBlocks, int(kMaxBlockCountLimit))))
    , m_Blocks(static_cast<Block*>(LowLevelAllocator::MallocZeroed(sizeof(Block) * size_t(m_MaxBlocks))))
    , m_OverflowPointers(LowLevelAllocator::MallocZeroed, LowLevelAllocator::Free)
{
    if (m_Blocks == nullptr)
    {
        m_MaxBlocks = 0;
        return;
    }
    for (int32_t i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{ nullptr, { 0 } };

    m_Blocks[0].memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (m_Blocks[0].memory != nullptr)
    {
        m_NumBlocks.store(1, std::memory_order_release);
        m_CurrentBlock.store(0, std::memory_order_release);
    }
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    int32_t count = m_NumBlocks.load();
    for (int32_t i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    for (int32_t i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    LowLevelAllocator::Free(m_Blocks);
}

ThreadsafeLinearAllocator::Header* ThreadsafeLinearAllocator::HeaderOf(const void* ptr)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header));
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    align = std::max(align, alignof(Header));
    size_t total;
    if (!CheckedSizeSum(size, align, sizeof(Header) - 1, total))
        return nullptr;

    if (total < m_BlockSize)
    {
        for (;;)
        {
            int32_t index = m_CurrentBlock.load(std::memory_order_acquire);
            if (index < 0)
                break;
            Block& block = m_Blocks[index];
            uint64_t before = block.state.fetch_add(kLiveOne + total, std::memory_order_acq_rel);
            size_t usedEnd = size_t(Used(before)) + total;
            if (usedEnd <= m_BlockSize)
            {
                char* slice = block.memory + (usedEnd - total);
                char* user = AlignPointerUp(slice + sizeof(Header), align);
                Header* header = HeaderOf(user);
                header->size = size;
                header->position = (uintptr_t(user - slice) << 9) | ((uintptr_t(index) << 1) & 0x1FE);
                header->marker = kLiveMarker;
                return user;
            }

            // Full: only the live count is undone. The used bytes stay past the end, so no slice
            // below them can be handed out twice.
            uint64_t after = block.state.fetch_sub(kLiveOne, std::memory_order_acq_rel) - kLiveOne;
            if (Live(after) == 0)
                OnBlockIdle(index);
            SwitchBlock(index);
        }
    }
    return AllocateOverflow(size, align, total);
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t align, size_t total)
{
    // Null without a report of its own: the caller's label is the one to name in the report.
    char* base = static_cast<char*>(AllocateLabeled(total, kOverflowAlignment, kMemTempOverflow,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (base == nullptr)
        return nullptr;
    char* user = AlignPointerUp(base + sizeof(Header), align);
    Header* header = HeaderOf(user);
    header->size = size;
    header->position = (uintptr_t(user - base) << 9) | 1;
    header->marker = kLiveMarker;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_OverflowPointers.Set(user))
        {
            FreeLabeled(base, kMemTempOverflow);
            return nullptr;
        }
        m_OverflowCount.fetch_add(1, std::memory_order_acq_rel);
    }
    return user;
}

bool ThreadsafeLinearAllocator::TryResetBlock(int32_t index)
{
    Block& block = m_Blocks[index];
    uint64_t state = block.state.load(std::memory_order_acquire);
    return Live(state) == 0 && block.state.compare_exchange_strong(state, 0, std::memory_order_acq_rel);
}

void ThreadsafeLinearAllocator::OnBlockIdle(int32_t index)
{
    if (m_CurrentBlock.load(std::memory_order_acquire) != -1)
        return;
    Mutex::AutoLock lock(m_Mutex);
    if (m_CurrentBlock.load(std::memory_order_acquire) == -1 && TryResetBlock(index))
        m_CurrentBlock.store(index, std::memory_order_release);
}

void ThreadsafeLinearAllocator::SwitchBlock(int32_t index)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_CurrentBlock.load(std::memory_order_acquire) != index)
        return;

    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (TryResetBlock(i))
        {
            m_CurrentBlock.store(i, std::memory_order_release);
            return;
        }
    }
    if (count < m_MaxBlocks)
    {
        char* memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
        if (memory != nullptr)
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].state.store(0, std::memory_order_release);
            m_NumBlocks.store(count + 1, std::memory_order_release);
            m_CurrentBlock.store(count, std::memory_order_release);
            return;
        }
    }
    m_CurrentBlock.store(-1, std::memory_order_release);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* header = HeaderOf(ptr);
    header->marker = kFreedMarker;
    uintptr_t position = header->position;
    if ((position & 1) != 0)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            m_OverflowPointers.Clear(ptr);
            m_OverflowCount.fetch_sub(1, std::memory_order_acq_rel);
        }
        FreeLabeled(static_cast<char*>(ptr) - (position >> 9), kMemTempOverflow);
        return;
    }

    int32_t index = int32_t((position >> 1) & 0xFF);
    uint64_t after = m_Blocks[index].state.fetch_sub(kLiveOne, std::memory_order_acq_rel) - kLiveOne;
    if (Live(after) == 0)
        OnBlockIdle(index);
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    Header* header = HeaderOf(ptr);
    size_t oldSize = header->size;
    if (oldSize >= size && IsPointerAligned(ptr, align))
    {
        header->size = size;
        return ptr;
    }
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    const char* address = static_cast<const char*>(ptr);
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* memory = m_Blocks[i].memory;
        if (address >= memory && address < memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load(std::memory_order_acquire) > 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_OverflowPointers.Test(ptr);
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return HeaderOf(ptr)->size;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if (Live(state) > 0)
            total += std::min(size_t(Used(state)), m_BlockSize);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return size_t(m_NumBlocks.load(std::memory_order_acquire)) * m_BlockSize;
}

size_t ThreadsafeLinearAllocator::GetNumberOfAllocations() const
{
    size_t total = size_t(std::max(0, m_OverflowCount.load(std::memory_order_acquire)));
    int32_t count = m_NumBlocks.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
        total += Live(m_Blocks[i].state.load(std::memory_order_acquire));
    return total;
}
