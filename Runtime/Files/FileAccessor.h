// An open file: a private copy of its entry and whether Open was called on it.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileEntry.h"

class FileAccessor
{
public:
    FileAccessor();
    // Closes the file when it was opened.
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // The opened flag is set before the handler answers, so Close reaches the handler even after a
    // failed open. A file still open from an earlier Open is closed first.
    bool Open(const FileEntry& entry, FileOpenMode mode, uint32_t flags);
    bool Open(const char* path, FileOpenMode mode, uint32_t flags);
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, SeekOrigin origin);
    uint64_t GetPosition();
    bool SetLength(uint64_t length);
    uint64_t Size();
    // True when not opened, else the handler's answer.
    bool Close();

    bool IsOpened() const { return m_Opened; }
    FileEntry& GetEntry() { return m_Entry; }
    const FileEntry& GetEntry() const { return m_Entry; }

private:
    FileEntry m_Entry;
    bool m_Opened;
};
