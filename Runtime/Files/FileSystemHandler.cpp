// The answers a handler inherits for the operations it does not serve.
#include "Runtime/Files/FileSystemHandler.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileEntry.h"

// Supplies the default answers of a handler. Operations that would change or list something go
// through Unsupported, which logs and fails, while plain queries quietly answer false, 0 or null.
// ExistsAndIsNotDirectory and DeleteRecursive are composed from the handler's other methods, so
// they follow whatever it provides for those.
FileAccessorHandler::~FileAccessorHandler()
{
}

bool FileSystemHandler::Unsupported(FileEntry& entry, const char* operation)
{
    ErrorString(Format("The %s file handler does not support %s ('%s')", GetName(), operation, entry.path));
    // MoveWithBackup falls back to copying only on OtherHandler, so with AccessDenied an
    // unsupported Move within one handler ends there.
    entry.lastError = FileError::AccessDenied;
    return false;
}

bool FileSystemHandler::WriteAt(FileEntry& entry, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    // The count is set even on failure, so a caller never reads a stale number; null means the
    // caller does not want it.
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return Unsupported(entry, "writing");
}

bool FileSystemHandler::Write(FileEntry& entry, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return Unsupported(entry, "writing");
}

bool FileSystemHandler::SetLength(FileEntry& entry, uint64_t)
{
    return Unsupported(entry, "setting a file's length");
}

bool FileSystemHandler::GetParentPath(const char*, std::string&)
{
    return false;
}

const char* FileSystemHandler::GetLastPathComponent(const char*)
{
    return nullptr;
}

bool FileSystemHandler::ExistsAndIsNotDirectory(FileEntry& entry)
{
    // With the inherited IsDirectory, which is false, the answer is that of Exists alone.
    return !IsDirectory(entry) && Exists(entry);
}

bool FileSystemHandler::IsDirectory(FileEntry&)
{
    return false;
}

bool FileSystemHandler::IsSymbolicLink(FileEntry&)
{
    return false;
}

int64_t FileSystemHandler::GetModificationTime(FileEntry&)
{
    // Matches the "unknown" value of a listing entry's modificationTime.
    return 0;
}

bool FileSystemHandler::IsLocked(FileEntry&)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntry& entry, uint32_t, uint32_t)
{
    return Unsupported(entry, "file flags");
}

bool FileSystemHandler::CreateFile(FileEntry& entry)
{
    return Unsupported(entry, "creating files");
}

bool FileSystemHandler::CreateDirectory(FileEntry& entry)
{
    return Unsupported(entry, "creating folders");
}

bool FileSystemHandler::Delete(FileEntry& entry, bool)
{
    return Unsupported(entry, "deleting");
}

// Answers the delete's result: reporting success for a folder that is still there would let a move
// or a clean-up carry on over stale data.
bool FileSystemHandler::DeleteRecursive(FileEntry& entry)
{
    return Delete(entry, true);
}

bool FileSystemHandler::ResolveLink(FileEntry&, FileEntry&)
{
    return false;
}

bool FileSystemHandler::CopyFile(FileEntry& source, FileEntry&)
{
    return Unsupported(source, "copying");
}

bool FileSystemHandler::Move(FileEntry& source, FileEntry&)
{
    // The error is recorded on the source because MoveWithBackup reads source.lastError after a
    // failed Move.
    return Unsupported(source, "moving");
}

bool FileSystemHandler::Enumerate(FileEntry& entry, FileEnumerationList&, bool, uint32_t)
{
    // Failing, rather than succeeding with an empty list, makes FileSystem::Copy report the folder
    // as not copied.
    return Unsupported(entry, "listing folders");
}
