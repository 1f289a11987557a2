// The one process-wide hook table of the player loop.
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"

namespace
{
    PlayerLoopCallbacks s_Callbacks;
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_Callbacks;
}
