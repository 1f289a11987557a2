// The handle of an open memory file: its data, open mode and position.
#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Files/FileTypes.h"

class MemoryFileData;

// An open file that is not a stream on disk.
class IFile
{
public:
    IFile() {}
    virtual ~IFile();
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    virtual bool IsValid() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
};

// Used by one thread at a time; the data it shares with other handles guards itself.
class MemoryFile : public IFile
{
public:
    // Takes one reference of its own on the data.
    MemoryFile(MemoryFileData* data, FileOpenMode mode, MemLabelId label);
    ~MemoryFile() override;

    bool IsValid() const override;
    // Drops the data reference.
    bool Close() override;
    // Only in modes Read and ReadWrite; at or beyond the end: true with 0 bytes.
    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Not in mode Read; the data grows to cover the bytes.
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // End counts the offset from the end as the local disk does (End with -10 is ten bytes before it).
    // A target below 0 or beyond the size is refused.
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;

    MemoryFileData* GetData() const { return m_Data; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemLabelId m_Label;
    uint64_t m_Position;
};
