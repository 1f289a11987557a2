// Shared by the input tests: a manager in its context slot beside a time manager on a hand-driven
// clock, so every frame's delta is exact.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "tests/Support/ManualClock.h"

class InputFrameTest : public testing::Test
{
protected:
    InputFrameTest();
    ~InputFrameTest() override;

    // Past the time manager's reset and nominal frames, so the next frame is measured.
    void PassStartupFrames();
    // One player-loop pass as far as input goes: time, ProcessInput, then what the test checks
    // runs before EndFrame (NewFrame).
    void BeginFrame(double seconds);
    void EndFrame() { input.NewFrame(); }

    ManualClock clock;
    TimeManager time;
    InputManager input;
};
