// The pass record the forward loop sorts, and the introsort that hands large sub-ranges of a record
// array to jobs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

namespace PassForge { class Pass; }

enum ForwardPassRecordFlags : uint32_t
{
    kPassRecordPassIndexMask = 0xFFu,
    kPassRecordLightModeShift = 8,
    kPassRecordFirstPass = 1u << 24,
    kPassRecordMultiPass = 1u << 25,
};

struct ForwardPassRecord
{
    PassForge::Pass* pass;
    int32_t nodeIndex;
    // Bits 0-7 pass index, 8-15 light mode, bit 24 first usable pass, bit 25 two or more passes.
    uint32_t flags;
};

// True when a is drawn before b.
typedef bool (*PassRecordLess)(const ForwardPassRecord& a, const ForwardPassRecord& b, const void* userData);

// Sorts the records; the array and what the comparator reads must stay untouched until the
// returned fence has been waited on. Below 64 records (or without a job scheduler) the sort runs
// here and the fence is empty.
JobFence ParallelPassSort(ForwardPassRecord* records, size_t count, PassRecordLess less, const void* userData);
// The number of extra jobs a sort of count records may use (0 to 4).
int32_t ParallelPassSortJobCount(size_t count);
