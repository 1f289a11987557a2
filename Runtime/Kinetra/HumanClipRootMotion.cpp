// Root motion of a humanoid clip: the motion transform taken from the clip's motion curves, or from
// its root under the root-motion options, the pose re-expressed relative to it, loop blending,
// mirroring, the match target and the foot speeds.
#include "Runtime/Kinetra/ClipRootMotion.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotionOptions.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanPoseBlend.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        xform Inverse(const xform& x)
        {
            return XformInvMul(x, xform());
        }

        void Mirror(xform& x)
        {
            x.t.x = -x.t.x;
            x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
        }

        float MinFootHeight(const xform& root, const float4& left, const float4& right)
        {
            float y = root.t.y;
            y = left.y < y ? left.y : y;
            return right.y < y ? right.y : y;
        }

        // Translation and rotation speed of a goal moving from previous to current (carried into
        // the previous motion frame by the delta) over dt.
        void FootSpeeds(const xform& delta, const xform& goal, const xform& previous, float dt, float& outTranslation, float& outRotation)
        {
            const xform moved = XformMul(delta, goal);
            const float4 d = Mul(QuatRotate(QuatConj(previous.q), Sub(moved.t, previous.t)), RcpOrZero(previous.s));
            const float inverseTime = Rcp(dt);
            outTranslation = Length3(d) * inverseTime;
            const float4 r = QuatNormalize(QuatMul(QuatConj(previous.q), moved.q));
            const float inverseW = Rcp(r.w == 0.0f ? 1e-6f : r.w);
            const float4 angles(2.0f * std::atan(r.x * inverseW), 2.0f * std::atan(r.y * inverseW), 2.0f * std::atan(r.z * inverseW), 0.0f);
            outRotation = Length3(angles) * inverseTime;
        }
    }

    void EvaluateHumanClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values, uint32_t count, MotionOutput& output, HumanPose& pose, ClipMemory& memory)
    {
        // 1. Times.
        float previousFraction = 0.0f, previousWhole = 0.0f, fraction = 0.0f, whole = 0.0f;
        // The previous motion was sampled before the curves were evaluated; only its loop count is
        // needed here.
        ClipTimeOf(constant, input, input.m_PreviousTime, previousFraction, previousWhole);
        const float time = ClipTimeOf(constant, input, input.m_Time, fraction, whole);
        const bool mirror = constant.m_Mirror != input.m_Mirror;
        const bool motion = HasMotionCurves(constant);

        // 2. and 3. The pose from the curves; the root at the clip's stop.
        ClipValuesToHumanPose(constant, values, count, pose);
        const xform rootStop = XformMul(constant.m_StartX, Inverse(constant.m_DeltaPose.m_RootX));

        // 4. The motion transforms at start, stop, previous and current time.
        xform start, stop, previous, current;
        if (motion)
        {
            GetClipMotionStartX(start, constant);
            GetClipMotionStopX(stop, constant);
            previous = output.m_AuxX;
            GetClipMotionX(current, constant, memory, time);
        }
        else
        {
            start = constant.m_StartX;
            stop = rootStop;
            previous = output.m_HumanRootX;
            current = pose.m_RootX;
            for (xform* x : { &start, &stop, &previous, &current })
                x->q = YawPart(x->q);
        }

        // 5. The match target: its root, its reference motion transform, its feet and its goal.
        const int32_t targetIndex = input.m_TargetIndex;
        int32_t targetGoal = targetIndex >= 2 ? targetIndex - 2 : -1;
        if (targetGoal >= 0 && mirror)
            targetGoal ^= 1;
        xform targetRoot, targetReference, targetGoalX;
        float4 targetLeftFoot, targetRightFoot;
        const xform stopLeftFoot = XformMul(rootStop, XformMul(constant.m_LeftFootStartX, Inverse(constant.m_DeltaPose.m_GoalArray[0].m_X)));
        const xform stopRightFoot = XformMul(rootStop, XformMul(constant.m_RightFootStartX, Inverse(constant.m_DeltaPose.m_GoalArray[1].m_X)));
        if (input.m_TargetTime == 1.0f)
        {
            targetRoot = rootStop;
            if (motion)
                GetClipMotionStopX(targetReference, constant);
            else
                targetReference = rootStop;
            targetLeftFoot = stopLeftFoot.t;
            targetRightFoot = stopRightFoot.t;
            if (targetGoal >= 0)
                GetClipGoalStopX(targetGoalX, constant, static_cast<uint32_t>(targetGoal));
        }
        else
        {
            float targetFraction = 0.0f, targetWhole = 0.0f;
            const float targetTime = ClipTimeOf(constant, input, input.m_TargetTime, targetFraction, targetWhole);
            GetClipRootX(targetRoot, constant, memory, targetTime);
            xform left, right;
            GetClipGoalX(left, constant, memory, targetTime, 0);
            GetClipGoalX(right, constant, memory, targetTime, 1);
            targetLeftFoot = XformMul(targetRoot, left).t;
            targetRightFoot = XformMul(targetRoot, right).t;
            if (motion)
                GetClipMotionX(targetReference, constant, memory, targetTime);
            else
            {
                targetReference = targetRoot;
                targetReference.q = YawPart(targetReference.q);
            }
            if (targetGoal >= 0)
                GetClipGoalX(targetGoalX, constant, memory, targetTime, static_cast<uint32_t>(targetGoal));
        }

        if (!motion)
        {
            // 6. The motion height follows the lower foot.
            if (constant.m_HeightFromFeet)
            {
                const xform& previousRoot = output.m_HumanRootX;
                start.t.y = MinFootHeight(start, XformMul(constant.m_StartX, constant.m_LeftFootStartX).t, XformMul(constant.m_StartX, constant.m_RightFootStartX).t);
                stop.t.y = MinFootHeight(stop, stopLeftFoot.t, stopRightFoot.t);
                previous.t.y = MinFootHeight(previous, XformMul(previousRoot, output.m_HumanLeftFootX).t, XformMul(previousRoot, output.m_HumanRightFootX).t);
                current.t.y = MinFootHeight(current, XformMul(pose.m_RootX, pose.m_GoalArray[0].m_X).t, XformMul(pose.m_RootX, pose.m_GoalArray[1].m_X).t);
                targetReference.t.y = MinFootHeight(targetReference, targetLeftFoot, targetRightFoot);
            }
            // 7. The root-motion options.
            xform* const transforms[] = { &start, &stop, &previous, &current, &targetReference };
            ApplyRootMotionOptions(constant, transforms, 5);
            output.m_PivotWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
        }

        // 8. The pose, and the previous root and feet, relative to their motion transforms; goals are
        // stored relative to the root.
        pose.m_RootX = XformRelative(current, pose.m_RootX);
        for (uint32_t k = 0; k < kGoalCount; ++k)
            pose.m_GoalArray[k].m_X = XformChain(pose.m_RootX, pose.m_GoalArray[k].m_X);
        xform previousRoot = XformRelative(previous, output.m_HumanRootX);
        output.m_HumanLeftFootX = XformChain(previousRoot, output.m_HumanLeftFootX);
        output.m_HumanRightFootX = XformChain(previousRoot, output.m_HumanRightFootX);

        // 9. Loop blending spreads the clip's end-to-start mismatch (m_DeltaPose) over the cycle:
        // at cycle fraction f the pose is composed with f × m_DeltaPose. Our corrections beside it,
        // with Yf = QuatWeight(yaw part of m_DeltaPose.m_RootX.q, f), the turn about the vertical
        // the root received, scaled by the cycle fraction:
        //   previous root R' = (R.t, normalize(R.q ⊗ Yf)); previous feet F' = chain(R', relative(R, F)),
        //   so the foot speeds compare like with like and do not count the correction as motion;
        //   the transform chained to the match target for targets 1 to 5 becomes chain((0, Yf), G)
        //   (G the identity for target 1, the sampled goal for 2 to 5), so the target follows the
        //   corrected root.
        xform targetChained = targetGoal >= 0 ? targetGoalX : xform();
        if (constant.m_LoopTime && constant.m_LoopBlend)
        {
            HumanPose delta;
            WeightHumanPose(delta, constant.m_DeltaPose, fraction);
            ComposeHumanPose(pose, pose, delta);
            xform turn;
            turn.q = QuatWeight(YawPart(constant.m_DeltaPose.m_RootX.q), fraction);
            xform corrected = previousRoot;
            corrected.q = QuatNormalize(QuatMul(previousRoot.q, turn.q));
            output.m_HumanLeftFootX = XformChain(corrected, XformRelative(previousRoot, output.m_HumanLeftFootX));
            output.m_HumanRightFootX = XformChain(corrected, XformRelative(previousRoot, output.m_HumanRightFootX));
            previousRoot = corrected;
            targetChained = XformChain(turn, targetChained);
        }

        // 10. and 11. The delta.
        xform delta = LoopedOrPlainDelta(constant, input, current, previous, start, stop, previousWhole, whole);
        RestrictDeltaRotation(constant, !motion, delta);

        // 12. The match target relative to the current motion.
        output.m_TargetX = XformRelative(current, targetReference);
        if (targetIndex >= 1)
            output.m_TargetX = XformChain(output.m_TargetX, targetChained);

        // 13. Mirroring.
        if (mirror)
        {
            MirrorHumanPose(pose);
            Mirror(delta);
            std::swap(output.m_HumanLeftFootX, output.m_HumanRightFootX);
            Mirror(output.m_HumanLeftFootX);
            Mirror(output.m_HumanRightFootX);
            Mirror(output.m_TargetX);
            if (targetIndex >= 2)
            {
                const float4 turn = targetIndex <= 3 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
                output.m_TargetX.q = QuatNormalize(QuatMul(output.m_TargetX.q, turn));
            }
        }

        // 14. The motion and its velocities.
        output.m_MotionX[kMotionCurrent] = current;
        SetMotionVelocities(constant, input, delta, output);

        // 15. Foot speeds.
        if (output.m_DeltaTime == 0.0f)
        {
            for (float& peak : output.m_PeakValues)
                peak = 0.0f;
            return;
        }
        FootSpeeds(delta, pose.m_GoalArray[0].m_X, output.m_HumanLeftFootX, output.m_DeltaTime, output.m_PeakValues[0], output.m_PeakValues[1]);
        FootSpeeds(delta, pose.m_GoalArray[1].m_X, output.m_HumanRightFootX, output.m_DeltaTime, output.m_PeakValues[2], output.m_PeakValues[3]);
    }
}
