// Timers on the main run loop, measured on the host's clock: a due timer's task runs as a queued
// task of the turn that finds it due, so whatever it posts runs on later turns. The clock is the
// host's (a virtual one makes timed waits deterministic); without one set, the real monotonic clock.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class HeadlessClock;

namespace HostTimers
{
    // Null goes back to the real monotonic clock.
    void SetClock(HeadlessClock* clock);
    HeadlessClock& GetClock();

    typedef uint64_t Handle;
    // Runs the task once the clock has passed the delay (a delay that is not a positive number runs
    // on the next turn). Answers a handle for Cancel; cancelling a timer that ran or never existed
    // does nothing.
    Handle Schedule(double seconds, std::function<void()> task);
    void Cancel(Handle handle);
    size_t GetPendingCount();
    // Drops every pending timer and the clock (tests).
    void Reset();
}
