// Packing of several item lists into jobs of a fixed block size.
#include "Runtime/Core/Jobs/JobRangeBatch.h"

JobRangeBatch::JobRangeBatch(int32_t size)
    : currentJob(0)
    , itemsInCurrentJob(0)
    , listCount(0)
    // A block of 0 items would never have room and open jobs forever.
    , blockSize(size > 0 ? size : 1)
{
}

JobRangeSpan AppendJobRanges(JobRangeBatch& batch, int32_t itemCount, JobItemRangeArray& ranges, JobRangeOwnerArray& owners)
{
    JobRangeSpan appended = { int32_t(ranges.size()), 0 };
    int32_t start = 0;
    while (start < itemCount)
    {
        // Jobs open only when there is something to put in them, so none is left empty.
        if (batch.jobs.empty() || batch.itemsInCurrentJob == batch.blockSize)
        {
            if (!batch.jobs.empty())
                ++batch.currentJob;
            batch.itemsInCurrentJob = 0;
            batch.jobs.push_back(JobRangeSpan{ int32_t(ranges.size()), 0 });
        }
        int32_t room = batch.blockSize - batch.itemsInCurrentJob;
        int32_t take = itemCount - start < room ? itemCount - start : room;
        ranges.push_back(JobItemRange{ start, take });
        owners.push_back(batch.listCount);
        ++batch.jobs.back().count;
        batch.itemsInCurrentJob += take;
        start += take;
        ++appended.count;
    }
    ++batch.listCount;
    return appended;
}
