// The clip mask texture and the clip material, made once.
#include "Runtime/IMGUIModule/GUIClipMaterial.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture2D.h"

using Orvix::Material;

namespace
{
    // CalculateGUIClipTextureMatrix has 1/16 and 14/16 of this size written in, so the two must
    // change together.
    constexpr int32_t kMaskSize = 16;
    // Hidden, not saved, not unloaded with the scene.
    constexpr uint32_t kBuiltinHideFlags = 61;
    constexpr int32_t kPointFilter = 0;
    constexpr int32_t kClampWrap = 1;

    // Instance IDs are kept instead of pointers and are looked up on each use; 0 stands for
    // nothing made yet.
    int32_t s_MaterialID = 0;
    int32_t s_MaskID = 0;

    Texture2D* CreateMask()
    {
        Texture2D* mask = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        if (mask == nullptr)
            return nullptr;
        mask->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mask->SetHideFlags(kBuiltinHideFlags);
        mask->SetName("OrvixGUIClip");
        if (!mask->InitTexture(kMaskSize, kMaskSize, kTexFormatAlpha8, 0, 1, -1, 0))
            return mask;
        uint8_t* pixels = mask->GetTexData()->GetData();
        for (int32_t y = 0; y < kMaskSize; ++y)
            for (int32_t x = 0; x < kMaskSize; ++x)
            {
                // The one-texel frame is what cuts the drawing: inside the clip rect the shader
                // reads 255, outside it 0.
                const bool border = x == 0 || y == 0 || x == kMaskSize - 1 || y == kMaskSize - 1;
                pixels[y * kMaskSize + x] = border ? 0 : 255;
            }
        mask->UpdateImageDataDontTouchMipmap();
        // Point filtering keeps the step between 255 and 0 hard instead of blending it across a
        // texel.
        mask->SetFilterMode(kPointFilter);
        // Clamping makes coordinates beyond the mask read its border texel, so everything far
        // outside the rect gets 0 as well. A repeating mask would let drawing show again further
        // out.
        mask->SetWrapMode(kClampWrap);
        return mask;
    }
}

Material* GetGUIClipMaterial()
{
    if (Material* material = dynamic_cast<Material*>(Object::IDToPointer(s_MaterialID)))
    {
        // The global sheet may have been reset since (a level load clears it).
        static const FastPropertyName kClipTexture = MakePropertyName("_GUIClipTexture");
        // The mask is fetched through its getter, which makes a new one if the remembered ID no
        // longer finds it.
        SetGlobalTextureProperty(GetGUIClipMask(), kClipTexture.index);
        return material;
    }
    BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
    Shader* shader = lookup != nullptr ? dynamic_cast<Shader*>(lookup(Shader::kClassID, "Internal-GUITextureClip.shader")) : nullptr;
    if (shader == nullptr)
        return nullptr;
    // The mask comes before the material, so a failure here leaves no material remembered without
    // its mask and the next call starts over.
    Texture2D* mask = GetGUIClipMask();
    if (mask == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kBuiltinHideFlags);
    s_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    static const FastPropertyName kClipTexture = MakePropertyName("_GUIClipTexture");
    SetGlobalTextureProperty(mask, kClipTexture.index);
    return material;
}

Texture2D* GetGUIClipMask()
{
    if (Texture2D* mask = dynamic_cast<Texture2D*>(Object::IDToPointer(s_MaskID)))
        return mask;
    Texture2D* mask = CreateMask();
    // A failed creation stores 0, so the next call tries again.
    s_MaskID = mask != nullptr ? mask->GetInstanceID() : 0;
    return mask;
}
