// The pause steps: audio, the time manager's first frame after pause, focus and the shell's resume.
#include "Runtime/Player/Loop/PlayerPauseSteps.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"

namespace
{
    PlatformResumeCallback s_PlatformResume = nullptr;
}

void SetPlatformResumeCallback(PlatformResumeCallback callback)
{
    s_PlatformResume = callback;
}

PlatformResumeCallback GetPlatformResumeCallback()
{
    return s_PlatformResume;
}

// Moves the player between running (0), pause request (1) and paused (2). Zero is returned for a
// change and also for a request that is ignored; only a value outside the three gives
// kPlayerPauseStateInvalid.
int32_t SetPlayerPauseState(int32_t state)
{
    // Checked before anything else, so a bad value leaves audio, time and the state untouched.
    if (state != kPlayerRunning && state != kPlayerPausing && state != kPlayerPaused)
    {
        ErrorString(Format("SetPlayerPauseState: %d is not a pause state (0 running, 1 pause request, 2 paused).", state));
        return kPlayerPauseStateInvalid;
    }
    const int32_t current = GetPlayerPauseState();
    if (state == current)
        return 0;
    // A pause request cannot take a paused player back a step: 2 to 1 is ignored, while 1 to 2 and
    // 2 to 0 go ahead.
    if (state == kPlayerPausing && current == kPlayerPaused)
        return 0;
    // The state is not stored here, so the same request made later is not dropped as a repeat.
    if (!HasManagerInContext(kBuildSettingsSlot))
        return 0;

    // Audio is paused for state 1 as well as state 2.
    SetAudioPaused(state != kPlayerRunning);
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->SetFirstFrameAfterPause();

    if (state == kPlayerPaused)
        ReleaseCursorAndFocusForPause();
    else if (state == kPlayerRunning && s_PlatformResume != nullptr)
        s_PlatformResume();
    // Stored last, so a resume callback that reads the pause state still sees the previous one.
    StorePlayerPauseState(state);
    return 0;
}

void SetAudioPaused(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(paused);
}
