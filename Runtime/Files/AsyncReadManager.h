// The "AsyncReadManager" thread: performs file reads for other threads in arrival order, keeping up
// to five files open between commands.
#pragma once

#include <atomic>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncFileCache.h"
#include "Runtime/Files/AsyncReadCommand.h"

class AsyncReadManager
{
public:
    // Starts the read thread.
    AsyncReadManager();
    // Lets the thread finish the batch it holds, then fails every command still queued, so that no
    // waiter is left hanging, and closes the cached files.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command. A ReadData command Completed has filled exactly `size` bytes at `buffer`.
    // Once shut-down has begun, or when the thread could not start, the command fails at once.
    void Request(AsyncReadCommand& command);
    // Returns when the command is no longer InProgress; at once for Idle or finished commands.
    void WaitForRequest(AsyncReadCommand& command);
    // A read is about to be requested (a file that exists is being opened): a sleeping read thread
    // is woken now, so that it is polling when the request comes and the caller's first wait does
    // not include its wake-up. Does nothing when the thread is awake.
    void ExpectRequest();
    // Afterwards the manager holds no open stream on the path.
    void CloseFile(const char* path);
    // Afterwards the manager holds no open stream at all: its cached files keep their handlers, so
    // whoever removes a handler or the file system closes them first. Reads still queued then open
    // their files again through what is mounted. From any thread but the read thread.
    void CloseAllFiles();

    bool IsShuttingDown() const;

private:
    typedef std::vector<AsyncReadCommand*, LabelAllocator<AsyncReadCommand*, kMemFile>> CommandList;

    static void* ThreadEntry(void* userData);
    void ThreadLoop();
    void Process(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, AsyncReadStatus status);

    CommandList m_Pending;
    // Guards the pending list, m_ShuttingDown and every command's status and waiting flag.
    mutable Mutex m_Mutex;
    Thread m_Thread;
    Semaphore m_WakeUp;
    AsyncFileCache m_Cache;
    // Whether m_Pending holds commands; written under the mutex, polled by the read thread without it.
    std::atomic<bool> m_HasPending;
    // Set by the read thread, under the mutex, when it is about to sleep on m_WakeUp; cleared by
    // whoever signals it, so the semaphore holds at most the one signal that ends that sleep.
    std::atomic<bool> m_Sleeping;
    bool m_ShuttingDown;
    bool m_ThreadStarted;
};

// The engine's manager: created during initialisation without graphics, destroyed with the
// persistent manager at shut-down; null outside that span.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();
// Closes the engine manager's cached files, when there is a manager.
void CloseAsyncReadFiles();
