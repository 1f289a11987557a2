// Skeleton poses between local space (each node relative to its parent) and global space (each node
// in the space of the skeleton's root parent), for the whole skeleton or along the chain from one
// node up to an ancestor. Nothing allocates; input and output may be the same pose.
#pragma once

#include <cstdint>

namespace kinetra
{
    struct Skeleton;
    struct SkeletonPose;

    // Every node in index order; node 0 is taken as the root whatever its parent says.
    void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
    // The chain from stop down to index, on the existing global of stop's parent (from the root
    // when stop is not an ancestor of index).
    void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stop);
    // The same walk for the rotations only; translations and scales of the output stay.
    void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stop);
    // From index up to stop (or a root), children before their parents.
    void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stop);
    // The same walk for the rotations only.
    void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stop);
}
