// The Time wrappers.
#include "Scripts/Engine/Time.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards the static Time members to the engine's internal calls without an object argument
    // and without keeping a copy, so two reads are two engine calls. The range of set_timeScale is
    // not checked here: the value goes on as given and is judged behind the call.
    float Time::get_time() { return CallInternal<InternalCalls::Time_get_time>(); }
    float Time::get_deltaTime() { return CallInternal<InternalCalls::Time_get_deltaTime>(); }
    float Time::get_unscaledTime() { return CallInternal<InternalCalls::Time_get_unscaledTime>(); }
    float Time::get_unscaledDeltaTime() { return CallInternal<InternalCalls::Time_get_unscaledDeltaTime>(); }
    float Time::get_timeScale() { return CallInternal<InternalCalls::Time_get_timeScale>(); }
    void Time::set_timeScale(float value) { CallInternal<InternalCalls::Time_set_timeScale>(value); }
    int32_t Time::get_frameCount() { return CallInternal<InternalCalls::Time_get_frameCount>(); }
    float Time::get_realtimeSinceStartup() { return CallInternal<InternalCalls::Time_get_realtimeSinceStartup>(); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Time)
