// Operations on ImageViews: converting and scaling blits, clipped copies, clearing, sub-views,
// flipping and in-place mip chains.
#pragma once

#include <cstdint>

struct ImageView;
struct ColorRGBA32;

enum ImageBlitMode
{
    kImageBlitCopy = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
    kImageBlitResample = 3, // and every value above
};

// Does nothing when either view has no data.
void BlitImage(const ImageView& destination, const ImageView& source, int mode);
void CopyImageAt(const ImageView& destination, int x, int y, const ImageView& source);
void ClearImage(const ImageView& image, const ColorRGBA32& color, int channels);
ImageView MakeSubImageView(const ImageView& source, int x, int y, int width, int height);
void FlipImageVertically(const ImageView& image);
// Levels after the first of a chain laid out level after level, each of depth slices.
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int format);

// Filtered resampling through stb_image_resize (modes 3 and above).
void ResampleImage(const ImageView& destination, const ImageView& source);
