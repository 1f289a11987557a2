// Counts, strings, raw blocks and object references of the streamed write.
#include "Runtime/Core/Transfer/StreamedWrite.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

// Emits counts, strings, raw blocks and references through one writer in call order, in the layout
// StreamedRead consumes. SetupWrite stores the options and hands out the writer, which the caller
// opens before writing values. Strings store their length through WriteCount, so its limit governs
// them too.
StreamedWrite::StreamedWrite()
    : m_Options(0)
    , m_BuildTarget(0)
    , m_UserData(0)
{
}

CachedWriter& StreamedWrite::SetupWrite(uint32_t options, int32_t buildTarget, int32_t userData)
{
    m_Options = options;
    m_BuildTarget = buildTarget;
    m_UserData = userData;
    return m_Writer;
}

void StreamedWrite::WriteCount(size_t count)
{
    int32_t stored = static_cast<int32_t>(count);
    if (count > static_cast<size_t>(INT32_MAX))
    {
        ErrorString(Format("A container of %llu elements is too large to serialize; it is written empty", static_cast<unsigned long long>(count)));
        stored = 0;
    }
    m_Writer.Write(&stored, sizeof(stored));
}

void StreamedWrite::TransferTypeless(uint32_t* byteSize, const char*, uint32_t)
{
    m_Writer.Write(byteSize, sizeof(*byteSize));
}

void StreamedWrite::TransferTypelessData(uint32_t byteSize, const void* data)
{
    // No padding for an empty block, since the read side returns before its own Align.
    if (byteSize == 0)
        return;
    m_Writer.Write(data, byteSize);
    m_Writer.Align();
}

void StreamedWrite::TransferString(const char* data, size_t length)
{
    WriteCount(length);
    // Past the limit WriteCount has stored 0, so bytes written here would be read as the next
    // field.
    if (length != 0 && length <= static_cast<size_t>(INT32_MAX))
        m_Writer.Write(data, length);
}

void StreamedWrite::TransferPPtr(int32_t& instanceID)
{
    // Without the option these defaults are written as they stand: instance ID 42 goes out as 42,
    // then a zero path ID.
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if ((m_Options & kReadWriteFromSerializedFile) != 0)
        InstanceIDToPersistentID(instanceID, fileID, pathID);
    m_Writer.Write(&fileID, sizeof(fileID));
    m_Writer.Write(&pathID, sizeof(pathID));
}
