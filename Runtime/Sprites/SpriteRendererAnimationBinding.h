// The sprite renderer's custom animation binding: which sprite it draws, on object-reference curves
// of "m_Sprite", set through the renderer so bounds and textures follow.
#pragma once

#include "Runtime/Core/Managers/IAnimationBinding.h"

class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// Registers it with the animation module for class 212, when there is one.
void RegisterSpriteRendererAnimationBinding();
