// Fuzz target: PVRTC decoding of arbitrary block data at arbitrary sizes, row strides and formats,
// from an exact-size input into an exact-size output; a refused call must leave the output as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Image/PVRTCDecompressor.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Block data of the exact size for 16 x 16 and 32 x 8 in the four PVRTC formats.
    void WritePVRTCDecoderSeeds(FuzzSeedWriter& writer)
    {
        for (int format = 30; format <= 33; ++format)
            for (int side : {16, 32})
            {
                const int height = side == 16 ? 16 : 8;
                const int64_t bytes = GetPVRTCDataSize(format, side, height);
                if (bytes <= 0)
                    continue;
                std::vector<uint8_t> seed = {uint8_t(format - 28), uint8_t(side - 1), uint8_t(height), 0};
                for (int64_t i = 0; i < bytes; ++i)
                    seed.push_back(uint8_t(i * 13));
                writer.Add("format-" + std::to_string(format) + "-" + std::to_string(side), seed);
            }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, &WritePVRTCDecoderSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int format = 28 + data[0] % 8; // 28-35: PVRTC and its neighbours
    const int width = 1 + (data[1] % 130);
    const int height = data[2] % 130;
    const int rowPixels = width + data[3] % 4;
    const std::vector<uint8_t> blocks(data + 4, data + size);
    const size_t outBytes = size_t(rowPixels) * size_t(height > 0 ? height : 1) * 4;
    std::vector<uint8_t> out(outBytes, 0xA5);
    const bool decoded = DecodePVRTC(format, width, height, blocks.empty() ? nullptr : blocks.data(), blocks.size(), rowPixels, out.data());
    if (!decoded)
    {
        for (uint8_t b : out)
            if (b != 0xA5)
                abort();
        return 0;
    }
    // The bytes between rows stay untouched.
    for (int y = 0; y < height; ++y)
        for (size_t i = size_t(width) * 4; i < size_t(rowPixels) * 4; ++i)
            if (out[size_t(y) * size_t(rowPixels) * 4 + i] != 0xA5)
                abort();
    return 0;
}
