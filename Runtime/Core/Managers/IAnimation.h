// The animation module as code below it reaches it through the module slot (GetIAnimation).
// Callers fetch the slot each time and skip the call while it is null.
#pragma once

#include <cstdint>

class IAnimationBinding;

class IAnimation
{
public:
    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;
    virtual ~IAnimation() = default;

    // Custom bindings for a class and its derived classes under a binding type; the binding object
    // stays owned by the caller and must outlive the module or be re-registered.
    virtual void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) = 0;
};
