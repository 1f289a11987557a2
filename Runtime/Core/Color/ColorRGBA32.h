// ColorRGBA32: four bytes r, g, b, a in memory order; as a little-endian word 0xAABBGGRR.
#pragma once

#include <cstdint>

struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorRGBA32() = default;
    ColorRGBA32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    // The word form, independent of the host's byte order.
    static ColorRGBA32 FromUInt32(uint32_t word)
    {
        return ColorRGBA32(static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24));
    }
    uint32_t AsUInt32() const
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

    bool operator==(const ColorRGBA32& other) const { return AsUInt32() == other.AsUInt32(); }
    bool operator!=(const ColorRGBA32& other) const { return !(*this == other); }

    // Serialized as one "rgba" word, so the bytes r, g, b, a stand in that order in a little-endian
    // stream and a byte-swapping read puts them back.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        uint32_t rgba = AsUInt32();
        transfer.Transfer(rgba, "rgba");
        *this = FromUInt32(rgba);
    }
    static const char* GetTypeString() { return "ColorRGBA"; }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is stored as four bytes");
