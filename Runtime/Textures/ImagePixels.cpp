// Pixel packing and unpacking per texture format, and the image-level pixel operations on top.
#include "Runtime/Textures/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Color/HalfConversionTables.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    const char* const kWriteUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
    const char* const kReadUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
                                         "RGBAHalf or one of supported compressed formats.";

    // Copies through memcpy because a pixel address need not be aligned for 16-bit access; the
    // word is in the machine's byte order, the same as Store16 writes.
    uint16_t Load16(const uint8_t* p)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    void Store16(uint8_t* p, uint32_t v)
    {
        const uint16_t word = static_cast<uint16_t>(v);
        std::memcpy(p, &word, 2);
    }

    float LoadFloat(const uint8_t* p, int index)
    {
        float v;
        std::memcpy(&v, p + index * 4, 4);
        return v;
    }

    void StoreFloat(uint8_t* p, int index, float v)
    {
        std::memcpy(p + index * 4, &v, 4);
    }

    void StoreHalf(uint8_t* p, int index, float v)
    {
        uint16_t half;
        FloatToHalf(GetHalfConversionTables(), v, half);
        std::memcpy(p + index * 2, &half, 2);
    }

    float LoadHalf(const uint8_t* p, int index)
    {
        return HalfToFloat(Load16(p + index * 2));
    }

    // Tests inclusive ranges of the enum's numbering, so each value lying between two bounds
    // counts as compressed too. Renumbering formats or inserting one changes the answer, and with
    // it which branch the readers and SetImagePixelBlock take.
    bool IsBlockCompressed(int32_t format)
    {
        return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA)
            || (format >= kTexFormatEAC_R11 && format <= kTexFormatASTC_RGBA_12x12);
    }

    // Assumes rows packed without padding, unlike SetImagePixel, which steps by rowBytes. The
    // product is 64-bit, as y times width times pixel size can pass the int range on large images.
    // At width 10, x 3, y 2 and 4 bytes a pixel the offset is (20 + 3) * 4 = 92.
    const uint8_t* PixelAt(const uint8_t* data, int32_t width, int32_t x, int32_t y, int32_t format)
    {
        const int64_t bpp = GetBytesPerPixel(format);
        return data + (int64_t(y) * width + x) * bpp;
    }

    // Dividing by 255 is undone by QuantizeColorComponent: 128 becomes about 0.50196, and times
    // 255 plus 0.5 truncates to 128 again.
    ColorRGBAf FromColor32(const ColorRGBA32& c)
    {
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

int32_t QuantizeColorComponent(float value, int32_t max)
{
    // Written as a negated comparison because NaN fails every ordering test and so lands here;
    // converting NaN to an integer below would be undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return max;
    // Adding 0.5 before truncation rounds to nearest: 0.5 with max 255 gives 128.0 and so 128, and
    // 1.0 gives 255.5 and so 255. The result stays within max, which lets the packers add shifted
    // fields without carries.
    return static_cast<int32_t>(value * float(max) + 0.5f);
}

ColorRGBA32 ConvertColorToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(static_cast<uint8_t>(QuantizeColorComponent(c.r, 255)), static_cast<uint8_t>(QuantizeColorComponent(c.g, 255)),
        static_cast<uint8_t>(QuantizeColorComponent(c.b, 255)), static_cast<uint8_t>(QuantizeColorComponent(c.a, 255)));
}

void WriteColor32ToPixel(uint8_t* p, const ColorRGBA32& c, int32_t format)
{
    switch (format)
    {
        case kTexFormatAlpha8: p[0] = c.a; break;
        case kTexFormatRGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
        case kTexFormatBGR24: p[0] = c.b; p[1] = c.g; p[2] = c.r; break;
        case kTexFormatBGRA32: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; break;
        case kTexFormatABGR32: p[0] = c.a; p[1] = c.b; p[2] = c.g; p[3] = c.r; break;
        // The seven byte layouts above are the ones WriteColorToPixel sends here; other formats go
        // to it as floats. The two lists must stay equal: a format sent here without a case of its
        // own would bounce between the two without end.
        default: WriteColorToPixel(p, FromColor32(c), format); break;
    }
}

void WriteColorToPixel(uint8_t* p, const ColorRGBAf& c, int32_t format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatBGR24:
        case kTexFormatBGRA32:
        case kTexFormatABGR32:
            WriteColor32ToPixel(p, ConvertColorToColor32(c), format);
            break;
        case kTexFormatARGB4444:
            Store16(p, QuantizeColorComponent(c.b, 15) + (QuantizeColorComponent(c.g, 15) << 4) + (QuantizeColorComponent(c.r, 15) << 8)
                + (QuantizeColorComponent(c.a, 15) << 12));
            break;
        case kTexFormatRGBA4444:
            Store16(p, QuantizeColorComponent(c.a, 15) + (QuantizeColorComponent(c.b, 15) << 4) + (QuantizeColorComponent(c.g, 15) << 8)
                + (QuantizeColorComponent(c.r, 15) << 12));
            break;
        case kTexFormatRGB565:
            // Green has six bits and the others five. A grey of 0.5 quantizes to 16, 32 and 16,
            // giving 32768 + 1024 + 16 = 33808.
            Store16(p, (QuantizeColorComponent(c.r, 31) << 11) + (QuantizeColorComponent(c.g, 63) << 5) + QuantizeColorComponent(c.b, 31));
            break;
        case kTexFormatARGBFloat:
            StoreFloat(p, 0, c.a); StoreFloat(p, 1, c.r); StoreFloat(p, 2, c.g); StoreFloat(p, 3, c.b);
            break;
        // The float cases fall through from the widest layout to the narrowest, each storing its
        // last component, so an RGFloat pixel enters at green and writes green, then red. Float
        // and half values are stored without clamping, which keeps HDR and negative values.
        case kTexFormatRGBAFloat: StoreFloat(p, 3, c.a); [[fallthrough]];
        case kTexFormatRGBFloat: StoreFloat(p, 2, c.b); [[fallthrough]];
        case kTexFormatRGFloat: StoreFloat(p, 1, c.g); [[fallthrough]];
        case kTexFormatRFloat: StoreFloat(p, 0, c.r); break;
        case kTexFormatRGBAHalf: StoreHalf(p, 3, c.a); StoreHalf(p, 2, c.b); [[fallthrough]];
        case kTexFormatRGHalf: StoreHalf(p, 1, c.g); [[fallthrough]];
        case kTexFormatRHalf: StoreHalf(p, 0, c.r); break;
        default: ErrorString(kWriteUnsupported); break;
    }
}

void ReadPixelColor32(const uint8_t* p, int32_t format, ColorRGBA32& out)
{
    switch (format)
    {
        // Alpha8 holds no colour, so it reads as white with the stored alpha; the float reader
        // inherits this through its call here.
        case kTexFormatAlpha8: out = ColorRGBA32(255, 255, 255, p[0]); break;
        case kTexFormatARGB4444:
        {
            const uint16_t v = Load16(p);
            // Multiplying by 17 copies the four bits into both halves of the byte: 15 becomes 255
            // and 8 becomes 136.
            out = ColorRGBA32(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, ((v >> 12) & 15) * 17);
            break;
        }
        case kTexFormatRGBA4444:
        {
            const uint16_t v = Load16(p);
            out = ColorRGBA32(((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
            break;
        }
        case kTexFormatRGB565:
        {
            const uint16_t v = Load16(p);
            const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            // The top bits are repeated in the freed low bits so full scale stays full scale: red
            // 31 gives 248 + 7 = 255, while a plain shift would stop at 248. Green 32 gives 128 +
            // 2 = 130.
            out = ColorRGBA32((r << 3) + (r >> 2), (g << 2) + (g >> 4), (b << 3) + (b >> 2), 255);
            break;
        }
        case kTexFormatRGB24: out = ColorRGBA32(p[0], p[1], p[2], 255); break;
        case kTexFormatRGBA32: out = ColorRGBA32(p[0], p[1], p[2], p[3]); break;
        case kTexFormatARGB32: out = ColorRGBA32(p[1], p[2], p[3], p[0]); break;
        case kTexFormatBGR24: out = ColorRGBA32(p[2], p[1], p[0], 255); break;
        case kTexFormatBGRA32: out = ColorRGBA32(p[2], p[1], p[0], p[3]); break;
        case kTexFormatARGBFloat:
        case kTexFormatRHalf:
        case kTexFormatRGHalf:
        case kTexFormatRGBAHalf:
        case kTexFormatRFloat:
        case kTexFormatRGFloat:
        case kTexFormatRGBAFloat:
        case kTexFormatRGBFloat:
        {
            // Float and half layouts are read as floats and then clamped to bytes. ReadPixelColor
            // sends only byte layouts back, and the two lists share no format, so the mutual calls
            // end after one hop.
            ColorRGBAf color;
            ReadPixelColor(p, format, color);
            out = ConvertColorToColor32(color);
            break;
        }
        default: ErrorString(kReadUnsupported); break;
    }
}

// Unpacks the 4444 and 565 layouts straight to floats instead of going through bytes. Components
// the layout lacks read as one: an RFloat pixel of 0.25 gives (0.25, 1, 1, 1).
void ReadPixelColor(const uint8_t* p, int32_t format, ColorRGBAf& out)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatBGR24:
        case kTexFormatBGRA32:
        {
            ColorRGBA32 c;
            ReadPixelColor32(p, format, c);
            out = FromColor32(c);
            break;
        }
        case kTexFormatARGB4444:
        {
            const uint16_t v = Load16(p);
            const float k = 1.0f / 15.0f;
            out = ColorRGBAf(((v >> 8) & 15) * k, ((v >> 4) & 15) * k, (v & 15) * k, ((v >> 12) & 15) * k);
            break;
        }
        case kTexFormatRGBA4444:
        {
            const uint16_t v = Load16(p);
            const float k = 1.0f / 15.0f;
            out = ColorRGBAf(((v >> 12) & 15) * k, ((v >> 8) & 15) * k, ((v >> 4) & 15) * k, (v & 15) * k);
            break;
        }
        case kTexFormatRGB565:
        {
            const uint16_t v = Load16(p);
            out = ColorRGBAf(((v >> 11) & 31) * (1.0f / 31.0f), ((v >> 5) & 63) * (1.0f / 63.0f), (v & 31) * (1.0f / 31.0f), 1.0f);
            break;
        }
        case kTexFormatARGBFloat: out = ColorRGBAf(LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0)); break;
        case kTexFormatRFloat: out = ColorRGBAf(LoadFloat(p, 0), 1.0f, 1.0f, 1.0f); break;
        case kTexFormatRGFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), 1.0f, 1.0f); break;
        case kTexFormatRGBFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0f); break;
        case kTexFormatRGBAFloat: out = ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3)); break;
        case kTexFormatRHalf: out = ColorRGBAf(LoadHalf(p, 0), 1.0f, 1.0f, 1.0f); break;
        case kTexFormatRGHalf: out = ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), 1.0f, 1.0f); break;
        case kTexFormatRGBAHalf: out = ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3)); break;
        default: ErrorString(kReadUnsupported); break;
    }
}

int32_t WrapPixelCoordinate(int32_t c, int32_t n, int32_t wrap)
{
    if (c >= 0 && c < n)
        return c;
    if (wrap != 0)
        return n < 1 ? 0 : std::min(std::max(c, 0), n - 1);
    if (n == 0)
        return 0;
    int32_t r = c % n;
    // The C++ remainder takes the sign of the dividend, so negatives are lifted by n: with n 4, -1
    // gives remainder -1 and then 3, while 9 gives 1.
    return r < 0 ? r + n : r;
}

void SetImagePixel(const ImageView& image, int32_t x, int32_t y, int32_t wrap, const ColorRGBAf& color)
{
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;
    if (x < 0 || x >= image.width || y < 0 || y >= image.height)
    {
        x = WrapPixelCoordinate(x, image.width, wrap);
        y = WrapPixelCoordinate(y, image.height, wrap);
    }
    WriteColorToPixel(image.data + int64_t(y) * image.rowBytes + int64_t(x) * GetBytesPerPixel(image.format), color, image.format);
}

// The checks come before the first write, so a false result means the image is unchanged. data is
// taken as a tightly packed level of width by height pixels, and colors as rows of blockWidth with
// no gaps.
bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, int32_t colorCount, const ColorRGBAf* colors)
{
    if (IsBlockCompressed(format))
    {
        ErrorString(kWriteUnsupported);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (int64_t(blockWidth) * blockHeight > colorCount)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // The accepted formats are listed by number and are fewer than those WriteColorToPixel can
    // pack; refusing here logs once instead of once a pixel.
    switch (format)
    {
        case 1: case 3: case 4: case 5: case 7: case 15: case 16: case 17: case 18: case 19: case 20: break;
        default: ErrorString(kWriteUnsupported); return false;
    }
    const int64_t bpp = GetBytesPerPixel(format);
    for (int32_t j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (int64_t(y + j) * width + x) * bpp;
        const ColorRGBAf* source = colors + int64_t(j) * blockWidth;
        if (format == kTexFormatRGBAFloat)
        {
            // Relies on ColorRGBAf holding four floats in r, g, b, a order, the same bytes
            // WriteColorToPixel would store for this format.
            std::memcpy(row, source, size_t(blockWidth) * sizeof(ColorRGBAf));
            continue;
        }
        for (int32_t i = 0; i < blockWidth; ++i)
            WriteColorToPixel(row + i * bpp, source[i], format);
    }
    return true;
}

// Callers must free the region even when the answer is false, since zeroed pixels may have been
// allocated, and must find a pixel through x0, y0 and the region's width, not the level's.
bool DecompressImageRegion(DecompressedRegion& out, const uint8_t* data, int32_t levelWidth, int32_t levelHeight, int32_t format,
    int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Clears the old values without freeing them, so a region still holding pixels must be freed
    // before it is passed in. The PVRTC path relies on x0 and y0 being zero from here.
    out = DecompressedRegion();
    if (IsPVRTCTextureFormat(format))
    {
        const int32_t width = std::max(levelWidth, 1), height = std::max(levelHeight, 1);
        // The decoder writes whole 4 x 4 blocks.
        const int32_t decodedWidth = (width + 3) & ~3, decodedHeight = (height + 3) & ~3;
        ColorRGBA32* pixels = static_cast<ColorRGBA32*>(ORVIX_MALLOC_ALIGNED(kMemTempAlloc, size_t(decodedWidth) * decodedHeight * 4, 16));
        if (pixels == nullptr)
            return false;
        std::memset(static_cast<void*>(pixels), 0, size_t(decodedWidth) * decodedHeight * 4);
        out.pixels = pixels;
        out.width = decodedWidth;
        out.height = decodedHeight;
        return DecodePVRTCImage(format, decodedWidth, decodedHeight, data, GetPVRTCDataSize(format, width, height), decodedWidth,
            reinterpret_cast<uint8_t*>(pixels));
    }
    // At least one, so the divisions below are defined. The rectangle grows outwards to whole
    // blocks: with a block of 4, x 5 and w 2 give x0 4 and an end of 10 / 4 * 4 = 8, so the width
    // is 4.
    const int32_t block = std::max(1, GetBlockAlignment(format));
    out.x0 = x / block * block;
    out.y0 = y / block * block;
    out.width = (x + w + block - 1) / block * block - out.x0;
    out.height = (y + h + block - 1) / block * block - out.y0;
    const size_t bytes = size_t(std::max(out.width, 1)) * std::max(out.height, 1) * 4;
    out.pixels = static_cast<ColorRGBA32*>(ORVIX_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    if (out.pixels != nullptr)
        std::memset(static_cast<void*>(out.pixels), 0, bytes);
    // No decoder exists for these blocks: the region stays zeroes rather than whatever the heap held.
    return false;
}

void FreeDecompressedRegion(DecompressedRegion& region)
{
    if (region.pixels != nullptr)
        ORVIX_FREE(kMemTempAlloc, region.pixels);
    region.pixels = nullptr;
}

namespace
{
    // Shared body of the float and byte readers: convert supplies FromBytes for decoded pixels and
    // FromPixel for raw ones. A refused rectangle or format leaves out untouched, while compressed
    // data that cannot be decoded fills it with zeroes and still answers false.
    template<class Pixel, class Convert>
    bool ReadBlock(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
        int32_t blockHeight, Pixel* out, Convert convert)
    {
        if (blockWidth < 1 || blockHeight < 1)
        {
            ErrorString("Width and height must be positive");
            return false;
        }
        // The four tests run without stopping and each overwrites the message, so the last failure
        // is the one logged: x -1 with blockWidth 8 on width 4 reports -1 + 8 > 4, not -1 < 0.
        // failed only marks that there was one.
        const char* failed = nullptr;
        std::string message;
        if (x < 0)
            message = Format("Texture rectangle is out of bounds (%d < 0)", x), failed = "x";
        if (y < 0)
            message = Format("Texture rectangle is out of bounds (%d < 0)", y), failed = "y";
        if (int64_t(x) + blockWidth > width)
            message = Format("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width), failed = "w";
        if (int64_t(y) + blockHeight > height)
            message = Format("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height), failed = "h";
        if (failed != nullptr)
        {
            ErrorString(message.substr(0, 254).c_str());
            return false;
        }
        if (IsBlockCompressed(format))
        {
            DecompressedRegion region;
            // Decoded once for the whole block, not once per pixel. The index below subtracts the
            // region's origin, as the region may start before the requested corner.
            const bool decoded = DecompressImageRegion(region, data, width, height, format, x, y, blockWidth, blockHeight);
            for (int32_t j = 0; j < blockHeight; ++j)
                for (int32_t i = 0; i < blockWidth; ++i)
                {
                    const ColorRGBA32 c = (decoded && region.pixels != nullptr)
                        ? region.pixels[int64_t(y + j - region.y0) * region.width + (x + i - region.x0)]
                        : ColorRGBA32(0, 0, 0, 0);
                    out[int64_t(j) * blockWidth + i] = convert.FromBytes(c);
                }
            FreeDecompressedRegion(region);
            return decoded;
        }
        switch (format)
        {
            case 1: case 3: case 4: case 5: case 7: case 14: case 17: case 20: break;
            default: ErrorString(kReadUnsupported); return false;
        }
        for (int32_t j = 0; j < blockHeight; ++j)
            for (int32_t i = 0; i < blockWidth; ++i)
                out[int64_t(j) * blockWidth + i] = convert.FromPixel(PixelAt(data, width, x + i, y + j, format), format);
        return true;
    }

    struct ToFloat
    {
        ColorRGBAf FromBytes(const ColorRGBA32& c) const { return FromColor32(c); }
        ColorRGBAf FromPixel(const uint8_t* p, int32_t format) const
        {
            ColorRGBAf c;
            ReadPixelColor(p, format, c);
            return c;
        }
    };

    struct ToBytes
    {
        ColorRGBA32 FromBytes(const ColorRGBA32& c) const { return c; }
        ColorRGBA32 FromPixel(const uint8_t* p, int32_t format) const
        {
            ColorRGBA32 c(0, 0, 0, 0);
            ReadPixelColor32(p, format, c);
            return c;
        }
    };
}

bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, ColorRGBAf* out)
{
    return ReadBlock(data, width, height, format, x, y, blockWidth, blockHeight, out, ToFloat());
}

bool GetImagePixelBlock32(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t blockWidth,
    int32_t blockHeight, ColorRGBA32* out)
{
    return ReadBlock(data, width, height, format, x, y, blockWidth, blockHeight, out, ToBytes());
}

// Leaves out untouched for an empty image. A compressed format decodes a region on each call, and
// for PVRTC that is the whole level, so GetImagePixelBlock is the cheaper way to read many pixels.
void GetImagePixel(ColorRGBAf& out, const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap, int32_t x, int32_t y)
{
    if (width <= 0 || height <= 0)
        return;
    if (x < 0 || x >= width || y < 0 || y >= height)
    {
        x = WrapPixelCoordinate(x, width, wrap);
        y = WrapPixelCoordinate(y, height, wrap);
    }
    if (IsBlockCompressed(format))
    {
        DecompressedRegion region;
        const bool decoded = DecompressImageRegion(region, data, width, height, format, x, y, 1, 1);
        out = decoded && region.pixels != nullptr ? FromColor32(region.pixels[int64_t(y - region.y0) * region.width + (x - region.x0)])
                                                  : ColorRGBAf(0, 0, 0, 0);
        FreeDecompressedRegion(region);
        return;
    }
    ReadPixelColor(PixelAt(data, width, x, y, format), format, out);
}

void GetImagePixelBilinear(ColorRGBAf& out, const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap, float u,
    float v)
{
    if (width <= 0 || height <= 0)
        return;
    const float fxPos = u * float(width);
    const float fyPos = v * float(height);
    // The cast truncates towards zero, so a negative position is first lowered by almost one to
    // act as a floor: -0.5 gives -1 and a weight fx of 0.5. No half-texel offset is applied: u
    // 0.375 on width 4 gives 1.5, halfway between texels 1 and 2.
    const int32_t x0 = fxPos >= 0.0f ? int32_t(fxPos) : int32_t(fxPos - 0.99999994f);
    const int32_t y0 = fyPos >= 0.0f ? int32_t(fyPos) : int32_t(fyPos - 0.99999994f);
    const float fx = fxPos - float(x0);
    const float fy = fyPos - float(y0);
    ColorRGBAf c[4];
    const int32_t xs[4] = { x0, x0 + 1, x0, x0 + 1 };
    const int32_t ys[4] = { y0, y0, y0 + 1, y0 + 1 };
    // When the four texels need no wrapping, one block read decodes the data once, in the order xs
    // and ys list them. At an edge each texel is wrapped on its own, since neighbours may lie on
    // opposite sides of the image.
    if (IsBlockCompressed(format) && x0 >= 0 && x0 + 1 < width && y0 >= 0 && y0 + 1 < height)
        GetImagePixelBlock(data, width, height, format, x0, y0, 2, 2, c);
    else
        for (int k = 0; k < 4; ++k)
        {
            const int32_t x = WrapPixelCoordinate(xs[k], width, wrap);
            const int32_t y = WrapPixelCoordinate(ys[k], height, wrap);
            if (IsBlockCompressed(format))
                GetImagePixel(c[k], data, width, height, format, wrap, x, y);
            else
                ReadPixelColor(PixelAt(data, width, x, y, format), format, c[k]);
        }
    // Blends along x in both rows by fx, then between the rows by fy; the pointer to member lets
    // one formula serve the four channels. With fx 0.5 and fy 0 the result is the mean of c[0] and
    // c[1].
    auto mix = [&](float ColorRGBAf::*component) {
        return (c[0].*component * (1.0f - fx) + c[1].*component * fx) * (1.0f - fy) + (c[2].*component * (1.0f - fx) + c[3].*component * fx) * fy;
    };
    out = ColorRGBAf(mix(&ColorRGBAf::r), mix(&ColorRGBAf::g), mix(&ColorRGBAf::b), mix(&ColorRGBAf::a));
}
