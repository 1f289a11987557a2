// Lock-free multi-producer, multi-consumer FIFO of group nodes with a dummy node. Producers swap the
// tail; consumers advance the {index, tag} head. The payload (a node's group) moves with the queue
// position: Dequeue returns the former dummy carrying the payload of the node that became the dummy.
#pragma once

#include <atomic>
#include <cstdint>

class JobNodeTable;
struct JobGroup;

// Cache-line aligned and sized, so the head never shares a line with a neighbouring object.
class alignas(64) AtomicQueue
{
public:
    explicit AtomicQueue(JobNodeTable& nodes);
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    // Must be called once before use, with a node of the table that becomes the first dummy.
    void Create(uint32_t dummy);

    void Enqueue(uint32_t node);
    // Appends a chain first..last already linked through next.
    void EnqueueAll(uint32_t first, uint32_t last);
    // A node carrying the oldest payload, or kJobNodeNull when empty. The node returned is not the
    // one that was enqueued with that payload; the caller owns it from now on.
    uint32_t Dequeue();
    // Dequeue, but only when the oldest entry carries this payload; kJobNodeNull otherwise.
    uint32_t DequeueIf(const JobGroup* payload);
    // A snapshot for idle polling: false only once an enqueue has fully linked its node.
    bool IsEmpty() const;
    // Changes with every dequeue: equal stamps around a wait mean the same entry is still oldest.
    uint64_t GetHeadStamp() const;

private:
    // Any payload when wanted is null.
    uint32_t DequeueMatching(const JobGroup* wanted);

    JobNodeTable& m_Nodes;
    alignas(64) volatile uint64_t m_Head;
    alignas(64) std::atomic<uint32_t> m_Tail;
};
