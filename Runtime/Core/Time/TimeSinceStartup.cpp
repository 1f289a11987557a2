// The real clock on CLOCK_MONOTONIC, which never jumps with wall-clock changes.
#include "Runtime/Core/Time/TimeSinceStartup.h"

#include <time.h>

uint64_t GetMonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

double GetTimeSinceStartup()
{
    // A function-local static is initialised once even when threads race to the first call.
    static const double s_Start = GetMonotonicSeconds();
    return GetMonotonicSeconds() - s_Start;
}
