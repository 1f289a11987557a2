// Writing a whole block of bytes to a file through the engine's file system.
#pragma once

#include <cstddef>

// Creates or truncates the file at path and writes size bytes; false when the file cannot be opened,
// written or closed (a partly written file is left as it is).
bool WriteBytesToFile(const void* data, size_t size, const char* path);
