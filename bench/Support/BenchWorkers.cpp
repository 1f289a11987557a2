// Worker counts held to the process's affinity.
#include "bench/Support/BenchWorkers.h"

#include <algorithm>

#include "Runtime/Core/Threads/Thread.h"

int32_t BenchUsableProcessors()
{
    // The floor of one keeps the limit in BenchWorkerCounts from going below zero.
    return std::max<int32_t>(1, Thread::GetUsableProcessorCount());
}

std::vector<int64_t> BenchWorkerCounts(std::initializer_list<int64_t> wanted)
{
    const int64_t limit = BenchUsableProcessors() - 1;
    std::vector<int64_t> counts;
    for (int64_t count : wanted)
    {
        const int64_t held = std::min(count, limit);
        // Clamping can make different counts equal, so repeats are dropped: with a limit of 3, {1,
        // 2, 4, 8} gives {1, 2, 3}.
        if (std::find(counts.begin(), counts.end(), held) == counts.end())
            counts.push_back(held);
    }
    return counts;
}
