// Small pieces the player loop's source files share: hook calls, the device checks and the report
// of a core manager that start-up should have made.
#pragma once

#include "Runtime/Player/Loop/PlayerLoop.h"

class GfxDevice;

namespace PlayerLoopSupport
{
    // An empty slot costs one load and one test.
    inline void CallHook(PlayerLoopCallbacks::Hook hook)
    {
        if (hook != nullptr)
            hook();
    }

    // A device exists and is in a valid state now.
    bool IsDeviceUsable();

    // Start-up always creates the core managers; one that is missing is a programming error. It is
    // reported once as an assert and the step that needs it is skipped.
    void ReportMissing(const char* what);
}
