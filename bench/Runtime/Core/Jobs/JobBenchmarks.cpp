// Job system costs beside a plain std::thread pool and oneTBB in the same run: scheduling and syncing
// one job, a 1,000,000-item parallel loop on 1 to all cores, and the processor time a frame of
// small bursts costs the whole process, idle workers included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/partitioner.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "bench/Runtime/Core/Jobs/PlainThreadPool.h"

namespace
{
    const int32_t kLoopItems = 1000000;
    // Small enough that a loop is a few milliseconds on one core, large enough to swamp scheduling.
    const int32_t kMinItemsPerJob = 1000;

    // The processors this process may run on (a pinned run has fewer than the machine), so the
    // job system, the plain pool and TBB all get the same number of threads.
    int HardwareThreads()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
            return CPU_COUNT(&set);
        unsigned count = std::thread::hardware_concurrency();
        return count == 0 ? 1 : int(count);
    }

    inline double ItemWork(int32_t index)
    {
        double x = double(index) * 0.001;
        return std::sqrt(x + 1.0) * std::sin(x);
    }

    void FillRange(double* out, int32_t begin, int32_t end)
    {
        for (int32_t i = begin; i < end; ++i)
            out[i] = ItemWork(i);
    }

    struct OrvixLoop
    {
        BlockRange ranges[kMaxBlockRangeJobs];
        double* out;

        static void Job(void* userData, uint32_t index)
        {
            OrvixLoop* loop = static_cast<OrvixLoop*>(userData);
            const BlockRange& range = loop->ranges[index];
            FillRange(loop->out, range.startIndex, range.startIndex + range.rangeSize);
        }
    };

    void EmptyJob(void* userData)
    {
        benchmark::DoNotOptimize(userData);
    }
}

// Schedule one empty job and wait for it, with a worker per core but one.
static void BM_ScheduleSync_Orvix(benchmark::State& state)
{
    CreateJobScheduler(HardwareThreads() - 1);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJob(fence, EmptyJob, nullptr);
        SyncFence(fence);
    }
    DestroyJobScheduler();
}
BENCHMARK(BM_ScheduleSync_Orvix)->UseRealTime();

static void BM_ScheduleSync_ThreadPool(benchmark::State& state)
{
    PlainThreadPool pool(HardwareThreads() - 1 > 0 ? HardwareThreads() - 1 : 1);
    std::function<void(int)> task = [](int index) { benchmark::DoNotOptimize(index); };
    for (auto _ : state)
        pool.RunAndWait(1, task);
}
BENCHMARK(BM_ScheduleSync_ThreadPool)->UseRealTime();

static void BM_ScheduleSync_TBB(benchmark::State& state)
{
    tbb::task_arena arena(HardwareThreads());
    arena.execute([&state]() {
        tbb::task_group group;
        for (auto _ : state)
        {
            group.run([]() { benchmark::DoNotOptimize(0); });
            group.wait();
        }
    });
}
BENCHMARK(BM_ScheduleSync_TBB)->UseRealTime();

// The same loop (every item computed and stored) on state.range(0) threads in all: workers plus the
// waiting main thread for the job system and TBB, pool threads for the plain pool (whose caller only
// blocks).
static void BM_ParallelFor_Orvix(benchmark::State& state)
{
    int threads = int(state.range(0));
    std::vector<double> out(kLoopItems);
    CreateJobScheduler(threads - 1);
    OrvixLoop loop;
    loop.out = out.data();
    for (auto _ : state)
    {
        int32_t rangeCount = ConfigureBlockRangesWithMinItems(loop.ranges, kLoopItems, kMinItemsPerJob);
        JobFence fence;
        ScheduleJobParallelFor(fence, OrvixLoop::Job, &loop, rangeCount, nullptr);
        SyncFence(fence);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    DestroyJobScheduler();
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}

static void BM_ParallelFor_ThreadPool(benchmark::State& state)
{
    int threads = int(state.range(0));
    std::vector<double> out(kLoopItems);
    PlainThreadPool pool(threads);
    // Cut as the job system cuts it for the same number of threads.
    BlockRange ranges[kMaxBlockRangeJobs];
    int32_t rangeCount = ConfigureBlockRanges(ranges, kLoopItems, CalculateJobCountForWorkers(kLoopItems, kMinItemsPerJob, threads - 1));
    double* data = out.data();
    std::function<void(int)> task = [&ranges, data](int index) {
        FillRange(data, ranges[index].startIndex, ranges[index].startIndex + ranges[index].rangeSize);
    };
    for (auto _ : state)
    {
        pool.RunAndWait(rangeCount, task);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}

static void BM_ParallelFor_TBB(benchmark::State& state)
{
    int threads = int(state.range(0));
    std::vector<double> out(kLoopItems);
    double* data = out.data();
    tbb::task_arena arena(threads);
    for (auto _ : state)
    {
        arena.execute([data]() {
            tbb::parallel_for(tbb::blocked_range<int32_t>(0, kLoopItems, kMinItemsPerJob),
                [data](const tbb::blocked_range<int32_t>& range) { FillRange(data, range.begin(), range.end()); });
        });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}

// TBB running exactly the job system's ranges, one task each: the scheduling of the two side by side,
// without TBB's own adaptive cut, which splits further wherever a thread falls behind.
static void BM_ParallelFor_TBBSameRanges(benchmark::State& state)
{
    int threads = int(state.range(0));
    std::vector<double> out(kLoopItems);
    double* data = out.data();
    BlockRange ranges[kMaxBlockRangeJobs];
    int32_t rangeCount = ConfigureBlockRanges(ranges, kLoopItems, CalculateJobCountForWorkers(kLoopItems, kMinItemsPerJob, threads - 1));
    tbb::task_arena arena(threads);
    for (auto _ : state)
    {
        arena.execute([data, &ranges, rangeCount]() {
            tbb::parallel_for(tbb::blocked_range<int32_t>(0, rangeCount, 1),
                [data, &ranges](const tbb::blocked_range<int32_t>& range) {
                    for (int32_t i = range.begin(); i < range.end(); ++i)
                        FillRange(data, ranges[i].startIndex, ranges[i].startIndex + ranges[i].rangeSize);
                },
                tbb::simple_partitioner());
        });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}

static void ThreadCounts(benchmark::internal::Benchmark* benchmark)
{
    for (int threads = 1; threads <= HardwareThreads(); ++threads)
        benchmark->Arg(threads);
    benchmark->ArgName("threads")->UseRealTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ParallelFor_Orvix)->Apply(ThreadCounts);
BENCHMARK(BM_ParallelFor_ThreadPool)->Apply(ThreadCounts);
BENCHMARK(BM_ParallelFor_TBB)->Apply(ThreadCounts);
BENCHMARK(BM_ParallelFor_TBBSameRanges)->Apply(ThreadCounts);

// A frame as the player's main thread makes it: a few bursts of small jobs, each waited for at once
// with some work of the main thread's own between them, then a wait for the next frame during
// which there is nothing to run. The time is the processor time of the whole process per frame
// (every thread, idle workers included), so what workers spend looking for work with nothing to do
// shows beside the jobs' own work; the wall time of a frame is mostly the wait.
namespace
{
    const int kFrameBursts = 6;
    const int kJobsPerBurst = 8;
    const int32_t kItemsPerJob = 200;
    const int32_t kMainItemsBetweenBursts = 2000;
    const auto kFrameWait = std::chrono::microseconds(1000);

    double ProcessSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    struct BurstData
    {
        double out[kJobsPerBurst * kItemsPerJob];
        double own[kMainItemsBetweenBursts];
    };

    void BurstJob(void* userData, uint32_t index)
    {
        BurstData* data = static_cast<BurstData*>(userData);
        const int32_t begin = int32_t(index) * kItemsPerJob;
        FillRange(data->out, begin, begin + kItemsPerJob);
    }

    template <typename RunBurst>
    void RunFrames(benchmark::State& state, BurstData& data, RunBurst runBurst)
    {
        for (auto _ : state)
        {
            const double start = ProcessSeconds();
            for (int burst = 0; burst < kFrameBursts; ++burst)
            {
                runBurst();
                FillRange(data.own, 0, kMainItemsBetweenBursts);
                benchmark::DoNotOptimize(data.own);
            }
            std::this_thread::sleep_for(kFrameWait);
            state.SetIterationTime(ProcessSeconds() - start);
            benchmark::ClobberMemory();
        }
    }
}

static void BM_FrameOfBursts_Orvix(benchmark::State& state)
{
    CreateJobScheduler(HardwareThreads() - 1);
    BurstData data;
    RunFrames(state, data, [&data]() {
        JobFence fence;
        ScheduleJobParallelFor(fence, BurstJob, &data, kJobsPerBurst, nullptr);
        SyncFence(fence);
    });
    DestroyJobScheduler();
}
BENCHMARK(BM_FrameOfBursts_Orvix)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same jobs, one task each, on a TBB arena of as many threads.
static void BM_FrameOfBursts_TBB(benchmark::State& state)
{
    tbb::task_arena arena(HardwareThreads());
    BurstData data;
    RunFrames(state, data, [&data, &arena]() {
        arena.execute([&data]() {
            tbb::parallel_for(tbb::blocked_range<int32_t>(0, kJobsPerBurst, 1),
                [&data](const tbb::blocked_range<int32_t>& range) {
                    for (int32_t i = range.begin(); i < range.end(); ++i)
                        BurstJob(&data, uint32_t(i));
                },
                tbb::simple_partitioner());
        });
    });
}
BENCHMARK(BM_FrameOfBursts_TBB)->UseManualTime()->Unit(benchmark::kMicrosecond);
