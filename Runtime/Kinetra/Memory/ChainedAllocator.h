// A chain of heap blocks that hands out bump allocations and frees only all at once: the storage of
// the constants that assets read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/BlobLayout.h"

namespace kinetra
{
namespace memory
{
    class ChainedAllocator final : public Allocator
    {
    public:
        // The header each block starts with.
        struct Block
        {
            Block* next;
            uint8_t* dataStart;
            size_t capacity;
        };
        static_assert(sizeof(Block) == kChainedBlockHeaderSize, "chained block header layout");

        explicit ChainedAllocator(size_t blockSize);
        ~ChainedAllocator();
        ChainedAllocator(const ChainedAllocator&) = delete;
        ChainedAllocator& operator=(const ChainedAllocator&) = delete;

        void* Allocate(size_t size, size_t align) override;
        // Memory comes back only with Reset.
        void Deallocate(void* pointer) override;
        // Appends one block with room for exactly size bytes (nothing for 0) and continues in it; the
        // chain is unchanged when the block cannot be had.
        void Reserve(size_t size);
        // Frees every block ("Animation") and empties the chain.
        void Reset();

        const Block* GetHead() const { return m_Head; }
        const Block* GetTail() const { return m_Tail; }
        size_t GetBlockSize() const { return m_BlockSize; }

    private:
        Block* CreateBlock(size_t room);
        void AppendBlock(Block* block);

        Block* m_Head;
        Block* m_Tail;
        uint8_t* m_Current;
        size_t m_BlockSize;
    };
}
}
