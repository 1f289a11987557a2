// Self-relative references inside kinetra blobs. The offset from the pointer's own address is the
// only truth and is resolved on each access; the pointer-sized word after it keeps the layout of the
// stored form and holds no address (it stays zero), so a blob copied byte for byte resolves to its
// own pointees at the new place. The offset is pointer-sized: 32 bits with 32-bit pointers, and on
// 64-bit machines wide enough for two blocks of one blob that lie more than 2 GB apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Kinetra/Memory/BlobLayout.h"

namespace kinetra
{
    template<class T>
    class OffsetPtr
    {
    public:
        typedef T element_type;

        OffsetPtr() = default;
        // A copied offset would point somewhere else: blobs are copied whole, never field by field.
        OffsetPtr(const OffsetPtr&) = delete;
        OffsetPtr& operator=(const OffsetPtr&) = delete;

        bool IsNull() const { return m_Offset == 0; }
        // Null for offset 0, never the pointer's own address.
        T* Get() const
        {
            if (m_Offset == 0)
                return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + static_cast<intptr_t>(m_Offset));
        }
        T* operator->() const { return Get(); }
        T& operator*() const { return *Get(); }
        T& operator[](size_t index) const { return Get()[index]; }

        // Stores the distance to p, or 0 for null (a pointee never starts at the pointer itself).
        void Set(T* p)
        {
            m_Offset = p == nullptr ? 0 : static_cast<intptr_t>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(this));
        }
        void Reset() { m_Offset = 0; }
        intptr_t GetOffset() const { return m_Offset; }

        // The pointee as the field "data" in every transfer kind; defined with the blob transfers.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "OffsetPtr"; }

    private:
        intptr_t m_Offset = 0;
        uint8_t m_PointerWord[kPointerWordSize] = {};
    };

    // A counted run of elements elsewhere in the blob; empty is count 0 and a null pointer.
    template<class T>
    struct BlobArray
    {
        uint32_t m_Count = 0;
        OffsetPtr<T> m_Data;

        uint32_t size() const { return m_Count; }
        bool empty() const { return m_Count == 0; }
        T* begin() const { return m_Data.Get(); }
        T* end() const { return m_Data.Get() + (m_Data.IsNull() ? 0 : m_Count); }
        T& operator[](size_t index) const { return m_Data.Get()[index]; }
    };

    // Whether a read array has its elements: an empty one needs none, a counted one whose pointer is
    // null lost them.
    template<class T>
    bool HasStorage(const BlobArray<T>& array)
    {
        return array.m_Count == 0 || !array.m_Data.IsNull();
    }

    // The elements an array holds for a walk over it: none when its pointer is null.
    template<class T>
    uint32_t CountOf(const BlobArray<T>& array)
    {
        return array.m_Data.IsNull() ? 0 : array.m_Count;
    }

    static_assert(sizeof(OffsetPtr<int>) == kOffsetPtrSize && alignof(OffsetPtr<int>) == kOffsetPtrAlignment, "offset pointer layout");
    static_assert(sizeof(BlobArray<int>) == kBlobArraySize, "blob array layout");
}
