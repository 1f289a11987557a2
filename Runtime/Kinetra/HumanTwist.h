// The twist (rotation about a bone's twist axis, the x axis of its Axes frame) between a bone of a
// humanoid limb and its child: moved whole from a hand or foot into its parent after a goal set
// its rotation, or shared between the pairs of the four limbs every frame. Both keep the lower
// bone's orientation. Nothing allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Human;
    struct SkeletonPose;

    // Moves the lower bone's twist from its zero pose into the upper bone when it exceeds tolerance
    // (degrees), at most iterations times. Bones without a frame have no zero pose to measure from
    // and are left alone. The bones are those of a human that passed CheckHumanEvaluation (the
    // lower bone below the upper one), as for every operation here.
    void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t upper, uint32_t lower, float tolerance, int32_t iterations);
    // Rebuilds the upper bone from its axes values, then moves factor.x of the lower bone's twist
    // (measured from its frame's zero pose, as the end-twist transfer measures it) into the upper
    // bone, about the upper bone's twist axis; the lower bone keeps its orientation.
    void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t upper, uint32_t lower, const float4* factor);
    // The eight (upper, lower) pairs of the limbs with the human's four twist factors.
    void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work);
}
