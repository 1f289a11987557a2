// The local disk handler's interface: the file-system operations plus the folder queries through
// which the engine finds its application, data, "Managed", caches and configuration folders.
#pragma once

#include <string>

#include "Runtime/Files/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    // The data folder joined with "Managed".
    virtual std::string GetManagedFolder();
    // The application folder joined with "Data".
    virtual std::string GetDataFolder();
    virtual std::string GetCachesFolder() = 0;
    // The user configuration folder.
    virtual std::string GetUserAppDataFolder();
    // $XDG_CONFIG_HOME/orvix3d, else $HOME/.config/orvix3d, created (mode 0700) when missing;
    // "" when neither variable is usable. A folder that cannot be created is still answered; the
    // first query reports why (an error in the log), later ones try again quietly.
    virtual std::string GetUserConfigFolder();
    virtual std::string GetLastErrorText();
};
