// Lock-free LIFO of job nodes, linked through their next index. The head is {index, tag} in one
// 64-bit word; every replacement advances the tag, so a node popped and pushed back in between does
// not pass for the old head (ABA).
#pragma once

#include <cstdint>

class JobNodeTable;

// Cache-line aligned and sized, so the head never shares a line with a neighbouring object.
class alignas(64) AtomicStack
{
public:
    explicit AtomicStack(JobNodeTable& nodes);
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(uint32_t node);
    // Pushes a chain first..last already linked through next; first becomes the new head.
    void PushAll(uint32_t first, uint32_t last);
    // The old head, or kJobNodeNull when empty.
    uint32_t Pop();
    bool IsEmpty() const;

private:
    JobNodeTable& m_Nodes;
    alignas(64) volatile uint64_t m_Head;
};
