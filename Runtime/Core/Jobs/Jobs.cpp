// The job system's entry points over the one process-wide scheduler.
#include "Runtime/Core/Jobs/Jobs.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
    // Written only by engine start-up and clean-up on the main thread, while no job runs.
    JobScheduler* s_JobScheduler = nullptr;

    // The flag is a modifier and not a type, so it must be gone before the value is read as one: 6
    // (kJobTypeMainThread with the flag) becomes 4, and 2 becomes 0, kJobTypeWorkerQueue.
    inline int32_t GroupType(int32_t flags)
    {
        return flags & ~int32_t(kJobFlagNoDefaultDependency);
    }

    // The default dependency stands for no dependency, so kJobFlagNoDefaultDependency changes what the
    // group records but never what it waits for.
    inline const JobFence& ResolveDependency(JobScheduler& scheduler, const JobFence& dependsOn, int32_t flags)
    {
        // Static because the function returns a reference, which has to stay valid after the
        // return.
        static const JobFence kNoDependency;
        // An explicit dependency wins whatever the flag says; the flag only decides what an empty
        // one turns into.
        if (!dependsOn.IsEmpty())
            return dependsOn;
        return (flags & kJobFlagNoDefaultDependency) != 0 ? kNoDependency : scheduler.GetDefaultDependency();
    }

    // Scheduling before the job system exists is a start-up ordering error; the work still gets done.
    void ReportNoScheduler()
    {
        ErrorString("Jobs were scheduled while no job scheduler exists; they run at once on the calling thread");
    }

    void ScheduleSingleJob(JobFence& fence, JobFunc jobFunc, void* userData, const JobFence& dependsOn, int32_t flags)
    {
        // Copied before the sync: a caller may pass the same fence as destination and dependency,
        // and SyncFence would empty it through the reference.
        JobFence dependency = dependsOn;
        SyncFence(fence);
        if (s_JobScheduler == nullptr)
        {
            ReportNoScheduler();
            // The fence was emptied by the sync above and stays empty, since the job is finished
            // when this call returns.
            jobFunc(userData);
            return;
        }
        JobScheduler& scheduler = *s_JobScheduler;
        uint32_t first = 0;
        JobGroup* group = scheduler.CreateGroup(1, ResolveDependency(scheduler, dependency, flags), first);
        JobNode& node = scheduler.GetNode(first);
        node.function.single = jobFunc;
        node.userData = userData;
        // Without kJobIndexForEachBit the node counts as a plain job, matching the function.single
        // member filled above.
        node.indexWord = 0;
        // Comes last: once the group is scheduled another thread may run the node, so function,
        // user data and index must be in place.
        scheduler.ScheduleGroup(fence, group, first, GroupType(flags));
    }

    void ScheduleDifferent(JobFence& fence, const JobEntry* jobs, int32_t count, const JobFence& dependsOn, int32_t flags)
    {
        // Returns ahead of the sync, so the fence keeps its work. ScheduleJobParallelForDepends
        // syncs first and leaves the fence empty for the same count.
        if (count <= 0)
            return;
        JobFence dependency = dependsOn;
        SyncFence(fence);
        if (s_JobScheduler == nullptr)
        {
            ReportNoScheduler();
            for (int32_t i = 0; i < count; ++i)
                jobs[i].function(jobs[i].userData);
            return;
        }
        JobScheduler& scheduler = *s_JobScheduler;
        uint32_t first = 0;
        JobGroup* group = scheduler.CreateGroup(count, ResolveDependency(scheduler, dependency, flags), first);
        uint32_t job = first;
        for (int32_t i = 0; i < count; ++i)
        {
            JobNode& node = scheduler.GetNode(job);
            node.function.single = jobs[i].function;
            node.userData = jobs[i].userData;
            node.indexWord = 0;
            // Follows the chain CreateGroup handed out, as node indices need not be consecutive.
            // Relaxed is enough while the group is not yet scheduled. The value read in the last
            // round is not used.
            job = node.next.load(std::memory_order_relaxed);
        }
        scheduler.ScheduleGroup(fence, group, first, GroupType(flags));
    }
}

// One processor is left for the thread that schedules: 8 processors give 7 workers, 1 gives 0, and
// 200 give 199, which is cut to 128.
int32_t JobWorkerCountForProcessors(int32_t processorCount)
{
    int32_t workers = processorCount - 1;
    if (workers < 0)
        return 0;
    return workers > kMaxJobWorkerCount ? int32_t(kMaxJobWorkerCount) : workers;
}

void CreateJobScheduler()
{
    CreateJobScheduler(JobWorkerCountForProcessors(Thread::GetUsableProcessorCount()));
}

void CreateJobScheduler(int32_t workerCount)
{
    // The existing scheduler stays as it is, with its own worker count; the new count is ignored.
    if (s_JobScheduler != nullptr)
    {
        ErrorString("The job scheduler already exists");
        return;
    }
    if (workerCount < 0)
        workerCount = 0;
    if (workerCount > kMaxJobWorkerCount)
        workerCount = kMaxJobWorkerCount;
    s_JobScheduler = ORVIX_NEW(JobScheduler, kMemJobScheduler)(workerCount);
}

void DestroyJobScheduler()
{
    if (s_JobScheduler == nullptr)
        return;
    // The pointer stays set during shutdown, so main-thread work that runs in it can still reach
    // the scheduler through these functions. It is cleared only after the delete.
    s_JobScheduler->Shutdown(kJobQuitNow);
    ORVIX_DELETE(s_JobScheduler, kMemJobScheduler);
    s_JobScheduler = nullptr;
}

JobScheduler& GetJobScheduler()
{
    return *s_JobScheduler;
}

bool JobSchedulerExists()
{
    return s_JobScheduler != nullptr;
}

void ScheduleJob(JobFence& fence, JobFunc jobFunc, void* userData, int32_t flags)
{
    // The empty fence lets ResolveDependency choose between the default dependency and none.
    ScheduleSingleJob(fence, jobFunc, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc jobFunc, void* userData, const JobFence& dependsOn, int32_t flags)
{
    ScheduleSingleJob(fence, jobFunc, userData, dependsOn, flags);
}

void ScheduleJobParallelFor(JobFence& fence, JobForEachFunc jobFunc, void* userData, int32_t count, JobFunc combineFunc, int32_t flags)
{
    ScheduleJobParallelForDepends(fence, jobFunc, userData, count, JobFence(), combineFunc, flags);
}

void ScheduleJobParallelForDepends(JobFence& fence, JobForEachFunc jobFunc, void* userData, int32_t count, const JobFence& dependsOn, JobFunc combineFunc, int32_t flags)
{
    // Same reason as in ScheduleSingleJob: fence and dependsOn may be one object.
    JobFence dependency = dependsOn;
    SyncFence(fence);
    if (count <= 0)
        return;
    if (s_JobScheduler == nullptr)
    {
        ReportNoScheduler();
        for (int32_t i = 0; i < count; ++i)
            jobFunc(userData, uint32_t(i));
        if (combineFunc != nullptr)
            combineFunc(userData);
        return;
    }
    JobScheduler& scheduler = *s_JobScheduler;
    uint32_t first = 0;
    JobGroup* group = scheduler.CreateGroup(count, ResolveDependency(scheduler, dependency, flags), first);
    uint32_t job = first;
    for (int32_t i = 0; i < count; ++i)
    {
        JobNode& node = scheduler.GetNode(job);
        node.function.forEach = jobFunc;
        node.userData = userData;
        // The loop index shares the word with the bit that marks function.forEach as the member in
        // use; job 5 stores 5 | kJobIndexForEachBit.
        node.indexWord = uint32_t(i) | kJobIndexForEachBit;
        job = node.next.load(std::memory_order_relaxed);
    }
    // Set before scheduling, because the group's last job may finish before ScheduleGroup even
    // returns.
    scheduler.SetCombine(group, combineFunc, userData);
    scheduler.ScheduleGroup(fence, group, first, GroupType(flags));
}

void ScheduleDifferentJobs(JobFence& fence, const JobEntry* jobs, int32_t count, int32_t flags)
{
    ScheduleDifferent(fence, jobs, count, JobFence(), flags);
}

void ScheduleDifferentJobsDepends(JobFence& fence, const JobEntry* jobs, int32_t count, const JobFence& dependsOn, int32_t flags)
{
    ScheduleDifferent(fence, jobs, count, dependsOn, flags);
}

void SyncFence(JobFence& fence)
{
    // The tag goes along with the group so that a fence whose group was recycled does not wait for
    // the group's new use.
    if (fence.group != nullptr && s_JobScheduler != nullptr)
        s_JobScheduler->WaitForGroup(fence.group, fence.tag);
    // Cleared on every path, so a second sync of the same fence returns at once.
    fence = JobFence();
}

// The work still runs, but the caller can no longer wait for it through this fence, so the user
// data must outlive the jobs by other means.
void ClearFenceWithoutSync(JobFence& fence)
{
    fence = JobFence();
}

bool ExecuteOneJob()
{
    return s_JobScheduler != nullptr && s_JobScheduler->ExecuteOneJob();
}

bool RunOneMainThreadJobGroup()
{
    return s_JobScheduler != nullptr && s_JobScheduler->RunOneMainThreadJobGroup();
}

void CompleteAllJobs()
{
    if (s_JobScheduler == nullptr)
        return;
    // Also picks up jobs queued by the ones it runs. It waits on no fence, so a job that another
    // thread has already taken may still be running afterwards.
    while (s_JobScheduler->ExecuteOneJob())
    {
    }
}
