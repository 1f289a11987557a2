// Reading, atomically replacing and setting aside the preferences file.
#include "Runtime/Player/Preferences/PlayerPrefsFileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/LocalFolderCreation.h"

namespace
{
    // How many ".corrupt.N" names are tried before giving up; each one is a damaged file kept for the
    // player, so running out means something keeps breaking the file.
    const int kMaxAsideNames = 100;

    int SystemOpen(const char* path, int flags, mode_t mode)
    {
        return ::open(path, flags, mode);
    }

    int SystemLstat(const char* path, struct stat* info)
    {
        return ::lstat(path, info);
    }

    const PlayerPrefsFileCalls kSystemCalls = {
        SystemOpen, ::read, ::write, ::fsync, ::close, ::rename, ::unlink, SystemLstat,
    };

    std::string ErrorText(int error)
    {
        return std::strerror(error);
    }

    std::string ParentFolder(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        if (slash == 0)
            return "/";
        return path.substr(0, slash);
    }

    bool WriteAll(const PlayerPrefsFileCalls& calls, int fd, const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const ssize_t written = calls.write(fd, data, size);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (written == 0)
            {
                // A write that makes no progress would loop forever.
                errno = EIO;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // The rename only lasts across a power loss once the folder itself is flushed.
    void SyncFolder(const PlayerPrefsFileCalls& calls, const std::string& folder)
    {
        const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        int error = 0;
        if (fd < 0)
            error = errno;
        else
        {
            if (calls.fsync(fd) != 0)
                error = errno;
            calls.close(fd);
        }
        // The new file is complete and in place; only its survival of a power loss is uncertain.
        if (error != 0 && error != EINVAL)
            WarningString(Format("Player preferences were saved, but flushing the folder '%s' failed: %s", folder.c_str(), ErrorText(error).c_str()));
    }
}

const PlayerPrefsFileCalls& GetSystemPlayerPrefsFileCalls()
{
    return kSystemCalls;
}

PlayerPrefsReadResult ReadPlayerPrefsFile(const PlayerPrefsFileCalls& calls, const std::string& path, size_t maxSize,
    std::vector<uint8_t>& outBytes, std::string& outError)
{
    outBytes.clear();
    const int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return PlayerPrefsReadResult::kMissing;
        outError = ErrorText(errno);
        return PlayerPrefsReadResult::kFailed;
    }

    const size_t kChunk = 64 * 1024;
    PlayerPrefsReadResult result = PlayerPrefsReadResult::kRead;
    for (;;)
    {
        const size_t used = outBytes.size();
        outBytes.resize(used + kChunk);
        const ssize_t got = calls.read(fd, outBytes.data() + used, kChunk);
        if (got < 0)
        {
            outBytes.resize(used);
            if (errno == EINTR)
                continue;
            outError = ErrorText(errno);
            result = PlayerPrefsReadResult::kFailed;
            break;
        }
        outBytes.resize(used + static_cast<size_t>(got));
        if (got == 0)
            break;
        if (outBytes.size() > maxSize)
        {
            result = PlayerPrefsReadResult::kTooLarge;
            break;
        }
    }
    calls.close(fd);
    if (result != PlayerPrefsReadResult::kRead)
        outBytes.clear();
    return result;
}

bool ReplacePlayerPrefsFile(const PlayerPrefsFileCalls& calls, const std::string& path, const uint8_t* data, size_t size,
    std::string& outError)
{
    // One temporary name per process, so two processes saving at once never write into one file.
    const std::string temporary = Format("%s.%d.tmp", path.c_str(), static_cast<int>(::getpid()));
    const std::string folder = ParentFolder(path);
    // No link is followed: whatever sits at the temporary name is replaced, never written through.
    const int openFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;

    int fd = calls.open(temporary.c_str(), openFlags, 0600);
    if (fd < 0 && errno == ENOENT)
    {
        // The configuration folder was removed while the game ran.
        CreateLocalFolders(folder, 0700);
        fd = calls.open(temporary.c_str(), openFlags, 0600);
    }
    if (fd < 0)
    {
        outError = Format("could not create '%s': %s", temporary.c_str(), ErrorText(errno).c_str());
        return false;
    }

    const char* failedStep = nullptr;
    int error = 0;
    if (!WriteAll(calls, fd, data, size))
        failedStep = "writing";
    else if (calls.fsync(fd) != 0)
        failedStep = "flushing";
    if (failedStep != nullptr)
        error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (calls.close(fd) != 0 && failedStep == nullptr)
    {
        failedStep = "closing";
        error = errno;
    }
    if (failedStep == nullptr && calls.rename(temporary.c_str(), path.c_str()) != 0)
    {
        failedStep = "renaming";
        error = errno;
    }
    if (failedStep != nullptr)
    {
        calls.unlink(temporary.c_str());
        if (std::strcmp(failedStep, "renaming") == 0)
            outError = Format("renaming '%s' to '%s' failed: %s", temporary.c_str(), path.c_str(), ErrorText(error).c_str());
        else
            outError = Format("%s '%s' failed: %s", failedStep, temporary.c_str(), ErrorText(error).c_str());
        return false;
    }
    SyncFolder(calls, folder);
    return true;
}

bool SetPlayerPrefsFileAside(const PlayerPrefsFileCalls& calls, const std::string& path, std::string& outAsidePath,
    std::string& outError)
{
    for (int attempt = 1; attempt <= kMaxAsideNames; ++attempt)
    {
        const std::string candidate = attempt == 1 ? path + ".corrupt" : Format("%s.corrupt.%d", path.c_str(), attempt);
        struct stat info;
        if (calls.lstat(candidate.c_str(), &info) == 0)
            continue;
        if (errno != ENOENT)
        {
            outError = Format("could not check '%s': %s", candidate.c_str(), ErrorText(errno).c_str());
            return false;
        }
        if (calls.rename(path.c_str(), candidate.c_str()) != 0)
        {
            outError = Format("renaming it to '%s' failed: %s", candidate.c_str(), ErrorText(errno).c_str());
            return false;
        }
        outAsidePath = candidate;
        return true;
    }
    outError = Format("'%s.corrupt' and the next %d names are all taken", path.c_str(), kMaxAsideNames - 1);
    return false;
}
