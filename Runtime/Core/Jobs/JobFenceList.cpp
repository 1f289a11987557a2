// Fence lists: many parallel-for groups completed through one fence.
#include "Runtime/Core/Jobs/JobFenceList.h"

#include <new>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// The heap block: this header, then capacity fence slots.
struct JobFenceList::Header
{
    int32_t capacity;
    int32_t used;

    // Slots from used up to capacity are raw memory and must not be read.
    JobFence* Fences() { return reinterpret_cast<JobFence*>(this + 1); }
};

namespace
{
    size_t ListBytes(size_t headerSize, int32_t capacity)
    {
        return headerSize + sizeof(JobFence) * size_t(capacity);
    }
}

JobFenceList::JobFenceList()
    : m_List(nullptr)
{
}

JobFenceList::~JobFenceList()
{
    if (m_List != nullptr)
        ORVIX_FREE(kMemJobScheduler, m_List);
}

// Syncs the fence even when the list turns out to be open already; in that case the open list and
// its capacity stay as they were.
void JobFenceList::Begin(JobFence& fence, int32_t capacity)
{
    static_assert(sizeof(Header) % alignof(JobFence) == 0, "fence slots follow the header unpadded");
    SyncFence(fence);
    if (m_List != nullptr)
    {
        ErrorString("JobFenceList::Begin called on a list that was not ended; adding to the open list");
        return;
    }
    if (capacity < 1)
        capacity = 1;
    m_List = static_cast<Header*>(ORVIX_MALLOC(kMemJobScheduler, ListBytes(sizeof(Header), capacity)));
    m_List->capacity = capacity;
    m_List->used = 0;
}

void JobFenceList::ScheduleParallelFor(JobForEachFunc jobFunc, void* userData, int32_t count, const JobFence& dependsOn, JobFunc combineFunc, int32_t flags)
{
    JobFence fence;
    ScheduleJobParallelForDepends(fence, jobFunc, userData, count, dependsOn, combineFunc, flags);
    // An empty fence means there is no group to wait for, so it takes no slot.
    if (fence.IsEmpty())
        return;
    if (m_List == nullptr)
    {
        // Nothing to put the group behind; it still has to be finished before anyone relies on it.
        ErrorString("JobFenceList::ScheduleParallelFor called without Begin; waiting for the jobs at once");
        SyncFence(fence);
        return;
    }
    if (m_List->used == m_List->capacity)
    {
        // Writing past the slots would corrupt the heap, and the group is already queued: grow.
        int32_t capacity = m_List->capacity * 2;
        // The block may move, so a pointer obtained earlier from Fences() is stale after this.
        // Capacity is at least 1 from Begin, so doubling always makes room.
        m_List = static_cast<Header*>(ORVIX_REALLOC(kMemJobScheduler, m_List, ListBytes(sizeof(Header), capacity)));
        m_List->capacity = capacity;
    }
    // The slot holds no object yet, so the fence is constructed in place rather than assigned.
    new (m_List->Fences() + m_List->used) JobFence(fence);
    ++m_List->used;
}

// Without an open list the caller's fence is left untouched.
void JobFenceList::End(JobFence& fence, int32_t flags)
{
    if (m_List == nullptr)
    {
        ErrorString("JobFenceList::End called without Begin");
        return;
    }
    Header* list = m_List;
    // Ownership passes to the closing job, which frees the block. Clearing the member first keeps
    // the destructor from freeing it a second time and lets Begin open a new list while that job
    // is still waiting.
    m_List = nullptr;
    ScheduleJob(fence, WaitForListedFences, list, flags);
}

// The block must outlive the loop, since both the count and the fences are read from it; it is
// freed only after the last wait returns. A list with no groups goes straight to the free.
void JobFenceList::WaitForListedFences(void* userData)
{
    Header* list = static_cast<Header*>(userData);
    JobFence* fences = list->Fences();
    for (int32_t i = 0; i < list->used; ++i)
        SyncFence(fences[i]);
    ORVIX_FREE(kMemJobScheduler, list);
}
