// Named engine threads on POSIX threads.
#include "Runtime/Core/Threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // Linux refuses thread names longer than 15 bytes plus the terminator.
    const size_t kPlatformThreadNameMax = 15;

    Thread::CreateFunction s_CreateFunction = pthread_create;
}

Thread::Thread()
    : m_Thread()
    , m_HasThread(false)
    , m_DefaultPriority(0)
    , m_ProcessorMask(0)
    , m_UserData(nullptr)
    , m_EntryPoint(nullptr)
    , m_Running(false)
    , m_QuitSignaled(false)
    , m_Priority(kNormalPriority)
    , m_Name(nullptr)
{
}

Thread::~Thread()
{
}

bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int32_t processorMask)
{
    m_QuitSignaled = false;
    m_UserData = userData;
    m_EntryPoint = entry;
    m_ProcessorMask = processorMask;
    // Set before the thread exists, so a body that finishes at once cannot have its clear overwritten.
    m_Running = true;

    pthread_attr_t attributes;
    pthread_attr_t* attributesPtr = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        attributesPtr = &attributes;
    }

    // Held across creation, so a SetPriority call from the new thread blocks until the handle and
    // default priority are filled in, then applies its change itself.
    Mutex::AutoLock lock(m_PriorityLock);
    pthread_t handle;
    int result = s_CreateFunction(&handle, attributesPtr, ThreadMain, this);
    if (attributesPtr != nullptr)
        pthread_attr_destroy(attributesPtr);

    // pthread_create returns its error code directly and leaves errno alone, hence
    // strerror(result).
    if (result != 0)
    {
        m_Running = false;
        ErrorString(Format("Could not start thread '%s' (error %d: %s)", m_Name != nullptr ? m_Name : "", result, strerror(result)));
        return false;
    }

    m_Thread = handle;
    m_HasThread = true;

    int policy = 0;
    sched_param param;
    // The priority the thread was born with becomes what kNormalPriority maps back to later.
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    // Covers a priority chosen before Run, which SetPriority could only record.
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    return true;
}

void* Thread::ThreadMain(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    // Comes before the name string and the entry function, both of which may allocate on this
    // thread.
    GetMemoryManager().ThreadInitialize(0);

    // The processor mask is recorded only: threads are never pinned to processors.
    if (thread->m_Name != nullptr)
    {
        std::string shortName = PlatformThreadName(thread->m_Name);
        pthread_setname_np(pthread_self(), shortName.c_str());
    }

    void* result = thread->m_EntryPoint(thread->m_UserData);

    // Cleared while the thread still has cleanup to do, so IsRunning() being false does not mean
    // it has exited; only the join in WaitForExit shows that.
    thread->m_Running = false;

    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running && signalQuit)
    {
        // Quitting is cooperative: the flag stops nothing by itself, and the join below lasts
        // until the entry function polls it and returns.
        m_QuitSignaled = true;
    }

    if (m_HasThread && pthread_equal(m_Thread, pthread_self()))
        ErrorString(Format("***Thread '%s' tried to join itself!***", m_Name != nullptr ? m_Name : ""));

    // Tests m_HasThread rather than m_Running, because a body that has already finished must still
    // be joined to free its thread resources. Clearing the flag afterwards makes a second call
    // skip the join.
    if (m_HasThread)
    {
        int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
            ErrorString(Format("Error joining threads: %d", result));
        m_Thread = pthread_t();
        m_HasThread = false;
    }
    m_Running = false;
}

void Thread::SignalQuit()
{
    m_QuitSignaled = true;
}

bool Thread::IsRunning() const
{
    return m_Running;
}

bool Thread::IsQuitSignaled() const
{
    return m_QuitSignaled;
}

void Thread::SetPriority(ThreadPriority priority)
{
    Mutex::AutoLock lock(m_PriorityLock);
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_Running && m_HasThread)
        ApplyPriority();
}

// With bounds 1 to 99 and a default of 51, below normal gives 1 + 50 / 2 = 26, high gives 99 and
// low gives 1. Values outside the enum also fall to the minimum.
int32_t Thread::PriorityToPlatform(ThreadPriority priority, int32_t minimum, int32_t maximum, int32_t defaultPriority)
{
    switch (priority)
    {
        case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
        case kNormalPriority: return defaultPriority;
        case kHighPriority: return maximum;
        default: return minimum;
    }
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    int32_t minimum = sched_get_priority_min(policy);
    int32_t maximum = sched_get_priority_max(policy);
    int32_t target = PriorityToPlatform(m_Priority, minimum, maximum, m_DefaultPriority);
    // Under Linux's ordinary time-sharing policy both bounds are 0, so every level maps to 0 and
    // the call ends here.
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    pthread_setschedparam(m_Thread, policy, &param);
}

void Thread::SetName(const char* name)
{
    // Only the pointer is kept, so the string must outlive its use here. ThreadMain reads it once
    // at start, so a later change does not reach the OS.
    m_Name = name;
}

std::string Thread::PlatformThreadName(const char* name)
{
    if (name == nullptr)
        return std::string();
    size_t length = strnlen(name, kPlatformThreadNameMax);
    return std::string(name, length);
}

// 1.5 gives 1 s and 500000000 ns. -0.25 becomes about -1.25 and truncates to -1 s, which Sleep
// rejects. The fraction is cut to whole microseconds before scaling.
void Thread::SleepDuration(double seconds, long& outSeconds, long& outNanoseconds)
{
    // The whole part is taken in single precision, rounding negative values away from zero.
    float single = float(seconds);
    if (single < 0.0f)
        single += -0.99999994f;
    long whole = long(single);
    outSeconds = whole;
    outNanoseconds = long((seconds - double(whole)) * 1000000.0) * 1000;
}

int32_t Thread::GetUsableProcessorCount()
{
    long count = 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Fails when the kernel's mask is larger than cpu_set_t; the count then stays 0 and the online
    // count is used.
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        count = CPU_COUNT(&allowed);
    if (count < 1)
        count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1)
        return 1;
    return count > 4096 ? 4096 : int32_t(count);
}

void Thread::Sleep(double seconds)
{
    long wholeSeconds = 0, nanoseconds = 0;
    SleepDuration(seconds, wholeSeconds, nanoseconds);
    if (wholeSeconds < 0 || nanoseconds < 0)
        return;
    timespec request = { wholeSeconds, nanoseconds };
    timespec remaining;
    // A signal cuts the sleep short; continuing with the remaining time keeps the total near the
    // request instead of starting over.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

pthread_t Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(pthread_t id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

void Thread::SetCreateFunctionForTests(CreateFunction create)
{
    // Passing null restores the real pthread_create.
    s_CreateFunction = create != nullptr ? create : pthread_create;
}
