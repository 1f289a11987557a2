// The PVRTC decoder: per pixel, the four blocks around it are unpacked into a local grid (only when
// they change), the two colours are interpolated bilinearly between the blocks' centres and blended
// by the pixel's modulation weight.
#include "Runtime/Image/PVRTCDecompressor.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/TextureFormat.h"

namespace
{
    const int kT0[4] = {0, 3, 5, 8};
    const int kT1[4] = {0, 4, 4, 8};

    bool IsPowerOfTwo(int value)
    {
        return value > 0 && (value & (value - 1)) == 0;
    }

    uint32_t ReadLE32(const uint8_t* p)
    {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // Bit i of by goes to bit 2i and bit i of bx to bit 2i + 1 for every 2^i below the smaller grid
    // side (n bits); the larger side's remaining coordinate bits follow from bit 2n.
    uint32_t Twiddle(uint32_t n, bool xIsLarger, uint32_t by, uint32_t bx)
    {
        uint32_t index = 0;
        for (uint32_t i = 0; i < n; ++i)
            index |= ((by >> i) & 1u) << (2 * i) | ((bx >> i) & 1u) << (2 * i + 1);
        const uint32_t rest = xIsLarger ? bx >> n : by >> n;
        return index | (rest << (2 * n));
    }

    struct Colour
    {
        int r, g, b, a;
    };

    void UnpackColours(uint32_t colourData, Colour& outA, Colour& outB)
    {
        const uint32_t ca = colourData & 0xFFFEu;
        if (ca & 0x8000u)
            outA = {int((ca >> 10) & 31), int((ca >> 5) & 31), int((ca & 0x1E) | ((ca & 0x1E) >> 4)), 15};
        else
        {
            const uint32_t b = (ca << 1) & 0x1E;
            outA = {int(((ca >> 7) & 0x1E) | ((ca >> 11) & 1)), int(((ca >> 3) & 0x1E) | ((ca >> 7) & 1)),
                int(b | (b >> 3)), int((ca >> 11) & 0xE)};
        }
        const uint32_t cb = colourData >> 16;
        if (cb & 0x8000u)
            outB = {int((cb >> 10) & 31), int((cb >> 5) & 31), int(cb & 31), 15};
        else
        {
            const uint32_t b = (cb << 1) & 0x1E;
            outB = {int(((cb >> 7) & 0x1E) | ((cb >> 11) & 1)), int(((cb >> 3) & 0x1E) | ((cb >> 7) & 1)),
                int(b | (b >> 4)), int((cb >> 11) & 0xE)};
        }
    }

    struct Block
    {
        Colour a, b;
        int mode;
    };

    // The four blocks around a pixel: their colours and, in an 8 x 2BW grid, every cell's stored
    // modulation value and its block's mode.
    struct LocalGrid
    {
        Block blocks[4]; // P, Q, R, S
        uint8_t value[8][16];
        uint8_t mode[8][16];
    };

    void UnpackBlock(const uint8_t* word, bool twoBpp, int blockWidth, int row0, int column0, LocalGrid& grid, Block& block)
    {
        const uint32_t modulation = ReadLE32(word);
        const uint32_t colourData = ReadLE32(word + 4);
        UnpackColours(colourData, block.a, block.b);
        block.mode = int(colourData & 1);
        int bit = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < blockWidth; ++x)
            {
                uint8_t value = 0;
                if (!twoBpp)
                {
                    value = uint8_t((modulation >> bit) & 3);
                    bit += 2;
                }
                else if (block.mode == 0)
                {
                    value = ((modulation >> bit) & 1) ? 3 : 0;
                    bit += 1;
                }
                else if (((x ^ y) & 1) == 0)
                {
                    value = uint8_t((modulation >> bit) & 3);
                    bit += 2;
                }
                grid.value[row0 + y][column0 + x] = value;
                grid.mode[row0 + y][column0 + x] = uint8_t(block.mode);
            }
    }
}

size_t GetPVRTCDataSize(int format, int width, int height)
{
    if (!IsPVRTCTextureFormat(format) || width <= 0 || height <= 0)
        return 0;
    const bool twoBpp = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const size_t blocksX = size_t(std::max(2, width / (twoBpp ? 8 : 4)));
    const size_t blocksY = size_t(std::max(2, height / 4));
    return blocksX * blocksY * 8;
}

bool DecodePVRTC(int format, int width, int height, const uint8_t* data, size_t dataSize, int rowPixels, uint8_t* out)
{
    if (!IsPVRTCTextureFormat(format))
        return false;
    if (height < 1 || width < 1)
        return true;
    // The wrapped neighbourhood masks coordinates with side - 1, and every block index must lie in data.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || data == nullptr || out == nullptr || rowPixels < width
        || dataSize < GetPVRTCDataSize(format, width, height))
        return false;

    const bool twoBpp = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const int bw = twoBpp ? 8 : 4;
    const uint32_t blocksX = uint32_t(std::max(2, width / bw));
    const uint32_t blocksY = uint32_t(std::max(2, height / 4));

    LocalGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    uint32_t twiddleBits = 0;
    while ((1u << twiddleBits) < std::min(blocksX, blocksY))
        ++twiddleBits;
    const bool xIsLarger = blocksY < blocksX;
    uint32_t currentX = ~0u, currentY = ~0u;
    // Per channel the values of P, Q, R and S, and the shift that brings the interpolation to 8 bits:
    // at 2 bpp colour right by 2 and alpha by 1, at 4 bpp colour by 1.
    int corner[8][4] = {};
    int shift[8];
    for (int k = 0; k < 8; ++k)
        shift[k] = (k & 3) == 3 ? (twoBpp ? 1 : 0) : (twoBpp ? 2 : 1);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = out + size_t(y) * size_t(rowPixels) * 4;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t bx = uint32_t(((x - bw / 2) & (width - 1)) / bw);
            const uint32_t by = uint32_t(((y - 2) & (height - 1)) / 4);
            // The neighbourhood changes every bw pixels along a row; only then are the words looked up.
            if (bx != currentX || by != currentY)
            {
                currentX = bx;
                currentY = by;
                const uint32_t bx1 = (bx + 1) & (blocksX - 1);
                const uint32_t by1 = (by + 1) & (blocksY - 1);
                const uint32_t words[4] = {Twiddle(twiddleBits, xIsLarger, by, bx), Twiddle(twiddleBits, xIsLarger, by, bx1),
                    Twiddle(twiddleBits, xIsLarger, by1, bx), Twiddle(twiddleBits, xIsLarger, by1, bx1)};
                static const int kRow[4] = {0, 0, 4, 4};
                const int column[4] = {0, bw, 0, bw};
                for (int i = 0; i < 4; ++i)
                {
                    Block& block = grid.blocks[i];
                    UnpackBlock(data + size_t(words[i]) * 8, twoBpp, bw, kRow[i], column[i], grid, block);
                    const int values[8] = {block.a.r, block.a.g, block.a.b, block.a.a, block.b.r, block.b.g, block.b.b, block.b.a};
                    for (int k = 0; k < 8; ++k)
                        corner[k][i] = values[k];
                }
            }
            const int v = (y & 3) | ((~y & 2) << 1);
            const int u = (x & (bw - 1)) | ((~x & (bw / 2)) << 1);

            int weight;
            bool punchThrough = false;
            const int value = grid.value[v][u];
            const int mode = grid.mode[v][u];
            if (!twoBpp)
            {
                if (mode == 0)
                    weight = kT0[value];
                else
                {
                    weight = kT1[value];
                    punchThrough = value == 2;
                }
            }
            else if (mode == 0 || ((u ^ v) & 1) == 0)
                weight = kT0[value];
            else
                weight = (kT0[grid.value[v - 1][u]] + kT0[grid.value[v + 1][u]] + kT0[grid.value[v][u - 1]]
                    + kT0[grid.value[v][u + 1]] + 2) / 4;

            // Channels 0-3: colour A's R, G, B, A; 4-7: colour B's.
            const int du = u - bw / 2, dv = v - 2;
            int colour[8];
            for (int k = 0; k < 8; ++k)
            {
                const int t1 = corner[k][0] * bw + du * (corner[k][1] - corner[k][0]);
                const int t2 = corner[k][2] * bw + du * (corner[k][3] - corner[k][2]);
                int c = (t1 * 4 + dv * (t2 - t1)) >> shift[k];
                colour[k] = (k & 3) == 3 ? c + (c >> 4) : c + (c >> 5);
            }
            uint8_t* pixel = row + size_t(x) * 4;
            for (int k = 0; k < 4; ++k)
                pixel[k] = uint8_t((colour[k] * 8 + weight * (colour[k + 4] - colour[k])) >> 3);
            if (punchThrough)
                pixel[3] = 0;
        }
    }
    return true;
}

bool DecodePVRTCImage(int format, int width, int height, const uint8_t* data, size_t dataSize, int rowPixels, uint8_t* out)
{
    return DecodePVRTC(format, width, height, data, dataSize, rowPixels, out);
}
