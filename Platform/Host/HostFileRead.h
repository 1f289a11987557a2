// Reading a whole settings or input file that may be missing, without blocking on what is not a file.
#pragma once

#include <cstddef>
#include <string>

enum class HostFileReadResult
{
    kRead,
    kMissing,
    // Anything but a regular file (a named pipe, a device, a folder), too large, or a failed read;
    // the error text says which.
    kFailed,
};

// Reads the file into out. The file is opened without blocking and its kind is checked on the open
// descriptor, so a named pipe in its place is refused at once rather than holding the caller in
// open(). A file longer than maxBytes fails with "the file is larger than N bytes".
HostFileReadResult ReadHostFile(const std::string& path, size_t maxBytes, std::string& out, std::string& errorText);
