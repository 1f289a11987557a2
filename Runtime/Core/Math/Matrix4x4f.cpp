// Matrix4x4f construction, projections and array transforms.
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

namespace
{
// Column-major order, though the transpose of the identity reads the same; SetIdentity copies it
// and IsIdentity compares against it.
const float kIdentity4x4[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

// Both the undivided point and w are read from p before out is written, so p and out may be the
// same vector.
bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    Vector3f result = MultiplyPoint3(p);
    float w = m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15];
    // Only an exact zero is caught; a tiny or negative w still divides, so a point behind the
    // viewer comes out mirrored rather than rejected.
    if (w == 0.0f)
    {
        out = result;
        return false;
    }
    out = result / w;
    return true;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentity4x4, sizeof(m_Data));
    return *this;
}

// This clears element 15 too, so a builder starting from here has to write its own bottom row: 1
// in element 15 for an affine matrix, -1 in element 11 for a perspective one.
Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& value : m_Data)
        value = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& v)
{
    SetZero();
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    // All four rows are scaled, so the result is also right when the bottom row is not (0, 0, 0,
    // 1). Column 3 stays as it is because S(v) leaves the translation alone.
    for (int row = 0; row < 4; ++row)
    {
        m_Data[row] *= v.x;
        m_Data[row + 4] *= v.y;
        m_Data[row + 8] *= v.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Only column 3 is written and only columns 0-2 feed the sum, so no temporary is needed. Row 3
    // is included to keep w correct for projective matrices.
    for (int row = 0; row < 4; ++row)
        m_Data[row + 12] += m_Data[row] * v.x + m_Data[row + 4] * v.y + m_Data[row + 8] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    SetPosition(position);
    return *this;
}

// Builds T * R * S: a point is scaled first, then rotated, then moved.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    // Scaling column c by the scale's component c is R * S. Row 3 can be skipped because the
    // conversion has just set it to zeros there.
    for (int row = 0; row < 3; ++row)
    {
        m_Data[row] *= scale.x;
        m_Data[row + 4] *= scale.y;
        m_Data[row + 8] *= scale.z;
    }
    // This must follow the conversion, which zeroes column 3.
    SetPosition(position);
    return *this;
}

// Inverse of T * R is R^-1 * T(-position). The conjugate equals the inverse only for a unit
// quaternion, so rotation must have length one.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    // Translate multiplies on the right, so the negated position is rotated as well; position
    // itself therefore maps to the origin.
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetAxesAndPosition(Vector3f(0.0f, 0.0f, 0.0f), xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetAxesTransposed(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    const Vector3f* rows[3] = {&xAxis, &yAxis, &zAxis};
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) = rows[row]->x;
        Get(row, 1) = rows[row]->y;
        Get(row, 2) = rows[row]->z;
        Get(row, 3) = 0.0f;
    }
    m_Data[3] = m_Data[7] = m_Data[11] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    const Vector3f* columns[4] = {&xAxis, &yAxis, &zAxis, &position};
    for (int column = 0; column < 4; ++column)
    {
        m_Data[column * 4] = columns[column]->x;
        m_Data[column * 4 + 1] = columns[column]->y;
        m_Data[column * 4 + 2] = columns[column]->z;
        m_Data[column * 4 + 3] = 0.0f;
    }
    // The loop's last pass put 0 here along with the other bottom-row elements, so the 1 has to
    // come after it.
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    // Supplies the zeros and the 1 outside the upper 3x3; the loops then overwrite the rest. The
    // strides differ: element (1, 2) moves from index 7 to index 9.
    SetIdentity();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m_Data[row + column * 4] = m.m_Data[row + column * 3];
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Starting at row + 1 visits each off-diagonal pair once; a full sweep would swap every pair
    // back again.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
        {
            float t = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = t;
        }
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInto(const Matrix4x4f& b)
{
    // The product kernel must not write its inputs, and b may be this matrix.
    Matrix4x4f result;
    MultiplyMatrices4x4(this, &b, &result);
    CopyMatrix4x4(&result, this);
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    // Expansion by 2x2 minors of the top two and bottom two rows, all in double: entries around 1e4
    // give products near 1e16 whose differences a float would lose.
    double m[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);

    // s0..s5 are the minors of rows 0-1 for column pairs 01, 02, 03, 12, 13, 23.
    double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];

    // c5..c0 are the minors of rows 2-3 over the complementary columns, so s(i) pairs with c(5 -
    // i): s0 uses columns 0-1 and c5 columns 2-3.
    double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    // The signs follow the parity of each column pair and must stay matched to the order above.
    // For the identity only s0 * c5 = 1 is non-zero.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    // The negated comparison makes a NaN element count as a mismatch.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m_Data[i] - kIdentity4x4[i]) <= threshold))
            return false;
    return true;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    // Dividing by 360 converts to radians and halves in one step: 90 degrees gives pi / 4 and a
    // cotangent of 1.
    float halfAngle = fovYDegrees * kPI / 360.0f;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetZero();
    m_Data[0] = cotangent / aspect;
    m_Data[5] = cotangent;
    // Elements 10 and 14 map z = -zNear to -1 and z = -zFar to 1 after the division by w. With
    // near 1 and far 3 they are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    m_Data[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, the distance in front of the viewer.
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zFar * zNear / (zNear - zFar);
    return *this;
}

// Same depth mapping as SetPerspective, with one cotangent for both axes, which corresponds to an
// aspect of 1.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float a, float b, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (right - left);
    m_Data[5] = 2.0f * zNear / (a - b);
    // These column 2 terms shift the centre in proportion to depth and vanish for symmetric
    // bounds. With left 0, right 2 and near 1, elements 0 and 8 are both 1, so on the near plane x
    // = 0 maps to -1 and x = 2 to 1.
    m_Data[8] = (right + left) / (right - left);
    m_Data[9] = (a + b) / (a - b);
    m_Data[10] = -(zFar + zNear) / (zFar - zNear);
    m_Data[11] = -1.0f;
    m_Data[14] = -2.0f * zFar * zNear / (zFar - zNear);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    // The offsets centre each range: left 0 and right 4 give a scale of 0.5 and an offset of -1,
    // so x = 0 maps to -1 and x = 4 to 1.
    m_Data[12] = -(right + left) / (right - left);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    // With row 3 left at (0, 0, 0, 1), w stays 1 and depth is linear, unlike in the perspective
    // builders.
    m_Data[15] = 1.0f;
    return *this;
}

// The tolerance is absolute and inclusive. A NaN fails, and so do two equal infinities, since
// their difference is NaN.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const float* m = a.m_Data;
    // The product is collected here and copied at the end, so writing out cannot disturb a or b
    // when they alias it.
    float result[16];
    for (int column = 0; column < 4; ++column)
    {
        const float* bc = b.m_Data + column * 4;
        for (int row = 0; row < 3; ++row)
            result[column * 4 + row] = m[row] * bc[0] + m[row + 4] * bc[1] + m[row + 8] * bc[2];
        result[column * 4 + 3] = 0.0f;
    }
    // b's bottom row is taken as (0, 0, 0, 1), so a's translation enters column 3 only.
    for (int row = 0; row < 3; ++row)
        result[12 + row] += m[12 + row];
    result[15] = 1.0f;
    std::memcpy(out.m_Data, result, sizeof(result));
}

// Each result is computed before it is stored, so in and out may be the same array; partly
// overlapping arrays could overwrite inputs not yet read.
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    // Strides are in bytes, and bytes between output elements are left untouched, so one attribute
    // of an interleaved buffer can be transformed in place.
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        // Copying through a local avoids any alignment demand on the strided address.
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f p;
        std::memcpy(&p, src, sizeof(p));
        p = m.MultiplyPoint3(p);
        std::memcpy(dst, &p, sizeof(p));
    }
}
