// What the shell answers about the device and the application's folders, beside the facts the
// engine keeps (Runtime/Input/PlatformDevice.h: the folders under the XDG homes, the identifiers, the
// system and the processors). Every string answer is computed once, kept in a heap copy for the life
// of the process and answered from there; a null answer counts as not known yet and is asked again
// next time.
#pragma once

#include <cstdint>

#include "Runtime/Input/PlatformDevice.h"

// ---- folders ----

// The folder that holds Data/ (the one the launch named, else the program's own).
const char* GetBundlePath();
// Marks the path as left out of backups (the local file system's extended attribute) or removes
// the mark. True when the system call succeeded: removing a mark that is not there answers false.
bool SetExcludedFromBackup(const char* path, bool exclude);

// ---- device ----

// From LANG: "pt_BR.UTF-8" gives "pt-BR"; null for an unset, empty, "C" or "POSIX" locale.
const char* GetPreferredLanguage();
// The generation of GetDeviceModel (0 is not kept); the density of that generation (-1 is not kept).
int32_t GetDeviceGeneration();
float GetScreenDPI();
// System font families to fall back on, null-terminated.
const char* const* GetFallbackFontNames();
// The rendering size the player settings' targetResolution asks for, from the screen's current size
// (0 x 0: the native size).
void GetTargetResolution(int32_t* outWidth, int32_t* outHeight);

// ---- the rules behind them ----

int32_t DeviceGenerationFromModel(const char* model);
// -1.0 for a generation without a known density.
float ScreenDPIForGeneration(int32_t generation);
void TargetResolutionFor(int32_t targetResolution, int32_t generation, float screenWidth, float screenHeight, int32_t* outWidth, int32_t* outHeight);
// "pt_BR.UTF-8" to "pt-BR"; "" for a value that names no language.
const char* LanguageFromLocale(const char* locale, char* buffer, int32_t capacity);

// ---- the built-in ad service: it shows no ads and answers that none can be shown ----

void OrvixAdsInternal_Init(const char* gameId, bool testMode);
bool OrvixAdsInternal_Show(const char* zoneId, const char* rewardItemKey, const char* options);
bool OrvixAdsInternal_CanShowAds(const char* zoneId);
void OrvixAdsInternal_SetLogLevel(int32_t logLevel);
void OrvixAdsInternal_SetCampaignDataURL(const char* url);

// Forgets every kept answer, the engine's device facts included (tests).
void ResetDeviceInformationCache();
