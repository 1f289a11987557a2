// The platform screen manager and the small system queries of the same source area: the screen
// state record the engine view keeps up to date, the requested orientation, and the device's
// memory, processor, language and operating system.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Camera/ScreenManager.h"

// One process-wide record, main thread only.
struct ScreenState
{
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    // <= 0 means no resolution was requested.
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t currentOrientation = 0;
    // 1..4 for a fixed orientation, 5 for autorotation.
    int32_t requestedOrientation = 0;
};

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone();
    ~ScreenManagerIPhone() override;

    // The base request first, then the screen state's request, normalised against the requested
    // orientation (the current one while autorotating).
    void SetRequestedResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate) override;
    // The screen's resolution follows the surface, so there is nothing to set: true.
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullscreen, int32_t refreshRate) override;
    // {current width, current height, 60}.
    Resolution GetCurrentResolution() override;
    // 15 while the idle timer is enabled, -1 while it is disabled.
    int32_t GetSleepTimeout() override;
    // -1 disables the idle timer; anything else enables it.
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    float GetDPI() override;
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() override;
    // The orientation follows the device and the requests; this only prints a console line.
    void SetScreenOrientation(int32_t orientation) override;
};

// Installs a new ScreenManagerIPhone as the engine's screen manager (nothing when one exists), and
// deletes it again.
void CreateScreenManager();
void ReleaseScreenManager();

// Screen state.
ScreenState& GetScreenState();
// Back to the initial values (for start-up and tests).
void ResetScreenState();
// Called whenever the engine view reports a drawable size; answers the content orientation.
int32_t UpdateScreenFromSurface(int32_t width, int32_t height, int32_t orientation);
// After the main surface was rebuilt: the current size, and the render manager's window-size notice.
void SetScreenSize(int32_t width, int32_t height);
// Keeps a requested resolution's shape in step with the orientation (portrait: width <= height).
void NormalizeRequestedResolution(int32_t orientation);
// The requested orientation, or the current one while autorotating.
int32_t GetRequestedOrientation();
bool IsAutorotating();
// The size surfaces are created with: the requested size when both sides are > 0, else the current.
void GetTargetRenderSize(int32_t& outWidth, int32_t& outHeight);
// The player settings' default orientation (0..4) as the orientation to request at launch.
int32_t OrientationFromDefaultSetting(int32_t setting);

// Idle timer. There is no system idle timer on this host, so this is the flag the shell would hand to it.
bool IsSleepAllowed();
void SetSleepAllowed(bool allowed);

// The device's screen density, supplied by the shell (0 = unknown, the default).
void SetDeviceScreenDPI(float dpi);

// System information. Each answer of the machine is computed once and kept.
// "%s %s" of the system name and release.
std::string GetOperatingSystemString();
// The machine's architecture name, or "UNKNOWN".
std::string GetProcessorTypeString();
// Physical memory in MB (rounded down), 0 when it cannot be read.
int32_t GetPhysicalMemoryMB();

// System language values: 42 is the value for a language that is not listed.
enum : int32_t
{
    kSystemLanguageUnknown = 42,
};
// Exact match in table order, then a match of the first two characters, else 42.
int32_t LanguageFromCode(const char* code);
// The preferred language code the shell supplies; when none was supplied, the environment's locale
// ("LC_ALL", "LC_MESSAGES", "LANG"; "pt_BR.UTF-8" becomes "pt-BR"). Null or empty: no language.
void SetPreferredLanguageCode(const char* code);
std::string GetPreferredLanguageCode();
// LanguageFromCode of the preferred language, computed once; 42 when there is none.
int32_t GetSystemLanguage();
// Forgets the cached answers (for tests).
void ResetSystemInformationCache();
