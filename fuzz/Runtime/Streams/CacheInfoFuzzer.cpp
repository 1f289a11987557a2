// Fuzz target: the download cache's information texts and entry folder names. Layout: one byte that
// picks the reader (0: an entry's "__info", 1: a cache folder's "__info", 2: an entry folder name
// with its "@" version), then the text. Checks that an entry file read with its names holds exactly
// the count it states, and that whatever is valid with names is valid without them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    const char kFolder[] = "mem:/fuzz";
    const char kInfoPath[] = "mem:/fuzz/__info";

    void WriteCacheInfoSeeds(FuzzSeedWriter& writer)
    {
        using namespace std::string_literals;
        writer.Add("entry", "\0-1\n1700000000\n2\nCAB-1\nsub/level0\n"s);
        writer.Add("entry-short", "\0-1\n1700000000\n3\nonly\n"s);
        writer.Add("entry-huge-count", "\0-1\n5\n4294967295\n"s);
        writer.Add("folder", "\x01" "1712960000\n1\n1700000000\n"s);
        writer.Add("folder-one-line", "\x01" "1712960000\n"s);
        writer.Add("version", "\x02" "/cache/Shared/0123456789abcdef@7"s);
        writer.Add("version-huge", "\x02" "name@99999999999999999999"s);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    CreateFileSystem();
    GetFileSystem()->MountMemoryFileSystem();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteCacheInfoSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    FileSystem* fileSystem = GetFileSystem();
    switch (data[0] % 3)
    {
        case 0:
        {
            fileSystem->MountMemoryFileSystem();
            fileSystem->CreateDirectories(kFolder);
            if (!fileSystem->WriteFile(text.data(), text.size(), kInfoPath))
                return 0;
            int64_t time = 0;
            std::vector<std::string> names;
            const bool withNames = DownloadCache::ReadInfoFile(kFolder, &time, &names);
            const bool withoutNames = DownloadCache::ReadInfoFile(kFolder, &time, nullptr);
            if (withNames && !withoutNames)
                abort();
            if (!withNames && !names.empty())
                abort();
            if (withNames)
            {
                // The third line states the count.
                const size_t first = text.find('\n');
                const size_t second = text.find('\n', first + 1);
                const size_t third = text.find('\n', second + 1);
                const std::string countLine = text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
                if (std::strtoll(countLine.c_str(), nullptr, 10) != static_cast<long long>(names.size()))
                    abort();
            }
            break;
        }
        case 1:
        {
            fileSystem->MountMemoryFileSystem();
            fileSystem->CreateDirectories(kFolder);
            if (!fileSystem->WriteFile(text.data(), text.size(), kInfoPath))
                return 0;
            int64_t expiry = 0;
            CacheFolder::ReadFolderInfoFile(kInfoPath, expiry);
            break;
        }
        default:
            CacheFolder::ParseEntryVersion(text);
            break;
    }
    return 0;
}
