// The platform screen manager over the screen state record, and the system queries.
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Keeps one process-wide record of surface, current and requested screen sizes and
    // orientations, which both the ScreenManagerIPhone methods and the free functions read and
    // write. A drawable report enters through UpdateScreenFromSurface, which corrects the
    // orientation, turns the requested size to match and derives the current size. Requests from
    // the engine enter through the class and pass through the same NormalizeRequestedResolution,
    // so a requested size and the orientation agree whichever changes first. The rest answers
    // queries about idle timer, memory, processor and language, mostly computed on first use and
    // then kept.
    ScreenState s_ScreenState;
    // Set only when CreateScreenManager made the manager, so ReleaseScreenManager never deletes
    // one that was installed elsewhere.
    ScreenManagerIPhone* s_OwnedScreenManager = nullptr;
    // The flag the shell would hand to the system idle timer; the device may sleep while it is clear.
    bool s_IdleTimerDisabled = false;
    float s_ScreenDPI = 0.0f;

    // Tells a supplied but empty code from none supplied: the first means no language, the second
    // lets the environment decide.
    bool s_HasPreferredLanguage = false;
    std::string s_PreferredLanguage;
    // A separate flag is needed because kSystemLanguageUnknown is also a valid computed answer;
    // the memory size has one because 0 is.
    bool s_SystemLanguageKnown = false;
    int32_t s_SystemLanguage = kSystemLanguageUnknown;
    bool s_PhysicalMemoryKnown = false;
    int32_t s_PhysicalMemoryMB = 0;

    // Together with IsLandscape this leaves autorotation and the unknown value in neither group,
    // so callers that test both do nothing for them.
    bool IsPortrait(int32_t orientation)
    {
        return orientation == kPortrait || orientation == kPortraitUpsideDown;
    }

    bool IsLandscape(int32_t orientation)
    {
        return orientation == kLandscapeRight || orientation == kLandscapeLeft;
    }

    // One language code and the value reported for it; several codes may share a value, as "he"
    // and "iw" share 17.
    struct LanguageEntry
    {
        const char* code;
        int32_t value;
    };

    // Order matters: exact matches are tried first in this order, then two-letter prefixes.
    const LanguageEntry kLanguageTable[] = {
        { "af", 0 }, { "ar", 1 }, { "eu", 2 }, { "be", 3 }, { "bg", 4 }, { "ca", 5 }, { "zh", 6 },
        { "zh-Hans", 40 }, { "zh-Hant", 41 }, { "zh-HK", 41 }, { "hr", 31 }, { "cs", 7 }, { "da", 8 },
        { "nl", 9 }, { "en", 10 }, { "et", 11 }, { "fo", 12 }, { "fi", 13 }, { "fr", 14 }, { "de", 15 },
        { "el", 16 }, { "he", 17 }, { "iw", 17 }, { "hu", 18 }, { "is", 19 }, { "id", 20 }, { "in", 20 },
        { "it", 21 }, { "ja", 22 }, { "ko", 23 }, { "lv", 24 }, { "lt", 25 }, { "no", 26 }, { "nb", 26 },
        { "pl", 27 }, { "pt", 28 }, { "ro", 29 }, { "ru", 30 }, { "sr", 31 }, { "sk", 32 }, { "sl", 33 },
        { "es", 34 }, { "sv", 35 }, { "th", 36 }, { "tr", 37 }, { "uk", 38 }, { "vi", 39 },
    };
    static_assert(sizeof(kLanguageTable) / sizeof(kLanguageTable[0]) == 47, "47 language rows");

    // "pt_BR.UTF-8" or "pt_BR@euro" to "pt-BR"; "C" and "POSIX" name no language.
    std::string LanguageCodeFromLocale(const char* locale)
    {
        std::string code;
        // The copy stops at the encoding or modifier, so "C.UTF-8" is cut to "C" before the test
        // below and is cleared like a plain "C".
        for (const char* c = locale; *c != '\0' && *c != '.' && *c != '@'; ++c)
            code.push_back(*c == '_' ? '-' : *c);
        if (code == "C" || code == "POSIX")
            code.clear();
        return code;
    }

    // Asks sysinfo first and falls back to sysconf when that fails or reports zero; 0 means that
    // neither gave an answer.
    int32_t ComputePhysicalMemoryMB()
    {
        struct sysinfo info;
        if (sysinfo(&info) == 0)
        {
            // totalram counts units of mem_unit bytes, and both are widened first so the product
            // cannot overflow 32 bits. The shift by 20 divides by 1048576: 8589934592 bytes give
            // 8192.
            uint64_t bytes = uint64_t(info.totalram) * uint64_t(info.mem_unit);
            if (bytes != 0)
                return int32_t(bytes >> 20);
        }
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages > 0 && pageSize > 0)
            return int32_t((uint64_t(pages) * uint64_t(pageSize)) >> 20);
        return 0;
    }
}

ScreenManagerIPhone::ScreenManagerIPhone()
{
}

ScreenManagerIPhone::~ScreenManagerIPhone()
{
}

void ScreenManagerIPhone::SetRequestedResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
{
    ScreenManager::SetRequestedResolution(width, height, fullscreen, refreshRate);
    s_ScreenState.requestedWidth = width;
    s_ScreenState.requestedHeight = height;
    // Runs after both sides are stored, since it swaps them in place: 1920 x 1080 requested while
    // the orientation is portrait is kept as 1080 x 1920.
    NormalizeRequestedResolution(IsAutorotating() ? s_ScreenState.currentOrientation : s_ScreenState.requestedOrientation);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = s_ScreenState.currentWidth;
    resolution.height = s_ScreenState.currentHeight;
    resolution.refreshRate = 60;
    return resolution;
}

int32_t ScreenManagerIPhone::GetSleepTimeout()
{
    return s_IdleTimerDisabled ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    // Timeouts other than -1 are not kept as numbers: after a request for 60, GetSleepTimeout
    // answers 15.
    SetSleepAllowed(timeout != -1);
}

int32_t ScreenManagerIPhone::GetWidth()
{
    return s_ScreenState.currentWidth;
}

int32_t ScreenManagerIPhone::GetHeight()
{
    return s_ScreenState.currentHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return s_ScreenDPI;
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_ScreenState.requestedOrientation = orientation;
    // Autorotation has no shape of its own, so the size is turned to fit the orientation the
    // screen has now.
    NormalizeRequestedResolution(orientation == kAutoRotation ? s_ScreenState.currentOrientation : orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation()
{
    return s_ScreenState.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void CreateScreenManager()
{
    // A manager that is already installed stays, and s_OwnedScreenManager is left as it was.
    if (GetScreenManagerPtr() != nullptr)
        return;
    s_OwnedScreenManager = ORVIX_NEW(ScreenManagerIPhone, kMemManager)();
    SetScreenManager(s_OwnedScreenManager);
}

void ReleaseScreenManager()
{
    if (s_OwnedScreenManager == nullptr)
        return;
    // The engine's pointer is cleared before the delete so that it does not dangle, but only if it
    // still points here; a manager installed since then is kept.
    if (GetScreenManagerPtr() == s_OwnedScreenManager)
        SetScreenManager(nullptr);
    ORVIX_DELETE(s_OwnedScreenManager, kMemManager);
    s_OwnedScreenManager = nullptr;
}

ScreenState& GetScreenState()
{
    return s_ScreenState;
}

void ResetScreenState()
{
    // Only the screen record goes back; the idle timer flag, the density and the cached system
    // answers have their own setters or reset.
    s_ScreenState = ScreenState();
}

// Stores the surface, settles the orientation from its shape, then derives the current size. The
// order matters, because the current size is read from the requested size after that has been
// turned.
int32_t UpdateScreenFromSurface(int32_t width, int32_t height, int32_t orientation)
{
    ScreenState& state = s_ScreenState;
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.currentOrientation = orientation;
    // Without an orientation the surface size is still recorded, but the current and requested
    // sizes stay as they were.
    if (orientation == kOrientationUnknown)
        return 0;

    // The drawable's shape wins over what the view controller reported.
    if (height < width && IsPortrait(orientation))
        orientation = orientation == kPortrait ? kLandscapeRight : kLandscapeLeft;
    else if (width < height && IsLandscape(orientation))
        orientation = orientation == kLandscapeRight ? kPortraitUpsideDown : kPortrait;
    // Stored a second time because the shape may have changed it: 800 x 600 reported as kPortrait
    // becomes kLandscapeRight. A square surface keeps the reported orientation.
    state.currentOrientation = orientation;

    NormalizeRequestedResolution(orientation);
    // A fixed request follows what is really shown. Autorotation must be left alone, because
    // overwriting it would make IsAutorotating answer false from then on.
    if (state.requestedOrientation != kAutoRotation)
        state.requestedOrientation = orientation;

    // Each side falls back to the surface by itself, whereas GetTargetRenderSize takes the
    // requested size only when both sides are positive.
    state.currentWidth = state.requestedWidth > 0 ? state.requestedWidth : width;
    state.currentHeight = state.requestedHeight > 0 ? state.requestedHeight : height;
    return orientation;
}

void SetScreenSize(int32_t width, int32_t height)
{
    s_ScreenState.currentWidth = width;
    s_ScreenState.currentHeight = height;
    // The size is stored before the notice, so whoever reads it during the call gets the new one.
    // Without a render manager only the record changes.
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->WindowSizeHasChanged();
}

void NormalizeRequestedResolution(int32_t orientation)
{
    ScreenState& state = s_ScreenState;
    // A request with either side unset has no shape to turn; the initial -1 values end here.
    if (state.requestedWidth <= 0 || state.requestedHeight <= 0)
        return;
    // The comparisons are strict, so a square request is never swapped and a second call with the
    // same orientation changes nothing.
    bool swap = (IsPortrait(orientation) && state.requestedHeight < state.requestedWidth)
        || (IsLandscape(orientation) && state.requestedWidth < state.requestedHeight);
    if (swap)
    {
        int32_t width = state.requestedWidth;
        state.requestedWidth = state.requestedHeight;
        state.requestedHeight = width;
    }
}

int32_t GetRequestedOrientation()
{
    return IsAutorotating() ? s_ScreenState.currentOrientation : s_ScreenState.requestedOrientation;
}

bool IsAutorotating()
{
    return s_ScreenState.requestedOrientation == kAutoRotation;
}

void GetTargetRenderSize(int32_t& outWidth, int32_t& outHeight)
{
    const ScreenState& state = s_ScreenState;
    if (state.requestedWidth > 0 && state.requestedHeight > 0)
    {
        outWidth = state.requestedWidth;
        outHeight = state.requestedHeight;
    }
    else
    {
        outWidth = state.currentWidth;
        outHeight = state.currentHeight;
    }
}

int32_t OrientationFromDefaultSetting(int32_t setting)
{
    // The settings name the two landscapes the other way round from the platform's values.
    switch (setting)
    {
        case 0: return kPortrait;
        case 1: return kPortraitUpsideDown;
        case 2: return kLandscapeLeft;
        case 3: return kLandscapeRight;
        case 4: return kAutoRotation;
        default: return kPortrait;
    }
}

bool IsSleepAllowed()
{
    return !s_IdleTimerDisabled;
}

void SetSleepAllowed(bool allowed)
{
    s_IdleTimerDisabled = !allowed;
}

void SetDeviceScreenDPI(float dpi)
{
    s_ScreenDPI = dpi;
}

std::string GetOperatingSystemString()
{
    // Computed on the first call and held in the function, so ResetSystemInformationCache does not
    // clear it; GetProcessorTypeString keeps its text the same way.
    static const std::string s_Text = [] {
        struct utsname name;
        if (uname(&name) != 0)
            return std::string("UNKNOWN");
        return Format("%s %s", name.sysname, name.release);
    }();
    return s_Text;
}

std::string GetProcessorTypeString()
{
    static const std::string s_Text = [] {
        struct utsname name;
        if (uname(&name) != 0 || name.machine[0] == '\0')
            return std::string("UNKNOWN");
        return std::string(name.machine);
    }();
    return s_Text;
}

int32_t GetPhysicalMemoryMB()
{
    // A failed reading is kept as well: 0 is returned from then on, until
    // ResetSystemInformationCache.
    if (!s_PhysicalMemoryKnown)
    {
        s_PhysicalMemoryMB = ComputePhysicalMemoryMB();
        s_PhysicalMemoryKnown = true;
    }
    return s_PhysicalMemoryMB;
}

// Two passes over the table: "zh-Hant" matches whole and gives 41, while "pt-BR" has no row and
// gives 28 through "pt". The comparison is case-sensitive.
int32_t LanguageFromCode(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageEntry& entry : kLanguageTable)
    {
        if (std::strcmp(entry.code, code) == 0)
            return entry.value;
    }
    // A code shorter than two characters cannot match a two-letter prefix.
    if (code[0] == '\0' || code[1] == '\0')
        return kSystemLanguageUnknown;
    for (const LanguageEntry& entry : kLanguageTable)
    {
        // The plain "zh" row stands before the longer ones, so "zh-TW" gives 6 here.
        if (std::strncmp(entry.code, code, 2) == 0)
            return entry.value;
    }
    return kSystemLanguageUnknown;
}

void SetPreferredLanguageCode(const char* code)
{
    s_HasPreferredLanguage = true;
    s_PreferredLanguage = code != nullptr ? code : "";
    // Drops the cached language so that the next GetSystemLanguage works it out from the new code.
    s_SystemLanguageKnown = false;
}

std::string GetPreferredLanguageCode()
{
    if (s_HasPreferredLanguage)
        return s_PreferredLanguage;
    // The first variable that is not empty decides, even if it names no language: LC_ALL set to
    // "C" gives an empty code and LANG is not looked at.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return LanguageCodeFromLocale(value);
    }
    return std::string();
}

int32_t GetSystemLanguage()
{
    if (!s_SystemLanguageKnown)
    {
        std::string code = GetPreferredLanguageCode();
        s_SystemLanguage = code.empty() ? kSystemLanguageUnknown : LanguageFromCode(code.c_str());
        s_SystemLanguageKnown = true;
    }
    return s_SystemLanguage;
}

void ResetSystemInformationCache()
{
    // Also forgets the supplied code, so the next query reads the environment again.
    s_HasPreferredLanguage = false;
    s_PreferredLanguage.clear();
    s_SystemLanguageKnown = false;
    s_SystemLanguage = kSystemLanguageUnknown;
    s_PhysicalMemoryKnown = false;
    s_PhysicalMemoryMB = 0;
}
