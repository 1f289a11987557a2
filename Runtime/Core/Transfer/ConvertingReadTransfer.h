// The converting read kind: a class's transfer function instantiated with it reads each field by
// name from data stored under any earlier layout, converting changed basic types and skipping
// fields the stored data does not have (they keep their values).
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Transfer/ConvertingRead.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class ConvertingReadTransfer final : public ConvertingRead
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsConvertingRead() { return true; }

    // Stored positions come from the tree, which already accounts for alignment.
    void Align() {}

    // The root accepts any stored type: a class read under its old name still reads.
    template<class T>
    void TransferRoot(T& object, const char* typeName)
    {
        if (BeginTransfer("Base", typeName, nullptr, true) == kNotFound)
            return;
        object.Transfer(*this);
        EndTransfer();
    }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t = 0)
    {
        ConversionFunction converter = nullptr;
        const int result = BeginTransfer(name, SerializeTypeString<T>(), &converter, false);
        if (result == kNotFound)
            return;
        if (result == kNeedConversion)
        {
            // Without a converter the value is kept; the next field is found by name anyway.
            if (converter != nullptr)
                converter(&data, *this);
        }
        else
        {
            TransferValue(data, result);
        }
        EndTransfer();
    }

    // Stored with the "Array" node of the current field; every element through the usual lookup.
    template<class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename SerializeElement<Container>::type Element;
        int32_t count = 0;
        if (BeginArrayTransfer("Array", "Array", count) == kNotFound)
            return;
        if constexpr (IsSerializeVector<Container>::value || IsSerializeString<Container>::value)
        {
            data.resize(static_cast<size_t>(count));
            if constexpr (SerializeBasicType<Element>::kIsBasic && !std::is_same<Element, bool>::value)
            {
                if (count != 0 && ReadBasicArrayAsBlock(data.data(), static_cast<size_t>(count)))
                {
                    EndArrayTransfer();
                    return;
                }
            }
            for (Element& element : data)
                Transfer(element, "data");
        }
        else
        {
            data.clear();
            for (int32_t i = 0; i < count; ++i)
            {
                Element element{};
                Transfer(element, "data");
                data.insert(std::move(element));
            }
        }
        EndArrayTransfer();
    }

private:
    template<class T>
    void TransferValue(T& data, int result)
    {
        (void)result;
        if constexpr (std::is_same<T, bool>::value)
        {
            uint8_t byte = 0;
            ReadActiveValue(byte);
            data = byte != 0;
        }
        else if constexpr (SerializeBasicType<T>::kIsBasic)
        {
            ReadActiveValue(data);
        }
        else if constexpr (IsSerializeString<T>::value || IsSerializeVector<T>::value || IsSerializeMap<T>::value || IsSerializeSet<T>::value)
        {
            TransferSTLStyleArray(data);
        }
        else if constexpr (IsSerializePair<T>::value)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else
        {
            data.Transfer(*this);
        }
    }

    // Reads all elements with one block read when element 0 is stored with the same type and size
    // and nothing aligned; false (nothing read, the array back at element 0) otherwise.
    template<class Element>
    bool ReadBasicArrayAsBlock(Element* elements, size_t count)
    {
        const int result = BeginTransfer("data", SerializeBasicType<Element>::GetTypeString(), nullptr, false);
        if (result == kNotFound)
            return false;
        const bool block = result == kFastPathMatchesType && GetActiveByteSize() == static_cast<int32_t>(sizeof(Element));
        if (block)
        {
            CachedReader& reader = GetCachedReader();
            reader.SetPosition(GetActivePosition());
            if (reader.IsOutOfBounds())
                std::memset(static_cast<void*>(elements), 0, count * sizeof(Element));
            else
                reader.Read(elements, count * sizeof(Element));
            if constexpr (sizeof(Element) > 1)
            {
                if (ConvertEndianess())
                {
                    for (size_t i = 0; i < count; ++i)
                        SwapEndianBytes(elements[i]);
                }
            }
        }
        EndTransfer();
        if (!block)
            RewindActiveArray();
        return block;
    }
};
