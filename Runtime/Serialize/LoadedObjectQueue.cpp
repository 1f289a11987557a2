// The buffer chain of the loaded-object queue.
#include "Runtime/Serialize/LoadedObjectQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    uint32_t AtomicAddU32(volatile uint32_t* value, int64_t delta)
    {
        return __atomic_add_fetch(value, static_cast<uint32_t>(delta), __ATOMIC_SEQ_CST);
    }

    uint32_t AtomicLoadU32(const volatile uint32_t* value)
    {
        return __atomic_load_n(value, __ATOMIC_SEQ_CST);
    }

    uint32_t NextPowerOfTwoAtLeast(uint32_t value)
    {
        uint32_t power = 1;
        while (power < value && power < 0x80000000u)
            power <<= 1;
        return power;
    }
}

LoadedObjectQueue::LoadedObjectQueue(MemLabelId label, uint32_t firstBufferSize, uint32_t maxBytes)
    : m_Label(label)
    , m_MaxBytes(maxBytes)
    , m_FirstBufferSize(std::max<uint32_t>(NextPowerOfTwoAtLeast(firstBufferSize), kValueSize))
    , m_TotalCapacity(0)
    , m_ByteCount(0)
    , m_Head(nullptr)
    , m_Tail(nullptr)
{
    m_Head = m_Tail = CreateNode(m_FirstBufferSize);
    AtomicAddU32(&m_TotalCapacity, m_FirstBufferSize);
}

LoadedObjectQueue::~LoadedObjectQueue()
{
    FreeAll();
}

LoadedObjectQueue::Node* LoadedObjectQueue::CreateNode(uint32_t capacity)
{
    Node* node = ORVIX_NEW(Node, m_Label)();
    node->data = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(m_Label, capacity, 16));
    node->owned = true;
    node->label = m_Label;
    node->capacity = capacity;
    node->readPosition = 0;
    node->writePosition = 0;
    node->next = nullptr;
    return node;
}

void LoadedObjectQueue::FreeNode(Node* node)
{
    if (node->owned)
        ORVIX_FREE(node->label, node->data);
    ORVIX_DELETE(node, m_Label);
}

bool LoadedObjectQueue::Push(int32_t value)
{
    if (m_Tail == nullptr)
    {
        // Freed by the consumer after an earlier load: start a new chain.
        m_Head = m_Tail = CreateNode(m_FirstBufferSize);
        AtomicAddU32(&m_TotalCapacity, m_FirstBufferSize);
    }
    Node* tail = m_Tail;
    const uint32_t capacity = tail->capacity;
    const uint32_t writePosition = tail->writePosition;
    const uint32_t readPosition = AtomicLoadU32(&tail->readPosition);
    const uint32_t offset = writePosition & (capacity - 1);
    uint32_t room = std::min(capacity - offset, capacity + readPosition - writePosition);
    room = std::min(room, m_MaxBytes - AtomicLoadU32(&m_ByteCount));
    room = std::min<uint32_t>(room, kValueSize);
    if (room < kValueSize)
        return false;

    // The value is in place before the positions that publish it move.
    std::memcpy(tail->data + offset, &value, kValueSize);
    AtomicAddU32(&tail->writePosition, kValueSize);
    const uint32_t byteCount = AtomicAddU32(&m_ByteCount, kValueSize);

    if (AtomicLoadU32(&tail->readPosition) + capacity - (writePosition + kValueSize) == 0 && byteCount < m_MaxBytes)
    {
        // Each new buffer is as large as the whole chain before it, so the total doubles.
        Node* node = CreateNode(NextPowerOfTwoAtLeast(AtomicLoadU32(&m_TotalCapacity)));
        const uint32_t nodeCapacity = node->capacity;
        m_Tail = node;
        // The old tail is never touched by this side again once the consumer can see its successor:
        // from here on the consumer may free it.
        __atomic_store_n(&tail->next, node, __ATOMIC_SEQ_CST);
        AtomicAddU32(&m_TotalCapacity, nodeCapacity);
    }
    return true;
}

bool LoadedObjectQueue::AdvanceDrainedHead()
{
    Node* head = m_Head;
    Node* next = __atomic_load_n(&head->next, __ATOMIC_SEQ_CST);
    if (next == nullptr || AtomicLoadU32(&head->writePosition) != head->readPosition)
        return false;
    AtomicAddU32(&m_TotalCapacity, -static_cast<int64_t>(head->capacity));
    m_Head = next;
    FreeNode(head);
    return true;
}

bool LoadedObjectQueue::Front(int32_t& outValue)
{
    if (m_Head == nullptr)
        return false;
    for (;;)
    {
        Node* head = m_Head;
        const uint32_t readPosition = head->readPosition;
        const uint32_t offset = readPosition & (head->capacity - 1);
        const uint32_t readable = std::min(head->capacity - offset, AtomicLoadU32(&head->writePosition) - readPosition);
        if (readable >= kValueSize)
        {
            std::memcpy(&outValue, head->data + offset, kValueSize);
            return true;
        }
        // The last value of a buffer may be taken before the producer linked the next buffer; the
        // drained buffer is then dropped here, or the values behind it would never be reached.
        if (!AdvanceDrainedHead())
            return false;
    }
}

void LoadedObjectQueue::PopFront()
{
    if (m_Head == nullptr)
        return;
    AtomicAddU32(&m_Head->readPosition, kValueSize);
    AtomicAddU32(&m_ByteCount, -static_cast<int64_t>(kValueSize));
    AdvanceDrainedHead();
}

void LoadedObjectQueue::FreeAll()
{
    Node* node = m_Head;
    while (node != nullptr)
    {
        Node* next = node->next;
        AtomicAddU32(&m_TotalCapacity, -static_cast<int64_t>(node->capacity));
        FreeNode(node);
        node = next;
    }
    m_Head = nullptr;
    m_Tail = nullptr;
    __atomic_store_n(&m_ByteCount, 0u, __ATOMIC_SEQ_CST);
}

uint32_t LoadedObjectQueue::GetByteCount() const
{
    return AtomicLoadU32(&m_ByteCount);
}

uint32_t LoadedObjectQueue::GetTotalCapacity() const
{
    return AtomicLoadU32(&m_TotalCapacity);
}

void LoadedObjectQueue::GetBufferCapacities(std::vector<uint32_t>& outCapacities) const
{
    outCapacities.clear();
    for (Node* node = m_Head; node != nullptr; node = __atomic_load_n(&node->next, __ATOMIC_SEQ_CST))
        outCapacities.push_back(node->capacity);
}
