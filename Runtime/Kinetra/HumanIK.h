// The humanoid IK pass on the human skeleton: the look-at through spine, chest, neck, head and eyes,
// then the four limb goals (positions and hints, then end rotations). Local and global poses are
// edited together along every chain a later stage reads. Nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Human;
    struct HumanPose;
    struct SkeletonPose;

    // The rotation about pivot x that swings the look point of a bone at p with rotation q (the
    // point at distance |t - p| along -rot(q, v)) toward t, scaled toward identity by weight.x. A
    // target at the look point or the pivot, or exactly behind it, gives the identity.
    float4 ComputeLookAtRotation(const float4& x, const float4& p, const float4& q, const float4& v, const float4& t, const float4& weight);
    // Sets the goal bone's local rotation so that its global rotation becomes q, then moves its twist
    // into the middle bone of the limb.
    void ApplyGoalEndRotation(const Human& human, const float4& q, uint32_t goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work);
    // global must match local on entry; the human passed CheckHumanEvaluation (its required bones
    // are mapped, each limb's bones hang one below the other).
    void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work);
}
