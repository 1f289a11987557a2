// The player's pause state: 0 running, 2 paused, 1 accepted as a pause request.
#pragma once

#include <cstdint>

class IAudio;

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};

enum
{
    // What SetPlayerPauseState answers for a value that is not a pause state.
    kPlayerPauseStateInvalid = -3,
};

// The pieces of the pause steps that belong to other subsystems, filled once at start-up: the
// audio module's pause operation (called only while the audio module slot holds a module; only
// tests replace it), the screen manager's cursor-lock release and focus loss (the player's
// start-up installs ReleaseCursorAndFocusForPause), and the platform's resume (the app shell
// installs OrvixPlatformResumeCallback). An empty entry is skipped.
// Upward calls: the core's pause steps reach audio, the screen manager and the app shell, which
// sit above the core.
struct PlayerPauseHooks
{
    void (*pauseAudio)(IAudio* audio, bool paused) = nullptr;
    void (*releaseCursorAndFocus)() = nullptr;
    void (*platformResume)() = nullptr;
};

void SetPlayerPauseHooks(const PlayerPauseHooks& hooks);
const PlayerPauseHooks& GetPlayerPauseHooks();

// A value other than 0, 1 or 2 is refused with a logged error and changes nothing; the answer is
// then kPlayerPauseStateInvalid, otherwise 0. Nothing happens for the current state, for 1 while
// paused, or before the build settings are loaded.
int32_t SetPlayerPauseState(int32_t state);
int32_t GetPlayerPauseState();
// Pauses or resumes all audio output; nothing happens without an audio module.
void SetAudioPaused(bool paused);
