// Tests of the batch dispatcher: when batches are submitted, waits before submission, dependencies.
#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "tests/Runtime/Core/Jobs/JobTestFixture.h"

// Without workers, whether a job reached the worker queue is visible through ExecuteOneJob.
TEST(JobBatchDispatcher, SubmitsWhenTheBatchSizeIsReachedOrWhenKickedOrDestroyed)
{
    // With no worker threads the counter changes only when this thread runs a job, so exact values
    // can be checked at each step.
    CreateJobScheduler(0);
    std::atomic<int> counter(0);
    JobFence fences[3];

    {
        JobBatchDispatcher manual(0, JobBatchDispatcher::kBatchSizeManual);
        // Each job gets a fence of its own, since scheduling into a fence that is still in use
        // would wait for its job and run it early.
        for (JobFence& fence : fences)
            manual.ScheduleJob(fence, IncrementCounter, &counter);
        EXPECT_EQ(3, manual.GetPendingJobCount());
        EXPECT_FALSE(ExecuteOneJob()) << "a manual batch submits nothing by itself";
        EXPECT_EQ(0, counter.load());
        manual.KickJobs();
        EXPECT_EQ(0, manual.GetPendingJobCount());
        // The kick only hands the jobs over. With no workers they run here, on the calling thread.
        CompleteAllJobs();
        EXPECT_EQ(3, counter.load());
    }

    {
        JobBatchDispatcher pairs(0, 2);
        pairs.ScheduleJob(fences[0], IncrementCounter, &counter);
        EXPECT_FALSE(ExecuteOneJob());
        pairs.ScheduleJob(fences[1], IncrementCounter, &counter);
        EXPECT_EQ(0, pairs.GetPendingJobCount());
        CompleteAllJobs();
        EXPECT_EQ(5, counter.load());
        pairs.ScheduleJob(fences[2], IncrementCounter, &counter);
        // This job stays pending on purpose, to give the destructor something to submit at the end
        // of the scope.
        EXPECT_EQ(1, pairs.GetPendingJobCount());
    }
    // The destructor submitted the odd one out.
    CompleteAllJobs();
    EXPECT_EQ(6, counter.load());

    {
        // The default size is max(worker count, 1): every job goes at once here.
        JobBatchDispatcher byWorkers;
        byWorkers.ScheduleJob(fences[0], IncrementCounter, &counter);
        EXPECT_EQ(0, byWorkers.GetPendingJobCount());
    }
    CompleteAllJobs();
    EXPECT_EQ(7, counter.load());
    // The jobs have finished, but the fences still refer to them, so they are synced while the
    // scheduler exists.
    for (JobFence& fence : fences)
        SyncFence(fence);
    DestroyJobScheduler();
}

class JobBatchDispatcherWorkers : public JobWorkersTest
{
};
ORVIX_INSTANTIATE_JOB_WORKERS(JobBatchDispatcherWorkers);

TEST_P(JobBatchDispatcherWorkers, WaitingBeforeTheKickRunsTheJobOnce)
{
    std::atomic<int> counter(0);
    JobFence fence;
    // A manual batch never submits by itself, so before the kick only a wait can get a job run.
    JobBatchDispatcher batch(0, JobBatchDispatcher::kBatchSizeManual);
    batch.ScheduleJob(fence, IncrementCounter, &counter);
    SyncFence(fence);
    EXPECT_EQ(1, counter.load());

    // Scheduling into a fence of the batch waits for it even though the batch is not submitted.
    JobFence second;
    batch.ScheduleJob(second, IncrementCounter, &counter);
    // Reusing the fence first completes the job scheduled into it on the line above. The counter
    // is then 2, one for each finished job, while this new job is still pending.
    batch.ScheduleJob(second, IncrementCounter, &counter);
    EXPECT_EQ(2, counter.load());

    // The batch was given three jobs and waiters have already run two of them. The kick may add
    // only the third, so the total is 3 and not 5.
    batch.KickJobs();
    SyncFence(second);
    CompleteAllJobs();
    EXPECT_EQ(3, counter.load()) << "a job already run by a waiter must not run again after the kick";
}

TEST_P(JobBatchDispatcherWorkers, BatchedJobsRunAfterTheirDependencies)
{
    struct Data
    {
        int32_t produced[32];
        int32_t consumed[32];
        // A job receives a single pointer, so a slot bundles the shared data with the index to
        // work on. The slots live inside the data and so outlast the jobs.
        struct Slot
        {
            Data* data;
            int32_t index;
        } slots[32];

        static void Produce(void* userData, uint32_t index) { static_cast<Data*>(userData)->produced[index] = int32_t(index) * 3; }
        static void Consume(void* userData)
        {
            Slot* slot = static_cast<Slot*>(userData);
            slot->data->consumed[slot->index] = slot->data->produced[slot->index] + 1;
        }
    };
    Data data = {};
    JobFence produced;
    ScheduleJobParallelFor(produced, Data::Produce, &data, 32, nullptr);

    JobFence consumed[32];
    {
        // With 32 jobs in batches of 5, six batches go out during the loop and the destructor
        // submits the last two jobs. The scope must therefore end before the fences are synced.
        JobBatchDispatcher batch(0, 5);
        for (int32_t i = 0; i < 32; ++i)
        {
            data.slots[i] = Data::Slot{ &data, i };
            // Each consumer depends on the whole producing loop. If it ran too early it would read
            // the initial zero, and slot 5 would give 1 instead of 5 * 3 + 1 = 16.
            batch.ScheduleJob(consumed[i], Data::Consume, &data.slots[i], produced);
        }
    }
    for (JobFence& fence : consumed)
        SyncFence(fence);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(i * 3 + 1, data.consumed[i]) << "slot " << i;
    SyncFence(produced);
}
