// What drawing needs of the camera being rendered: its rectangles, its HDR flag and whether passes
// set their own stencil state. The render loop fills it, so shader code reads it without linking
// the camera library.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct CurrentCameraState
{
    RectInt pixelRect;
    RectInt viewportRect;
    bool hdr = false;
    // When off, a pass hands only its stencil reference to the device and keeps the loop's stencil.
    bool passStencilEnabled = true;
    // Identifies the camera for once-per-camera work (named grab textures); 0 when none.
    int32_t cameraInstanceID = 0;
};

CurrentCameraState& GetCurrentCameraState();
