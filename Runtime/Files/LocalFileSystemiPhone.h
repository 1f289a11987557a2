// The device's own local handler: application, data and caches folders from the host's layout, and
// backup exclusion through an extended attribute.
#pragma once

#include <string>

#include "Runtime/Files/LocalFileSystemPosix.h"

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    LocalFileSystemiPhone();
    ~LocalFileSystemiPhone() override;

    // Mask bits 0 or 3 set the backup exclusion to (value & 9) != 0; other bits are accepted and
    // ignored. False when the attribute cannot be changed.
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;

    // The folder that holds "Data": the one the start-up named, else the executable's folder or the
    // working directory, whichever holds "Data" (the executable's folder when neither does).
    std::string GetApplicationPath() override;
    // The application path itself.
    std::string GetApplicationFolder() override;
    // $XDG_CACHE_HOME, else ~/.cache; created (mode 0700) when missing; "" without a home folder.
    std::string GetCachesFolder() override;

    // Filled by the start-up with the folder that holds "Data"; refused (logged) when too long.
    static bool SetApplicationBundlePath(const char* path);

    // The extended attribute that tells backup tools to leave a file out.
    static const char* GetBackupExclusionAttribute();
};
