// The non-template operations of the streamed read, in native and in reversed byte order: fields in
// code order from a CachedReader, every count checked against what remains before it is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Serialize/CachedReader.h"

class StreamedRead
{
public:
    StreamedRead();
    StreamedRead(const StreamedRead&) = delete;
    StreamedRead& operator=(const StreamedRead&) = delete;

    // The caller then opens the reader with CachedReader::InitRead.
    CachedReader& SetupRead(uint32_t options, MemLabelId label);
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
    void TransferPPtr(int32_t& instanceID);
    void TransferPPtrSwapped(int32_t& instanceID);

    // An element count; 0 when it is negative or more elements than the stream can still hold at
    // `minimumElementSize` bytes each (the reader then has logged and gone out of bounds).
    uint32_t ReadCount(bool swap, uint64_t minimumElementSize);

protected:
    uint32_t m_Options;
    MemLabelId m_Label;
    int32_t m_UserData;
    CachedReader m_Reader;
};
