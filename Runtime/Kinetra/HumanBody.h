// Measures of a human body read from the global pose of its human skeleton: axis frames, bone mass
// centres and the centre of mass, the body orientation from hips and shoulders, the knee and elbow
// hints and the fixed orientation offsets of the four limb goals. Nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Human;
    struct SkeletonPose;

    // The human bones of each limb goal: goal bone, top, middle and end (left foot, right foot,
    // left hand, right hand).
    enum : uint32_t
    {
        kGoalBone = 0,
        kGoalTop = 1,
        kGoalMid = 2,
        kGoalEnd = 3,
    };
    extern const int32_t kLimbGoalBoneTable[4][4];

    // q ⊗ the node's post rotation, normalised: the node's rotation in its axis frame (q itself,
    // normalised, for a node without a frame).
    float4 ApplyAxesPostRotation(const Human& human, int32_t node, const float4& q);
    float4 RemoveAxesPostRotation(const Human& human, int32_t node, const float4& q);

    float4 GetBoneMassCentre(const Human& human, const SkeletonPose& global, uint32_t bone);
    // Over the present bones; with no mass at all, the hips' position.
    float4 ComputeCentreOfMass(const Human& human, const SkeletonPose& global);
    float4 ComputeBodyOrientation(const Human& human, const SkeletonPose& global);
    float4 GetGoalOrientationOffset(uint32_t goal);
    float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, uint32_t goal);
}
