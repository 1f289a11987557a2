// One frame of the engine (PlayerLoop) and its pieces: the per-frame section timings, the render
// step, the frame-time update, focus and quit broadcasts. The frame calls each module's work by
// name (ORVIX_FRAME_STEP in PlayerLoop.cpp and PlayerRender.cpp).
#pragma once

#include <cstdint>

class GfxDevice;

// Per-frame section times in ticks of the monotonic clock (nanoseconds, see GetPlayerLoopTicks).
// Each section adds (end - start); PresentFrame zeroes the record right after the device has
// presented, so readers during the present see the sums of the frame being presented.
struct FrameTimingStats
{
    uint64_t fixedBehaviourTicks = 0;
    uint64_t physicsTicks = 0;
    uint64_t behaviourTicks = 0;
    uint64_t delayedCallTicks = 0;
    uint64_t skinningTicks = 0;
    uint64_t animationTicks = 0;
    uint64_t renderTicks = 0;
    // Stored each frame, not accumulated.
    uint32_t fixedStepCount = 0;
};

FrameTimingStats& GetFrameTimingStats();

// The one tick source of the section timings: CLOCK_MONOTONIC in nanoseconds.
uint64_t GetPlayerLoopTicks();

// An optional object whose first virtual operation the loop calls twice near the end of a frame.
class IPlayerLoopExtraUpdater
{
public:
    virtual void Update() = 0;

protected:
    ~IPlayerLoopExtraUpdater() = default;
};

// One frame. Main thread only; a nested call is refused with a logged error.
void PlayerLoop(bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extraUpdater);
// One pass of PlayerLoop(batchMode, !batchMode, null); when the input manager's quit flag is set
// afterwards, shuts the engine down and ends the process with status 0, or 1 when a requested screen
// capture was not stored (see SetPlayerExitFunction).
void PlayerLoopOnce(bool batchMode);

// How PlayerLoopOnce ends the process; null restores exit. Tests install a recorder.
typedef void (*PlayerExitFunction)(int status);
void SetPlayerExitFunction(PlayerExitFunction function);
// What PlayerLoopOnce runs before exiting; null restores ShutdownEngine. Tests install a recorder
// so that a quitting pass does not take the test process's engine down.
typedef void (*PlayerShutdownFunction)();
void SetPlayerShutdownFunction(PlayerShutdownFunction function);

// The render step of a non-batch frame.
void PlayerRender();
// The immediate-mode GUI pass: the GUI's repaint decides its draws, the rendering library draws
// them on the device, with sRGB writing off.
void RenderIMGUI(GfxDevice& device);
// Runs the delayed calls that wait for the end of the frame.
void EndOfFrame();
// Presents the frame, then zeroes FrameTimingStats.
void PresentFrame();
// Sets the time manager's frame-pacing value from the vSync count, then advances its clock.
void UpdateFrameTime();
// The frame rate that a vSync count implies (the target frame rate when vSyncCount < 1), in (0, 1000].
float ComputeVSyncFrameRate(int32_t vSyncCount);
// Tells the screen manager whether the input manager's mouse position lies inside the screen.
void UpdateMouseInsideScreen();
// Broadcasts "OnApplicationFocus" for content newer than "2.6.1f3". Nothing happens before the
// build settings exist; the version answer is then worked out once and kept.
void SetPlayerFocus(bool focused);
// Forgets the kept version answer, so the next SetPlayerFocus compares again (engine clean-up and
// tests that load other content).
void ResetPlayerFocusVersionCheck();
// The pause's release of the host: the screen manager's cursor lock is released, its focus flag
// and its mouse-inside-screen flag cleared. The pause steps call it on a pause.
void ReleaseCursorAndFocusForPause();
// Broadcasts "OnApplicationQuit" and stops the modules. False when a receiver cancelled the quit
// (only when force is false).
bool PlayerQuit(bool force);
// Sleeps for 0.01 s.
void PlayerSleep10ms();

// The application's target frame rate; starts at -1 (no target).
int32_t GetTargetFrameRate();
// Stores the rate, then tells the shell (the frame-rate-change callback) so its display link follows.
void SetTargetFrameRate(int32_t frameRate);
// The shell's callback for SetTargetFrameRate; null removes it.
typedef void (*FramerateChangeCallback)(int32_t frameRate);
void SetFramerateChangeCallback(FramerateChangeCallback callback);
