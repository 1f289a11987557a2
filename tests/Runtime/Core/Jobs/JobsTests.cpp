// Tests of the job system's scheduling entry points against 0, 1 and 7 workers: parallel loops,
// fences, dependencies, main-thread groups and waiting from inside jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "tests/Runtime/Core/Jobs/JobTestFixture.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/WorkerThreads.h"

namespace
{
    void IncrementCounterAt(void* userData, uint32_t)
    {
        static_cast<std::atomic<int>*>(userData)->fetch_add(1);
    }

    // A loop over a large array cut into block ranges: each job fills its range and sums it, the
    // combine adds up the partial sums.
    struct ParallelLoop
    {
        std::vector<int32_t> values;
        BlockRange ranges[kMaxBlockRangeJobs];
        int64_t partialSums[kMaxBlockRangeJobs];
        int64_t total;
        std::atomic<int> combineCalls;

        explicit ParallelLoop(int32_t itemCount) : values(itemCount, 0), total(0), combineCalls(0)
        {
            for (int64_t& sum : partialSums)
                sum = 0;
        }

        static int32_t ValueAt(int32_t index) { return index % 1000 + 1; }

        static void Job(void* userData, uint32_t jobIndex)
        {
            ParallelLoop* loop = static_cast<ParallelLoop*>(userData);
            const BlockRange& range = loop->ranges[jobIndex];
            int64_t sum = 0;
            for (int32_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
            {
                loop->values[i] = ValueAt(i);
                sum += loop->values[i];
            }
            loop->partialSums[jobIndex] = sum;
        }

        static void Combine(void* userData)
        {
            ParallelLoop* loop = static_cast<ParallelLoop*>(userData);
            int64_t total = 0;
            for (int32_t i = 0; i < loop->ranges[0].rangesTotal; ++i)
                total += loop->partialSums[i];
            loop->total = total;
            loop->combineCalls.fetch_add(1);
        }
    };

    struct ThreadRecord
    {
        std::atomic<int> runs{ 0 };
        pthread_t thread{};
        std::string name;
        Semaphore done;

        static void Record(void* userData)
        {
            ThreadRecord* record = static_cast<ThreadRecord*>(userData);
            record->thread = pthread_self();
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            record->name = name;
            record->runs.fetch_add(1);
            record->done.Signal();
        }
    };
}

class Jobs : public JobWorkersTest
{
};
ORVIX_INSTANTIATE_JOB_WORKERS(Jobs);

TEST_P(Jobs, MillionItemParallelLoopGivesTheRightResultForEveryGroupType)
{
    const int32_t kItems = 1000000;
    const int32_t kTypes[] = { kJobTypeWorkerQueue, kJobTypeReadyAtOnce, kJobTypeMainThread };
    for (int32_t type : kTypes)
    {
        ParallelLoop loop(kItems);
        int32_t rangeCount = ConfigureBlockRangesWithMinItems(loop.ranges, kItems, 1000);
        // 0 workers: one job; 1 worker: 2 * 1 + 2; 7 workers: the cap of 16.
        const int32_t kExpectedJobs[] = { 1, 4, 0, 0, 0, 0, 0, 16 };
        EXPECT_EQ(kExpectedJobs[WorkerCount()], rangeCount);

        JobFence fence;
        ScheduleJobParallelFor(fence, ParallelLoop::Job, &loop, rangeCount, ParallelLoop::Combine, type);
        EXPECT_FALSE(fence.IsEmpty());
        SyncFence(fence);
        EXPECT_TRUE(fence.IsEmpty());

        // sum of (i % 1000 + 1) over a whole number of thousands
        EXPECT_EQ(int64_t(kItems / 1000) * 500500, loop.total) << "type " << type;
        EXPECT_EQ(1, loop.combineCalls.load()) << "type " << type;
        int32_t wrong = 0;
        for (int32_t i = 0; i < kItems; ++i)
            wrong += loop.values[i] != ParallelLoop::ValueAt(i);
        EXPECT_EQ(0, wrong) << "type " << type;
    }
}

TEST_P(Jobs, EmptySchedulesLeaveFencesAsTheySay)
{
    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJobParallelFor(fence, IncrementCounterAt, &counter, 0, IncrementCounter);
    EXPECT_TRUE(fence.IsEmpty());
    SyncFence(fence);
    EXPECT_EQ(0, counter.load()) << "neither jobs nor the combine run for an empty loop";

    // Different jobs with count 0 leave even a busy fence untouched.
    ScheduleJob(fence, IncrementCounter, &counter);
    JobFence before = fence;
    ScheduleDifferentJobs(fence, nullptr, 0);
    EXPECT_EQ(before.group, fence.group);
    EXPECT_EQ(before.tag, fence.tag);
    SyncFence(fence);
    EXPECT_EQ(1, counter.load());
}

TEST_P(Jobs, DifferentJobsEachRunOnce)
{
    std::atomic<int> counters[5];
    JobEntry entries[5];
    for (int i = 0; i < 5; ++i)
    {
        counters[i] = 0;
        entries[i].function = IncrementCounter;
        entries[i].userData = &counters[i];
    }
    JobFence fence;
    ScheduleDifferentJobs(fence, entries, 5);
    SyncFence(fence);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, counters[i].load()) << "entry " << i;
}

TEST_P(Jobs, SchedulingIntoABusyFenceFinishesItsOldWorkFirst)
{
    std::atomic<int> first(0);
    std::atomic<int> second(0);
    JobFence fence;
    ScheduleJob(fence, IncrementCounter, &first);
    ScheduleJob(fence, IncrementCounter, &second);
    // Without workers nothing would have run the first job unless scheduling waited for it.
    EXPECT_EQ(1, first.load());
    SyncFence(fence);
    EXPECT_EQ(1, second.load());
}

namespace
{
    struct DependencyData
    {
        int32_t values[64];
        int64_t sumSeenByDependent;

        static void Produce(void* userData, uint32_t index)
        {
            static_cast<DependencyData*>(userData)->values[index] = int32_t(index) + 1;
        }

        static void Consume(void* userData)
        {
            DependencyData* data = static_cast<DependencyData*>(userData);
            int64_t sum = 0;
            for (int32_t value : data->values)
                sum += value;
            data->sumSeenByDependent = sum;
        }
    };
}

TEST_P(Jobs, DependentJobRunsAfterItsDependencyForEveryGroupTypePair)
{
    struct Case
    {
        int32_t producerType;
        int32_t consumerType;
    };
    // A worker-queue consumer of a main-thread producer, synced on the main thread, needs the main
    // thread to run main-thread groups while it waits for the worker.
    const Case cases[] = {
        { kJobTypeWorkerQueue, kJobTypeWorkerQueue },
        { kJobTypeReadyAtOnce, kJobTypeWorkerQueue },
        { kJobTypeWorkerQueue, kJobTypeReadyAtOnce },
        { kJobTypeMainThread, kJobTypeWorkerQueue },
        { kJobTypeMainThread, kJobTypeReadyAtOnce },
        { kJobTypeWorkerQueue, kJobTypeMainThread },
        { kJobTypeWorkerQueue | kJobFlagNoDefaultDependency, kJobTypeWorkerQueue | kJobFlagNoDefaultDependency },
    };
    for (const Case& c : cases)
    {
        DependencyData data = {};
        JobFence produced;
        JobFence consumed;
        ScheduleJobParallelFor(produced, DependencyData::Produce, &data, 64, nullptr, c.producerType);
        ScheduleJobDepends(consumed, DependencyData::Consume, &data, produced, c.consumerType);
        // Only the dependent is waited for.
        SyncFence(consumed);
        EXPECT_EQ(64 * 65 / 2, data.sumSeenByDependent) << "producer type " << c.producerType << ", consumer type " << c.consumerType;
        SyncFence(produced);
    }
}

TEST_P(Jobs, ParallelForDependsWaitsForItsDependency)
{
    DependencyData first = {};
    struct Doubler
    {
        DependencyData* source;
        int32_t doubled[64];
        static void Job(void* userData, uint32_t index)
        {
            Doubler* doubler = static_cast<Doubler*>(userData);
            doubler->doubled[index] = doubler->source->values[index] * 2;
        }
    } doubler = { &first, {} };

    JobFence produced;
    JobFence doubled;
    ScheduleJobParallelFor(produced, DependencyData::Produce, &first, 64, nullptr);
    ScheduleJobParallelForDepends(doubled, Doubler::Job, &doubler, 64, produced, nullptr);
    SyncFence(doubled);
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ((i + 1) * 2, doubler.doubled[i]) << "index " << i;
    SyncFence(produced);
}

TEST_P(Jobs, FenceKeptAfterItsGroupWasReusedReadsComplete)
{
    std::atomic<int> counter(0);
    JobFence stale;
    ScheduleJob(stale, IncrementCounter, &counter);
    JobFence copy = stale;
    SyncFence(copy);

    bool reused = false;
    for (int i = 0; i < 50; ++i)
    {
        JobFence fence;
        ScheduleJob(fence, IncrementCounter, &counter);
        reused = reused || fence.group == stale.group;
        SyncFence(fence);
    }
    EXPECT_EQ(51, counter.load());
    // Without workers the waiter recycles every group itself, so reuse is certain.
    if (WorkerCount() == 0)
    {
        EXPECT_TRUE(reused);
    }

    SyncFence(stale);
    EXPECT_TRUE(stale.IsEmpty());
    EXPECT_EQ(51, counter.load());
}

TEST_P(Jobs, MainThreadGroupsRunOnlyOnTheMainThread)
{
    EXPECT_FALSE(RunOneMainThreadJobGroup());

    ThreadRecord waited;
    JobFence fence;
    ScheduleJob(fence, ThreadRecord::Record, &waited, kJobTypeMainThread);
    // Draining the worker queue does not touch main-thread groups.
    CompleteAllJobs();
    EXPECT_EQ(0, waited.runs.load());
    SyncFence(fence);
    EXPECT_EQ(1, waited.runs.load());
    EXPECT_TRUE(pthread_equal(waited.thread, pthread_self()));

    // A group of several main-thread jobs runs whole, combine included, in one call.
    std::atomic<int> jobs(0);
    std::atomic<int> combines(0);
    struct Counters
    {
        std::atomic<int>* jobs;
        std::atomic<int>* combines;
        static void Job(void* userData, uint32_t) { static_cast<Counters*>(userData)->jobs->fetch_add(1); }
        static void Combine(void* userData) { static_cast<Counters*>(userData)->combines->fetch_add(1); }
    } counters = { &jobs, &combines };
    ScheduleJobParallelFor(fence, Counters::Job, &counters, 5, Counters::Combine, kJobTypeMainThread);
    EXPECT_TRUE(RunOneMainThreadJobGroup());
    EXPECT_EQ(5, jobs.load());
    EXPECT_EQ(1, combines.load());
    EXPECT_FALSE(RunOneMainThreadJobGroup());
    SyncFence(fence);

    // Other threads refuse to run them.
    ThreadRecord queued;
    ScheduleJob(fence, ThreadRecord::Record, &queued, kJobTypeMainThread);
    bool ranElsewhere = true;
    std::thread other([&ranElsewhere]() { ranElsewhere = RunOneMainThreadJobGroup(); });
    other.join();
    EXPECT_FALSE(ranElsewhere);
    EXPECT_EQ(0, queued.runs.load());
    EXPECT_TRUE(RunOneMainThreadJobGroup());
    EXPECT_EQ(1, queued.runs.load());
    ClearFenceWithoutSync(fence);
}

TEST_P(Jobs, WorkersAreNamedAndCountedAsCreated)
{
    EXPECT_EQ(WorkerCount(), GetJobScheduler().GetWorkerCount());
    if (WorkerCount() == 0)
        return;

    // The main thread blocks on the job's own semaphore instead of the fence, so only a worker can run it.
    ThreadRecord record;
    JobFence fence;
    ScheduleJob(fence, ThreadRecord::Record, &record);
    record.done.WaitForSignal();
    EXPECT_EQ("OrvixWorker", record.name);
    EXPECT_FALSE(pthread_equal(record.thread, pthread_self()));
    SyncFence(fence);
}

namespace
{
    // Each outer job schedules an inner loop and waits for it from wherever it runs (a worker or the
    // waiting thread).
    struct NestedLoops
    {
        enum { kOuter = 8, kInner = 16 };
        std::atomic<int> innerRuns{ 0 };
        int32_t innerSums[kOuter] = {};

        struct Inner
        {
            NestedLoops* owner;
            int32_t outer;
            std::atomic<int32_t> sum{ 0 };
            static void Job(void* userData, uint32_t index)
            {
                Inner* inner = static_cast<Inner*>(userData);
                inner->sum.fetch_add(int32_t(index) + 1);
                inner->owner->innerRuns.fetch_add(1);
            }
        };

        static void Outer(void* userData, uint32_t index)
        {
            NestedLoops* loops = static_cast<NestedLoops*>(userData);
            Inner inner;
            inner.owner = loops;
            inner.outer = int32_t(index);
            JobFence fence;
            ScheduleJobParallelFor(fence, Inner::Job, &inner, kInner, nullptr);
            SyncFence(fence);
            loops->innerSums[index] = inner.sum.load();
        }
    };
}

TEST_P(Jobs, JobsMayScheduleAndWaitForJobsOfTheirOwn)
{
    NestedLoops loops;
    JobFence fence;
    ScheduleJobParallelFor(fence, NestedLoops::Outer, &loops, NestedLoops::kOuter, nullptr);
    SyncFence(fence);
    EXPECT_EQ(NestedLoops::kOuter * NestedLoops::kInner, loops.innerRuns.load());
    for (int i = 0; i < NestedLoops::kOuter; ++i)
        EXPECT_EQ(NestedLoops::kInner * (NestedLoops::kInner + 1) / 2, loops.innerSums[i]) << "outer " << i;
}

TEST_P(Jobs, ManyThreadsScheduleAndWaitAtOnce)
{
    const int kThreads = 4;
    const int kRounds = 150;
    const int kJobsPerRound = 6;
    std::atomic<int> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&counter, t]() {
            for (int round = 0; round < kRounds; ++round)
            {
                JobFence fence;
                // Mix group types so the ready stack, the worker queue and claims all see contention.
                int32_t type = (round + t) % 2 == 0 ? kJobTypeWorkerQueue : kJobTypeReadyAtOnce;
                ScheduleJobParallelFor(fence, IncrementCounterAt, &counter, kJobsPerRound, nullptr, type);
                SyncFence(fence);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kRounds * kJobsPerRound, counter.load());
}

namespace
{
    // Jobs that each wait, for a bounded time, until all of them run at once.
    struct Rendezvous
    {
        static constexpr int kJobs = 2;
        std::atomic<int> arrived{ 0 };
        std::atomic<int> metAll{ 0 };
        std::atomic<int> finished{ 0 };

        static void Job(void* userData)
        {
            Rendezvous& meeting = *static_cast<Rendezvous*>(userData);
            meeting.arrived.fetch_add(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (meeting.arrived.load() < kJobs && std::chrono::steady_clock::now() < deadline)
                sched_yield();
            if (meeting.arrived.load() >= kJobs)
                meeting.metAll.fetch_add(1);
            meeting.finished.fetch_add(1);
        }
    };
}

// Groups scheduled one after another while a worker polls wake nobody each; the worker that takes
// the first wakes another for the next, so they still run side by side, not one after the other.
TEST_P(Jobs, GroupsScheduledWhileAWorkerPollsStillRunSideBySide)
{
    if (WorkerCount() < Rendezvous::kJobs)
        return;
    for (int round = 0; round < 20; ++round)
    {
        // A job waited for just before leaves a worker polling for the next.
        JobFence warm;
        ScheduleJob(warm, [](void*) {}, nullptr);
        SyncFence(warm);
        Rendezvous meeting;
        JobFence fences[Rendezvous::kJobs];
        for (JobFence& fence : fences)
            ScheduleJob(fence, Rendezvous::Job, &meeting);
        // Not waited for: a waiting thread would run a group itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (meeting.finished.load() < Rendezvous::kJobs && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ASSERT_EQ(meeting.finished.load(), Rendezvous::kJobs) << "round " << round;
        EXPECT_EQ(meeting.metAll.load(), Rendezvous::kJobs) << "round " << round << ": the groups ran one after the other";
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
}

namespace
{
    // Loop parts that each wait, for a bounded time, until all of them run at once.
    struct LoopRendezvous
    {
        int32_t parts = 0;
        std::atomic<int> arrived{ 0 };
        std::atomic<int> metAll{ 0 };
        std::atomic<int> finished{ 0 };

        static void Part(void* userData, uint32_t)
        {
            LoopRendezvous& meeting = *static_cast<LoopRendezvous*>(userData);
            meeting.arrived.fetch_add(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (meeting.arrived.load() < meeting.parts && std::chrono::steady_clock::now() < deadline)
                sched_yield();
            if (meeting.arrived.load() >= meeting.parts)
                meeting.metAll.fetch_add(1);
            meeting.finished.fetch_add(1);
        }
    };
}

// A small loop nobody waits for wakes one worker; the threads that take its parts must wake the
// others while parts are left, or the loop runs on one worker, part after part.
TEST_P(Jobs, SmallLoopsNobodyWaitsForStillSpreadOverTheWorkers)
{
    struct Case
    {
        int32_t parts;
        int32_t type;
    };
    const Case cases[] = {
        { 2, kJobTypeWorkerQueue },
        { 4, kJobTypeWorkerQueue },
        { 3, kJobTypeReadyAtOnce },
        { 6, kJobTypeReadyAtOnce },
    };
    for (const Case& c : cases)
    {
        if (WorkerCount() < c.parts)
            continue;
        for (int round = 0; round < 10; ++round)
        {
            LoopRendezvous meeting;
            meeting.parts = c.parts;
            JobFence fence;
            ScheduleJobParallelFor(fence, LoopRendezvous::Part, &meeting, c.parts, nullptr, c.type);
            // Not waited for: a waiting thread would run parts itself.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (meeting.finished.load() < c.parts && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            ASSERT_EQ(meeting.finished.load(), c.parts) << c.parts << " parts of type " << c.type << ", round " << round;
            EXPECT_EQ(meeting.metAll.load(), c.parts) << c.parts << " parts of type " << c.type << ", round " << round << ": the parts did not all run at once";
            SyncFence(fence);
        }
    }
}

namespace
{
    // The scheduling states of this process's worker threads as the kernel reports them: one letter
    // each ('S' asleep, 'R' running or runnable), found by their thread name.
    std::string WorkerThreadStates()
    {
        std::string states;
        ForEachWorkerThreadFolder([&states](const std::string& folder) {
            char line[512] = {};
            if (FILE* stat = fopen((folder + "/stat").c_str(), "r"))
            {
                if (fgets(line, sizeof(line), stat) == nullptr)
                    line[0] = 0;
                fclose(stat);
            }
            // "tid (name) state ...": the name may hold spaces, so the state follows the last ')'.
            const char* close = strrchr(line, ')');
            states += close != nullptr && close[1] == ' ' ? close[2] : '?';
        });
        return states;
    }
}

// Workers look for more work only briefly once a burst is over, then sleep: a pool that kept polling
// (or kept finding a reason to poll again) would hold processors the rest of the program needs.
TEST_P(Jobs, IdleWorkersSleepSoonAfterTheirLastJob)
{
    if (WorkerCount() == 0)
        return;
    std::atomic<int> counter(0);
    // Single jobs waited for at once (the waiter takes them back), then loops the workers share.
    for (int round = 0; round < 2000; ++round)
    {
        JobFence fence;
        ScheduleJob(fence, IncrementCounter, &counter);
        SyncFence(fence);
    }
    for (int round = 0; round < 20; ++round)
    {
        JobFence fence;
        ScheduleJobParallelFor(fence, IncrementCounterAt, &counter, 64, nullptr);
        SyncFence(fence);
    }
    ASSERT_EQ(2000 + 20 * 64, counter.load());

    const std::string asleep(size_t(WorkerCount()), 'S');
    std::string states = WorkerThreadStates();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (states != asleep && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        states = WorkerThreadStates();
    }
    EXPECT_EQ(asleep, states) << "the workers' states three seconds after the last job";
}

TEST_P(Jobs, StoppingWhenIdleFinishesQueuedWork)
{
    if (WorkerCount() == 0)
        return;
    std::atomic<int> counter(0);
    for (int i = 0; i < 40; ++i)
    {
        JobFence fence;
        ScheduleJobParallelFor(fence, IncrementCounterAt, &counter, 3, nullptr, i % 2 == 0 ? kJobTypeWorkerQueue : kJobTypeReadyAtOnce);
        ClearFenceWithoutSync(fence);
    }
    GetJobScheduler().Shutdown(kJobQuitWhenIdle);
    EXPECT_EQ(120, counter.load());
}

TEST(JobsWithoutWorkers, QueuedJobsRunOnlyWhenSomeoneHelps)
{
    CreateJobScheduler(0);
    std::atomic<int> counter(0);
    EXPECT_FALSE(ExecuteOneJob());

    JobFence fence;
    ScheduleJob(fence, IncrementCounter, &counter);
    ClearFenceWithoutSync(fence);
    EXPECT_EQ(0, counter.load());
    EXPECT_TRUE(ExecuteOneJob());
    EXPECT_EQ(1, counter.load());
    EXPECT_FALSE(ExecuteOneJob());

    for (int i = 0; i < 10; ++i)
    {
        ScheduleJobParallelFor(fence, IncrementCounterAt, &counter, 4, nullptr, i % 2 == 0 ? kJobTypeWorkerQueue : kJobTypeReadyAtOnce);
        ClearFenceWithoutSync(fence);
    }
    CompleteAllJobs();
    EXPECT_EQ(41, counter.load());
    EXPECT_FALSE(ExecuteOneJob());
    DestroyJobScheduler();
}

TEST(JobsWithoutScheduler, SchedulingRunsAtOnceAndReportsTheError)
{
    ASSERT_FALSE(JobSchedulerExists());
    LogCapture log;
    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJob(fence, IncrementCounter, &counter);
    EXPECT_EQ(1, counter.load());
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(log.Contains("no job scheduler exists"));

    std::atomic<int> combines(0);
    struct Counters
    {
        std::atomic<int>* jobs;
        std::atomic<int>* combines;
        static void Job(void* userData, uint32_t) { static_cast<Counters*>(userData)->jobs->fetch_add(1); }
        static void Combine(void* userData) { static_cast<Counters*>(userData)->combines->fetch_add(1); }
    } counters = { &counter, &combines };
    ScheduleJobParallelFor(fence, Counters::Job, &counters, 3, Counters::Combine);
    EXPECT_EQ(4, counter.load());
    EXPECT_EQ(1, combines.load());

    SyncFence(fence);
    EXPECT_FALSE(ExecuteOneJob());
    EXPECT_FALSE(RunOneMainThreadJobGroup());
    CompleteAllJobs();
}

TEST(JobSchedulerLifetime, WorkerCountFollowsTheProcessorCount)
{
    struct Case
    {
        int32_t processors;
        int32_t workers;
    };
    const Case cases[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 8, 7 }, { 129, 128 }, { 200, 128 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.workers, JobWorkerCountForProcessors(c.processors)) << c.processors << " processors";

    CreateJobScheduler();
    const int32_t processors = Thread::GetUsableProcessorCount();
    EXPECT_EQ(JobWorkerCountForProcessors(processors), GetJobScheduler().GetWorkerCount());
    DestroyJobScheduler();
    EXPECT_FALSE(JobSchedulerExists());
}

TEST(JobSchedulerLifetime, SecondCreateIsRefusedAndDestroyRunsLeftoverMainThreadGroups)
{
    CreateJobScheduler(1);
    JobScheduler* first = &GetJobScheduler();
    {
        LogCapture log;
        CreateJobScheduler(3);
        EXPECT_TRUE(log.Contains("already exists"));
    }
    EXPECT_EQ(first, &GetJobScheduler());
    EXPECT_EQ(1, GetJobScheduler().GetWorkerCount());

    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJob(fence, IncrementCounter, &counter, kJobTypeMainThread);
    ClearFenceWithoutSync(fence);
    DestroyJobScheduler();
    EXPECT_EQ(1, counter.load());
    EXPECT_FALSE(JobSchedulerExists());

    // Destroying again is harmless, and a new scheduler starts from scratch.
    DestroyJobScheduler();
    CreateJobScheduler(2);
    ScheduleJob(fence, IncrementCounter, &counter);
    SyncFence(fence);
    EXPECT_EQ(2, counter.load());
    DestroyJobScheduler();
}

TEST(JobSchedulerLifetime, RefusedWorkerThreadsLeaveAWorkingScheduler)
{
    static std::atomic<int> s_Calls(0);
    s_Calls = 0;
    // The platform lets two threads start and refuses the rest.
    Thread::SetCreateFunctionForTests([](pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*), void* data) {
        if (s_Calls.fetch_add(1) >= 2)
            return EAGAIN;
        return pthread_create(thread, attributes, entry, data);
    });
    LogCapture log;
    CreateJobScheduler(5);
    Thread::SetCreateFunctionForTests(nullptr);
    EXPECT_EQ(2, GetJobScheduler().GetWorkerCount());
    EXPECT_TRUE(log.Contains("started only 2 of 5"));

    ParallelLoop loop(10000);
    int32_t rangeCount = ConfigureBlockRangesWithMinItems(loop.ranges, 10000, 100);
    JobFence fence;
    ScheduleJobParallelFor(fence, ParallelLoop::Job, &loop, rangeCount, ParallelLoop::Combine);
    SyncFence(fence);
    EXPECT_EQ(int64_t(10) * 500500, loop.total);
    DestroyJobScheduler();
}

namespace
{
    // Threads of this process as the kernel lists them: what a pool really started, whatever it
    // reports about itself.
    int CountProcessThreads()
    {
        int count = 0;
        if (DIR* tasks = opendir("/proc/self/task"))
        {
            while (dirent* entry = readdir(tasks))
                if (entry->d_name[0] != '.')
                    ++count;
            closedir(tasks);
        }
        return count;
    }

    // A joined thread can stay listed for a moment after the join returns, so a count taken right
    // after a pool went away waits for the list to settle.
    int CountSettledProcessThreads()
    {
        int count = CountProcessThreads();
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            int again = CountProcessThreads();
            if (again == count)
                break;
            count = again;
        }
        return count;
    }
}

// A process pinned to fewer processors than the machine has (taskset, a container's CPU set) sizes
// its pool for the processors it may use, not for the machine's.
TEST(JobSchedulerSize, FollowsTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    // A runtime may start a thread of its own with the process's first one (a sanitizer's background
    // thread does): start and join one first, so only the pool's threads are counted below.
    std::thread([] {}).join();
    for (int allowed : { 1, 2, 4 })
    {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < allowed; ++cpu)
            if (CPU_ISSET(cpu, &original))
            {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        if (taken < allowed)
            continue;
        ASSERT_EQ(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
        EXPECT_EQ(Thread::GetUsableProcessorCount(), allowed);
        int threadsBefore = CountSettledProcessThreads();
        CreateJobScheduler();
        EXPECT_EQ(CountProcessThreads() - threadsBefore, allowed - 1) << allowed << " processors";
        EXPECT_EQ(GetJobScheduler().GetWorkerCount(), allowed - 1) << allowed << " processors";
        DestroyJobScheduler();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(Thread::GetUsableProcessorCount(), CPU_COUNT(&original));
}

namespace
{
    // A job that holds its worker for a given time, busy the whole while.
    struct TimedJob
    {
        std::chrono::milliseconds length{ 0 };
        Semaphore done;

        static void Run(void* userData)
        {
            TimedJob* job = static_cast<TimedJob*>(userData);
            const auto end = std::chrono::steady_clock::now() + job->length;
            while (std::chrono::steady_clock::now() < end)
            {
            }
            job->done.Signal();
        }
    };

    // A job that waits for a main-thread group, which only the main thread can run.
    struct WaitingJob
    {
        JobFence mainThreadFence;
        Semaphore started;

        static void Run(void* userData)
        {
            WaitingJob* job = static_cast<WaitingJob*>(userData);
            job->started.Signal();
            SyncFence(job->mainThreadFence);
        }
    };

    uint64_t Milliseconds(int64_t count)
    {
        return uint64_t(count) * 1000000u;
    }

    // The kernel's scheduling state of one thread of this process ('S' asleep, 'R' running).
    char ThreadState(pid_t thread)
    {
        char line[512] = {};
        if (FILE* stat = fopen(("/proc/self/task/" + std::to_string(thread) + "/stat").c_str(), "r"))
        {
            if (fgets(line, sizeof(line), stat) == nullptr)
                line[0] = 0;
            fclose(stat);
        }
        const char* close = strrchr(line, ')');
        return close != nullptr && close[1] == ' ' ? close[2] : '?';
    }

    // A job that keeps its worker until it is let go.
    struct HeldJob
    {
        Semaphore started;
        std::atomic<bool> release{ false };

        static void Run(void* userData)
        {
            HeldJob* job = static_cast<HeldJob*>(userData);
            job->started.Signal();
            while (!job->release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
}

// A thread waiting for jobs that run on other threads sleeps until they complete: spinning (or
// yielding, which keeps it runnable) would hold a processor the jobs or the rest of the program need.
TEST(JobSchedulerWaits, AThreadWaitingForJobsRunningElsewhereSleepsUntilTheyComplete)
{
    CreateJobScheduler(1);
    const int32_t kTypes[] = { kJobTypeWorkerQueue, kJobTypeReadyAtOnce };
    for (int32_t type : kTypes)
    {
        HeldJob held;
        JobFence fence;
        ScheduleJob(fence, HeldJob::Run, &held, type);
        held.started.WaitForSignal();

        std::atomic<pid_t> waiterThread(0);
        std::atomic<bool> returned(false);
        JobFence waited = fence;
        std::thread waiter([&]() {
            waiterThread = pid_t(syscall(SYS_gettid));
            SyncFence(waited);
            returned = true;
        });
        while (waiterThread.load() == 0)
            std::this_thread::yield();
        char state = ThreadState(waiterThread.load());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (state != 'S' && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            state = ThreadState(waiterThread.load());
        }
        EXPECT_EQ('S', state) << "type " << type << ": the waiter's state while the job runs on the worker";
        EXPECT_FALSE(returned.load()) << "type " << type;

        held.release = true;
        waiter.join();
        EXPECT_TRUE(returned.load()) << "type " << type;
        SyncFence(fence);
    }
    DestroyJobScheduler();
}

namespace
{
    // Runs the job on the worker (the main thread blocks on the job's own semaphore, not on the
    // fence), then one more: a worker records a job's time after it returns, so by the time the
    // second runs the first is recorded.
    void RunOnTheWorker(TimedJob& job)
    {
        JobFence fence;
        ScheduleJob(fence, TimedJob::Run, &job);
        job.done.WaitForSignal();
        SyncFence(fence);
        TimedJob next;
        ScheduleJob(fence, TimedJob::Run, &next);
        next.done.WaitForSignal();
        SyncFence(fence);
    }
}

// The recorded job time is what a benchmark sets against the workers' processor time to tell work
// from looking for work: it must hold the jobs and leave out what a job spends waiting for others.
TEST(JobSchedulerJobTime, WorkersRecordTheirJobsButNotTheirWaits)
{
    CreateJobScheduler(1);
    JobScheduler& scheduler = GetJobScheduler();

    TimedJob unrecorded;
    unrecorded.length = std::chrono::milliseconds(5);
    RunOnTheWorker(unrecorded);
    EXPECT_EQ(0u, scheduler.GetWorkerJobNanoseconds()) << "nothing is recorded until asked for";

    scheduler.SetRecordingJobTime(true);
    TimedJob busy;
    busy.length = std::chrono::milliseconds(20);
    RunOnTheWorker(busy);
    const uint64_t afterBusy = scheduler.GetWorkerJobNanoseconds();
    EXPECT_GE(afterBusy, Milliseconds(20));

    // The worker's job waits 40 ms for the main thread with nothing of its own to run.
    WaitingJob waiting;
    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJob(waiting.mainThreadFence, IncrementCounter, &counter, kJobTypeMainThread);
    ScheduleJob(fence, WaitingJob::Run, &waiting);
    waiting.started.WaitForSignal();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(RunOneMainThreadJobGroup());
    SyncFence(fence);
    EXPECT_EQ(1, counter.load());
    TimedJob settle;
    RunOnTheWorker(settle);
    EXPECT_LT(scheduler.GetWorkerJobNanoseconds() - afterBusy, Milliseconds(20)) << "the wait counted as work";

    scheduler.SetRecordingJobTime(false);
    TimedJob last;
    RunOnTheWorker(last);
    const uint64_t stopped = scheduler.GetWorkerJobNanoseconds();
    RunOnTheWorker(unrecorded);
    EXPECT_EQ(stopped, scheduler.GetWorkerJobNanoseconds());
    DestroyJobScheduler();
}

// A benchmark reads the wake-up counts to tell wake-ups that brought a worker work from those that
// only cost a sleep and a wake-up.
TEST(JobSchedulerJobTime, WorkersCountTheirWakeUpsAndThoseThatFoundNothing)
{
    CreateJobScheduler(1);
    JobScheduler& scheduler = GetJobScheduler();
    // Long enough past its last job for the worker to be asleep, not polling.
    const auto letItSleep = []() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    const auto waitForCount = [](const std::function<uint64_t()>& count, uint64_t atLeast) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (count() < atLeast && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto wakeUps = [&scheduler]() { return scheduler.GetWorkerWakeUps(); };
    const auto idleWakeUps = [&scheduler]() { return scheduler.GetWorkerIdleWakeUps(); };

    letItSleep();
    scheduler.WakeWorkers(1);
    letItSleep();
    EXPECT_EQ(0u, wakeUps()) << "nothing is recorded until asked for";

    scheduler.SetRecordingJobTime(true);
    // Woken for a job only it can take (the main thread blocks on the job, not on its fence).
    TimedJob job;
    JobFence fence;
    ScheduleJob(fence, TimedJob::Run, &job);
    job.done.WaitForSignal();
    SyncFence(fence);
    waitForCount(wakeUps, 1);
    EXPECT_EQ(1u, wakeUps());
    EXPECT_EQ(0u, idleWakeUps()) << "a wake-up that ran a job counted as idle";

    // Woken with nothing to run.
    letItSleep();
    scheduler.WakeWorkers(1);
    waitForCount(idleWakeUps, 1);
    EXPECT_EQ(2u, wakeUps());
    EXPECT_EQ(1u, idleWakeUps());

    scheduler.SetRecordingJobTime(false);
    letItSleep();
    scheduler.WakeWorkers(1);
    letItSleep();
    EXPECT_EQ(2u, wakeUps());
    EXPECT_EQ(1u, idleWakeUps());
    DestroyJobScheduler();
}

// One job scheduled and waited for at once is taken back by the thread that scheduled it, so a
// worker woken for it finds nothing: while such groups keep coming, the idle poller stays up between
// them and nobody is woken. A group nobody waits for must still run while its scheduler only sleeps,
// whichever way it was published.
TEST(JobSchedulerWakeUps, GroupsTakenBackAtOnceWakeAlmostNobodyAndAGroupLeftAloneStillRuns)
{
    CreateJobScheduler(3);
    JobScheduler& scheduler = GetJobScheduler();
    scheduler.SetRecordingJobTime(true);
    std::atomic<int> counter(0);
    const int kGroups = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kGroups; ++i)
    {
        JobFence fence;
        ScheduleJob(fence, IncrementCounter, &counter);
        SyncFence(fence);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(kGroups, counter.load());
    // A worker woken for each group (or whenever the last one woken has gone back to sleep) makes
    // one wake-up every few microseconds; a poller kept up between the groups, a handful in all. The
    // bound follows the loop's time, which a loaded host or an instrumented build stretches.
    const uint64_t bound = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 100) + 10;
    EXPECT_LT(scheduler.GetWorkerWakeUps(), bound) << "workers woken for groups their scheduler took back at once, in " << std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() << " us";

    const int32_t kTypes[] = { kJobTypeWorkerQueue, kJobTypeReadyAtOnce };
    int expected = kGroups;
    for (int32_t type : kTypes)
    {
        for (int round = 0; round < 5; ++round)
        {
            // Right after a group taken back (the poller is up), and after a pause long enough for
            // every worker to sleep.
            JobFence warm;
            ScheduleJob(warm, IncrementCounter, &counter);
            SyncFence(warm);
            ++expected;
            if (round % 2 == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            JobFence alone;
            ScheduleJob(alone, IncrementCounter, &counter, type);
            ++expected;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (counter.load() < expected && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            EXPECT_EQ(expected, counter.load()) << "type " << type << ", round " << round << ": a group nobody waited for did not run";
            SyncFence(alone);
        }
    }
    // The poller stayed up between the groups by napping; a benchmark counts those naps beside the
    // wake-ups, as each costs a sleep and a wake-up too.
    EXPECT_GT(scheduler.GetWorkerNaps(), 0u);
    scheduler.SetRecordingJobTime(false);
    DestroyJobScheduler();
}
