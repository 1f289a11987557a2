// Reading, atomically replacing (keeping the replaced file) and setting aside the preferences file,
// and clearing stale temporaries.
#include "Runtime/Preferences/PlayerPrefsFileIO.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
        SystemOpen, ::read, ::write, ::fsync, ::close, ::rename, ::link, ::unlink, SystemLstat,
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

    std::string LastComponent(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // The pid in a name written by GetPlayerPrefsTempFilePath for the file baseName, or 0 when the
    // name is anything else. Only the exact form a save writes counts (no sign, no leading zeros), so
    // a file someone else named alike is never taken for a temporary.
    pid_t TempFilePid(const char* name, const std::string& baseName)
    {
        const size_t nameLength = std::strlen(name);
        const char kSuffix[] = ".tmp";
        const size_t suffixLength = sizeof(kSuffix) - 1;
        if (nameLength <= baseName.size() + 1 + suffixLength || std::memcmp(name, baseName.data(), baseName.size()) != 0 ||
            name[baseName.size()] != '.' || std::strcmp(name + nameLength - suffixLength, kSuffix) != 0)
            return 0;
        const char* digits = name + baseName.size() + 1;
        const char* end = name + nameLength - suffixLength;
        if (*digits == '0')
            return 0;
        long long pid = 0;
        for (const char* c = digits; c != end; ++c)
        {
            if (*c < '0' || *c > '9')
                return 0;
            pid = pid * 10 + (*c - '0');
            if (pid > INT_MAX)
                return 0;
        }
        return static_cast<pid_t>(pid);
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

    // Gives the file at path the name backupPath as well. The second name is made under a temporary
    // name and renamed into place, so a kill at any step leaves backupPath whole (the older copy or
    // the newer one), and path is never without its file. The file is never written again once a
    // save renamed it into place, so both names holding one file is safe. "" when the copy is kept
    // (or there is nothing to keep yet), else why not.
    std::string KeepLastGoodFile(const PlayerPrefsFileCalls& calls, const std::string& path, const std::string& backupPath)
    {
        const std::string temporary = GetPlayerPrefsTempFilePath(backupPath, ::getpid());
        // Left by an earlier save of this process that failed between the two steps.
        calls.unlink(temporary.c_str());
        if (calls.link(path.c_str(), temporary.c_str()) != 0)
        {
            // Nothing saved yet (or the damaged file was moved aside): the copy kept so far stays.
            if (errno == ENOENT)
                return std::string();
            return Format("linking '%s' failed: %s", path.c_str(), ErrorText(errno).c_str());
        }
        if (calls.rename(temporary.c_str(), backupPath.c_str()) != 0)
        {
            const int error = errno;
            calls.unlink(temporary.c_str());
            return Format("renaming '%s' failed: %s", temporary.c_str(), ErrorText(error).c_str());
        }
        return std::string();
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
    // Non-blocking, so a named pipe in the file's place cannot hold start-up in open(); the kind is
    // checked on the open descriptor, leaving no window between the check and the open.
    const int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return PlayerPrefsReadResult::kMissing;
        outError = "opening it failed: " + ErrorText(errno);
        return PlayerPrefsReadResult::kFailed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        outError = "it is not a regular file";
        calls.close(fd);
        return PlayerPrefsReadResult::kFailed;
    }

    const size_t kChunk = 64 * 1024;
    // The size the descriptor reports, plus one byte, is read first, then one byte to find the end:
    // the buffer grows by what the file holds instead of by zeroed chunks of 64 KiB. A file larger
    // than it said (it grew since) is read on in chunks.
    const size_t expected = info.st_size > 0 && static_cast<uint64_t>(info.st_size) <= maxSize ? static_cast<size_t>(info.st_size) : 0;
    PlayerPrefsReadResult result = PlayerPrefsReadResult::kRead;
    for (;;)
    {
        const size_t used = outBytes.size();
        const size_t room = used < expected ? expected - used + 1 : (used == expected ? 1 : kChunk);
        outBytes.resize(used + room);
        const ssize_t got = calls.read(fd, outBytes.data() + used, room);
        if (got < 0)
        {
            outBytes.resize(used);
            if (errno == EINTR)
                continue;
            outError = "reading it failed: " + ErrorText(errno);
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
    const std::string& backupPath, std::string& outError)
{
    // One temporary name per process, so two processes saving at once never write into one file.
    const std::string temporary = GetPlayerPrefsTempFilePath(path, ::getpid());
    const std::string folder = ParentFolder(path);
    // No link is followed: whatever sits at the temporary name is replaced, never written through.
    const int openFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;

    int fd = calls.open(temporary.c_str(), openFlags, 0600);
    if (fd < 0 && errno == ENOENT)
    {
        // The configuration folder was removed while the game ran.
        if (!CreateLocalFolders(folder, 0700))
        {
            outError = Format("could not create the folder '%s': %s", folder.c_str(), ErrorText(errno).c_str());
            return false;
        }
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
    // Only once the new file is whole on the disk: until then the file at path is the last good one.
    std::string keepProblem;
    if (failedStep == nullptr && !backupPath.empty())
        keepProblem = KeepLastGoodFile(calls, path, backupPath);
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
    // The save itself worked; the copy beside it is one save older than it should be.
    if (!keepProblem.empty())
        WarningString(Format("Player preferences were saved, but the previous ones could not be kept as '%s': %s",
            backupPath.c_str(), keepProblem.c_str()));
    SyncFolder(calls, folder);
    return true;
}

std::string GetPlayerPrefsBackupPath(const std::string& path)
{
    return path + ".bak";
}

std::string GetPlayerPrefsTempFilePath(const std::string& path, pid_t pid)
{
    return Format("%s.%d.tmp", path.c_str(), static_cast<int>(pid));
}

int RemoveStalePlayerPrefsTempFiles(const PlayerPrefsFileCalls& calls, const std::string& path)
{
    const std::string folder = ParentFolder(path);
    const std::string baseName = LastComponent(path);
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be listed is met again, with its real error, by the read or the save.
    if (listing == nullptr)
        return 0;

    // Collected first: removing entries while reading the listing may skip or repeat some.
    std::vector<std::string> stale;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing))
    {
        const pid_t pid = TempFilePid(entry->d_name, baseName);
        if (pid <= 0 || pid == self)
            continue;
        // EPERM means the process exists under another user; only ESRCH proves it gone.
        if (::kill(pid, 0) == -1 && errno == ESRCH)
            stale.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(listing);

    int removed = 0;
    for (const std::string& file : stale)
    {
        // A save writes a plain file; a folder or a link of that name is someone else's.
        struct stat info;
        if (calls.lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Another process starting at the same time may have removed it first.
        if (calls.unlink(file.c_str()) == 0)
            ++removed;
        else if (errno != ENOENT)
            WarningString(Format("Could not remove the stale player preferences temporary file '%s': %s", file.c_str(), ErrorText(errno).c_str()));
    }
    return removed;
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
