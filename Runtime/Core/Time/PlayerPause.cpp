// The stored pause state.
#include "Runtime/Core/Time/PlayerPause.h"

namespace
{
    // Keeps one process-wide value, initially running; the setter stores any integer without
    // checking it.
    int32_t s_PlayerPauseState = kPlayerRunning;
}

int32_t GetPlayerPauseState()
{
    return s_PlayerPauseState;
}

void StorePlayerPauseState(int32_t state)
{
    s_PlayerPauseState = state;
}
