// What the shader values read of textures, behind plain values: the texture library's ID type
// differs from the device's, so only one source file (ShaderTextureAccess.cpp) sees textures.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"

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

// The HDR decode vector of a texture usage mode; usage 0 without the linear flag is (1, 0.01, 0, 0).
Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear);

// The built-in default texture of a dimension (2D, 3D, cube), installed by the textures' device
// start-up; 0 while none is installed.
typedef int32_t (*DefaultTextureIDQuery)(int32_t dimension);
void SetDefaultTextureIDQuery(DefaultTextureIDQuery query);
int32_t GetDefaultTextureID(int32_t dimension);
