// The frame's walk over the render manager's cameras: each camera culled and rendered in depth
// order, off-screen cameras before the reflection probes' update, on-screen cameras after it.
#pragma once

#include <cstdint>

class GfxDevice;
class RenderCamera;
class RenderManager;
struct CullOutput;
struct ShaderPassContext;

// How a walk culls and renders one listed camera. The frame's walk culls a camera with its lights
// and renders it through its path (CameraRenderer); a walk over cameras of another kind (a test's)
// brings its own steps.
// Not an upward call: the frame's walk passes this library's own cull and render; a test's walk
// passes its own.
struct CameraWalkSteps
{
    void (*cull)(RenderCamera& camera, CullOutput& output);
    void (*render)(RenderCamera& camera, CullOutput& output, ShaderPassContext& passContext, int32_t renderFlags);
};

// Each camera: a fresh cull output, the cull when the camera is enabled, the render (binding its
// targets) when it still is, then the output is waited for and destroyed. Adds and removes made
// during the walk wait for its end. The off-screen walk ends with the reflection probes' update;
// the on-screen walk skips cameras of inactive displays and completes the scene's deferred
// removals after each camera. The frame's walk draws on the device it is handed; a walk with its
// own steps draws nothing itself and updates no probes.
void RenderOffscreenCameras(GfxDevice& device, RenderManager& manager);
void RenderCameras(GfxDevice& device, RenderManager& manager);
void RenderOffscreenCameras(RenderManager& manager, const CameraWalkSteps& steps);
void RenderCameras(RenderManager& manager, const CameraWalkSteps& steps);
