// Storage of the job system's list nodes, addressed by 32-bit index so that an index and a tag fit
// in one 64-bit compare-and-swap (lock-free on every 64-bit host, unlike a pointer and a tag).
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

// One node serves as job node (function, user data, index word, group) and as group node of the
// group pool and the queues (group is then the payload). Fields other threads may read while the node
// changes hands are atomics: a stale reader in a lock-free pop reads them before its compare-and-swap
// fails.
struct JobNode
{
    std::atomic<uint32_t> next;
    // For parallel-for jobs the loop index with kJobIndexForEachBit set; 0 for single jobs.
    uint32_t indexWord;
    std::atomic<JobGroup*> group;
    union
    {
        JobFunc single;
        JobForEachFunc forEach;
    } function;
    void* userData;
};

enum : uint32_t
{
    kJobIndexForEachBit = 0x80000000u,
    // Index 0 is never handed out: it is the null link.
    kJobNodeNull = 0,
};

// Nodes live in chunks that are allocated as the pools grow and freed only with the table, so a
// node index stays valid (and readable by stale readers) for the life of the job system.
class JobNodeTable
{
public:
    enum
    {
        kChunkShift = 12,
        kChunkSize = 1 << kChunkShift,
        kMaxChunks = 1024,
    };

    JobNodeTable();
    ~JobNodeTable();
    JobNodeTable(const JobNodeTable&) = delete;
    JobNodeTable& operator=(const JobNodeTable&) = delete;

    // A fresh node (next 0, no group). Safe from any thread; running out of indices is fatal.
    uint32_t Allocate();
    // Frees every chunk. No other thread may use the table any more.
    void Destroy();

    JobNode& Get(uint32_t index) const
    {
        JobNode* chunk = m_Chunks[index >> kChunkShift].load(std::memory_order_acquire);
        return chunk[index & (kChunkSize - 1)];
    }

    uint32_t GetAllocatedCount() const { return m_Count.load(std::memory_order_acquire) - 1; }

private:
    JobNode* EnsureChunk(uint32_t chunkIndex);

    std::atomic<JobNode*> m_Chunks[kMaxChunks];
    std::atomic<uint32_t> m_Count;
};
