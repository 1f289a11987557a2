// The script Display class's internal calls, answered by the display manager's entry points: a
// display's surface is made on the first call that needs it. Before the display manager exists (and
// after it is gone) every display is the main screen at the screen manager's size, rendering into
// the device's back buffers.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Camera.h"

namespace DisplayBindings
{
    void GetSystemExt(void* display, int32_t& width, int32_t& height);
    void GetRenderingExt(void* display, int32_t& width, int32_t& height);
    void GetRenderingBuffers(void* display, OrvixEngine::RenderBuffer& color, OrvixEngine::RenderBuffer& depth);
    void SetRenderingResolution(void* display, int32_t width, int32_t height);
    void Activate(void* display, int32_t width, int32_t height, int32_t refreshRate);
    void SetParams(void* display, int32_t width, int32_t height, int32_t x, int32_t y);
    int32_t RelativeMouseAt(int32_t x, int32_t y, int32_t& rx, int32_t& ry);
}

// Adds the Display class's calls to the script runtime's internal-call table; the shell does it as
// it starts the engine, before any script resolves them. Registering again changes nothing.
void RegisterDisplayInternalCalls();
