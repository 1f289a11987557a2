// A human pose (proportion-free muscle space) turned into the local and global poses of an avatar's
// human skeleton: root and goals placed under a root transform and scaled to the human, muscles to
// bone rotations, the hips placed from the centre of mass and the body orientation, and the
// translation degrees of freedom. Nothing allocates.
#pragma once

#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    struct Human;
    struct HumanPose;
    struct SkeletonPose;

    // secondPose, when not null, supplies the goals, muscles, hands and translation DoFs; the hips
    // stay placed by pose's muscles. global is left as the muscles made it and used as scratch by
    // the translation DoFs. The human passed CheckHumanEvaluation.
    void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* secondPose, const xform& root, HumanPose& out, SkeletonPose& local, SkeletonPose& global);
    void ApplyHumanTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
}
