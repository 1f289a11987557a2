// The records handed down a graph of animation playables while it is evaluated, and the evaluation
// outputs the animator and the mixers create for them.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/HumanPoseMask.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct AvatarConstant;
    struct HumanPose;
    struct MotionOutput;
    struct ValueArray;
    struct ValueArrayConstant;
    struct ValueArrayMask;
}

// The animator's per-frame input to the avatar stages and to every playable.
struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_Reserved = 1.0f;
    uint8_t m_Flag0 = 0;
    uint8_t m_Flag1 = 0;
    // Root motion velocities stay velocities (their blend is linear): they are not divided by the
    // frame's time when the evaluation finishes.
    uint8_t m_LinearVelocityBlending = 0;
    uint8_t m_IKOnFeet = 0;
};
static_assert(sizeof(AvatarInput) == 20, "the avatar input is 20 bytes");

struct AnimationEvaluationConstant
{
    const kinetra::ValueArrayConstant* m_ValueConstant = nullptr;
    const kinetra::ValueArray* m_DefaultValues = nullptr;
    const kinetra::AvatarConstant* m_Avatar = nullptr;
    const void* m_BindingDescriptions = nullptr;
    bool m_HasRootMotion = false;
    bool m_IsHuman = false;
    bool m_HasSecondHumanPose = false;
};

struct AnimationEvaluationInput
{
    const AvatarInput* m_FrameInput = nullptr;
    bool m_Additive = false;
    kinetra::HumanPoseMask m_HumanPoseMask;
    // The stored output of the layer, when its mixer keeps one: the base of states that do not
    // write default values.
    const kinetra::ValueArray* m_LayerValues = nullptr;
};

struct AnimationEvaluationOutput
{
    kinetra::ValueArray* m_Values = nullptr;
    kinetra::ValueArrayMask* m_ValueMask = nullptr;
    kinetra::MotionOutput* m_MotionOutput = nullptr;
    kinetra::HumanPose* m_HumanPose = nullptr;
    kinetra::HumanPose* m_SecondHumanPose = nullptr;
};

namespace kinetra
{
    // Values and mask, a motion output with root motion or a human, a human pose with a human and a
    // second one unless noSecondPose. Null (after returning what it took) when the allocator refuses.
    AnimationEvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& constant, bool hasRootMotion, bool isHuman, bool noSecondPose, memory::Allocator& allocator);
    void DestroyEvaluationOutput(AnimationEvaluationOutput* output, memory::Allocator& allocator);
    // Values, mask and the enabled groups of the motion output; with a human, each human pose the
    // destination has, through the mask.
    void CopyEvaluationOutput(const AnimationEvaluationOutput& source, AnimationEvaluationOutput& destination, bool hasRootMotion, bool isHuman, const HumanPoseMask& mask);
}

// Before the root is evaluated: nothing written yet, motion and poses at their start.
void PrepareEvaluationOutput(const AnimationEvaluationConstant& constant, AnimationEvaluationOutput& output);
// After the root was evaluated: every value no playable wrote takes its default, and the motion's
// step becomes velocities over the frame's time (unless velocities are blended linearly).
void FinishEvaluationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationEvaluationOutput& output);
