// Worker counts for benchmarks that run the job system, held to the processors the process may run
// on: a benchmark pinned to three cores that starts seven workers measures their contention, not
// the work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// The processors this process may run on (its affinity), at least 1.
int32_t BenchUsableProcessors();

// The wanted worker counts that leave the main thread a processor of its own (at most one fewer than
// the usable processors), in order, each once; a count over the limit becomes the limit.
std::vector<int64_t> BenchWorkerCounts(std::initializer_list<int64_t> wanted);
