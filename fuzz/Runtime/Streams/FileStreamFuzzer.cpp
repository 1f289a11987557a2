// Fuzz target: archive data areas, LZMA-compressed or stored, fed in pieces into an in-memory file
// stream and finished. Layout: one byte whose low bit picks the compressed kind, four bytes that pick
// the piece sizes in turn, then the stream bytes. Checks that every file the stream reports as
// written has exactly its directory size, and that the stream leaves no file behind once destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/SharedDictionaryBuffer.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    const size_t kPieceSizes[] = { 1, 2, 7, 13, 64, 1000, 4096, 70000 };
    const size_t kPrefixSize = 5;
    // Larger decoded sizes only make inputs slow: LZMA expands a few bytes into gigabytes.
    const uint64_t kMaxDecodedSize = 4 * 1024 * 1024;

    WebArchiveFile File(const char* name, size_t size, uint8_t seed)
    {
        WebArchiveFile file;
        file.name = name;
        file.contents.resize(size);
        for (size_t i = 0; i < size; ++i)
            file.contents[i] = uint8_t(seed + i * 7 + (i >> 5));
        return file;
    }

    std::vector<uint8_t> Seed(bool compressed, const std::vector<uint8_t>& pieces, const std::vector<WebArchiveFile>& files)
    {
        std::vector<uint8_t> seed;
        seed.push_back(compressed ? 1 : 0);
        seed.insert(seed.end(), pieces.begin(), pieces.end());
        const std::vector<uint8_t> area = BuildArchiveDataArea(files);
        std::vector<uint8_t> body = area;
        if (compressed)
            CompressArchiveDataArea(area, body);
        seed.insert(seed.end(), body.begin(), body.end());
        return seed;
    }

    void WriteFileStreamSeeds(FuzzSeedWriter& writer)
    {
        const std::vector<WebArchiveFile> one = { File("CAB-1234", 3000, 1) };
        const std::vector<WebArchiveFile> three = { File("level0", 100, 2), File("sub/shared.assets", 5000, 3), File("empty", 0, 4),
            File("tail", 9, 5) };
        writer.Add("one-compressed", Seed(true, { 6, 6, 6, 6 }, one));
        writer.Add("one-stored", Seed(false, { 3, 4, 5, 6 }, one));
        writer.Add("three-compressed-small", Seed(true, { 0, 1, 2, 3 }, three));
        writer.Add("three-stored-small", Seed(false, { 2, 0, 3, 1 }, three));
        writer.Add("three-compressed-large", Seed(true, { 7, 7, 7, 7 }, three));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    CreateFileSystem();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteFileStreamSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kPrefixSize)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    const uint8_t* bytes = data + kPrefixSize;
    const size_t length = size - kPrefixSize;
    if (compressed && length >= kLzmaHeaderSize)
    {
        uint64_t decoded = 0;
        for (int i = 0; i < 8; ++i)
            decoded |= uint64_t(bytes[kLzmaPropertiesSize + size_t(i)]) << (8 * i);
        const uint32_t dictionary = uint32_t(bytes[1]) | (uint32_t(bytes[2]) << 8) | (uint32_t(bytes[3]) << 16) | (uint32_t(bytes[4]) << 24);
        // Dictionaries between the shared block's size and the refused ones are only slow to allocate.
        if (decoded > kMaxDecodedSize || (dictionary > kSharedDictionarySize && dictionary <= kMaxLzmaDictionarySize))
            return 0;
    }

    std::string folder;
    {
        std::unique_ptr<FileStream> stream;
        if (compressed)
        {
            stream = std::make_unique<CompressedFileStreamMemory>();
        }
        else
        {
            auto stored = std::make_unique<UncompressedFileStream>();
            stored->SetExpectedSize(length);
            stream = std::move(stored);
        }
        size_t offset = 0;
        for (int piece = 0; offset < length; ++piece)
        {
            const size_t pieceSize = kPieceSizes[data[1 + piece % 4] % (sizeof(kPieceSizes) / sizeof(kPieceSizes[0]))];
            const size_t count = std::min(pieceSize, length - offset);
            stream->Feed(bytes + offset, count);
            offset += count;
        }
        stream->Finish();
        folder = stream->GetFolder();
        FileSystem* fileSystem = GetFileSystem();
        for (const FileStreamEntry& entry : stream->GetDirectory())
        {
            if (!entry.writtenPath.empty() && fileSystem->GetFileSize(entry.writtenPath.c_str()) != entry.end - entry.begin)
                abort();
        }
    }
    if (!folder.empty() && GetFileSystem()->IsDirectory(folder.c_str()))
        abort();
    return 0;
}
