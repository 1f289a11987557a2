// A pool of generation-checked 32-bit handles for resources that outlive plain pointers.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"

// A handle is generation << 24 | slot index. A slot in use holds its own handle; a free slot keeps
// its generation in the top byte and the index of the next free slot in the low 24 bits, so a
// stale handle never matches once its slot has been freed or reused. Slot 0 is reserved, so
// handle 0 never names a live object and can be used as "none".
class HandleAllocator
{
public:
    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFF,
        kGenerationShift = 24,
        // The free list ends at index = size, and that end must fit in 24 bits too: past this many
        // slots the end marker would wrap to the reserved slot 0.
        kMaxSlots = 0x00FFFFFF,
    };

    explicit HandleAllocator(MemLabelId label);
    // Starts in caller storage (for example a static block) that the allocator never frees; the
    // first growth past it moves the slots into owned memory.
    HandleAllocator(MemLabelId label, uint32_t* storage, int32_t capacity);
    ~HandleAllocator();
    HandleAllocator(const HandleAllocator&) = delete;
    HandleAllocator& operator=(const HandleAllocator&) = delete;

    // 0 (logged) only when every index (1 .. kMaxSlots - 1) is live.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // A handle that is not live (stale, already freed, out of range) is logged and ignored.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    // Frees every live slot in ascending order, so the highest index is handed out next.
    void FreeAll();
    bool IsValid(uint32_t handle) const;

    uint32_t GetSlotCount() const { return m_Size; }
    // True while the slots still live in caller storage.
    bool UsesExternalStorage() const { return m_Capacity < 0; }

private:
    void PushSlot(uint32_t value);
    void Grow();
    void Release(uint32_t index);

    uint32_t* m_Slots;
    MemLabelId m_Label;
    uint32_t m_Size;
    // Negative: the storage belongs to the caller and holds -m_Capacity slots.
    int32_t m_Capacity;
    int32_t m_FreeHead;
};
