// BlitImage's dispatch and the view-level operations over the pixel engine.
#include "Runtime/Image/ImageOperations.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Image/TextureFormat.h"

// Guards each operation against views without data, describes the views as bitmaps and passes them
// to the pixel engine. BlitImage alone chooses between that engine and ResampleImage, by mode.
// CreateMipMap builds on BlitImage, making each level from the one before it. A const view
// protects only the record; the pixels it points to are written.
void BlitImage(const ImageView& destination, const ImageView& source, int mode)
{
    if (destination.data == nullptr || source.data == nullptr)
        return;
    if (mode >= kImageBlitResample)
    {
        // ResampleImage calls back into BlitImage only with the bilinear and copy modes, which
        // skip this branch, so the two cannot go on calling each other.
        ResampleImage(destination, source);
        return;
    }
    Bitmap target = destination.AsBitmap();
    BlitPixelImage(target, source.AsBitmap(), mode);
}

void CopyImageAt(const ImageView& destination, int x, int y, const ImageView& source)
{
    if (destination.data == nullptr || source.data == nullptr)
        return;
    Bitmap target = destination.AsBitmap();
    BlitBitmapAt(target, x, y, source.AsBitmap());
}

void ClearImage(const ImageView& image, const ColorRGBA32& color, int channels)
{
    if (image.data == nullptr)
        return;
    Bitmap target = image.AsBitmap();
    ClearPixelImage(target, color, channels);
}

ImageView MakeSubImageView(const ImageView& source, int x, int y, int width, int height)
{
    ImageView view;
    view.format = source.format;
    if (source.data == nullptr)
        return view;
    // The start is clamped before the width is added: x = -5 with width 10 on a source 100 wide
    // gives columns 0 to 9. A start at or beyond the right edge becomes source.width, which leaves
    // a width of 0.
    x = std::clamp(x, 0, source.width);
    y = std::clamp(y, 0, source.height);
    // In 64 bits: x + width of a far-off request overflows 32.
    const int64_t right = std::min<int64_t>(int64_t(x) + width, source.width);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, source.height);
    // A negative request ends as size 0. The view then still gets a data pointer, so emptiness
    // shows in HasData and not in data alone.
    view.width = static_cast<int32_t>(std::max<int64_t>(right - x, 0));
    view.height = static_cast<int32_t>(std::max<int64_t>(bottom - y, 0));
    // The view shares the source's memory, so it keeps the source's pitch to step over the pixels
    // beside it.
    view.rowBytes = source.rowBytes;
    const ptrdiff_t bpp = GetPixelFormatDesc(TextureFormatToPixelFormat(source.format))->GetBytesPerPixel();
    view.data = source.data + ptrdiff_t(x) * bpp + ptrdiff_t(y) * source.rowBytes;
    return view;
}

void FlipImageVertically(const ImageView& image)
{
    if (image.data == nullptr)
        return;
    Bitmap target = image.AsBitmap();
    FlipPixelImage(target);
}

void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int format)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || depth <= 0 || TextureFormatToPixelFormat(format) == kPixelNone)
        return;
    const int levels = GetMipCount(width, height, depth);
    const size_t bpp = size_t(GetPixelFormatDesc(TextureFormatToPixelFormat(format))->GetBytesPerPixel());
    // One slice of level 1, the largest level a second slice is ever scaled into, plus one pixel.
    uint8_t* scratch = nullptr;
    if (depth >= 2)
    {
        const size_t sliceBytes = size_t(std::max(1, width / 2)) * size_t(std::max(1, height / 2)) * bpp;
        scratch = static_cast<uint8_t*>(ORVIX_MALLOC(kMemTempAlloc, sliceBytes + bpp));
    }
    uint8_t* current = pixels;
    int w = width, h = height, d = depth;
    for (int level = 1; level < levels; ++level)
    {
        // Sizes halve rounding down but stay at least 1: 5 x 3 x 1 becomes 2 x 1 x 1, then 1 x 1 x
        // 1.
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t sliceBytes = size_t(w) * size_t(h) * bpp;
        const size_t nextSliceBytes = size_t(nw) * size_t(nh) * bpp;
        // Levels are packed without padding: 4 x 4 x 2 at 4 bytes a pixel has slices of 64 bytes,
        // so the next level starts 128 bytes on.
        uint8_t* next = current + sliceBytes * size_t(d);
        const int32_t rowBytes = static_cast<int32_t>(size_t(w) * bpp);
        const int32_t nextRowBytes = static_cast<int32_t>(size_t(nw) * bpp);
        if (d < 2)
            BlitImage(ImageView(nw, nh, nextRowBytes, format, next), ImageView(w, h, rowBytes, format, current), kImageBlitBilinear);
        else
        {
            // Slice s of the next level averages slices 2s and 2s + 1; an odd last slice is not used.
            for (int s = 0; s < nd; ++s)
            {
                uint8_t* out = next + nextSliceBytes * size_t(s);
                BlitImage(ImageView(nw, nh, nextRowBytes, format, out),
                    ImageView(w, h, rowBytes, format, current + sliceBytes * size_t(2 * s)), kImageBlitBilinear);
                // The index stays below d because nd is d / 2 here: with d = 5, s ends at 1 and
                // slice 3 is the last one read.
                BlitImage(ImageView(nw, nh, nextRowBytes, format, scratch),
                    ImageView(w, h, rowBytes, format, current + sliceBytes * size_t(2 * s + 1)), kImageBlitBilinear);
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    out[i] = static_cast<uint8_t>((out[i] + scratch[i]) >> 1);
            }
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
    ORVIX_FREE(kMemTempAlloc, scratch);
}
