// Bitmap views, rectangle intersection and the clipped blit.
#include "Runtime/Core/Image/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "Runtime/Core/Image/BitmapBlitter.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"

void Bitmap::Clear()
{
    width = 0;
    height = 0;
    rowPitch = 0;
    pixels = nullptr;
}

void Bitmap::Init(int32_t w, int32_t h, int32_t pitch, int32_t format, uint8_t* data)
{
    width = w;
    height = h;
    rowPitch = pitch;
    pixelFormat = format;
    pixels = data;
}

namespace
{
    // One axis of the intersection. Edges are summed in 64 bits: x + width of a far-off rectangle
    // would overflow 32 bits.
    void IntersectSpan(int32_t& start, int32_t& length, int32_t otherStart, int32_t otherLength)
    {
        const int64_t end = std::min<int64_t>(int64_t(start) + length, int64_t(otherStart) + otherLength);
        const int32_t newStart = std::max(start, otherStart);
        const int64_t newLength = std::clamp<int64_t>(end - newStart, 0, INT32_MAX);
        start = newStart;
        length = static_cast<int32_t>(newLength);
    }
}

void PixelRect::Intersect(const PixelRect& other)
{
    IntersectSpan(x, width, other.x, other.width);
    IntersectSpan(y, height, other.y, other.height);
}

void BlitBitmapAt(Bitmap& destination, int32_t x, int32_t y, const Bitmap& source)
{
    PixelRect r(0, 0, destination.width, destination.height);
    r.Intersect(PixelRect(x, y, source.width, source.height));
    if (r.width == 0 || r.height == 0)
        return;
    if (destination.pixels == nullptr || source.pixels == nullptr)
        return;
    // An unknown format would give a wrong pixel size and offsets outside both images.
    if (!IsValidPixelFormat(destination.pixelFormat) || !IsValidPixelFormat(source.pixelFormat))
    {
        ErrorString(Format("Cannot copy between pixel formats %d and %d: unknown pixel format.", source.pixelFormat, destination.pixelFormat));
        return;
    }

    const ptrdiff_t destinationBpp = GetPixelFormatDesc(destination.pixelFormat)->GetBytesPerPixel();
    const ptrdiff_t sourceBpp = GetPixelFormatDesc(source.pixelFormat)->GetBytesPerPixel();
    // Offsets in pointer-sized arithmetic: row * pitch of a large image does not fit 32 bits.
    uint8_t* destinationStart = destination.pixels + ptrdiff_t(r.y) * destination.rowPitch + ptrdiff_t(r.x) * destinationBpp;
    uint8_t* sourceStart = source.pixels + (int64_t(r.y) - y) * source.rowPitch + (int64_t(r.x) - x) * sourceBpp;

    Bitmap destinationView(r.width, r.height, destination.rowPitch, destination.pixelFormat, destinationStart);
    const Bitmap sourceView(r.width, r.height, source.rowPitch, source.pixelFormat, sourceStart);
    BlitBitmap(destinationView, sourceView, kBitmapBlitCopy);
}
