// From-to rotation after Moller and Hughes, "Efficiently building a matrix to rotate one vector to another".
#include "Runtime/Core/Math/FromToRotation.h"

#include <cmath>

namespace
{
constexpr double kParallelLimit = 0.999999;
constexpr double kAxisLimit = 0.000001;

inline float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void Cross3(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
}

void FromToRotation(const float from[3], const float to[3], float mtx[3][3])
{
    float e = Dot3(from, to);

    if (static_cast<double>(e) > kParallelLimit)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }

    if (static_cast<double>(e) < -kParallelLimit)
    {
        // Nearly opposite: the cross product is useless, so build a basis (from, up, left) and map it to
        // (-from, up, -left), a half turn about up.
        float left[3] = {0.0f, from[2], -from[1]}; // from x (1, 0, 0)
        if (static_cast<double>(Dot3(left, left)) < kAxisLimit)
        {
            // from is nearly the x axis; from x (0, 1, 0) is well conditioned instead.
            left[0] = -from[2];
            left[1] = 0.0f;
            left[2] = from[0];
        }
        float inverseLength = 1.0f / std::sqrt(Dot3(left, left));
        left[0] *= inverseLength;
        left[1] *= inverseLength;
        left[2] *= inverseLength;
        float up[3];
        Cross3(up, left, from);

        // N * M^T with M = (from, up, left) and N = (-from, up, -left): a symmetric matrix.
        for (int r = 0; r < 3; ++r)
            for (int c = r; c < 3; ++c)
            {
                float value = -from[r] * from[c] + up[r] * up[c] - left[r] * left[c];
                mtx[r][c] = value;
                mtx[c][r] = value;
            }
        return;
    }

    float v[3];
    Cross3(v, from, to);
    float h = (1.0f - e) / Dot3(v, v);
    mtx[0][0] = e + h * v[0] * v[0];
    mtx[0][1] = h * v[0] * v[1] - v[2];
    mtx[0][2] = h * v[0] * v[2] + v[1];
    mtx[1][0] = h * v[0] * v[1] + v[2];
    mtx[1][1] = e + h * v[1] * v[1];
    mtx[1][2] = h * v[1] * v[2] - v[0];
    mtx[2][0] = h * v[0] * v[2] - v[1];
    mtx[2][1] = h * v[1] * v[2] + v[0];
    mtx[2][2] = e + h * v[2] * v[2];
}
