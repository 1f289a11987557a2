// The checks before a move, then the file system's replacing move, or a local one before the file
// system is built.
#include "Runtime/Files/MoveFileOrDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    bool LocalIsDirectory(const char* path)
    {
        struct stat info;
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    }

    // Something other than from itself exists at to. On a case-insensitive volume a rename that
    // only changes case names the source twice, and setting it aside would lose it.
    bool OtherEntryExistsAt(const char* from, const char* to)
    {
        struct stat toInfo;
        if (::lstat(to, &toInfo) != 0)
            return false;
        struct stat fromInfo;
        return ::lstat(from, &fromInfo) != 0 || fromInfo.st_dev != toInfo.st_dev || fromInfo.st_ino != toInfo.st_ino;
    }

    // An existing destination is set aside as "<to>.bak" while the move runs, so a failed rename
    // leaves it in place; the copy is removed once the move succeeded.
    bool LocalMoveReplacing(const char* from, const char* to)
    {
        const bool destinationExists = OtherEntryExistsAt(from, to);
        const std::string backup = std::string(to) + ".bak";
        if (destinationExists && ::rename(to, backup.c_str()) != 0)
        {
            const int error = errno;
            ErrorString(Format("Moving '%s' to '%s' failed: %s", from, to, std::strerror(error)));
            return false;
        }
        if (::rename(from, to) != 0)
        {
            const int error = errno;
            if (destinationExists)
                ::rename(backup.c_str(), to);
            ErrorString(Format("Moving '%s' to '%s' failed: %s", from, to, std::strerror(error)));
            return false;
        }
        // remove() deletes a file or an empty folder; a replaced folder that still holds files is
        // left as the copy rather than deleted with its contents.
        if (destinationExists && std::remove(backup.c_str()) != 0)
            WarningString(Format("Could not remove '%s' after moving '%s'", backup.c_str(), from));
        return true;
    }

    bool IsDirectory(const char* path)
    {
        FileSystem* fileSystem = GetFileSystem();
        return fileSystem != nullptr ? fileSystem->IsDirectory(path) : LocalIsDirectory(path);
    }

    // The file system's move keeps a replaced destination aside until the move succeeded, as the
    // local one does; a failure leaves the destination as it was.
    bool MoveReplacing(const char* from, const char* to)
    {
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr)
            return LocalMoveReplacing(from, to);
        FileEntry source(from);
        FileEntry destination(to);
        if (fileSystem->MoveWithBackup(source, destination, FileMoveOptions::BackupDestination))
            return true;
        ErrorString(Format("Moving '%s' to '%s' failed", from, to));
        return false;
    }
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    const std::string parent = DeleteLastPathNameComponent(to);
    if (!parent.empty() && !IsDirectory(parent.c_str()))
        return false;
    if (CompareStringNoCase(from.c_str(), to.c_str()) != 0 && IsDirectory(to.c_str()))
        return false;
    return MoveReplacing(from.c_str(), to.c_str());
}
