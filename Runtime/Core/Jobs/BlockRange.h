// How many jobs a parallel loop gets, and how its items are cut into consecutive ranges.
#pragma once

#include <cstdint>

// One job's share of a loop.
struct BlockRange
{
    int32_t startIndex;
    int32_t rangeSize;
    // The number of ranges the loop was cut into (the same in every range of one loop).
    int32_t rangesTotal;
};

enum
{
    // CalculateJobCount never asks for more jobs than this: a range array of this size always fits.
    kMaxBlockRangeJobs = 16,
};

// 1 without workers; otherwise min(ceil(itemCount / minItemsPerJob), 2 * workers + 2, 16), for the
// scheduler's worker count (0 when there is no scheduler).
int32_t CalculateJobCount(int32_t itemCount, int32_t minItemsPerJob);
int32_t CalculateJobCountForWorkers(int32_t itemCount, int32_t minItemsPerJob, int32_t workerCount);

// Cuts itemCount items into at most jobCount ranges of ceil(itemCount / jobCount) items, the last
// taking the remainder; returns the number of ranges written (0 for no items). ranges must hold
// jobCount entries.
int32_t ConfigureBlockRanges(BlockRange* ranges, int32_t itemCount, int32_t jobCount);
// ConfigureBlockRanges with CalculateJobCount; ranges must hold kMaxBlockRangeJobs entries.
int32_t ConfigureBlockRangesWithMinItems(BlockRange* ranges, int32_t itemCount, int32_t minItemsPerJob);
