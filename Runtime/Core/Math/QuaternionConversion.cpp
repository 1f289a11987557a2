// Quaternion <-> rotation matrix conversions.
#include "Runtime/Core/Math/QuaternionConversion.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
// Writes the nine rotation elements at r + stride * c.
void WriteRotation(const Quaternionf& q, float* m, int stride)
{
    // Nothing is normalised here: the formulas give a rotation only for a unit q.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // A quarter turn about z has z * z = w * z = 0.5, so the first column becomes (0, 1, 0): the x
    // axis lands on y.
    m[0] = 1.0f - 2.0f * (yy + zz);
    m[1] = 2.0f * (xy + wz);
    m[2] = 2.0f * (xz - wy);
    m[stride + 0] = 2.0f * (xy - wz);
    m[stride + 1] = 1.0f - 2.0f * (xx + zz);
    m[stride + 2] = 2.0f * (yz + wx);
    m[2 * stride + 0] = 2.0f * (xz + wy);
    m[2 * stride + 1] = 2.0f * (yz - wx);
    m[2 * stride + 2] = 1.0f - 2.0f * (xx + yy);
}

// The rotation element (r, c) read through an accessor, so both matrix sizes share one algorithm.
template<class Element>
Quaternionf RotationToQuaternion(Element m)
{
    float q[4]; // x, y, z, w
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    // For a rotation the trace is 4w² - 1, so this branch means |w| > 0.5 and the division by s is
    // well conditioned.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q[3] = s * 0.5f;
        // s was 2w and becomes 1 / (4w); each difference below is 4w times one component.
        s = 0.5f / s;
        q[0] = (m(2, 1) - m(1, 2)) * s;
        q[1] = (m(0, 2) - m(2, 0)) * s;
        q[2] = (m(1, 0) - m(0, 1)) * s;
    }
    else
    {
        // Start from the largest diagonal element, which keeps the square root away from zero.
        static const int kNext[3] = {1, 2, 0};
        // A half turn about y has the diagonal (-1, 1, -1): i becomes 1, s is 2, and the result is
        // (0, 1, 0, 0).
        int i = 0;
        if (m(1, 1) > m(0, 0))
            i = 1;
        if (m(2, 2) > m(i, i))
            i = 2;
        // i, j, k stay in cyclic order, which gives the difference for w its correct sign.
        int j = kNext[i];
        int k = kNext[j];
        float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q[3] = (m(k, j) - m(j, k)) * s;
        q[j] = (m(j, i) + m(i, j)) * s;
        q[k] = (m(k, i) + m(i, k)) * s;
    }
    Quaternionf result(q[0], q[1], q[2], q[3]);
    // Removes the length error left by rounding or a slightly non-orthonormal matrix.
    return result / Magnitude(result);
}
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out.m_Data, 3);
}

// All sixteen elements are written, so out's previous contents don't matter; SetTR and SetTRS rely
// on this.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out.m_Data, 4);
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
    out.m_Data[15] = 1.0f;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    return RotationToQuaternion([&m](int r, int c) { return m.Get(r, c); });
}

// Only the upper 3x3 is read, so translation has no effect, but scale must be removed beforehand.
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    return RotationToQuaternion([&m](int r, int c) { return m.Get(r, c); });
}
