// Host folders and backup exclusion of the device's local handler.
#include "Runtime/Files/LocalFileSystemiPhone.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/LocalFolderCreation.h"

namespace
{
    // The shared extended-attribute convention for "do not back this up".
    const char kBackupAttribute[] = "user.xdg.robots.backup";

    // Empty until SetApplicationBundlePath stores a folder; GetApplicationPath reads an empty
    // first byte as "none named" and searches for one. It is read and written only under
    // BundlePathLock.
    char s_BundlePath[kFilePathCapacity] = {};

    // The mutex is built on the first call, so taking it does not depend on the order in which
    // global objects are constructed.
    Mutex& BundlePathLock()
    {
        static Mutex lock;
        return lock;
    }

    // stat follows symbolic links, so a link named "Data" that leads to a folder counts as well.
    bool HoldsDataFolder(const std::string& folder)
    {
        if (folder.empty())
            return false;
        struct stat info;
        const std::string data = AppendPathName(folder, "Data");
        return ::stat(data.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::string ExecutableFolder()
    {
        char path[PATH_MAX];
        // readlink writes no terminator, so one byte is kept back for the one added below.
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length <= 0)
            return std::string();
        path[length] = '\0';
        return DeleteLastPathNameComponent(path);
    }

    std::string WorkingDirectory()
    {
        char path[PATH_MAX];
        if (::getcwd(path, sizeof(path)) == nullptr)
            return std::string();
        return std::string(path);
    }

    bool SetExcludedFromBackup(const char* path, bool exclude)
    {
        // The length 5 stores the word without its terminator. Flags of 0 let setxattr create the
        // attribute or replace it, so excluding a file twice succeeds.
        if (exclude)
            return ::setxattr(path, kBackupAttribute, "false", 5, 0) == 0;
        // An attribute that is not there leaves the file included, which is what was asked for.
        return ::removexattr(path, kBackupAttribute) == 0 || errno == ENODATA;
    }
}

LocalFileSystemiPhone::LocalFileSystemiPhone()
{
}

LocalFileSystemiPhone::~LocalFileSystemiPhone()
{
}

bool LocalFileSystemiPhone::SetFlags(FileEntry& entry, uint32_t mask, uint32_t value)
{
    // 9 is bits 0 and 3 (1 + 8). Mask 1 with value 1 sets the attribute, mask 1 with value 0
    // removes it, and mask 4 returns true without touching the file.
    if ((mask & 9) == 0)
        return true;
    return SetExcludedFromBackup(entry.path, (value & 9) != 0);
}

std::string LocalFileSystemiPhone::GetApplicationPath()
{
    {
        // The lock covers only the copy out of the buffer; the disk checks below run without it.
        Mutex::AutoLock lock(BundlePathLock());
        if (s_BundlePath[0] != '\0')
            return std::string(s_BundlePath);
    }
    const std::string executableFolder = ExecutableFolder();
    if (HoldsDataFolder(executableFolder))
        return executableFolder;
    const std::string workingDirectory = WorkingDirectory();
    if (HoldsDataFolder(workingDirectory))
        return workingDirectory;
    return executableFolder;
}

// The base class answers with the parent of the application path; here the path already is a
// folder, so it is returned whole.
std::string LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetApplicationPath();
}

std::string LocalFileSystemiPhone::GetCachesFolder()
{
    std::string folder;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // The base-directory convention ignores relative values.
    if (cacheHome != nullptr && cacheHome[0] == '/')
    {
        folder = cacheHome;
    }
    else
    {
        const std::string home = GetHomeFolder();
        if (home.empty())
            return std::string();
        folder = AppendPathName(home, ".cache");
    }
    // The mode applies only to folders that have to be made, and the process umask can narrow it;
    // existing ones keep their permissions.
    CreateLocalFolders(folder, 0700);
    return folder;
}

bool LocalFileSystemiPhone::SetApplicationBundlePath(const char* path)
{
    // Null is stored as an empty path, which sends GetApplicationPath back to its own search.
    if (path == nullptr)
        path = "";
    const size_t length = std::strlen(path);
    // Refusing before the copy leaves the folder named earlier in force.
    if (length > kFileMaxPathLength)
    {
        ErrorString(Format("Application path is longer than %u characters: %s", unsigned(kFileMaxPathLength), path));
        return false;
    }
    Mutex::AutoLock lock(BundlePathLock());
    // The extra byte carries the terminator.
    std::memcpy(s_BundlePath, path, length + 1);
    return true;
}

const char* LocalFileSystemiPhone::GetBackupExclusionAttribute()
{
    return kBackupAttribute;
}
