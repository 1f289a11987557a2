/*
 * Turns a human pose into bone transforms in two stages: muscles first give the skeleton's
 * rotations, then the resulting body decides where the hips sit. The global pose is computed from
 * the local one midway, because centre of mass and body orientation can be measured only there.
 * The hips are then rewritten relative to that body frame, and node 0 receives the placed root
 * last. An optional second pose replaces the muscles after the hips are fixed, and translation
 * offsets go on top of whichever muscles came last.
 */
#include "Runtime/Kinetra/HumanRetarget.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanBody.h"
#include "Runtime/Kinetra/HumanMuscles.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        void TransferMuscles(const Human& human, HumanPose& out, SkeletonPose& local)
        {
            // Runs first, so that the bone rotations are built from the muscles as this call
            // leaves them in out.
            ApplyMissingBoneMuscles(human, out);
            SetSkeletonFromMuscles(human, out, local);
        }
    }

    void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* secondPose, const xform& root, HumanPose& out, SkeletonPose& local, SkeletonPose& global)
    {
        const Skeleton& skeleton = *human.m_Skeleton;
        CopyHumanPose(out, pose, false);
        // Scaled before the root is applied, so the human's size affects the pose's own offset but
        // not the root's position: scale 2, offset (0, 1, 0) and an unrotated root at (3, 0, 0)
        // give (3, 2, 0).
        out.m_RootX.t = Scale(out.m_RootX.t, human.m_Scale);
        out.m_RootX = XformMul(root, out.m_RootX);

        const HumanPose& goalSource = secondPose != nullptr ? *secondPose : pose;
        for (uint32_t i = 0; i < kGoalCount; ++i)
        {
            xform x = goalSource.m_GoalArray[i].m_X;
            x.t = Scale(x.t, human.m_Scale);
            x = XformMul(root, x);
            if (i < 2)
            {
                // The first two goals are moved back along their own x axis by the length stored
                // in the bone's axes, times the goal's x scale. Without axes the length is 0 and
                // the goal stays put.
                const Axes* axes = GetNodeAxes(skeleton, human.m_HumanBoneIndex[i == 0 ? 5 : 6]);
                const float length = axes != nullptr ? axes->m_Length : 0.0f;
                x.t = Sub(x.t, QuatRotate(x.q, float4(length * x.s.x, 0.0f, 0.0f, 0.0f)));
            }
            out.m_GoalArray[i].m_X = x;
        }

        // Starts from the human's stored pose, so that bones no muscle drives have a defined
        // transform.
        CopySkeletonPose(*human.m_SkeletonPose, local);
        TransferMuscles(human, out, local);
        SkeletonPoseComputeGlobal(skeleton, local, global);

        xform body;
        body.t = ComputeCentreOfMass(human, global);
        body.q = ComputeBodyOrientation(human, global);
        const uint32_t hips = static_cast<uint32_t>(human.m_HumanBoneIndex[0]);
        // The hips are restated relative to the centre of mass and body orientation. With an
        // unrotated body, hips at (0, 1, 0) and a centre of mass at (0, 1.2, 0) give (0, -0.2, 0).
        // This must precede the second pose, whose muscles may not move the hips.
        const float4 inverse = QuatConj(body.q);
        local.m_X[hips].t = QuatRotate(inverse, Sub(global.m_X[hips].t, body.t));
        local.m_X[hips].q = QuatNormalize(QuatMul(inverse, global.m_X[hips].q));
        local.m_X[hips].s = global.m_X[hips].s;

        if (secondPose != nullptr)
        {
            CopyHumanPose(out, *secondPose, true);
            TransferMuscles(human, out, local);
        }
        if (human.m_HasTDoF)
            ApplyHumanTDoF(human, out, local, global);
        // Only local receives the root; global is not recomputed and doesn't include it.
        local.m_X[0] = out.m_RootX;
    }

    void ApplyHumanTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
    {
        const Skeleton& skeleton = *human.m_Skeleton;
        for (uint32_t k = 0; k < kTDoFCount; ++k)
        {
            const int32_t b = human.m_HumanBoneIndex[GetTDoFBone(k)];
            const int32_t r = human.m_HumanBoneIndex[GetTDoFParentBone(k)];
            // A degree of freedom needs both its bone and its reference bone; if the human lacks
            // either, it is skipped.
            if (b < 0 || r < 0)
                continue;
            const int32_t parent = skeleton.m_Node[static_cast<uint32_t>(r)].m_ParentId;
            // With an identity above r, the chain below is computed relative to r's parent, so the
            // bones higher up need not be valid in global.
            if (parent >= 0)
                global.m_X[static_cast<uint32_t>(parent)] = xform();
            global.m_X[static_cast<uint32_t>(r)] = local.m_X[static_cast<uint32_t>(r)];
            SkeletonPoseComputeGlobalChain(skeleton, local, global, b, r);
            const float4 frame = ApplyAxesPostRotation(human, r, global.m_X[static_cast<uint32_t>(r)].q);
            // The stored offset is free of proportions: 0.1 on a human of scale 0.5 moves the bone
            // by 0.05 when r has scale 1.
            const float4 offset = Mul(global.m_X[static_cast<uint32_t>(r)].s, Scale(pose.m_TDoFArray[k], human.m_Scale));
            global.m_X[static_cast<uint32_t>(b)].t = Add(global.m_X[static_cast<uint32_t>(b)].t, QuatRotate(frame, offset));
            // Only b goes back to local. Later passes start from local again, so they see this
            // shift.
            SkeletonPoseComputeLocalChain(skeleton, global, local, b, b);
        }
    }
}
