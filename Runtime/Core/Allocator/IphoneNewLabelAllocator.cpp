// The plain malloc allocator of label "NewDelete".
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace
{
    // malloc already returns blocks this aligned; only stricter requests need posix_memalign.
    const size_t kMallocAlignment = IphoneNewLabelAllocator::kMallocAlignment;

    // posix_memalign reports failure through its return value and needs a power of two that is a
    // multiple of the pointer size; any power of two above kMallocAlignment meets that.
    void* AllocateSystem(size_t size, size_t align)
    {
        if (align <= kMallocAlignment)
            return malloc(size);
        void* ptr = nullptr;
        if (posix_memalign(&ptr, align, size) != 0)
            return nullptr;
        return ptr;
    }
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
    , m_Pointers(PointerBitmap::AllocateLazilyZeroed, LowLevelAllocator::Free, PointerBitmap::ReserveAddressSpace, PointerBitmap::ReleaseAddressSpace)
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    if (align <= kMallocAlignment)
        return AllocateMallocAligned(size);
    void* ptr = AllocateSystem(size, align);
    if (ptr == nullptr)
        return nullptr;
    // A block is handed out only once it is recorded, because Contains and TryDeallocate know
    // blocks by their record alone.
    if (!m_Pointers.Set(ptr))
    {
        free(ptr);
        return nullptr;
    }
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    // realloc promises no more than malloc's alignment, so a stricter request gets a new block and
    // a copy. The old block is released only once the new one exists, and the copy stops at the
    // smaller size: shrinking 100 usable bytes to 40 copies 40.
    if (size != 0 && align > kMallocAlignment)
    {
        void* newPtr = Allocate(size, align);
        if (newPtr == nullptr)
            return nullptr;
        if (ptr != nullptr && m_Pointers.Clear(ptr))
        {
            memcpy(newPtr, ptr, std::min(size, malloc_usable_size(ptr)));
            free(ptr);
        }
        return newPtr;
    }

    // The old pointer leaves the set before realloc releases it, so no other thread that is
    // handed the same address by malloc can have its entry cleared by us afterwards.
    bool wasOurs = ptr != nullptr && m_Pointers.Clear(ptr);
    // realloc must not be given a pointer malloc did not return, so an unrecorded one is refused
    // untouched.
    if (ptr != nullptr && !wasOurs)
        return nullptr;
    void* newPtr = realloc(ptr, size);
    if (newPtr == nullptr)
    {
        // A failed realloc with a nonzero size leaves the old block valid, so its entry is
        // restored; with size 0 the block counts as released.
        if (size != 0 && wasOurs)
            m_Pointers.Set(ptr);
        return nullptr;
    }
    if (!m_Pointers.Set(newPtr))
    {
        free(newPtr);
        return nullptr;
    }
    return newPtr;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    return TryFree(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    return ptr != nullptr && m_Pointers.Test(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    // The usable size can exceed the requested one; ptr must be a live block of the C library.
    return malloc_usable_size(const_cast<void*>(ptr));
}

size_t IphoneNewLabelAllocator::GetBookKeepingMemorySize() const
{
    return m_Pointers.GetTableBytes();
}

void IphoneNewLabelAllocator::ThreadCleanup()
{
    ThreadBlockCache::CurrentNewDelete().Release();
}
