// The small value types every file handler shares: errors, open modes and seek origins.
#pragma once

#include <cstdint>

// The last error an operation leaves in its entry; the numbers are part of the stored entry layout.
enum class FileError : uint8_t
{
    None = 0,
    NotFound = 1,
    AccessDenied = 9,
    // Also set by the move and copy logic when two entries are served by different handlers.
    OtherHandler = 10,
    OtherError = 14,
};

enum class FileOpenMode : int32_t
{
    Read = 0,
    // Create or truncate.
    Write = 1,
    // An existing file; created when missing.
    ReadWrite = 2,
    // Positioned at the end.
    Append = 3,
};

// Handlers treat any value outside these three as Begin.
enum class SeekOrigin : int32_t
{
    Begin = 1,
    Current = 2,
    End = 3,
};

// Flags of File::Open; the handlers receive only kFileOpenFlagExclusiveLock.
enum FileOpenFlags : uint32_t
{
    kFileOpenFlagNone = 0,
    // Up to five attempts with 0.2 seconds of sleep before each new one.
    kFileOpenFlagRetry = 1 << 1,
    // Holds an exclusive advisory lock (flock) on the file for as long as it stays open, so that
    // FileSystem::IsLocked reports it here and in other processes; the open fails when another
    // holder has it. Handlers without such locks ignore it. The only flag handlers receive.
    kFileOpenFlagExclusiveLock = 1 << 2,
};

// Fixed capacity of every stored path, terminator included. Longer paths are refused with a logged
// error rather than cut, because a cut path names a different file.
enum : uint32_t
{
    kFilePathCapacity = 1040,
    kFileMaxPathLength = kFilePathCapacity - 1,
};

// Translation of errno after a failing POSIX call.
FileError FileErrorFromErrno(int error);
