// Moving a file or a folder to a new path, replacing what is there.
#pragma once

#include <string>

// False when the folder that would hold `to` is named and is not an existing folder; false when
// `to` is an existing folder and the paths differ other than in ASCII letter case (a rename that
// only changes case may target the folder itself). Otherwise the file system's replacing move
// answers; before the file system is built (tools, and tests without one), a local replacing move
// answers, which sets an existing destination aside until the move succeeded.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
