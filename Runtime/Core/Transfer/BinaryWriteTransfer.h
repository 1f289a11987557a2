// The streamed write kind: a class's transfer function instantiated with it writes every field in
// code order, little-endian, with no names and no gaps.
#pragma once

#include <utility>

#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/StreamedWrite.h"

class BinaryWriteTransfer final : public StreamedWrite
{
public:
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return false; }
    static constexpr bool IsConvertingRead() { return false; }

    void SetVersion(int16_t) {}
    bool IsCurrentVersion() const { return true; }

    // The root of an object's data; the stream has no node for it.
    template<class T>
    void TransferRoot(T& object, const char*)
    {
        object.Transfer(*this);
    }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        TransferValue(data);
    }

private:
    template<class T>
    void TransferValue(T& data)
    {
        if constexpr (SerializeBasicType<T>::kIsBasic)
        {
            m_Writer.Write(&data, sizeof(T));
        }
        else if constexpr (IsSerializeString<T>::value)
        {
            TransferString(data.data(), data.size());
            Align();
        }
        else if constexpr (IsSerializeVector<T>::value)
        {
            typedef typename T::value_type Element;
            WriteCount(data.size());
            if constexpr (SerializeBasicType<Element>::kIsBasic)
            {
                if (!data.empty() && data.size() <= static_cast<size_t>(INT32_MAX))
                    m_Writer.Write(data.data(), data.size() * sizeof(Element));
            }
            else if (data.size() <= static_cast<size_t>(INT32_MAX))
            {
                for (Element& element : data)
                    TransferValue(element);
            }
        }
        else if constexpr (IsSerializeMap<T>::value || IsSerializeSet<T>::value)
        {
            WriteCount(data.size());
            if (data.size() <= static_cast<size_t>(INT32_MAX))
            {
                for (const auto& element : data)
                {
                    // Keys are const in the container, and a transfer function may store back
                    // what it wrote; it gets a copy.
                    typename SerializeElement<T>::type copy(element);
                    TransferValue(copy);
                }
            }
        }
        else if constexpr (IsSerializePair<T>::value)
        {
            TransferValue(data.first);
            TransferValue(data.second);
        }
        else
        {
            data.Transfer(*this);
        }
    }
};
