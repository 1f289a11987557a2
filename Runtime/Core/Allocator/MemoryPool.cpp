// Fixed-size block pools and the process-wide list of registered pools.
#include "Runtime/Core/Allocator/MemoryPool.h"

#include <cstring>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const size_t kBubbleGranularity = 4096;

    // Free blocks link through their first pointer-sized word; blocks need not be pointer aligned.
    void* LoadLink(const void* block)
    {
        void* next;
        memcpy(&next, block, sizeof(void*));
        return next;
    }

    void StoreLink(void* block, void* next)
    {
        memcpy(block, &next, sizeof(void*));
    }

    // Slots below count hold pools the list owns; those from count up to capacity are unused.
    struct RegisteredPools
    {
        MemoryPool** pools;
        size_t count;
        size_t capacity;
    };
    RegisteredPools s_RegisteredPools = { nullptr, 0, 0 };
    const size_t kInitialRegisteredPoolCapacity = 16;

    bool GrowRegisteredPools(size_t capacity)
    {
        MemoryPool** pools = static_cast<MemoryPool**>(ReallocateLabeled(s_RegisteredPools.pools, capacity * sizeof(MemoryPool*), 16,
            kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        if (pools == nullptr)
            return false;
        s_RegisteredPools.pools = pools;
        s_RegisteredPools.capacity = capacity;
        return true;
    }

    void CreateRegisteredPools(void*)
    {
        if (s_RegisteredPools.pools == nullptr)
            GrowRegisteredPools(kInitialRegisteredPoolCapacity);
    }

    void DestroyRegisteredPools(void*)
    {
        for (size_t i = 0; i < s_RegisteredPools.count; ++i)
        {
            MemoryPool* pool = s_RegisteredPools.pools[i];
            // The label is read out first, because the deletion needs it and the pool is gone
            // afterwards.
            MemLabelId label = pool->GetLabel();
            ORVIX_DELETE(pool, label);
        }
        FreeLabeled(s_RegisteredPools.pools, kMemPoolAlloc);
        // Back to the empty state, so a later registration builds a fresh array instead of writing
        // to the freed one.
        s_RegisteredPools = RegisteredPools{ nullptr, 0, 0 };
    }

    InitCleanupRegistration s_RegisteredPoolsRegistration(CreateRegisteredPools, DestroyRegisteredPools);
}

MemoryPool::MemoryPool(MemLabelId label, const char* name, size_t blockSize, size_t bubbleSize, size_t alignment)
    // A free block must hold the link to the next one.
    : m_BlockSize(blockSize < sizeof(void*) ? sizeof(void*) : blockSize)
    , m_BubbleSize(0)
    , m_BlocksPerBubble(0)
    , m_Bubbles(nullptr)
    , m_BubbleCount(0)
    , m_BubbleCapacity(0)
    , m_AllowPoolGrowth(true)
    , m_FreeList(nullptr)
    , m_Label(label)
    , m_Alignment(alignment)
    , m_Name(name)
{
    // A bubble holds at least one block, else the pool could never serve a request.
    size_t bubble = bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize;
    // For 24-byte blocks and a requested 5000, the bubble becomes 8192 bytes and holds 341 blocks,
    // leaving 8 bytes unused.
    m_BubbleSize = AlignSizeUp(bubble, kBubbleGranularity);
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeleteAll();
}

bool MemoryPool::AddBubble()
{
    // The slot is secured before the bubble is allocated, so a bubble once obtained can always be
    // recorded for DeleteAll. Capacity runs 8, 16, 32 and so on.
    if (m_BubbleCount == m_BubbleCapacity)
    {
        size_t capacity = m_BubbleCapacity == 0 ? 8 : m_BubbleCapacity * 2;
        void** bubbles = static_cast<void**>(ReallocateLabeled(m_Bubbles, capacity * sizeof(void*), 16, m_Label,
            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (bubbles == nullptr)
            return false;
        m_Bubbles = bubbles;
        m_BubbleCapacity = capacity;
    }

    // Only the bubble's start is given m_Alignment. Block i lies i * m_BlockSize further on, so
    // all blocks share that alignment only if the block size is a multiple of it.
    char* bubble = static_cast<char*>(AllocateLabeled(m_BubbleSize, m_Alignment, m_Label,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (bubble == nullptr)
        return false;
    m_Bubbles[m_BubbleCount++] = bubble;

    // Chain in address order; the last block links to whatever was free before.
    for (size_t i = 0; i + 1 < m_BlocksPerBubble; ++i)
        StoreLink(bubble + i * m_BlockSize, bubble + (i + 1) * m_BlockSize);
    StoreLink(bubble + (m_BlocksPerBubble - 1) * m_BlockSize, m_FreeList);
    m_FreeList = bubble;
    return true;
}

void* MemoryPool::Allocate()
{
    return Allocate(m_BlockSize);
}

void* MemoryPool::Allocate(size_t amount)
{
    if (amount > m_BlockSize)
    {
        ErrorString(Format("requested larger amount than block size! requested: %d, blocksize: %d", int(amount), int(m_BlockSize)));
        return nullptr;
    }
    // The order of the tests matters: AddBubble is reached only with an empty free list and growth
    // allowed, and on success it leaves m_FreeList non-null for the lines below.
    if (m_FreeList == nullptr && (!m_AllowPoolGrowth || !AddBubble()))
    {
        ErrorString("out of memory!");
        return nullptr;
    }
    // The block is handed out uncleared; its first bytes still hold the old link.
    void* block = m_FreeList;
    m_FreeList = LoadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the block's first bytes, so the block must come from this pool and must
    // not be free already. The last block freed is the first reused.
    StoreLink(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::DeleteAll()
{
    for (size_t i = 0; i < m_BubbleCount; ++i)
        FreeLabeled(m_Bubbles[i], m_Label);
    FreeLabeled(m_Bubbles, m_Label);
    // These resets return the pool to its empty state, so the next Allocate starts with a new
    // bubble.
    m_Bubbles = nullptr;
    m_BubbleCount = 0;
    m_BubbleCapacity = 0;
    m_FreeList = nullptr;
}

void MemoryPool::RegisterStatic(MemoryPool* pool)
{
    // A pool registered before the registry's init ran creates the list itself.
    RegisteredPools& list = s_RegisteredPools;
    // Capacity runs 16, 32, 64 and so on. Duplicates are not filtered, and DestroyRegisteredPools
    // deletes every entry, so a pool must be registered only once.
    if (list.count == list.capacity && !GrowRegisteredPools(list.capacity == 0 ? kInitialRegisteredPoolCapacity : list.capacity * 2))
        return;
    list.pools[list.count++] = pool;
}

size_t MemoryPool::GetRegisteredPoolCount()
{
    return s_RegisteredPools.count;
}
