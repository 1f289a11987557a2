// Loading PNG and JPEG bytes into a Texture2D.
#pragma once

#include <cstddef>
#include <cstdint>

class Texture2D;

// Decodes the bytes into the texture: a JPEG as RGB24, a PNG as ARGB32, at the image's size, keeping
// whether the texture had mip maps. Bytes that do not decode leave the 8 x 8 error image and answer
// false with a logged error. No block encoder exists, so compress keeps the decoded RGBA32 pixels
// (warned once). markNonReadable drops the CPU copy at the next upload.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable);
// The same, then the mip chain is rebuilt and the texture uploaded (the error image too).
bool LoadImage(Texture2D& texture, const uint8_t* data, size_t size, bool compress, bool markNonReadable);
