// One camera's cull and render: the default cull request (with lights), the render sequence with
// its script messages, the render set-up (targets, viewport, matrices, built-in camera values),
// depth textures, clears, the skybox, and the standalone and cube-map renders outside the frame's
// walk over the cameras. Every step draws on the device its caller hands down.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Camera.h"

class GfxDevice;
class RenderTexture;
class Shader;
class Texture;
struct CullOutput;
struct ShaderPassContext;

class CameraRenderer
{
public:
    // The frame's cull of a camera: culling mask, lights and occlusion as the camera sets them.
    static void CullDefault(Camera& camera, CullOutput& output);
    // A cull even of an inactive camera, with a replacement shader and tag (none: empty).
    static void CullWithFlags(Camera& camera, Shader* replacementShader, const char* replacementTag, CullOutput& output);

    // The render of a culled output: "OnPreRender", the depth textures the path needs, the set-up,
    // the render loop, "OnPostRender", flares, "OnRenderObject", the image filters, the final
    // camera event; then every temporary of the render goes back to the pool. params null: the
    // camera's own matrices.
    static void Render(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext, const CameraRenderParams* params, int32_t renderFlags);
    // Targets (with kRenderFlagBindTargets), viewport, matrices and the built-in camera values.
    static void SetupRender(GfxDevice& device, Camera& camera, ShaderPassContext& passContext, const CameraRenderParams& params, int32_t renderFlags);
    static void SetupShaderCameraParams(GfxDevice& device, Camera& camera, ShaderPassContext& passContext, const CameraRenderParams& params);
    // The depth and depth-normals textures the camera's mode and path ask for, before the loop.
    static void PrepareRenderPath(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext);
    static void RenderDepthTexture(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext);
    static void RenderDepthNormalsTexture(GfxDevice& device, Camera& camera, CullOutput& output, ShaderPassContext& passContext);
    // The render loop of the camera's path over the output, then "OnPostRender".
    static void DoRender(GfxDevice& device, Camera& camera, CullOutput& output, int32_t renderFlags);
    // Screen-space shadows are supported and the projection has no oblique depth terms.
    static bool UsesScreenSpaceShadows(Camera& camera);

    // The camera's clear of its render-target rectangle (colorOnly: the colour part only).
    static void Clear(GfxDevice& device, Camera& camera, bool colorOnly);
    // The skybox of a skybox-clearing camera, between the skybox camera events.
    static void RenderSkybox(GfxDevice& device, Camera& camera);

    // Outside the frame's walk: a cull and render of this camera alone (saving the device state
    // unless told not to), and the render of the faces in faceMask into a cube map or a cube
    // render texture (false, logged, for anything else).
    static void StandaloneRender(GfxDevice& device, Camera& camera, int32_t renderFlags, Shader* replacementShader, const char* replacementTag);
    static bool RenderToCubemap(GfxDevice& device, Camera& camera, Texture* cubemap, int32_t faceMask, CameraCullCallback cullCallback = nullptr,
        void* cullUserData = nullptr);

private:
    // A fresh point-filtered temporary of the screen's size in the slot, made the target and
    // cleared; false when the pool has none.
    static bool BeginCameraTexture(GfxDevice& device, RenderTexture*& texture, const char* name, int32_t depthBits, int32_t format, const float clearColor[4]);
};
