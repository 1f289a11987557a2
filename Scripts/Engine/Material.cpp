// The shader, material, sprite and sorting-layer classes' script members: plain wrappers, colours
// and rectangles crossing by reference through locals.
#include "Scripts/Engine/Material.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Carries script calls on shaders, materials, sprites and sorting layers into the engine.
    // PropertyToID is the link between the header and this code: the overloads that take a name
    // turn it into an ID there, then call the nameID versions defined here. Results come back
    // either as the call's return value or through a local that the call fills.
    int32_t Shader::PropertyToID(TarmicString* name) { return CallInternal<InternalCalls::Shader_PropertyToID>(name); }

    // Allocates the script object first, since Construct passes it to the engine as the material
    // to set up from source.
    Material* Material::New(Material* source)
    {
        Material* material = static_cast<Material*>(Tarmic::ObjectNew(Class()));
        material->Construct(source);
        return material;
    }

    void Material::Construct(Material* source) { CallInternal<InternalCalls::Material_Internal_CreateWithMaterial>(this, source); }
    Color Material::GetColor(int32_t nameID) { return CallInternal<InternalCalls::Material_GetColor>(this, nameID); }
    // The colour is this method's own copy, so the caller's value stays unchanged whatever the
    // call does with it.
    void Material::SetColor(int32_t nameID, Color color) { CallInternal<InternalCalls::Material_SetColor>(this, nameID, color); }
    Texture* Material::GetTexture(int32_t nameID) { return CallInternal<InternalCalls::Material_GetTexture>(this, nameID); }
    void Material::SetTexture(int32_t nameID, Texture* texture) { CallInternal<InternalCalls::Material_SetTexture>(this, nameID, texture); }
    void Material::SetFloat(int32_t nameID, float value) { CallInternal<InternalCalls::Material_SetFloat>(this, nameID, value); }
    bool Material::HasProperty(int32_t nameID) { return CallInternal<InternalCalls::Material_HasProperty>(this, nameID); }

    Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot)
    {
        // All seven arguments are given, which selects the longer overload and not this one again.
        // At 100 pixels per unit, a rectangle 200 pixels wide makes a sprite 2 units wide.
        return Create(texture, rect, pivot, 100.0f, 0u, SpriteMeshType::Tight, Vector4::get_zero());
    }

    Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType, Vector4 border)
    {
        return CallInternal<InternalCalls::Sprite_Create>(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border);
    }

    Bounds Sprite::get_bounds()
    {
        // Zeroed so that every field has a defined value before its reference is handed over. The
        // rectangle, border and minimum-size getters below do the same.
        Bounds value{};
        CallInternal<InternalCalls::Sprite_get_bounds>(this, value);
        return value;
    }

    Rect Sprite::get_rect()
    {
        Rect value{};
        CallInternal<InternalCalls::Sprite_get_rect>(this, value);
        return value;
    }

    Rect Sprite::get_textureRect()
    {
        Rect value{};
        CallInternal<InternalCalls::Sprite_get_textureRect>(this, value);
        return value;
    }

    Vector4 Sprite::get_border()
    {
        Vector4 value{};
        CallInternal<InternalCalls::Sprite_get_border>(this, value);
        return value;
    }

    float Sprite::get_pixelsPerUnit() { return CallInternal<InternalCalls::Sprite_get_pixelsPerUnit>(this); }
    Texture2D* Sprite::get_texture() { return CallInternal<InternalCalls::Sprite_get_texture>(this); }

    namespace Sprites
    {
        Vector4 DataUtility::GetInnerUV(Sprite* sprite) { return CallInternal<InternalCalls::DataUtility_GetInnerUV>(sprite); }
        Vector4 DataUtility::GetOuterUV(Sprite* sprite) { return CallInternal<InternalCalls::DataUtility_GetOuterUV>(sprite); }
        Vector4 DataUtility::GetPadding(Sprite* sprite) { return CallInternal<InternalCalls::DataUtility_GetPadding>(sprite); }

        Vector2 DataUtility::GetMinSize(Sprite* sprite)
        {
            Vector2 value{};
            // A border of left 4, bottom 6, right 8 and top 10 gives (12, 16).
            CallInternal<InternalCalls::DataUtility_Internal_GetMinSize>(sprite, value);
            return value;
        }
    }

    // A result of 0 does not tell an unknown ID from ID 0.
    int32_t SortingLayer::GetLayerValueFromID(int32_t id) { return CallInternal<InternalCalls::SortingLayer_GetLayerValueFromID>(id); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Shader)
TARMIC_DEFINE_TABLE(OrvixEngine::Material)
TARMIC_DEFINE_TABLE(OrvixEngine::Sprite)
TARMIC_DEFINE_TABLE(OrvixEngine::Sprites::DataUtility)
TARMIC_DEFINE_TABLE(OrvixEngine::SortingLayer)
