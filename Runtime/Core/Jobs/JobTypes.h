// The small types every user of the job system sees: fences, job functions and scheduling flags.
#pragma once

#include <cstdint>

struct JobGroup;

// A job without an index, and the combine function that runs after a group's last job.
typedef void (*JobFunc)(void* userData);
// A parallel-for job: called once per index of the loop.
typedef void (*JobForEachFunc)(void* userData, uint32_t index);

// One entry of a group of different jobs.
struct JobEntry
{
    JobFunc function;
    void* userData;
};

// The caller's handle on scheduled work: {group, tag}. An empty fence (null group) has nothing to
// wait for. The tag says which use of the pooled group the fence stands for, so a fence kept after
// its group was recycled reads as complete. A fence must not outlive the job scheduler.
struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t tag = 0;

    bool IsEmpty() const { return group == nullptr; }
};

// Scheduling flags: the group type in the low bits, plus kJobFlagNoDefaultDependency.
enum JobScheduleFlags : int32_t
{
    // Queued for the workers; a waiter may claim the whole group first.
    kJobTypeWorkerQueue = 0,
    // Pushed straight onto the ready stack, where any thread may take its jobs.
    kJobTypeReadyAtOnce = 1,
    // Do not depend on the scheduler's default dependency. Removed before the type is read.
    kJobFlagNoDefaultDependency = 2,
    // Run only by the main thread (RunOneMainThreadJobGroup, or while the main thread waits for it).
    kJobTypeMainThread = 4,
};
