// A single-producer single-consumer queue of 32-bit values (instance IDs) over a chain of buffers:
// the loading thread pushes the objects it finished, the main thread takes them a few at a time.
// Neither side ever waits for the other; every shared counter changes by an atomic add with a full
// barrier.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemLabel.h"

class LoadedObjectQueue
{
public:
    enum : uint32_t
    {
        kUnlimited = 0xFFFFFFFFu,
        kFirstBufferSize = 4096,
        kValueSize = 4,
    };

    // firstBufferSize must be a power of two and a multiple of the value size.
    explicit LoadedObjectQueue(MemLabelId label, uint32_t firstBufferSize = kFirstBufferSize, uint32_t maxBytes = kUnlimited);
    ~LoadedObjectQueue();
    LoadedObjectQueue(const LoadedObjectQueue&) = delete;
    LoadedObjectQueue& operator=(const LoadedObjectQueue&) = delete;

    // Producer only. False when a limited queue is full (the value is dropped). A buffer that
    // becomes full gets its successor at once, so the next push never waits for memory.
    bool Push(int32_t value);

    // Consumer only: the oldest value, without taking it; false when nothing is readable.
    bool Front(int32_t& outValue);
    // Consumer only: takes the value Front answered.
    void PopFront();
    // Consumer only, once the producer is done: frees every buffer. A later push starts afresh.
    void FreeAll();

    // Bytes pushed and not yet taken.
    uint32_t GetByteCount() const;
    bool IsEmpty() const { return GetByteCount() == 0; }
    // The sum of the capacities of the buffers in the chain.
    uint32_t GetTotalCapacity() const;
    // Consumer side, or while the producer is idle: the capacity of each buffer, oldest first.
    void GetBufferCapacities(std::vector<uint32_t>& outCapacities) const;

private:
    struct Node
    {
        uint8_t* data;
        bool owned;
        MemLabelId label;
        uint32_t capacity;
        // Byte counters that only grow; the offset in the buffer is the counter modulo capacity.
        volatile uint32_t readPosition;
        volatile uint32_t writePosition;
        Node* volatile next;
    };

    Node* CreateNode(uint32_t capacity);
    void FreeNode(Node* node);
    // Consumer: drops a fully read head that has a successor.
    bool AdvanceDrainedHead();

    MemLabelId m_Label;
    uint32_t m_MaxBytes;
    uint32_t m_FirstBufferSize;
    volatile uint32_t m_TotalCapacity;
    volatile uint32_t m_ByteCount;
    // The consumer reads at the head, the producer writes at the tail; each pointer belongs to one side.
    Node* m_Head;
    Node* m_Tail;
};
