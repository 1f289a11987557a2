// Shared by the image tests: pixel memory with padded rows, deterministic fill, and the converter
// installed as engine start installs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Image/Bitmap.h"

// Pixel memory whose rows end in padding, so writes past a row's pixels show.
struct TestImage
{
    int width, height, bytesPerPixel, pitch, layout;
    std::vector<uint8_t> bytes;

    TestImage(int w, int h, int pixelLayout, uint32_t seed);
    Bitmap View() { return Bitmap(width, height, pitch, layout, bytes.data()); }
    uint8_t* Pixel(int x, int y) { return bytes.data() + size_t(y) * size_t(pitch) + size_t(x) * size_t(bytesPerPixel); }
};

// A small deterministic generator for test data.
uint32_t NextRandom(uint32_t& state);
