// Software decoding of PVRTC texture data (2 and 4 bits per pixel, with or without alpha) into
// RGBA32 pixels.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes width x height pixels into out (4 bytes R, G, B, A per pixel, rows rowPixels apart) and
// returns true; a height or width below 1 writes nothing and returns true. False, writing nothing, for
// a format that is not PVRTC, sides that are not powers of two, or fewer than dataSize bytes of block
// data for the image's block grid.
bool DecodePVRTC(int format, int width, int height, const uint8_t* data, size_t dataSize, int rowPixels, uint8_t* out);
// The entry point the texture code calls; the same contract.
bool DecodePVRTCImage(int format, int width, int height, const uint8_t* data, size_t dataSize, int rowPixels, uint8_t* out);

// Bytes of block data DecodePVRTC reads for an image: the block grid of at least 2 x 2 blocks.
size_t GetPVRTCDataSize(int format, int width, int height);
