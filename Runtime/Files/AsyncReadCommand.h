// One request to the asynchronous read manager, owned by its caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/Threads/Semaphore.h"

class File;

enum class AsyncReadStatus : int32_t
{
    Completed = 0,
    // Queued or being processed.
    InProgress = 1,
    // The bytes are not usable.
    Failed = 2,
    // Constructed, never queued.
    Idle = 3,
};

enum class AsyncReadKind : int32_t
{
    ReadData = 0,
    // Close the cached file of `path`.
    CloseFile = 1,
    CloseAllFiles = 2,
};

// The owner fills path, buffer, size and offset, and must neither touch them nor destroy the command
// while it is InProgress. A command may be requested again once it completed.
struct AsyncReadCommand
{
    AsyncReadCommand();
    ~AsyncReadCommand();
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    AsyncReadStatus GetStatus() const { return status.load(); }

    std::string path;
    void* buffer;
    uint64_t size;
    uint64_t offset;
    // For a ReadData command, a file the owner has already opened on `path` for reading, or null.
    // The read thread takes it into its open files instead of opening the path again (or closes it
    // when the path is open there already); it stays with the owner when the command fails before
    // the thread takes it up (the manager not running), so the owner checks it once the command has
    // finished.
    File* openedFile;
    // Written under the manager's mutex; atomic so that a waiter may test it without the mutex and
    // then see the bytes the read thread stored before completing.
    std::atomic<AsyncReadStatus> status;
    AsyncReadKind kind;
    // Set while a thread waits for this command; changed under the manager's mutex, atomic so that it
    // can be observed from outside.
    std::atomic<bool> waiting;
    Semaphore doneSignal;
};
