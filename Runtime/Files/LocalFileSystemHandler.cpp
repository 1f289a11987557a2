// The folder queries shared by every local handler.
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/LocalFolderCreation.h"

std::string LocalFileSystemHandler::GetManagedFolder()
{
    return AppendPathName(GetDataFolder(), "Managed");
}

std::string LocalFileSystemHandler::GetDataFolder()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystemHandler::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemHandler::GetUserConfigFolder()
{
    // The base-directory convention ignores relative values, so only an absolute one counts.
    std::string base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
    {
        base = configHome;
    }
    else
    {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0')
            return std::string();
        base = AppendPathName(home, ".config");
    }
    const std::string folder = AppendPathName(base, "orvix3d");

    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        PrintConsole("Creating user config folder: %s\n", folder.c_str());
        // The parent may be missing on a fresh account; the whole chain is private to the user.
        CreateLocalFolders(folder, 0700);
    }
    return folder;
}

std::string LocalFileSystemHandler::GetLastErrorText()
{
    return std::string();
}
