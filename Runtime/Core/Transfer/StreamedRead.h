// The non-template operations of the streamed read, in native and in reversed byte order: fields in
// code order from a CachedReader, every count checked against what remains before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Core/Transfer/BlobAllocatorSlot.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

class StreamedRead : public BlobAllocatorSlot
{
public:
    StreamedRead();
    StreamedRead(const StreamedRead&) = delete;
    StreamedRead& operator=(const StreamedRead&) = delete;

    // The caller then opens the reader with CachedReader::InitRead.
    CachedReader& SetupRead(uint32_t options, MemLabelId label)
    {
        m_Options = options;
        m_Label = label;
        return m_Reader;
    }
    CachedReader& GetCachedReader() { return m_Reader; }

    uint32_t GetFlags() const { return m_Options; }
    MemLabelId GetMemLabel() const { return m_Label; }
    int32_t GetUserData() const { return m_UserData; }
    void SetUserData(int32_t userData) { m_UserData = userData; }

    void ReadDirect(void* destination, size_t size) { m_Reader.Read(destination, size); }
    // Rounds the stream position up to a multiple of 4.
    void Align() { m_Reader.Align(); }

    // A raw block's 32-bit byte count, 0 (logged) when the stream does not hold that many bytes.
    void TransferTypeless(uint32_t* byteSize, const char* name = nullptr, uint32_t metaFlags = 0);
    void TransferTypelessSwapped(uint32_t* byteSize, const char* name = nullptr, uint32_t metaFlags = 0);
    // Reads the bytes, or skips them when the destination is null, then aligns; nothing for size 0.
    void TransferTypelessData(uint32_t byteSize, void* destination);
    void TransferTypelessDataSwapped(uint32_t byteSize, void* destination) { TransferTypelessData(byteSize, destination); }

    // The file ID and path ID of a reference; with kReadWriteFromSerializedFile the pair becomes an
    // instance ID through the persistent manager, otherwise the file ID is the instance ID.
    void TransferPPtr(int32_t& instanceID)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        m_Reader.Read(&fileID, sizeof(fileID));
        m_Reader.Read(&pathID, sizeof(pathID));
        instanceID = (m_Options & kReadWriteFromSerializedFile) != 0 ? PersistentIDToInstanceID(fileID, pathID) : fileID;
    }
    void TransferPPtrSwapped(int32_t& instanceID);

    // An element count; 0 when it is negative or more elements than the stream can still hold at
    // `minimumElementSize` bytes each (the reader then has logged and gone out of bounds).
    uint32_t ReadCount(bool swap, uint64_t minimumElementSize)
    {
        int32_t count = 0;
        m_Reader.Read(&count, sizeof(count));
        if (swap)
            SwapEndianBytes(count);
        if (count == 0)
            return 0;
        // A negative count can only come from damaged data; it fails the same check as one too large.
        const uint64_t need = count < 0 ? UINT64_MAX : static_cast<uint64_t>(count) * minimumElementSize;
        // Elements that fit in what is left of the block lie inside the range: the block is clipped
        // to it. A count of elements that take no bytes is checked against the range as before.
        if (need != 0 && need <= m_Reader.GetBytesLeftInBlock())
            return static_cast<uint32_t>(count);
        if (!m_Reader.CheckRemaining(m_Reader.GetPosition(), need))
            return 0;
        return static_cast<uint32_t>(count);
    }

    // One value at the cursor, stored byte-swapped; the value is also returned. The 64-bit read swaps
    // the bytes of each 32-bit half and exchanges the halves, which is the whole value reversed.
    uint32_t TransferUInt32Swapped(uint32_t& data);
    int32_t TransferInt32Swapped(int32_t& data);
    int64_t TransferInt64Swapped(int64_t& data);
    float TransferFloatSwapped(float& data);

    // A 32-bit length and the bytes, no alignment of its own; in resource-image mode (length,
    // offset) with the bytes taken from the image.
    void TransferString(std::string& data) { ReadString(data, false); }
    void TransferStringSwapped(std::string& data) { ReadString(data, true); }

    template<class String>
    void ReadString(String& data, bool swap)
    {
        if (m_Reader.IsResourceImageModeActive())
        {
            ReadArrayFromResourceImage(data, swap);
            return;
        }
        const uint32_t length = ReadCount(swap, 1);
        data.resize(length);
        if (length != 0)
            m_Reader.Read(&data[0], length);
    }

    // In resource-image mode the stream holds (count, offset) and the elements lie in the image;
    // the mode covers this one field. The elements come in the stream's byte order.
    template<class Container>
    bool ReadArrayFromResourceImage(Container& data, bool swap)
    {
        typedef typename Container::value_type Element;
        static_assert(std::is_trivially_copyable<Element>::value, "only plain elements lie in a resource image");
        uint32_t count = 0;
        uint32_t offset = 0;
        m_Reader.Read(&count, sizeof(count));
        m_Reader.Read(&offset, sizeof(offset));
        if (swap)
        {
            SwapEndianBytes(count);
            SwapEndianBytes(offset);
        }
        const uint64_t byteCount = static_cast<uint64_t>(count) * sizeof(Element);
        const void* bytes = m_Reader.FetchResourceImageData(offset, byteCount);
        m_Reader.ClearActiveResourceImage();
        if (bytes == nullptr)
        {
            data.clear();
            return false;
        }
        data.resize(count);
        if (count != 0)
            std::memcpy(&data[0], bytes, static_cast<size_t>(byteCount));
        return true;
    }

protected:
    uint32_t m_Options;
    MemLabelId m_Label;
    int32_t m_UserData;
    CachedReader m_Reader;
};
