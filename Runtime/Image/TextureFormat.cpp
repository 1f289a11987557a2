// The texture format tables and size rules.
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <climits>

namespace
{
    const uint8_t kBytesPerPixel[kTexFormatTableSize] = {
        0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
        0, 0, 0, 2, 4, 2, 4, 8, 4, 8, // 10-19
        16, 2, 0, 12, 0, 0, 0, 0, 0, 0, // 20-29
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 30-39
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 40-49
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 50-59
        0, 0, // 60-61
    };

    int64_t CeilDiv(int64_t value, int64_t divisor)
    {
        return (value + divisor - 1) / divisor;
    }

    int HighestBit(uint32_t value)
    {
        int bit = -1;
        while (value != 0)
        {
            value >>= 1;
            ++bit;
        }
        return bit;
    }
}

int GetBytesPerPixel(int format)
{
    if (format < 0 || format >= kTexFormatTableSize)
        return 0;
    return kBytesPerPixel[format];
}

int64_t GetRowBytes(int64_t width, int format)
{
    return width * GetBytesPerPixel(format);
}

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 22) || (format >= 30 && format <= 36) || (format >= 41 && format <= 61);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
}

bool IsPVRTCTextureFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

int GetBlockAlignment(int format)
{
    if ((format >= 10 && format <= 12) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

int GetTextureFormatBlockSize(int format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return GetBlockAlignment(format);
}

bool HasAlphaTextureFormat(int format)
{
    switch (format)
    {
        case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17:
        case 20: case 31: case 33: case 36: case 46: case 47:
            return true;
        default:
            return format >= 54 && format <= 59;
    }
}

bool IsFloatTextureFormat(int format)
{
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}

int GetMipCount(int width, int height, int depth)
{
    const int largest = std::max(width, std::max(height, depth));
    if (largest <= 0)
        return 0;
    return HighestBit(static_cast<uint32_t>(largest)) + 1;
}

int64_t GetMipLevelSize(int width, int height, int format)
{
    const int64_t w = std::max(width, 0);
    const int64_t h = std::max(height, 0);
    const int64_t blocks = CeilDiv(w, 4) * CeilDiv(h, 4);
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB:
            return blocks * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA:
        case kTexFormatASTC_RGB_4x4:
        case kTexFormatASTC_RGBA_4x4:
            return blocks * 16;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2:
            return (std::max<int64_t>(w, 16) * 2 * std::max<int64_t>(h, 8) + 7) / 8;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4:
            return (std::max<int64_t>(w, 8) * 4 * std::max<int64_t>(h, 8) + 7) / 8;
        // Sized by pixel count at 4 or 8 bits with at least one block row and column, not by whole
        // blocks: stored levels and device uploads use exactly these sizes.
        case kTexFormatETC1_RGB:
        case kTexFormatEAC_R11:
        case kTexFormatEAC_R11_Signed:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGB_A1:
            return (std::max<int64_t>(w * 4, 16) * std::max<int64_t>(h, 4) + 7) / 8;
        case kTexFormatEAC_RG11:
        case kTexFormatEAC_RG11_Signed:
        case kTexFormatETC2_RGBA:
            return (std::max<int64_t>(w * 8, 32) * std::max<int64_t>(h, 4) + 7) / 8;
        case kTexFormatGR16:
            return w * h * 2;
        case kTexFormatASTC_RGB_5x5:
        case kTexFormatASTC_RGBA_5x5:
            return CeilDiv(w, 5) * CeilDiv(h, 5) * 16;
        case kTexFormatASTC_RGB_6x6:
        case kTexFormatASTC_RGBA_6x6:
            return CeilDiv(w, 6) * CeilDiv(h, 6) * 16;
        case kTexFormatASTC_RGB_8x8:
        case kTexFormatASTC_RGBA_8x8:
            return CeilDiv(w, 8) * CeilDiv(h, 8) * 16;
        case kTexFormatASTC_RGB_10x10:
        case kTexFormatASTC_RGBA_10x10:
            return CeilDiv(w, 10) * CeilDiv(h, 10) * 16;
        case kTexFormatASTC_RGB_12x12:
        case kTexFormatASTC_RGBA_12x12:
            return CeilDiv(w, 12) * CeilDiv(h, 12) * 16;
        default:
            return h * GetRowBytes(w, format);
    }
}

int64_t GetMipLevelOffset(int width, int height, int format, int level)
{
    if (width <= 0 || height <= 0 || level <= 0)
        return 0;
    int64_t offset = 0;
    // Past level 31 every side is 1; the loop bound keeps the shifts defined.
    for (int i = 0; i < level; ++i)
    {
        const int shift = std::min(i, 31);
        offset += GetMipLevelSize(std::max(1, width >> shift), std::max(1, height >> shift), format);
    }
    return offset;
}

int64_t GetMipChainSize(int width, int height, int format)
{
    return GetMipLevelOffset(width, height, format, GetMipCount(width, height, 1));
}

bool CheckedSize32(int64_t size, int32_t& out)
{
    if (size < 0 || size > INT32_MAX)
    {
        out = 0;
        return false;
    }
    out = static_cast<int32_t>(size);
    return true;
}

bool IsDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

bool IsHalfOrDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

bool IsFloatRenderTextureFormat(int format)
{
    return format == 11 || format == 12 || format == 14;
}
