// File streams over a stored data area: the bytes are the directory and the files as they are.
#pragma once

#include <atomic>

#include "Runtime/Streams/FileStream.h"

class MemoryFileSystem;

class UncompressedFileStream : public FileStream
{
public:
    enum : uint32_t
    {
        kCopyPieceSize = 256 * 1024,
    };

    Kind GetKind() const override { return kStoredMemory; }
    // Pieces of at most kCopyPieceSize go to WriteData. Bytes arriving after the expected size has
    // been passed are logged and dropped.
    void Feed(const void* data, size_t length) override;
    uint64_t GetTotalSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_Processed.load(); }
    bool Commit() override;
    bool PrepareFolder() override;
    virtual void WriteData(const uint8_t* data, size_t length);

    // Set by the creator right after construction.
    void SetExpectedSize(uint64_t size) { m_ExpectedSize = size; }

protected:
    bool CreateMemoryFile(const std::string& path, uint64_t size) override;

private:
    uint64_t m_ExpectedSize = 0;
    // Read by the main thread while the feeding thread advances it.
    std::atomic<uint64_t> m_Processed{0};
    MemoryFileSystem* m_MemoryFileSystem = nullptr;
};
