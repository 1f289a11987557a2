// The union of the generic bindings of a list of clips: one slot per distinct binding in a shared
// value array, per clip the curve that feeds each slot, and the transform values that every clip
// holds constant, kept after the animated ones so they are written once instead of blended.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Managers/IAnimationBinding.h"

class AnimationClip;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct AnimationSet;
    struct ControllerConstant;
    struct ValueArrayConstant;
}

struct TransformBinding
{
    uint32_t path;
    // 1 position, 2 rotation, 3 scale.
    uint32_t attribute;
};

struct AnimationSetBindings
{
    uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint32_t m_PPtrBindingCount = 0;
    GenericBinding* m_PPtrBindings = nullptr;
    // The first m_AnimatedTransformCount transform bindings are animated; the rest are constant.
    uint32_t m_AnimatedTransformCount = 0;
    uint32_t m_TransformBindingCount = 0;
    TransformBinding* m_TransformBindings = nullptr;
    // 3 or 4 floats per constant transform binding, in their order.
    uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    kinetra::AnimationSet* m_AnimationSet = nullptr;
};

// The curves a binding takes: 4 for a transform rotation, 3 for a transform position or scale, else 1.
uint32_t CurveCountOfBinding(const GenericBinding& binding);

// Transform bindings first (by attribute, then path), then by class, reference flag, custom type,
// path, script and attribute.
struct GenericBindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const;
};

// Null clips and clips without a muscle clip contribute nothing. Null when the allocator refuses.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount, const kinetra::ValueArrayConstant* controllerValues, kinetra::memory::Allocator& allocator);
// With the controller's layer count and parameters, and one value mask per layer from its skeleton
// masks. A reference whose clip is gone stays a null clip.
AnimationSetBindings* CreateAnimationSetBindingsForController(const kinetra::ControllerConstant& controller, const PPtr<AnimationClip>* clips, uint32_t clipCount, kinetra::memory::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindingsForClips(const AnimationClip* const* clips, uint32_t clipCount, kinetra::memory::Allocator& allocator);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);
