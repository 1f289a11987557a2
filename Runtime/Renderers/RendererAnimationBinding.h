// The renderers' custom animation bindings: which material each slot holds, and material property
// values per renderer, written into the renderer's own property block so shared materials stay as
// they are.
#pragma once

class BaseRenderer;
struct ColorRGBAf;

#include "Runtime/Core/Managers/IAnimationBinding.h"

// "m_Materials.Array.data[" index "]" on object-reference curves; the payload is the index.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// "material." name [ "." component ] on float curves. Payload: bits 0-27 the name hash (after
// binding, the interned name), 28-29 the component, 30-31 the mode (0 vector component, 1 colour
// component, 2 whole float).
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    enum Mode : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kWholeFloat = 2,
    };

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// Registers both with the animation module, when there is one.
void RegisterRendererAnimationBindings();

// Told the animated "_EmissionColor" of a renderer with a realtime lightmap; the realtime GI module
// installs it while it exists (the renderers sit below it).
typedef bool (*AnimatedEmissionHook)(BaseRenderer& renderer, const ColorRGBAf& emission);
void SetAnimatedEmissionHook(AnimatedEmissionHook hook);
