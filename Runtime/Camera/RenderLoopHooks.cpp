// The render-loop hook table the libraries above the camera fill.
#include "Runtime/Camera/RenderLoopHooks.h"

namespace
{
    RenderLoopHooks s_Hooks;
}

void SetRenderLoopHooks(const RenderLoopHooks& hooks)
{
    s_Hooks = hooks;
}

RenderLoopHooks& GetRenderLoopHooks()
{
    return s_Hooks;
}

void ExecuteCameraEvent(Camera& camera, int32_t cameraEvent)
{
    if (s_Hooks.executeCameraEvent != nullptr)
        s_Hooks.executeCameraEvent(camera, cameraEvent);
}
