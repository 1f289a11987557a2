// Rectf: a rectangle as x, y, width and height (four packed floats).
#pragma once

struct Rectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMin() const { return x; }
    float GetYMin() const { return y; }
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    // Half-open: the right and top edges are outside.
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }

    // Serialized as "x", "y", "width", "height" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
    static const char* GetTypeString() { return "Rectf"; }
};

static_assert(sizeof(Rectf) == 16, "Rectf is four packed floats");
