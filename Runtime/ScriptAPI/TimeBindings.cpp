// Time internal calls: the active clock, narrowed to 32-bit floats.
#include "Runtime/ScriptAPI/TimeBindings.h"

#include "Runtime/Core/Time/TimeManager.h"

namespace TimeBindings
{
    float GetTime() { return static_cast<float>(GetTimeManager().GetCurTime()); }
    float GetDeltaTime() { return GetTimeManager().GetDeltaTime(); }
    float GetUnscaledTime() { return static_cast<float>(GetTimeManager().GetUnscaledTime()); }
    float GetUnscaledDeltaTime() { return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime()); }
    float GetTimeScale() { return GetTimeManager().GetTimeScale(); }
    void SetTimeScale(float scale) { GetTimeManager().SetTimeScale(scale); }
    int32_t GetFrameCount() { return GetTimeManager().GetFrameCount(); }
    float GetRealtimeSinceStartup() { return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup()); }
}
