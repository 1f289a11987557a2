// Tests of parallel-loop job counts and block ranges.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"

TEST(BlockRange, JobCountFollowsItemsWorkersAndTheCap)
{
    struct Case
    {
        int32_t items;
        int32_t minItems;
        int32_t workers;
        int32_t jobs;
    };
    // The expected count is the smallest of three limits: the items divided by the minimum and
    // rounded up, twice the workers plus 2, and 16. For 5 items with a minimum of 10 the first
    // limit gives 1.
    const Case cases[] = {
        { 100, 10, 3, 8 },     // 2 * 3 + 2
        { 100, 10, 10, 10 },   // ceil(100 / 10)
        { 1000, 1, 10, 16 },   // the cap
        { 101, 10, 10, 11 },   // rounds up
        { 5, 10, 7, 1 },
        { 1000, 1, 0, 1 },     // no workers: one job whatever the counts
        { 3, 100, 0, 1 },
        { 50, 0, 4, 10 },      // a zero minimum counts as 1 instead of dividing by zero
        { 0, 10, 4, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, CalculateJobCountForWorkers(c.items, c.minItems, c.workers))
            << c.items << " items, " << c.minItems << " per job, " << c.workers << " workers";
}

TEST(BlockRange, JobCountUsesTheSchedulersWorkers)
{
    EXPECT_EQ(1, CalculateJobCount(100, 10)) << "no scheduler counts as no workers";
    // The scheduler is process-wide state. It is destroyed again below, so that later tests start
    // without one.
    CreateJobScheduler(3);
    EXPECT_EQ(8, CalculateJobCount(100, 10));
    DestroyJobScheduler();
}

TEST(BlockRange, RangesCoverTheItemsInOrder)
{
    struct Case
    {
        int32_t items;
        int32_t jobs;
        std::vector<std::pair<int32_t, int32_t> > ranges;
    };
    // The share is items divided by jobs, rounded up, and the last range takes what is left. 10
    // items in 3 jobs give a share of 4, so the sizes are 4, 4 and 2.
    const Case cases[] = {
        { 10, 3, { { 0, 4 }, { 4, 4 }, { 8, 2 } } },
        { 10, 4, { { 0, 3 }, { 3, 3 }, { 6, 3 }, { 9, 1 } } },
        // Fewer ranges than jobs when the rounded-up share covers everything early.
        { 10, 6, { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 2 }, { 8, 2 } } },
        { 7, 1, { { 0, 7 } } },
        { 3, 5, { { 0, 1 }, { 1, 1 }, { 2, 1 } } },
        { 0, 4, {} },
    };
    for (const Case& c : cases)
    {
        // The job counts in the table must not exceed this array's size.
        BlockRange ranges[kMaxBlockRangeJobs] = {};
        int32_t count = ConfigureBlockRanges(ranges, c.items, c.jobs);
        // Has to stop the test on a mismatch, because the loop below indexes the expected ranges
        // by count.
        ASSERT_EQ(int32_t(c.ranges.size()), count) << c.items << " items in " << c.jobs << " jobs";
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(c.ranges[i].first, ranges[i].startIndex) << c.items << " items in " << c.jobs << " jobs, range " << i;
            EXPECT_EQ(c.ranges[i].second, ranges[i].rangeSize) << c.items << " items in " << c.jobs << " jobs, range " << i;
            // Every range carries the number of ranges really made: 5, not 6, for 10 items in 6
            // jobs.
            EXPECT_EQ(count, ranges[i].rangesTotal);
        }
    }

    BlockRange ranges[kMaxBlockRangeJobs] = {};
    CreateJobScheduler(3);
    // Three workers limit the 100 items to 8 jobs, although the minimum would allow 10. The last
    // range therefore starts at 7 * 13 = 91.
    EXPECT_EQ(8, ConfigureBlockRangesWithMinItems(ranges, 100, 10));
    // 13 items per range, the last one the remaining 9.
    EXPECT_EQ(91, ranges[7].startIndex);
    EXPECT_EQ(9, ranges[7].rangeSize);
    DestroyJobScheduler();
}
