// The engine side of the Time internal calls, over the time manager.
#pragma once

#include <cstdint>

namespace TimeBindings
{
    float GetTime();
    float GetDeltaTime();
    float GetUnscaledTime();
    float GetUnscaledDeltaTime();
    float GetTimeScale();
    // Through TimeManager::SetTimeScale, which refuses values outside 0 to 100 (and NaN).
    void SetTimeScale(float scale);
    int32_t GetFrameCount();
    float GetRealtimeSinceStartup();
}
