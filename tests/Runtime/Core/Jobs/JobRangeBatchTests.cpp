// Tests of packing several item lists into jobs of a block size.
#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobRangeBatch.h"

TEST(JobRangeBatch, ListsFillJobsUpToTheBlockSize)
{
    JobRangeBatch batch(100);
    JobItemRangeArray ranges;
    JobRangeOwnerArray owners;

    // The 150 items split into 100 for job 0 and 50 for job 1. The returned span is a position and
    // a length in the shared ranges array, not a number of items.
    JobRangeSpan first = AppendJobRanges(batch, 150, ranges, owners);
    EXPECT_EQ(0, first.first);
    EXPECT_EQ(2, first.count);
    // Job 1 holds 50 items and has room for these 30, so one range is enough.
    JobRangeSpan second = AppendJobRanges(batch, 30, ranges, owners);
    EXPECT_EQ(2, second.first);
    EXPECT_EQ(1, second.count);
    // An empty list adds nothing but still takes a list number.
    JobRangeSpan empty = AppendJobRanges(batch, 0, ranges, owners);
    EXPECT_EQ(3, empty.first);
    EXPECT_EQ(0, empty.count);
    // Exactly fills job 1, then opens job 2 only for the rest.
    JobRangeSpan fourth = AppendJobRanges(batch, 120, ranges, owners);
    EXPECT_EQ(3, fourth.first);
    EXPECT_EQ(2, fourth.count);

    // Starts count from the beginning of each list, which is why they return to 0. The owners skip
    // 2, the number taken by the empty list.
    const JobItemRange expectedRanges[] = { { 0, 100 }, { 100, 50 }, { 0, 30 }, { 0, 20 }, { 20, 100 } };
    const int32_t expectedOwners[] = { 0, 0, 1, 3, 3 };
    ASSERT_EQ(5u, ranges.size());
    ASSERT_EQ(5u, owners.size());
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_EQ(expectedRanges[i].start, ranges[i].start) << "range " << i;
        EXPECT_EQ(expectedRanges[i].count, ranges[i].count) << "range " << i;
        EXPECT_EQ(expectedOwners[i], owners[i]) << "range " << i;
    }

    // These spans also index the ranges array. Job 1 mixes three lists: ranges 1 to 3 hold 50 + 30
    // + 20 = 100 items.
    const JobRangeSpan expectedJobs[] = { { 0, 1 }, { 1, 3 }, { 4, 1 } };
    ASSERT_EQ(3u, batch.jobs.size());
    for (size_t i = 0; i < batch.jobs.size(); ++i)
    {
        EXPECT_EQ(expectedJobs[i].first, batch.jobs[i].first) << "job " << i;
        EXPECT_EQ(expectedJobs[i].count, batch.jobs[i].count) << "job " << i;
    }
    EXPECT_EQ(2, batch.currentJob);
    // The last job is exactly full, yet no further job is opened until more items arrive.
    EXPECT_EQ(100, batch.itemsInCurrentJob);
    EXPECT_EQ(4, batch.listCount);
}

TEST(JobRangeBatch, BlockSizeBelowOneTakesOneItemPerJob)
{
    // A block size of 0 acts as 1, so three items give three ranges in three jobs.
    JobRangeBatch batch(0);
    JobItemRangeArray ranges;
    JobRangeOwnerArray owners;
    JobRangeSpan span = AppendJobRanges(batch, 3, ranges, owners);
    EXPECT_EQ(3, span.count);
    EXPECT_EQ(3u, batch.jobs.size());
}
