// Recursive directory creation on POSIX paths.
#include "Runtime/Core/Strings/CreateDirectoryRecursive.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"

namespace
{
    bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool Exists(const std::string& path)
    {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    }

    // An empty parent is the working directory, which exists; treating it as missing would report
    // success for a relative name without creating it.
    bool ParentIsDirectory(const std::string& parent)
    {
        return parent.empty() || IsDirectory(parent);
    }

    bool CreateDirectory(const std::string& path)
    {
        if (::mkdir(path.c_str(), 0755) == 0)
            return true;
        const int error = errno;
        ErrorString(Format("CreateDirectory '%s' failed: %s\n", path.c_str(), std::strerror(error)));
        return false;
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
