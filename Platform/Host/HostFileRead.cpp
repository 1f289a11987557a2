// Whole-file reads for the host's own files.
#include "Platform/Host/HostFileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the path, checks its kind, then appends chunks of up to 16384 bytes until end of file; a
// non-empty errorText after the loop marks a failure.
HostFileReadResult ReadHostFile(const std::string& path, size_t maxBytes, std::string& out, std::string& errorText)
{
    out.clear();
    errorText.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // Absence leaves errorText empty, also when a parent in the path is not a folder.
        if (errno == ENOENT || errno == ENOTDIR)
            return HostFileReadResult::kMissing;
        errorText = std::string("cannot open it: ") + std::strerror(errno);
        return HostFileReadResult::kFailed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        errorText = "it is not a regular file";
        return HostFileReadResult::kFailed;
    }
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // A signal interrupted the read before it took data, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            errorText = std::string("cannot read it: ") + std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        // Tested before the append, so out never exceeds the limit: with maxBytes 10, a 10-byte
        // file is read and an 11-byte one fails.
        if (out.size() + size_t(got) > maxBytes)
        {
            errorText = "the file is larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.append(buffer, size_t(got));
    }
    ::close(fd);
    if (!errorText.empty())
    {
        // Drops the part read before the failure.
        out.clear();
        return HostFileReadResult::kFailed;
    }
    return HostFileReadResult::kRead;
}
