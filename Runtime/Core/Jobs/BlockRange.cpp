// Job counts and block ranges for parallel loops.
#include "Runtime/Core/Jobs/BlockRange.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
    // Widened to 64 bits because a numerator near INT32_MAX would overflow once denominator - 1 is
    // added. 10 over 4 gives 13 / 4 = 3. The denominator must be positive.
    int32_t DivideRoundingUp(int32_t numerator, int32_t denominator)
    {
        return int32_t((int64_t(numerator) + denominator - 1) / denominator);
    }
}

int32_t CalculateJobCountForWorkers(int32_t itemCount, int32_t minItemsPerJob, int32_t workerCount)
{
    // Tested before the item count, so a loop of no items still gets 1 here when there are no
    // workers; ConfigureBlockRanges then returns 0 for it.
    if (workerCount <= 0)
        return 1;
    if (itemCount <= 0)
        return 0;
    // A minimum of 0 would divide by zero; it means "any amount", i.e. 1.
    if (minItemsPerJob < 1)
        minItemsPerJob = 1;
    int32_t jobCount = DivideRoundingUp(itemCount, minItemsPerJob);
    // With 3 workers the limit is 8, so 100 items at a minimum of 10 ask for 10 jobs and get 8.
    // From 7 workers on, kMaxBlockRangeJobs decides.
    int32_t limit = 2 * workerCount + 2;
    if (limit > kMaxBlockRangeJobs)
        limit = kMaxBlockRangeJobs;
    return jobCount < limit ? jobCount : limit;
}

int32_t CalculateJobCount(int32_t itemCount, int32_t minItemsPerJob)
{
    int32_t workers = JobSchedulerExists() ? GetJobScheduler().GetWorkerCount() : 0;
    return CalculateJobCountForWorkers(itemCount, minItemsPerJob, workers);
}

int32_t ConfigureBlockRanges(BlockRange* ranges, int32_t itemCount, int32_t jobCount)
{
    if (itemCount <= 0)
        return 0;
    if (jobCount < 1)
        jobCount = 1;
    int32_t perRange = DivideRoundingUp(itemCount, jobCount);
    // Rounding perRange up can leave fewer ranges than jobs: 10 items for 6 jobs make ranges of 2,
    // hence 5 ranges. Callers must use the returned count.
    int32_t rangeCount = DivideRoundingUp(itemCount, perRange);
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        ranges[i].startIndex = i * perRange;
        ranges[i].rangeSize = perRange;
        ranges[i].rangesTotal = rangeCount;
    }
    ranges[rangeCount - 1].rangeSize = itemCount - (rangeCount - 1) * perRange;
    return rangeCount;
}

int32_t ConfigureBlockRangesWithMinItems(BlockRange* ranges, int32_t itemCount, int32_t minItemsPerJob)
{
    return ConfigureBlockRanges(ranges, itemCount, CalculateJobCount(itemCount, minItemsPerJob));
}
