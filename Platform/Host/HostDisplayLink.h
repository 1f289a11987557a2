// A display link: a callback on every frame-interval-th refresh of the display while the link is
// not paused. The refreshes come from a VirtualDisplayLink on a headless clock (a real monotonic
// clock, or a virtual one for tests), so a paused link still lets time and refreshes pass.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Host/Headless/VirtualDisplayLink.h"

class HeadlessClock;

class HostDisplayLink
{
public:
    typedef std::function<void()> Callback;

    // The display's refresh rate; the callback is the link's target.
    HostDisplayLink(HeadlessClock& clock, Callback callback, int32_t refreshRate = VirtualDisplayLink::kDefaultRate);

    // Refreshes per callback; values below 1 are taken as 1.
    void SetFrameInterval(int32_t interval);
    int32_t GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }

    // Sleeps until the next refresh; fires the callback when the link is not paused and the interval
    // has passed since the last callback.
    void WaitForRefresh();

    uint64_t GetRefreshCount() const { return m_Refreshes.GetTickCount(); }
    uint64_t GetCallbackCount() const { return m_CallbackCount; }
    const VirtualDisplayLink& GetRefreshes() const { return m_Refreshes; }

private:
    VirtualDisplayLink m_Refreshes;
    Callback m_Callback;
    int32_t m_FrameInterval;
    bool m_Paused;
    // Refreshes counted since the last callback; the first refresh fires at once.
    int32_t m_SinceCallback;
    uint64_t m_CallbackCount;
};
