// Gradient lookups in 8-bit fixed point, and MinMaxGradient's defaults and fast forms.
#include "Runtime/Particles/MinMaxGradient.h"

#include <algorithm>

namespace
{
    const uint32_t kOpaqueWhite = 0xFFFFFFFFu;

    // Rounds to the nearest step: 0.5 becomes 32767.5 + 0.5, so 32768. Times outside [0, 1] stick
    // to the nearer end.
    inline uint32_t ToTime16(float t)
    {
        if (t > 1.0f)
            return 65535u;
        return uint32_t(std::max(t, 0.0f) * 65535.0f + 0.5f);
    }

    // k runs from 0 to 256, not 255, so that 256 yields exactly b. With a = 200, b = 100 and k =
    // 128 the product -12800 shifts to -50, giving 150.
    inline uint8_t BlendChannel(uint8_t a, uint8_t b, uint32_t k)
    {
        // Signed product, arithmetic shift: the result stays between a and b.
        return uint8_t(int32_t(a) + ((int32_t(b) - int32_t(a)) * int32_t(k) >> 8));
    }

    // Key i >= 1 with time at least t16 (clamped into the key range), and the 8-bit weight in its segment.
    bool FindKeySegment(const uint16_t* times, int count, uint32_t t16, int& outKey, uint32_t& outWeight)
    {
        // std::clamp needs low <= high, so the upper bound is raised to times[0] in case the last
        // key lies before the first.
        t16 = std::clamp<uint32_t>(t16, times[0], std::max<uint32_t>(times[0], times[count - 1]));
        for (int i = 1; i < count; ++i)
        {
            // Where two keys share a time, that exact time still yields the earlier key; the later
            // one takes over just after it.
            if (times[i] >= t16)
            {
                const uint32_t start = times[i - 1];
                // Coinciding keys would make the divisor zero.
                const uint32_t span = times[i] > start ? times[i] - start : 1;
                const uint32_t offset = t16 > start ? t16 - start : 0;
                outKey = i;
                // offset is at most 65535, so the product fits in 32 bits. Keys at 0 and 32768
                // with t16 = 8192 give 16384, then weight 64, a quarter.
                outWeight = std::min<uint32_t>(((offset * 65536u) / span) >> 8, 256u);
                return true;
            }
        }
        return false;
    }
}

ColorRGBA32 BlendColors(ColorRGBA32 a, ColorRGBA32 b, uint32_t k)
{
    return ColorRGBA32(BlendChannel(a.r, b.r, k), BlendChannel(a.g, b.g, k), BlendChannel(a.b, b.b, k), BlendChannel(a.a, b.a, k));
}

ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t)
{
    const uint32_t count = std::min<uint32_t>(gradient.count, OptimizedGradient::kMaxTimes);
    if (count < 2)
        return ColorRGBA32::FromUInt32(kOpaqueWhite);
    const uint32_t t16 = std::clamp(ToTime16(t), gradient.times[0], std::max(gradient.times[0], gradient.times[count - 1]));
    for (uint32_t i = 1; i < count; ++i)
    {
        if (gradient.times[i] >= t16)
        {
            const uint32_t offset = t16 > gradient.times[i - 1] ? t16 - gradient.times[i - 1] : 0;
            // reciprocals[i] belongs to the segment ending at key i and takes the place of a
            // division per lookup.
            const uint32_t k = uint32_t((uint64_t(offset) * gradient.reciprocals[i]) >> 16);
            return BlendColors(ColorRGBA32::FromUInt32(gradient.colors[i - 1]), ColorRGBA32::FromUInt32(gradient.colors[i]), k);
        }
    }
    return ColorRGBA32::FromUInt32(kOpaqueWhite);
}

ColorRGBA32 EvaluateGradient(const GradientNEW& gradient, float t)
{
    const uint32_t t16 = ToTime16(t);
    const int colorCount = std::min<int>(gradient.m_NumColorKeys, GradientNEW::kMaxKeys);
    const int alphaCount = std::min<int>(gradient.m_NumAlphaKeys, GradientNEW::kMaxKeys);
    ColorRGBA32 result(255, 255, 255, 255);
    int key = 0;
    uint32_t weight = 0;
    if (colorCount >= 2 && FindKeySegment(gradient.m_ColorTimes, colorCount, t16, key, weight))
        result = BlendColors(gradient.m_Keys[key - 1], gradient.m_Keys[key], weight);
    // Both time arrays index the same m_Keys, and the colour blend writes alpha too, so alpha must
    // come second to overwrite it. With fewer than two alpha keys the colour blend's alpha stays.
    if (alphaCount >= 2 && FindKeySegment(gradient.m_AlphaTimes, alphaCount, t16, key, weight))
        result.a = BlendChannel(gradient.m_Keys[key - 1].a, gradient.m_Keys[key].a, weight);
    return result;
}

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255)
    , maxColor(255, 255, 255, 255)
    , minMaxState(kMMGColor)
{
}

// outMin is left unwritten in the other states, so a caller must not rely on it there.
void MinMaxGradient::InitializeOptimized(OptimizedGradient& outMax, OptimizedGradient& outMin) const
{
    GradientNEW::BuildOptimized(maxGradient, outMax);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        GradientNEW::BuildOptimized(minGradient, outMin);
}

ColorRGBA32 MinMaxGradient::EvaluateTwoGradients(const MinMaxGradient& gradient, float t, uint32_t k)
{
    return BlendColors(EvaluateGradient(gradient.minGradient, t), EvaluateGradient(gradient.maxGradient, t), k);
}
