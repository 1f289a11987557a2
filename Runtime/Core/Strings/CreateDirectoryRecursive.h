// Creating a directory together with its missing parents.
#pragma once

#include <string>

// True when the directory exists afterwards. False when something that is not a directory is in the
// way or a creation fails (logged). A path without "/" is relative to the working directory.
bool CreateDirectoryRecursive(const std::string& path);

// What the creation asks about paths. The file system installs its own answers when it is built, so
// paths its handlers serve (such as "mem:/") are honoured; until then local POSIX calls answer.
// Upward call into the file system, which links this library.
struct DirectoryQueries
{
    // An existing directory.
    bool (*isDirectory)(const char* path);
    // Something exists at the path; asked only once the path is known not to be a directory.
    bool (*exists)(const char* path);
    // Creates one directory; logs "CreateDirectory '%s' failed: %s\n" and answers false on failure.
    bool (*createDirectory)(const char* path);
};

// Null, or a record with a null entry, restores the local answers for that entry. The record is
// copied; install it before other threads create directories.
void SetDirectoryQueries(const DirectoryQueries* queries);
