// ColorRGBAf: a colour of four floats.
#pragma once

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBAf() = default;
    ColorRGBAf(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const ColorRGBAf& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const ColorRGBAf& other) const { return !(*this == other); }

    // Serialized as "r", "g", "b", "a" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
    static const char* GetTypeString() { return "ColorRGBA"; }
};
