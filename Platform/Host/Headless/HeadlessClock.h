// The time source of the headless display link: a real monotonic clock that sleeps, or a virtual
// one that jumps to the time it is asked to wait for (tests, and runs that must not sleep).
#pragma once

#include <cstdint>

class HeadlessClock
{
public:
    virtual ~HeadlessClock() = default;
    // Nanoseconds on a clock that never goes back.
    virtual uint64_t Now() = 0;
    // Returns at the given time or later; a time already passed returns at once.
    virtual void SleepUntil(uint64_t time) = 0;
};

// CLOCK_MONOTONIC; the sleep is an absolute one, so a frame's own duration does not delay the tick.
// A signal may end the sleep early (the caller checks what the signal asked for).
class RealHeadlessClock : public HeadlessClock
{
public:
    uint64_t Now() override;
    void SleepUntil(uint64_t time) override;
};

// Starts at the given time; only SleepUntil and Advance move it.
class VirtualHeadlessClock : public HeadlessClock
{
public:
    explicit VirtualHeadlessClock(uint64_t start = 0) : m_Now(start) {}
    uint64_t Now() override { return m_Now; }
    void SleepUntil(uint64_t time) override;
    // Time spent by work between ticks (a frame that takes a while).
    void Advance(uint64_t nanoseconds) { m_Now += nanoseconds; }

private:
    uint64_t m_Now;
};
