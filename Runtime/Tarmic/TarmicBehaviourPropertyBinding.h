// The animation binding of a script behaviour's enabled state ("m_Enabled" on float curves, bound as
// a bool), registered with the animation module when there is one.
#pragma once

#include "Runtime/Core/Managers/IAnimationBinding.h"

class TarmicBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;

    // The one instance, which the behaviour class registers.
    static TarmicBehaviourPropertyBinding& Get();
};
