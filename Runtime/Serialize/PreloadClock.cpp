// The preload clock: the core's monotonic clock unless a test installed its own.
#include "Runtime/Serialize/PreloadClock.h"

#include <atomic>

#include "Runtime/Core/Time/TimeSinceStartup.h"

namespace
{
    std::atomic<PreloadClockFunction> s_Clock{ nullptr };
}

void SetPreloadClock(PreloadClockFunction clock)
{
    s_Clock.store(clock);
}

uint64_t GetPreloadClockNanoseconds()
{
    const PreloadClockFunction clock = s_Clock.load();
    return clock != nullptr ? clock() : GetMonotonicNanoseconds();
}

int64_t PreloadMillisecondsSince(uint64_t startNanoseconds)
{
    const uint64_t now = GetPreloadClockNanoseconds();
    return now > startNanoseconds ? static_cast<int64_t>((now - startNanoseconds) / 1000000u) : 0;
}
