// The half tables: every half's float bits, and the sign-and-exponent bits of a half per float
// sign and exponent for the exponents a normal half can hold.
#include "Runtime/Image/HalfFloat.h"

#include <cstring>

namespace
{
    uint32_t HalfBitsToFloatBits(uint32_t half)
    {
        const uint32_t sign = (half & 0x8000u) << 16;
        uint32_t exponent = (half >> 10) & 0x1Fu;
        uint32_t mantissa = half & 0x3FFu;
        if (exponent == 0x1F)
            return sign | 0x7F800000u | (mantissa << 13);
        if (exponent == 0)
        {
            if (mantissa == 0)
                return sign;
            // A denormal half is a normal float: shift the mantissa up to its leading bit.
            exponent = 113;
            while ((mantissa & 0x400u) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            return sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
        }
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    }

    struct HalfTables
    {
        uint32_t halfToFloat[65536];
        uint16_t exponentBits[512]; // index: sign << 8 | float exponent

        HalfTables()
        {
            for (uint32_t h = 0; h < 65536; ++h)
                halfToFloat[h] = HalfBitsToFloatBits(h);
            for (uint32_t i = 0; i < 512; ++i)
            {
                const uint32_t e = i & 0xFF;
                const uint32_t sign = (i >> 8) << 15;
                exponentBits[i] = (e >= 113 && e <= 141) ? static_cast<uint16_t>(sign | ((e - 112) << 10)) : 0;
            }
        }
    };

    // Function-local: thread-safe on first use and complete before any static initialiser's image work.
    const HalfTables& GetHalfTables()
    {
        static const HalfTables s_Tables;
        return s_Tables;
    }

    // Exponents the table does not cover: subnormal results, infinities, NaNs and overflow.
    uint16_t FloatToHalfSlow(uint32_t sign, int32_t e, uint32_t m)
    {
        if (e < 102)
            return 0;
        if (e <= 112)
        {
            uint32_t t = (m | 0x800000u) >> (113 - e);
            if (t & 0x1000u)
                t += 0x2000u;
            return static_cast<uint16_t>(sign | (t >> 13));
        }
        if (e == 255)
            return static_cast<uint16_t>(sign | 0x7C00u | (m >> 13));
        if (m & 0x1000u)
        {
            m += 0x2000u;
            if (m & 0x800000u)
            {
                m = 0;
                ++e;
            }
        }
        if (e - 112 > 30)
            return static_cast<uint16_t>(sign | 0x7C00u);
        return static_cast<uint16_t>(sign | (uint32_t(e - 112) << 10) | (m >> 13));
    }
}

uint16_t FloatToHalfRounded(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0;
    const uint32_t signIndex = bits >> 31;
    const int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF);
    const uint32_t m = bits & 0x7FFFFFu;
    const uint16_t entry = GetHalfTables().exponentBits[(signIndex << 8) | uint32_t(e)];
    if (entry != 0)
        return static_cast<uint16_t>(entry + ((m + 0x1000u) >> 13));
    return FloatToHalfSlow(signIndex << 15, e, m);
}

float HalfToFloat(uint16_t half)
{
    const uint32_t bits = GetHalfTables().halfToFloat[half];
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
