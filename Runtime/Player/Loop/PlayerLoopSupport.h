// Small pieces the player loop's source files share: the named frame step, the device checks and
// the report of a core manager that start-up should have made.
#pragma once

#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Player/Loop/PlayerLoop.h"

class GfxDevice;

// A module's work in the frame, called by name: the call's own text goes on the frame trace first,
// so a route test reads the stops as the loop's source writes them. Each module's step does
// nothing while its module is not started.
#define ORVIX_FRAME_STEP(call) (FrameTraceMark(#call), call)

namespace PlayerLoopSupport
{
    // A device exists and is in a valid state now.
    bool IsDeviceUsable();

    // Start-up always creates the core managers; one that is missing is a programming error. It is
    // reported once as an assert and the step that needs it is skipped.
    void ReportMissing(const char* what);
}
