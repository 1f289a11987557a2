// The base screen manager: the collected requests and their apply step, the focus and the default
// display settings every platform starts from.
#include "Runtime/Camera/ScreenManager.h"

namespace
{
    // Plain non-owning pointer, null until SetScreenManager installs an instance; both getters
    // hand it out as it is.
    ScreenManager* s_ScreenManager = nullptr;
    DeviceOrientationUpdateFunction s_DeviceOrientationUpdate = nullptr;

    // The allowed-orientation set uses bits 0..3, one per fixed orientation.
    const int32_t kAllOrientationBits = 0xF;
}

// In the four resolution fields -1 means no request, so a new manager has nothing to apply. The
// requested orientation uses 0, kOrientationUnknown, for the same purpose.
ScreenManager::ScreenManager()
    : m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullscreen(-1)
    , m_RequestedRefreshRate(-1)
    , m_HasFocus(true)
    , m_MouseInsideScreen(false)
    , m_Fullscreen(false)
    // Every orientation stays allowed until the player settings narrow the set.
    , m_AllowedOrientations(kAllOrientationBits)
    , m_ScreenOrientation(kPortrait)
    , m_RequestedOrientation(0)
{
}

ScreenManager::~ScreenManager()
{
}

// All four fields are overwritten, so passing -1 also cancels an earlier request, including one
// made through SetRequestedFullscreen.
void ScreenManager::SetRequestedResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

// True means that requests were consumed, not that the mode changed, because the result of
// SetResolutionImmediate is not passed on.
bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    // Gaps are filled through the virtual getters, so a platform's own answers count. With only
    // full screen requested on a 1920 by 1080 screen, the base getters lead to the call (1920,
    // 1080, true, 0).
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : GetFullscreen();
    const int32_t refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    // Cleared after the call, so the next apply returns false until something new is requested.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return false;
}

void ScreenManager::GetResolutions(std::vector<Resolution>& out)
{
    // Emptied so that a reused vector does not keep entries from an earlier query.
    out.clear();
}

Resolution ScreenManager::GetCurrentResolutionOf()
{
    return GetCurrentResolution();
}

Resolution ScreenManager::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    // 0 stands for an unknown rate; ApplyRequestedResolution passes it on when no rate was
    // requested.
    resolution.refreshRate = 0;
    return resolution;
}

bool ScreenManager::GetSettingA() { return true; }
void ScreenManager::SetSettingA(bool) {}
bool ScreenManager::GetSettingB() { return false; }
void ScreenManager::SetSettingB(bool) {}
bool ScreenManager::GetSettingC() { return true; }
void ScreenManager::SetSettingC(bool) {}

int32_t ScreenManager::GetSleepTimeout()
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int32_t)
{
}

bool ScreenManager::GetSettingD() { return true; }
void ScreenManager::SetSettingD(bool) {}

bool ScreenManager::GetMouseInsideScreen()
{
    return m_MouseInsideScreen;
}

void ScreenManager::SetMouseInsideScreen(bool inside)
{
    // Stored before setting A is applied again, so a platform's setter that reads the flag sees
    // the new value.
    m_MouseInsideScreen = inside;
    SetSettingA(GetSettingA());
}

float ScreenManager::GetDPI()
{
    return 0.0f;
}

bool ScreenManager::GetFullscreen() { return m_Fullscreen; }
bool ScreenManager::IsStereoRequested() { return false; }
bool ScreenManager::GetSettingE() { return false; }

void ScreenManager::RequestOrientation(int32_t orientation)
{
    m_RequestedOrientation = orientation;
}

int32_t ScreenManager::GetScreenOrientation()
{
    return m_ScreenOrientation;
}

void ScreenManager::SetScreenOrientation(int32_t orientation)
{
    m_ScreenOrientation = orientation;
}

// Takes a mask, not an orientation value: landscape left (4) is bit 3, so disabling it passes 8
// and turns 0xF into 0x7.
void ScreenManager::SetAllowedOrientation(int32_t bits, bool enable)
{
    if (enable)
        m_AllowedOrientations |= bits;
    else
        m_AllowedOrientations &= ~bits;
    // Runs after the set is updated, so the callback reads the new one; it is called even when no
    // bit changed.
    if (s_DeviceOrientationUpdate != nullptr)
        s_DeviceOrientationUpdate();
}

void ScreenManager::SetRequestedFullscreen(bool fullscreen)
{
    m_RequestedFullscreen = fullscreen ? 1 : 0;
}

void ScreenManager::SetHasFocus(bool focus)
{
    m_HasFocus = focus;
    // Only the loss of focus touches setting B; regaining focus does not turn it back on.
    if (!focus)
        SetSettingB(false);
}

void ScreenManager::RequestOrientationFromSetting(int32_t setting)
{
    // A table is needed because the landscapes are in the opposite order to the enum: setting 2
    // gives value 4 and setting 3 gives value 3.
    static const int32_t kOrientations[4] = {kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight};
    if (setting >= 0 && setting < 4)
        RequestOrientation(kOrientations[setting]);
}

bool ScreenManager::IsOrientationAllowed(int32_t orientation) const
{
    // Keeps the shift below within 0 to 3; kOrientationUnknown would shift by -1, which is
    // undefined, and kAutoRotation has no bit. Landscape right (3) tests mask 4.
    if (orientation < kPortrait || orientation > kLandscapeLeft)
        return false;
    return (m_AllowedOrientations & (1 << (orientation - 1))) != 0;
}

void SetDeviceOrientationUpdateFunction(DeviceOrientationUpdateFunction function)
{
    s_DeviceOrientationUpdate = function;
}

ScreenManager& GetScreenManager()
{
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

// Clear or replace the pointer here before destroying the installed manager, or the getters return
// a dangling one.
void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}
