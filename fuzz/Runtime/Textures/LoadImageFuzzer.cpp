// Fuzz target: bytes handed to Texture2D LoadImage, as the script, web and social callers hand them,
// into a texture with or without mip maps, with compression asked for or not; the result is read
// back through the pixel block reads. Byte 0: bit 0 mip maps, bit 1 compression asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/Runtime/Image/ImageFuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    void WriteLoadImageSeeds(FuzzSeedWriter& writer)
    {
        std::vector<uint8_t> pixels(6 * 5 * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 11);
        for (int format : { kTexFormatRGBA32, kTexFormatRGB24 })
        {
            std::vector<uint8_t> png;
            if (!EncodeImageToPNG(ImageView(6, 5, 6 * GetBytesPerPixel(format), format, pixels.data()), png))
                continue;
            for (uint8_t control = 0; control < 4; ++control)
            {
                std::vector<uint8_t> seed = { control };
                seed.insert(seed.end(), png.begin(), png.end());
                writer.Add("png-" + std::to_string(format) + "-" + std::to_string(control), seed);
            }
        }
        writer.Add("junk", { 0, 0x12, 0x34, 0x56 });
        writer.Add("jpeg-start", { 1, 0xFF, 0xD8, 0xFF, 0xE0 });
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeImageFuzzing();
    CreateTextureIDMap();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    GetGraphicsCaps().maxTextureSize = 2048;
    GetGraphicsCaps().npot = 2;
    GetGraphicsCaps().hasS3TC = true;
    WriteFuzzSeedsIfAsked(argc, argv, &WriteLoadImageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Images above a million pixels only cost the fuzzer time and memory; the decoders have their
    // own targets.
    if (size > 1 && (data[1] == 0x89 || data[1] == 0xFF))
    {
        PngDecoder png;
        JpegDecoder jpeg;
        ImageDecoder& probe = data[1] == 0x89 ? static_cast<ImageDecoder&>(png) : static_cast<ImageDecoder&>(jpeg);
        probe.SetMemorySource(data + 1, size - 1);
        if (int64_t(probe.GetWidth()) * probe.GetHeight() > (1 << 20))
            return 0;
    }
    Texture2D* texture = ORVIX_NEW(Texture2D, kMemTexture)(kMemTexture);
    if ((data[0] & 1) != 0)
        texture->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0);
    LoadImage(*texture, data + 1, size - 1, (data[0] & 2) != 0, false);
    if (const SharedTextureData* pixels = texture->GetTexData())
    {
        const int width = std::min(pixels->GetWidth(), 16), height = std::min(pixels->GetHeight(), 16);
        std::vector<ColorRGBA32> out(size_t(width) * height);
        if (width > 0 && height > 0)
            GetImagePixelBlock32(pixels->GetData(), pixels->GetWidth(), pixels->GetHeight(), pixels->GetFormat(), 0, 0, width, height, out.data());
    }
    texture->CleanupBeforeDestroy();
    ORVIX_DELETE(texture, kMemTexture);
    return 0;
}
