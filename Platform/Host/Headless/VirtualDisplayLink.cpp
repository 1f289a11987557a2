// Tick times are computed from the origin each time, never accumulated, so a rate whose period is
// not a whole number of nanoseconds (60 Hz) does not drift.
#include "Platform/Host/Headless/VirtualDisplayLink.h"

#include "Platform/Host/Headless/HeadlessClock.h"

namespace
{
    const uint64_t kNanosecondsPerSecond = 1000000000ull;
}

VirtualDisplayLink::VirtualDisplayLink(HeadlessClock& clock, int32_t rate)
    : m_Clock(clock)
    , m_Rate(rate < 1 ? 1 : (rate > kMaxRate ? kMaxRate : rate))
    , m_Origin(clock.Now())
    , m_NextIndex(0)
    , m_TickCount(0)
    , m_SkippedTickCount(0)
{
}

uint64_t VirtualDisplayLink::GetTickTime(uint64_t index) const
{
    // Split into whole seconds and the rest so the product cannot overflow.
    const uint64_t rate = static_cast<uint64_t>(m_Rate);
    return m_Origin + (index / rate) * kNanosecondsPerSecond + (index % rate) * kNanosecondsPerSecond / rate;
}

uint64_t VirtualDisplayLink::FirstTickNotBefore(uint64_t time) const
{
    if (time <= m_Origin)
        return 0;
    const uint64_t elapsed = time - m_Origin;
    const uint64_t rate = static_cast<uint64_t>(m_Rate);
    const uint64_t rest = elapsed % kNanosecondsPerSecond;
    // ceil(elapsed * rate / 1e9): tick k is at floor(k * 1e9 / rate), which is then >= elapsed.
    return (elapsed / kNanosecondsPerSecond) * rate + (rest * rate + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond;
}

uint64_t VirtualDisplayLink::WaitForNextTick()
{
    const uint64_t now = m_Clock.Now();
    uint64_t index = m_NextIndex;
    if (GetTickTime(index) < now)
    {
        const uint64_t first = FirstTickNotBefore(now);
        m_SkippedTickCount += first - index;
        index = first;
    }
    const uint64_t tickTime = GetTickTime(index);
    m_Clock.SleepUntil(tickTime);
    m_NextIndex = index + 1;
    ++m_TickCount;
    return tickTime;
}
