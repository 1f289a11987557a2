// Device information and application folders on this host, over the device's facts the engine keeps.
#include "Classes/DeviceInformation.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/xattr.h>

#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    // The values index s_Texts, and the last one sizes that array, so a new kind of text goes in
    // before kCachedTextCount.
    enum CachedText
    {
        kBundle,
        kLanguage,
        kCachedTextCount,
    };

    // Recursive: a computation may ask for another kept answer.
    std::recursive_mutex s_Lock;
    char* s_Texts[kCachedTextCount] = {};
    // Zero means not known yet, which is also what DeviceGenerationFromModel answers for a model
    // it cannot place.
    int32_t s_Generation = 0;
    // Any negative value means not known yet; GetScreenDPI keeps only densities of zero or more.
    float s_DPI = -1.0f;

    // Computes the text once; a null or empty answer is not kept.
    template<typename Compute>
    const char* Cached(CachedText which, Compute compute)
    {
        // The lock is held while the text is computed, so two threads cannot both fill the slot
        // and leak one of the copies.
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        if (s_Texts[which] == nullptr)
        {
            const std::string text = compute();
            if (!text.empty())
                s_Texts[which] = strdup(text.c_str());
        }
        return s_Texts[which];
    }

    // Neither pointer may be null. The comma in a prefix matters: "iPhone3," matches "iPhone3,1"
    // but not "iPhone30,1".
    bool StartsWith(const char* text, const char* prefix)
    {
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }

    // The number after the first comma: "iPad4,7" gives 7. Without a comma, or with no digits
    // after it, the answer is 0.
    int32_t MinorOf(const char* model)
    {
        const char* comma = std::strchr(model, ',');
        return comma != nullptr ? int32_t(std::atoi(comma + 1)) : 0;
    }
}

const char* GetBundlePath()
{
    return Cached(kBundle, []() { return LocalFileSystemiPhone().GetApplicationPath(); });
}

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    const char* attribute = LocalFileSystemiPhone::GetBackupExclusionAttribute();
    // Flags of 0 let the call create the attribute or replace it, so marking a path twice still
    // succeeds.
    if (exclude)
        return ::setxattr(path, attribute, "false", 5, 0) == 0;
    return ::removexattr(path, attribute) == 0;
}

// The answer points into the caller's buffer and lives no longer than it does, except for the
// static "" given when there is no usable buffer.
const char* LanguageFromLocale(const char* locale, char* buffer, int32_t capacity)
{
    if (buffer == nullptr || capacity < 1)
        return "";
    // Terminated before anything is checked, so the early return below answers an empty string and
    // not stale bytes.
    buffer[0] = '\0';
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 || StartsWith(locale, "C."))
        return buffer;
    int32_t length = 0;
    // One byte is held back for the terminator. A longer tag is cut, not refused: with a capacity
    // of 3, "pt_BR" gives "pt".
    for (const char* at = locale; *at != '\0' && *at != '.' && *at != '@' && length < capacity - 1; ++at)
    {
        const char c = *at;
        // Only the letters and separators a language tag is made of.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
        {
            // One foreign character discards what was copied so far: "en/US" gives "", not "en".
            buffer[0] = '\0';
            return buffer;
        }
        buffer[length++] = c == '_' ? '-' : c;
    }
    buffer[length] = '\0';
    return buffer;
}

const char* GetPreferredLanguage()
{
    return Cached(kLanguage, []() {
        char buffer[64];
        // The std::string copies the text out before the local buffer goes away; an unset LANG
        // arrives as null and ends as an empty text, which Cached does not keep.
        return std::string(LanguageFromLocale(std::getenv("LANG"), buffer, int32_t(sizeof(buffer))));
    });
}

// The first matching rule wins, so the specific models must stay above the bare family prefixes at
// the end. A null model or one of no known family gives 0.
int32_t DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    const int32_t minor = MinorOf(model);
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    // The minor number splits one family into two generations: "iPhone5,2" gives 13 and
    // "iPhone5,3" gives 17.
    if (StartsWith(model, "iPhone5,"))
        return minor < 3 ? 13 : 17;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (StartsWith(model, "iPhone8,1"))
        return 25;
    if (StartsWith(model, "iPhone8,2"))
        return 26;
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPad2,"))
        return minor < 5 ? 10 : 15;
    if (StartsWith(model, "iPad3,"))
        return minor < 4 ? 12 : 16;
    // Three ranges: minors below 4 give 19, 4 to 6 give 20, and 7 upwards give 23.
    if (StartsWith(model, "iPad4,"))
        return minor < 4 ? 19 : (minor <= 6 ? 20 : 23);
    if (StartsWith(model, "iPad5,") && minor > 2)
        return 24;
    if (StartsWith(model, "iPad6,") && (minor == 7 || minor == 8))
        return 27;
    if (StartsWith(model, "iPad6,") && (minor == 3 || minor == 4))
        return 28;
    // Catches models that no rule above took, such as "iPhone9,1", so they still get a family
    // answer that has a density.
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

// Every non-zero answer of DeviceGenerationFromModel has a case here. A generation added there
// needs one too, or GetScreenDPI answers -1 and works it out again on each call.
float ScreenDPIForGeneration(int32_t generation)
{
    switch (generation)
    {
        case 3:
        case 15:
            return 163.0f;
        case 10:
            return 132.0f;
        case 12:
        case 16:
        case 19:
        case 24:
        case 27:
        case 10002:
            return 264.0f;
        case 8:
        case 9:
        case 11:
        case 13:
        case 14:
        case 17:
        case 18:
        case 20:
        case 21:
        case 23:
        case 25:
        case 28:
        case 10001:
        case 10003:
            return 326.0f;
        case 22:
        case 26:
            return 401.0f;
        default:
            return -1.0f;
    }
}

int32_t GetDeviceGeneration()
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        if (s_Generation != 0)
            return s_Generation;
    }
    // The lookup runs outside the lock, so two threads may both do it; each then stores its own
    // result. Storing 0 leaves the answer unknown, and the next call asks again.
    const int32_t generation = DeviceGenerationFromModel(GetDeviceModel());
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    s_Generation = generation;
    return generation;
}

float GetScreenDPI()
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        if (s_DPI >= 0.0f)
            return s_DPI;
    }
    const float dpi = ScreenDPIForGeneration(GetDeviceGeneration());
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    // A stored -1 fails the check above, so an unknown density is looked up again next time.
    s_DPI = dpi;
    return dpi;
}

const char* const* GetFallbackFontNames()
{
    // Static storage: callers walk the names up to the null entry and free nothing.
    static const char* const kNames[] = {
        "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo", ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica",
        ".LastResort", nullptr,
    };
    return kNames;
}

void TargetResolutionFor(int32_t targetResolution, int32_t generation, float screenWidth, float screenHeight, int32_t* outWidth, int32_t* outHeight)
{
    // Zero by zero stays the answer for every setting that no case below handles.
    float width = 0.0f;
    float height = 0.0f;
    switch (targetResolution)
    {
        case 3:
        {
            // For a 1536 x 2048 screen the usual 0.75 gives 1152 x 1536.
            const float scale = generation == 8 ? 0.6f : 0.75f;
            width = screenWidth * scale;
            height = screenHeight * scale;
            break;
        }
        case 4:
            // Other generations leave the size at 0 x 0 for this setting.
            if (generation == 8)
            {
                width = screenWidth * 0.8f;
                height = screenHeight * 0.8f;
            }
            break;
        case 5:
            width = 320.0f;
            height = 480.0f;
            break;
        case 6:
            width = 640.0f;
            height = 960.0f;
            break;
        case 7:
            width = 768.0f;
            height = 1024.0f;
            break;
        default:
            break;
    }
    // Either output may be null when the caller wants only one side; the cast drops any fraction.
    if (outWidth != nullptr)
        *outWidth = int32_t(width);
    if (outHeight != nullptr)
        *outHeight = int32_t(height);
}

void GetTargetResolution(int32_t* outWidth, int32_t* outHeight)
{
    // The screen manager's current size stands for the main display's screen size.
    const ScreenState& screen = GetScreenState();
    // The call without arguments is another overload, which supplies the setting; it does not
    // recurse.
    TargetResolutionFor(::GetTargetResolution(), GetDeviceGeneration(), float(screen.currentWidth), float(screen.currentHeight), outWidth, outHeight);
}

void OrvixAdsInternal_Init(const char*, bool)
{
}

bool OrvixAdsInternal_Show(const char*, const char*, const char*)
{
    return false;
}

bool OrvixAdsInternal_CanShowAds(const char*)
{
    return false;
}

void OrvixAdsInternal_SetLogLevel(int32_t)
{
}

void OrvixAdsInternal_SetCampaignDataURL(const char*)
{
}

// Frees the texts, so pointers that GetBundlePath or GetPreferredLanguage answered earlier must
// not be used afterwards.
void ResetDeviceInformationCache()
{
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    for (char*& text : s_Texts)
    {
        std::free(text);
        text = nullptr;
    }
    s_Generation = 0;
    s_DPI = -1.0f;
    // The generation and density derive from the device model, so the engine's facts are forgotten
    // with them.
    ResetDeviceFactsCache();
}
