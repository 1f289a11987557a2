// Chunked, grow-only node storage of the job system.
#include "Runtime/Core/Jobs/JobNodeTable.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/CurrentThread.h"

// Counting starts at 1 because index 0 is kJobNodeNull; the first slot of chunk 0 is therefore
// never handed out.
JobNodeTable::JobNodeTable()
    : m_Count(1)
{
    for (int i = 0; i < kMaxChunks; ++i)
        m_Chunks[i].store(nullptr, std::memory_order_relaxed);
}

JobNodeTable::~JobNodeTable()
{
    Destroy();
}

JobNode* JobNodeTable::EnsureChunk(uint32_t chunkIndex)
{
    JobNode* chunk = m_Chunks[chunkIndex].load(std::memory_order_acquire);
    if (chunk != nullptr)
        return chunk;

    // Several threads may reach a new chunk at once; the first to publish wins, the others free theirs.
    JobNode* fresh = static_cast<JobNode*>(ORVIX_MALLOC_ALIGNED(kMemJobScheduler, sizeof(JobNode) * kChunkSize, 64));
    // Every node is set up before the chunk is published. The exchange below releases these writes
    // and the acquire load in Get picks them up, so no thread sees a half-built node.
    for (int i = 0; i < kChunkSize; ++i)
    {
        JobNode* node = new (fresh + i) JobNode;
        node->next.store(kJobNodeNull, std::memory_order_relaxed);
        node->indexWord = 0;
        node->group.store(nullptr, std::memory_order_relaxed);
        node->function.single = nullptr;
        node->userData = nullptr;
    }
    JobNode* expected = nullptr;
    if (m_Chunks[chunkIndex].compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
        return fresh;
    ORVIX_FREE(kMemJobScheduler, fresh);
    // The failed exchange stored the winner's chunk in expected, so all racing threads end up with
    // the same one.
    return expected;
}

uint32_t JobNodeTable::Allocate()
{
    // The atomic increment gives each caller its own index. Index 5000 falls in chunk 5000 >> 12 =
    // 1, at slot 5000 & 4095 = 904.
    uint32_t index = m_Count.fetch_add(1, std::memory_order_acq_rel);
    uint32_t chunkIndex = index >> kChunkShift;
    if (chunkIndex >= uint32_t(kMaxChunks))
    {
        ErrorString(Format("The job system ran out of job nodes (%u in use)", index));
        FatalErrorStop();
    }
    // Get does not check for a null chunk, so the chunk has to exist before the index leaves this
    // method.
    EnsureChunk(chunkIndex);
    return index;
}

void JobNodeTable::Destroy()
{
    for (int i = 0; i < kMaxChunks; ++i)
    {
        // Exchanging in null makes a repeated call harmless: the scheduler's destructor calls
        // Destroy, and the table's own destructor calls it again.
        JobNode* chunk = m_Chunks[i].exchange(nullptr, std::memory_order_acq_rel);
        if (chunk != nullptr)
            ORVIX_FREE(kMemJobScheduler, chunk);
    }
    m_Count.store(1, std::memory_order_release);
}
