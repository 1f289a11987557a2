// Opening kit libraries on first use and reporting the ones that cannot be opened.
#include "Platform/KitLoader/KitLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
    std::atomic<KitLibraryLogFunction> s_Log{ nullptr };

    std::mutex s_OverrideMutex;
    std::string s_OverrideKit;
    std::string s_OverrideFile;

    void Log(const std::string& message)
    {
        if (KitLibraryLogFunction log = s_Log.load())
            log(message.c_str());
        else
            std::fprintf(stderr, "%s\n", message.c_str());
    }

    std::string LastLoaderError()
    {
        const char* text = dlerror();
        return text != nullptr ? text : "unknown error";
    }
}

void SetKitLibraryLog(KitLibraryLogFunction log)
{
    s_Log.store(log);
}

void SetKitLibraryFileOverride(const char* kit, const char* fileName)
{
    std::lock_guard<std::mutex> lock(s_OverrideMutex);
    s_OverrideKit = kit != nullptr ? kit : "";
    s_OverrideFile = fileName != nullptr ? fileName : "";
}

bool OpenKitLibrary(const KitLibraryTable& table)
{
    for (size_t i = 0; i < table.functionCount; ++i)
        table.slots[i] = nullptr;
    std::string overrideFile;
    {
        std::lock_guard<std::mutex> lock(s_OverrideMutex);
        if (!s_OverrideKit.empty() && s_OverrideKit == table.kit)
            overrideFile = s_OverrideFile;
    }

    void* library = nullptr;
    std::string tried;
    std::string reason;
    const size_t fileCount = overrideFile.empty() ? table.fileNameCount : 1;
    for (size_t i = 0; i < fileCount && library == nullptr; ++i)
    {
        const char* fileName = overrideFile.empty() ? table.fileNames[i] : overrideFile.c_str();
        // Local binding unless asked: the kit reaches the library only through its table. Lazy,
        // as the program's own libraries are bound: a library and those it pulls in have their
        // functions bound on first call, not all of them while the kit waits.
        library = dlopen(fileName, RTLD_LAZY | (table.global ? RTLD_GLOBAL : RTLD_LOCAL));
        if (library == nullptr)
        {
            tried += tried.empty() ? fileName : std::string(", ") + fileName;
            reason = LastLoaderError();
        }
    }
    if (library == nullptr)
    {
        Log(std::string(table.kit) + ": could not open its library (tried " + tried + "): " + reason);
        return false;
    }

    for (size_t i = 0; i < table.functionCount; ++i)
    {
        dlerror();
        table.slots[i] = dlsym(library, table.functionNames[i]);
        if (table.slots[i] == nullptr)
        {
            Log(std::string(table.kit) + ": its library lacks " + table.functionNames[i] + ": " + LastLoaderError());
            for (size_t j = 0; j < i; ++j)
                table.slots[j] = nullptr;
            dlclose(library);
            return false;
        }
    }
    // The library stays open for the rest of the program: its functions are in the table.
    return true;
}
