/*
 * Stores the one recorder pointer that each FrameTraceMark call reads.
 */
#include "Runtime/Core/Logging/FrameTrace.h"

std::atomic<FrameTraceRecorder> g_FrameTraceRecorder{nullptr};

void SetFrameTraceRecorder(FrameTraceRecorder recorder)
{
    g_FrameTraceRecorder.store(recorder, std::memory_order_release);
}
