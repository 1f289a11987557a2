// Matrix inversion with defined outputs on failure.
#include "Runtime/Core/Math/MatrixInverse.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
void SetZero16(float* out)
{
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
}
}

bool InvertMatrix4x4Full(const float* in, float* out)
{
    // Augmented rows [M | I]; row r holds the matrix's row r, read from column-major storage.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in[r + c * 4];
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }

    for (int column = 0; column < 4; ++column)
    {
        // Partial pivoting: the largest magnitude among the rows not yet used; ties keep the earlier row.
        int pivotRow = column;
        float pivotMagnitude = std::fabs(rows[column][column]);
        for (int r = column + 1; r < 4; ++r)
        {
            float magnitude = std::fabs(rows[r][column]);
            if (magnitude > pivotMagnitude)
            {
                pivotMagnitude = magnitude;
                pivotRow = r;
            }
        }
        // No tolerance: tiny but non-zero pivots still invert. A NaN pivot fails too rather than
        // reporting a matrix of NaNs as an inverse.
        if (!(pivotMagnitude > 0.0f))
        {
            SetZero16(out);
            return false;
        }
        if (pivotRow != column)
            for (int c = 0; c < 8; ++c)
            {
                float t = rows[column][c];
                rows[column][c] = rows[pivotRow][c];
                rows[pivotRow][c] = t;
            }

        float pivot = rows[column][column];
        for (int c = 0; c < 8; ++c)
            rows[column][c] /= pivot;

        for (int r = 0; r < 4; ++r)
        {
            if (r == column)
                continue;
            float factor = rows[r][column];
            if (factor == 0.0f)
                continue;
            for (int c = 0; c < 8; ++c)
                rows[r][c] -= factor * rows[column][c];
        }
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r + c * 4] = rows[r][c + 4];
    return true;
}

bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4Full(in.m_Data, out.m_Data);
}

bool InvertMatrix4x4Affine(const float* in, float* out)
{
#define IN(r, c) in[(r) + (c) * 4]
    // The six products of the rule of Sarrus, summed by sign so that cancellation happens only once.
    float positive = 0.0f;
    float negative = 0.0f;
    const float terms[6] = {
        IN(0, 0) * IN(1, 1) * IN(2, 2),
        IN(1, 0) * IN(2, 1) * IN(0, 2),
        IN(2, 0) * IN(0, 1) * IN(1, 2),
        -IN(2, 0) * IN(1, 1) * IN(0, 2),
        -IN(1, 0) * IN(0, 1) * IN(2, 2),
        -IN(0, 0) * IN(2, 1) * IN(1, 2),
    };
    for (float term : terms)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    float det = positive + negative;

    // Written so that a NaN determinant fails as well.
    float detSquared = det * det;
    if (!(static_cast<double>(detSquared) >= 1e-25))
    {
        SetZero16(out);
        return false;
    }

    // Column-major: inverse(r, c) = cofactor(c, r) / det.
    float inverse[9];
    inverse[0] = (IN(1, 1) * IN(2, 2) - IN(2, 1) * IN(1, 2)) / det;
    inverse[1] = -(IN(1, 0) * IN(2, 2) - IN(2, 0) * IN(1, 2)) / det;
    inverse[2] = (IN(1, 0) * IN(2, 1) - IN(2, 0) * IN(1, 1)) / det;
    inverse[3] = -(IN(0, 1) * IN(2, 2) - IN(2, 1) * IN(0, 2)) / det;
    inverse[4] = (IN(0, 0) * IN(2, 2) - IN(2, 0) * IN(0, 2)) / det;
    inverse[5] = -(IN(0, 0) * IN(2, 1) - IN(2, 0) * IN(0, 1)) / det;
    inverse[6] = (IN(0, 1) * IN(1, 2) - IN(1, 1) * IN(0, 2)) / det;
    inverse[7] = -(IN(0, 0) * IN(1, 2) - IN(1, 0) * IN(0, 2)) / det;
    inverse[8] = (IN(0, 0) * IN(1, 1) - IN(1, 0) * IN(0, 1)) / det;
    float tx = IN(0, 3), ty = IN(1, 3), tz = IN(2, 3);
#undef IN

    // Everything is read before out is written, so in and out may be the same matrix.
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out[r + c * 4] = inverse[r + c * 3];
        out[3 + c * 4] = 0.0f;
    }
    for (int r = 0; r < 3; ++r)
        out[12 + r] = -(inverse[r] * tx + inverse[r + 3] * ty + inverse[r + 6] * tz);
    out[15] = 1.0f;
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertMatrix4x4Affine(in.m_Data, out.m_Data);
}
