// How offset pointers, blob arrays and fixed arrays pass through every transfer kind. Included only by
// the sources that define the records' transfer functions.
//
// Type tree: an offset pointer is a node "OffsetPtr" with one child "data" of the pointee's type; a
// blob array a node "vector" holding the usual "Array" ("size", then "data" elements); a fixed array
// the same under "staticvector". Streams carry only the pointees' fields, arrays as a count and the
// elements (plain arrays in resource-image mode as a count and an offset into the image). Reads
// allocate what they fill from the transfer's blob allocator: a null pointer gets a default pointee,
// an array storage of default elements. Reference remapping visits nothing here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace kinetra
{
    template<class T>
    struct IsOffsetPtr : std::false_type {};
    template<class T>
    struct IsOffsetPtr<OffsetPtr<T>> : std::true_type {};

    // The fewest stream bytes one element takes: its own size for plain values, 4 for every record
    // (each starts with a 4-byte value or count) and for an offset pointer's pointee.
    template<class T>
    constexpr uint64_t BlobMinimumStreamSize()
    {
        if constexpr (SerializeBasicType<T>::kIsBasic)
            return sizeof(T);
        else
            return 4;
    }

    // count default elements from the allocator; null (a recorded fault) when the allocator refuses
    // or the byte size would overflow. Nothing is allocated for 0.
    template<class T>
    T* AllocateBlobElements(memory::Allocator* allocator, uint32_t count)
    {
        if (count == 0)
            return nullptr;
        if (allocator == nullptr)
        {
            ReportBlobReadFault("A blob record was read without a blob allocator");
            return nullptr;
        }
        if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T))
        {
            ReportBlobReadFault("A blob array's stored count is too large to allocate");
            return nullptr;
        }
        void* memory = allocator->Allocate(static_cast<size_t>(count) * sizeof(T), alignof(T));
        if (memory == nullptr)
        {
            ReportBlobReadFault("A blob array could not be allocated");
            return nullptr;
        }
        T* elements = static_cast<T*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }

    // In resource-image mode a plain array is stored as (count, offset) with the elements in the
    // image; the mode covers this one array. Null (count 0) when the image does not hold them.
    template<class T, class TransferFunction>
    const T* FetchResourceImageElements(TransferFunction& transfer, bool swap, uint32_t& outCount)
    {
        CachedReader& reader = transfer.GetCachedReader();
        uint32_t count = 0;
        uint32_t offset = 0;
        reader.Read(&count, sizeof(count));
        reader.Read(&offset, sizeof(offset));
        if (swap)
        {
            SwapEndianBytes(count);
            SwapEndianBytes(offset);
        }
        const void* bytes = reader.FetchResourceImageData(offset, static_cast<uint64_t>(count) * sizeof(T));
        reader.ClearActiveResourceImage();
        outCount = bytes != nullptr ? count : 0;
        return static_cast<const T*>(bytes);
    }

    // A blob array whose count is kept apart from its pointer (the skeleton's shared node count). The
    // meta flags go to the element nodes of the type tree.
    template<class TransferFunction, class T>
    void TransferBlobArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name, uint32_t elementMetaFlags = 0)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            (void)transfer, (void)count, (void)data, (void)name, (void)elementMetaFlags;
        }
        else if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            transfer.BeginTransfer(name, CommonString::kLiteral_vector, &data, 0);
            transfer.BeginArrayTransfer("Array", "Array", &count, 0);
            T element{};
            transfer.Transfer(element, "data", elementMetaFlags);
            transfer.EndTransferVariableSize();
            transfer.EndTransferVariableSize();
        }
        else if constexpr (TransferFunction::IsConvertingRead())
        {
            const int found = transfer.BeginTransfer(name, CommonString::kLiteral_vector, nullptr, false);
            if (found == ConvertingRead::kNotFound)
                return;
            int32_t stored = 0;
            if (found != ConvertingRead::kNeedConversion && transfer.BeginArrayTransfer("Array", "Array", stored) != ConvertingRead::kNotFound)
            {
                T* elements = AllocateBlobElements<T>(transfer.GetBlobAllocator(), static_cast<uint32_t>(stored));
                data.Set(elements);
                count = elements != nullptr ? static_cast<uint32_t>(stored) : 0;
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(elements[i], "data");
                transfer.EndArrayTransfer();
            }
            transfer.EndTransfer();
        }
        else if constexpr (TransferFunction::IsReading())
        {
            const bool swap = TransferFunction::ConvertEndianess();
            if constexpr (SerializeBasicType<T>::kIsBasic && !std::is_same<T, bool>::value)
            {
                if (transfer.GetCachedReader().IsResourceImageModeActive())
                {
                    uint32_t stored = 0;
                    const T* source = FetchResourceImageElements<T>(transfer, swap, stored);
                    T* elements = AllocateBlobElements<T>(transfer.GetBlobAllocator(), stored);
                    data.Set(elements);
                    count = elements != nullptr ? stored : 0;
                    if (count != 0)
                        std::memcpy(elements, source, static_cast<size_t>(count) * sizeof(T));
                    if constexpr (sizeof(T) > 1)
                    {
                        for (uint32_t i = 0; swap && i < count; ++i)
                            SwapEndianBytes(elements[i]);
                    }
                    return;
                }
            }
            const uint32_t stored = transfer.ReadCount(swap, BlobMinimumStreamSize<T>());
            T* elements = AllocateBlobElements<T>(transfer.GetBlobAllocator(), stored);
            data.Set(elements);
            count = elements != nullptr ? stored : 0;
            if (count == 0)
                return;
            if constexpr (std::is_same<T, bool>::value)
            {
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(elements[i], "data");
            }
            else if constexpr (SerializeBasicType<T>::kIsBasic)
            {
                transfer.ReadDirect(elements, static_cast<size_t>(count) * sizeof(T));
                if constexpr (sizeof(T) > 1)
                {
                    if (swap)
                    {
                        for (uint32_t i = 0; i < count; ++i)
                            SwapEndianBytes(elements[i]);
                    }
                }
            }
            else
            {
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(elements[i], "data");
            }
        }
        else
        {
            // A count without storage is written as an empty array, so the stream stays readable.
            T* elements = data.Get();
            const uint32_t written = elements != nullptr ? count : 0;
            transfer.WriteCount(written);
            if constexpr (SerializeBasicType<T>::kIsBasic && !std::is_same<T, bool>::value)
            {
                if (written != 0)
                    transfer.WriteDirect(elements, static_cast<size_t>(written) * sizeof(T));
            }
            else
            {
                for (uint32_t i = 0; i < written; ++i)
                    transfer.Transfer(elements[i], "data");
            }
        }
    }

    template<class TransferFunction, class T>
    void TransferBlobArray(TransferFunction& transfer, BlobArray<T>& array, const char* name, uint32_t elementMetaFlags = 0)
    {
        TransferBlobArray(transfer, array.m_Count, array.m_Data, name, elementMetaFlags);
    }

    // A fixed array stored with a count: reads keep at most N elements and skip the rest of the
    // stream's, writes always store N.
    template<class TransferFunction, class T, size_t N>
    void TransferStaticArray(TransferFunction& transfer, T (&array)[N], const char* name)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            (void)transfer, (void)array, (void)name;
        }
        else if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            transfer.BeginTransfer(name, CommonString::kLiteral_staticvector, array, 0);
            transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
            T element{};
            transfer.Transfer(element, "data");
            transfer.EndTransferVariableSize();
            transfer.EndTransferVariableSize();
        }
        else if constexpr (TransferFunction::IsConvertingRead())
        {
            const int found = transfer.BeginTransfer(name, CommonString::kLiteral_staticvector, nullptr, false);
            if (found == ConvertingRead::kNotFound)
                return;
            int32_t stored = 0;
            if (found != ConvertingRead::kNeedConversion && transfer.BeginArrayTransfer("Array", "Array", stored) != ConvertingRead::kNotFound)
            {
                const uint32_t kept = static_cast<uint32_t>(stored) < N ? static_cast<uint32_t>(stored) : static_cast<uint32_t>(N);
                for (uint32_t i = 0; i < kept; ++i)
                    transfer.Transfer(array[i], "data");
                transfer.EndArrayTransfer();
            }
            transfer.EndTransfer();
        }
        else if constexpr (TransferFunction::IsReading())
        {
            if constexpr (SerializeBasicType<T>::kIsBasic && !std::is_same<T, bool>::value)
            {
                if (transfer.GetCachedReader().IsResourceImageModeActive())
                {
                    uint32_t stored = 0;
                    const T* source = FetchResourceImageElements<T>(transfer, TransferFunction::ConvertEndianess(), stored);
                    const uint32_t kept = stored < N ? stored : static_cast<uint32_t>(N);
                    for (uint32_t i = 0; i < kept; ++i)
                    {
                        std::memcpy(&array[i], source + i, sizeof(T));
                        if constexpr (sizeof(T) > 1)
                        {
                            if (TransferFunction::ConvertEndianess())
                                SwapEndianBytes(array[i]);
                        }
                    }
                    return;
                }
            }
            const uint32_t stored = transfer.ReadCount(TransferFunction::ConvertEndianess(), sizeof(T));
            for (uint32_t i = 0; i < stored; ++i)
            {
                T surplus{};
                transfer.Transfer(i < N ? array[i] : surplus, "data");
            }
        }
        else
        {
            transfer.WriteCount(N);
            for (size_t i = 0; i < N; ++i)
                transfer.Transfer(array[i], "data");
        }
    }

    // A default pointee from the allocator, or null (a recorded fault).
    template<class T>
    T* AllocateBlobRecord(memory::Allocator* allocator)
    {
        if (allocator == nullptr)
        {
            ReportBlobReadFault("A blob record was read without a blob allocator");
            return nullptr;
        }
        void* memory = allocator->Allocate(sizeof(T), alignof(T));
        if (memory == nullptr)
        {
            ReportBlobReadFault("A blob record could not be allocated");
            return nullptr;
        }
        return new (memory) T();
    }

    template<class T>
    template<class TransferFunction>
    void OffsetPtr<T>::Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            (void)transfer;
        }
        else if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            T defaults{};
            T* pointee = Get();
            transfer.Transfer(pointee != nullptr ? *pointee : defaults, "data");
        }
        else
        {
            T* pointee = Get();
            if (pointee == nullptr)
            {
                if constexpr (TransferFunction::IsWriting())
                {
                    // Written as a default pointee; without an allocator it lives only for the write.
                    if (transfer.GetBlobAllocator() == nullptr)
                    {
                        T defaults{};
                        transfer.Transfer(defaults, "data");
                        return;
                    }
                }
                pointee = AllocateBlobRecord<T>(transfer.GetBlobAllocator());
                if (pointee == nullptr)
                    return;
                Set(pointee);
            }
            transfer.Transfer(*pointee, "data");
        }
    }
}

// Every record's transfer function exists for the six kinds.
#define KINETRA_INSTANTIATE_TRANSFERS(Record)                          \
    template void Record::Transfer(TypeTreeTransfer&);                 \
    template void Record::Transfer(BinaryReadTransfer&);               \
    template void Record::Transfer(SwappedBinaryReadTransfer&);        \
    template void Record::Transfer(BinaryWriteTransfer&);              \
    template void Record::Transfer(ConvertingReadTransfer&);           \
    template void Record::Transfer(RemapPPtrsTransfer&);
