// Copying files and folders between handlers, and the move that falls back to copy and delete with
// the old destination kept as a backup until the new data is in place.
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FileStreamCopy.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

namespace
{
    const char kRollbackFailedMessage[] =
        "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is located at '%s'";
    const char kCleanupFailedMessage[] = "Unable to cleanup copied data after failed file move operation from '%s' to '%s'.";
    const char kBackupDeleteFailedMessage[] = "Unable to delete backup after file move operation from '%s' to '%s'.";

    bool SameHandlers(const FileEntry& a, const FileEntry& b)
    {
        return a.handler != nullptr && a.handler == b.handler && a.accessorHandler == b.accessorHandler;
    }

    // A child of a folder the handler listed belongs to that handler: bound to it directly rather than
    // routed, so a name that happens to contain another handler's prefix stays where it is.
    bool BindToHandler(FileEntry& entry, FileSystemHandler* handler, const char* path)
    {
        if (!entry.SetPath(path))
            return false;
        handler->InitEntry(entry);
        return entry.handler != nullptr;
    }

    // Through the handler rather than FileEntry::Delete: a copy in progress must not see the memory
    // file system leave the mount list because its last file was replaced.
    bool DeleteEntry(FileEntry& entry, bool recursive)
    {
        if (entry.handler == nullptr)
            return false;
        return recursive ? entry.handler->DeleteRecursive(entry) : entry.handler->Delete(entry, false);
    }

    void CleanUpCopiedData(FileEntry& source, FileEntry& destination, bool recursive)
    {
        if (!DeleteEntry(destination, recursive))
            ErrorString(Format(kCleanupFailedMessage, source.path, destination.path));
    }
}

bool FileSystem::Copy(FileEntry& source, FileEntry& destination, uint32_t options)
{
    if (source.handler == nullptr || destination.handler == nullptr)
        return false;
    if ((options & FileCopyOptions::Replace) != 0)
        destination.handler->DeleteRecursive(destination);

    if (source.handler->IsDirectory(source))
    {
        destination.handler->CreateDirectory(destination);
        FileEnumerationList children;
        // A folder that cannot be listed has not been copied.
        if (!source.handler->Enumerate(source, children, false, kFileEnumerateAll))
            return false;
        for (const FileEnumerationEntry& child : children)
        {
            const std::string childDestination = std::string(destination.path) + "/" + FilePathText::LastComponent(child.path);
            FileEntry childSourceEntry;
            FileEntry childDestinationEntry;
            if (!BindToHandler(childSourceEntry, source.handler, child.path) ||
                !BindToHandler(childDestinationEntry, destination.handler, childDestination.c_str()))
                return false;
            if (!Copy(childSourceEntry, childDestinationEntry, FileCopyOptions::Replace))
                return false;
        }
        return true;
    }

    // The destination decides: a copy that would overwrite present data is skipped, and a rollback
    // onto a source that has been moved away does copy.
    if ((options & FileCopyOptions::SkipWhenPresent) != 0 && destination.handler->Exists(destination))
        return true;
    if (SameHandlers(source, destination))
        return source.handler->CopyFile(source, destination);
    return StreamFileCopy(source, destination);
}

bool FileSystem::MoveWithBackup(FileEntry& source, FileEntry& destination, uint32_t options)
{
    if (source.handler == nullptr || destination.handler == nullptr)
        return false;
    if (SameHandlers(source, destination))
    {
        if (source.handler->Move(source, destination))
            return true;
        // Only a rename that crossed devices may still succeed by copying.
        if (source.lastError != FileError::OtherHandler)
            return false;
    }
    else
    {
        source.lastError = FileError::OtherHandler;
    }

    const bool wantsBackup = (options & 3u) == FileMoveOptions::BackupDestination && destination.handler->Exists(destination);
    FileEntry backup;
    if (wantsBackup)
    {
        backup = FileEntry(AppendPathNameExtension(destination.path, "bak").c_str());
        if (!SameHandlers(backup, destination))
        {
            destination.lastError = FileError::OtherHandler;
            return false;
        }
        // A backup left by an earlier failed move would make the rename fail or land inside it.
        if (backup.handler->Exists(backup))
            backup.handler->DeleteRecursive(backup);
        if (!destination.handler->Move(destination, backup))
            return false;
        // Kept out of device backups: bits 0 and 3 of the mask, with the exclusion set.
        backup.handler->SetFlags(backup, 0x0B, 0x03);
    }

    if (MoveByCopy(source, destination, options))
    {
        if (wantsBackup && !DeleteEntry(backup, true))
            ErrorString(Format(kBackupDeleteFailedMessage, source.path, destination.path));
        return true;
    }

    if (wantsBackup)
    {
        if (SameHandlers(backup, destination) && backup.handler->Move(backup, destination))
            return false;
        ErrorString(Format(kRollbackFailedMessage, source.path, destination.path, backup.path));
    }
    return false;
}

bool FileSystem::MoveByCopy(FileEntry& source, FileEntry& destination, uint32_t options)
{
    if (source.handler == nullptr || destination.handler == nullptr)
        return false;
    const bool sourceIsFolder = source.handler->IsDirectory(source);
    if (!Copy(source, destination, options))
    {
        CleanUpCopiedData(source, destination, true);
        return false;
    }

    if (!sourceIsFolder)
    {
        if (DeleteEntry(source, false))
            return true;
        CleanUpCopiedData(source, destination, false);
        return false;
    }

    // The folder is renamed out of the way first, so a delete that stops half-way never leaves a
    // partial folder under the source's name.
    const std::string setAsidePath = AppendPathNameExtension(source.path, "tmp");
    FileEntry setAside(setAsidePath.c_str());
    if (!SameHandlers(setAside, source))
    {
        source.lastError = FileError::OtherHandler;
        CleanUpCopiedData(source, destination, true);
        return false;
    }
    if (!source.handler->Move(source, setAside))
    {
        CleanUpCopiedData(source, destination, true);
        return false;
    }
    if (DeleteEntry(setAside, true))
        return true;

    // The set-aside folder may be partly gone: put the source back from the complete copy, then take
    // the copy away again so that a backup of the destination can return to its place.
    if (!Copy(destination, source, FileCopyOptions::SkipWhenPresent))
    {
        ErrorString(Format(kRollbackFailedMessage, source.path, destination.path, destination.path));
        return false;
    }
    CleanUpCopiedData(source, destination, true);
    return false;
}
