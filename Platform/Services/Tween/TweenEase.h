// Easing curves by the numeric code that data and callers pass.
#pragma once

#include <cstdint>

namespace Tween
{
    // 0-2 quadratic in, out, in-out; 3-5 cubic; 6-8 quartic; 9-11 quintic; 12-14 sine; 15-17
    // exponential; 18-20 circular; 21 linear; 23-25 bounce; 26-28 back. 22 has no curve.
    enum EaseCode : int32_t
    {
        kEaseQuadIn = 0,
        kEaseCubicIn = 3,
        kEaseCubicOut = 4,
        kEaseCubicInOut = 5,
        kEaseSineInOut = 14,
        kEaseExpoOut = 16,
        kEaseLinear = 21,
        kEaseBounceOut = 24,
        kEaseLastCode = 28,
    };

    constexpr int32_t kDefaultEase = kEaseExpoOut;

    // False for 22, negative codes and codes above 28, which run linear.
    bool IsKnownEase(int32_t code);

    // The curve of the code at t in [0, 1]: 0 at t = 0 and 1 at t = 1 for every code.
    float Ease(int32_t code, float t);
}
