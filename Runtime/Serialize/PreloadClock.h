// The clock that the preload manager's frame budget and a load operation's integration budget are
// measured with: the core's monotonic clock, replaceable so that budgets can be driven exactly.
#pragma once

#include <cstdint>

typedef uint64_t (*PreloadClockFunction)();

// Null restores the monotonic clock.
void SetPreloadClock(PreloadClockFunction clock);
uint64_t GetPreloadClockNanoseconds();
// Whole milliseconds (truncated) since a reading of the clock.
int64_t PreloadMillisecondsSince(uint64_t startNanoseconds);
