// Handle allocation over a free list threaded through the slot array.
#include "Runtime/Core/Containers/HandleAllocator.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const uint32_t kReservedSlotValue = 0x00FFFFFF;
}

HandleAllocator::HandleAllocator(MemLabelId label)
    : m_Slots(nullptr), m_Label(label), m_Size(0), m_Capacity(0), m_FreeHead(0)
{
    PushSlot(kReservedSlotValue);
    m_FreeHead = 1;
}

HandleAllocator::HandleAllocator(MemLabelId label, uint32_t* storage, int32_t capacity)
    : m_Slots(storage), m_Label(label), m_Size(0), m_Capacity(storage != nullptr && capacity > 0 ? -capacity : 0), m_FreeHead(0)
{
    if (m_Capacity == 0)
        m_Slots = nullptr;
    PushSlot(kReservedSlotValue);
    m_FreeHead = 1;
}

HandleAllocator::~HandleAllocator()
{
    if (m_Capacity > 0)
        ORVIX_FREE(m_Label, m_Slots);
    m_Slots = nullptr;
    m_Size = 0;
    m_Capacity = 0;
    m_FreeHead = -1;
}

void HandleAllocator::Grow()
{
    const uint32_t capacity = m_Capacity < 0 ? uint32_t(-m_Capacity) : uint32_t(m_Capacity);
    const uint32_t newCapacity = capacity == 0 ? 1 : capacity * 2;
    const size_t bytes = size_t(newCapacity) * sizeof(uint32_t);
    if (m_Capacity < 0)
    {
        // Caller storage is never handed to the allocator: copy it out into an owned block.
        uint32_t* owned = static_cast<uint32_t*>(ORVIX_MALLOC(m_Label, bytes));
        memcpy(owned, m_Slots, size_t(m_Size) * sizeof(uint32_t));
        m_Slots = owned;
    }
    else
    {
        m_Slots = static_cast<uint32_t*>(ORVIX_REALLOC(m_Label, m_Slots, bytes));
    }
    m_Capacity = int32_t(newCapacity);
}

void HandleAllocator::PushSlot(uint32_t value)
{
    const uint32_t capacity = m_Capacity < 0 ? uint32_t(-m_Capacity) : uint32_t(m_Capacity);
    if (m_Size == capacity)
        Grow();
    m_Slots[m_Size++] = value;
}

uint32_t HandleAllocator::Allocate()
{
    if (uint32_t(m_FreeHead) == m_Size)
    {
        if (m_Size >= kMaxSlots)
        {
            ErrorString("HandleAllocator: all handle slots are in use.");
            return 0;
        }
        // A free slot pointing one past the end keeps the list ending at the size.
        PushSlot((m_Size + 1) & kIndexMask);
    }
    const uint32_t index = uint32_t(m_FreeHead);
    const uint32_t slot = m_Slots[index];
    m_FreeHead = int32_t(slot & kIndexMask);
    const uint32_t generation = ((slot >> kGenerationShift) + 1) & 0xFF;
    const uint32_t handle = index | (generation << kGenerationShift);
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::Release(uint32_t index)
{
    m_Slots[index] = (m_Slots[index] & ~uint32_t(kIndexMask)) | uint32_t(m_FreeHead);
    m_FreeHead = int32_t(index);
}

void HandleAllocator::Free(uint32_t handle)
{
    // Only the exact live handle may free its slot: a stale or repeated free would otherwise put
    // the slot on the list twice or free the object that reuses it.
    if (!IsValid(handle))
    {
        ErrorString(Format("HandleAllocator: ignoring free of handle 0x%08X, which is not live.", handle));
        return;
    }
    Release(handle & kIndexMask);
}

void HandleAllocator::FreeIndex(uint32_t index)
{
    if (index == 0 || index >= m_Size || (m_Slots[index] & kIndexMask) != index)
    {
        ErrorString(Format("HandleAllocator: ignoring free of slot %u, which is not in use.", index));
        return;
    }
    Release(index);
}

void HandleAllocator::FreeAll()
{
    for (uint32_t i = 1; i < m_Size; ++i)
    {
        if ((m_Slots[i] & kIndexMask) == i)
            Release(i);
    }
}

bool HandleAllocator::IsValid(uint32_t handle) const
{
    const uint32_t index = handle & kIndexMask;
    return index != 0 && index < m_Size && m_Slots[index] == handle;
}
