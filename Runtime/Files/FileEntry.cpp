// Building, copying and releasing file entries, and the wrappers over their handler.
#include "Runtime/Files/FileEntry.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

// Binds a path to the handler that serves it and keeps that binding correct through copying and
// destruction. Construction stores the path, asks the file system for a handler and lets it
// initialise the entry; a copy repeats only the initialising, with the same handler. Destruction
// and assignment hand the old entry back to its handler first. The remaining methods forward to
// the handler and answer false or 0 without one.
FileEntry::FileEntry()
{
    Clear();
}

FileEntry::FileEntry(const char* pathText)
{
    // Has to come first: the early returns below leave these values in place, and the destructor
    // reads the handler pointer.
    Clear();
    if (pathText == nullptr)
        pathText = "";
    if (!SetPath(pathText))
        return;

    // Routing sees the path as it was passed in; the handler sees the converted copy.
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;
    FileSystemHandler* found = fileSystem->FindHandler(pathText);
    if (found != nullptr)
        found->InitEntry(*this);
}

FileEntry::FileEntry(const FileEntry& other)
{
    Clear();
    CopyFrom(other);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    // Going on with the same object would clear the path and handler before they could be copied.
    if (this == &other)
        return *this;
    // The handler gets the entry back while its old fields are intact; clearing first would lose
    // the pointer needed to reach it.
    Release();
    Clear();
    CopyFrom(other);
    return *this;
}

FileEntry::~FileEntry()
{
    Release();
}

void FileEntry::Clear()
{
    path[0] = '\0';
    handler = nullptr;
    accessorHandler = nullptr;
    handle = nullptr;
    lastError = FileError::None;
    pendingStreamPosition = -1;
    sizeWhenOpened = -1;
}

void FileEntry::CopyFrom(const FileEntry& other)
{
    // Copies just the used part and its terminator, which relies on the source path being
    // zero-terminated.
    std::memcpy(path, other.path, std::strlen(other.path) + 1);
    handler = other.handler;
    accessorHandler = other.accessorHandler;
    // Two entries sharing a handle could both close it, so the copy starts closed.
    handle = nullptr;
    lastError = FileError::None;
    pendingStreamPosition = -1;
    sizeWhenOpened = -1;
    // Runs last, so the handler sees a complete entry. It is given the stored path, including
    // whatever an earlier InitEntry made of it.
    if (handler != nullptr)
        handler->InitEntry(*this);
}

void FileEntry::Release()
{
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
}

bool FileEntry::SetPath(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A path of exactly the maximum length is accepted and its terminator goes one past it, so the
    // buffer needs room for at least kFileMaxPathLength + 1 characters.
    if (length > kFileMaxPathLength)
    {
        path[0] = '\0';
        ErrorString(Format("File path is longer than %u characters: %s", unsigned(kFileMaxPathLength), text));
        return false;
    }
    if (length != 0)
        std::memcpy(path, text, length);
    path[length] = '\0';
    for (size_t i = 0; i < length; ++i)
    {
        // "a\b" is stored as "a/b"; the length stays the same, so the terminator set above remains
        // right.
        if (path[i] == '\\')
            path[i] = '/';
    }
    return true;
}

uint64_t FileEntry::Size()
{
    return accessorHandler != nullptr ? accessorHandler->Size(*this) : 0;
}

bool FileEntry::IsDirectory()
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileEntry::Exists()
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileEntry::IsExistingDirectory()
{
    return handler != nullptr && handler->IsDirectory(*this) && handler->Exists(*this);
}

bool FileEntry::CreateDirectory()
{
    return handler != nullptr && handler->CreateDirectory(*this);
}

bool FileEntry::Delete(bool recursive)
{
    if (handler == nullptr)
        return false;
    // The answer is kept before the unmount check, which runs whether or not the deletion
    // succeeded.
    const bool deleted = handler->Delete(*this, recursive);
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr)
        fileSystem->UnmountMemoryFileSystemIfEmpty(handler);
    return deleted;
}

bool FileEntry::SetFlags(uint32_t mask, uint32_t value)
{
    return handler != nullptr && handler->SetFlags(*this, mask, value);
}

bool FileEntry::IsLocked()
{
    return handler != nullptr && handler->IsLocked(*this);
}
