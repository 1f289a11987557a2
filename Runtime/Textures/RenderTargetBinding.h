// Making surfaces the device's current render target, with the slots through which the cameras
// above this library answer what binding needs of them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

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

// What binding, the temporary pool, a render texture's release and the shaders' grab pass ask of the
// cameras; an empty entry answers that no camera renders. Filled by Camera::InitializeClass.
// Upward calls: the current camera's rectangles and HDR flag (GetCurrentCamera,
// Camera::GetScreenViewportRect), the screen's size (ScreenManager) and the reset of the off-screen
// cameras that target a released surface (RenderManager::ReleasingRenderTexture). A table because
// the callers are RenderTexture's own binding and release and the shaders' grab pass, and the camera
// library links both the textures and the shaders libraries (OrvixCamera links OrvixTextures and
// OrvixShaders). The callers cannot move up: a release runs from every destruction of a render
// texture and the temporaries' collection, a binding from the rendering library, the realtime GI's
// input and the textures' own ReleaseAll, the grab pass from Pass::ApplyPass in every draw. Nor can
// what they ask move down as data: pointing a camera back at the back buffer moves it between the
// render manager's lists and resets its aspect (camera code), and the current camera's rectangles
// follow its viewport, its target and the screen's size at the moment they are asked.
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

// x and y rounded; width and height as the rounded far edges minus the rounded x and y.
RectInt RoundRectToPixels(const Rectf& rect);

// The shell's form: the surfaces as they are, with their pending load and store actions, and no
// fallback, viewport or bookkeeping.
void SetRenderTargets(GfxDevice& device, int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int32_t mipLevel,
    int32_t cubeFace, uint32_t flags);

// The blit path's unit quad at z 0.1, texture coordinates up to (u, v), flipped vertically on request.
void DrawBlitQuad(GfxDevice& device, const VertexChannelBindings* channels, bool flip, float u, float v);
