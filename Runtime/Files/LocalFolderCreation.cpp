// Folder-chain creation with mkdir for the per-user folders.
#include "Runtime/Files/LocalFolderCreation.h"

#include <cerrno>
#include <sys/stat.h>

// Makes each missing folder along the path from the top down, then checks with stat that the full
// path really is a folder.
bool CreateLocalFolders(const std::string& folder, mode_t permissions)
{
    if (folder.empty())
        return false;
    // The search starts at 1 so that a leading "/" is not cut into an empty part: "/home/u/.cache"
    // gives "/home", "/home/u", then the whole path.
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1))
    {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        // Parts ending in "/" come from doubled or trailing slashes and were already made. EEXIST
        // is accepted here, also when another process was faster; the stat below tells a folder
        // from a file.
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), permissions) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
    {
        errno = EEXIST;
        return false;
    }
    return true;
}
