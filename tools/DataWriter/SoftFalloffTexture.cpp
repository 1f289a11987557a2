// The built-in spot-light cookie.
#include "tools/DataWriter/SoftFalloffTexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

float SoftFalloffValue(float u, float v)
{
    const float x = 2.0f * u - 1.0f;
    const float y = 2.0f * v - 1.0f;
    const float r = std::sqrt(x * x + y * y);
    // A smooth step from the centre to the circle, 0 outside it, so the clamped edge is black.
    const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

bool MakeSoftFalloffTexture(Texture2D& texture)
{
    if (!texture.InitTexture(kSoftFalloffSize, kSoftFalloffSize, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0))
        return false;
    ColorRGBA32 pixels[kSoftFalloffSize * kSoftFalloffSize];
    for (int32_t y = 0; y < kSoftFalloffSize; ++y)
        for (int32_t x = 0; x < kSoftFalloffSize; ++x)
        {
            // Samples at texel centres, which keeps the image symmetric: the first is 0.5 / 64 and
            // the last 63.5 / 64.
            const float value = SoftFalloffValue((float(x) + 0.5f) / float(kSoftFalloffSize), (float(y) + 0.5f) / float(kSoftFalloffSize));
            const uint8_t byte = uint8_t(std::lround(value * 255.0f));
            pixels[y * kSoftFalloffSize + x] = ColorRGBA32(byte, byte, byte, byte);
        }
    texture.SetPixels32(0, pixels, kSoftFalloffSize * kSoftFalloffSize);
    // The smaller levels derive from level 0, so this must follow SetPixels32.
    texture.RebuildMipMap();
    texture.SetWrapMode(kTexWrapClamp);
    return true;
}
