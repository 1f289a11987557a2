// The real clock: seconds since the first call, from the platform's monotonic clock.
#pragma once

#include <cstdint>

double GetTimeSinceStartup();
// The monotonic clock itself, in nanoseconds from an arbitrary origin: the raw tick counter that
// section timings and the host's display link read.
uint64_t GetMonotonicNanoseconds();
// The same clock in seconds.
inline double GetMonotonicSeconds()
{
    return double(GetMonotonicNanoseconds()) * 1e-9;
}
