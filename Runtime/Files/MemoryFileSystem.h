// Files kept in memory under paths that contain "mem:/", for data that was downloaded or unpacked
// and must be opened by path like any other file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

class MemoryFileData;

// Keys are the path after the prefix and its "/" characters, without one trailing "/", with A-Z
// lowered: relative, case-insensitive and flat. A folder is a record without data; the records below
// it are the keys that begin with its key and a "/". The root folder has the empty key.
class MemoryFileSystem : public FileSystemHandler
{
public:
    // The prefix is kept without its trailing "/" ("mem:/" gives "mem:").
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    // Publishes the bytes as the file at path without copying them (Single-block data); see
    // SingleBlockMemoryFileData for what ownership means. Replaces any earlier data of that path.
    bool SetFileBuffer(const char* path, void* bytes, uint64_t length, bool takeOwnership);
    // Whether only the root folder is left.
    bool HoldsOnlyRoot();
    const std::string& GetPrefix() const { return m_Prefix; }

    // Read: fails on a file open for writing. Write, ReadWrite, Append: create the file when missing;
    // fail on a folder or a file open for writing.
    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // The record is Closed again once the closing handle held the last extra reference to its data.
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(const FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    // The path contains the prefix anywhere.
    bool HandlesPath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    // The path begins with the prefix.
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry& entry) override;
    const char* GetName() const override;
    bool GetParentPath(const char* path, std::string& outParent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    int64_t GetModificationTime(FileEntry& entry) override;
    // A file open for writing.
    bool IsLocked(FileEntry& entry) override;
    bool CreateFile(FileEntry& entry) override;
    // Parents are not created.
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags) override;
    bool Exists(FileEntry& entry) override;

    std::string MakeKey(const char* path) const;

private:
    enum RecordState : int32_t
    {
        kOpenForRead = 1,
        kOpenForWrite = 2,
        kClosed = 8,
    };

    struct MemoryFileRecord
    {
        // Null for a folder.
        MemoryFileData* data;
        int64_t modificationTime;
        RecordState state;
    };

    typedef std::map<std::string, MemoryFileRecord, std::less<std::string>,
        LabelAllocator<std::pair<const std::string, MemoryFileRecord>, kMemFile>> RecordTable;

    MemoryFileRecord* FindRecord(const std::string& key);
    MemoryFileRecord& GetOrCreateRecord(const std::string& key, bool asFolder);
    void EraseRecord(RecordTable::iterator it);

    RecordTable m_Records;
    Mutex m_Mutex;
    std::string m_Prefix;
};
