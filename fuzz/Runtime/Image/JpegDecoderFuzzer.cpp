// Fuzz target: bytes as a JPEG file into each of the decoder's target formats, flipped or not; or,
// with the top bit of the first byte set, bytes as the pixels of a JPEG that libjpeg writes (grey or
// colour, baseline or progressive), then cut short and damaged at places the input chooses, so the
// decoder's deeper paths see nearly valid streams.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "fuzz/Runtime/Image/ImageFuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tests/Support/JpegTestFiles.h"

namespace
{
    // libjpeg's default quality.
    std::vector<uint8_t> Compress(const uint8_t* pixels, int width, int height, bool grey, bool progressive)
    {
        return WriteTestJpeg(pixels, width, height, grey, progressive, 75);
    }
}

namespace
{
    // Whole files, grey and colour, baseline and progressive, as decoder input.
    void WriteJpegDecoderSeeds(FuzzSeedWriter& writer)
    {
        const int width = 16;
        const int height = 9;
        for (bool grey : {false, true})
            for (bool progressive : {false, true})
            {
                std::vector<uint8_t> pixels(size_t(width) * height * (grey ? 1 : 3));
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = uint8_t(i * 5);
                const std::vector<uint8_t> file = Compress(pixels.data(), width, height, grey, progressive);
                std::vector<uint8_t> seed = {uint8_t(grey ? 0 : 1)};
                seed.insert(seed.end(), file.begin(), file.end());
                writer.Add(std::string(grey ? "grey" : "colour") + (progressive ? "-progressive" : "-baseline"), seed);
            }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeImageFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, &WriteJpegDecoderSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int kFormats[5] = {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGR24, kTexFormatBGRA32};
    const int format = kFormats[(data[0] & 0x7F) % 5];
    const bool flip = (data[0] & 0x40) != 0;
    if ((data[0] & 0x80) == 0)
    {
        JpegDecoder decoder;
        DecodeFuzzInput(decoder, data + 1, size - 1, format, flip, 1u << 22);
        return 0;
    }
    if (size < 8)
        return 0;
    const bool grey = (data[1] & 1) != 0;
    const bool progressive = (data[1] & 2) != 0;
    const int width = 1 + data[2] % 48;
    const size_t keep = size_t(data[3]) | size_t(data[4]) << 8; // bytes kept; 0 keeps all
    const size_t damageAt = size_t(data[5]) << 2;
    const uint8_t damage = data[6];
    const uint8_t* pixels = data + 7;
    const size_t rowBytes = size_t(width) * (grey ? 1 : 3);
    const int height = int(std::min<size_t>((size - 7) / rowBytes, 64));
    if (height == 0)
        return 0;
    std::vector<uint8_t> file = Compress(pixels, width, height, grey, progressive);
    if (keep != 0 && keep < file.size())
        file.resize(keep);
    if (damageAt < file.size())
        file[damageAt] ^= damage;
    JpegDecoder decoder;
    DecodeFuzzInput(decoder, file.data(), file.size(), format, flip, 1u << 22);
    return 0;
}
