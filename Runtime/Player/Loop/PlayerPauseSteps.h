// The pause steps: a change of the player's pause state pauses or resumes audio, marks the time
// manager's first frame after the pause, releases the cursor and focus on a pause and calls the
// shell's platform resume on a resume.
#pragma once

#include <cstdint>

// A value other than 0, 1 or 2 is refused with a logged error and changes nothing; the answer is
// then kPlayerPauseStateInvalid, otherwise 0. Nothing happens for the current state, for 1 while
// paused, or before the build settings are loaded.
int32_t SetPlayerPauseState(int32_t state);
// Pauses or resumes all audio output; nothing happens without an audio module.
void SetAudioPaused(bool paused);

// The shell's callback for a resume (its entry point setPlatformResumeCallback); null removes it.
typedef void (*PlatformResumeCallback)();
void SetPlatformResumeCallback(PlatformResumeCallback callback);
PlatformResumeCallback GetPlatformResumeCallback();
