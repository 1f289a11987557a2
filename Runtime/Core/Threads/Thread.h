// Named engine threads on POSIX threads. Every engine thread starts through this class.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"

enum ThreadPriority : int32_t
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. Returns false (after logging) when the platform refuses to create it;
    // the running flag is then clear, so no owner waits on a thread that never started.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int32_t processorMask = -1);
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsRunning() const;
    bool IsQuitSignaled() const;

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }
    int32_t GetDefaultPriority() const { return m_DefaultPriority; }

    // The full name stays in the engine's record; the OS gets at most 15 characters (Linux limit).
    void SetName(const char* name);
    const char* GetName() const { return m_Name; }

    pthread_t GetHandle() const { return m_Thread; }

    static void Sleep(double seconds);
    // The processors this process may run on (its affinity mask, which a pinned or containerised
    // process narrows), 1 to 4096; the machine's online count when the mask cannot be read.
    static int32_t GetUsableProcessorCount();
    static pthread_t GetCurrentThreadID();
    static bool EqualsCurrentThreadID(pthread_t id);

    // Priority a ThreadPriority maps to, given the policy's bounds and the thread's default.
    static int32_t PriorityToPlatform(ThreadPriority priority, int32_t minimum, int32_t maximum, int32_t defaultPriority);
    // Shortened OS name for a full thread name (first 15 bytes).
    static std::string PlatformThreadName(const char* name);
    // Seconds and nanoseconds that Sleep hands to nanosleep.
    static void SleepDuration(double seconds, long& outSeconds, long& outNanoseconds);

    // Test seam: replaces pthread_create so a refusal can be simulated.
    typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static void SetCreateFunctionForTests(CreateFunction create);

private:
    static void* ThreadMain(void* data);
    void ApplyPriority();

    pthread_t m_Thread;
    bool m_HasThread;
    int32_t m_DefaultPriority;
    int32_t m_ProcessorMask;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    // Written by one side and polled by the other; sequentially consistent, so every write is
    // followed by a full barrier.
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitSignaled;
    ThreadPriority m_Priority;
    const char* m_Name;
    // Holds the handle, the default priority and the priority together: the new thread may set its
    // own priority while Run is still filling them in.
    Mutex m_PriorityLock;
};
