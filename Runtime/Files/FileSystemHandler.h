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

    virtual bool GetParentPath(const char* path, std::string& outParent);
    // Start of the last component inside path, or null.
    virtual const char* GetLastPathComponent(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    virtual bool IsSymbolicLink(FileEntry& entry);
    // POSIX seconds; 0 when unknown.
    virtual int64_t GetModificationTime(FileEntry& entry);
    // Whether another process holds a lock on the file or on any file below the folder.
    virtual bool IsLocked(FileEntry& entry);
    // Bits 0 and 3 of the mask: keep the file out of backups.
    virtual bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value);
    virtual bool CreateFile(FileEntry& entry);
    virtual bool CreateDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(FileEntry& entry);
    // The target of a symbolic link, else the entry itself.
    virtual bool ResolveLink(FileEntry& entry, FileEntry& outTarget);
    virtual bool CopyFile(FileEntry& source, FileEntry& destination);
    // Sets the source's last error.
    virtual bool Move(FileEntry& source, FileEntry& destination);
    // Appends the entries below a folder.
    virtual bool Enumerate(FileEntry& entry, FileEnumerationList& outList, bool recursive, uint32_t filterFlags) = 0;
    virtual bool Exists(FileEntry& entry) = 0;
};
