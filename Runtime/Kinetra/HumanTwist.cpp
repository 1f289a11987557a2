/*
 * Moves twist from a limb bone into the bone above it while the lower bone's orientation stays as
 * it was. Both operations share one frame of work: the orientation of the lower bone relative to
 * the upper bone's parent is recorded, the upper bone is changed, then the change is cut down to
 * pure twist and the lower bone is solved back to the recorded orientation. The work pose is
 * scratch, but its entry for the upper bone's parent must stay untouched between the first and
 * last step, because both chains start from it.
 */
#include "Runtime/Kinetra/HumanTwist.h"

#include <cmath>

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // What must survive while the upper bone changes: the two node indices, the upper bone's
        // local rotation at the start, and the lower bone's rotation relative to the upper bone's
        // parent.
        struct TwistPair
        {
            int32_t u;
            int32_t e;
            float4 startU;
            float4 relativeE;
        };

        float4& Q(SkeletonPose& pose, int32_t i) { return pose.m_X[static_cast<uint32_t>(i)].q; }

        TwistPair SetUp(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t upper, uint32_t lower)
        {
            const Skeleton& skeleton = *human.m_Skeleton;
            TwistPair pair;
            pair.u = human.m_HumanBoneIndex[upper];
            pair.e = human.m_HumanBoneIndex[lower];
            const int32_t pu = skeleton.m_Node[static_cast<uint32_t>(pair.u)].m_ParentId;
            // An identity parent makes every rotation in work relative to u's parent. Close relies
            // on this entry still being there.
            if (pu >= 0)
                Q(work, pu) = QuatIdentity();
            SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, pair.e, pair.u);
            pair.startU = Q(local, pair.u);
            pair.relativeE = Q(work, pair.e);
            return pair;
        }

        // u keeps its starting swing; e gets back its rotation relative to u's parent.
        void Close(const Human& human, SkeletonPose& local, SkeletonPose& work, const TwistPair& pair)
        {
            const Skeleton& skeleton = *human.m_Skeleton;
            // Whatever was done to u, only its turn about the twist axis relative to startU
            // remains.
            RestrictToTwist(skeleton, pair.startU, Q(local, pair.u), pair.u);
            // The chain has to be rebuilt after u has changed, or the local rotation of e would be
            // solved against its parent's old orientation.
            SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, pair.e, pair.u);
            Q(work, pair.e) = pair.relativeE;
            // Only e is solved; bones between u and e keep their local rotations.
            SkeletonPoseComputeLocalRotationChain(skeleton, work, local, pair.e, pair.e);
        }

        // The twist of a local rotation from its frame's zero pose: the x angle of the frame's
        // decomposition, the frame's sign on it undone (Euler frames carry none).
        float TwistAngle(const Axes& axes, const float4& q)
        {
            // AxesAngles negates the angle where the frame's sign is negative. Undoing that gives
            // a turn that can be applied directly about the twist axis of another bone, whose sign
            // may differ.
            const float angle = AxesAngles(axes, q).x;
            return axes.m_Type != 3 && std::signbit(axes.m_Sgn.x) ? -angle : angle;
        }

        float4 AxisRotation(const float4& n, float angle)
        {
            // A quaternion holds half the angle: a quarter turn about x gives (0.7071, 0, 0,
            // 0.7071). n must be of unit length.
            const float s = std::sin(angle * 0.5f);
            return float4(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
        }
    }

    void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t upper, uint32_t lower, float tolerance, int32_t iterations)
    {
        const Skeleton& skeleton = *human.m_Skeleton;
        const TwistPair pair = SetUp(human, local, work, upper, lower);
        const Axes* axesU = GetNodeAxes(skeleton, pair.u);
        const Axes* axesE = GetNodeAxes(skeleton, pair.e);
        // Euler frames (type 3) have a zero pose too, the rotation of values 0, and their x angle
        // measures the twist the same way, so they take the same transfer.
        if (axesU == nullptr || axesE == nullptr)
            return;
        // The rotations of both bones at axes values 0. They depend only on the frames, so one
        // computation serves every pass.
        const float4 zu = AxesValuesToRotation(axesU, float4());
        const float4 ze = AxesValuesToRotation(axesE, float4());
        float previous = 360.0f;
        for (int32_t k = 0; k < iterations; ++k)
        {
            // Radians to degrees, to match tolerance; the sign is dropped so that twist either way
            // counts. An angle of -0.1 is about 5.73 degrees: enough to act on at a tolerance of
            // 5, not at 6.
            const float error = std::fabs(AxesAngles(*axesE, Q(local, pair.e)).x) * 57.29578f;
            if (error < tolerance || (k > 1 && error > previous))
                return;
            // With both bones in their zero pose the chain shows where e would point if it had no
            // twist or swing of its own.
            Q(local, pair.u) = zu;
            Q(local, pair.e) = ze;
            SkeletonPoseComputeGlobalRotationChain(skeleton, local, work, pair.e, pair.u);
            // The rotation that takes e from there to its recorded orientation is applied to u on
            // the left, in the space of u's parent. u alone would then carry e to its goal; Close
            // keeps only the twist of that.
            Q(local, pair.u) = QuatNormalize(QuatMul(QuatMul(pair.relativeE, QuatConj(Q(work, pair.e))), Q(local, pair.u)));
            Close(human, local, work, pair);
            previous = error;
        }
    }

    void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t upper, uint32_t lower, const float4* factor)
    {
        const Skeleton& skeleton = *human.m_Skeleton;
        const TwistPair pair = SetUp(human, local, work, upper, lower);
        // Passing u through its axes values brings it back to what its frame can express; in a
        // frame that isn't Euler, a side with a zero limit returns to 0. pair.startU was taken
        // before this, so Close still measures from the original rotation.
        AxesToRotation(skeleton, local, RotationToAxes(skeleton, local, pair.u), pair.u);
        const Axes* axesU = GetNodeAxes(skeleton, pair.u);
        const Axes* axesE = GetNodeAxes(skeleton, pair.e);
        // Without a factor nothing is shared out, but u is still rebuilt and closed.
        const float share = factor != nullptr ? factor->x : 0.0f;
        if (axesU != nullptr && axesE != nullptr && share != 0.0f)
        {
            const float4 nU = QuatRotate(axesU->m_PostQ, float4(1.0f, 0.0f, 0.0f, 0.0f));
            const float angle = TwistAngle(*axesE, Q(local, pair.e)) * share;
            // Multiplied on the right, so the turn is about u's own axis. With a twist of 1.0 and
            // a share of 0.5, u turns by 0.5 and Close leaves the rest in e.
            Q(local, pair.u) = QuatNormalize(QuatMul(Q(local, pair.u), AxisRotation(nU, angle)));
        }
        Close(human, local, work, pair);
    }

    void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work)
    {
        // DistributeTwist reads only x; the other lanes repeat the value.
        const float4 foreArm(human.m_ForeArmTwist, human.m_ForeArmTwist, human.m_ForeArmTwist, human.m_ForeArmTwist);
        const float4 arm(human.m_ArmTwist, human.m_ArmTwist, human.m_ArmTwist, human.m_ArmTwist);
        const float4 leg(human.m_LegTwist, human.m_LegTwist, human.m_LegTwist, human.m_LegTwist);
        const float4 upperLeg(human.m_UpperLegTwist, human.m_UpperLegTwist, human.m_UpperLegTwist, human.m_UpperLegTwist);
        // The outer pair of each limb goes first: bone 15 takes its share from 17 here and then,
        // as the lower bone of the next pair, passes part of it on to 13. In reverse order that
        // share would stop at 15.
        DistributeTwist(human, local, work, 15, 17, &foreArm);
        DistributeTwist(human, local, work, 13, 15, &arm);
        DistributeTwist(human, local, work, 16, 18, &foreArm);
        DistributeTwist(human, local, work, 14, 16, &arm);
        DistributeTwist(human, local, work, 3, 5, &leg);
        DistributeTwist(human, local, work, 1, 3, &upperLeg);
        DistributeTwist(human, local, work, 4, 6, &leg);
        DistributeTwist(human, local, work, 2, 4, &upperLeg);
    }
}
