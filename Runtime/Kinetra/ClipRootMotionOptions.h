// The steps the generic and the humanoid clip root motion share; not for other callers.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    struct ClipMotionInput;
    struct ClipMuscleConstant;
    struct MotionOutput;

    // Yaw only, the orientation offset (or the start's turn taken away), the level and kept
    // positions, then the loop-blend pinning to the start, over transforms[0] (the start) and the
    // count − 1 after it.
    void ApplyRootMotionOptions(const ClipMuscleConstant& constant, xform* const* transforms, uint32_t count);
    // Across loop boundaries for a looping clip (start and stop exchanged when the loops run
    // against the speed), otherwise previous to current, the identity at equal times.
    xform LoopedOrPlainDelta(const ClipMuscleConstant& constant, const ClipMotionInput& input, const xform& current, const xform& previous, xform start, xform stop, float previousWhole, float currentWhole);
    // The delta rotation through the tangent of its half angle, yaw only (with the loop-blend
    // zeroing of the translation) when yawOnly.
    void RestrictDeltaRotation(const ClipMuscleConstant& constant, bool yawOnly, xform& delta);
    // m_DeltaTime from the normalized times, the clip's length and the speed; the velocities of
    // the delta over it.
    void SetMotionVelocities(const ClipMuscleConstant& constant, const ClipMotionInput& input, const xform& delta, MotionOutput& output);
}
