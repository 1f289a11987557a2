// Muscle values of a human pose turned into local rotations of the human skeleton, after the
// muscles of bones the avatar lacks have moved onto the bones that carry their motion. Nothing
// allocates.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"

namespace kinetra
{
    struct Hand;
    struct HandPose;
    struct Human;
    struct HumanPose;
    struct Skeleton;
    struct SkeletonPose;

    // (third, second, first muscle, 0) of the bone, 0 for a muscle it lacks.
    float4 GetBoneAxesValues(const HumanPose& pose, uint32_t bone);
    // (0, spread, stretch, 0) of phalanx p of finger f.
    float4 GetPhalanxAxesValues(const HandPose& pose, uint32_t finger, uint32_t phalanx);

    // A missing neck's muscles go to the head, a missing chest's to the spine, a missing shoulder's
    // (scaled) to its upper arm.
    void ApplyMissingBoneMuscles(const Human& human, HumanPose& pose);
    void SetBoneFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, uint32_t bone);
    void SetHandFromMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
    // Bones 1 to 23, then the mapped hands.
    void SetSkeletonFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
}
