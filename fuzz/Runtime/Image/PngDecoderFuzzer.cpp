// Fuzz target: bytes as a PNG file into each 32-bit target format, flipped or not; or, with the low
// bit of the first byte set, bytes as the pixels of a PNG this encoder writes, damaged at one byte
// the input chooses, so the decoder's deeper paths see nearly valid files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "fuzz/Runtime/Image/ImageFuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void Append(void* userData, const uint8_t* bytes, size_t length)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(userData);
        out->insert(out->end(), bytes, bytes + length);
    }
}

namespace
{
    // Whole files of both colour types (as decoder input, plain and flipped), and one encoder-mode
    // input that damages the written file's header.
    void WritePngDecoderSeeds(FuzzSeedWriter& writer)
    {
        const int width = 8;
        const int height = 6;
        for (int pixelFormat : {kTexFormatRGB24, kTexFormatRGBA32})
        {
            const int rowBytes = width * GetBytesPerPixel(pixelFormat);
            std::vector<uint8_t> pixels(size_t(rowBytes) * height);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 7);
            std::vector<uint8_t> file;
            if (!WritePNG(pixels.data(), width, height, rowBytes, pixelFormat, &file, &Append))
                continue;
            for (uint8_t control : {uint8_t(0), uint8_t(8)})
            {
                std::vector<uint8_t> seed = {control};
                seed.insert(seed.end(), file.begin(), file.end());
                writer.Add("file-" + std::to_string(pixelFormat) + "-" + std::to_string(control), seed);
            }
            std::vector<uint8_t> encoded = {1, uint8_t(width - 1), uint8_t(pixelFormat == kTexFormatRGB24 ? 1 : 0), 20, 0, 0x40};
            encoded.insert(encoded.end(), pixels.begin(), pixels.end());
            writer.Add("encoded-" + std::to_string(pixelFormat), encoded);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeImageFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, &WritePngDecoderSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int kFormats[3] = {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGRA32};
    const int format = kFormats[(data[0] >> 1) % 3];
    const bool flip = (data[0] & 8) != 0;
    if ((data[0] & 1) == 0)
    {
        PngDecoder decoder;
        DecodeFuzzInput(decoder, data + 1, size - 1, format, flip, 1u << 22);
        return 0;
    }
    if (size < 8)
        return 0;
    const int width = 1 + data[1] % 64;
    const int pixelFormat = (data[2] & 1) ? kTexFormatRGB24 : kTexFormatRGBA32;
    const int rowBytes = width * GetBytesPerPixel(pixelFormat);
    const size_t damageAt = size_t(data[3]) | size_t(data[4]) << 8;
    const uint8_t damage = data[5];
    const uint8_t* pixels = data + 6;
    const int height = int((size - 6) / size_t(rowBytes));
    if (height == 0)
        return 0;
    std::vector<uint8_t> file;
    if (!WritePNG(pixels, width, height, rowBytes, pixelFormat, &file, &Append))
        return 0;
    if (damageAt < file.size())
        file[damageAt] ^= damage;
    std::vector<uint8_t> exact(file);
    PngDecoder decoder;
    DecodeFuzzInput(decoder, exact.data(), exact.size(), format, flip, 1u << 22);
    return 0;
}
