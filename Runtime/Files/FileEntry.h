// A path bound to the handler that serves it, with that handler's open-file state.
#pragma once

#include <cstdint>

#include "Runtime/Files/FileTypes.h"

class FileSystemHandler;
class FileAccessorHandler;

struct FileEntry
{
    // Always zero-terminated; empty when the path given did not fit.
    char path[kFilePathCapacity];
    // Serves the path operations.
    FileSystemHandler* handler;
    // Serves the file operations; every handler of the engine sets both to itself.
    FileAccessorHandler* accessorHandler;
    // The handler's state between Open and Close; null when closed.
    void* handle;
    FileError lastError;
    // For a handler over a buffered stream: where the stream has to be moved before its next
    // sequential operation, because positioned reads went past it; -1 when it stands where it
    // should. Moving it only when needed saves each positioned read a seek call.
    int64_t pendingStreamPosition;
    // The file's size as the handler found it on the file it opened, -1 when it did not say: a
    // reader that wants the size right after opening need not ask the file system again.
    int64_t sizeWhenOpened;

    FileEntry();
    // Routes the path through the file system; a path longer than the buffer is refused with a logged
    // error and leaves the entry without a handler, so every operation on it answers false.
    explicit FileEntry(const char* pathText);
    // Copies path and handlers but not the open-file state, then lets the handler bind the copy.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Stores a path without routing it (for handlers that rewrite the path in InitEntry); backslashes
    // become "/". False (logged) when it does not fit, leaving the path empty.
    bool SetPath(const char* text);

    // Wrappers that answer false or 0 when the entry has no handler.
    uint64_t Size();
    bool IsDirectory();
    bool Exists();
    bool IsExistingDirectory();
    bool CreateDirectory();
    // Also takes the memory file system out of the mount list when this removed its last file.
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t value);
    bool IsLocked();

private:
    void Clear();
    void CopyFrom(const FileEntry& other);
    void Release();
};
