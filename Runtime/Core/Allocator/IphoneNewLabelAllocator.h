// The plain malloc allocator behind label "NewDelete" (the global operators new and delete).
// malloc has no safe "is this mine?" query on Linux (malloc_usable_size on a foreign pointer is
// undefined), so the allocator records its live pointers to answer Contains exactly. The record is
// lock-free: every operator new and delete of the process passes through here.
#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/PointerBitmap.h"

class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetBookKeepingMemorySize() const override;

private:
    PointerBitmap m_Pointers;
};
