// An introsort over pass records: median pivots, Hoare partition, heap sort when the depth budget
// runs out, insertion sort for short ranges; halves of 32 or more records go to jobs while task
// slots are free.
#include "Runtime/Rendering/ParallelPassSort.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    enum : int32_t
    {
        kMaxTaskSlots = 4,
        kInsertionSortMax = 31,
        kJobRangeMin = 32,
        kParallelMin = 64,
    };

    struct SortContext;

    struct SortTask
    {
        SortContext* context;
        ForwardPassRecord* first;
        ForwardPassRecord* last;
        size_t budget;
        JobFence fence;
        // Set once the fence holds the scheduled job: a slot is claimed before its job is scheduled.
        std::atomic<bool> scheduled;
    };

    struct SortContext
    {
        PassRecordLess less;
        const void* userData;
        SortTask tasks[kMaxTaskSlots];
        int32_t slotCount;
        std::atomic<int32_t> slotCounter;
        // The root range, sorted by the final job.
        ForwardPassRecord* first;
        ForwardPassRecord* last;
    };

    struct Sorter
    {
        PassRecordLess less;
        const void* userData;
        SortContext* context;

        bool Less(const ForwardPassRecord& a, const ForwardPassRecord& b) const { return less(a, b, userData); }

        ForwardPassRecord* Median3(ForwardPassRecord* a, ForwardPassRecord* b, ForwardPassRecord* c) const
        {
            if (Less(*a, *b))
                return Less(*b, *c) ? b : (Less(*a, *c) ? c : a);
            return Less(*a, *c) ? a : (Less(*b, *c) ? c : b);
        }

        void InsertionSort(ForwardPassRecord* first, ForwardPassRecord* last) const
        {
            for (ForwardPassRecord* i = first + 1; i < last; ++i)
            {
                ForwardPassRecord value = *i;
                ForwardPassRecord* j = i;
                while (j > first && Less(value, *(j - 1)))
                {
                    *j = *(j - 1);
                    --j;
                }
                *j = value;
            }
        }

        void HeapSort(ForwardPassRecord* first, ForwardPassRecord* last) const
        {
            auto cmp = [this](const ForwardPassRecord& a, const ForwardPassRecord& b) { return Less(a, b); };
            std::make_heap(first, last, cmp);
            std::sort_heap(first, last, cmp);
        }

        // Hoare partition around a median pivot; answers the split point.
        ForwardPassRecord* Partition(ForwardPassRecord* first, ForwardPassRecord* last) const
        {
            const size_t n = size_t(last - first);
            ForwardPassRecord* mid = first + n / 2;
            ForwardPassRecord* pivotAt;
            if (n > 64)
            {
                const size_t step = n / 8;
                ForwardPassRecord* a = Median3(first, first + step, first + 2 * step);
                ForwardPassRecord* b = Median3(mid - step, mid, mid + step);
                ForwardPassRecord* c = Median3(last - 1 - 2 * step, last - 1 - step, last - 1);
                pivotAt = Median3(a, b, c);
            }
            else
            {
                pivotAt = Median3(first, mid, last - 1);
            }
            // With the pivot at the front the split never lands on either end, so both halves
            // shrink.
            std::swap(*first, *pivotAt);
            const ForwardPassRecord pivot = *first;
            ForwardPassRecord* i = first - 1;
            ForwardPassRecord* j = last;
            for (;;)
            {
                do
                    ++i;
                while (Less(*i, pivot));
                do
                    --j;
                while (Less(pivot, *j));
                if (i >= j)
                    return j + 1;
                std::swap(*i, *j);
            }
        }

        bool HandOff(ForwardPassRecord* first, ForwardPassRecord* last, size_t budget) const;

        void Sort(ForwardPassRecord* first, ForwardPassRecord* last, size_t budget) const
        {
            while (last - first > kInsertionSortMax)
            {
                if (budget == 0)
                {
                    HeapSort(first, last);
                    return;
                }
                budget = budget / 4 + budget / 2;
                ForwardPassRecord* split = Partition(first, last);
                ForwardPassRecord* smallFirst = first;
                ForwardPassRecord* smallLast = split;
                ForwardPassRecord* bigFirst = split;
                ForwardPassRecord* bigLast = last;
                if (split - first > last - split)
                {
                    std::swap(smallFirst, bigFirst);
                    std::swap(smallLast, bigLast);
                }
                if (!HandOff(smallFirst, smallLast, budget))
                    Sort(smallFirst, smallLast, budget);
                first = bigFirst;
                last = bigLast;
            }
            if (last - first > 1)
                InsertionSort(first, last);
        }
    };

    void SortTaskJob(void* userData)
    {
        SortTask& task = *static_cast<SortTask*>(userData);
        Sorter sorter{ task.context->less, task.context->userData, task.context };
        sorter.Sort(task.first, task.last, task.budget);
    }

    bool Sorter::HandOff(ForwardPassRecord* first, ForwardPassRecord* last, size_t budget) const
    {
        if (context == nullptr || last - first < kJobRangeMin)
            return false;
        const int32_t slot = context->slotCounter.fetch_add(1) + 1;
        if (slot >= context->slotCount)
            return false;
        SortTask& task = context->tasks[slot];
        task.context = context;
        task.first = first;
        task.last = last;
        task.budget = budget;
        ScheduleJob(task.fence, &SortTaskJob, &task);
        task.scheduled.store(true, std::memory_order_release);
        return true;
    }

    // Sorts the root range, waits for every task handed off and frees the context. A task may hand
    // off parts of its own range while it runs, always into a later slot than its own, so the slots
    // are waited for in order with the claimed count read again after each: once the last claimed
    // slot's task has ended, nothing that could claim another is still sorting. A claimed slot's
    // fence is waited for only once its job was scheduled into it.
    void FinalSortJob(void* userData)
    {
        SortContext* context = static_cast<SortContext*>(userData);
        Sorter sorter{ context->less, context->userData, context };
        sorter.Sort(context->first, context->last, size_t(context->last - context->first));
        for (int32_t i = 0; i < std::min(context->slotCounter.load() + 1, context->slotCount); ++i)
        {
            SortTask& task = context->tasks[i];
            while (!task.scheduled.load(std::memory_order_acquire))
                std::this_thread::yield();
            SyncFence(task.fence);
        }
        context->~SortContext();
        ORVIX_FREE(kMemTempJobAlloc, context);
    }
}

int32_t ParallelPassSortJobCount(size_t count)
{
    if (count < size_t(kParallelMin))
        return 0;
    int32_t log2 = 0;
    while ((size_t(1) << (log2 + 1)) <= count)
        ++log2;
    return std::min(log2 - 5, int32_t(kMaxTaskSlots));
}

JobFence ParallelPassSort(ForwardPassRecord* records, size_t count, PassRecordLess less, const void* userData)
{
    JobFence fence;
    const int32_t jobs = ParallelPassSortJobCount(count);
    if (jobs == 0 || !JobSchedulerExists())
    {
        Sorter sorter{ less, userData, nullptr };
        sorter.Sort(records, records + count, count);
        return fence;
    }
    void* memory = ORVIX_MALLOC(kMemTempJobAlloc, sizeof(SortContext));
    SortContext* context = new (memory) SortContext();
    context->less = less;
    context->userData = userData;
    context->slotCount = jobs;
    context->slotCounter.store(-1);
    context->first = records;
    context->last = records + count;
    ScheduleJob(fence, &FinalSortJob, context);
    return fence;
}
