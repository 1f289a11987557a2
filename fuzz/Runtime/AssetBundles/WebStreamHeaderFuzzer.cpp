// Fuzz target: the web-stream header parser on every prefix of the input, as a download delivers
// it. Checks that no prefix shorter than the stated header size parses, that a parsed level table
// fits in the header, and that once a prefix parses every longer one parses the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Network/WebStreamHeader.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // Prefixes are tried at every length up to this, then at half (when that is longer) and all of
    // the input: in growing order, as a download delivers them.
    const size_t kEveryLengthUpTo = 512;

    void WriteWebStreamHeaderSeeds(FuzzSeedWriter& writer)
    {
        WebArchiveFile file;
        file.name = "CAB-1234";
        file.contents.assign(64, 'a');
        file.endsLevel = true;
        WebArchiveFile second;
        second.name = "level1";
        second.contents.assign(8, 'b');
        for (uint32_t format : { 1u, 2u, 3u })
        {
            for (bool stored : { true, false })
            {
                WebArchiveOptions options;
                options.format = format;
                options.stored = stored;
                WebArchive archive;
                if (!BuildWebArchive({ file, second }, options, archive))
                    continue;
                archive.bytes.resize(archive.headerSize);
                writer.Add(std::string(stored ? "stored-" : "compressed-") + std::to_string(format), archive.bytes);
            }
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteWebStreamHeaderSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= size && length <= kEveryLengthUpTo; ++length)
        lengths.push_back(length);
    if (size / 2 > kEveryLengthUpTo)
        lengths.push_back(size / 2);
    if (size > kEveryLengthUpTo)
        lengths.push_back(size);
    bool parsedBefore = false;
    WebStreamHeader first;
    for (size_t length : lengths)
    {
        WebStreamHeader header;
        const WebStreamHeaderResult result = ParseWebStreamHeader(header, data, data + length);
        if (result == kWebStreamHeaderParsed)
        {
            if (length < header.headerSize || uint64_t(header.levels.size()) * 8 > header.headerSize)
                abort();
            if (parsedBefore && (header.headerSize != first.headerSize || header.levels != first.levels))
                abort();
            if (!parsedBefore)
                first = header;
            parsedBefore = true;
        }
        else if (parsedBefore)
        {
            abort();
        }
    }
    return 0;
}
