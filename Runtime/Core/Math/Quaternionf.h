// Quaternionf: a rotation as four packed floats (x, y, z, w), w last; products, rotation of vectors, Slerp.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Quaternionf
{
    // A default quaternion is the identity rotation, never the zero quaternion.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternionf Identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    // Serialized as "x", "y", "z", "w" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    static const char* GetTypeString() { return "Quaternionf"; }
};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats");

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Rotation product: (a * b) applies b first, then a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }

// Normalised q, or the identity when its length is below the vector epsilon.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float length = Magnitude(q);
    return length >= kVectorEpsilon ? q / length : Quaternionf::Identity();
}

// Rotates v by the unit quaternion q; the same values as multiplying by its rotation matrix.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Vector3f(
        (1.0f - 2.0f * (yy + zz)) * v.x + 2.0f * (xy - wz) * v.y + 2.0f * (xz + wy) * v.z,
        2.0f * (xy + wz) * v.x + (1.0f - 2.0f * (xx + zz)) * v.y + 2.0f * (yz - wx) * v.z,
        2.0f * (xz - wy) * v.x + 2.0f * (yz + wx) * v.y + (1.0f - 2.0f * (xx + yy)) * v.z);
}

// Rotation by angle radians about a unit axis.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// True when every component differs by at most epsilon (q and -q are not treated as equal).
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon
        && std::fabs(a.z - b.z) <= epsilon && std::fabs(a.w - b.w) <= epsilon;
}

// Spherical interpolation along the shorter arc; normalised linear interpolation when the rotations are close.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
