// Collects one-job groups on the caller's stack and queues them for the workers in one operation.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

class JobBatchDispatcher
{
public:
    enum
    {
        // Never submit on its own: only KickJobs or the destructor do.
        kBatchSizeManual = -1,
        // Submit after every max(worker count, 1) jobs.
        kBatchSizeWorkerCount = -2,
    };

    // flags: kJobFlagNoDefaultDependency drops the scheduler's default dependency.
    explicit JobBatchDispatcher(int32_t flags = 0, int32_t batchSize = kBatchSizeWorkerCount);
    // Submits whatever is still pending.
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Waits for the fence's old work, then adds one job that runs after dependsOn (or after the
    // dispatcher's default dependency when dependsOn is empty) and stores its fence. Syncing that
    // fence before the batch is submitted runs the job on the waiting thread.
    void ScheduleJob(JobFence& fence, JobFunc jobFunc, void* userData, const JobFence& dependsOn = JobFence());
    void KickJobs();

    int32_t GetPendingJobCount() const { return m_PendingJobCount; }

private:
    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_DefaultDependency;
    int32_t m_BatchSize;
    int32_t m_PendingJobCount;
};
