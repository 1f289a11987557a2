// The texture fields shader values read.
#include "Runtime/Shaders/ShaderTextureAccess.h"

#include "Runtime/Textures/Texture.h"

// Copies the texture fields that shader values need into a plain struct; a null texture gives
// false and leaves the struct untouched.
bool GetShaderTextureInfo(const Texture* texture, ShaderTextureInfo& info)
{
    if (texture == nullptr)
        return false;
    info.textureID = static_cast<int32_t>(texture->GetTextureID());
    info.dimension = texture->GetDimension();
    info.texelSizeX = texture->GetTexelSizeX();
    info.texelSizeY = texture->GetTexelSizeY();
    info.width = texture->GetDataWidth();
    info.height = texture->GetDataHeight();
    info.usageMode = texture->GetUsageMode();
    // Only a stored colour space of 1 counts as sRGB.
    info.srgb = texture->GetStoredColorSpace() == 1;
    return true;
}
