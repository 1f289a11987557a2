// One limb (top A, middle B, end C, each the child of the one before) moved toward a goal: a slight
// stretch when the goal is nearly out of reach, the two-bone solve and the turn of the limb about its
// own axis toward a hint. Each reads the global pose and writes the local one; the caller refreshes
// the limb's globals before each call. Nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Skeleton;
    struct SkeletonPose;

    // Grows the local translations of B and C by up to the factor 1 + stretch.x.
    void StretchLimb(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& target, const float4& stretch, SkeletonPose& local, SkeletonPose& global);
    // Bends B and aims A so that C reaches the goal, by weight in [0, 1]. A straight limb has no bend
    // axis and a zero segment or a goal at A no aim direction: those steps are skipped and the limb
    // keeps its rotations there.
    void SolveLimbIK(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global);
    // Turns A about the A-C axis so that B points toward the hint; a limb within threshold × its
    // length of straight is left alone.
    void ApplyLimbHint(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global, float threshold);
}
