// The exclusive temporary, flush and rename behind ReplaceLocalFile.
#include "Runtime/Files/ReplaceLocalFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/HexEncoding.h"
#include "Runtime/Core/Utilities/UUIDString.h"

namespace
{
    // Each try draws a fresh random name; a clash means another writer or a planted file.
    const int kTemporaryNameTries = 16;

    std::string ErrorText(int error)
    {
        return std::strerror(error);
    }

    std::string RandomSuffix()
    {
        uint8_t bytes[16];
        GenerateUUID(bytes);
        return BytesToHexString(bytes, 8);
    }

    bool WriteAll(int fd, const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const ssize_t written = ::write(fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= size_t(written);
        }
        return true;
    }
}

bool ReplaceLocalFile(const std::string& path, const void* data, size_t size, std::string& outError)
{
    outError.clear();
    if (path.empty() || path.back() == '/')
    {
        outError = "the path names no file";
        return false;
    }
    // Checked without following a link: a link at the target is refused rather than written through
    // or replaced, so the write can never land somewhere the path does not plainly name.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        outError = Format("'%s' exists and is not a regular file", path.c_str());
        return false;
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt)
    {
        temporary = path + "." + RandomSuffix() + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        outError = Format("could not create a temporary beside '%s': %s", path.c_str(), ErrorText(errno).c_str());
        return false;
    }

    const char* failedStep = nullptr;
    int error = 0;
    if (!WriteAll(fd, static_cast<const uint8_t*>(data), size))
        failedStep = "writing";
    else if (::fsync(fd) != 0)
        failedStep = "flushing";
    if (failedStep != nullptr)
        error = errno;
    if (::close(fd) != 0 && failedStep == nullptr)
    {
        failedStep = "closing";
        error = errno;
    }
    if (failedStep == nullptr && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        failedStep = "renaming";
        error = errno;
    }
    if (failedStep != nullptr)
    {
        ::unlink(temporary.c_str());
        outError = Format("%s '%s' failed: %s", failedStep, temporary.c_str(), ErrorText(error).c_str());
        return false;
    }
    return true;
}
