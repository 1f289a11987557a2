// PNG encoding of 8-bit RGB and RGBA images, into a byte array or a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ImageView;

typedef void (*PngWriteFunction)(void* userData, const uint8_t* bytes, size_t length);

// Writes an RGB24 image (colour type 2) or, for any other format, 4-byte RGBA rows (colour type 6),
// at compression level 1. Rows are written from the last image row up: images keep their bottom
// row first, so the file's first row is the image's top.
bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, int format, void* userData, PngWriteFunction writeFunction);
// RGBA32 when the image's format has alpha, else RGB24, converting first when needed.
bool EncodeImageToPNG(const ImageView& image, std::vector<uint8_t>& bytes);
bool WriteImageToPNGFile(const ImageView& image, const char* path);
