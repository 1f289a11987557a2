// A real clock that moves only when a test moves it, so every frame of a time test is exact.
#pragma once

#include "Runtime/Core/Time/TimeManager.h"

struct ManualClock
{
    double now = 100.0;

    static double Read(void* userData) { return static_cast<ManualClock*>(userData)->now; }

    // Points the manager at this clock and restarts its clocks from it.
    void Attach(TimeManager& manager)
    {
        manager.SetRealClock(&ManualClock::Read, this);
        manager.ResetTime(true);
    }
};
