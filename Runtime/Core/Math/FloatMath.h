// Small scalar helpers used throughout the math library.
#pragma once

#include <cmath>

inline float Sqr(float value)
{
    return value * value;
}

inline float Clamp(float value, float minValue, float maxValue)
{
    return value < minValue ? minValue : (value > maxValue ? maxValue : value);
}

inline float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// True when a and b differ by at most epsilon.
inline bool CompareApproximately(float a, float b, float epsilon)
{
    return std::fabs(a - b) <= epsilon;
}
