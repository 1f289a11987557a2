// Replacing a local file's whole content so that no reader ever sees half of it and nothing planted
// at or beside the path can redirect the write.
#pragma once

#include <cstddef>
#include <string>

// Writes the bytes to a new temporary in the target's folder (created exclusively under a unique
// name, never through a link), flushes it to disk and renames it over path. A path that exists and
// is not a regular file (a device, a folder, a symbolic link, a pipe) is refused and left as it is.
// False with the reason in outError (the target untouched, the temporary removed) on any failure.
bool ReplaceLocalFile(const std::string& path, const void* data, size_t size, std::string& outError);
