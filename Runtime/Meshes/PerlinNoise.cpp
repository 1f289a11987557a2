// Gradient noise in single precision, operation by operation as written (see CMakeLists.txt).
#include "Runtime/Meshes/PerlinNoise.h"

#include <cmath>

#define ORVIX_PERLIN_PERMUTATION                                                                                    \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37,    \
    240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177,   \
    33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146,    \
    158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25,   \
    63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,  \
    109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206,  \
    59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,    \
    101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, \
    97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49,     \
    192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93,     \
    222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180

const int32_t kPerlinPermutation[512] = { ORVIX_PERLIN_PERMUTATION, ORVIX_PERLIN_PERMUTATION };

#undef ORVIX_PERLIN_PERMUTATION

namespace
{
    // 2^31: the first value that no longer converts to int32.
    const float kFirstUnconvertible = 2147483648.0f;

    // |v| as a lattice coordinate: non-finite values become 0 (a lattice point, raw value 0), values
    // past int32 are reduced modulo the 256-unit period, which keeps their noise value.
    inline float LatticeCoordinate(float v)
    {
        if (!std::isfinite(v))
            return 0.0f;
        v = std::fabs(v);
        if (v >= kFirstUnconvertible)
            v = std::fmod(v, 256.0f);
        return v;
    }

    inline float Fade(float t)
    {
        return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
    }

    inline float Lerp(float t, float a, float b)
    {
        return a + t * (b - a);
    }

    // The gradient of a hash h at (x, y), from h & 15 alone: a is x for h < 8, else y; b is y for
    // h < 4, x for 12 and 14, else 0; the result is a and b, each negated by bits 0 and 1 of h. As
    // coefficients of x and y, so the lookup has no branches; multiplying by 1, -1 or 0 is exact.
    struct GradientCoefficients
    {
        float x;
        float y;
    };

    constexpr GradientCoefficients MakeCoefficients(int32_t h)
    {
        const float signA = (h & 1) != 0 ? -1.0f : 1.0f;
        const float signB = (h & 2) != 0 ? -1.0f : 1.0f;
        const bool aIsX = h < 8;
        const float bOnX = (h == 12 || h == 14) ? signB : 0.0f;
        const float bOnY = h < 4 ? signB : 0.0f;
        return { (aIsX ? signA : 0.0f) + bOnX, (aIsX ? 0.0f : signA) + bOnY };
    }

    constexpr GradientCoefficients kGradients[16] = { MakeCoefficients(0), MakeCoefficients(1), MakeCoefficients(2),
        MakeCoefficients(3), MakeCoefficients(4), MakeCoefficients(5), MakeCoefficients(6), MakeCoefficients(7), MakeCoefficients(8),
        MakeCoefficients(9), MakeCoefficients(10), MakeCoefficients(11), MakeCoefficients(12), MakeCoefficients(13),
        MakeCoefficients(14), MakeCoefficients(15) };

    inline float Gradient(int32_t hash, float x, float y)
    {
        const GradientCoefficients& g = kGradients[hash & 15];
        return g.x * x + g.y * y;
    }
}

float PerlinNoise(float x, float y)
{
    x = LatticeCoordinate(x);
    y = LatticeCoordinate(y);
    const int32_t cellX = static_cast<int32_t>(x);
    const int32_t cellY = static_cast<int32_t>(y);
    const float fx = x - static_cast<float>(cellX);
    const float fy = y - static_cast<float>(cellY);
    const float u = Fade(fx < 1.0f ? fx : 1.0f);
    const float v = Fade(fy < 1.0f ? fy : 1.0f);

    const int32_t* p = kPerlinPermutation;
    const int32_t xi = cellX & 255;
    const int32_t yi = cellY & 255;
    const int32_t a = p[xi];
    const int32_t b = p[xi + 1];
    const int32_t h00 = p[p[a + yi]];
    const int32_t h10 = p[p[b + yi]];
    const int32_t h01 = p[p[a + yi + 1]];
    const int32_t h11 = p[p[b + yi + 1]];

    const float g00 = Gradient(h00, fx, fy);
    const float g10 = Gradient(h10, fx - 1.0f, fy);
    const float g01 = Gradient(h01, fx, fy - 1.0f);
    const float g11 = Gradient(h11, fx - 1.0f, fy - 1.0f);
    return Lerp(v, Lerp(u, g00, g10), Lerp(u, g01, g11));
}

float PerlinNoiseScriptValue(float x, float y)
{
    return (PerlinNoise(x, y) + 0.69f) / 1.483f;
}
