// CPU image records at the level of texture formats: ImageView (pixels it does not own) and
// ImageBuffer (the same record owning its memory), and the map onto the pixel engine's layouts.
#pragma once

#include <cstdint>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Memory/MemLabel.h"

// The pixel layout of a texture format; kPixelNone for formats without one (every block-compressed
// format, R16 and format 22).
int TextureFormatToPixelFormat(int format);

// Row 0 is the first row in memory; textures keep their bottom row there.
struct ImageView
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    ImageView() = default;
    // Keeps data only for a positive size and a format with a pixel layout; otherwise the view is empty.
    ImageView(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

    bool HasData() const { return data != nullptr && width > 0 && height > 0; }
    Bitmap AsBitmap() const;
};

class ImageBuffer : public ImageView
{
public:
    explicit ImageBuffer(MemLabelId label = kMemTexture);
    ImageBuffer(int32_t width, int32_t height, int32_t format, MemLabelId label = kMemTexture);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Keeps the memory when the old capacity (rowBytes x height + bytes per pixel) is at least the new
    // one, or exactly equal with exactSize; kept memory keeps its bytes.
    void Reformat(int32_t width, int32_t height, int32_t format, bool exactSize);
    void Assign(const ImageView& source, bool exactSize);
    // The source may be this buffer.
    void ConvertFrom(const ImageView& source, int32_t width, int32_t height, int32_t format, int mode);
    void Convert(int32_t width, int32_t height, int32_t format, int mode);

private:
    // rowBytes x height + GetMaxBytesPerPixel bytes aligned to 16; null for an empty or invalid request.
    uint8_t* Allocate(int32_t width, int32_t height, int32_t format, int32_t& outRowBytes) const;

    MemLabelId m_Label;
};
