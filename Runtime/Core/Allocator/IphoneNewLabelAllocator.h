// The plain malloc allocator behind label "NewDelete" (the global operators new and delete).
// malloc has no safe "is this mine?" query on Linux (malloc_usable_size on a foreign pointer is
// undefined), so the allocator records its live pointers to answer Contains exactly. The record is
// lock-free: every operator new and delete of the process passes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    // The global operators keep small released blocks in each thread's cache; a thread's clean-up
    // hands its cached blocks back to the C library.
    void ThreadCleanup() override;

    // What Allocate and TryDeallocate do for blocks no more aligned than malloc makes them, inline
    // for the global operators, which every new and delete of the process goes through.
    static constexpr size_t kMallocAlignment = alignof(std::max_align_t);
    void* AllocateMallocAligned(size_t size)
    {
        void* ptr = malloc(size);
        if (ptr != nullptr && !m_Pointers.Set(ptr))
        {
            free(ptr);
            return nullptr;
        }
        return ptr;
    }
    bool TryFree(void* ptr)
    {
        if (ptr == nullptr)
            return true;
        if (!m_Pointers.Clear(ptr))
            return false;
        free(ptr);
        return true;
    }
    // The record's flat table (PointerBitmap::GetFlatTable), null when it is a tree.
    uint8_t* GetFlatRecord() const { return m_Pointers.GetFlatTable(); }

private:
    PointerBitmap m_Pointers;
};
