// The polynomial trigonometry of the humanoid code. The joint conversions and the limb solver are
// defined on these approximations, not on the library functions, so that poses agree to float
// accuracy wherever they are evaluated.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kinetra
{
namespace math
{
    inline float CopySign(float magnitude, float sign) { return std::copysign(magnitude, sign); }

    // Nearest integer, ties to even: below 2^22, adding and taking away 1.5 × 2^23 leaves no
    // fraction bits, and the default rounding of the addition rounds ties to even. The same result
    // as nearbyint (up to the sign of a zero) without the library call on the angles the joints
    // meet; larger magnitudes take the library call.
    inline float Nearest(float x)
    {
        if (!(std::fabs(x) < 4194304.0f))
            return std::nearbyint(x);
        const float magic = 12582912.0f;
        return (x + magic) - magic;
    }

    inline float Atan2Approx(float a, float b)
    {
        const float absA = std::fabs(a);
        const float absB = std::fabs(b);
        float m = absA > absB ? absA : absB;
        m = m > 1.17549435e-38f ? m : 1.17549435e-38f;
        const float n = absA < absB ? absA : absB;
        const float r = n / m;
        float phi = r * (0.97056276f - 0.18951416f * r * r);
        if (absA > absB)
            phi = 1.5707964f - phi;
        if (b < 0.0f)
            phi = 3.1415927f - phi;
        return CopySign(phi, a);
    }

    inline float AsinApprox(float s)
    {
        const float u = std::fabs(s);
        const float root = 1.0f - u > 0.0f ? std::sqrt(1.0f - u) : 0.0f;
        const float phi = 1.57046f + root * (-1.57046f + 0.202755f * u - 0.0472596f * u * u);
        return CopySign(phi, s);
    }

    inline float AcosApprox(float x) { return 1.5707964f - AsinApprox(x); }

    namespace detail
    {
        inline float CyclePolynomial(float t)
        {
            const float t2 = t * t;
            return t * (6.2831855f - 41.283184f * t2 + 76.03546f * t2 * t2);
        }
    }

    inline float CosApprox(float h)
    {
        const float u = h * 0.15915494f;
        return detail::CyclePolynomial(0.25f - std::fabs(u - Nearest(u)));
    }

    inline float SinApprox(float h)
    {
        const float u = h * 0.15915494f - 0.25f;
        return detail::CyclePolynomial(0.25f - std::fabs(u - Nearest(u)));
    }

    // log2 from the float's exponent field and a cubic in its mantissa.
    inline float Log2Approx(float x)
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof(bits));
        const int32_t e = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127;
        const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
        float mantissa;
        std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
        const float f = mantissa - 1.0f;
        return static_cast<float>(e) + f * (1.4379071f + f * (-0.6322882f + f * 0.19438113f));
    }

    // 2^y with the power of two built directly in the exponent field, so y = -127 gives 0.
    inline float Exp2Approx(float y)
    {
        float floorY = std::floor(y);
        // Written so that a NaN lands on -127 too: the exponent field is built from it.
        floorY = floorY >= -127.0f ? (floorY > 127.0f ? 127.0f : floorY) : -127.0f;
        const float f = y - floorY;
        const uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(floorY) + 127) << 23;
        float power;
        std::memcpy(&power, &bits, sizeof(power));
        return power * (1.0f + 0.6822701f * f + 0.3177299f * f * f);
    }

    // x^4 for x in [0, 1].
    inline float Pow4Approx(float x)
    {
        float y = 4.0f * Log2Approx(x);
        y = y > -127.0f ? y : -127.0f;
        return Exp2Approx(y);
    }
}
}
