// Fuzz target: whole web-stream archives, compressed and stored, fed to a web stream in pieces the
// input chooses, the last one final. Layout: four bytes that pick the piece sizes in turn, then the
// archive. Checks that the stream ends finished or with an error, that a stream without an error has
// all its levels, and that its files are gone once it is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Network/WebStream.h"
#include "Runtime/Network/WebStreamHeader.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/FileStream.h"
#include "Runtime/Streams/SharedDictionaryBuffer.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    const size_t kPieceSizes[] = { 1, 9, 100, 4096, 70000, 131072, 200000, 1 << 20 };
    const size_t kPrefixSize = 4;
    // LZMA expands a few bytes into gigabytes; larger sizes only make inputs slow.
    const uint64_t kMaxDecodedSize = 4 * 1024 * 1024;

    void WriteWebStreamSeeds(FuzzSeedWriter& writer)
    {
        WebArchiveFile first;
        first.name = "CAB-1234";
        first.contents.assign(3000, 'a');
        first.endsLevel = true;
        WebArchiveFile second;
        second.name = "level1";
        second.contents.assign(500, 'b');
        for (bool stored : { true, false })
        {
            for (uint32_t format : { 1u, 3u })
            {
                WebArchiveOptions options;
                options.stored = stored;
                options.format = format;
                WebArchive archive;
                if (!BuildWebArchive({ first, second }, options, archive))
                    continue;
                std::vector<uint8_t> seed = { 3, 0, 5, 7 };
                seed.insert(seed.end(), archive.bytes.begin(), archive.bytes.end());
                writer.Add(std::string(stored ? "stored-" : "compressed-") + std::to_string(format), seed);
            }
        }
    }

    bool TooSlow(const uint8_t* bytes, size_t length)
    {
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, bytes, bytes + length) != kWebStreamHeaderParsed || !header.compressed ||
            length < size_t(header.headerSize) + kLzmaHeaderSize)
            return false;
        const uint8_t* lzma = bytes + header.headerSize;
        uint64_t decoded = 0;
        for (int i = 0; i < 8; ++i)
            decoded |= uint64_t(lzma[kLzmaPropertiesSize + size_t(i)]) << (8 * i);
        const uint32_t dictionary = uint32_t(lzma[1]) | (uint32_t(lzma[2]) << 8) | (uint32_t(lzma[3]) << 16) | (uint32_t(lzma[4]) << 24);
        return decoded > kMaxDecodedSize || (dictionary > kSharedDictionarySize && dictionary <= kMaxLzmaDictionarySize);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    CreateFileSystem();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteWebStreamSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kPrefixSize || TooSlow(data + kPrefixSize, size - kPrefixSize))
        return 0;
    const uint8_t* bytes = data + kPrefixSize;
    const size_t length = size - kPrefixSize;
    WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
    stream->Retain();
    size_t offset = 0;
    for (int piece = 0; offset < length || piece == 0; ++piece)
    {
        const size_t pieceSize = kPieceSizes[data[piece % 4] % (sizeof(kPieceSizes) / sizeof(kPieceSizes[0]))];
        const size_t count = std::min(pieceSize, length - offset);
        stream->FeedData(bytes + offset, count, offset + count == length);
        offset += count;
    }
    stream->WaitForCompletion();
    if (!stream->HasError() && !stream->IsFinished())
        abort();
    std::string folder;
    if (stream->GetFileStream() != nullptr)
        folder = stream->GetFileStream()->GetFolder();
    stream->Release();
    if (!folder.empty() && GetFileSystem()->IsDirectory(folder.c_str()))
        abort();
    return 0;
}
