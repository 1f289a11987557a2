// The editable curves an animation clip keeps, and the binding of its compiled curves to animated
// properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/TarmicScript.h"

// Quaternion and vector curves clamp outside their keys unless the stored data says otherwise.
struct QuaternionCurve
{
    // Nothing in the record says it is a rotation; sitting in the clip's m_RotationCurves list is
    // what makes it one.
    std::string path;
    AnimationCurveQuat curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The strings are the stored names and the calls set the stored order, which is not the
        // member order. Members can be rearranged freely, but a changed name no longer matches
        // clips already saved.
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
    static const char* GetTypeString() { return "QuaternionCurve"; }
};

// Serves both m_PositionCurves and m_ScaleCurves of a clip. The record does not tell the two
// apart, so moving it from one list to the other changes what it animates.
struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
    static const char* GetTypeString() { return "Vector3Curve"; }
};

// One number over time. The clip's list implies no property here, so the curve names its own
// through attribute, classID and script.
struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<TarmicScript> script;
    AnimationCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
    static const char* GetTypeString() { return "FloatCurve"; }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
    static const char* GetTypeString() { return "PPtrKeyframe"; }
};

// Names its target with the same fields as FloatCurve. The curve is a plain list of keys, each a
// time and an object, because there is nothing to interpolate between two object references.
struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<TarmicScript> script;
    std::vector<PPtrKeyframe, LabelAllocator<PPtrKeyframe, kMemAnimation>> curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
    static const char* GetTypeString() { return "PPtrCurve"; }
};


// The clip keeps one beside its editable curves. These are separate arrays, so editing a curve
// list does not by itself update them.
struct AnimationClipBindingConstant
{
    // The label is part of the vector's type: these arrays cannot be assigned from or swapped with
    // a kMemAnimation vector.
    std::vector<GenericBinding, LabelAllocator<GenericBinding, kMemDynamicArray>> genericBindings;
    std::vector<PPtr<Object>, LabelAllocator<PPtr<Object>, kMemDynamicArray>> pptrCurveMapping;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
};
