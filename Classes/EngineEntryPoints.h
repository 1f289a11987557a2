// The engine entry points an application shell calls: start-up and shut-down, the player loop, the
// player state through the platform bridge, and the platform input seams.
#pragma once

#include <cstdint>

struct RenderingAPIProbe;

// Everything a shell calls outside itself. GetEngineEntryPoints answers the real engine; tests pass a
// table of fakes. Every entry must be set.
struct EngineEntryPoints
{
    // Start-up and shut-down entry points.
    void (*enginePreInit)(int argc, const char* argv[]);
    void (*initEngineOnLaunch)(const char* bundlePath);
    int (*selectRenderingAPI)(const RenderingAPIProbe& probe);
    void (*setGfxInitedCallback)(void (*callback)());
    void (*startRendering)();
    void (*startFirstScene)();
    void (*playerLoopOnce)(bool batchMode);
    // The engine's -batchmode: the loop then neither renders nor presents.
    bool (*isBatchMode)();
    void (*shutdownEngine)();
    // Sets the input manager's quit flag: the next pass shuts the engine down and ends the process.
    void (*requestQuit)();
    // Player state, through the platform bridge.
    void (*setPlayerFocus)(bool focused);
    void (*setPlayerPaused)(bool paused);
    bool (*isPlayerPaused)();
    void (*requestPauseHook)();
    void (*resumeHook)();
    // The shell's part of the player's resume: the player's pause steps call it whenever the
    // player runs again.
    void (*setPlatformResumeCallback)(void (*callback)());
    void (*stopPlatformSession)();
    int32_t (*getAppInBackgroundBehavior)();
    // The target frame rate scripts set (-1: none), and the callback that hears of every change.
    int32_t (*getTargetFrameRate)();
    void (*setFramerateChangeCallback)(void (*callback)(int32_t frameRate));
    // The window's drawable size reaches the screen state; answers the content orientation.
    int32_t (*updateScreenFromSurface)(int32_t width, int32_t height, int32_t orientation);
    // A keyboard a script created is shown at the start of the next repaint.
    void (*processPendingKeyboardShow)();
    // The small platform seams: clear the touch state and the two start-up feature bytes (gyroscope
    // updates, stylus angles) at process start, take the frame's platform input (motion, touch
    // snapshot, mouse emulation, controllers), stop the motion sensors at termination.
    void (*resetTouchInput)();
    void (*clearStartupFeatureBytes)();
    void (*updatePlatformInput)();
    void (*stopSensors)();
    // The host's input hooks to the engine's input devices, at launch; and back at termination.
    void (*connectHostInput)();
    void (*disconnectHostInput)();
    // Once when graphics start: the accelerometer at the player settings' frequency.
    void (*startMotionUpdates)();
    // The orientation the game requested (the current one while autorotating), whether it
    // autorotates, and the device's finish before the interface turns. Null: no requests (the
    // shell keeps whatever shows).
    int32_t (*getRequestedOrientation)() = nullptr;
    bool (*isAutorotating)() = nullptr;
    void (*finishRenderingForRotation)() = nullptr;
    // The host's screen capture: the request the next presented frame performs, and the answer at
    // the end of the run whether every requested capture was stored (after waiting for the store).
    // Null: the host cannot capture.
    void (*requestScreenCapture)(const char* path) = nullptr;
    bool (*finishScreenCaptures)() = nullptr;
};

EngineEntryPoints GetEngineEntryPoints();
