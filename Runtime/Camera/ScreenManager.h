// The engine's screen manager: how large the screen is, which way it is turned, whether the device
// may sleep, and the focus and cursor state. One instance per process, made by the platform layer.
#pragma once

#include <cstdint>
#include <vector>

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
    // the ones whose answers come from its shell. -1 in a requested value means no request.
    // Stores width, height, fullscreen flag and refresh rate as the requested resolution.
    virtual void SetRequestedResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate);
    // Runs the collected requests through SetResolutionImmediate, each missing one taken from the
    // current state, then forgets them. False when nothing was requested.
    virtual bool ApplyRequestedResolution();
    // The base changes nothing and answers false.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullscreen, int32_t refreshRate);
    // The base knows no resolutions.
    virtual void GetResolutions(std::vector<Resolution>& out);
    virtual Resolution GetCurrentResolutionOf();
    // {GetWidth(), GetHeight(), 0}.
    virtual Resolution GetCurrentResolution();
    // Display settings whose meaning belongs to the platform: A true, B false, C and D true, E false
    // in the base, whose setters do nothing. The player shows the cursor through A and releases its
    // lock through B.
    virtual bool GetSettingA();
    virtual void SetSettingA(bool value);
    virtual bool GetSettingB();
    virtual void SetSettingB(bool value);
    virtual bool GetSettingC();
    virtual void SetSettingC(bool value);
    // Seconds before the device may sleep; -1 means never. The base answers -1 and sets nothing.
    virtual int32_t GetSleepTimeout();
    virtual void SetSleepTimeout(int32_t timeout);
    virtual bool GetSettingD();
    virtual void SetSettingD(bool value);
    virtual bool GetMouseInsideScreen();
    // Stores the flag, then re-applies setting A.
    virtual void SetMouseInsideScreen(bool inside);
    // The platform provides the screen's size.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // The base answers 0 (unknown).
    virtual float GetDPI();
    virtual bool GetFullscreen();
    virtual bool IsStereoRequested();
    virtual bool GetSettingE();
    // Stores the requested orientation.
    virtual void RequestOrientation(int32_t orientation);
    // The base answers the orientation last set through SetScreenOrientation.
    virtual int32_t GetScreenOrientation();
    virtual void SetScreenOrientation(int32_t orientation);
    // Sets or clears the orientation bits, then asks the shell to look at the device orientation again.
    virtual void SetAllowedOrientation(int32_t bits, bool enable);

    // Stores the requested full-screen value only.
    void SetRequestedFullscreen(bool fullscreen);
    // Losing focus releases the cursor through setting B.
    void SetHasFocus(bool focus);
    bool GetHasFocus() const { return m_HasFocus; }
    // The orientation the player settings' default (0..3) stands for: 0 portrait, 1 upside down,
    // 2 landscape left, 3 landscape right; other values request nothing.
    void RequestOrientationFromSetting(int32_t setting);

    // Bit o - 1 allows orientation o (1..4) for autorotation.
    int32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    // Whether the allowed set holds orientation o; false outside 1..4.
    bool IsOrientationAllowed(int32_t orientation) const;

    // The collected requests (-1 for none), as stored by SetRequestedResolution and RequestOrientation.
    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }
    int32_t GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int32_t GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    int32_t GetRequestedOrientationField() const { return m_RequestedOrientation; }

private:
    int32_t m_RequestedWidth;
    int32_t m_RequestedHeight;
    int32_t m_RequestedFullscreen;
    int32_t m_RequestedRefreshRate;
    bool m_HasFocus;
    bool m_MouseInsideScreen;
    bool m_Fullscreen;
    int32_t m_AllowedOrientations;
    int32_t m_ScreenOrientation;
    int32_t m_RequestedOrientation;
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
