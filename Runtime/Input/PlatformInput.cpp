// The per-repaint platform input step.
#include "Runtime/Input/PlatformInput.h"

#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Platform/iOS/TouchInput.h"

// Runs one repaint's input as a chain: UpdatePlatformInput takes the touch snapshot, which calls
// AfterTouchSnapshot through the follow-up that InitPlatformInput must have installed first.
void AfterTouchSnapshot()
{
    EmulateMouseFromTouches();
    PollGameControllers();
}

void UpdatePlatformInput()
{
    // While paused, mouse emulation and the controller poll stop too, since both hang on the
    // snapshot.
    if (GetPlayerPauseState() == kPlayerPaused)
        return;
    UpdateMotionSensors();
    SnapshotTouches();
}

void InitPlatformInput()
{
    ResetTouchPool();
    SetTouchSnapshotFollowUp(&AfterTouchSnapshot);
    EnableKeyboardHideOnSceneLoad();
}
