// Positions of the 16.16 fixed-point scalers and the float pixel path, shared by BlitPixelImage.
#pragma once

#include <cstdint>

struct Bitmap;

// Start and step of one axis: mode 1 samples pixel centres; mode 2 aligns centres when shrinking
// and end pixels otherwise.
void ComputeScaleSteps(int mode, int sourceSize, int destinationSize, uint64_t& start, uint64_t& step);

// Integer layouts only; sizes differ.
void ScaleIntegerPixelImage(Bitmap& destination, const Bitmap& source, int mode);
// Either layout is float or half.
void BlitFloatPixelImage(Bitmap& destination, const Bitmap& source, int mode, bool scale);
