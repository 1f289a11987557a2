// Batches of one-job groups queued with a single queue operation.
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"

JobBatchDispatcher::JobBatchDispatcher(int32_t flags, int32_t batchSize)
    : m_FirstGroup(nullptr)
    , m_LastGroup(nullptr)
    , m_DefaultDependency()
    , m_BatchSize(batchSize)
    , m_PendingJobCount(0)
{
    bool exists = JobSchedulerExists();
    if (exists && (flags & kJobFlagNoDefaultDependency) == 0)
        m_DefaultDependency = GetJobScheduler().GetDefaultDependency();
    if (m_BatchSize == kBatchSizeWorkerCount)
    {
        int32_t workers = exists ? GetJobScheduler().GetWorkerCount() : 0;
        m_BatchSize = workers > 1 ? workers : 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc jobFunc, void* userData, const JobFence& dependsOn)
{
    if (!JobSchedulerExists())
    {
        // Runs it at once, with the error the plain entry point reports.
        ScheduleJobDepends(fence, jobFunc, userData, dependsOn);
        return;
    }

    JobFence dependency = dependsOn.IsEmpty() ? m_DefaultDependency : dependsOn;
    SyncFence(fence);

    JobScheduler& scheduler = GetJobScheduler();
    uint32_t first = 0;
    JobGroup* group = scheduler.CreateGroup(1, dependency, first);
    JobNode& job = scheduler.GetNode(first);
    job.function.single = jobFunc;
    job.userData = userData;
    job.indexWord = 0;

    // Pending with the queue's reference already taken, so a wait before the kick claims and runs it
    // and the group stays alive until the kicked node is taken off the queue.
    uint32_t node = scheduler.PrepareQueuedGroup(fence, group, first);
    if (m_LastGroup != nullptr)
        scheduler.GetNode(m_LastGroup->node).next.store(node, std::memory_order_relaxed);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    ++m_PendingJobCount;

    if (m_BatchSize != kBatchSizeManual && m_PendingJobCount >= m_BatchSize)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_PendingJobCount == 0)
        return;

    JobScheduler& scheduler = GetJobScheduler();
    uint32_t firstNode = m_FirstGroup->node;
    uint32_t lastNode = m_LastGroup->node;

    // Jobs that a waiter already ran need no worker.
    int32_t jobCount = 0;
    for (uint32_t node = firstNode;; node = scheduler.GetNode(node).next.load(std::memory_order_relaxed))
    {
        JobGroup* group = scheduler.GetNode(node).group.load(std::memory_order_relaxed);
        jobCount += __atomic_load_n(&group->count, __ATOMIC_SEQ_CST) & kJobCountMask;
        if (node == lastNode)
            break;
    }

    scheduler.EnqueueWorkerGroups(firstNode, lastNode, jobCount);
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_PendingJobCount = 0;
}
