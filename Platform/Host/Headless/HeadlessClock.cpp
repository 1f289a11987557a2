// The real and the virtual clock of the headless host.
#include "Platform/Host/Headless/HeadlessClock.h"

#include <ctime>

uint64_t RealHeadlessClock::Now()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void RealHeadlessClock::SleepUntil(uint64_t time)
{
    if (time <= Now())
        return;
    timespec until = {};
    until.tv_sec = static_cast<time_t>(time / 1000000000ull);
    until.tv_nsec = static_cast<long>(time % 1000000000ull);
    // Now() reads CLOCK_MONOTONIC, so the absolute sleep uses the same clock. An interrupted sleep
    // returns: the signal may have asked the host to stop.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void VirtualHeadlessClock::SleepUntil(uint64_t time)
{
    if (time > m_Now)
        m_Now = time;
}
