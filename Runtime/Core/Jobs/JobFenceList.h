// Puts several parallel-for groups behind one fence: one closing job waits for all of them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

// The list is held here, beside the caller's fence, and not inside the fence: a fence must always be
// safe to wait for.
class JobFenceList
{
public:
    JobFenceList();
    // Frees a list that was begun but never ended (its parallel-fors still run).
    ~JobFenceList();
    JobFenceList(const JobFenceList&) = delete;
    JobFenceList& operator=(const JobFenceList&) = delete;

    // Waits for the fence's old work and opens a list with room for capacity groups (it grows if
    // more are added).
    void Begin(JobFence& fence, int32_t capacity);
    // Schedules like ScheduleJobParallelForDepends and adds the group to the list.
    void ScheduleParallelFor(JobForEachFunc jobFunc, void* userData, int32_t count, const JobFence& dependsOn, JobFunc combineFunc, int32_t flags = kJobTypeWorkerQueue);
    // Schedules one job into fence (with flags) that waits for every listed group in order and then
    // frees the list.
    void End(JobFence& fence, int32_t flags = kJobTypeWorkerQueue);

    bool IsOpen() const { return m_List != nullptr; }

private:
    struct Header;
    // The closing job's body.
    static void WaitForListedFences(void* userData);

    Header* m_List;
};
