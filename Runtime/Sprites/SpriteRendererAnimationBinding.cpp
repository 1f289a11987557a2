/*
 * Lets animation curves swap the sprite of a renderer: GenerateBinding accepts only the
 * object-reference attribute "m_Sprite", BindValue answers with the class ID of Sprite, and the
 * getter and setter exchange instance IDs with the bound renderer, a null one reading as 0.
 */
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"

#include <cstring>

#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
    SpriteRendererAnimationBinding s_Binding;

    SpriteRenderer* RendererOf(const BoundCurve& bound)
    {
        // The cast is unchecked, so a bound target must be a SpriteRenderer, the class the binding
        // is registered for.
        return static_cast<SpriteRenderer*>(bound.targetObject);
    }
}

bool SpriteRendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    if (!isPPtrCurve || attribute == nullptr || std::strcmp(attribute, "m_Sprite") != 0)
        return false;
    outBinding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return Sprite::kClassID;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    // An object of another type fails the dynamic_cast and sets a null sprite.
    if (SpriteRenderer* renderer = RendererOf(bound))
        renderer->SetSprite(dynamic_cast<Sprite*>(Object::IDToPointer(instanceID)));
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const SpriteRenderer* renderer = RendererOf(bound);
    return renderer != nullptr ? renderer->GetSpriteID() : 0;
}

void RegisterSpriteRendererAnimationBinding()
{
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(SpriteRenderer::kClassID, kSpriteRendererSpriteBinding, &s_Binding);
}
