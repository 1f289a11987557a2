// The base of the archive file streams: an archive's data area (a directory of files, then their
// bytes) becomes files while it arrives. The derived kinds decode or copy the bytes and choose where
// the files go (in memory under "mem:/" or in a temporary folder of the download cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/File.h"

struct FileStreamEntry
{
    std::string name;
    // Folder + "/" + name once the file is complete; empty until then.
    std::string writtenPath;
    uint64_t end = 0;
    uint64_t begin = 0;
};

// Bounds of an archive directory: beyond them the directory is refused for good, so a hostile count
// cannot keep the whole download in memory while the stream waits for entries that never come.
enum : uint32_t
{
    kMaxArchiveDirectoryEntries = 65536,
    kMaxArchiveDirectoryBytes = 16 * 1024 * 1024,
    // A zero byte ending the name, then offset and size.
    kMinArchiveDirectoryEntryBytes = 9,
};

class DiskCacheTarget;

class FileStream
{
public:
    enum Kind : int32_t
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kStoredMemory = 2,
        kStoredDiskCache = 3,
    };

    FileStream();
    // Closes the open files and deletes the stream's folder with everything in it, when it exists.
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The next bytes of the data area, in order. Ignored after an error or an abort.
    virtual void Feed(const void* data, size_t length) = 0;
    // After the last byte: a directory that never completed is an error; otherwise checks the CRC
    // when one is expected, then commits. Runs once.
    virtual void Finish();
    // Later feeds and the finish are ignored.
    virtual void Abort();
    virtual Kind GetKind() const = 0;
    // The data area's size: decoded size (compressed kinds) or expected size (stored kinds).
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetProcessedSize() const = 0;
    virtual void AddFile(const std::string& name, uint64_t begin, uint64_t end);
    // Puts the finished files in place; the memory kinds have nothing to do.
    virtual bool Commit();
    // Chooses and creates the folder the files go to; false with the error set.
    virtual bool PrepareFolder() = 0;

    // The first error, or "" (any thread).
    std::string GetError() const;
    bool HasError() const;
    // 0: not checked.
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    // A copy of the directory, taken under its lock (any thread).
    std::vector<FileStreamEntry> GetDirectory() const;
    // The lock of the directory, for callers that publish written files.
    Mutex& GetDirectoryLock() const { return m_DirectoryLock; }
    // "" until the directory has been read and the folder prepared.
    const std::string& GetFolder() const { return m_Folder; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

protected:
    // Keeps the first error only.
    void SetError(const std::string& text);
    // Writes a piece of the data area that begins at data-area offset `position` into the files,
    // reading the directory first (step shared by all kinds).
    void WriteFiles(uint64_t position, const uint8_t* data, size_t length);
    // In-memory folder choice of the memory kinds: "mem:/<CAB-... name>" or "mem:/OrvixWebStream-<n>".
    bool PrepareMemoryFolder();
    // Stored memory kind: makes the in-memory file before it is opened.
    virtual bool CreateMemoryFile(const std::string& path, uint64_t size);
    void SetFolder(const std::string& folder) { m_Folder = folder; }
    // Closes the "__lock" file and deletes it.
    void ReleaseLockFile();
    void AddBytesWritten(uint64_t bytes) { m_BytesWritten += bytes; }
    // The disk-cache kinds' two steps: writing into the folder the target prepares, then writing
    // the info file and moving the finished folder into place. A failure is the stream's error.
    bool PrepareCacheFolder(const DiskCacheTarget& target);
    bool CommitToCache(const DiskCacheTarget& target);

    bool m_Aborted = false;

private:
    enum DirectoryState
    {
        kDirectoryIncomplete,
        kDirectoryRead,
        kDirectoryInvalid,
    };
    DirectoryState TryReadDirectory();
    bool ValidateDirectory(std::vector<FileStreamEntry>& entries, uint64_t directoryBytes);
    bool WriteShare(FileStreamEntry& entry, uint64_t position, const uint8_t* data, size_t length, bool& outCompleted);
    void CloseFiles();

    mutable Mutex m_DirectoryLock;
    std::vector<FileStreamEntry> m_Directory;
    mutable Mutex m_ErrorLock;
    std::string m_Error;
    bool m_HasError = false;
    uint32_t m_ExpectedCrc = 0;
    uint32_t m_Crc;

    std::string m_Folder;
    std::string m_CurrentName;
    File m_CurrentFile;
    File m_LockFile;
    std::string m_LockPath;
    uint64_t m_BytesWritten = 0;

    // The start of the data area until the directory is complete, and how far it has been parsed,
    // so that each new piece continues the parse instead of repeating it.
    std::vector<uint8_t> m_DirectoryBuffer;
    std::vector<FileStreamEntry> m_PendingEntries;
    size_t m_DirectoryParsed = 0;
    uint32_t m_DirectoryCount = 0;
    bool m_DirectoryCountRead = false;
    bool m_DirectoryDone = false;
    bool m_Finished = false;
};
