// Core services for the image fuzz targets, and the decode into an exact-size image.
#include "fuzz/Runtime/Image/ImageFuzzEnvironment.h"

#include <cstdarg>
#include <cstdlib>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "fuzz/Support/FuzzStartup.h"

void InitializeImageFuzzing()
{
    StartFuzzingCore();
    InstallImageConverter();
}

void DecodeFuzzInput(ImageDecoder& decoder, const uint8_t* data, size_t size, int format, bool flip, size_t maxPixels)
{
    decoder.SetMemorySource(data, size);
    // A refused header has to leave both dimensions at 0, so a caller cannot size a buffer from
    // it.
    if (decoder.HasError())
    {
        if (decoder.GetWidth() != 0 || decoder.GetHeight() != 0)
            abort();
        return;
    }
    const size_t width = size_t(decoder.GetWidth());
    const size_t height = size_t(decoder.GetHeight());
    // The casts turn a negative dimension into a huge value, so the upper limits catch it too.
    if (width == 0 || height == 0 || width > kMaxDecodedImageSide || height > kMaxDecodedImageSide)
        abort();
    // Larger images are still accepted, but only their header is exercised.
    if (width * height > maxPixels)
        return;
    // Rows carry no padding: 16x9 pixels at 3 bytes each give 48-byte rows and a 432-byte buffer.
    const size_t rowBytes = width * size_t(GetBytesPerPixel(format));
    std::vector<uint8_t> pixels(rowBytes * height);
    decoder.Decode(pixels.data(), int(rowBytes), flip, format);
    // An error found while decoding has to clear the dimensions as well, like one in the header.
    if (decoder.HasError() && (decoder.GetWidth() != 0 || decoder.GetHeight() != 0))
        abort();
}
