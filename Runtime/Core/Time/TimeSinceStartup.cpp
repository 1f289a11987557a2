// The real clock on CLOCK_MONOTONIC, which never jumps with wall-clock changes.
#include "Runtime/Core/Time/TimeSinceStartup.h"

#include <time.h>

namespace
{
    double MonotonicSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
}

double GetTimeSinceStartup()
{
    // A function-local static is initialised once even when threads race to the first call.
    static const double s_Start = MonotonicSeconds();
    return MonotonicSeconds() - s_Start;
}
