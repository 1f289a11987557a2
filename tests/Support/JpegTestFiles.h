// JPEG files written by libjpeg from given pixels, for the decoder's tests, its fuzz seeds and its
// benchmarks: the engine itself only reads JPEG.
#pragma once

#include <cstdint>
#include <vector>

// Rows top first, 1 byte a pixel for grey, 3 (RGB) otherwise.
std::vector<uint8_t> WriteTestJpeg(const uint8_t* pixels, int width, int height, bool grey, bool progressive, int quality = 85);
