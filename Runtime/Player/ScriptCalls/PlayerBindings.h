// The engine side of the Application and Debug calls that answer from the player's own state.
#pragma once

#include <cstdint>

namespace PlayerBindings
{
    // The build settings' debug-build flag; false while there are no build settings.
    bool GetIsDebugBuild();
    // The player's target frame rate (SetTargetFrameRate, which tells the shell).
    void SetTargetFrameRate(int32_t frameRate);
}
