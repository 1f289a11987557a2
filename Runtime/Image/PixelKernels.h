// Per-pair row kernels of the integer pixel layouts: conversion, nearest-sample and bilinear row
// scaling, and the row converter that chains two kernels through kPixelBGRA32 where no direct
// kernel exists.
#pragma once

#include <cstdint>

// Converts count pixels of one layout into another.
typedef void (*PixelConvertRowFunction)(const uint8_t* source, uint8_t* destination, int count);
// Writes count pixels; destination pixel i samples source column (position + i * step) >> 16.
typedef void (*PixelNearestRowFunction)(const uint8_t* source, uint8_t* destination, int count, uint64_t position, uint64_t step);
// Blends two source rows: row0 with weight 1 - fy, row1 with fy (16-bit fractions). The right-hand
// neighbour of the last source column carries weight 0.
typedef void (*PixelBilinearRowFunction)(const uint8_t* row0, const uint8_t* row1, uint8_t* destination, int count,
    uint64_t position, uint64_t step, uint32_t fy, int sourceWidth);

enum PixelKernelKind
{
    kPixelKernelConvert = 1,
    kPixelKernelNearest = 2,
    kPixelKernelBilinear = 3,
};

// The kernel of one kind; only the member for the asked kind is set, null when there is none.
// Not an upward call: the row kernels of this library, picked per format pair.
struct PixelKernel
{
    PixelConvertRowFunction convert = nullptr;
    PixelNearestRowFunction nearest = nullptr;
    PixelBilinearRowFunction bilinear = nullptr;
};

// Kind 1: the direct conversion kernel of the pair; kind 2: the nearest scaler for the source
// layout's bytes per pixel; kind 3: the bilinear scaler of the source layout.
PixelKernel GetPixelKernel(int sourceLayout, int destinationLayout, int kind);

// 256 entries of (trunc(v * 0.299), trunc(v * 0.587), trunc(v * 0.114), 0), built once on first use
// from any thread.
struct LuminanceWeight
{
    uint8_t r, g, b, unused;
};
const LuminanceWeight* GetLuminanceWeights();
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b);

// The integer layouts the converter reaches: those with both legs through kPixelBGRA32.
bool IsConvertibleIntegerLayout(int layout);

// Converts rows from one layout to another: a copy for equal layouts, the direct kernel, or two
// kernels through a kPixelBGRA32 scratch row that grows on demand.
class RowConverter
{
public:
    RowConverter() = default;
    ~RowConverter();
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;

    // False when the pair is outside the converter's domain (no direct kernel, no chain).
    bool Setup(int sourceLayout, int destinationLayout);
    void Convert(const uint8_t* source, uint8_t* destination, int count);

private:
    PixelConvertRowFunction m_Direct = nullptr;
    PixelConvertRowFunction m_ToBGRA = nullptr;
    PixelConvertRowFunction m_FromBGRA = nullptr;
    int m_CopyBytesPerPixel = 0;
    uint8_t* m_Scratch = nullptr;
    int m_ScratchPixels = 0;
};
