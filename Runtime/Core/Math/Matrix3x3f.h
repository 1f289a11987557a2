// Matrix3x3f: nine floats stored column-major (element (r, c) at r + 3c), acting on column vectors.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;

struct Matrix3x3f
{
    // A default matrix is the identity.
    float m_Data[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    Vector3f GetColumn(int column) const { return Vector3f(m_Data + column * 3); }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Multiplies by the transpose, which is the inverse for a rotation.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(Dot(GetColumn(0), v), Dot(GetColumn(1), v), Dot(GetColumn(2), v));
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& scale);
    // In place M = M * S(scale): columns multiplied by the scale's components.
    Matrix3x3f& Scale(const Vector3f& scale);
    Matrix3x3f& SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    // Upper 3x3 of a 4x4 matrix.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& Transpose();
    // In place M = M * b; b may be this matrix.
    Matrix3x3f& MultiplyInto(const Matrix3x3f& b);

    // In place inverse through the general 4x4 inverse; false and a zero matrix when singular.
    bool Invert();
    // Inverse then transpose, in place (the matrix of normals); the transpose happens even when the inverse failed.
    bool InvertTranspose();

    // Rotation taking the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");

// out = a * b; out may alias a or b.
void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out);
