// What the shader values read of textures, behind plain values: the texture library's ID type
// differs from the device's, so only one source file (ShaderTextureAccess.cpp) sees textures.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TextureDecodeValues.h"

class Texture;

struct ShaderTextureInfo
{
    int32_t textureID;
    int32_t dimension;
    float texelSizeX;
    float texelSizeY;
    int32_t width;
    int32_t height;
    int32_t usageMode;
    // The texels are sRGB-encoded.
    bool srgb;
};

// False (info untouched) for null.
bool GetShaderTextureInfo(const Texture* texture, ShaderTextureInfo& info);
