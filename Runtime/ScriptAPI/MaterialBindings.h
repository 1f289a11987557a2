// The engine side of the script Material, SortingLayer, Sprite and Sprites.DataUtility classes'
// internal calls.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"

namespace MaterialBindings
{
    // The new script object bound to a copy of the source (shader and property values).
    void CreateWithMaterial(OrvixEngine::Material* self, OrvixEngine::Material* source);
    void SetColor(OrvixEngine::Material* self, int32_t nameID, OrvixEngine::Color& color);
    OrvixEngine::Color GetColor(OrvixEngine::Material* self, int32_t nameID);
    void SetTexture(OrvixEngine::Material* self, int32_t nameID, OrvixEngine::Texture* texture);
    OrvixEngine::Texture* GetTexture(OrvixEngine::Material* self, int32_t nameID);
    void SetFloat(OrvixEngine::Material* self, int32_t nameID, float value);
    bool HasProperty(OrvixEngine::Material* self, int32_t nameID);

    int32_t GetLayerValueFromID(int32_t id);

    // Null for a null texture; ArgumentException with the rectangle and the texture size for a
    // rectangle the texture cannot hold.
    OrvixEngine::Sprite* CreateSprite(OrvixEngine::Texture2D* texture, OrvixEngine::Rect& rect, OrvixEngine::Vector2& pivot, float pixelsPerUnit,
        uint32_t extrude, OrvixEngine::SpriteMeshType meshType, OrvixEngine::Vector4& border);
    void SpriteGetBounds(OrvixEngine::Sprite* self, OrvixEngine::Bounds& bounds);
    void SpriteGetRect(OrvixEngine::Sprite* self, OrvixEngine::Rect& rect);
    float SpriteGetPixelsPerUnit(OrvixEngine::Sprite* self);
    OrvixEngine::Texture2D* SpriteGetTexture(OrvixEngine::Sprite* self);
    // OrvixException for a tightly packed atlas sprite.
    void SpriteGetTextureRect(OrvixEngine::Sprite* self, OrvixEngine::Rect& rect);
    void SpriteGetBorder(OrvixEngine::Sprite* self, OrvixEngine::Vector4& border);

    // The renderer's sprite reference, dereferenced.
    OrvixEngine::Sprite* SpriteRendererGetSprite(OrvixEngine::SpriteRenderer* self);

    OrvixEngine::Vector4 GetInnerUV(OrvixEngine::Sprite* sprite);
    OrvixEngine::Vector4 GetOuterUV(OrvixEngine::Sprite* sprite);
    OrvixEngine::Vector4 GetPadding(OrvixEngine::Sprite* sprite);
    void GetMinSize(OrvixEngine::Sprite* sprite, OrvixEngine::Vector2& size);
}
