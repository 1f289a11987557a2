// Tests of fence lists: one fence completes several parallel-for groups, growth, and misuse.
#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Core/Jobs/JobFenceList.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "tests/Runtime/Core/Jobs/JobTestFixture.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Records what happened to one parallel loop. The counters are atomic because several workers
    // may run its jobs at the same time.
    struct Loop
    {
        std::atomic<int> jobs{ 0 };
        std::atomic<int> combines{ 0 };
        // Starts at -1, so a combine that never ran can be told from one that saw no finished job.
        int32_t jobsSeenByCombine = -1;

        static void Job(void* userData, uint32_t) { static_cast<Loop*>(userData)->jobs.fetch_add(1); }
        static void Combine(void* userData)
        {
            Loop* loop = static_cast<Loop*>(userData);
            // Takes the count at the moment the combine runs. If it ran before the last job, the
            // value would be below the loop's job count. The test reads this plain field only
            // after syncing the fence.
            loop->jobsSeenByCombine = loop->jobs.load();
            loop->combines.fetch_add(1);
        }
    };
}

class JobFenceListWorkers : public JobWorkersTest
{
};
ORVIX_INSTANTIATE_JOB_WORKERS(JobFenceListWorkers);

TEST_P(JobFenceListWorkers, OneFenceCompletesEveryListedLoop)
{
    // Capacity 1 with four loops also makes the list grow.
    const int32_t kCapacities[] = { 4, 1 };
    for (int32_t capacity : kCapacities)
    {
        // The counts differ, so a job credited to the wrong loop would show up, and one loop has
        // just a single job.
        const int32_t kCounts[] = { 4, 16, 1, 7 };
        // Declared inside the capacity loop, so both passes start with zeroed counters.
        Loop loops[4];
        JobFence fence;
        JobFenceList list;
        list.Begin(fence, capacity);
        EXPECT_TRUE(list.IsOpen());
        // The default-constructed fence means that the loop has no dependency.
        for (int i = 0; i < 4; ++i)
            list.ScheduleParallelFor(Loop::Job, &loops[i], kCounts[i], JobFence(), Loop::Combine);
        list.End(fence);
        EXPECT_FALSE(list.IsOpen());
        // Holds even if workers have already finished all the jobs: the fence is cleared by the
        // sync, not by the work ending.
        EXPECT_FALSE(fence.IsEmpty());
        SyncFence(fence);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(kCounts[i], loops[i].jobs.load()) << "capacity " << capacity << ", loop " << i;
            EXPECT_EQ(1, loops[i].combines.load()) << "capacity " << capacity << ", loop " << i;
            EXPECT_EQ(kCounts[i], loops[i].jobsSeenByCombine) << "capacity " << capacity << ", loop " << i;
        }
    }
}

TEST_P(JobFenceListWorkers, EmptyListStillGivesAFenceToWaitFor)
{
    JobFence fence;
    JobFenceList list;
    // Room is reserved for three loops but none is added. The sync below must return all the same,
    // not wait for work that never comes.
    list.Begin(fence, 3);
    list.End(fence);
    EXPECT_FALSE(fence.IsEmpty());
    SyncFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
}

TEST_P(JobFenceListWorkers, ListedLoopsHonourTheirDependencies)
{
    struct Chain
    {
        int32_t first[16];
        int32_t second[16];
        // Adding 10 makes every filled value differ from the initial zero, index 0 included, so a
        // copy made too early is noticed.
        static void Fill(void* userData, uint32_t index) { static_cast<Chain*>(userData)->first[index] = int32_t(index) + 10; }
        static void Copy(void* userData, uint32_t index)
        {
            Chain* chain = static_cast<Chain*>(userData);
            chain->second[index] = chain->first[index];
        }
    } chain = {};
    JobFence filled;
    ScheduleJobParallelFor(filled, Chain::Fill, &chain, 16, nullptr);
    JobFence fence;
    JobFenceList list;
    list.Begin(fence, 2);
    // Passes the filling loop's fence as the dependency. Without it the copy could read elements
    // that are not written yet.
    list.ScheduleParallelFor(Chain::Copy, &chain, 16, filled, nullptr);
    list.End(fence);
    SyncFence(fence);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i + 10, chain.second[i]) << "index " << i;
    // The fence served only as a dependency so far and still has to be synced itself.
    SyncFence(filled);
}

TEST_P(JobFenceListWorkers, MisuseIsReportedAndLeavesNoWorkUnfinished)
{
    // Has to exist before the first misuse, or the message would not be captured.
    LogCapture log;
    JobFence fence;
    JobFenceList list;
    list.End(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(log.Contains("End called without Begin"));

    Loop loop;
    list.ScheduleParallelFor(Loop::Job, &loop, 5, JobFence(), Loop::Combine);
    EXPECT_TRUE(log.Contains("without Begin"));
    // The loop had nowhere to go, so it was finished on the spot.
    EXPECT_EQ(5, loop.jobs.load());
    // The combine must run on this path too, not just the five jobs.
    EXPECT_EQ(1, loop.combines.load());
}
