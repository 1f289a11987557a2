// The non-template operations of the streamed write: fields in code order through a CachedWriter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Transfer/BlobAllocatorSlot.h"
#include "Runtime/Core/Transfer/CachedWriter.h"

class StreamedWrite : public BlobAllocatorSlot
{
public:
    StreamedWrite();
    StreamedWrite(const StreamedWrite&) = delete;
    StreamedWrite& operator=(const StreamedWrite&) = delete;

    // The caller then opens the writer with CachedWriter::InitWrite.
    CachedWriter& SetupWrite(uint32_t options, int32_t buildTarget, int32_t userData);
    CachedWriter& GetCachedWriter() { return m_Writer; }

    uint32_t GetFlags() const { return m_Options; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    int32_t GetUserData() const { return m_UserData; }

    // Zero bytes up to the next multiple of 4.
    void Align() { m_Writer.Align(); }
    void WriteDirect(const void* data, size_t size) { m_Writer.Write(data, size); }
    // The 32-bit byte count of a raw block; TransferTypelessData then writes the bytes and aligns.
    void TransferTypeless(uint32_t* byteSize, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(uint32_t byteSize, const void* data);
    // A signed 32-bit byte length and the bytes; no alignment of its own.
    void TransferString(const char* data, size_t length);
    // With kReadWriteFromSerializedFile the (file ID, path ID) the persistent manager knows the
    // object by; otherwise the instance ID followed by eight zero bytes.
    void TransferPPtr(int32_t& instanceID);
    // A 32-bit element count; larger containers cannot be stored and are logged.
    void WriteCount(size_t count);

protected:
    uint32_t m_Options;
    int32_t m_BuildTarget;
    int32_t m_UserData;
    CachedWriter m_Writer;
};
