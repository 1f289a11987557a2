// The flat bridge between the app shell and the engine.
#include "Runtime/PlatformBridge/PlatformBridge.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Platform/iOS/RuntimePlatform.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Startup/EngineStartup.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // Null until the shell installs one; StopPlatformSession tests for that before calling.
    StopFullScreenMovieFunction s_StopFullScreenMovie = nullptr;

    // Without a device the bridge itself is the keeper of the targets the shell sets.
    PlatformSurface* s_ActiveColor = nullptr;
    // None of these pointers owns its surface: setting, replacing or resetting one frees nothing,
    // and DestroySurface is where the memory goes.
    PlatformSurface* s_ActiveDepth = nullptr;
    // 1 while an active colour surface is recorded, else 0. Whatever changes s_ActiveColor has to
    // keep this in step.
    int32_t s_ActiveColorCount = 0;
    PlatformSurface* s_BackBufferColor = nullptr;
    PlatformSurface* s_BackBufferDepth = nullptr;
    // Recorded apart from the active pair: SetRenderSurface writes only these two, and
    // SetActiveSurface leaves them alone.
    PlatformSurface* s_FrameColor = nullptr;
    PlatformSurface* s_FrameDepth = nullptr;

    const int32_t kMaxAntiAliasing = 4;

    void FillPlaceholder(PlatformSurface& surface, bool isColor, const SurfaceDesc& desc)
    {
        // Clears the whole struct before the known fields are set, so a reused surface keeps
        // nothing from its earlier use, its textureID included. PlatformSurface has to stay a
        // plain struct for this; a member with a constructor or a virtual method would be
        // overwritten.
        std::memset(&surface, 0, sizeof(surface));
        surface.width = desc.width;
        surface.height = desc.height;
        surface.isColor = isColor;
        surface.hasStorage = false;
        surface.createFlags = kPlaceholderSurfaceFlags;
    }

    // A surface that goes away must not stay recorded as a target.
    void ForgetSurface(PlatformSurface* surface)
    {
        // Runs through all six slots without stopping at a match, because one surface can sit in
        // several: InstallBackBuffer records the same colour surface as back buffer and as active
        // target. A new slot variable has to be added to this list, or it would keep pointing at
        // freed memory.
        for (PlatformSurface** slot : { &s_ActiveColor, &s_ActiveDepth, &s_BackBufferColor, &s_BackBufferDepth, &s_FrameColor, &s_FrameDepth })
        {
            if (*slot == surface)
                *slot = nullptr;
        }
        // The count follows the colour slot, so losing only the depth surface leaves it at 1.
        if (s_ActiveColor == nullptr)
            s_ActiveColorCount = 0;
    }
}

void SetPlayerFocusFromPlatform(bool focused)
{
    SetPlayerFocus(focused);
}

void SetPlayerPausedFromPlatform(bool paused)
{
    SetPlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    // Runs after the new state is stored, and on resume as well as on pause. A repeated call with
    // the same value gets here too, since nothing compares it with the old state.
    PlayerPrefs::OnPlayerPauseChanged();
}

bool IsPlayerPaused()
{
    return GetPlayerPauseState() == kPlayerPaused;
}

void RequestPauseHook()
{
    // Raises a request flag and, unlike SetPlayerPausedFromPlatform, neither sets the pause state
    // here nor tells PlayerPrefs.
    SetPauseRequestedFlag();
}

void ResumeHook()
{
    SetResumeRequestedFlag();
}

void SetStopFullScreenMovieFunction(StopFullScreenMovieFunction function)
{
    // Replaces the earlier function; null turns StopPlatformSession into a no-op.
    s_StopFullScreenMovie = function;
}

void StopPlatformSession()
{
    if (s_StopFullScreenMovie != nullptr)
        s_StopFullScreenMovie();
}

int OrvixSelectedRenderingAPI()
{
    return GetSelectedRenderingAPI();
}

int GetRenderingAPI()
{
    return OrvixSelectedRenderingAPI();
}

// Passing null allocates a surface, which the caller then hands to DestroySurface. Passing an
// existing one refills it in place and returns the same pointer, so slots that record it stay
// valid. The screen size is not touched: if the back buffer is refilled with a new width and
// height, InstallBackBuffer has to run again before the screen follows.
PlatformSurface* CreatePlaceholderSurface(PlatformSurface* surface, bool isColor, const SurfaceDesc& desc)
{
    if (surface == nullptr)
    {
        surface = ORVIX_NEW(PlatformSurface, kMemGfxDevice)();
    }
    else if (surface->textureID != 0)
    {
        // Without an API device no texture storage exists behind the ID; dropping it is the release.
        surface->textureID = 0;
    }
    FillPlaceholder(*surface, isColor, desc);
    return surface;
}

void DestroySurface(PlatformSurface* surface)
{
    if (surface == nullptr)
        return;
    // Must come before the delete, so that no getter can hand out the freed pointer.
    ForgetSurface(surface);
    ORVIX_DELETE(surface, kMemGfxDevice);
}

void SetActiveSurface(PlatformSurface* color, PlatformSurface* depth)
{
    s_ActiveColor = color;
    s_ActiveDepth = depth;
    // Depth does not count: a depth-only target gives 0, a colour surface with or without depth
    // gives 1.
    s_ActiveColorCount = color != nullptr ? 1 : 0;
}

void SetRenderSurface(PlatformSurface* color, PlatformSurface* depth)
{
    s_FrameColor = color;
    s_FrameDepth = depth;
}

void InstallBackBuffer(PlatformSurface* color, PlatformSurface* depth)
{
    s_BackBufferColor = color;
    s_BackBufferDepth = depth;
    // With no colour surface there is no size to take, so the screen keeps its last one. The slots
    // are still overwritten, and the active count drops to 0.
    if (color != nullptr)
        SetScreenSize(color->width, color->height);
    // The new back buffer also becomes the active target, replacing whatever SetActiveSurface
    // recorded before.
    SetActiveSurface(color, depth);
}

void BlitSurface(PlatformSurface*, PlatformSurface* destinationColor, PlatformSurface* destinationDepth)
{
    // The draw itself belongs to an API device; the target change is the part every API shares.
    SetActiveSurface(destinationColor, destinationDepth);
}

PlatformSurface* GetActiveColorSurface() { return s_ActiveColor; }
PlatformSurface* GetActiveDepthSurface() { return s_ActiveDepth; }
int32_t GetActiveColorSurfaceCount() { return s_ActiveColorCount; }
PlatformSurface* GetBackBufferColorSurface() { return s_BackBufferColor; }
PlatformSurface* GetBackBufferDepthSurface() { return s_BackBufferDepth; }
PlatformSurface* GetFrameRenderColorSurface() { return s_FrameColor; }
PlatformSurface* GetFrameRenderDepthSurface() { return s_FrameDepth; }

// Forgets the surfaces without deleting them; whoever created them still has to call
// DestroySurface. The screen size stays as it was.
void ResetBridgeSurfaces()
{
    s_ActiveColor = s_ActiveDepth = nullptr;
    s_ActiveColorCount = 0;
    s_BackBufferColor = s_BackBufferDepth = nullptr;
    s_FrameColor = s_FrameDepth = nullptr;
}

void FinishRenderingForRotation()
{
    // Without a device there is nothing to finish, so the call does nothing.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
}

void GetRequestedRenderingResolution(int32_t* outWidth, int32_t* outHeight)
{
    const ScreenState& state = GetScreenState();
    // Each axis falls back by itself: a requested size of 0 x 720 on a current 1920 x 1080 screen
    // answers 1920 x 720. Either pointer may be null when the caller wants only the other value.
    if (outWidth != nullptr)
        *outWidth = state.requestedWidth > 0 ? state.requestedWidth : state.currentWidth;
    if (outHeight != nullptr)
        *outHeight = state.requestedHeight > 0 ? state.requestedHeight : state.currentHeight;
}

int32_t GetQualityAntiAliasing(int32_t defaultValue)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return defaultValue;
    // A setting of 8 answers 4 and one of -1 answers 0. The caller's default above is returned as
    // given, outside this clamp.
    return std::clamp(quality->GetCurrent().antiAliasing, 0, kMaxAntiAliasing);
}

bool IsLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Answers false while no player settings exist.
    return settings != nullptr && settings->GetDesiredColorSpace() == 1;
}

bool IsScreenCapturePending()
{
    return HasScreenCaptureRequest();
}

void CaptureScreen()
{
    FrameTraceMark("CaptureScreen");
    PerformScreenCapture();
}

// The four touch helpers forward the same arguments to the same function. Which helper was called
// is not passed on; each PlatformTouch carries its own phase, so the shell has to fill that in
// correctly.
void TouchesBeganHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount)
{
    UpdateTouches(touches, count, allTouches, allCount);
}

void TouchesMovedHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount)
{
    UpdateTouches(touches, count, allTouches, allCount);
}

void TouchesEndedHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount)
{
    UpdateTouches(touches, count, allTouches, allCount);
}

void TouchesCancelledHelper(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount)
{
    UpdateTouches(touches, count, allTouches, allCount);
}

void SetObjectListMode(const TouchView* view, int32_t mode)
{
    UpdateObjectListMode(view, mode);
}

void RemoveObjectFromTouchViewLists(const TouchView* view)
{
    RemoveFromTouchViewLists(view);
}

bool IsOrientationEnabled(int32_t orientation)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Before the screen manager exists, no orientation counts as enabled.
    return screen != nullptr && screen->IsOrientationAllowed(orientation);
}

int32_t KeyNameToCodeFromPlatform(const char* name)
{
    // The key table looks names up by view; the copy keeps the shell's buffer out of it.
    const std::string copy = name != nullptr ? name : "";
    // A null name is looked up as the empty string. The view points into the local copy, which
    // lives only until this function returns.
    return InputManager::KeyNameToCode(std::string_view(copy));
}

int32_t GetRuntimePlatform()
{
    return kRuntimePlatformIPhone;
}

// Without player settings, the values a new settings record starts with.
bool GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->disableDepthAndStencilBuffers : false;
}

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->useOSAutorotation : true;
}

int32_t GetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->targetResolution : 0;
}

int32_t GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The fallback in each of these settings getters repeats a starting value of PlayerSettings,
    // so changing a default there means changing it here too.
    return settings != nullptr ? settings->accelerometerFrequency : 60;
}

int32_t GetIOSAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

NativePluginList& GetNativePluginList()
{
    // Built on the first call, so code that registers plug-ins during static initialisation can
    // already use it. Callers get the list itself, not a copy, and their changes are seen by the
    // functions below.
    static NativePluginList s_List;
    return s_List;
}

int32_t GetNativePluginCount()
{
    return int32_t(GetNativePluginList().size());
}

int32_t CallNativePluginCallback(int32_t index, int32_t argument)
{
    NativePluginList& list = GetNativePluginList();
    // The range tests come first, so the element is read only for a valid index. A result of 0 can
    // mean a bad index, an entry without a callback, or a callback that answered 0.
    if (index < 0 || size_t(index) >= list.size() || list[size_t(index)].callback == nullptr)
        return 0;
    return list[size_t(index)].callback(argument);
}

void SendPluginRenderEvent(int32_t eventId)
{
    if (!IsGfxDeviceCreated())
        return;
    // The device offers no plug-in event bracket, so the callbacks run directly on the render thread,
    // which is this one.
    for (const NativePluginEntry& entry : GetNativePluginList())
    {
        if (entry.renderEventCallback != nullptr)
            entry.renderEventCallback(eventId);
    }
}

void UpdateDisplayListInEngine(void* const* screens, int32_t count)
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    // A count of 0 passes even with null screens and sends an empty array on; a null pointer with
    // a positive count is refused.
    if (manager == nullptr || manager->GetCommonClasses().intPtr == nullptr || count < 0 || (screens == nullptr && count > 0))
        return;
    ScriptingArrayPtr handles = ScriptingArrayNew(manager->GetCommonClasses().intPtr, int32_t(sizeof(void*)), count);
    if (handles == nullptr)
        return;
    // The array is filled completely before it is handed to script code.
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetPtr(handles, i, screens[i]);
    InvokeRecreateDisplayList(handles);
    InvokeDisplaysUpdated();
}

void DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || (color == nullptr && depth == nullptr))
        return;
    // The null test matters because either argument may be null. With colour null and depth D, a
    // camera without a depth target would otherwise match the null colour and lose its targets.
    auto targets = [color, depth](RenderSurfaceHandle surface) { return surface != nullptr && (surface == color || surface == depth); };
    // Copied first: a camera whose target changes may move between the lists.
    std::vector<Camera*> cameras;
    for (size_t i = 0; i < manager->GetCameraCount(); ++i)
        if (Camera* camera = manager->GetCamera(i)->AsCamera())
            cameras.push_back(camera);
    for (Camera* camera : cameras)
    {
        bool targeted = targets(camera->GetTargetDepthSurface());
        // Stops at the first match; one hit among depth and colours is enough to drop all of the
        // camera's targets.
        for (int32_t i = 0; i < camera->GetTargetColorCount() && !targeted; ++i)
            targeted = targets(camera->GetTargetColorSurface(i));
        if (targeted)
            camera->SetTargetBuffers(nullptr);
    }
}

int32_t DisplayActivateDisplayImpl(void*, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t DisplaySetParamsImpl(void*, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t DisplayRelativeMouseAtImpl(int32_t, int32_t, int32_t* outX, int32_t* outY)
{
    // Both outputs are written when given, so the caller never reads an uninitialised position.
    if (outX != nullptr)
        *outX = 0;
    if (outY != nullptr)
        *outY = 0;
    return 0;
}

void* GetPlatformCameraSurface(int32_t)
{
    return nullptr;
}

bool IsDisplayIndexValid(int32_t displayIndex)
{
    // Only display 0 is accepted; -1 and 1 both answer false.
    return displayIndex == 0;
}
