// Texture format numbers and the pure size rules over them: bytes per pixel, block rules, mip counts
// and the byte sizes of levels and chains.
#pragma once

#include <cstdint>

enum TextureFormat
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatGR16 = 21,
    kTexFormat22 = 22,
    kTexFormatRGBFloat = 23, // image buffers only
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC1_RGB = 34,
    kTexFormatATC_RGB = 35,
    kTexFormatATC_RGBA = 36,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_Signed = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_Signed = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGB_A1 = 46,
    kTexFormatETC2_RGBA = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormat60 = 60,
    kTexFormat61 = 61,
    kTexFormatTableSize = 62,
    kTexFormatABGR32 = 1000, // image buffers only, outside every table
};

int GetBytesPerPixel(int format);
// Widths are taken in 64 bits: a row of a wide float image is the first size to leave 32 bits.
int64_t GetRowBytes(int64_t width, int format);
inline int GetMaxBytesPerPixel() { return 16; }

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
bool IsPVRTCTextureFormat(int format);
int GetBlockAlignment(int format);
int GetTextureFormatBlockSize(int format);
bool HasAlphaTextureFormat(int format);
bool IsFloatTextureFormat(int format);

int GetMipCount(int width, int height, int depth);

// Byte sizes are 64-bit: a 16384 x 16384 RGBAFloat level is 4 GiB. Negative sides count as 0.
int64_t GetMipLevelSize(int width, int height, int format);
int64_t GetMipLevelOffset(int width, int height, int format, int level);
int64_t GetMipChainSize(int width, int height, int format);

// The checked form for callers that keep a size in 32 bits (stored image sizes, view row bytes):
// false, with out 0, when the size is negative or above INT32_MAX.
bool CheckedSize32(int64_t size, int32_t& out);

bool IsDepthRenderTextureFormat(int format);
bool IsHalfOrDepthRenderTextureFormat(int format);
bool IsFloatRenderTextureFormat(int format);
