// The read thread's loop, requests and waits, and shut-down of the asynchronous read manager.
#include "Runtime/Files/AsyncReadManager.h"

#include <atomic>
#include <chrono>
#include <sched.h>

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const size_t kReservedCommands = 16;

    std::atomic<AsyncReadManager*> s_AsyncReadManager(nullptr);

    // A block read takes about a microsecond, a sleep and wake-up several: both sides of a hand-off
    // poll this long before they sleep. Only where the two threads can run at once.
    const std::chrono::microseconds kSpinTime(40);
    // The read thread waits out longer gaps after longer runs of requests: a reader that took many
    // blocks in a row is parsing between them (or a large object table, for a fraction of a
    // millisecond) and comes back, and its next block should not wait for a wake-up; one that asked
    // once mostly does not come back. Each run of this many requests adds one spin time, up to the
    // longest poll, which bounds the polling that follows the end of a load.
    const size_t kRequestsPerSpinTime = 16;
    const std::chrono::microseconds kLongestIdlePoll(1000);

    std::chrono::microseconds IdlePollTime(size_t requestsSinceSleep)
    {
        const size_t spins = 1 + requestsSinceSleep / kRequestsPerSpinTime;
        return spins >= size_t(kLongestIdlePoll / kSpinTime) ? kLongestIdlePoll : kSpinTime * static_cast<long>(spins);
    }

    bool CanSpin()
    {
        static const bool s_CanSpin = Thread::GetUsableProcessorCount() > 1;
        return s_CanSpin;
    }

    inline void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        __asm__ __volatile__("yield");
#endif
    }

    // Polls until `done` answers true or the spin time has passed; returns the last answer.
    template <typename Done>
    bool SpinUntil(Done done, std::chrono::microseconds spinTime = kSpinTime)
    {
        if (done() || !CanSpin())
            return done();
        const auto deadline = std::chrono::steady_clock::now() + spinTime;
        for (;;)
        {
            for (int i = 0; i < 16; ++i)
            {
                if (done())
                    return true;
                CpuRelax();
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return done();
            // On a busy machine the other thread may be waiting for this very core.
            sched_yield();
        }
    }
}

AsyncReadManager::AsyncReadManager()
    : m_HasPending(false)
    , m_Sleeping(false)
    , m_ShuttingDown(false)
    , m_ThreadStarted(false)
{
    m_Pending.reserve(kReservedCommands);
    m_WakeUp.Create();
    m_Thread.SetName("AsyncReadManager");
    m_ThreadStarted = m_Thread.Run(ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // The quit flag goes first: the thread tests it after its batch, and IsShuttingDown tells anyone
    // watching that the thread will not take another one.
    m_Thread.SignalQuit();
    {
        Mutex::AutoLock lock(m_Mutex);
        m_ShuttingDown = true;
    }
    m_WakeUp.Signal();
    if (m_ThreadStarted)
        m_Thread.WaitForExit();

    CommandList abandoned;
    {
        Mutex::AutoLock lock(m_Mutex);
        abandoned.swap(m_Pending);
    }
    for (AsyncReadCommand* command : abandoned)
        Complete(*command, AsyncReadStatus::Failed);

    m_Cache.CloseAllFiles();
    m_WakeUp.Destroy();
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    FrameTraceMark("AsyncReadManager::Request");
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_ShuttingDown && m_ThreadStarted)
        {
            command.status.store(AsyncReadStatus::InProgress);
            m_Pending.push_back(&command);
            m_HasPending.store(true, std::memory_order_release);
            // Only a thread that sleeps is signalled: one that polls takes the command from the
            // list, and a signal it never waited for would later cut one of its sleeps short.
            if (m_Sleeping.exchange(false))
                m_WakeUp.Signal();
            return;
        }
        // Nobody would ever complete it: fail it now so the caller's wait returns.
        command.status.store(AsyncReadStatus::Failed);
    }
    ErrorString(Format("The asynchronous read manager is not running; the read of %s failed", command.path.c_str()));
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& command)
{
    if (SpinUntil([&command] { return command.status.load() != AsyncReadStatus::InProgress; }))
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (command.status.load() != AsyncReadStatus::InProgress)
            return;
        command.waiting.store(true);
    }
    // The completion signals only while `waiting` is set, and it is set under the mutex the
    // completion takes, so a completion between the test and this wait is not lost. The completion
    // also clears the flag: once woken, this thread must not touch the manager again, because the
    // wake-up may come from the manager's own shut-down.
    command.doneSignal.WaitForSignal();
}

void AsyncReadManager::ExpectRequest()
{
    // Whoever clears the flag signals, so the thread is woken once whether this hint or a request
    // comes first; the hint alone finds an empty list, and the thread polls a while before it sleeps.
    if (m_Sleeping.exchange(false))
        m_WakeUp.Signal();
}

void AsyncReadManager::CloseFile(const char* path)
{
    AsyncReadCommand command;
    command.path = path != nullptr ? path : "";
    command.kind = AsyncReadKind::CloseFile;
    Request(command);
    WaitForRequest(command);
}

void AsyncReadManager::CloseAllFiles()
{
    {
        // The destructor closes them after the thread has ended; no thread ever opened any.
        Mutex::AutoLock lock(m_Mutex);
        if (m_ShuttingDown || !m_ThreadStarted)
            return;
    }
    AsyncReadCommand command;
    command.kind = AsyncReadKind::CloseAllFiles;
    Request(command);
    WaitForRequest(command);
}

bool AsyncReadManager::IsShuttingDown() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ShuttingDown;
}

void* AsyncReadManager::ThreadEntry(void* userData)
{
    static_cast<AsyncReadManager*>(userData)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    CommandList batch;
    batch.reserve(kReservedCommands);
    size_t requestsSinceSleep = 0;
    while (!m_Thread.IsQuitSignaled())
    {
        // A reader usually asks for its next block right after this batch: catching that request
        // without sleeping saves both threads a wake-up. Requests taken this way signal nothing, so
        // after a long run of them the thread still sleeps once its poll finds nothing.
        const auto pending = [this] { return m_HasPending.load(std::memory_order_acquire) || m_Thread.IsQuitSignaled(); };
        if (!SpinUntil(pending, IdlePollTime(requestsSinceSleep)))
        {
            bool sleep;
            {
                // Under the mutex, so a request either is seen here or sees the flag and signals.
                Mutex::AutoLock lock(m_Mutex);
                sleep = m_Pending.empty() && !m_ShuttingDown;
                if (sleep)
                    m_Sleeping.store(true);
            }
            if (sleep)
            {
                m_WakeUp.WaitForSignal();
                requestsSinceSleep = 0;
            }
        }
        {
            Mutex::AutoLock lock(m_Mutex);
            batch.swap(m_Pending);
            m_HasPending.store(false, std::memory_order_relaxed);
        }
        requestsSinceSleep += batch.size();
        for (AsyncReadCommand* command : batch)
            Process(*command);
        batch.clear();
    }
}

void AsyncReadManager::Process(AsyncReadCommand& command)
{
    switch (command.kind)
    {
        case AsyncReadKind::CloseAllFiles:
            m_Cache.CloseAllFiles();
            Complete(command, AsyncReadStatus::Completed);
            return;
        case AsyncReadKind::CloseFile:
            m_Cache.CloseFile(command.path);
            Complete(command, AsyncReadStatus::Completed);
            return;
        case AsyncReadKind::ReadData:
        {
            FrameTraceMark("AsyncReadManager::Process");
            File* file = command.openedFile != nullptr ? m_Cache.GetFile(command.path, *command.openedFile) : m_Cache.GetFile(command.path);
            const bool complete = file != nullptr && file->ReadAt(command.offset, command.buffer, command.size) == command.size;
            Complete(command, complete ? AsyncReadStatus::Completed : AsyncReadStatus::Failed);
            return;
        }
    }
    Complete(command, AsyncReadStatus::Failed);
}

void AsyncReadManager::Complete(AsyncReadCommand& command, AsyncReadStatus status)
{
    Mutex::AutoLock lock(m_Mutex);
    // Read before the status is published: a caller that sees the new status without the mutex may
    // destroy the command at once. One that waits cannot, until the signal below wakes it.
    const bool waiting = command.waiting.load();
    if (waiting)
        command.waiting.store(false);
    command.status.store(status);
    if (waiting)
        command.doneSignal.Signal();
}

void CreateAsyncReadManager()
{
    if (s_AsyncReadManager.load() != nullptr)
    {
        ErrorString("The asynchronous read manager exists already");
        return;
    }
    s_AsyncReadManager.store(ORVIX_NEW(AsyncReadManager, kMemFile)());
}

void DestroyAsyncReadManager()
{
    AsyncReadManager* manager = s_AsyncReadManager.exchange(nullptr);
    ORVIX_DELETE(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_AsyncReadManager.load();
}

void CloseAsyncReadFiles()
{
    if (AsyncReadManager* manager = s_AsyncReadManager.load())
        manager->CloseAllFiles();
}
