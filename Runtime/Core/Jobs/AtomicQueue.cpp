// Lock-free FIFO of group nodes.
#include "Runtime/Core/Jobs/AtomicQueue.h"

#include "Runtime/Core/Jobs/JobNodeTable.h"
#include "Runtime/Core/Threads/AtomicOps.h"

AtomicQueue::AtomicQueue(JobNodeTable& nodes)
    : m_Nodes(nodes)
    , m_Head(0)
    , m_Tail(kJobNodeNull)
{
}

void AtomicQueue::Create(uint32_t dummy)
{
    m_Nodes.Get(dummy).next.store(kJobNodeNull, std::memory_order_relaxed);
    AtomicStore64(&m_Head, PackTaggedIndex(AtomicTaggedIndex{ dummy, 0 }));
    m_Tail.store(dummy, std::memory_order_seq_cst);
}

void AtomicQueue::Enqueue(uint32_t node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(uint32_t first, uint32_t last)
{
    m_Nodes.Get(last).next.store(kJobNodeNull, std::memory_order_relaxed);
    uint32_t previous = m_Tail.exchange(last, std::memory_order_seq_cst);
    // Until this store lands consumers see the queue end at previous; the producer wakes the workers
    // only after it, so nothing sleeps past the new entries.
    m_Nodes.Get(previous).next.store(first, std::memory_order_seq_cst);
}

uint32_t AtomicQueue::Dequeue()
{
    return DequeueMatching(nullptr);
}

uint32_t AtomicQueue::DequeueIf(const JobGroup* payload)
{
    return payload != nullptr ? DequeueMatching(payload) : kJobNodeNull;
}

uint32_t AtomicQueue::DequeueMatching(const JobGroup* wanted)
{
    for (;;)
    {
        uint64_t head = AtomicLoad64(&m_Head);
        AtomicTaggedIndex old = UnpackTaggedIndex(head);
        JobNode& dummy = m_Nodes.Get(old.index);
        uint32_t next = dummy.next.load(std::memory_order_seq_cst);
        if (next == kJobNodeNull)
            return kJobNodeNull;
        // Copied before the swap: once the head moves, another consumer may recycle the next node.
        JobGroup* payload = m_Nodes.Get(next).group.load(std::memory_order_relaxed);
        if (wanted != nullptr && payload != wanted)
            return kJobNodeNull;
        if (AtomicCompareAndSwap64(&m_Head, head, PackTaggedIndex(AtomicTaggedIndex{ next, old.tag + 1 })))
        {
            dummy.group.store(payload, std::memory_order_relaxed);
            return old.index;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    uint32_t head = UnpackTaggedIndex(AtomicLoad64(&m_Head)).index;
    return m_Nodes.Get(head).next.load(std::memory_order_seq_cst) == kJobNodeNull;
}

uint64_t AtomicQueue::GetHeadStamp() const
{
    return AtomicLoad64(&m_Head);
}
