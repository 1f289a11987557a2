// A display link without a display: ticks at a fixed rate on a headless clock, tick k at
// origin + k / rate seconds. Like a hardware link it never queues ticks: after a frame that took
// longer than a period, the next tick is the first one not yet past.
#pragma once

#include <cstdint>

class HeadlessClock;

class VirtualDisplayLink
{
public:
    static constexpr int32_t kDefaultRate = 60;
    static constexpr int32_t kMaxRate = 1000;

    // The origin is the clock's time now, so the first tick is due at once. The rate is clamped to
    // 1..kMaxRate.
    VirtualDisplayLink(HeadlessClock& clock, int32_t rate = kDefaultRate);

    // Sleeps until the next tick is due and answers its time.
    uint64_t WaitForNextTick();

    int32_t GetRate() const { return m_Rate; }
    uint64_t GetOrigin() const { return m_Origin; }
    // Time of tick `index` (0 is the origin).
    uint64_t GetTickTime(uint64_t index) const;
    // Ticks delivered, and ticks passed over because a frame ran late.
    uint64_t GetTickCount() const { return m_TickCount; }
    uint64_t GetSkippedTickCount() const { return m_SkippedTickCount; }

private:
    // The first tick index whose time is not before `time`.
    uint64_t FirstTickNotBefore(uint64_t time) const;

    HeadlessClock& m_Clock;
    int32_t m_Rate;
    uint64_t m_Origin;
    uint64_t m_NextIndex;
    uint64_t m_TickCount;
    uint64_t m_SkippedTickCount;
};
