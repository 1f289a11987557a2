// The job system's entry points: creation and shut-down, scheduling into fences, and waiting.
// Every scheduling call first waits for the work the destination fence still holds.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class JobScheduler;

// Creates the scheduler with min(processor count - 1, 128) workers.
void CreateJobScheduler();
// Creates it with an explicit worker count (clamped to 0..128), for tools and tests.
void CreateJobScheduler(int32_t workerCount);
// Stops the workers (queued worker jobs are dropped), runs what is left for the main thread and frees
// everything. Fences handed out before must not be used afterwards.
void DestroyJobScheduler();
// Only valid while JobSchedulerExists().
JobScheduler& GetJobScheduler();
bool JobSchedulerExists();
// min(processorCount - 1, 128), and no workers on a single processor.
int32_t JobWorkerCountForProcessors(int32_t processorCount);

// Without a scheduler, every schedule call logs an error and runs its jobs at once on the caller.
void ScheduleJob(JobFence& fence, JobFunc jobFunc, void* userData, int32_t flags = kJobTypeWorkerQueue);
void ScheduleJobDepends(JobFence& fence, JobFunc jobFunc, void* userData, const JobFence& dependsOn, int32_t flags = kJobTypeWorkerQueue);
// count jobs sharing function and user data, job i called with index i; combineFunc(userData), if
// any, runs once after the last of them. Count 0 schedules nothing and leaves the fence empty.
void ScheduleJobParallelFor(JobFence& fence, JobForEachFunc jobFunc, void* userData, int32_t count, JobFunc combineFunc, int32_t flags = kJobTypeWorkerQueue);
void ScheduleJobParallelForDepends(JobFence& fence, JobForEachFunc jobFunc, void* userData, int32_t count, const JobFence& dependsOn, JobFunc combineFunc, int32_t flags = kJobTypeWorkerQueue);
// One group of count different jobs. Count 0 schedules nothing and leaves the fence untouched.
void ScheduleDifferentJobs(JobFence& fence, const JobEntry* jobs, int32_t count, int32_t flags = kJobTypeWorkerQueue);
void ScheduleDifferentJobsDepends(JobFence& fence, const JobEntry* jobs, int32_t count, const JobFence& dependsOn, int32_t flags = kJobTypeWorkerQueue);

// Waits for the fence's group, running its jobs on this thread meanwhile, and clears the fence.
void SyncFence(JobFence& fence);
void ClearFenceWithoutSync(JobFence& fence);
// Runs one queued job on the calling thread; false when none ran or there is no scheduler.
bool ExecuteOneJob();
// Main thread: runs one main-thread group; false when there was none.
bool RunOneMainThreadJobGroup();
// Runs queued jobs on the calling thread until none is left queued.
void CompleteAllJobs();
