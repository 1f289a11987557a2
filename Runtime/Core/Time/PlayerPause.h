// The player's pause state: 0 running, 2 paused, 1 accepted as a pause request. Audio and input
// read it here; the pause steps that change it (SetPlayerPauseState) are the player's, in
// Runtime/Player/Loop/PlayerPauseSteps.h, because they reach audio, the screen manager and the
// shell, which sit above the core.
#pragma once

#include <cstdint>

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

int32_t GetPlayerPauseState();
// Stores the state and nothing more: the pause steps call it once their steps have run.
void StorePlayerPauseState(int32_t state);
