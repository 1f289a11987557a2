// Block chain and bump allocation of the chained allocator.
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace kinetra
{
namespace memory
{
    // Hands out memory by moving one position forward through the last block of a linked list, and
    // appends another block when a request might not fit. No block exists until the first Allocate
    // or Reserve. Nothing is freed singly: Reset, which the destructor also runs, walks the list
    // from its head and invalidates every pointer handed out.
    ChainedAllocator::ChainedAllocator(size_t blockSize)
        : m_Head(nullptr)
        , m_Tail(nullptr)
        , m_Current(nullptr)
        , m_BlockSize(blockSize)
    {
    }

    ChainedAllocator::~ChainedAllocator()
    {
        Reset();
    }

    ChainedAllocator::Block* ChainedAllocator::CreateBlock(size_t room)
    {
        // Refuses a room whose sum with header and slack would wrap around.
        if (room > SIZE_MAX - kChainedBlockHeaderSize - kChainedBlockSlack)
            return nullptr;
        void* memory = AllocateLabeled(ChainedBlockAllocationSize(room), kChainedBlockAlignment, kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
            return nullptr;
        Block* block = static_cast<Block*>(memory);
        block->next = nullptr;
        const uintptr_t afterHeader = reinterpret_cast<uintptr_t>(memory) + kChainedBlockHeaderSize;
        // Rounds up to a multiple of slack + 1, which works only while the slack is a power of two
        // minus one.
        block->dataStart = reinterpret_cast<uint8_t*>((afterHeader + kChainedBlockSlack) & ~uintptr_t(kChainedBlockSlack));
        block->capacity = room;
        return block;
    }

    void ChainedAllocator::AppendBlock(Block* block)
    {
        if (m_Tail == nullptr)
            m_Head = block;
        else
            m_Tail->next = block;
        m_Tail = block;
        m_Current = block->dataStart;
    }

    void* ChainedAllocator::Allocate(size_t size, size_t align)
    {
        if (align == 0)
            align = 1;
        // Keeps size + align - 1 from wrapping further down.
        if (size > SIZE_MAX - align)
            return nullptr;
        if (m_Tail == nullptr)
        {
            Block* first = CreateBlock(m_BlockSize);
            if (first == nullptr)
                return nullptr;
            AppendBlock(first);
        }
        // Compared as distances from the data start, so no address is formed past the block's end.
        const size_t used = static_cast<size_t>(m_Current - m_Tail->dataStart);
        // Counts the worst-case padding whatever the current position: 24 bytes at align 16 need
        // 39 free, so with 32 left a new block starts and those 32 bytes are never handed out.
        if (size + align - 1 > m_Tail->capacity - used)
        {
            const size_t need = size + align - 1;
            Block* block = CreateBlock(need > m_BlockSize ? need : m_BlockSize);
            if (block == nullptr)
                return nullptr;
            AppendBlock(block);
        }
        // The mask is right only for a power-of-two align.
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(m_Current) + align - 1) & ~uintptr_t(align - 1);
        m_Current = reinterpret_cast<uint8_t*>(aligned + size);
        return reinterpret_cast<void*>(aligned);
    }

    void ChainedAllocator::Deallocate(void*)
    {
    }

    void ChainedAllocator::Reserve(size_t size)
    {
        if (size == 0)
            return;
        Block* block = CreateBlock(size);
        if (block != nullptr)
            AppendBlock(block);
    }

    void ChainedAllocator::Reset()
    {
        Block* block = m_Head;
        while (block != nullptr)
        {
            // Read before the free, because the link lives inside the block.
            Block* next = block->next;
            FreeLabeled(block, kMemAnimation);
            block = next;
        }
        m_Head = nullptr;
        m_Tail = nullptr;
        m_Current = nullptr;
    }
}
}
