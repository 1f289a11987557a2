// Vector2f: two packed floats (x, y), used for texture coordinates, UI positions and rectangles.
#pragma once

#include <cmath>

// Holds a pair of floats with component-wise arithmetic and a few geometric helpers. Compound
// operators change the object and return it, while the free functions build new values from them.
// Indexing and GetPtr reach both components from the address of x, so the members must stay
// adjacent and in this order.
struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 or 1; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    // Exact comparison without tolerance: a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Serialized as "x", "y" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
    static const char* GetTypeString() { return "Vector2f"; }
};

static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& v) { return Vector2f(-v.x, -v.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// Skips the square root, which is enough for comparing lengths: (3, 4) gives 25 here and 5 from
// Magnitude.
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(Dot(v, v)); }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
// t is not clamped: going from 2 to 6, t = 1.5 gives 8.
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return from + (to - from) * t; }
