// BlitPixelImage's dispatch, the integer conversion without scaling, clearing and flipping.
#include "Runtime/Image/PixelImage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Image/BitmapBlitter.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/PixelKernels.h"
#include "Runtime/Image/PixelScaling.h"

namespace
{
    bool IsEmpty(const Bitmap& image)
    {
        return image.width <= 0 || image.height <= 0 || image.pixels == nullptr;
    }

    // Guards the descriptor lookups below: a layout number taken from a bitmap is range-checked
    // before it reaches GetPixelFormatDesc.
    bool HasLayout(int layout)
    {
        return layout > kPixelNone && layout < kPixelFormatCount;
    }

    // Narrows a colour byte to a channel mask by keeping its top bits.
    uint32_t PlaceChannel(uint8_t value, uint32_t mask, uint8_t width, uint8_t highBit)
    {
        if (mask == 0 || width == 0)
            return 0;
        // A 5-bit channel with its high bit at 15 turns 0xFF into 0xFF >> 3 = 31, then 31 << 11 =
        // 0xF800. From 8 bits up the value is taken unshifted, since 8 - width would go negative
        // past 8.
        const uint32_t narrowed = width >= 8 ? uint32_t(value) : uint32_t(value) >> (8 - width);
        return (narrowed << (highBit + 1 - width)) & mask;
    }
}

bool IsFloatOrHalfLayout(int layout)
{
    // One range test suffices only while the float and half layouts stay numbered in a single run
    // from kPixelRFloat to kPixelRGBAHalf. A layout added inside that run is converted and scaled
    // by the float path and refused by ClearPixelImage.
    return layout >= kPixelRFloat && layout <= kPixelRGBAHalf;
}

void LogUnsupportedPixelConversion(int sourceLayout, int destinationLayout)
{
    LogMessageOnce(Format("Cannot convert pixels from pixel format %d to %d: no conversion exists for this pair.",
        sourceLayout, destinationLayout), kError, 0);
}

OwnedPixelImage::OwnedPixelImage(int width, int height, int layout)
{
    m_Bitmap.pixelFormat = layout;
    if (width <= 0 || height <= 0 || !HasLayout(layout))
        return;
    const int64_t bpp = GetPixelFormatDesc(layout)->GetBytesPerPixel();
    // Computed in 64 bits because width x bpp can exceed 32 bits; the limit below is what the
    // int32_t row size passed to Init can hold.
    const int64_t rowBytes = int64_t(width) * bpp;
    if (rowBytes > INT32_MAX)
        return;
    // The leading bpp is the spare pixel: 100 x 10 pixels of 3 bytes take 3 + 300 * 10 = 3003
    // bytes.
    const size_t size = size_t(bpp) + size_t(rowBytes) * size_t(height);
    uint8_t* pixels = static_cast<uint8_t*>(AllocateLabeled(size, 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (pixels == nullptr)
    {
        ErrorString(Format("Could not allocate a temporary %d x %d image of pixel format %d.", width, height, layout));
        return;
    }
    m_Bitmap.Init(width, height, static_cast<int32_t>(rowBytes), layout, pixels);
}

OwnedPixelImage::~OwnedPixelImage()
{
    ORVIX_FREE(kMemNewDelete, m_Bitmap.pixels);
}

void BlitPixelImage(Bitmap& destination, const Bitmap& source, int mode)
{
    if (IsEmpty(destination) || IsEmpty(source))
        return;
    if (!HasLayout(destination.pixelFormat) || !HasLayout(source.pixelFormat))
        return;
    const bool scale = (mode == 1 || mode == 2)
        && (destination.width != source.width || destination.height != source.height);

    // Tested before the float branch, so an unscaled blit between equal float layouts is a byte
    // copy as well.
    if (destination.pixelFormat == source.pixelFormat && !scale)
    {
        const size_t rowBytes = size_t(std::min(destination.width, source.width))
            * size_t(GetPixelFormatDesc(source.pixelFormat)->GetBytesPerPixel());
        const int rows = std::min(destination.height, source.height);
        // Bottom-up when the destination lies after the source keeps an overlapping copy correct.
        const bool bottomUp = destination.pixels > source.pixels;
        for (int i = 0; i < rows; ++i)
        {
            const int y = bottomUp ? rows - 1 - i : i;
            std::memmove(destination.Row(y), source.Row(y), rowBytes);
        }
        return;
    }
    if (IsFloatOrHalfLayout(destination.pixelFormat) || IsFloatOrHalfLayout(source.pixelFormat))
    {
        BlitFloatPixelImage(destination, source, mode, scale);
        return;
    }
    if (scale)
    {
        ScaleIntegerPixelImage(destination, source, mode);
        return;
    }
    RowConverter converter;
    // Setup picks the kernels once for the whole blit, and a pair it rejects returns before the
    // first row is written.
    if (!converter.Setup(source.pixelFormat, destination.pixelFormat))
    {
        LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
        return;
    }
    const int width = std::min(destination.width, source.width);
    const int rows = std::min(destination.height, source.height);
    for (int y = 0; y < rows; ++y)
        converter.Convert(source.Row(y), destination.Row(y), width);
}

void ClearPixelImage(Bitmap& image, const ColorRGBA32& color, int channels)
{
    if (IsEmpty(image) || !HasLayout(image.pixelFormat))
        return;
    if (IsFloatOrHalfLayout(image.pixelFormat))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const PixelFormatDesc& desc = *GetPixelFormatDesc(image.pixelFormat);
    const int bpp = desc.GetBytesPerPixel();
    // value gathers the colour's bits in the layout's positions, and mask the bits the caller
    // chose to overwrite; the loop at the end merges both into each pixel.
    uint32_t value = 0;
    uint32_t mask = 0;
    if (image.pixelFormat == kPixelA8 || image.pixelFormat == kPixelL8)
    {
        // The luminance/alpha family: bit 0 writes the luminance channel, bit 1 the alpha channel.
        const uint32_t luminanceMask = desc.blueMask;
        if (channels & 1)
        {
            value |= Luminance(color.r, color.g, color.b) & luminanceMask;
            mask |= luminanceMask;
        }
        if (channels & 2)
        {
            value |= color.a & desc.alphaMask;
            mask |= desc.alphaMask;
        }
    }
    else
    {
        const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
        const uint32_t masks[4] = {desc.redMask, desc.greenMask, desc.blueMask, desc.alphaMask};
        for (int c = 0; c < 4; ++c)
            value |= PlaceChannel(bytes[c], masks[c], desc.channelWidth[c], desc.channelHighBit[c]);
        if (channels & 1)
            mask |= desc.redMask | desc.greenMask | desc.blueMask;
        if (channels & 2)
            mask |= desc.alphaMask;
    }
    // Reached when channels has neither low bit set, or when the layout has no bits for the chosen
    // channels.
    if (mask == 0)
        return;
    for (int y = 0; y < image.height; ++y)
    {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += bpp)
        {
            uint32_t pixel = 0;
            // Bytes are joined lowest first, so the masks apply the same way on any host byte
            // order and no alignment is needed. The uint32_t holds pixels of up to four bytes.
            for (int b = 0; b < bpp; ++b)
                pixel |= uint32_t(p[b]) << (8 * b);
            // With mask 0x00FFFFFF, a pixel 0x80112233 and value 0xFF445566 give 0x80445566: the
            // unselected top byte survives.
            pixel = (value & mask) | (pixel & ~mask);
            for (int b = 0; b < bpp; ++b)
                p[b] = static_cast<uint8_t>(pixel >> (8 * b));
        }
    }
}

void FlipPixelImage(Bitmap& image)
{
    if (IsEmpty(image) || !HasLayout(image.pixelFormat))
        return;
    // Swapping whole rows of bytes moves every pixel, half and float element intact.
    const size_t rowBytes = size_t(image.width) * size_t(GetPixelFormatDesc(image.pixelFormat)->GetBytesPerPixel());
    // With 5 rows this swaps 0 with 4 and 1 with 3, then stops with both indices at 2, so the
    // middle row stays where it is.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.Row(top), image.Row(top) + rowBytes, image.Row(bottom));
}

void InstallImageConverter()
{
    SetBitmapConverter(&BlitPixelImage);
}
