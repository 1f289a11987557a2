// Matrix3x3f operations that are not on hot paths.
#include "Runtime/Core/Math/Matrix3x3f.h"

#include <cstring>

#include "Runtime/Core/Math/FromToRotation.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixInverse.h"

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    static const float kIdentity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(m_Data, kIdentity, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& value : m_Data)
        value = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

// Multiplies whole columns, which equals this * diag(scale): the scale acts on a vector before the
// existing matrix does. SetScale, by contrast, discards the old contents.
Matrix3x3f& Matrix3x3f::Scale(const Vector3f& scale)
{
    for (int row = 0; row < 3; ++row)
    {
        m_Data[row] *= scale.x;
        m_Data[row + 3] *= scale.y;
        m_Data[row + 6] *= scale.z;
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    SetColumn(0, xAxis);
    SetColumn(1, yAxis);
    SetColumn(2, zAxis);
    return *this;
}

// Storage is column by column, with a stride of 3 here and 4 in the source: element (1, 2) is read
// from index 9 and written to index 7. The fourth row and column are dropped.
Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m_Data[row + column * 3] = m.m_Data[row + column * 4];
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    float t;
    t = m_Data[1]; m_Data[1] = m_Data[3]; m_Data[3] = t;
    t = m_Data[2]; m_Data[2] = m_Data[6]; m_Data[6] = t;
    t = m_Data[5]; m_Data[5] = m_Data[7]; m_Data[7] = t;
    return *this;
}

void MultiplyMatrices3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out)
{
    // The product is built in a local array so that out may be the same object as a or b;
    // MultiplyInto depends on this.
    float result[9];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result[row + column * 3] = a.m_Data[row] * b.m_Data[column * 3]
                + a.m_Data[row + 3] * b.m_Data[column * 3 + 1]
                + a.m_Data[row + 6] * b.m_Data[column * 3 + 2];
    std::memcpy(out.m_Data, result, sizeof(result));
}

Matrix3x3f& Matrix3x3f::MultiplyInto(const Matrix3x3f& b)
{
    MultiplyMatrices3x3(*this, b, *this);
    return *this;
}

// Widens to 4x4 to reuse the general inverse. The matrix is overwritten even when the result is
// false, so a caller that needs the old values must keep a copy.
bool Matrix3x3f::Invert()
{
    Matrix4x4f wide;
    wide.FromMatrix3x3(*this);
    bool success = InvertMatrix4x4Full(wide.m_Data, wide.m_Data);
    FromMatrix4x4(wide);
    return success;
}

// Transposes whether or not the inversion succeeded.
bool Matrix3x3f::InvertTranspose()
{
    bool success = Invert();
    Transpose();
    return success;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float rowMajor[3][3];
    FromToRotation(from.GetPtr(), to.GetPtr(), rowMajor);
    // FromToRotation writes row by row while m_Data is stored by columns. A plain memory copy
    // would give the transpose, which is the opposite rotation.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = rowMajor[row][column];
    return *this;
}
