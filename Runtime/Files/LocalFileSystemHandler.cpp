// The folder queries shared by every local handler.
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/LocalFolderCreation.h"

namespace
{
    // Configuration folders whose creation was announced and has not succeeded yet. Every query of
    // the folder tries again, but only the first one speaks: several subsystems ask at start-up, and
    // one broken folder should read as one problem.
    struct AnnouncedConfigFolders
    {
        Mutex lock;
        std::set<std::string> folders;
    };

    AnnouncedConfigFolders& GetAnnouncedConfigFolders()
    {
        static AnnouncedConfigFolders announced;
        return announced;
    }
}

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
    const bool present = ::stat(folder.c_str(), &info) == 0;
    if (present && S_ISDIR(info.st_mode))
        return folder;

    AnnouncedConfigFolders& announced = GetAnnouncedConfigFolders();
    Mutex::AutoLock lock(announced.lock);
    const bool first = announced.folders.insert(folder).second;
    // Something else of that name is not going to be replaced, so there is nothing to announce.
    if (first && !present)
        PrintConsole("Creating user config folder: %s\n", folder.c_str());
    // The parent may be missing on a fresh account; the whole chain is private to the user.
    if (CreateLocalFolders(folder, 0700))
    {
        announced.folders.erase(folder);
        return folder;
    }
    // The folder is still answered: what is saved there fails with its own error, and works once
    // the folder can be made.
    const int error = errno;
    if (first)
        ErrorString(Format("Could not create the user config folder '%s': %s", folder.c_str(), std::strerror(error)));
    return folder;
}

std::string LocalFileSystemHandler::GetLastErrorText()
{
    return std::string();
}
