// Writing web-stream archives over the LZMA encoder of lzma-dev.
#include "tools/DataWriter/WebArchiveWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "LzmaEnc.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
    const uint32_t kDictionarySize = 8 * 1024 * 1024;

    void* EncoderAllocate(void*, size_t size)
    {
        return std::malloc(size);
    }

    void EncoderFree(void*, void* address)
    {
        std::free(address);
    }

    // Serves as both allocators LzmaEncode asks for; the callbacks ignore their first argument, as
    // there is no state to carry.
    ISzAlloc s_EncoderAllocator = { &EncoderAllocate, &EncoderFree };

    void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value)
    {
        out.push_back(uint8_t(value >> 24));
        out.push_back(uint8_t(value >> 16));
        out.push_back(uint8_t(value >> 8));
        out.push_back(uint8_t(value));
    }

    void AppendString(std::vector<uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    // Size of the directory that BuildArchiveDataArea writes: a 4-byte file count, then for each
    // file its name, a zero byte and two 4-byte numbers. It must change together with that layout,
    // since file offsets and level ends both start from it. One file named "a.bin" gives 4 + 5 + 1
    // + 8 = 18.
    uint64_t DirectorySize(const std::vector<WebArchiveFile>& files)
    {
        uint64_t size = 4;
        for (const WebArchiveFile& file : files)
            size += file.name.size() + 1 + 8;
        return size;
    }
}

// Writes the directory, then the contents in the same order. Offsets count from the start of the
// area: files "a" of 10 bytes and "b" of 5 have a 24-byte directory, offsets 24 and 34, and an
// area of 39 bytes.
std::vector<uint8_t> BuildArchiveDataArea(const std::vector<WebArchiveFile>& files)
{
    std::vector<uint8_t> area;
    AppendBigEndian32(area, uint32_t(files.size()));
    uint64_t offset = DirectorySize(files);
    for (const WebArchiveFile& file : files)
    {
        AppendString(area, file.name);
        AppendBigEndian32(area, uint32_t(offset));
        AppendBigEndian32(area, uint32_t(file.contents.size()));
        offset += file.contents.size();
    }
    for (const WebArchiveFile& file : files)
        area.insert(area.end(), file.contents.begin(), file.contents.end());
    return area;
}

// Produces the encoder's property bytes, the uncompressed size in 8 bytes, then the compressed
// stream. On false, the output holds no usable data.
bool CompressArchiveDataArea(const std::vector<uint8_t>& dataArea, std::vector<uint8_t>& out, int level)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = level;
    // Set before Normalize, which derives values still at their defaults from the level.
    properties.dictSize = kDictionarySize;
    LzmaEncProps_Normalize(&properties);

    const size_t headerSize = LZMA_PROPS_SIZE + 8;
    // Passed in as the room available and returned as the compressed size. The extra third and
    // 1024 bytes allow for data that grows when compressed: 3000 bytes get room for 5024.
    SizeT capacity = dataArea.size() + dataArea.size() / 3 + 1024;
    out.assign(headerSize + capacity, 0);
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    // The 0 after the property size asks for no end mark, so a reader depends on the size stored
    // below to know where the data stops.
    const SRes result = LzmaEncode(out.data() + headerSize, &capacity, dataArea.data(), dataArea.size(), &properties,
        out.data(), &propertiesSize, 0, nullptr, &s_EncoderAllocator, &s_EncoderAllocator);
    if (result != SZ_OK || propertiesSize != LZMA_PROPS_SIZE)
        return false;
    // Lowest byte first, unlike the archive's other numbers, which are big-endian.
    const uint64_t size = dataArea.size();
    for (int i = 0; i < 8; ++i)
        out[LZMA_PROPS_SIZE + size_t(i)] = uint8_t(size >> (8 * i));
    out.resize(headerSize + capacity);
    return true;
}

// Covers the contents alone, in file order, without names or directory, so stored and compressed
// archives of the same files give the same value.
uint32_t ArchiveContentCrc(const std::vector<WebArchiveFile>& files)
{
    uint32_t crc = Crc32Init();
    for (const WebArchiveFile& file : files)
        crc = Crc32Update(crc, file.contents.data(), file.contents.size());
    return Crc32Finish(crc);
}

bool BuildWebArchive(const std::vector<WebArchiveFile>& files, const WebArchiveOptions& options, WebArchive& out)
{
    const std::vector<uint8_t> area = BuildArchiveDataArea(files);
    std::vector<uint8_t> body;
    if (options.stored)
        body = area;
    else if (!CompressArchiveDataArea(area, body))
        return false;

    // Level ends in the data area: after each marked file, and the last one at the area's end.
    std::vector<uint32_t> levelEnds;
    // Counts in the uncompressed data area, whether or not the body is compressed. With "a" of 10
    // bytes marked and "b" of 5 not, the ends are 34 and 39.
    uint64_t offset = DirectorySize(files);
    for (const WebArchiveFile& file : files)
    {
        offset += file.contents.size();
        if (file.endsLevel)
            levelEnds.push_back(uint32_t(offset));
    }
    // Makes the area's end the last entry, so the list is never empty, and a mark on the last file
    // does not add that end twice.
    if (levelEnds.empty() || levelEnds.back() != area.size())
        levelEnds.push_back(uint32_t(area.size()));

    const std::string signature = options.stored ? "OrvixRaw" : "OrvixWeb";
    const std::string firstVersion = "1";
    const std::string secondVersion = "1.0.0";
    // Worked out before anything is written because the header stores its own size. Each term
    // matches an append below, so both must change together: 4 for the format, 4 * 4 for the four
    // numbers after the strings, and 8 for each level end. One level in format 1 gives 9 + 4 + 2 +
    // 6 + 16 + 8 = 45.
    uint32_t headerSize = uint32_t(signature.size() + 1 + 4 + firstVersion.size() + 1 + secondVersion.size() + 1 + 4 * 4 + 8 * levelEnds.size());
    if (options.format >= 2)
        headerSize += 4;
    if (options.format >= 3)
        headerSize += 4;

    std::vector<uint8_t>& bytes = out.bytes;
    bytes.clear();
    AppendString(bytes, signature);
    AppendBigEndian32(bytes, options.format);
    AppendString(bytes, firstVersion);
    AppendString(bytes, secondVersion);
    AppendBigEndian32(bytes, 0);
    AppendBigEndian32(bytes, headerSize);
    AppendBigEndian32(bytes, 1);
    AppendBigEndian32(bytes, uint32_t(levelEnds.size()));
    for (uint32_t end : levelEnds)
    {
        AppendBigEndian32(bytes, end);
        AppendBigEndian32(bytes, end);
    }
    // The size of the whole archive, header included, which is why the body has to be built first.
    if (options.format >= 2)
        AppendBigEndian32(bytes, uint32_t(headerSize + body.size()));
    if (options.format >= 3)
        AppendBigEndian32(bytes, 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
    out.headerSize = headerSize;
    out.dataAreaSize = area.size();
    out.contentCrc = ArchiveContentCrc(files);
    return true;
}

// Parses the arguments from index first on, builds the archive and prints the content CRC as eight
// hex digits. Returns 0 on success, 1 when a file or the encoder fails, and 2 for arguments it
// does not accept.
int RunWebArchiveCommand(int argc, char** argv, int first)
{
    WebArchiveOptions options;
    std::vector<WebArchiveFile> files;
    const char* output = nullptr;
    for (int i = first; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--stored") == 0)
        {
            options.stored = true;
        }
        else if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc)
        {
            // Text that is not a number converts to 0, which the range check refuses.
            options.format = uint32_t(std::strtoul(argv[++i], nullptr, 10));
            if (options.format < 1 || options.format > 3)
                return 2;
        }
        else if (std::strcmp(argv[i], "--archive-file") == 0 && i + 1 < argc)
        {
            const std::string argument = argv[++i];
            // Splits at the first equals sign, so a path may contain more of them: "a=out/x=1.bin"
            // stores out/x=1.bin under the name "a". An empty name is refused.
            const size_t equals = argument.find('=');
            if (equals == std::string::npos || equals == 0)
                return 2;
            WebArchiveFile file;
            file.name = argument.substr(0, equals);
            std::ifstream stream(argument.substr(equals + 1), std::ios::binary);
            if (!stream)
            {
                std::fprintf(stderr, "orvix-write-data: cannot read %s\n", argument.substr(equals + 1).c_str());
                return 1;
            }
            file.contents.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
            files.push_back(std::move(file));
        }
        else if (std::strcmp(argv[i], "--level-end") == 0)
        {
            // Marks the file given just before it, so its place among the arguments matters, and
            // one must already have been added.
            if (files.empty())
                return 2;
            files.back().endsLevel = true;
        }
        else if (argv[i][0] != '-' && output == nullptr)
        {
            output = argv[i];
        }
        else
        {
            return 2;
        }
    }
    if (output == nullptr)
        return 2;
    WebArchive archive;
    if (!BuildWebArchive(files, options, archive))
    {
        std::fprintf(stderr, "orvix-write-data: the LZMA encoder failed\n");
        return 1;
    }
    // Opened only after the archive is built, so an encoder failure leaves an existing output file
    // untouched.
    std::ofstream stream(output, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(archive.bytes.data()), std::streamsize(archive.bytes.size()));
    if (!stream.good())
    {
        std::fprintf(stderr, "orvix-write-data: cannot write %s\n", output);
        return 1;
    }
    std::printf("%08x\n", archive.contentCrc);
    return 0;
}
