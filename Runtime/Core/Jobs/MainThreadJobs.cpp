// The queue of main-thread job objects.
#include "Runtime/Core/Jobs/MainThreadJobs.h"

#include <deque>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
    typedef std::deque<MainThreadJob*, LabelAllocator<MainThreadJob*, kMemJobScheduler> > MainThreadJobQueue;

    // Made on first use, so a static constructor elsewhere may queue before this file's statics run.
    Mutex& GetQueueMutex()
    {
        static Mutex s_Mutex;
        return s_Mutex;
    }

    MainThreadJobQueue& GetQueue()
    {
        static MainThreadJobQueue s_Queue;
        return s_Queue;
    }
}

void QueueMainThreadJob(MainThreadJob* job)
{
    if (job == nullptr)
        return;
    Mutex::AutoLock lock(GetQueueMutex());
    GetQueue().push_back(job);
}

void ExecuteMainThreadJobs()
{
    MainThreadJobQueue jobs;
    {
        Mutex::AutoLock lock(GetQueueMutex());
        jobs.swap(GetQueue());
    }
    // Outside the lock: a job may queue more work (it runs next time).
    for (MainThreadJob* job : jobs)
    {
        job->Execute();
        delete job;
    }
}
