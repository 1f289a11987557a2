// Texture decode values by usage mode.
#include "Runtime/Textures/TextureDecodeValues.h"

#include <cmath>

// The linear flag matters for usage 2 and 5 alone; the other modes give the same values in both
// colour spaces.
Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear)
{
    switch (usageMode)
    {
        case 1:
        case 7:
            return Vector4f(2.0f, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5:
            return linear ? Vector4f(34.493244f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
        case 4:
            return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default:
            return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

// Usage 4 and unlisted modes ignore the intensity and return the unscaled values.
Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool linear, float intensity)
{
    float i = intensity;
    // Standard sRGB curve, with a plain 2.2 power from 1 upwards. An intensity of 0.5 becomes
    // about 0.214, and 2 becomes about 4.59. The pieces meet at 1, which stays 1.
    if (linear && (usageMode == 0 || usageMode == 2 || usageMode == 5))
    {
        if (i <= 0.04045f)
            i = i / 12.92f;
        else if (i < 1.0f)
            i = std::pow((i + 0.055f) / 1.055f, 2.4f);
        else
            i = std::pow(i, 2.2f);
    }
    switch (usageMode)
    {
        case 0:
            return Vector4f(i, 0.01f, 0.0f, 0.0f);
        case 1:
        case 7:
            return Vector4f(2.0f * i, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5:
            return linear ? Vector4f(i * 34.493244f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f * i, 1.0f, 0.0f, 0.0f);
        case 4:
            return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default:
            return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
