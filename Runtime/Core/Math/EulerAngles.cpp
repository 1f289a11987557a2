// Conversions between Euler angles, rotation matrices and quaternions.
#include "Runtime/Core/Math/EulerAngles.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
constexpr float kGimbalLimit = 0.999f;
constexpr float kWrapLow = -0.0001f;
constexpr float kWrapHigh = 6.2830853f; // 2 pi - 1e-4
constexpr float kLookingDown = 4.712389f; // 3 pi / 2

// Moves an angle by one full turn when it lies outside [-1e-4, 2 pi - 1e-4]; angles just below zero
// stay put, so a rotation of exactly zero does not become 2 pi.
float WrapAngle(float angle)
{
    if (angle < kWrapLow)
        return angle + kTwoPI;
    if (angle > kWrapHigh)
        return angle - kTwoPI;
    return angle;
}
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out)
{
    const float m7 = m.m_Data[7]; // row 1, column 2: -sin(x)
    if (m7 < kGimbalLimit && m7 > -kGimbalLimit)
    {
        out.x = WrapAngle(std::asin(-m7));
        out.y = WrapAngle(std::atan2(m.m_Data[6], m.m_Data[8]));
        out.z = WrapAngle(std::atan2(m.m_Data[1], m.m_Data[4]));
        return true;
    }
    if (m7 >= kGimbalLimit)
    {
        out.x = kLookingDown;
        out.y = WrapAngle(std::atan2(-m.m_Data[3], m.m_Data[0]));
        out.z = 0.0f;
        return false;
    }
    // m7 <= -0.999; NaN input also ends up here and gives NaN angles.
    out.x = kHalfPI;
    out.y = WrapAngle(std::atan2(m.m_Data[3], m.m_Data[0]));
    out.z = 0.0f;
    return false;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return (qy * qx) * qz;
}
