// Counts, raw blocks and object references of the streamed read.
#include "Runtime/Core/Transfer/StreamedRead.h"

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

// Pulls sizes, raw blocks, references and swapped scalars from one shared reader, so calls must
// follow the order in which the data was written. A raw block takes two calls, the size first and
// then the data with that size. The options given to SetupRead decide how references resolve.
StreamedRead::StreamedRead()
    : m_Options(0)
    , m_Label(kMemDefault)
    , m_UserData(0)
{
}

void StreamedRead::TransferTypeless(uint32_t* byteSize, const char*, uint32_t)
{
    *byteSize = ReadCount(false, 1);
}

void StreamedRead::TransferTypelessSwapped(uint32_t* byteSize, const char*, uint32_t)
{
    *byteSize = ReadCount(true, 1);
}

void StreamedRead::TransferTypelessData(uint32_t byteSize, void* destination)
{
    // An empty block leaves the cursor unaligned, matching the writer, which pads only after bytes
    // it wrote.
    if (byteSize == 0)
        return;
    if (destination != nullptr)
        m_Reader.Read(destination, byteSize);
    else
        m_Reader.Skip(byteSize);
    m_Reader.Align();
}

void StreamedRead::TransferPPtrSwapped(int32_t& instanceID)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    m_Reader.Read(&fileID, sizeof(fileID));
    // Read even when the option is off, because the writer stores all 12 bytes either way.
    m_Reader.Read(&pathID, sizeof(pathID));
    SwapEndianBytes(fileID);
    SwapEndianBytes(pathID);
    instanceID = (m_Options & kReadWriteFromSerializedFile) != 0 ? PersistentIDToInstanceID(fileID, pathID) : fileID;
}

uint32_t StreamedRead::TransferUInt32Swapped(uint32_t& data)
{
    m_Reader.Read(&data, sizeof(data));
    SwapEndianBytes(data);
    return data;
}

int32_t StreamedRead::TransferInt32Swapped(int32_t& data)
{
    m_Reader.Read(&data, sizeof(data));
    SwapEndianBytes(data);
    return data;
}

int64_t StreamedRead::TransferInt64Swapped(int64_t& data)
{
    uint32_t halves[2] = { 0, 0 };
    m_Reader.Read(halves, sizeof(halves));
    SwapEndianBytes(halves[0]);
    SwapEndianBytes(halves[1]);
    // Stream bytes 01..08 are now 04 03 02 01 and 08 07 06 05; putting the second half first gives
    // 08..01.
    const uint32_t exchanged[2] = { halves[1], halves[0] };
    std::memcpy(&data, exchanged, sizeof(data));
    return data;
}

float StreamedRead::TransferFloatSwapped(float& data)
{
    m_Reader.Read(&data, sizeof(data));
    SwapEndianBytes(data);
    return data;
}
