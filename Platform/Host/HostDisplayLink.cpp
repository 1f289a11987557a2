// The display link's interval and pause over the refreshes of a virtual display link.
#include "Platform/Host/HostDisplayLink.h"

HostDisplayLink::HostDisplayLink(HeadlessClock& clock, Callback callback, int32_t refreshRate)
    : m_Refreshes(clock, refreshRate)
    , m_Callback(std::move(callback))
    , m_FrameInterval(1)
    , m_Paused(false)
    , m_SinceCallback(-1)
    , m_CallbackCount(0)
{
}

void HostDisplayLink::SetFrameInterval(int32_t interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void HostDisplayLink::WaitForRefresh()
{
    // Refreshes that passed during a long frame count towards the interval, as on a display.
    const uint64_t before = m_Refreshes.GetTickCount() + m_Refreshes.GetSkippedTickCount();
    m_Refreshes.WaitForNextTick();
    const uint64_t passed = m_Refreshes.GetTickCount() + m_Refreshes.GetSkippedTickCount() - before;
    if (m_SinceCallback >= 0)
        m_SinceCallback = passed > uint64_t(m_FrameInterval) ? m_FrameInterval : m_SinceCallback + int32_t(passed);
    if (m_Paused)
        return;
    if (m_SinceCallback >= 0 && m_SinceCallback < m_FrameInterval)
        return;
    m_SinceCallback = 0;
    ++m_CallbackCount;
    if (m_Callback)
        m_Callback();
}
