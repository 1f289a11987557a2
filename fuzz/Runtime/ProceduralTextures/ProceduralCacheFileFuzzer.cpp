// Fuzz target: a "%u.cache" file of the procedural output cache, checked as the cache reads it; an
// accepted file has every pixel byte of its chain touched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/ProceduralTextures/ProceduralCache.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Builds a file whose header and pixels agree: the data size comes from the same chain-size
    // function that the target later uses as its loop bound.
    std::vector<uint8_t> File(uint16_t width, uint16_t height, uint8_t mipCount)
    {
        ProceduralCacheHeader header;
        header.width = width;
        header.height = height;
        header.format[0] = ProceduralKit::kFormatRGBA8;
        header.mipCount = mipCount;
        header.dataSize = uint32_t(GetGeneratedChainSize(width, height, mipCount));
        // Exactly dataSize bytes, because the writer gets a bare pointer and has just the header
        // to tell it the length.
        std::vector<uint8_t> pixels(header.dataSize, 0x33);
        return WriteProceduralCacheFile(header, pixels.data());
    }

    void WriteProceduralCacheFileSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("chain", File(8, 4, 0));
        writer.Add("single", File(3, 5, 1));
        std::vector<uint8_t> longer = File(2, 2, 2);
        // The header still declares the old size, so the file ends one byte after its pixels.
        longer.push_back(0);
        writer.Add("one-byte-longer", longer);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteProceduralCacheFileSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProceduralCacheHeader header;
    const uint8_t* pixels = nullptr;
    // On refusal, header and pixels are not used.
    if (!ParseProceduralCacheFile(data, size, header, pixels))
        return 0;
    uint32_t sum = 0;
    // The bound comes from the parsed header and not from the file size, so a header accepted with
    // too few pixels shows up as an out-of-bounds read.
    for (uint64_t i = 0; i < GetGeneratedChainSize(header.width, header.height, header.mipCount); ++i)
        sum += pixels[i];
    // The result depends on the sum, so the compiler can't drop the reads above.
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
