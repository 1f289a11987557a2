// Creating a directory together with its missing parents.
#pragma once

#include <string>

// True when the directory exists afterwards. False when something that is not a directory is in the
// way or a creation fails (logged). A path without "/" is relative to the working directory. With
// the file system built, its handlers answer, so paths they serve (such as "mem:/") are honoured;
// before it is built (tools, and tests without one), local POSIX calls answer.
bool CreateDirectoryRecursive(const std::string& path);
