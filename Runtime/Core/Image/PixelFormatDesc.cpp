// The descriptor table and the channel-mask analysis behind it.
#include "Runtime/Core/Image/PixelFormatDesc.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Bit number of the lowest or highest set bit of a non-zero mask by halving the search range.
    int LowestSetBit(uint32_t mask)
    {
        // For 0x07E0 the low 16 and then the low 8 bits are not empty, so they are kept; the low 4
        // are empty (bit 4), the next 2 are not, and the last step adds 1, giving 5. A zero mask
        // would answer 31, so GetChannelMaskBits filters it out first.
        int bit = 0;
        for (int shift = 16; shift > 0; shift >>= 1)
        {
            const uint32_t lowPart = mask & ((1u << shift) - 1u);
            if (lowPart == 0)
            {
                mask >>= shift;
                bit += shift;
            }
            else
                mask = lowPart;
        }
        return bit;
    }

    int HighestSetBit(uint32_t mask)
    {
        // For 0x07E0 only the shifts by 8 and by 2 leave something, giving 8 + 2 = 10.
        int bit = 0;
        for (int shift = 16; shift > 0; shift >>= 1)
        {
            if ((mask >> shift) != 0)
            {
                mask >>= shift;
                bit += shift;
            }
        }
        return bit;
    }

    // Slots start as empty descriptors and the constructor fills them by enum value. A format
    // added to the enum without a row here passes IsValidPixelFormat but has 0 bytes per pixel.
    struct PixelFormatTable
    {
        PixelFormatDesc desc[kPixelFormatCount];

        PixelFormatTable()
        {
            const uint32_t integer = kPixelFamilyMaskedInteger;
            // kPixelNone stays all zero.
            desc[kPixelA8] = PixelFormatDesc(8, 0, 0, 0, 0xFF, integer);
            desc[kPixelL8] = PixelFormatDesc(8, 0, 0, 0xFF, 0, integer);
            desc[kPixelRGB332] = PixelFormatDesc(8, 0xE0, 0x1C, 0x03, 0, integer);
            desc[kPixelRGB565] = PixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, integer);
            // In the 24-bit and 32-bit integer formats the name gives the byte order in memory,
            // with the mask's low byte first: here blue is byte 0 and red byte 2.
            desc[kPixelBGR24] = PixelFormatDesc(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, integer);
            desc[kPixelRGB24] = PixelFormatDesc(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, integer);
            // The 16-bit packed formats are named from the high bits down instead: alpha is bit 15
            // and blue bits 0..4.
            desc[kPixelARGB1555] = PixelFormatDesc(16, 0x7C00, 0x03E0, 0x001F, 0x8000, integer);
            desc[kPixelARGB4444] = PixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, integer);
            desc[kPixelRGBA4444] = PixelFormatDesc(16, 0xF000, 0x0F00, 0x00F0, 0x000F, integer);
            desc[kPixelBGRA32] = PixelFormatDesc(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, integer);
            desc[kPixelRGBA32] = PixelFormatDesc(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, integer);
            desc[kPixelARGB32] = PixelFormatDesc(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, integer);
            desc[kPixelABGR32] = PixelFormatDesc(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, integer);
            desc[kPixelRG16] = PixelFormatDesc(16, 0x00FF, 0xFF00, 0, 0, integer);
            desc[kPixelGR16] = PixelFormatDesc(16, 0xFF00, 0x00FF, 0, 0, integer);
            // Floating-point layouts pass one bit per component index instead of a mask.
            desc[kPixelRFloat] = PixelFormatDesc(32, 1, 0, 0, 0, kPixelFamilyFloat);
            desc[kPixelRGFloat] = PixelFormatDesc(64, 1, 2, 0, 0, kPixelFamilyFloat);
            desc[kPixelRGBFloat] = PixelFormatDesc(96, 1, 2, 4, 0, kPixelFamilyFloat);
            desc[kPixelRGBAFloat] = PixelFormatDesc(128, 1, 2, 4, 8, kPixelFamilyFloat);
            // Alpha is component 0 and red component 1, so their bits are 1 and 2. The mask
            // analysis then yields the component index as the high bit, and a width of 1 that is
            // not a size in bits.
            desc[kPixelARGBFloat] = PixelFormatDesc(128, 2, 4, 8, 1, kPixelFamilyFloat);
            desc[kPixelRHalf] = PixelFormatDesc(16, 1, 0, 0, 0, kPixelFamilyHalf);
            desc[kPixelRGHalf] = PixelFormatDesc(32, 1, 2, 0, 0, kPixelFamilyHalf);
            desc[kPixelRGBAHalf] = PixelFormatDesc(64, 1, 2, 4, 8, kPixelFamilyHalf);
        }
    };

    // Built on first use (thread-safe), so image code run from other static initialisers finds it
    // complete whatever the order of initialisation.
    const PixelFormatTable& GetTable()
    {
        static const PixelFormatTable s_Table;
        return s_Table;
    }
}

// The bit count and the flags share one word without touching: counts reach 128 at most, and the
// flags start at bit 28.
PixelFormatDesc::PixelFormatDesc(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t familyFlags)
    : format(bitsPerPixel | familyFlags | kPixelFormatDescribed), redMask(red), greenMask(green), blueMask(blue), alphaMask(alpha)
{
    // This order fixes the index of channelWidth and channelHighBit: 0 is red, 3 is alpha.
    const uint32_t masks[4] = {red, green, blue, alpha};
    for (int channel = 0; channel < 4; ++channel)
        GetChannelMaskBits(masks[channel], channelWidth[channel], channelHighBit[channel]);
}

void GetChannelMaskBits(uint32_t mask, uint8_t& outWidth, uint8_t& outHighBit)
{
    if (mask == 0)
    {
        outWidth = 0;
        // 0 cannot mean absent, because a mask of 1 has its highest set bit at 0.
        outHighBit = 255;
        return;
    }
    const int low = LowestSetBit(mask);
    const int high = HighestSetBit(mask);
    // Green of RGB565, 0x07E0, spans bits 5 to 10 and so has width 6.
    outWidth = static_cast<uint8_t>(high - low + 1);
    outHighBit = static_cast<uint8_t>(high);
}

bool IsValidPixelFormat(int pixelFormat)
{
    // kPixelNone is 0 and passes, so looking it up logs nothing and gives the empty descriptor.
    return pixelFormat >= 0 && pixelFormat < kPixelFormatCount;
}

// The result is never null and points into the static table, so callers use it unchecked and must
// not free it.
const PixelFormatDesc* GetPixelFormatDesc(int pixelFormat)
{
    const PixelFormatTable& table = GetTable();
    if (!IsValidPixelFormat(pixelFormat))
    {
        ErrorString(Format("Pixel format %d is not a known pixel format.", pixelFormat));
        return &table.desc[kPixelNone];
    }
    return &table.desc[pixelFormat];
}
