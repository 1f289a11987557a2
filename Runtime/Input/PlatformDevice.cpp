// The device's facts and the application's folders on this machine.
#include "Runtime/Input/PlatformDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/Host/HostFileRead.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Utilities/UUIDString.h"
#include "Runtime/Files/LocalFolderCreation.h"
#include "Runtime/Files/ReplaceLocalFile.h"

namespace
{
    const char kApplicationFolder[] = "orvix3d";
    const char kVendorIdentifierFile[] = "VendorIdentifier";
    // An identifier is 36 characters; anything much longer is not one.
    const size_t kMaxVendorIdentifierBytes = 64;

    // Each value is a slot in s_Texts; kCachedTextCount sizes that array and has to stay last.
    enum CachedText
    {
        kDocuments,
        kLibrary,
        kCaches,
        kVendor,
        kUnique,
        kSystemName,
        kSystemVersion,
        kModel,
        kCachedTextCount,
    };

    // Recursive: an answer may be computed from another one (the vendor identifier from the library folder).
    std::recursive_mutex s_Lock;
    char* s_Texts[kCachedTextCount] = {};
    int32_t s_ProcessorCount = -1;

    // Computes the text once; a null or empty answer is not kept.
    template<typename Compute>
    const char* Cached(CachedText which, Compute compute)
    {
        // Held while the text is computed, so two threads cannot both create the vendor
        // identifier. The same thread may enter again: the unique identifier asks for the vendor
        // identifier, which asks for the library folder.
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        if (s_Texts[which] == nullptr)
        {
            const std::string text = compute();
            if (!text.empty())
                s_Texts[which] = strdup(text.c_str());
        }
        return s_Texts[which];
    }

    // An absolute value of the variable is used as it is; otherwise the fallback is joined to
    // HOME. With HOME=/home/user and the variable unset or relative, the data home is
    // /home/user/.local/share. Empty means no base folder was found.
    std::string BaseFolder(const char* variable, const char* fallback)
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] == '/')
            return value;
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return std::string();
        return AppendPathName(home, fallback);
    }

    // An empty result stands for failure, and since Cached does not keep it, the next request
    // tries to create the folder again.
    std::string MadeFolder(std::string folder)
    {
        if (folder.empty() || !CreateLocalFolders(folder, 0700))
            return std::string();
        return folder;
    }

    std::string ApplicationSubfolder(const char* variable, const char* fallback, const char* leaf)
    {
        const std::string base = BaseFolder(variable, fallback);
        if (base.empty())
            return std::string();
        const std::string folder = AppendPathName(base, kApplicationFolder);
        // A null leaf selects the application folder itself, as the caches do. With a base of
        // /data, the leaf "Documents" gives /data/orvix3d/Documents.
        return MadeFolder(leaf != nullptr ? AppendPathName(folder, leaf) : folder);
    }

    // Accepts only the form NewVendorUUID writes: 36 characters with dashes at 8, 13, 18 and 23
    // and upper-case hex digits elsewhere. Lower-case digits fail, so a file edited to lower case
    // gets a new identifier.
    bool IsUUIDText(const std::string& text)
    {
        if (text.size() != 36)
            return false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (i == 8 || i == 13 || i == 18 || i == 23)
            {
                if (c != '-')
                    return false;
            }
            else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            {
                return false;
            }
        }
        return true;
    }

    std::string NewVendorUUID()
    {
        uint8_t bytes[16];
        GenerateUUID(bytes);
        // 32 hex digits, 4 dashes and the terminating zero make 37.
        char text[37];
        std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
            bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
        return text;
    }

    std::string LoadOrMakeVendorIdentifier()
    {
        const char* library = GetLibraryDirectory();
        // With no folder to store it in, the identifier is still kept by Cached, so it stays the
        // same until the process ends or the cache is reset.
        if (library == nullptr)
            return NewVendorUUID();
        const std::string path = AppendPathName(library, kVendorIdentifierFile);
        std::string stored;
        std::string problem;
        const HostFileReadResult read = ReadHostFile(path, kMaxVendorIdentifierBytes, stored, problem);
        if (read == HostFileReadResult::kRead)
        {
            // Line ends are dropped because the length check is exact: one trailing newline would
            // make 37 characters and discard a good identifier.
            while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
                stored.pop_back();
            if (IsUUIDText(stored))
                return stored;
        }
        // Missing or damaged: a new identifier replaces it (never through a link or over a device).
        const std::string made = NewVendorUUID();
        // A failed write is only logged. This process keeps using the new identifier, but a later
        // run will not find it in the file.
        if (!ReplaceLocalFile(path, made.data(), made.size(), problem))
            ErrorString(Format("The vendor identifier could not be stored: %s", problem.c_str()));
        return made;
    }
}

const char* GetDocumentsDirectory()
{
    return Cached(kDocuments, []() { return ApplicationSubfolder("XDG_DATA_HOME", ".local/share", "Documents"); });
}

const char* GetLibraryDirectory()
{
    return Cached(kLibrary, []() { return ApplicationSubfolder("XDG_DATA_HOME", ".local/share", "Library"); });
}

const char* GetCachesDirectory()
{
    return Cached(kCaches, []() { return ApplicationSubfolder("XDG_CACHE_HOME", ".cache", nullptr); });
}

const char* GetVendorIdentifier()
{
    return Cached(kVendor, []() { return LoadOrMakeVendorIdentifier(); });
}

const char* GetDeviceUniqueIdentifier()
{
    // Takes its own slot, so the text equals the vendor identifier's while the pointer differs.
    return Cached(kUnique, []() {
        const char* vendor = GetVendorIdentifier();
        return vendor != nullptr ? std::string(vendor) : std::string();
    });
}

const char* GetSystemName()
{
    // If uname fails, the empty text is not kept, so the caller gets null and the next call asks
    // again.
    return Cached(kSystemName, []() {
        utsname name;
        return uname(&name) == 0 ? std::string(name.sysname) : std::string();
    });
}

const char* GetSystemVersion()
{
    return Cached(kSystemVersion, []() {
        utsname name;
        return uname(&name) == 0 ? std::string(name.release) : std::string();
    });
}

const char* GetDeviceModel()
{
    return Cached(kModel, []() {
        utsname name;
        return uname(&name) == 0 ? std::string(name.machine) : std::string();
    });
}

int32_t GetProcessorCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    // The start value of -1 means not counted yet. A sysconf failure also returns -1, which is
    // stored as 1; the count is then fixed, so processors coming online later are not noticed.
    if (s_ProcessorCount < 1)
    {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        s_ProcessorCount = count >= 1 ? int32_t(count) : 1;
    }
    return s_ProcessorCount;
}

// Frees the very strings the getters handed out, so no pointer obtained earlier may be used
// afterwards. The vendor identifier's file is not removed, so the next call can read the same text
// back.
void ResetDeviceFactsCache()
{
    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    for (char*& text : s_Texts)
    {
        std::free(text);
        text = nullptr;
    }
    s_ProcessorCount = -1;
}
