// The disk side of the preferences file: reading it whole, replacing it atomically while keeping
// the file it replaces as the last good copy, moving a damaged one aside and clearing temporary
// files that killed saves left behind. The system calls come through a table so tests can make any
// step fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Each entry behaves like the POSIX call of its name (-1 and errno on failure).
struct PlayerPrefsFileCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*lstat)(const char* path, struct stat* info);
};

// The real system calls.
const PlayerPrefsFileCalls& GetSystemPlayerPrefsFileCalls();

enum class PlayerPrefsReadResult
{
    kRead,
    kMissing,
    kTooLarge,
    kFailed,
};

// The whole file into outBytes, reading no more than maxSize + 1 bytes. kMissing also when a folder on
// the way is a file, as no preferences file can be there either. On kFailed outError says which step
// failed and why.
PlayerPrefsReadResult ReadPlayerPrefsFile(const PlayerPrefsFileCalls& calls, const std::string& path, size_t maxSize,
    std::vector<uint8_t>& outBytes, std::string& outError);

// Writes the bytes to a temporary file beside path, flushes it to the disk and renames it over path,
// so path holds either the old or the new contents whatever happens. When backupPath is not empty,
// the file path held until then becomes backupPath just before the rename (a second name of the
// same file, so path never goes missing); a failure of that step is a warning and the save goes on.
// On failure the temporary file is removed, path is untouched and outError says which step failed
// and why.
bool ReplacePlayerPrefsFile(const PlayerPrefsFileCalls& calls, const std::string& path, const uint8_t* data, size_t size,
    const std::string& backupPath, std::string& outError);

// Where the file a save replaced is kept: path + ".bak".
std::string GetPlayerPrefsBackupPath(const std::string& path);

// The temporary file a save by process pid writes before renaming it over path.
std::string GetPlayerPrefsTempFilePath(const std::string& path, pid_t pid);

// Removes the temporary files of path (see GetPlayerPrefsTempFilePath) whose process no longer exists.
// Those of live processes, this process included, may be saves in progress and are kept; nothing
// else in the folder is touched. Returns how many were removed; a removal that fails is a warning.
int RemoveStalePlayerPrefsTempFiles(const PlayerPrefsFileCalls& calls, const std::string& path);

// Renames path to the first free name of path + ".corrupt", ".corrupt.2", ".corrupt.3" ..., never
// over an existing file. The new name in outAsidePath, or false with the reason.
bool SetPlayerPrefsFileAside(const PlayerPrefsFileCalls& calls, const std::string& path, std::string& outAsidePath,
    std::string& outError);
