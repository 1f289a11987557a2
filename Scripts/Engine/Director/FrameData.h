// FrameData: what a script playable is told of its graph's frame, filled by the engine before each
// "PrepareFrame" and "ProcessFrame" call. Packed to 4 bytes, as the engine lays it out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine::Experimental::Director
{
#pragma pack(push, 4)
    struct FrameData
    {
        TARMIC_STRUCT(FrameData, "OrvixEngine.Experimental.Director", "FrameData")
        TARMIC_FIELD(int32_t, m_UpdateId, Tarmic::kFieldPrivate)
        TARMIC_FIELD(double, m_Time, Tarmic::kFieldPrivate)
        TARMIC_FIELD(double, m_LastTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_TimeScale, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_updateId)
        TARMIC_METHOD(get_time)
        TARMIC_METHOD(get_lastTime)
        TARMIC_METHOD(get_deltaTime)
        TARMIC_METHOD(get_timeScale)

        int32_t get_updateId() const { return m_UpdateId; }
        float get_time() const { return float(m_Time); }
        float get_lastTime() const { return float(m_LastTime); }
        float get_deltaTime() const { return float(m_Time - m_LastTime); }
        float get_timeScale() const { return m_TimeScale; }
    };
#pragma pack(pop)

    static_assert(offsetof(FrameData, m_Time) == 4 && offsetof(FrameData, m_LastTime) == 12
        && offsetof(FrameData, m_TimeScale) == 20 && sizeof(FrameData) == 24, "the engine's FrameData layout");
}

TARMIC_EXTERN_TABLE(OrvixEngine::Experimental::Director::FrameData)
