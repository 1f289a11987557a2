// The render-loop hook table the libraries above the camera fill.
#include "Runtime/Camera/RenderLoopHooks.h"

#include "Runtime/Camera/LightingHooks.h"

namespace
{
    RenderLoopHooks s_RenderLoopHooks;
    LightingHooks s_LightingHooks;
}

void SetRenderLoopHooks(const RenderLoopHooks& hooks)
{
    // Replaces the whole table: a slot left null in the argument clears one set earlier.
    s_RenderLoopHooks = hooks;
}

RenderLoopHooks& GetRenderLoopHooks()
{
    return s_RenderLoopHooks;
}

void ExecuteCameraEvent(Camera& camera, int32_t cameraEvent)
{
    // An empty slot makes the event do nothing, so callers need no test of their own.
    if (s_RenderLoopHooks.executeCameraEvent != nullptr)
        s_RenderLoopHooks.executeCameraEvent(camera, cameraEvent);
}

void SetLightingHooks(const LightingHooks& hooks)
{
    // Copied by value, so the caller's table may be temporary.
    s_LightingHooks = hooks;
}

const LightingHooks& GetLightingHooks()
{
    return s_LightingHooks;
}
