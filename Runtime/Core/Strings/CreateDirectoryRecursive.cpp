// Recursive directory creation through the installed directory queries (POSIX until the file system
// installs its own).
#include "Runtime/Core/Strings/CreateDirectoryRecursive.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"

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

    DirectoryQueries s_Queries = { LocalIsDirectory, LocalExists, LocalCreateDirectory };

    bool IsDirectory(const std::string& path)
    {
        return s_Queries.isDirectory(path.c_str());
    }

    bool Exists(const std::string& path)
    {
        return s_Queries.exists(path.c_str());
    }

    // An empty parent is the working directory, which exists; treating it as missing would report
    // success for a relative name without creating it.
    bool ParentIsDirectory(const std::string& parent)
    {
        return parent.empty() || IsDirectory(parent);
    }

    bool CreateDirectory(const std::string& path)
    {
        return s_Queries.createDirectory(path.c_str());
    }
}

void SetDirectoryQueries(const DirectoryQueries* queries)
{
    s_Queries.isDirectory = queries != nullptr && queries->isDirectory != nullptr ? queries->isDirectory : LocalIsDirectory;
    s_Queries.exists = queries != nullptr && queries->exists != nullptr ? queries->exists : LocalExists;
    s_Queries.createDirectory = queries != nullptr && queries->createDirectory != nullptr ? queries->createDirectory : LocalCreateDirectory;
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
