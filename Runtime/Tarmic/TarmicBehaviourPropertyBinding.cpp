// The enabled-state binding of script behaviours, over the behaviour's own enabled value functions.
#include "Runtime/Tarmic/TarmicBehaviourPropertyBinding.h"

#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

// A curve whose target is missing reads as 0, the same value as a disabled behaviour.
float TarmicBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return bound.targetObject != nullptr ? GetBehaviourEnabledValue(*bound.targetObject) : 0.0f;
}

void TarmicBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (bound.targetObject != nullptr)
        SetBehaviourEnabledValue(*bound.targetObject, value);
}

bool TarmicBehaviourPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    // On refusal outBinding is left untouched, so callers must look at the result first.
    if (!AcceptsBehaviourEnabledAttribute(attribute, isPPtrCurve))
        return false;
    // The class binds a single value and its accessors never read the attribute, so a constant is
    // enough.
    outBinding.attribute = 0;
    return true;
}

int32_t TarmicBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    // The value is a bool to the animation side, though it still travels as 1.0 or 0.0 through the
    // float accessors.
    return kBoundTypeBool;
}

TarmicBehaviourPropertyBinding& TarmicBehaviourPropertyBinding::Get()
{
    static TarmicBehaviourPropertyBinding s_Binding;
    return s_Binding;
}
