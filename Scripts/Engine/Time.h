// Time: frame and game time, the time scale and the frame count, from the engine's time manager.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct Time : TarmicObject
    {
        TARMIC_CLASS(Time, TarmicObject, "OrvixEngine", "Time", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_time)
        TARMIC_METHOD(get_deltaTime)
        TARMIC_METHOD(get_unscaledTime)
        TARMIC_METHOD(get_unscaledDeltaTime)
        TARMIC_METHOD(get_timeScale)
        TARMIC_METHOD(set_timeScale)
        TARMIC_METHOD(get_frameCount)
        TARMIC_METHOD(get_realtimeSinceStartup)

        static float get_time();
        static float get_deltaTime();
        static float get_unscaledTime();
        static float get_unscaledDeltaTime();
        static float get_timeScale();
        // 0 to 100; anything else is refused with a logged error.
        static void set_timeScale(float value);
        static int32_t get_frameCount();
        static float get_realtimeSinceStartup();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Time)
