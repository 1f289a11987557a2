// Per-pixel reading and writing of CPU images in texture formats: single pixels with wrapping,
// rectangular blocks, bilinear samples, and decoded regions of compressed levels.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"

struct ImageView;

// 0 below 0 or for NaN, max above 1, else trunc(v x max + 0.5).
int32_t QuantizeColorComponent(float value, int32_t max);
ColorRGBA32 ConvertColorToColor32(const ColorRGBAf& color);

void WriteColorToPixel(uint8_t* pixel, const ColorRGBAf& color, int32_t format);
void WriteColor32ToPixel(uint8_t* pixel, const ColorRGBA32& color, int32_t format);
// Both leave out untouched, logged, for a format they cannot read.
void ReadPixelColor(const uint8_t* pixel, int32_t format, ColorRGBAf& out);
void ReadPixelColor32(const uint8_t* pixel, int32_t format, ColorRGBA32& out);

// A coordinate outside [0, size) repeated (wrap 0) or clamped (any other wrap).
int32_t WrapPixelCoordinate(int32_t coordinate, int32_t size, int32_t wrap);

void SetImagePixel(const ImageView& image, int32_t x, int32_t y, int32_t wrap, const ColorRGBAf& color);
bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, int32_t colorCount, const ColorRGBAf* colors);
void GetImagePixel(ColorRGBAf& out, const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap, int32_t x, int32_t y);
// Compressed formats without a decoder (all but PVRTC) give zeroes and false.
bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, ColorRGBAf* out);
bool GetImagePixelBlock32(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, ColorRGBA32* out);
void GetImagePixelBilinear(ColorRGBAf& out, const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap, float u,
    float v);

// Decoded pixels of a compressed level covering at least (x, y, w, h); the caller frees pixels with
// FreeDecompressedRegion.
struct DecompressedRegion
{
    ColorRGBA32* pixels = nullptr;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// PVRTC decodes the whole level. Other compressed formats have no decoder: their region is zeroes
// and the result false.
bool DecompressImageRegion(DecompressedRegion& out, const uint8_t* data, int32_t levelWidth, int32_t levelHeight, int32_t format,
    int32_t x, int32_t y, int32_t w, int32_t h);
void FreeDecompressedRegion(DecompressedRegion& region);
