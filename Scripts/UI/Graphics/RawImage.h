// The graphic that draws any texture (render textures, downloaded pictures) as one rectangle showing
// the part of the texture its UV rectangle chooses.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Graphics/Masking.h"

namespace OrvixEngine::UI
{
    struct RawImage : ClippableGraphic
    {
        TARMIC_CLASS(RawImage, ClippableGraphic, "OrvixEngine.UI", "RawImage")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &RawImage::ComponentMenu)
        TARMIC_FIELD(Texture*, m_Texture, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &RawImage::FormerTexture)
        TARMIC_FIELD(Rect, m_UVRect, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_mainTexture, Tarmic::kOverride)
        TARMIC_METHOD(get_texture)
        TARMIC_METHOD(set_texture)
        TARMIC_METHOD(get_uvRect)
        TARMIC_METHOD(set_uvRect)
        TARMIC_METHOD(SizeToNative, Tarmic::kOverride)
        TARMIC_METHOD_OVERLOAD(OnPopulateMesh, Tarmic::kOverride, void (RawImage::*)(VertexHelper*))

        void Construct();
        // The texture, else the material's main texture, else the white texture.
        Texture* get_mainTexture();
        Texture* get_texture() { return m_Texture; }
        void set_texture(Texture* value);
        Rect get_uvRect() { return m_UVRect; }
        void set_uvRect(Rect value);
        // The size of the chosen part of the texture, in whole pixels; the rect's own change marks it.
        void SizeToNative();
        void OnPopulateMesh(VertexHelper* builder);

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerTexture(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::RawImage)
