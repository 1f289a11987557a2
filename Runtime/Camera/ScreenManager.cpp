// The base screen manager: stored requests and the focus and cursor state every platform shares.
#include "Runtime/Camera/ScreenManager.h"

namespace
{
    ScreenManager* s_ScreenManager = nullptr;
    DeviceOrientationUpdateFunction s_DeviceOrientationUpdate = nullptr;

    // The allowed-orientation set uses bits 0..3, one per fixed orientation.
    const int32_t kAllOrientationBits = 0xF;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(0)
    , m_RequestedHeight(0)
    , m_RequestedRefreshRate(0)
    , m_RequestedOrientation(0)
    , m_ScreenOrientation(0)
    , m_AllowedOrientations(kAllOrientationBits)
    , m_RequestedFullscreen(false)
    , m_HasFocus(true)
    , m_CursorLock(false)
    , m_ShowCursor(true)
    , m_IsMouseInsideScreen(true)
{
}

ScreenManager::~ScreenManager()
{
}

void ScreenManager::SetRequestedResolution(int32_t width, int32_t height, bool fullscreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::QueryFlag()
{
    return false;
}

Resolution ScreenManager::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    resolution.refreshRate = 0;
    return resolution;
}

int32_t ScreenManager::GetSleepTimeout()
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int32_t)
{
}

int32_t ScreenManager::GetWidth()
{
    return m_RequestedWidth;
}

int32_t ScreenManager::GetHeight()
{
    return m_RequestedHeight;
}

float ScreenManager::GetDPI()
{
    return 0.0f;
}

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

void ScreenManager::SetHasFocus(bool focus)
{
    m_HasFocus = focus;
    if (!focus)
        m_CursorLock = false;
}

void ScreenManager::SetCursorLock(bool lock)
{
    m_CursorLock = lock;
}

void ScreenManager::SetShowCursor(bool show)
{
    m_ShowCursor = show;
}

void ScreenManager::SetIsMouseInsideScreen(bool inside)
{
    m_IsMouseInsideScreen = inside;
}

void ScreenManager::SetAllowedOrientations(int32_t bits, bool enable)
{
    if (enable)
        m_AllowedOrientations |= bits;
    else
        m_AllowedOrientations &= ~bits;
    if (s_DeviceOrientationUpdate != nullptr)
        s_DeviceOrientationUpdate();
}

bool ScreenManager::IsOrientationAllowed(int32_t orientation) const
{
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

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}
