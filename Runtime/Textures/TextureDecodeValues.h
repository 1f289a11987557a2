// The four floats shaders use to decode a texture's texel values, by the texture's usage mode.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"

// Usage 1 and 7 (2, 0.01, 0, 0); 2 and 5 (5, 1, 0, 0) in gamma, (34.493244, 2.2, 0, 0) in linear;
// 4 (2, 0.01, -1, 0); any other (1, 0.01, 0, 0).
Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear);
// The same scaled by an intensity, which a linear project first converts from sRGB for usage 0, 2
// and 5.
Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool linear, float intensity);
