// The pixel engine over Bitmaps (layouts of PixelFormatDesc): conversion and scaling between any two
// layouts, clearing, flipping, and the converter that Bitmap blits use once it is installed.
#pragma once

#include <cstdint>

#include "Runtime/Core/Image/Bitmap.h"

struct ColorRGBA32;

// mode 0 converts the overlapping top-left region, 1 scales by nearest sample, 2 bilinearly; modes 1
// and 2 between equal sizes convert without scaling. A pair of layouts the converter has no kernel
// for leaves the destination unchanged and is logged once.
void BlitPixelImage(Bitmap& destination, const Bitmap& source, int mode);
// channels bit 0 sets the colour channels, bit 1 alpha. Float and half layouts are refused.
void ClearPixelImage(Bitmap& image, const ColorRGBA32& color, int channels);
void FlipPixelImage(Bitmap& image);

// Installs BlitPixelImage as the Bitmap converter (SetBitmapConverter); engine start calls it.
void InstallImageConverter();

// A temporary image that owns its pixels: rowBytes = width x bytes per pixel and one spare pixel,
// from the general heap. No pixels when the size is empty or too large to allocate.
class OwnedPixelImage
{
public:
    OwnedPixelImage(int width, int height, int layout);
    ~OwnedPixelImage();
    OwnedPixelImage(const OwnedPixelImage&) = delete;
    OwnedPixelImage& operator=(const OwnedPixelImage&) = delete;

    Bitmap& Get() { return m_Bitmap; }
    bool HasPixels() const { return m_Bitmap.pixels != nullptr; }

private:
    Bitmap m_Bitmap;
};

// Shared by the integer and float paths.
bool IsFloatOrHalfLayout(int layout);
void LogUnsupportedPixelConversion(int sourceLayout, int destinationLayout);
