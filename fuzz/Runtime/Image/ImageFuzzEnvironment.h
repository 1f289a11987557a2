// Start-up shared by the image fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageDecoder;

// The engine's core services and a quiet console: every damaged input logs.
void InitializeImageFuzzing();

// Reads the header from the bytes and, for images of at most maxPixels, decodes into an exact-size
// buffer in the given format, so ASan reports any write past the image.
void DecodeFuzzInput(ImageDecoder& decoder, const uint8_t* data, size_t size, int format, bool flip, size_t maxPixels);
