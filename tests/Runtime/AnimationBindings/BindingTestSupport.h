// A small hierarchy with a probe behaviour whose fields animation can bind, and clips compiled from
// described curves, for the binding tests.
#pragma once

#include <string>
#include <vector>

#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

struct ProbeVector
{
    float m_X = 0.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
    }
    static const char* GetTypeString() { return "ProbeVector"; }
};

// Behaviour fields ("m_Enabled" as a flagged byte), a float, a nested float, a float that is not
// animatable and an int. Counts its animation awakes.
class BindingProbe : public NativeBehaviourStandIn
{
public:
    typedef NativeBehaviourStandIn Super;
    static constexpr int32_t kClassID = 314;
    static constexpr const char* kClassName = "BindingProbe";
    static constexpr bool kIsAbstract = false;
    explicit BindingProbe(MemLabelId label) : NativeBehaviourStandIn(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float m_Speed = 1.0f;
    ProbeVector m_Nested;
    float m_Locked = 0.0f;
    int32_t m_Count = 0;
    int m_AnimationAwakes = 0;
};

// A recording custom binding: object references on renderers, as slot indices.
class FakeSlotBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    mutable std::vector<int32_t> m_Written;
};

uint32_t BindingCrc(const char* text);
void EnsureBindingTestClasses();

// Described curves of one clip: float curves on the probe and transform curves, each constant or
// animated (two keys).
struct ClipCurve
{
    GenericBinding binding;
    // One value per curve component; animated curves go from these values to their doubles.
    std::vector<float> values;
    bool animated = false;
};

// Compiles the curves (animated first, as clips store them) and gives the clip its bindings in
// curve order.
AnimationClip& MakeBindingClip(std::vector<AnimationClip*>& owned, const std::vector<ClipCurve>& curves);
GenericBinding TransformCurve(const char* path, uint32_t attribute);
GenericBinding ProbeCurve(const char* path, const char* attribute);
