// Bitmap views of pixel memory, integer rectangles and the clipped copy of one bitmap into another.
#pragma once

#include <cstddef>
#include <cstdint>

struct Bitmap
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowPitch = 0; // bytes from one row to the next
    int32_t pixelFormat = 0; // index into the descriptor table (PixelFormat)
    uint8_t* pixels = nullptr;

    Bitmap() = default;
    Bitmap(int32_t w, int32_t h, int32_t pitch, int32_t format, uint8_t* data)
        : width(w), height(h), rowPitch(pitch), pixelFormat(format), pixels(data)
    {
    }

    // Empties the view; the pixel format is left for the caller to set.
    void Clear();
    // Points the view at memory it does not own; the values are stored as given.
    void Init(int32_t w, int32_t h, int32_t pitch, int32_t format, uint8_t* data);
    // The first byte of row y.
    uint8_t* Row(int32_t y) const { return pixels + ptrdiff_t(y) * rowPitch; }
};

struct PixelRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    PixelRect() = default;
    PixelRect(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}

    // Replaces this rectangle by its overlap with other; no overlap leaves width or height 0 and the
    // larger x and y.
    void Intersect(const PixelRect& other);
};

// Copies source so that its top-left pixel lands at column x, row y of destination, clipped to the
// destination; the pixel work (conversion when the formats differ) is BlitBitmap's.
void BlitBitmapAt(Bitmap& destination, int32_t x, int32_t y, const Bitmap& source);
