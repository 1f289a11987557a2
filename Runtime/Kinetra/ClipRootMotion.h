// Root motion of a clip between the previous and the current evaluation: normalized time to clip
// time, the motion state at the previous time, the delta across loop boundaries, and the whole
// evaluation of a generic clip and of a humanoid one (with the pose relative to its motion).
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    struct ClipMemory;
    struct ClipMuscleConstant;
    struct HumanPose;
    struct MotionOutput;

    // What the clip playable hands every evaluation.
    struct ClipMotionInput
    {
        float m_Time = 0.0f;
        float m_PreviousTime = 0.0f;
        // Match target 0…5, clamped by the caller.
        int32_t m_TargetIndex = 0;
        float m_TargetTime = 0.0f;
        // Only its sign and magnitude are used.
        float m_Speed = 1.0f;
        bool m_Mirror = false;
        // Added to the clip's own cycle offset.
        float m_ExtraCycleOffset = 0.0f;
    };

    // The clip time of normalized time x under the clip's loop and the input's speed and offsets,
    // with the cycle fraction (after the speed reversal) and the completed loops.
    float ClipTimeOf(const ClipMuscleConstant& constant, const ClipMotionInput& input, float x, float& outFraction, float& outWhole);

    // The rotation about the vertical left of q once its tilt is removed.
    float4 YawPart(const float4& q);
    // The rotation about the vertical by the given degrees, wrapped into half a turn either way.
    float4 OffsetRotationY(float degrees);

    // m_AuxX, m_HumanRootX and the two feet at the previous time.
    void SamplePreviousClipMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory);
    // From previous to current when loops loop boundaries lie between them (0 or more).
    xform ComputeLoopedDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int32_t loops);
    // Root motion of a generic clip; a clip with neither motion nor root curves only resets the
    // current motion transform and the velocities.
    void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory);
    // Root motion of a humanoid clip after its curves were evaluated into values (one per curve,
    // count of them): fills the pose relative to the current motion transform and the motion output.
    // Runs after SamplePreviousClipMotion on the same output.
    void EvaluateHumanClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values, uint32_t count, MotionOutput& output, HumanPose& pose, ClipMemory& memory);
}
