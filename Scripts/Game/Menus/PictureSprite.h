// A friend's picture as a sprite: a downloaded texture whole, else the resources' sprite at a path.
#pragma once

#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Texture.h"

namespace Game
{
    // The whole of a live 2D texture, pivot in the middle; null for anything else.
    inline OrvixEngine::Sprite* WholeTextureSprite(OrvixEngine::Texture* texture)
    {
        if (!OrvixEngine::Object::OpImplicit(texture) || !Tarmic::ObjectIsInstanceOf(texture, OrvixEngine::Texture2D::Class()))
            return nullptr;
        OrvixEngine::Texture2D* whole = static_cast<OrvixEngine::Texture2D*>(texture);
        return OrvixEngine::Sprite::Create(whole,
            OrvixEngine::Rect::Make(0.0f, 0.0f, static_cast<float>(whole->get_width()), static_cast<float>(whole->get_height())),
            OrvixEngine::Vector2::Make(0.5f, 0.5f));
    }

    // Null for a null path or one the resources do not hold.
    inline OrvixEngine::Sprite* ResourceSprite(TarmicString* path)
    {
        return path != nullptr ? OrvixEngine::Resources::Load<OrvixEngine::Sprite>(path) : nullptr;
    }
}
