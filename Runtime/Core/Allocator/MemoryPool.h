// Free lists of fixed-size blocks carved from "bubbles" of a few pages. No lock: each pool is
// used by one thread or under its owner's lock.
#pragma once

#include <cstddef>

#include "Runtime/Core/Memory/MemLabel.h"

class MemoryPool
{
public:
    MemoryPool(MemLabelId label, const char* name, size_t blockSize, size_t bubbleSize, size_t alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate();
    // Null (after an error) when amount exceeds the block size.
    void* Allocate(size_t amount);
    void Deallocate(void* block);
    // Frees every bubble; every block handed out becomes invalid.
    void DeleteAll();

    // Hands a pool made with ORVIX_NEW under its own label to the process-wide list, whose clean-up
    // destroys every listed pool.
    static void RegisterStatic(MemoryPool* pool);
    static size_t GetRegisteredPoolCount();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBubbleSize() const { return m_BubbleSize; }
    size_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_BubbleCount; }
    MemLabelId GetLabel() const { return m_Label; }
    const char* GetName() const { return m_Name; }

private:
    bool AddBubble();

    size_t m_BlockSize;
    size_t m_BubbleSize;
    size_t m_BlocksPerBubble;
    void** m_Bubbles;
    size_t m_BubbleCount;
    size_t m_BubbleCapacity;
    bool m_AllowPoolGrowth;
    void* m_FreeList;
    MemLabelId m_Label;
    size_t m_Alignment;
    const char* m_Name;
};
