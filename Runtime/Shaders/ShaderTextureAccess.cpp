// The texture fields shader values read, the HDR decode values and the default-texture query.
#include "Runtime/Shaders/ShaderTextureAccess.h"

#include "Runtime/Textures/Texture.h"

namespace
{
    DefaultTextureIDQuery s_DefaultTextureQuery = nullptr;
}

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
    info.srgb = texture->GetStoredColorSpace() == 1;
    return true;
}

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

void SetDefaultTextureIDQuery(DefaultTextureIDQuery query)
{
    s_DefaultTextureQuery = query;
}

int32_t GetDefaultTextureID(int32_t dimension)
{
    return s_DefaultTextureQuery != nullptr ? s_DefaultTextureQuery(dimension) : 0;
}
