// The streamed read kinds: BinaryReadTransfer reads fields in code order in native byte order,
// SwappedBinaryReadTransfer the same with every multi-byte value byte-swapped.
#pragma once

#include <utility>

#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/StreamedRead.h"
#include "Runtime/Core/Transfer/SwapEndian.h"

template<class Kind, bool kSwapBytes>
class StreamedReadTransfer : public StreamedRead
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsConvertingRead() { return false; }
    static constexpr bool ConvertEndianess() { return kSwapBytes; }

    void SetVersion(int16_t) {}
    // A streamed read only ever sees data of the current layout.
    bool IsCurrentVersion() const { return true; }

    template<class T>
    void TransferRoot(T& object, const char*)
    {
        object.Transfer(static_cast<Kind&>(*this));
    }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        TransferValue(data);
    }

    void TransferPPtr(int32_t& instanceID)
    {
        if constexpr (kSwapBytes)
            TransferPPtrSwapped(instanceID);
        else
            StreamedRead::TransferPPtr(instanceID);
    }

    void TransferTypeless(uint32_t* byteSize, const char* name = nullptr, uint32_t metaFlags = 0)
    {
        if constexpr (kSwapBytes)
            TransferTypelessSwapped(byteSize, name, metaFlags);
        else
            StreamedRead::TransferTypeless(byteSize, name, metaFlags);
    }

private:
    template<class T>
    void ReadBasic(T& data)
    {
        if constexpr (std::is_same<T, bool>::value)
        {
            // Any byte but 0 is true; copying the byte itself could make an invalid bool.
            uint8_t byte = 0;
            m_Reader.Read(&byte, 1);
            data = byte != 0;
        }
        else
        {
            m_Reader.Read(&data, sizeof(T));
            if constexpr (kSwapBytes)
                SwapEndianBytes(data);
        }
    }

    template<class T>
    void TransferValue(T& data)
    {
        if constexpr (SerializeBasicType<T>::kIsBasic)
        {
            ReadBasic(data);
        }
        else if constexpr (IsSerializeString<T>::value)
        {
            ReadString(data, kSwapBytes);
            Align();
        }
        else if constexpr (IsSerializeVector<T>::value)
        {
            typedef typename T::value_type Element;
            if constexpr (SerializeBasicType<Element>::kIsBasic && !std::is_same<Element, bool>::value)
            {
                if (m_Reader.IsResourceImageModeActive())
                {
                    ReadArrayFromResourceImage(data, kSwapBytes);
                }
                else
                {
                    const uint32_t count = ReadCount(kSwapBytes, sizeof(Element));
                    data.resize(count);
                    if (count != 0)
                        m_Reader.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
                }
                if constexpr (kSwapBytes && sizeof(Element) > 1)
                {
                    for (Element& element : data)
                        SwapEndianBytes(element);
                }
            }
            else
            {
                const uint32_t count = ReadCount(kSwapBytes, SerializeMinimumStreamSize<Element>());
                data.resize(count);
                for (Element& element : data)
                    TransferValue(element);
            }
        }
        else if constexpr (IsSerializeMap<T>::value || IsSerializeSet<T>::value)
        {
            typedef typename SerializeElement<T>::type Element;
            const uint32_t count = ReadCount(kSwapBytes, SerializeMinimumStreamSize<Element>());
            data.clear();
            for (uint32_t i = 0; i < count; ++i)
            {
                Element element{};
                TransferValue(element);
                data.insert(std::move(element));
            }
        }
        else if constexpr (IsSerializePair<T>::value)
        {
            TransferValue(data.first);
            TransferValue(data.second);
        }
        else
        {
            data.Transfer(static_cast<Kind&>(*this));
        }
    }
};

class BinaryReadTransfer final : public StreamedReadTransfer<BinaryReadTransfer, false>
{
};

class SwappedBinaryReadTransfer final : public StreamedReadTransfer<SwappedBinaryReadTransfer, true>
{
};
