// What an animation curve drives, and the custom bindings that modules register for properties that
// are not plain serialized fields. It sits in the core so that renderers and behaviours, which come
// before the animation code, can implement bindings without linking it.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"

class IAnimationBinding;

// Which property one compiled curve drives: for transforms (class 4) attribute 1, 2, 3 is position,
// rotation, scale of the object at path; for the animator (class 95) attribute is the value's ID.
// path is the CRC-32 of the object's path below the animated root.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
    static const char* GetTypeString() { return "GenericBinding"; }
};
static_assert(sizeof(GenericBinding) == 16, "generic binding layout");

// The attributes of transform bindings.
enum : uint32_t
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
};

// The kinds a bound curve carries; any other non-zero kind is the custom type of its binding.
enum BoundCurveKind : int32_t
{
    kUnbound = 0,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindScriptObjectReference = 9,
};

// Bound value types besides class IDs (for object-reference curves).
enum : int32_t
{
    kBoundTypeBool = 100001,
    kBoundTypeFloat = 100002,
};

// The custom binding types of this system.
enum : int32_t
{
    kRendererMaterialSlotBinding = 21,
    kRendererMaterialPropertyBinding = 22,
    kSpriteRendererSpriteBinding = 23,
    kBehaviourEnabledBinding = 24,
    kCustomBindingTypeCount = 25,
};

// One generic binding resolved against an object: the value's address (for field kinds), its kind,
// the custom binding and the component or game object that holds the value. A custom binding may
// keep its own payload in targetPtr.
struct BoundCurve
{
    void* targetPtr = nullptr;
    int32_t kind = kUnbound;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// A stateless object per property family; every operation gets the bound curve it made in BindValue.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    // 0 for none.
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // True when this binding handles the named property; may store a payload in outBinding.attribute.
    virtual bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const = 0;
    // The bound value type (a class ID for object references, kBoundTypeFloat, kBoundTypeBool), or -1.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;

protected:
    ~IAnimationBinding() = default;
};
