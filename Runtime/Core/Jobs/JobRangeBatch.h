// Packs the items of several lists into jobs of at most a block size, as ranges within each list.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

// A range of one list's items: start within the list, item count.
struct JobItemRange
{
    int32_t start;
    int32_t count;
};

// A run of entries in an array: first index, count. Used for a job's ranges and for the ranges
// appended for one list.
struct JobRangeSpan
{
    int32_t first;
    int32_t count;
};

typedef std::vector<JobItemRange, LabelAllocator<JobItemRange, kMemJobScheduler> > JobItemRangeArray;
typedef std::vector<int32_t, LabelAllocator<int32_t, kMemJobScheduler> > JobRangeOwnerArray;
typedef std::vector<JobRangeSpan, LabelAllocator<JobRangeSpan, kMemJobScheduler> > JobRangeSpanArray;

struct JobRangeBatch
{
    // blockSize: the most items one job takes (at least 1).
    explicit JobRangeBatch(int32_t blockSize);

    int32_t currentJob;
    int32_t itemsInCurrentJob;
    int32_t listCount;
    int32_t blockSize;
    // Per job: its ranges in the range array.
    JobRangeSpanArray jobs;
};

// Appends the next list's itemCount items to the batch: ranges as large as the room left in the
// current job (a new job opens when it is full) go to ranges, the list's number once per range to
// owners. Returns the ranges appended for this list and advances the list counter.
JobRangeSpan AppendJobRanges(JobRangeBatch& batch, int32_t itemCount, JobItemRangeArray& ranges, JobRangeOwnerArray& owners);
