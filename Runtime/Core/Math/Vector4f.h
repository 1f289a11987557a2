// Vector4f: four packed floats (x, y, z, w), for homogeneous points, planes and shader vectors.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// Holds four floats with the arithmetic that homogeneous coordinates need. The operators treat w
// like the other components, so adding two points with w = 1 gives w = 2. Pointer and index access
// run from the address of x and rely on the member order.
struct Vector4f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // Extends a vector with an explicit w: 1 lets a 4x4 matrix translate it as a point, 0 keeps it
    // a direction.
    Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 to 3; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    // Serialized as "x", "y", "z", "w" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    static const char* GetTypeString() { return "Vector4f"; }
};

static_assert(sizeof(Vector4f) == 16, "Vector4f is four packed floats");

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
// Includes w, so plane (0, 1, 0, -2) with point (0, 5, 0, 1) gives 5 - 2 = 3.
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
