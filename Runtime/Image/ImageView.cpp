// ImageView construction, ImageBuffer memory and its reformatting operations.
#include "Runtime/Image/ImageView.h"

#include <climits>

#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Texture-format bytes per pixel, with the two image-only layouts the texture table leaves out.
    int ImageBytesPerPixel(int format)
    {
        return format == kTexFormatABGR32 ? 4 : GetBytesPerPixel(format);
    }
}

int TextureFormatToPixelFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return kPixelA8;
        case kTexFormatARGB4444: return kPixelARGB4444;
        case kTexFormatRGB24: return kPixelRGB24;
        case kTexFormatRGBA32: return kPixelRGBA32;
        case kTexFormatARGB32: return kPixelARGB32;
        case kTexFormatARGBFloat: return kPixelARGBFloat;
        case kTexFormatRGB565: return kPixelRGB565;
        case kTexFormatBGR24: return kPixelBGR24;
        case kTexFormatRGBA4444: return kPixelRGBA4444;
        case kTexFormatBGRA32: return kPixelBGRA32;
        case kTexFormatRHalf: return kPixelRHalf;
        case kTexFormatRGHalf: return kPixelRGHalf;
        case kTexFormatRGBAHalf: return kPixelRGBAHalf;
        case kTexFormatRFloat: return kPixelRFloat;
        case kTexFormatRGFloat: return kPixelRGFloat;
        case kTexFormatRGBAFloat: return kPixelRGBAFloat;
        case kTexFormatGR16: return kPixelGR16;
        case kTexFormatRGBFloat: return kPixelRGBFloat;
        case kTexFormatABGR32: return kPixelABGR32;
        // kPixelNone marks the format as unusable: the ImageView constructor then drops the pixel
        // pointer and Allocate returns null.
        default: return kPixelNone;
    }
}

ImageView::ImageView(int32_t w, int32_t h, int32_t pitch, int32_t fmt, void* pixels)
    : format(fmt), width(w), height(h), rowBytes(pitch)
{
    // Only data is withheld. Format, size and pitch keep the given values even in an empty view,
    // so a positive width does not prove that there are pixels.
    if (pixels != nullptr && w > 0 && h > 0 && fmt > 0 && TextureFormatToPixelFormat(fmt) != kPixelNone)
        data = static_cast<uint8_t*>(pixels);
}

Bitmap ImageView::AsBitmap() const
{
    return Bitmap(width, height, rowBytes, TextureFormatToPixelFormat(format), data);
}

ImageBuffer::ImageBuffer(MemLabelId label) : m_Label(label)
{
}

ImageBuffer::ImageBuffer(int32_t w, int32_t h, int32_t fmt, MemLabelId label) : m_Label(label)
{
    format = fmt;
    width = w;
    height = h;
    // The size and format stay set when the allocation fails; null data is the only sign of it.
    data = Allocate(w, h, fmt, rowBytes);
}

ImageBuffer::~ImageBuffer()
{
    ORVIX_FREE(m_Label, data);
}

uint8_t* ImageBuffer::Allocate(int32_t w, int32_t h, int32_t fmt, int32_t& outRowBytes) const
{
    // In 64 bits because 200000000 pixels of 16 bytes make 3200000000, more than an int32_t holds.
    const int64_t rowBytes64 = int64_t(w) * ImageBytesPerPixel(fmt);
    // The pitch is written before the checks, so the caller gets a defined value even when null is
    // returned; one that does not fit becomes 0.
    outRowBytes = rowBytes64 >= 0 && rowBytes64 <= INT32_MAX ? static_cast<int32_t>(rowBytes64) : 0;
    if (w <= 0 || h <= 0 || TextureFormatToPixelFormat(fmt) == kPixelNone)
        return nullptr;
    if (rowBytes64 > INT32_MAX)
    {
        ErrorString(Format("An image of %d x %d pixels in format %d is too large.", w, h, fmt));
        return nullptr;
    }
    // Reformat counts one spare pixel as part of the capacity, and the largest pixel size covers
    // that for every format.
    const size_t size = size_t(rowBytes64) * size_t(h) + size_t(GetMaxBytesPerPixel());
    void* memory = AllocateLabeled(size, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString(Format("Could not allocate an image of %d x %d pixels in format %d.", w, h, fmt));
    return static_cast<uint8_t*>(memory);
}

void ImageBuffer::Reformat(int32_t w, int32_t h, int32_t fmt, bool exactSize)
{
    // Has to be computed before the fields below are overwritten. It reflects the current size,
    // not the block's real one: 100 x 100 reformatted to 10 x 10 and back allocates anew.
    const int64_t oldCapacity = int64_t(rowBytes) * height + ImageBytesPerPixel(format);
    const int64_t newRowBytes = int64_t(w) * ImageBytesPerPixel(fmt);
    const int64_t newCapacity = newRowBytes * h + ImageBytesPerPixel(fmt);
    const bool usable = w > 0 && h > 0 && TextureFormatToPixelFormat(fmt) != kPixelNone && newRowBytes <= INT32_MAX;
    // 64 x 64 and 128 x 32 in RGBA32 both come to 16388 bytes, so either can reuse the other's
    // memory even with exactSize.
    const bool keep = data != nullptr && usable && (exactSize ? oldCapacity == newCapacity : oldCapacity >= newCapacity);
    format = fmt;
    width = w;
    height = h;
    if (keep)
    {
        rowBytes = static_cast<int32_t>(newRowBytes);
        return;
    }
    // Freeing first means the two blocks never exist together, but the old pixels are gone even if
    // the new allocation fails.
    ORVIX_FREE(m_Label, data);
    data = Allocate(w, h, fmt, rowBytes);
}

void ImageBuffer::Assign(const ImageView& source, bool exactSize)
{
    // Catches only this very object. Another view into this buffer passes the test, and Reformat
    // may free the pixels it points to, so source must not be such a view.
    if (&source == this)
        return;
    Reformat(source.width, source.height, source.format, exactSize);
    BlitImage(*this, source, kImageBlitCopy);
}

void ImageBuffer::ConvertFrom(const ImageView& source, int32_t w, int32_t h, int32_t fmt, int mode)
{
    int32_t newRowBytes = 0;
    uint8_t* memory = Allocate(w, h, fmt, newRowBytes);
    const ImageView target(w, h, newRowBytes, fmt, memory);
    BlitImage(target, source, mode);
    // The old memory and fields stay untouched until the blit is done, because source may be this
    // buffer. If Allocate returned null the blit does nothing and the buffer ends up without
    // pixels.
    ORVIX_FREE(m_Label, data);
    format = fmt;
    width = w;
    height = h;
    rowBytes = newRowBytes;
    data = memory;
}

void ImageBuffer::Convert(int32_t w, int32_t h, int32_t fmt, int mode)
{
    // With equal size and format the mode is ignored and nothing is blitted.
    if (w != width || h != height || fmt != format)
        ConvertFrom(*this, w, h, fmt, mode);
}
