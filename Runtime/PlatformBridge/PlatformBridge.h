// The flat functions through which the app shell and the engine meet: the shell never touches engine
// classes, and reaches the player state, the rendering surfaces and the engine's services only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// ---- player state ----

void SetPlayerFocusFromPlatform(bool focused);
// Pause state 2 for true, 0 for false; then the player preferences are written to storage.
void SetPlayerPausedFromPlatform(bool paused);
bool IsPlayerPaused();
// Raise the deferred pause or resume event for scripts.
void RequestPauseHook();
void ResumeHook();
// Stops a full-screen movie that is playing, through the stop function the movie player installs
// (none is installed while there is no movie player).
typedef void (*StopFullScreenMovieFunction)();
void SetStopFullScreenMovieFunction(StopFullScreenMovieFunction function);
void StopPlatformSession();

// ---- rendering bridge ----

// The selected rendering API: 0, 2, 3 or 4.
int OrvixSelectedRenderingAPI();
int GetRenderingAPI();

// The shell's surface record: the device's common surface description and whether storage exists.
struct PlatformSurface : RenderSurfaceBase
{
    // 0 for a placeholder: a surface without storage.
    bool hasStorage;
};

// A surface to be wrapped or stood in for.
struct SurfaceDesc
{
    int32_t width;
    int32_t height;
    int32_t samples;
    uint32_t formatFlags;
};

enum : uint32_t
{
    // The surface flags of a placeholder.
    kPlaceholderSurfaceFlags = 64,
};

// With null: a new placeholder surface of desc's size. With an existing surface: its texture (if any)
// is released, then the record is cleared and re-filled as a placeholder. Answers the surface.
PlatformSurface* CreatePlaceholderSurface(PlatformSurface* surface, bool isColor, const SurfaceDesc& desc);
// Destroys a surface made by this bridge; null is ignored. Without a device there is no device-side
// work, only the record is freed.
void DestroySurface(PlatformSurface* surface);
// The device's current render target (colour count 1 with a colour surface, else 0).
void SetActiveSurface(PlatformSurface* color, PlatformSurface* depth);
// The engine's back buffer for the frame.
void SetRenderSurface(PlatformSurface* color, PlatformSurface* depth);
// After a surface is (re)created: the pair becomes the back buffer, the screen manager gets the colour
// surface's size, and the pair becomes the current render target.
void InstallBackBuffer(PlatformSurface* color, PlatformSurface* depth);
// Draws the source's texture over the destination pair; the destination becomes the render target.
void BlitSurface(PlatformSurface* source, PlatformSurface* destinationColor, PlatformSurface* destinationDepth);
// What the entries above last set (for the device and tests).
PlatformSurface* GetActiveColorSurface();
PlatformSurface* GetActiveDepthSurface();
int32_t GetActiveColorSurfaceCount();
PlatformSurface* GetBackBufferColorSurface();
PlatformSurface* GetBackBufferDepthSurface();
PlatformSurface* GetFrameRenderColorSurface();
PlatformSurface* GetFrameRenderDepthSurface();
// Forgets every surface the entries above recorded (for shut-down and tests).
void ResetBridgeSurfaces();

// Waits for the device before the interface rotates; nothing without a device.
void FinishRenderingForRotation();
// The screen manager's requested size, each side replaced by the current one when not positive.
void GetRequestedRenderingResolution(int32_t* outWidth, int32_t* outHeight);
// Anti-aliasing samples of the current quality level, clamped to 0..4; the default without quality settings.
int32_t GetQualityAntiAliasing(int32_t defaultValue);
// The player settings' active colour space is linear (false without player settings).
bool IsLinearColorSpace();
// The host's capture request (-screenshot) is pending. CaptureScreen performs it from the device's
// current render target, which the surface code has made the resolved frame, and hands the image to
// the store thread (ScreenCapture.h).
bool IsScreenCapturePending();
void CaptureScreen();

// ---- other forwards ----

struct PlatformTouch;
struct TouchView;
// The engine view's four touch callbacks: each hands the changed touches and every touch the event
// lists to the touch tracker.
void TouchesBeganHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount);
void TouchesMovedHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount);
void TouchesEndedHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount);
void TouchesCancelledHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount);
// Mode 1: touches on the view are measured in the engine view; 0: they are ignored.
void SetObjectListMode(const TouchView* view, int32_t mode);
void RemoveObjectFromTouchViewLists(const TouchView* view);

// Orientation 1..4: bit orientation - 1 of the screen manager's allowed set; false otherwise.
bool IsOrientationEnabled(int32_t orientation);
// InputManager::KeyNameToCode on a copy of the text; null gives the unknown key.
int32_t KeyNameToCodeFromPlatform(const char* name);
// 8 on this platform.
int32_t GetRuntimePlatform();

// Player settings the shell reads; the defaults of a new settings record without player settings.
bool GetDisableDepthAndStencilBuffers();
bool GetUseOSAutorotation();
int32_t GetTargetResolution();
int32_t GetAccelerometerFrequency();
int32_t GetIOSAppInBackgroundBehavior();

// ---- native plug-ins ----

// Not an upward call: a native plug-in's own entry points, which the plug-in lists itself.
struct NativePluginEntry
{
    void (*renderEventCallback)(int32_t eventId);
    int32_t (*callback)(int32_t argument);
    void* userData;
};
typedef std::vector<NativePluginEntry, LabelAllocator<NativePluginEntry, kMemDefault>> NativePluginList;

// Empty at start; nothing in the engine adds entries, so plug-ins and tests fill it directly.
NativePluginList& GetNativePluginList();
int32_t GetNativePluginCount();
// The entry's callback with the argument; 0 for an index outside the list or an entry without one.
int32_t CallNativePluginCallback(int32_t index, int32_t argument);
// Every entry's render-event callback; nothing before the graphics device exists.
void SendPluginRenderEvent(int32_t eventId);

// ---- displays ----

// The scripts' display list: an integer array of the screens' native handles, in screen order, to
// the script "Display" class's "RecreateDisplayList", then the displays-updated method. Nothing
// without loaded scripts.
void UpdateDisplayListInEngine(void* const* screens, int32_t count);
// A screen's engine buffers go away: every camera whose target colour or depth buffer is one of
// them goes back to the back buffer. (The shell waits for the GPU first.)
void DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Scripts may address several displays, but the multi-display entries answer constants: cameras
// render to display 0 only.

int32_t DisplayActivateDisplayImpl(void* nativeDisplay, int32_t width, int32_t height, int32_t refreshRate);
int32_t DisplaySetParamsImpl(void* nativeDisplay, int32_t width, int32_t height, int32_t x, int32_t y);
int32_t DisplayRelativeMouseAtImpl(int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// The platform surface cameras consult: none.
void* GetPlatformCameraSurface(int32_t displayIndex);
bool IsDisplayIndexValid(int32_t displayIndex);
