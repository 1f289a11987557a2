// Creating a local folder together with its missing parents, for the per-user folders.
#pragma once

#include <string>
#include <sys/types.h>

// True when the folder exists afterwards; otherwise errno says why (EEXIST when something other than
// a folder has its name).
bool CreateLocalFolders(const std::string& folder, mode_t permissions);
