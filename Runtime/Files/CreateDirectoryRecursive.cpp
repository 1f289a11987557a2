// Recursive directory creation through the file system, or local POSIX calls before it is built.
#include "Runtime/Files/CreateDirectoryRecursive.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    bool LocalIsDirectory(const char* path)
    {
        struct stat info;
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool LocalExists(const char* path)
    {
        struct stat info;
        return ::lstat(path, &info) == 0;
    }

    bool LocalCreateDirectory(const char* path)
    {
        if (::mkdir(path, 0755) == 0)
            return true;
        const int error = errno;
        ErrorString(Format("CreateDirectory '%s' failed: %s\n", path, std::strerror(error)));
        return false;
    }

    bool IsDirectory(const std::string& path)
    {
        FileSystem* fileSystem = GetFileSystem();
        return fileSystem != nullptr ? fileSystem->IsDirectory(path.c_str()) : LocalIsDirectory(path.c_str());
    }

    // Asked only once the path is known not to be a directory.
    bool Exists(const std::string& path)
    {
        FileSystem* fileSystem = GetFileSystem();
        return fileSystem != nullptr ? fileSystem->Exists(path.c_str()) || fileSystem->IsDirectory(path.c_str())
                                     : LocalExists(path.c_str());
    }

    // An empty parent is the working directory, which exists; treating it as missing would report
    // success for a relative name without creating it.
    bool ParentIsDirectory(const std::string& parent)
    {
        return parent.empty() || IsDirectory(parent);
    }

    // The file system's creation logs "CreateDirectory '%s' failed: %s\n" as the local one does.
    bool CreateDirectory(const std::string& path)
    {
        FileSystem* fileSystem = GetFileSystem();
        return fileSystem != nullptr ? fileSystem->CreateDirectory(path.c_str()) : LocalCreateDirectory(path.c_str());
    }
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty() || IsDirectory(path))
        return true;

    const std::string parent = DeleteLastPathNameComponent(path);
    if (!ParentIsDirectory(parent))
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || !CreateDirectoryRecursive(path.substr(0, slash)))
            return false;
        // A trailing "/" makes the created prefix the path itself.
        if (IsDirectory(path))
            return true;
        // Checked again rather than recursing on the whole path, so a parent that still is no
        // directory ends the attempt instead of looping.
        if (!ParentIsDirectory(parent))
            return false;
    }

    if (Exists(path))
        return false;
    return CreateDirectory(path);
}
