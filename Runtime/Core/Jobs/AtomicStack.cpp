// Lock-free LIFO of job nodes.
#include "Runtime/Core/Jobs/AtomicStack.h"

#include "Runtime/Core/Jobs/JobNodeTable.h"
#include "Runtime/Core/Threads/AtomicOps.h"

// Relies on an all-zero word unpacking to index kJobNodeNull, which is 0, so a new stack reads as
// empty.
AtomicStack::AtomicStack(JobNodeTable& nodes)
    : m_Nodes(nodes)
    , m_Head(0)
{
}

void AtomicStack::Push(uint32_t node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(uint32_t first, uint32_t last)
{
    JobNode& lastNode = m_Nodes.Get(last);
    for (;;)
    {
        uint64_t head = AtomicLoad64(&m_Head);
        AtomicTaggedIndex old = UnpackTaggedIndex(head);
        // Rewritten on every retry, because a failed swap means the head has moved. With head {5,
        // 3}, pushing the chain 7..8 links 8 to 5 and swaps in {7, 4}. Relaxed is enough: the
        // chain stays private until the swap publishes it.
        lastNode.next.store(old.index, std::memory_order_relaxed);
        if (AtomicCompareAndSwap64(&m_Head, head, PackTaggedIndex(AtomicTaggedIndex{ first, old.tag + 1 })))
            return;
    }
}

uint32_t AtomicStack::Pop()
{
    for (;;)
    {
        uint64_t head = AtomicLoad64(&m_Head);
        AtomicTaggedIndex old = UnpackTaggedIndex(head);
        if (old.index == kJobNodeNull)
            return kJobNodeNull;
        // May be stale when another thread popped this node meanwhile; the tag then fails the swap.
        uint32_t next = m_Nodes.Get(old.index).next.load(std::memory_order_relaxed);
        // The popped node keeps its old next link, so its new owner must overwrite that before
        // using the node in another chain.
        if (AtomicCompareAndSwap64(&m_Head, head, PackTaggedIndex(AtomicTaggedIndex{ next, old.tag + 1 })))
            return old.index;
    }
}

bool AtomicStack::IsEmpty() const
{
    return UnpackTaggedIndex(AtomicLoad64(&m_Head)).index == kJobNodeNull;
}
