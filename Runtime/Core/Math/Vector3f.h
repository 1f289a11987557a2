// Vector3f: three packed floats (x, y, z), the engine's position, direction and scale type.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/MathConstants.h"

// Holds three floats with component-wise arithmetic, products, lengths and two ways to normalise.
// The length functions build on Dot, and the normalising ones build on Magnitude, so a change to
// Dot reaches them all. Pointer and index access run from the address of x and depend on the three
// members staying adjacent and in order.
struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats, so v must point to at least that many. Being explicit, it
    // keeps a bare float pointer from silently turning into a vector.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 to 2; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Exact comparison; use CompareApproximately for computed values that may differ by rounding.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    // Serialized as "x", "y", "z" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    static const char* GetTypeString() { return "Vector3f"; }
};

// Padding would break code that steps through arrays of these as plain floats, 12 bytes apart.
static_assert(sizeof(Vector3f) == 12, "Vector3f is three packed floats");

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1). Parallel vectors give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
// The squares are summed in float, so a component around 1e20 overflows to infinity although the
// length itself would fit.
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return from + (to - from) * t; }
// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
// 0). When a comparison involves NaN it is false and the component of b is taken.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Divides by the length; the caller guarantees a non-zero vector.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// Divides by the length, or returns fallback when the length is below the vector epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f())
{
    float length = Magnitude(v);
    // A NaN length fails this test too, so it also yields the fallback, which is the zero vector
    // by default.
    return length >= kVectorEpsilon ? v / length : fallback;
}

// True when every component differs by at most epsilon.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon)
{
    // The bound is inclusive, so epsilon 0 accepts equal finite values. NaN never matches, nor do
    // equal infinities, whose difference is NaN.
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
}
