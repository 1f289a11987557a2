// Pixel-format descriptors: bits per pixel, family and the four channel masks of every pixel format,
// in one process-wide table indexed by the format.
#pragma once

#include <cstdint>

enum PixelFormat
{
    kPixelNone = 0,
    kPixelA8 = 1,
    kPixelL8 = 2,
    kPixelRGB332 = 3,
    kPixelRGB565 = 4,
    kPixelBGR24 = 5,
    kPixelRGB24 = 6,
    kPixelARGB1555 = 7,
    kPixelARGB4444 = 8,
    kPixelRGBA4444 = 9,
    kPixelBGRA32 = 10,
    kPixelRGBA32 = 11,
    kPixelARGB32 = 12,
    kPixelABGR32 = 13,
    kPixelRG16 = 14,
    kPixelGR16 = 15,
    kPixelRFloat = 16,
    kPixelRGFloat = 17,
    kPixelRGBFloat = 18,
    kPixelRGBAFloat = 19,
    kPixelARGBFloat = 20,
    kPixelRHalf = 21,
    kPixelRGHalf = 22,
    kPixelRGBAHalf = 23,
    kPixelFormatCount = 24,
};

// Family flags in the upper bits of the format word.
enum PixelFormatFamily : uint32_t
{
    kPixelFamilyMaskedInteger = 0x80000000u,
    kPixelFamilyHalf = 0x40000000u,
    kPixelFamilyFloat = 0x20000000u,
    kPixelFormatDescribed = 0x10000000u, // added by every descriptor that was built
};

struct PixelFormatDesc
{
    // Bits 0-15: bits per pixel; upper bits: family flags.
    uint32_t format = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    // Bits from the lowest to the highest set bit of each mask, red, green, blue, alpha; 0 when absent.
    uint8_t channelWidth[4] = {0, 0, 0, 0};
    // Bit number of each mask's highest set bit; 255 when absent.
    uint8_t channelHighBit[4] = {0, 0, 0, 0};

    PixelFormatDesc() = default;
    PixelFormatDesc(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t familyFlags);

    // As every copy computes it; the low three bits of the bit count are dropped.
    int GetBytesPerPixel() const { return static_cast<int>((format >> 3) & 0x1FFF); }
};

// Width and high bit of one channel mask; a mask with holes counts the holes in its width.
void GetChannelMaskBits(uint32_t mask, uint8_t& outWidth, uint8_t& outHighBit);

bool IsValidPixelFormat(int pixelFormat);
// An index outside the table logs an error and answers the empty descriptor of kPixelNone.
const PixelFormatDesc* GetPixelFormatDesc(int pixelFormat);
