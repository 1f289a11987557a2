// The active colour space query and the sRGB component conversions.
#include "Runtime/Core/Color/ActiveColorSpace.h"

#include <cmath>

namespace
{
    ActiveColorSpaceQuery s_Query = nullptr;
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_Query = query;
}

int32_t GetActiveColorSpace()
{
    return s_Query != nullptr ? s_Query() : -1;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        // The stored exponent is this float, not 1 / 2.4.
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.45454547f);
}
