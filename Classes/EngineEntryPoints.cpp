// The real engine behind a shell: start-up, the player loop, the platform bridge and the platform
// input seams.
#include "Classes/EngineEntryPoints.h"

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
    void RequestQuit()
    {
        // The manager exists from the first scene on; a quit asked for earlier has nothing to stop.
        if (InputManager* input = GetInputManagerPtr())
            input->SetShouldQuit(true);
    }

    void ClearStartupFeatureBytes()
    {
        *GetGyroscopeFeatureByte() = 0;
        *GetStylusAnglesFeatureByte() = 0;
    }

    void StartMotionUpdatesAtSettingsFrequency()
    {
        StartMotionUpdates(GetAccelerometerFrequency());
    }
}

EngineEntryPoints GetEngineEntryPoints()
{
    EngineEntryPoints engine;
    engine.enginePreInit = &EnginePreInit;
    engine.initEngineOnLaunch = &InitEngineOnLaunch;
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
    engine.getRequestedOrientation = &GetRequestedOrientation;
    engine.isAutorotating = &IsAutorotating;
    engine.finishRenderingForRotation = &FinishRenderingForRotation;
    engine.resetTouchInput = &InitPlatformInput;
    engine.clearStartupFeatureBytes = &ClearStartupFeatureBytes;
    engine.updatePlatformInput = &UpdatePlatformInput;
    engine.stopSensors = &StopMotionUpdates;
    engine.connectHostInput = &ConnectHostInput;
    engine.disconnectHostInput = &DisconnectHostInput;
    engine.startMotionUpdates = &StartMotionUpdatesAtSettingsFrequency;
    engine.requestScreenCapture = &RequestScreenCapture;
    engine.finishScreenCaptures = &FinishScreenCaptures;
    return engine;
}
