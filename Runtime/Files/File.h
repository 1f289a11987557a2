// A positioned file handle: owns its entry and accessor, remembers where the last read or write ended.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileTypes.h"

struct FileEntry;
class FileAccessor;

class File
{
public:
    File();
    // Closes the file.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Drops any earlier file, then opens. kFileOpenFlagRetry allows five attempts in all with 0.2
    // seconds of sleep before each new one. On failure the file is left cleared.
    bool Open(const char* path, FileOpenMode mode, uint32_t flags = kFileOpenFlagNone);
    bool OpenEntry(const FileEntry& entry, FileOpenMode mode, uint32_t flags = kFileOpenFlagNone);
    // Bytes read at the handler's current position.
    uint64_t Read(void* buffer, uint64_t size);
    // Bytes read; the position becomes offset + bytes read.
    uint64_t ReadAt(uint64_t offset, void* buffer, uint64_t size);
    // True when the handler succeeded and wrote every byte.
    bool Write(const void* data, uint64_t size);
    bool WriteAt(uint64_t offset, const void* data, uint64_t size);
    // Logs "Closing file <path>" when the handler fails to close; entry and accessor go either way.
    bool Close();
    bool IsOpen() const;
    // Closes this file, then takes the other's open file and position; the other is left closed.
    void TakeOver(File& other);

    uint64_t GetPosition() const { return m_Position; }
    // The size through the open file; 0 when closed.
    uint64_t GetSize();
    // The size the handler found on the file when it opened it; false when closed or when the
    // handler did not say (ask GetSize or the file system then).
    bool GetSizeWhenOpened(uint64_t& outSize) const;
    // The path the file was opened with; "" when closed.
    const char* GetPath() const;

    enum { kOpenAttempts = 5 };

private:
    bool Release(bool logFailure);
    bool OpenOnce(FileOpenMode mode, uint32_t handlerFlags);

    FileEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
