// The engine's screen manager: how large the screen is, which way it is turned, whether the device
// may sleep, and the focus and cursor state. One instance per process, made by the platform layer.
#pragma once

#include <cstdint>

struct Resolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

// Orientation values as the platform passes them: 0 none, 1 portrait, 2 portrait upside down,
// 3 landscape right, 4 landscape left; 5 only as a request (autorotation).
enum ScreenOrientation : int32_t
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeRight = 3,
    kLandscapeLeft = 4,
    kAutoRotation = 5,
};

class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The virtual operations keep the order of the platform interface; a platform subclass replaces
    // the ones whose answers come from its shell.
    // Stores width, height, fullscreen flag and refresh rate as the requested resolution.
    virtual void SetRequestedResolution(int32_t width, int32_t height, bool fullscreen, int32_t refreshRate);
    // A yes/no platform query; the base answers false.
    virtual bool QueryFlag();
    // {GetWidth(), GetHeight(), 0}.
    virtual Resolution GetCurrentResolution();
    // Seconds before the device may sleep; -1 means never. The base answers -1.
    virtual int32_t GetSleepTimeout();
    // The base does nothing.
    virtual void SetSleepTimeout(int32_t timeout);
    // The base answers the last requested resolution (0 before any request).
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    // The base answers 0 (unknown).
    virtual float GetDPI();
    // Stores the requested orientation.
    virtual void RequestOrientation(int32_t orientation);
    // The base answers the orientation last set through SetScreenOrientation.
    virtual int32_t GetScreenOrientation();
    virtual void SetScreenOrientation(int32_t orientation);

    // Losing focus drops the cursor lock.
    void SetHasFocus(bool focus);
    bool GetHasFocus() const { return m_HasFocus; }
    // Stores the request; nothing more happens on a touch screen.
    void SetCursorLock(bool lock);
    bool GetCursorLock() const { return m_CursorLock; }
    void SetShowCursor(bool show);
    bool GetShowCursor() const { return m_ShowCursor; }
    void SetIsMouseInsideScreen(bool inside);
    bool GetIsMouseInsideScreen() const { return m_IsMouseInsideScreen; }
    bool IsStereoscopic() const { return false; }

    // Bit o - 1 allows orientation o (1..4) for autorotation. Sets the bits when enable is true and
    // clears them otherwise, then asks the shell to look at the device orientation again.
    void SetAllowedOrientations(int32_t bits, bool enable);
    int32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    // Whether the allowed set holds orientation o; false outside 1..4.
    bool IsOrientationAllowed(int32_t orientation) const;

    // The last request, as stored by SetRequestedResolution and RequestOrientation.
    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    bool GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int32_t GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    int32_t GetRequestedOrientationField() const { return m_RequestedOrientation; }

private:
    int32_t m_RequestedWidth;
    int32_t m_RequestedHeight;
    int32_t m_RequestedRefreshRate;
    int32_t m_RequestedOrientation;
    int32_t m_ScreenOrientation;
    int32_t m_AllowedOrientations;
    bool m_RequestedFullscreen;
    bool m_HasFocus;
    bool m_CursorLock;
    bool m_ShowCursor;
    bool m_IsMouseInsideScreen;
};

// The shell's request to re-evaluate the device orientation after the allowed set changed; filled
// by the shell at start-up, skipped while empty.
typedef void (*DeviceOrientationUpdateFunction)();
void SetDeviceOrientationUpdateFunction(DeviceOrientationUpdateFunction function);

// The singleton. GetScreenManagerPtr is null until the platform layer installs one; the reference
// form must only be used after that. SetScreenManager does not delete the previous instance.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
void SetScreenManager(ScreenManager* manager);
