// Same-format row copies, and the hand-over of everything else to the installed converter.
#include "Runtime/Core/Image/BitmapBlitter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    BitmapConvertFunction s_Converter = nullptr;

    bool IsEmpty(const Bitmap& bitmap)
    {
        return bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels == nullptr;
    }
}

void SetBitmapConverter(BitmapConvertFunction converter)
{
    s_Converter = converter;
}

BitmapConvertFunction GetBitmapConverter()
{
    return s_Converter;
}

void BlitBitmap(Bitmap& destination, const Bitmap& source, int mode)
{
    if (IsEmpty(destination) || IsEmpty(source))
        return;
    const bool scale = (mode == kBitmapBlitPoint || mode == kBitmapBlitBilinear)
        && (destination.width != source.width || destination.height != source.height);

    if (destination.pixelFormat == source.pixelFormat && !scale)
    {
        if (!IsValidPixelFormat(source.pixelFormat))
        {
            ErrorString(Format("Cannot copy pixels of unknown pixel format %d.", source.pixelFormat));
            return;
        }
        const size_t rowBytes = size_t(std::min(destination.width, source.width))
            * size_t(GetPixelFormatDesc(source.pixelFormat)->GetBytesPerPixel());
        const int32_t rows = std::min(destination.height, source.height);
        // memmove and a bottom-up order when the destination lies after the source keep a copy
        // within one image correct where the two regions overlap.
        const bool bottomUp = destination.pixels > source.pixels;
        for (int32_t i = 0; i < rows; ++i)
        {
            const int32_t row = bottomUp ? rows - 1 - i : i;
            std::memmove(destination.pixels + ptrdiff_t(row) * destination.rowPitch,
                source.pixels + ptrdiff_t(row) * source.rowPitch, rowBytes);
        }
        return;
    }

    if (s_Converter == nullptr)
    {
        ErrorString(Format("Cannot blit pixel format %d into %d: no pixel converter is installed.", source.pixelFormat, destination.pixelFormat));
        return;
    }
    s_Converter(destination, source, mode);
}
