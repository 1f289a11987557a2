// The pause steps: audio, the time manager's first frame after pause, and focus.
#include "Runtime/Core/Time/PlayerPause.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"

namespace
{
    int32_t s_PlayerPauseState = kPlayerRunning;
    PlayerPauseHooks s_PauseHooks;
}

void SetPlayerPauseHooks(const PlayerPauseHooks& hooks)
{
    s_PauseHooks = hooks;
}

const PlayerPauseHooks& GetPlayerPauseHooks()
{
    return s_PauseHooks;
}

int32_t SetPlayerPauseState(int32_t state)
{
    // Checked before anything else, so a bad value leaves audio, time and the state untouched.
    if (state != kPlayerRunning && state != kPlayerPausing && state != kPlayerPaused)
    {
        ErrorString(Format("SetPlayerPauseState: %d is not a pause state (0 running, 1 pause request, 2 paused).", state));
        return kPlayerPauseStateInvalid;
    }
    if (state == s_PlayerPauseState)
        return 0;
    if (state == kPlayerPausing && s_PlayerPauseState == kPlayerPaused)
        return 0;
    if (!HasManagerInContext(kBuildSettingsSlot))
        return 0;

    SetAudioPaused(state != kPlayerRunning);
    if (TimeManager* timeManager = GetTimeManagerPtr())
        timeManager->SetFirstFrameAfterPause();

    if (state == kPlayerPaused)
    {
        if (s_PauseHooks.releaseCursorAndFocus != nullptr)
            s_PauseHooks.releaseCursorAndFocus();
    }
    else if (state == kPlayerRunning)
    {
        if (s_PauseHooks.platformResume != nullptr)
            s_PauseHooks.platformResume();
    }
    s_PlayerPauseState = state;
    return 0;
}

int32_t GetPlayerPauseState()
{
    return s_PlayerPauseState;
}

void SetAudioPaused(bool paused)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    // A hook replaces the module's own pause (tests watch the calls through it).
    if (s_PauseHooks.pauseAudio != nullptr)
        s_PauseHooks.pauseAudio(audio, paused);
    else
        audio->SetPlayerPause(paused);
}
