// Creating a directory together with its missing parents.
#pragma once

#include <string>

// True when the directory exists afterwards. False when something that is not a directory is in the
// way or a creation fails (logged). A path without "/" is relative to the working directory.
bool CreateDirectoryRecursive(const std::string& path);
