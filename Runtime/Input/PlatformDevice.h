// The device's facts and the application's folders as this machine has them: the player program
// makes them the engine's answers (PlatformDevice::AnswerFromSystem), and the shell reads them too.
// Every string answer is computed once, kept in a heap copy for the life of the process and answered
// from there; a null answer counts as not known yet and is asked again next time.
#pragma once

#include <cstdint>

// "<data home>/orvix3d/Documents", "<data home>/orvix3d/Library" and "<cache home>/orvix3d", the
// homes by the XDG base-directory rules ($XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or
// ~/.cache; relative values ignored); created (mode 0700) when missing. Null without a home folder.
const char* GetDocumentsDirectory();
const char* GetLibraryDirectory();
const char* GetCachesDirectory();

// A version-4 UUID in its upper-case 8-4-4-4-12 form, made on the first call ever and kept in the
// library folder ("VendorIdentifier"), so every later run answers the same one. Without a library
// folder it lives only for the process. GetDeviceUniqueIdentifier answers the same text.
const char* GetVendorIdentifier();
const char* GetDeviceUniqueIdentifier();
// uname's system name, release and machine ("Linux", "6.1.0-18-amd64", "x86_64").
const char* GetSystemName();
const char* GetSystemVersion();
const char* GetDeviceModel();
// Online processors (at least 1).
int32_t GetProcessorCount();

// Forgets every kept answer (tests).
void ResetDeviceFactsCache();
