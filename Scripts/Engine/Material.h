// OrvixEngine.Shader, Material, Sprite, Sprites.DataUtility and SortingLayer: shader property IDs,
// material values by name or ID, sprites made and read by scripts and the UI's sprite data.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct Shader : Object
    {
        TARMIC_CLASS(Shader, Object, "OrvixEngine", "Shader", Tarmic::kTypeSealed)
        TARMIC_METHOD(PropertyToID)

        // The same ID for the same name for the life of the process; -1 for null.
        static int32_t PropertyToID(TarmicString* name);
    };

    struct Material : Object
    {
        TARMIC_CLASS(Material, Object, "OrvixEngine", "Material")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_color)
        TARMIC_METHOD(set_color)
        TARMIC_METHOD(get_mainTexture)
        TARMIC_METHOD(set_mainTexture)
        TARMIC_METHOD_OVERLOAD(GetColor, Tarmic::kMethodPublic, Color (Material::*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetColor, Tarmic::kMethodPublic, Color (Material::*)(int32_t))
        TARMIC_METHOD_OVERLOAD(SetColor, Tarmic::kMethodPublic, void (Material::*)(TarmicString*, Color))
        TARMIC_METHOD_OVERLOAD(SetColor, Tarmic::kMethodPublic, void (Material::*)(int32_t, Color))
        TARMIC_METHOD_OVERLOAD(GetTexture, Tarmic::kMethodPublic, Texture* (Material::*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetTexture, Tarmic::kMethodPublic, Texture* (Material::*)(int32_t))
        TARMIC_METHOD_OVERLOAD(SetTexture, Tarmic::kMethodPublic, void (Material::*)(TarmicString*, Texture*))
        TARMIC_METHOD_OVERLOAD(SetTexture, Tarmic::kMethodPublic, void (Material::*)(int32_t, Texture*))
        TARMIC_METHOD_OVERLOAD(SetFloat, Tarmic::kMethodPublic, void (Material::*)(TarmicString*, float))
        TARMIC_METHOD_OVERLOAD(SetFloat, Tarmic::kMethodPublic, void (Material::*)(int32_t, float))
        TARMIC_METHOD(SetInt)
        TARMIC_METHOD_OVERLOAD(HasProperty, Tarmic::kMethodPublic, bool (Material::*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(HasProperty, Tarmic::kMethodPublic, bool (Material::*)(int32_t))

        // The material system's main colour and main texture properties.
        static constexpr const char* kMainColorName = "_Color";
        static constexpr const char* kMainTextureName = "_MainTex";

        // new Material(source): a copy with the source's shader and property values.
        static Material* New(Material* source);
        void Construct(Material* source);

        Color get_color() { return GetColor(Tarmic::StringNewUTF8(kMainColorName)); }
        void set_color(Color value) { SetColor(Tarmic::StringNewUTF8(kMainColorName), value); }
        Texture* get_mainTexture() { return GetTexture(Tarmic::StringNewUTF8(kMainTextureName)); }
        void set_mainTexture(Texture* value) { SetTexture(Tarmic::StringNewUTF8(kMainTextureName), value); }
        Color GetColor(TarmicString* propertyName) { return GetColor(Shader::PropertyToID(propertyName)); }
        Color GetColor(int32_t nameID);
        void SetColor(TarmicString* propertyName, Color color) { SetColor(Shader::PropertyToID(propertyName), color); }
        void SetColor(int32_t nameID, Color color);
        Texture* GetTexture(TarmicString* propertyName) { return GetTexture(Shader::PropertyToID(propertyName)); }
        Texture* GetTexture(int32_t nameID);
        void SetTexture(TarmicString* propertyName, Texture* texture) { SetTexture(Shader::PropertyToID(propertyName), texture); }
        void SetTexture(int32_t nameID, Texture* texture);
        void SetFloat(TarmicString* propertyName, float value) { SetFloat(Shader::PropertyToID(propertyName), value); }
        void SetFloat(int32_t nameID, float value);
        // Stored as a float.
        void SetInt(TarmicString* propertyName, int32_t value) { SetFloat(propertyName, static_cast<float>(value)); }
        bool HasProperty(TarmicString* propertyName) { return HasProperty(Shader::PropertyToID(propertyName)); }
        bool HasProperty(int32_t nameID);
    };

    enum class SpriteMeshType : int32_t
    {
        FullRect = 0,
        Tight = 1,
    };
    TARMIC_ENUM(SpriteMeshType, "OrvixEngine", "SpriteMeshType", { "FullRect", 0 }, { "Tight", 1 })

    struct Sprite : Object
    {
        TARMIC_CLASS(Sprite, Object, "OrvixEngine", "Sprite", Tarmic::kTypeSealed)
        TARMIC_METHOD_OVERLOAD(Create, Tarmic::kMethodPublic, Sprite* (*)(Texture2D*, Rect, Vector2))
        TARMIC_METHOD_OVERLOAD(Create, Tarmic::kMethodPublic, Sprite* (*)(Texture2D*, Rect, Vector2, float, uint32_t, SpriteMeshType, Vector4))
        TARMIC_METHOD(get_bounds)
        TARMIC_METHOD(get_rect)
        TARMIC_METHOD(get_textureRect)
        TARMIC_METHOD(get_border)
        TARMIC_METHOD(get_pixelsPerUnit)
        TARMIC_METHOD(get_texture)

        // 100 pixels per unit, no extrusion, a tight mesh and no border. Null for a null texture;
        // ArgumentException for a rectangle outside it.
        static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot);
        // The same at the pixels per unit, with the extrusion, mesh type and border (left, bottom,
        // right, top) given.
        static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType,
            Vector4 border);
        Bounds get_bounds();
        Rect get_rect();
        // OrvixException for a tightly packed atlas sprite.
        Rect get_textureRect();
        Vector4 get_border();
        float get_pixelsPerUnit();
        Texture2D* get_texture();
    };

    namespace Sprites
    {
        // What the UI's image components read of a sprite.
        struct DataUtility : TarmicObject
        {
            TARMIC_CLASS(DataUtility, TarmicObject, "OrvixEngine.Sprites", "DataUtility", Tarmic::kTypeSealed)
            TARMIC_METHOD(GetInnerUV)
            TARMIC_METHOD(GetOuterUV)
            TARMIC_METHOD(GetPadding)
            TARMIC_METHOD(GetMinSize)

            static Vector4 GetInnerUV(Sprite* sprite);
            static Vector4 GetOuterUV(Sprite* sprite);
            static Vector4 GetPadding(Sprite* sprite);
            // (border left + right, border bottom + top).
            static Vector2 GetMinSize(Sprite* sprite);
        };
    }

    struct SortingLayer
    {
        TARMIC_STRUCT(SortingLayer, "OrvixEngine", "SortingLayer")
        TARMIC_FIELD(int32_t, m_Id, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetLayerValueFromID)

        // The layer's place relative to the default layer; 0 for ID 0 and for unknown IDs.
        static int32_t GetLayerValueFromID(int32_t id);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Shader)
TARMIC_EXTERN_TABLE(OrvixEngine::Material)
TARMIC_EXTERN_TABLE(OrvixEngine::Sprite)
TARMIC_EXTERN_TABLE(OrvixEngine::Sprites::DataUtility)
TARMIC_EXTERN_TABLE(OrvixEngine::SortingLayer)
