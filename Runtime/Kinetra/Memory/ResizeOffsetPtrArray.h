// Giving a blob array zeroed storage of a new count from a kinetra allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"

namespace kinetra
{
    // count default (zero for plain values) elements; count 0 leaves the array empty. False, with
    // the array empty, when the allocator refuses or the byte size would overflow. The old storage
    // is the allocator's to reclaim.
    template<class T>
    bool ResizeOffsetPtrArray(BlobArray<T>& array, uint32_t count, memory::Allocator& allocator)
    {
        array.m_Count = 0;
        array.m_Data.Reset();
        if (count == 0)
            return true;
        if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T))
            return false;
        void* memory = allocator.Allocate(static_cast<size_t>(count) * sizeof(T), alignof(T));
        if (memory == nullptr)
            return false;
        T* elements = static_cast<T*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
        array.m_Data.Set(elements);
        array.m_Count = count;
        return true;
    }
}
