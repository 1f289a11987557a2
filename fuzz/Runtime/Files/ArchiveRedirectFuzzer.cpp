// Fuzz target: archive names and targets as an asset bundle's file list gives them, registered and
// then bound. Layout: the name, a NUL, the target. Checks that a registered name binds to exactly its
// target, or to no handler when the target does not fit an entry, and never to the redirect itself.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    void WriteArchiveRedirectSeeds(FuzzSeedWriter& writer)
    {
        using namespace std::string_literals;
        writer.Add("plain", "CAB-0123/data.assets\0mem:/bundle/data.assets"s);
        writer.Add("slashes", "//folder//name.resS\0/tmp/orvix/name.resS"s);
        writer.Add("backslash", "folder\\name\0mem:/folder/name"s);
        writer.Add("archive-target", "loop\0archive:/loop"s);
        writer.Add("long-target", "big\0mem:/"s + std::string(1100, 'x'));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    CreateFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteArchiveRedirectSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* separator = std::memchr(bytes, '\0', size);
    if (separator == nullptr)
        return 0;
    const std::string name(bytes, static_cast<const char*>(separator));
    const char* targetStart = static_cast<const char*>(separator) + 1;
    const std::string target(targetStart, strnlen(targetStart, size - size_t(targetStart - bytes)));

    // A fresh table per input, so the inputs do not pile up in one.
    AssetBundleFileSystem redirects(kArchiveFileSystemPrefix);
    const bool added = redirects.AddRedirect(name.c_str(), target.c_str());
    // Targets are kept with "/" for backslashes, as the entries that take them hold them.
    std::string expected(target);
    for (char& character : expected)
    {
        if (character == '\\')
            character = '/';
    }
    std::string found;
    if (redirects.FindRedirect(name.c_str(), found) != added || (added && found != expected))
        abort();
    if (!added)
        return 0;

    const std::string path = std::string(kArchiveFileSystemPrefix) + redirects.MakeKey(name.c_str());
    if (path.size() > kFileMaxPathLength)
        return 0;
    FileEntry entry(path.c_str());
    if (entry.handler == &redirects || entry.accessorHandler == &redirects)
        abort();
    if (target.size() > kFileMaxPathLength)
    {
        if (entry.handler != nullptr || entry.path[0] != '\0')
            abort();
        return 0;
    }
    const std::string bound(entry.path);
    if (bound != expected || entry.handler == nullptr)
        abort();
    return 0;
}
