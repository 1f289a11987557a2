// Making surfaces the device's current render target and clearing the current target, with the
// slots through which the cameras and the shaders above this library answer what binding and
// clearing need of them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
namespace PassForge { class PropertySheet; }

// Binding flags of RenderTexture::SetActive and its relatives.
enum RenderTargetBindFlags : uint32_t
{
    kBindKeepViewport = 1,
    kBindDeviceFlag8 = 2,
    kBindColorDontCare = 4,
    kBindDepthDontCare = 8,
    kBindDeviceFlag16 = 16,
};

// SetActive and SetRenderTargetSurfaces of a whole target: its first mip level, no cube face (a
// cube texture binds its face 0), no binding flags.
constexpr int32_t kBindFirstMipLevel = 0;
constexpr int32_t kBindNoCubeFace = -1;
constexpr uint32_t kBindNoFlags = 0;

// RenderBufferManager::GetTempBuffer's arguments for a temporary the size of the current camera's
// pixel rectangle (a size below 1 is taken from the camera), with no request flags and one sample
// per pixel.
constexpr int32_t kTempBufferCameraSize = 0;
constexpr uint32_t kTempBufferNoFlags = 0;
constexpr int32_t kTempBufferOneSample = 1;

// Bits of RenderTargetSetup::flags.
enum RenderTargetSetupFlags : uint32_t
{
    kSetupColorDontCare = 1,
    // Also resolves a multisampled target that stays bound.
    kSetupDepthDontCare = 2,
    kSetupFlag8 = 8,
    kSetupFlag16 = 16,
};

// Load action of a surface whose previous contents are not needed.
enum { kLoadActionDontCare = 2 };

// The current camera as a grab pass sees it.
struct GrabPassCamera
{
    // Its screen viewport rectangle (the flagged form, in target pixels).
    Rectf viewport;
    // What a grab copies: (0, 0, size) of the intermediate texture it renders into when that is not
    // its own target, else its screen viewport rectangle.
    Rectf copyRect;
    // It renders in HDR this frame.
    bool hdr = false;
};

// What binding asks of the cameras; an empty entry answers that no camera renders. A table
// because binding sits in the textures library, below the camera library that answers.
struct RenderTextureCameraHooks
{
    // False without a current camera.
    bool (*getGrabPassCamera)(GrabPassCamera& camera) = nullptr;
    // The current camera's screen viewport rectangle, while that camera is rendering.
    bool (*getRenderingCameraViewport)(Rectf& rect) = nullptr;
    // The current camera's pixel rectangle in whole pixels; false without a current camera.
    bool (*getCurrentCameraPixelRect)(RectInt& rect) = nullptr;
    // The screen's size in pixels; without it the back buffer's size stands in.
    bool (*getScreenSize)(int32_t& width, int32_t& height) = nullptr;
    // Points every off-screen camera whose target uses the surface back at the back buffer and
    // answers how many there were.
    int32_t (*resetCamerasTargetingSurface)(RenderSurfaceHandle surface) = nullptr;
};
void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks);
int32_t ResetCamerasTargetingSurface(RenderSurfaceHandle surface);
bool GetCurrentCameraPixelRect(RectInt& rect);
bool GetGrabPassCamera(GrabPassCamera& camera);

// What clearing by drawing asks of the shaders; a table because the shader library links the
// textures library.
struct RenderTextureShaderHooks
{
    // Applies pass passIndex of the built-in clear shader's active sub-shader with the sheet and
    // answers the pass's vertex channels; false when the clear shader is missing or its active
    // sub-shader does not have exactly 8 passes.
    bool (*applyClearShaderPass)(int32_t passIndex, const PassForge::PropertySheet* sheet, const VertexChannelBindings** channels) = nullptr;
};
void SetRenderTextureShaderHooks(const RenderTextureShaderHooks& hooks);

// x and y rounded; width and height as the rounded far edges minus the rounded x and y.
RectInt RoundRectToPixels(const Rectf& rect);

// The shell's form: the surfaces as they are, with their pending load and store actions, and no
// fallback, viewport or bookkeeping.
void SetRenderTargets(GfxDevice& device, int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
    int32_t cubeFace, uint32_t flags);

// Clears the device's current viewport: by the device when it can clear part of a target or the
// viewport covers the whole target, else by drawing with the clear shader (depth and stencil unused
// then).
void GraphicsClear(GfxDevice& device, uint32_t clearFlags, const float color[4], float depth, int32_t stencil, const PassForge::PropertySheet* sheet);
// A quad at the far plane over the viewport, drawn with clear-shader pass (clearFlags & 7).
void ClearWithShader(GfxDevice& device, uint32_t clearFlags, const float color[4], const PassForge::PropertySheet* sheet);
// The blit path's unit quad at z 0.1, texture coordinates up to (u, v), flipped vertically on request.
void DrawBlitQuad(GfxDevice& device, const VertexChannelBindings* channels, bool flip, float u, float v);
