// A fake engine behind the application controller: it records the calls it gets, in order, and
// behaves as the tests set it up to (paused, background behaviour, a target frame rate, an action
// from inside a given frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"

class VirtualHeadlessClock;

struct FakeEngineState
{
    std::vector<std::string> calls;
    std::vector<uint64_t> frameTimes;
    VirtualHeadlessClock* clock = nullptr;
    // Virtual time each loop pass takes.
    uint64_t frameDuration = 0;
    bool paused = false;
    bool batchMode = true;
    int32_t backgroundBehavior = 0;
    int32_t targetFrameRate = -1;
    void (*gfxInited)() = nullptr;
    void (*framerateChange)(int32_t) = nullptr;
    void (*platformResume)() = nullptr;
    // Called from inside the loop pass of this frame (1-based); 0 never.
    int64_t actionFrame = 0;
    void (*action)() = nullptr;
    // Called from inside every loop pass.
    void (*everyPass)() = nullptr;
    int64_t passes = 0;
    // The orientation the game requests (5: autorotation); 0: none, the shell turns nothing.
    int32_t requestedOrientation = 0;
    // The surface sizes the screen state got.
    std::vector<std::string> surfaces;
};

FakeEngineState& Fake();
// Clears the state and answers the table.
EngineEntryPoints MakeFakeEngine();
// The calls recorded from `first` on.
std::vector<std::string> FakeCallsFrom(size_t first);
// The fake's SetTargetFrameRate: stores and calls the controller's callback, as the engine does.
void FakeSetTargetFrameRate(int32_t rate);
