// What the camera's render sequence asks of the libraries above it: the render paths (node
// queues, forward loop, depth passes), the image filters and the command buffers. Each fills its
// slots once at start-up; an empty slot skips its step, so a camera renders (clears, messages)
// with none of them installed.
#pragma once

#include <cstdint>

class Camera;
class LightShadowTable;
class RenderTexture;
class Shader;
struct CullOutput;
struct RenderLoopContext;
struct ShaderPassContext;

// Camera events at which command buffers run; 23 in all.
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
    kCameraEventCount = 23,
};

struct RenderLoopHooks
{
    // The render-path library: the per-camera context and the loop over a cull's results.
    RenderLoopContext* (*createContext)(Camera& camera) = nullptr;
    void (*destroyContext)(RenderLoopContext* context) = nullptr;
    void (*doRenderLoop)(RenderLoopContext& context, int32_t renderingPath, CullOutput& output, LightShadowTable* shadows) = nullptr;
    void (*releaseBuiltinTextures)(RenderLoopContext& context) = nullptr;

    // Depth textures: draws the cull's visible renderers into the active (depth) target with
    // their shadow-caster passes, or with the replacement shader and tag.
    void (*renderDepthFromCulling)(Camera& camera, CullOutput& output, ShaderPassContext& passContext) = nullptr;
    void (*renderReplacementFromCulling)(Camera& camera, CullOutput& output, Shader* shader, const char* tag, ShaderPassContext& passContext) = nullptr;

    // Image filters ("OnRenderImage"): prepares this render's chain, answers its first
    // temporary (null: render straight to the target), its final output, and applies the filters
    // (opaqueOnly: those marked to run after opaque geometry).
    // Whether the camera has any filter (its intermediate-target decision depends on it).
    bool (*hasImageFilters)(Camera& camera) = nullptr;
    void (*prepareImageFilters)(Camera& camera, bool needsIntermediate, bool hdr, int32_t antiAliasing) = nullptr;
    RenderTexture* (*getImageFilterFirstTarget)(Camera& camera) = nullptr;
    RenderTexture* (*getImageFilterFinalTarget)(Camera& camera) = nullptr;
    void (*applyImageEffects)(Camera& camera, RenderTexture* target, bool opaqueOnly) = nullptr;
    // Copies the camera's target texture into the first temporary (uncleared cameras keep the
    // previous contents).
    void (*blitCopy)(RenderTexture* source, RenderTexture* destination) = nullptr;
    // The same copy into the target bound now (a cube face), which the plain copy would rebind
    // as face 0.
    void (*blitCopyToActiveTarget)(RenderTexture* source) = nullptr;

    // Command buffers: runs the camera's buffers of one event; releases their temporaries after
    // the camera rendered.
    void (*executeCameraEvent)(Camera& camera, int32_t cameraEvent) = nullptr;
    void (*releaseCommandBufferTemporaries)(Camera& camera, CullOutput& output) = nullptr;
};

// Each library sets only its own slots: read the table, fill them, set it back.
void SetRenderLoopHooks(const RenderLoopHooks& hooks);
RenderLoopHooks& GetRenderLoopHooks();

// Runs the command buffers of the event when a library installed them.
void ExecuteCameraEvent(Camera& camera, int32_t cameraEvent);
