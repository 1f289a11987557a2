// The job system's record of one group of jobs; seen only by the job system's own sources.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

enum : int32_t
{
    // Bits 0-30 of the count word: jobs not yet finished.
    kJobCountMask = 0x7fffffff,
    // Bit 31: a queue still holds the group's node.
    kJobCountQueueReference = INT32_MIN,
    // The decrement of a job that also drops the queue's reference.
    kJobDecrementWithQueueReference = INT32_MIN + 1,
};

// Groups are pooled with their node and reused, never freed before the scheduler is destroyed.
// One use of a group with fence tag F reads: state tag F - 2 pending (jobs still in the group),
// F - 1 running (claimed: jobs on the ready stack or executing), F or later complete.
struct alignas(64) JobGroup
{
    // {first unclaimed job node, tag}, replaced with 64-bit compare-and-swap.
    volatile uint64_t state;
    volatile int32_t count;
    uint32_t lastJob;
    // The node of the last job of the group's previous use, kept for its next use (or kJobNodeNull):
    // a group of one job then takes no job node from the shared pool and gives none back.
    uint32_t spareJob;
    JobFunc combineFunction;
    void* combineData;
    // The node the group currently owns: its queue or pool node (nodes trade places in the queues).
    uint32_t node;
    // Read by waiters that may hold a fence of an earlier use, hence atomic.
    std::atomic<int32_t> type;
    // Null for no dependency (the default dependency never has to be waited for).
    JobGroup* dependencyGroup;
    uint32_t dependencyTag;
    // Every group ever made, so that shutdown frees the ones no pool holds.
    JobGroup* nextAllocated;
};
