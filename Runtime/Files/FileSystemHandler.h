// The interface every file handler implements: file operations on open entries, then path and folder
// operations. Offsets, sizes and counts are 64-bit throughout.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Files/FileEnumerationEntry.h"
#include "Runtime/Files/FileTypes.h"

struct FileEntry;

// Operations on an entry's open file. Each updates the entry in place (handle, last error).
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler();

    // Stores the handle, sets both handler pointers of the entry to this handler and the last error.
    virtual bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) = 0;
    // Reads up to size bytes at offset; a read of 0 bytes is not an error.
    virtual bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t GetPosition(const FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    // Size of the file, open or not; 0 when it cannot be determined.
    virtual uint64_t Size(FileEntry& entry) = 0;
};

// Only the routing, the entry binding, opening, reading and the existence query must be written by
// every handler. The write and folder operations default to "unsupported": logged with the
// handler's name and the path, the entry's last error AccessDenied, false. The other queries
// default to the answer of a handler without links, times, locks or parents.
class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler serves the path (routing).
    virtual bool HandlesPath(const char* path) = 0;
    virtual std::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Binds a freshly built entry; a redirecting handler may rewrite the path and hand it on.
    virtual void InitEntry(FileEntry& entry) = 0;
    virtual void ReleaseEntry(FileEntry& entry) = 0;
    virtual const char* GetName() const = 0;

    // Unsupported by default; bytesWritten (when given) is set to 0.
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;

    virtual bool GetParentPath(const char* path, std::string& outParent);
    // Start of the last component inside path, or null.
    virtual const char* GetLastPathComponent(const char* path);
    // False by default: a handler without folders.
    virtual bool IsDirectory(FileEntry& entry);
    virtual bool IsSymbolicLink(FileEntry& entry);
    // POSIX seconds; 0 when unknown.
    virtual int64_t GetModificationTime(FileEntry& entry);
    // Whether another process holds a lock on the file or on any file below the folder.
    virtual bool IsLocked(FileEntry& entry);
    // Bits 0 and 3 of the mask: keep the file out of backups. Unsupported by default.
    virtual bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value);
    // Unsupported by default, as are CreateDirectory, Delete, CopyFile, Move and Enumerate.
    virtual bool CreateFile(FileEntry& entry);
    virtual bool CreateDirectory(FileEntry& entry);
    virtual bool Delete(FileEntry& entry, bool recursive);
    virtual bool DeleteRecursive(FileEntry& entry);
    // The target of a symbolic link, else the entry itself.
    virtual bool ResolveLink(FileEntry& entry, FileEntry& outTarget);
    virtual bool CopyFile(FileEntry& source, FileEntry& destination);
    // Sets the source's last error.
    virtual bool Move(FileEntry& source, FileEntry& destination);
    // Appends the entries below a folder.
    virtual bool Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags);
    virtual bool Exists(FileEntry& entry) = 0;
    // Whether the entry exists and is not a folder: IsDirectory and Exists by default; a handler
    // that can tell both with one question of its store answers them together.
    virtual bool ExistsAndIsNotDirectory(FileEntry& entry);

protected:
    // The default of an unsupported operation: logs it for the entry's path, sets the entry's last
    // error and answers false.
    bool Unsupported(FileEntry& entry, const char* operation);
};
