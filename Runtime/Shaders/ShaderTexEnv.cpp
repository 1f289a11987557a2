// The behaviour of texture environments: binding, default textures, scale and offset.
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTextureAccess.h"

namespace PassForge
{
    // Keeps what one texture property binds: the texture asked for, the one really used, and its
    // scale and offset. SetTexture resolves a default when given ID 0, and GetTextureBinding falls
    // back once more, by dimension, if that still left 0. SetScale and SetOffset only store their
    // values; SetUVScale combines them and writes the vector into the owning sheet, so it has to
    // run after them. A negative stOffset, as Init leaves it, means there is no vector to write.
    void TexEnv::Init(int32_t texture, float u, float v)
    {
        effectiveTextureID = texture;
        stOffset = -1;
        uvScale[0] = u;
        uvScale[1] = v;
    }

    void TexEnv::SetTexture(int32_t texture, int32_t textureDimension, const Texture* object, int32_t stOffsetBytes)
    {
        stOffset = stOffsetBytes;
        textureID = texture;
        // textureID keeps the 0 that was asked for; only effectiveTextureID takes the default.
        if (texture != 0)
        {
            effectiveTextureID = texture;
        }
        else if (defaultTextureName == -1)
        {
            effectiveTextureID = 0;
        }
        else if (static_cast<uint32_t>(defaultTextureName) > FastPropertyName::kIndexMask)
        {
            // An index above the mask carries flag bits and names a built-in texture slot; masking
            // leaves the slot number.
            const int32_t slot = static_cast<int32_t>(static_cast<uint32_t>(defaultTextureName) & FastPropertyName::kIndexMask);
            const BuiltinShaderParamValues& block = GetActiveBuiltinParamValues();
            effectiveTextureID = slot < kBuiltinTextureCount ? block.textures[slot].effectiveTextureID : 0;
        }
        else
        {
            // Stays 0 when there is no pass context or no such property, which leaves the choice
            // to GetTextureBinding.
            effectiveTextureID = 0;
            if (ShaderPassContext* context = GetShaderPassContextPtr())
            {
                FastPropertyName name;
                // The default name is stored as an index already, so no text is interned here.
                name.index = defaultTextureName;
                const int32_t offset = context->properties.FindPropertyOffset(name, kPropertyTexture);
                if (offset >= 0)
                    effectiveTextureID = context->properties.GetTextureAt(offset).texEnv->effectiveTextureID;
            }
        }
        dimension = textureDimension;
        uvScale[0] = uvScale[1] = 1.0f;

        ShaderTextureInfo info;
        // A mismatch is only logged, and the assignment above stands. A declared dimension of 5
        // accepts any texture, and a null object skips the check.
        if (GetShaderTextureInfo(object, info) && declaredDimension != 5 && declaredDimension != info.dimension)
            ErrorString(Format("Error assigning %s texture to %s texture property: Dimensions must match",
                GetTextureDimensionName(info.dimension), GetTextureDimensionName(declaredDimension)));
    }

    void TexEnv::SetScale(float x, float y)
    {
        // Snaps to exactly 1 only when both are within 1e-6 of it; (1, 2) is stored as given.
        if (std::fabs(x - 1.0f) <= 1e-6f && std::fabs(y - 1.0f) <= 1e-6f)
            x = y = 1.0f;
        scale[0] = x;
        scale[1] = y;
    }

    void TexEnv::SetOffset(float x, float y)
    {
        if (std::fabs(x) <= 1e-6f && std::fabs(y) <= 1e-6f)
            x = y = 0.0f;
        offset[0] = x;
        offset[1] = y;
    }

    void TexEnv::SetUVScale(float u, float v)
    {
        uvScale[0] = u;
        uvScale[1] = v;
        if (owner == nullptr)
            return;
        // For example, u, v = (0.5, 1), scale (2, 3) and offset (0.1, 0) write (1, 3, 0.1, 0).
        if (stOffset >= 0)
            owner->SetVectorAt(stOffset, Vector4f(u * scale[0], v * scale[1], offset[0], offset[1]));
        // Runs even when no vector was written, since the stored UV scale has changed.
        if (PropertySheetOwner* material = owner->GetOwner())
            material->SetPassCachesDirty();
    }

    int32_t TexEnv::GetTextureBinding(int32_t textureUnit, int32_t samplerIndex, GfxTextureParam& out)
    {
        if (effectiveTextureID == 0)
        {
            // An environment that accepts anything (or nothing declared) takes the 2D default.
            const int32_t defaultDimension = (declaredDimension == 0 || declaredDimension == 5) ? 2 : declaredDimension;
            // The default is stored, so later calls reuse it until the effective texture is set
            // again.
            effectiveTextureID = GetDefaultTextureID(defaultDimension);
            dimension = defaultDimension;
        }
        out.textureUnit = textureUnit;
        out.samplerIndex = samplerIndex;
        out.textureID = effectiveTextureID;
        return effectiveTextureID;
    }
}
