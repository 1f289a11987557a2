// Definitions of OrvixDefaultAllocator; included where it is instantiated.
#pragma once

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/OrvixDefaultAllocator.h"

template<class LLAlloc>
OrvixDefaultAllocator<LLAlloc>::OrvixDefaultAllocator(const char* name)
    : BaseAllocator(name)
    , m_Pointers(LLAlloc::MallocZeroed, LLAlloc::Free)
{
}

template<class LLAlloc>
OrvixDefaultAllocator<LLAlloc>::~OrvixDefaultAllocator()
{
}

template<class LLAlloc>
inline bool OrvixDefaultAllocator<LLAlloc>::RegisterBlock(void* userPtr, size_t size)
{
    SpinLock::AutoLock lock(m_Lock);
    if (!m_Pointers.Set(userPtr))
        return false;
    AddCounter(m_TotalReservedBytes, size + kBookKeepingPerAllocation);
    RegisterAllocationData(size, kBookKeepingPerAllocation);
    return true;
}

template<class LLAlloc>
bool OrvixDefaultAllocator<LLAlloc>::UnregisterBlock(void* userPtr, size_t size)
{
    SpinLock::AutoLock lock(m_Lock);
    if (!m_Pointers.Clear(userPtr))
        return false;
    SubtractCounter(m_TotalReservedBytes, size + kBookKeepingPerAllocation);
    RegisterDeallocationData(size, kBookKeepingPerAllocation);
    return true;
}

template<class LLAlloc>
void* OrvixDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    size_t systemSize;
    if (!AllocationHeader::GetSystemSize(size, align, systemSize))
        return nullptr;
    void* systemBlock = LLAlloc::Malloc(systemSize);
    if (systemBlock == nullptr)
        return nullptr;
    void* userPtr = AllocationHeader::Write(systemBlock, size, align);
    if (!RegisterBlock(userPtr, size))
    {
        LLAlloc::Free(systemBlock);
        return nullptr;
    }
    return userPtr;
}

template<class LLAlloc>
void* OrvixDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);

    size_t oldSize = AllocationHeader::GetRequestedSize(ptr);
    size_t oldPadding = AllocationHeader::GetPadding(ptr);
    size_t keep = std::min(size, oldSize);
    size_t systemSize;
    if (!AllocationHeader::GetSystemSize(size, align, systemSize))
        return nullptr;
    // The data sits at the old padding's offset until it is moved: the new block must reach that far.
    systemSize = std::max(systemSize, oldPadding + AllocationHeader::kSize + keep);

    // Unregistered first: once realloc releases the old address another thread may be given it.
    if (!UnregisterBlock(ptr, oldSize))
        return nullptr;
    char* oldSystem = static_cast<char*>(ptr) - oldPadding - AllocationHeader::kSize;
    char* newSystem = static_cast<char*>(LLAlloc::Realloc(oldSystem, systemSize));
    if (newSystem == nullptr)
    {
        RegisterBlock(ptr, oldSize);
        return nullptr;
    }

    char* newUser = AlignPointerUp(newSystem + AllocationHeader::kSize, align);
    char* dataNow = newSystem + AllocationHeader::kSize + oldPadding;
    if (newUser != dataNow)
        memmove(newUser, dataNow, keep);
    AllocationHeader::WriteAt(newSystem, newUser, size);
    if (!RegisterBlock(newUser, size))
    {
        LLAlloc::Free(newSystem);
        return nullptr;
    }
    return newUser;
}

template<class LLAlloc>
void OrvixDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    // A pointer that is not in the bitmap is left alone rather than handed to free().
    TryDeallocate(ptr);
}

template<class LLAlloc>
bool OrvixDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    {
        SpinLock::AutoLock lock(m_Lock);
        if (!m_Pointers.Clear(ptr))
            return false;
        size_t size = AllocationHeader::GetRequestedSize(ptr);
        SubtractCounter(m_TotalReservedBytes, size + kBookKeepingPerAllocation);
        RegisterDeallocationData(size, kBookKeepingPerAllocation);
    }
    LLAlloc::Free(AllocationHeader::GetSystemBlock(ptr));
    return true;
}

template<class LLAlloc>
bool OrvixDefaultAllocator<LLAlloc>::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    SpinLock::AutoLock lock(m_Lock);
    return m_Pointers.Test(ptr);
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return AllocationHeader::GetRequestedSize(ptr);
}

template<class LLAlloc>
size_t OrvixDefaultAllocator<LLAlloc>::GetBookKeepingMemorySize() const
{
    SpinLock::AutoLock lock(m_Lock);
    return BaseAllocator::GetBookKeepingMemorySize() + m_Pointers.GetTableBytes();
}
