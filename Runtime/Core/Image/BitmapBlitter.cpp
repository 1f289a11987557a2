// Same-format row copies, and the hand-over of everything else to the installed converter.
#include "Runtime/Core/Image/BitmapBlitter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

    const size_t kPackedCopyPiece = size_t(64) << 10;

    // The bytes a copy of `rows` rows of `rowBytes` touches, whatever the sign of the pitch.
    void RowSpan(const Bitmap& bitmap, int32_t rows, size_t rowBytes, uintptr_t& begin, uintptr_t& end)
    {
        const uintptr_t first = reinterpret_cast<uintptr_t>(bitmap.pixels);
        const uintptr_t last = first + uintptr_t(ptrdiff_t(rows - 1) * bitmap.rowPitch);
        begin = std::min(first, last);
        end = std::max(first, last) + rowBytes;
    }

    bool Overlaps(const Bitmap& destination, const Bitmap& source, int32_t rows, size_t rowBytes)
    {
        uintptr_t destinationBegin, destinationEnd, sourceBegin, sourceEnd;
        RowSpan(destination, rows, rowBytes, destinationBegin, destinationEnd);
        RowSpan(source, rows, rowBytes, sourceBegin, sourceEnd);
        return destinationBegin < sourceEnd && sourceBegin < destinationEnd;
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
        if (!Overlaps(destination, source, rows, rowBytes))
        {
            // Separate images: rows in memory order. Two tightly packed images are one span, copied
            // in pieces of kPackedCopyPiece bytes: fewer calls than rows for narrow images, while a
            // single copy of many megabytes runs slower than the same bytes in pieces.
            if (size_t(destination.rowPitch) == rowBytes && size_t(source.rowPitch) == rowBytes)
            {
                const size_t total = rowBytes * size_t(rows);
                for (size_t at = 0; at < total; at += kPackedCopyPiece)
                    std::memcpy(destination.pixels + at, source.pixels + at, std::min(kPackedCopyPiece, total - at));
            }
            else
            {
                for (int32_t row = 0; row < rows; ++row)
                    std::memcpy(destination.pixels + ptrdiff_t(row) * destination.rowPitch,
                        source.pixels + ptrdiff_t(row) * source.rowPitch, rowBytes);
            }
            return;
        }
        // Within one image: memmove, last row first when the destination lies ahead of the source
        // in the direction the rows advance, so no row is overwritten before it is read.
        const bool bottomUp = (destination.pixels > source.pixels) == (destination.rowPitch >= 0);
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
