/*
 * Bends a finished human pose toward a look-at target and four limb goals, rewriting bone
 * rotations in the local and global poses together. SolveHumanIK runs the look-at first, since
 * turning the spine and chest moves the bones that hang below them, then pulls each limb to its
 * goal and finally turns the limb ends. A turn refreshes the global entry of the turned bone
 * alone, so stages rebuild the chain below it before they read it. ComputeLookAtRotation supplies
 * each look-at turn, and ApplyGoalEndRotation writes the end rotations into the local pose only.
 */
#include "Runtime/Kinetra/HumanIK.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanBody.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanTwist.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/LimbIK.h"
#include "Runtime/Kinetra/Math/TrigApprox.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Below this a look or target vector has no direction.
        constexpr float kLookEpsilon = 1e-6f;

        // Slots in m_HumanBoneIndex, which yields a skeleton node, or a negative number for a bone
        // the avatar lacks.
        enum : uint32_t
        {
            kHips = 0,
            kSpine = 7,
            kChest = 8,
            kNeck = 9,
            kHead = 10,
            kLeftEye = 21,
            kRightEye = 22,
        };

        float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
        float4 Splat(float v) { return float4(v, v, v, v); }

        // The node must be mapped: the cast turns -1 into a huge index.
        xform& X(SkeletonPose& pose, int32_t node) { return pose.m_X[static_cast<uint32_t>(node)]; }

        // The poses are references, so functions taking a const LookContext still edit them.
        struct LookContext
        {
            const Human& human;
            const Skeleton& skeleton;
            SkeletonPose& local;
            SkeletonPose& global;
            int32_t head;
            int32_t spine;
        };

        // Global rotation of a bone in its joint axes frame. The look direction is fixed in this
        // frame: -y for the head, +x for an eye.
        float4 Frame(const LookContext& c, int32_t node) { return ApplyAxesPostRotation(c.human, node, X(c.global, node).q); }

        // The point the head looks from: midway between the eyes, or the head's pivot if either
        // eye is unmapped.
        float4 LookOrigin(const LookContext& c)
        {
            const int32_t left = c.human.m_HumanBoneIndex[kLeftEye];
            const int32_t right = c.human.m_HumanBoneIndex[kRightEye];
            const xform& head = X(c.global, c.head);
            if (left < 0 || right < 0)
                return head.t;
            const SkeletonPose& reference = *c.human.m_SkeletonPose;
            // The eyes' reference translations are taken as offsets from the head, so the midpoint
            // follows the head's present scale, rotation and position.
            const float4 mid = Scale(Add(reference.m_X[static_cast<uint32_t>(left)].t, reference.m_X[static_cast<uint32_t>(right)].t), 0.5f);
            return Add(head.t, QuatRotate(head.q, Mul(head.s, mid)));
        }

        // Applies r in global space, hence on the left, then derives the node's local rotation
        // from the result. Globals of its descendants stay as they were until the caller
        // recomputes the chain.
        void Turn(const LookContext& c, int32_t node, const float4& r)
        {
            X(c.global, node).q = QuatNormalize(QuatMul(r, X(c.global, node).q));
            SkeletonPoseComputeLocalRotationChain(c.skeleton, c.global, c.local, node, node);
        }

        // Keeps the target within a cone around the head's present look direction, (1 - clamp) ×
        // 180 degrees to each side, at its old distance. With clamp 0.5 the limit is 90 degrees.
        float4 ClampTarget(const LookContext& c, const float4& target, float clamp)
        {
            const float4 origin = LookOrigin(c);
            const float4 d = Sub(target, origin);
            const float distance = Length4(d);
            const float4 h = QuatRotate(Frame(c, c.head), float4(0.0f, -distance, 0.0f, 0.0f));
            const float lh = Length3(h), ld = Length3(d);
            const float4 axis = Cross(h, d);
            const float scalar = Dot3(h, d) + lh * ld;
            // Nearly opposite vectors leave no usable rotation axis, so the target is kept.
            if (lh < kLookEpsilon || scalar <= kLookEpsilon * lh * ld)
                return target;
            float4 qd = QuatNormalize(float4(axis.x, axis.y, axis.z, scalar));
            if (qd.w < 0.0f)
                qd = Negate(qd);
            // The w of a unit quaternion is the cosine of half its angle, so the limit is halved
            // to compare directly with qd.w.
            const float half = (1.0f - clamp) * 180.0f * 0.017453292f * 0.5f;
            const float c0 = CosApprox(half);
            if (!(c0 > qd.w) || c0 <= 0.0f)
                return target;
            // k grows from 0 at the limit to 1 straight behind, so the target doesn't jump at the
            // edge and swings back toward the front beyond it. With clamp 0.5, c0 is about 0.71; a
            // target 120 degrees off has w 0.5, k about 0.29, and lands near 75 degrees.
            const float k = (c0 - qd.w) / c0;
            const float4 pulled(qd.x * (1.0f - k), qd.y * (1.0f - k), qd.z * (1.0f - k), c0 + (1.0f - c0) * k);
            return Add(origin, QuatRotate(pulled, h));
        }

        // Weight x is the clamp, y drives spine and chest, z neck and head, w the eyes. The stages
        // run outward from the spine, each one correcting what the earlier ones left.
        void LookAt(const LookContext& c, const HumanPose& pose)
        {
            const float4 weight(Clamp01(pose.m_LookAtWeight.x), Clamp01(pose.m_LookAtWeight.y), Clamp01(pose.m_LookAtWeight.z), Clamp01(pose.m_LookAtWeight.w));
            if (weight.x <= 0.0f && weight.y <= 0.0f && weight.z <= 0.0f && weight.w <= 0.0f)
                return;
            const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
            float4 target = pose.m_LookAtPosition;
            // Done once, before any bone turns, so all stages aim at the same point.
            if (weight.x > 0.0f)
                target = ClampTarget(c, target, weight.x);
            const int32_t chest = c.human.m_HumanBoneIndex[kChest];
            const int32_t neck = c.human.m_HumanBoneIndex[kNeck];
            if (weight.y > 0.0f)
            {
                // With a chest, the spine takes half the weight and the chest then applies the
                // full weight to the remainder: 0.8 gives 0.4 and 0.8.
                const float spineWeight = chest >= 0 ? weight.y * 0.5f : weight.y;
                Turn(c, c.spine, ComputeLookAtRotation(X(c.global, c.spine).t, X(c.global, c.head).t, Frame(c, c.head), up, target, Splat(spineWeight)));
                if (chest >= 0)
                {
                    SkeletonPoseComputeGlobalChain(c.skeleton, c.local, c.global, c.head, c.spine);
                    Turn(c, chest, ComputeLookAtRotation(X(c.global, chest).t, X(c.global, c.head).t, Frame(c, c.head), up, target, Splat(weight.y)));
                }
            }
            if (weight.z > 0.0f)
            {
                SkeletonPoseComputeGlobalChain(c.skeleton, c.local, c.global, c.head, c.spine);
                if (neck >= 0)
                    Turn(c, neck, ComputeLookAtRotation(X(c.global, neck).t, LookOrigin(c), Frame(c, c.head), up, target, Splat(weight.z * 0.5f)));
                // Turning the head also moves the look origin, so the aim is measured again in
                // each pass. At weight 0.5 a pass closes about 0.25 of a small error, leaving
                // roughly 0.42 after three.
                for (int pass = 0; pass < 3; ++pass)
                {
                    Turn(c, c.head, ComputeLookAtRotation(X(c.global, c.head).t, LookOrigin(c), Frame(c, c.head), up, target, Splat(weight.z * weight.z)));
                    // Also brings in the shift of the head's pivot caused by the neck turn.
                    SkeletonPoseComputeGlobalChain(c.skeleton, c.local, c.global, c.head, c.head);
                }
            }
            if (weight.w > 0.0f)
            {
                const uint32_t eyes[2] = { kLeftEye, kRightEye };
                for (uint32_t bone : eyes)
                {
                    const int32_t eye = c.human.m_HumanBoneIndex[bone];
                    if (eye < 0)
                        continue;
                    SkeletonPoseComputeGlobalChain(c.skeleton, c.local, c.global, eye, c.spine);
                    // Pivot and look point coincide here, so a single turn is enough.
                    Turn(c, eye, ComputeLookAtRotation(X(c.global, eye).t, X(c.global, eye).t, Frame(c, eye), float4(-1.0f, 0.0f, 0.0f, 0.0f), target, Splat(weight.w)));
                }
            }
        }

        void ReachGoal(const Human& human, const HumanPose& pose, uint32_t i, SkeletonPose& local, SkeletonPose& global)
        {
            const Skeleton& skeleton = *human.m_Skeleton;
            const HumanGoal& goal = pose.m_GoalArray[i];
            const int32_t top = human.m_HumanBoneIndex[kLimbGoalBoneTable[i][kGoalTop]];
            const int32_t mid = human.m_HumanBoneIndex[kLimbGoalBoneTable[i][kGoalMid]];
            const int32_t end = human.m_HumanBoneIndex[kLimbGoalBoneTable[i][kGoalEnd]];
            const int32_t hips = human.m_HumanBoneIndex[kHips];
            if (goal.m_WeightT > 0.0f)
            {
                SkeletonPoseComputeGlobalChain(skeleton, local, global, end, hips);
                const float w = Clamp01(goal.m_WeightT);
                // The stretch aims at the weighted point, while SolveLimbIK takes the full goal
                // and the weight separately.
                const float4 reach = Add(X(global, end).t, Scale(Sub(goal.m_X.t, X(global, end).t), w));
                const float stretch = w * (i < 2 ? human.m_LegStretch : human.m_ArmStretch);
                StretchLimb(skeleton, top, mid, end, reach, Splat(stretch), local, global);
                SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);
                SolveLimbIK(skeleton, top, mid, end, goal.m_X.t, w, local, global);
            }
            if (goal.m_HintWeightT > 0.0f)
            {
                SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);
                ApplyLimbHint(skeleton, top, mid, end, goal.m_HintT, Clamp01(goal.m_HintWeightT), local, global, 0.05f);
            }
        }

        // Blends the limb end's global rotation toward the goal's, in the joint axes frame where
        // the goal rotation is given.
        void TurnGoal(const Human& human, const HumanPose& pose, uint32_t i, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work)
        {
            const HumanGoal& goal = pose.m_GoalArray[i];
            if (!(goal.m_WeightR > 0.0f))
                return;
            const int32_t end = human.m_HumanBoneIndex[kLimbGoalBoneTable[i][kGoalEnd]];
            SkeletonPoseComputeGlobalChain(*human.m_Skeleton, local, global, end, human.m_HumanBoneIndex[kHips]);
            const float4 a = ApplyAxesPostRotation(human, end, X(global, end).q);
            // q and -q are the same rotation; matching signs takes the short way round. Without
            // it, blending (0, 0, 0, 1) halfway to (0, 0, 0, -1) would give a zero quaternion.
            const float4 g = Dot4(a, goal.m_X.q) < 0.0f ? Negate(goal.m_X.q) : goal.m_X.q;
            const float4 b = QuatNormalize(Add(a, Scale(Sub(g, a), Clamp01(goal.m_WeightR))));
            ApplyGoalEndRotation(human, RemoveAxesPostRotation(human, end, b), i, local, global, work);
        }
    }

    // Builds the rotation from a to b without trigonometry as (cross, dot + lengths). For a = (1,
    // 0, 0) and b = (0, 1, 0) that is (0, 0, 1, 1), 90 degrees about z.
    float4 ComputeLookAtRotation(const float4& x, const float4& p, const float4& q, const float4& v, const float4& t, const float4& weight)
    {
        const float d = Length4(Sub(t, p));
        const float4 a = Sub(Sub(p, QuatRotate(q, Scale(v, d))), x);
        const float4 b = Sub(t, x);
        const float aa = Dot3(a, a), bb = Dot3(b, b);
        const float4 axis = Cross(a, b);
        const float product = aa * bb;
        // The square root of the product; the test for zero avoids multiplying 0 by an infinite
        // reciprocal.
        const float lengths = product == 0.0f ? 0.0f : product * Rsqrt(product);
        const float scalar = Dot3(a, b) + lengths;
        if (aa < kLookEpsilon * kLookEpsilon || bb < kLookEpsilon * kLookEpsilon || scalar <= kLookEpsilon * lengths)
            return QuatIdentity();
        const float4 r = QuatNormalize(float4(axis.x, axis.y, axis.z, scalar));
        // Scaling x, y and z weights the tangent of the half angle, not the angle: weight 0.5
        // turns 90 degrees into about 53, though small angles are nearly halved.
        return QuatNormalize(float4(weight.x * r.x, weight.x * r.y, weight.x * r.z, r.w));
    }

    // The parent's global rotation must be current, and the goal bone must have a parent. Global
    // is only read here, so it lags behind local afterwards.
    void ApplyGoalEndRotation(const Human& human, const float4& q, uint32_t goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work)
    {
        const int32_t n = human.m_HumanBoneIndex[kLimbGoalBoneTable[goal][kGoalBone]];
        const int32_t p = human.m_Skeleton->m_Node[static_cast<uint32_t>(n)].m_ParentId;
        X(local, n).q = QuatNormalize(QuatMul(QuatConj(X(global, p).q), q));
        TransferEndTwist(human, local, work, static_cast<uint32_t>(kLimbGoalBoneTable[goal][kGoalMid]), static_cast<uint32_t>(kLimbGoalBoneTable[goal][kGoalEnd]), 0.05f, 1);
    }

    void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work)
    {
        const LookContext context = { human, *human.m_Skeleton, local, global, human.m_HumanBoneIndex[kHead], human.m_HumanBoneIndex[kSpine] };
        LookAt(context, pose);
        for (uint32_t i = 0; i < kGoalCount; ++i)
            ReachGoal(human, pose, i, local, global);
        // A limb's end turns after its reach, because solving the reach rotates the bones above
        // and would carry the end's global rotation away from the goal.
        for (uint32_t i = 0; i < kGoalCount; ++i)
            TurnGoal(human, pose, i, local, global, work);
    }
}
