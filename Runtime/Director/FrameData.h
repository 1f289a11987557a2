// The frame data a player hands to every playable of its graph, in native form.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

struct FrameData
{
    enum : uint32_t
    {
        // The graph's topology changed in this frame; cleared on every time advance.
        kTopologyChanged = 1u << 0,
    };

    // 0 when the graph is bound; incremented on every time advance.
    int32_t m_UpdateID = 0;
    double m_Time = 0.0;
    // The time in ticks of the tick rate; 0 while the rate is 0 (always, in this engine).
    uint64_t m_TickCount = 0;
    uint32_t m_TickRate = 0;
    double m_LastTime = 0.0;
    uint64_t m_LastTickCount = 0;
    uint32_t m_LastTickRate = 0;
    float m_TimeScale = 0.0f;
    // Every playable of the graph may prepare its frame on a worker thread.
    uint8_t m_WorkerSafe = 1;
    uint32_t m_Flags = 0;
    // The object given when the player started the graph; kept alive by the player data's handle.
    ScriptingObjectPtr m_UserData = nullptr;
};
