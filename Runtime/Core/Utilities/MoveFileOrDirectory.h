// Moving a file or a folder to a new path, replacing what is there.
#pragma once

#include <string>

// False when the folder that would hold `to` is named and is not an existing folder; false when
// `to` is an existing folder and the paths differ other than in ASCII letter case (a rename that
// only changes case may target the folder itself). Otherwise the file system's replacing move
// answers.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);

// What the move asks of the file system. The file system installs its own answers when it is
// built; until then local POSIX calls answer.
// Upward call into the file system, which links this library.
struct FileMoveQueries
{
    bool (*isDirectory)(const char* path);
    // Moves from to to, replacing an existing destination; false after a logged error, with the
    // destination as it was.
    bool (*moveReplacing)(const char* from, const char* to);
};

// Null, or a record with a null entry, restores the local answer for that entry. The record is
// copied; install it before other threads move files.
void SetFileMoveQueries(const FileMoveQueries* queries);
