// Matrix4x4f: sixteen floats stored column-major (element (r, c) at r + 4c), acting on column vectors;
// columns 0-2 are the images of the axes and column 3 the translation.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"

struct Matrix3x3f;
struct Quaternionf;

struct Matrix4x4f
{
    // A default matrix is the identity.
    float m_Data[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    Matrix4x4f() = default;

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    // M * (p, 1) without the division by w.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
            m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
            m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Upper 3x3 * v: a direction ignores the translation.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // M * (p, 1) divided by the resulting w; false (and the undivided point) when w is 0.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& v);
    Matrix4x4f& SetScale(const Vector3f& v);
    // In place M = M * S(v).
    Matrix4x4f& Scale(const Vector3f& v);
    // In place M = M * T(v).
    Matrix4x4f& Translate(const Vector3f& v);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetAxes(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    // Rows 0-2 = the axes: the inverse of an orthonormal basis.
    Matrix4x4f& SetAxesTransposed(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetAxesAndPosition(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    // Upper 3x3 = m, the rest of the identity.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& Transpose();
    // In place M = M * b; b may be this matrix.
    Matrix4x4f& MultiplyInto(const Matrix4x4f& b);

    // The full determinant, expanded in double precision.
    double GetDeterminant() const;
    // True when every element is within threshold of the identity's.
    bool IsIdentity(float threshold = kVectorEpsilon) const;

    // Projections map view space (looking down -z) to clip space with z in [-w, w].
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    // Off-centre perspective; a and b are the vertical bounds, giving m5 = 2 near / (a - b).
    Matrix4x4f& SetFrustum(float left, float right, float a, float b, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Serialized row by row as "e00", "e01", ... "e33" (element row r, column c is "e" r c), so the
    // stream order differs from the column-major storage.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kElementNames[16] = { "e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
            "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33" };
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[row + column * 4], kElementNames[row * 4 + column]);
        }
    }
    static const char* GetTypeString() { return "Matrix4x4f"; }
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");

// True when all sixteen elements differ by at most epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

// out = a * b for affine matrices: rows 0-2 computed, row 3 set to (0, 0, 0, 1). The inputs' bottom
// rows are ignored, so projective matrices need the full product. out may alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// out[i] = upper 3x3 of m * in[i].
void TransformDirectionArray(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
// The same on byte-strided arrays.
void TransformDirectionArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count);
// out[i] = m * (in[i], 1), w dropped.
void TransformPointArrayStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, size_t count);
