// Named marks on the road of one frame (repaint, player loop, cameras, draws, present, capture) and on
// the road of a level load (scene manager, preload, persistent manager, serialized file, file cacher,
// asynchronous reads, pread), for the tests that check their order. Each mark hands its name to the
// recorder a test installs, on whatever thread reaches it; without one a mark costs one relaxed load.
#pragma once

#include <atomic>

typedef void (*FrameTraceRecorder)(const char* step);

// Null removes the recorder. Main thread, before the marks are reached.
void SetFrameTraceRecorder(FrameTraceRecorder recorder);

extern std::atomic<FrameTraceRecorder> g_FrameTraceRecorder;

inline void FrameTraceMark(const char* step)
{
    if (FrameTraceRecorder recorder = g_FrameTraceRecorder.load(std::memory_order_relaxed))
        recorder(step);
}
