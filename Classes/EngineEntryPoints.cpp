// The real engine behind a shell: start-up, the player loop, the platform bridge and the platform
// input seams.
#include "Classes/EngineEntryPoints.h"

#include "Classes/Orvix/DisplayBindings.h"
#include "Classes/OrvixViewInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/Sensors.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"
#include "Runtime/Player/Startup/EngineStartup.h"

namespace
{
    // Only raises a flag and returns; nothing is shut down inside this call.
    void RequestQuit()
    {
        // The manager exists from the first scene on; a quit asked for earlier has nothing to stop.
        if (InputManager* input = GetInputManagerPtr())
            input->SetShouldQuit(true);
    }

    // Both accessors answer the address of the byte itself, so these writes change the engine's
    // own state.
    void ClearStartupFeatureBytes()
    {
        *GetGyroscopeFeatureByte() = 0;
        *GetStylusAnglesFeatureByte() = 0;
    }

    // Adapts StartMotionUpdates, which takes a frequency, to a table entry that takes no
    // arguments.
    void StartMotionUpdatesAtSettingsFrequency()
    {
        // The frequency is read at the time of the call, not when the table is built, so it
        // reflects the settings in force when motion updates start.
        StartMotionUpdates(GetAccelerometerFrequency());
    }

    // The display manager answers the script Display class: its calls join the internal-call table
    // before the script runtime starts, beside the engine's own.
    void InitEngineWithDisplayCalls(const char* bundlePath)
    {
        // Must come before InitEngineOnLaunch; swapped, the script runtime would start without the
        // Display calls in its table.
        RegisterDisplayInternalCalls();
        InitEngineOnLaunch(bundlePath);
    }
}

// Only collects addresses and calls none of them, so building the table starts nothing. Each call
// answers a fresh copy, and changing one copy leaves the others alone.
EngineEntryPoints GetEngineEntryPoints()
{
    // Entries without a default in the struct hold indeterminate values until assigned below, so
    // an entry added to the struct needs its line here as well.
    EngineEntryPoints engine;
    engine.enginePreInit = &EnginePreInit;
    // The wrapper, not InitEngineOnLaunch itself, or the Display calls would go unregistered.
    engine.initEngineOnLaunch = &InitEngineWithDisplayCalls;
    engine.selectRenderingAPI = &SelectRenderingAPI;
    engine.setGfxInitedCallback = &SetGfxInitedCallback;
    engine.startRendering = &StartRendering;
    engine.startFirstScene = &StartFirstScene;
    engine.playerLoopOnce = &PlayerLoopOnce;
    engine.isBatchMode = &IsBatchMode;
    engine.shutdownEngine = &ShutdownEngine;
    engine.requestQuit = &RequestQuit;
    engine.setPlayerFocus = &SetPlayerFocusFromPlatform;
    engine.setPlayerPaused = &SetPlayerPausedFromPlatform;
    engine.isPlayerPaused = &IsPlayerPaused;
    engine.requestPauseHook = &RequestPauseHook;
    engine.resumeHook = &ResumeHook;
    engine.setPlatformResumeCallback = &SetPlatformResumeCallback;
    engine.stopPlatformSession = &StopPlatformSession;
    engine.getAppInBackgroundBehavior = &GetIOSAppInBackgroundBehavior;
    engine.getTargetFrameRate = &GetTargetFrameRate;
    engine.setFramerateChangeCallback = &SetFramerateChangeCallback;
    engine.updateScreenFromSurface = &UpdateScreenFromSurface;
    engine.processPendingKeyboardShow = &ProcessPendingKeyboardShow;
    // This entry and the two after it default to null, which tells a shell that there are no
    // orientation requests; setting them turns that handling on.
    engine.getRequestedOrientation = &GetRequestedOrientation;
    engine.isAutorotating = &IsAutorotating;
    engine.finishRenderingForRotation = &FinishRenderingForRotation;
    // The touch reset is the platform input's own initialisation, not a separate function.
    engine.resetTouchInput = &InitPlatformInput;
    engine.clearStartupFeatureBytes = &ClearStartupFeatureBytes;
    engine.updatePlatformInput = &UpdatePlatformInput;
    engine.stopSensors = &StopMotionUpdates;
    engine.connectHostInput = &ConnectHostInput;
    engine.disconnectHostInput = &DisconnectHostInput;
    // Counterpart of stopSensors, which is bound directly because StopMotionUpdates fits the
    // entry's signature.
    engine.startMotionUpdates = &StartMotionUpdatesAtSettingsFrequency;
    // Both capture entries are set together: a shell requests a capture through this one and
    // learns through the next whether it was stored.
    engine.requestScreenCapture = &RequestScreenCapture;
    engine.finishScreenCaptures = &FinishScreenCaptures;
    return engine;
}
