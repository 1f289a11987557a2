// The field groups of a motion output and the rules each operation applies to them.
#include "Runtime/Kinetra/MotionOutput.h"

#include <cmath>

#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/XformMath.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Copies, sums and blends motion outputs group by group, with the motion and human flags
        // and the pose mask deciding which groups take part. Copy, accumulate, finish and blend
        // build the same group selection, then treat scalar fields by hand and transforms through
        // a shared visitor. A weighted sum runs as ClearMotionOutput, one AccumulateMotionOutput
        // per source, then FinishMotionOutput with the sum of the weights, under the same flags
        // and mask throughout. BlendMotionOutput needs no such sequence and lays one source over
        // an output directly.
        const uint32_t kLeftFootGoalBit = kMaskGoalStartIndex;
        const uint32_t kRightFootGoalBit = kMaskGoalStartIndex + 1;

        // Which groups an operation takes.
        struct Groups
        {
            bool velocity;
            bool motion;
            bool root;
            bool leftFoot;
            bool rightFoot;
            bool human;
        };

        // The velocity group is taken for generic motion or for a human root whose mask bit is
        // set, so a humanoid without generic motion still carries velocities. The human flag
        // ignores the mask: with root and feet masked out, pivot weight and peaks are still
        // processed.
        Groups Select(bool hasMotion, bool hasHuman, const HumanPoseMask& mask)
        {
            const bool root = hasHuman && MaskGetBit(mask, kMaskRootIndex);
            return Groups{ hasMotion || root, hasMotion, root, hasHuman && MaskGetBit(mask, kLeftFootGoalBit), hasHuman && MaskGetBit(mask, kRightFootGoalBit), hasHuman };
        }

        // Each taken transform of both records.
        template<class Visit>
        void ForTakenTransforms(MotionOutput& a, const MotionOutput& b, const Groups& groups, const Visit& visit)
        {
            if (groups.motion)
            {
                for (unsigned i = 0; i < kMotionXCount; ++i)
                    visit(a.m_MotionX[i], b.m_MotionX[i]);
            }
            // m_TargetX has no mask bit of its own and follows the root bit.
            if (groups.root)
            {
                visit(a.m_HumanRootX, b.m_HumanRootX);
                visit(a.m_TargetX, b.m_TargetX);
            }
            if (groups.leftFoot)
                visit(a.m_HumanLeftFootX, b.m_HumanLeftFootX);
            if (groups.rightFoot)
                visit(a.m_HumanRightFootX, b.m_HumanRightFootX);
        }

        template<class Visit>
        void ForSevenTransforms(MotionOutput& output, const Visit& visit)
        {
            for (unsigned i = 0; i < kMotionXCount; ++i)
                visit(output.m_MotionX[i]);
            visit(output.m_HumanRootX);
            visit(output.m_HumanLeftFootX);
            visit(output.m_HumanRightFootX);
            visit(output.m_TargetX);
        }

        // Peaks are not weighted: a source peak of 5 over a destination peak of 2 gives 5 even at
        // a weight of 0.1.
        void MaxPeaks(MotionOutput& destination, const MotionOutput& source)
        {
            for (int i = 0; i < 4; ++i)
                destination.m_PeakValues[i] = destination.m_PeakValues[i] < source.m_PeakValues[i] ? source.m_PeakValues[i] : destination.m_PeakValues[i];
        }
    }

    void ResetMotionOutput(MotionOutput& output)
    {
        output.m_DeltaTime = 0.0f;
        output.m_Velocity = float4();
        output.m_AngularVelocity = float4();
        ForSevenTransforms(output, [](xform& x) { x = xform(); });
        output.m_GravityWeight = 0.0f;
        output.m_PivotWeight = 0.0f;
    }

    void ClearMotionOutput(MotionOutput& output)
    {
        output.m_Velocity = float4();
        output.m_AngularVelocity = float4();
        ForSevenTransforms(output, [](xform& x) {
            x.t = float4(0.0f, 0.0f, 0.0f, 0.0f);
            // The rotation starts as all zeros, not the identity, because accumulation sums
            // quaternions and an identity here would pull the result towards no rotation. Scale
            // starts at 1 since accumulation leaves it alone.
            x.q = float4(0.0f, 0.0f, 0.0f, 0.0f);
            x.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
        });
        output.m_GravityWeight = 0.0f;
        output.m_PivotWeight = 0.0f;
        for (float& peak : output.m_PeakValues)
            peak = 0.0f;
    }

    void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool hasMotion, bool hasHuman, const HumanPoseMask& mask)
    {
        const Groups groups = Select(hasMotion, hasHuman, mask);
        if (groups.velocity)
        {
            destination.m_Velocity = source.m_Velocity;
            destination.m_AngularVelocity = source.m_AngularVelocity;
            destination.m_GravityWeight = source.m_GravityWeight;
        }
        ForTakenTransforms(destination, source, groups, [](xform& d, const xform& s) { d = s; });
        if (groups.human)
        {
            destination.m_PivotWeight = source.m_PivotWeight;
            for (int i = 0; i < 4; ++i)
                destination.m_PeakValues[i] = source.m_PeakValues[i];
        }
    }

    void AccumulateMotionOutput(MotionOutput& destination, const MotionOutput& source, float w, bool hasMotion, bool hasHuman, const HumanPoseMask& mask)
    {
        const Groups groups = Select(hasMotion, hasHuman, mask);
        if (groups.velocity)
        {
            destination.m_Velocity = Add(destination.m_Velocity, Scale(source.m_Velocity, w));
            destination.m_AngularVelocity = Add(destination.m_AngularVelocity, Scale(source.m_AngularVelocity, w));
            destination.m_GravityWeight += w * source.m_GravityWeight;
        }
        ForTakenTransforms(destination, source, groups, [w](xform& d, const xform& s) {
            d.t = Add(d.t, Scale(s.t, w));
            // q and −q are the same rotation, so the source is aligned to the running sum first;
            // otherwise near-equal rotations of opposite sign would cancel.
            d.q = Add(d.q, Scale(QuatAlign(d.q, s.q), w));
        });
        if (groups.human)
        {
            destination.m_PivotWeight += w * source.m_PivotWeight;
            MaxPeaks(destination, source);
        }
    }

    void FinishMotionOutput(MotionOutput& output, float totalWeight, bool hasMotion, bool hasHuman, const HumanPoseMask& mask)
    {
        const Groups groups = Select(hasMotion, hasHuman, mask);
        // Of the velocity group only this weight is averaged; velocities, like translations, keep
        // their weighted sums. A value of 1 at weight 0.25 and 0 at 0.5 sum to 0.25, and 0.25 /
        // 0.75 gives 0.33. A zero total skips the division.
        if (groups.velocity && totalWeight > 0.0f)
            output.m_GravityWeight /= totalWeight;
        float rest = 1.0f - totalWeight;
        // A total of 0.75 leaves 0.25 to add to q.w; a total of 1.2 would give −0.2 and is held at
        // 0. With a total of 0, a cleared rotation becomes (0, 0, 0, 1) instead of staying a zero
        // quaternion.
        rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
        ForTakenTransforms(output, output, groups, [rest](xform& x, const xform&) { x.q = QuatNormalize(Add(x.q, float4(0.0f, 0.0f, 0.0f, rest))); });
        if (groups.human && totalWeight > 0.0f)
            output.m_PivotWeight /= totalWeight;
    }

    void BlendMotionOutput(MotionOutput& destination, const MotionOutput& source, float w, bool hasMotion, bool hasHuman, const HumanPoseMask& mask)
    {
        // The negated comparison also sends NaN down this branch. The copy replaces the peaks,
        // while the blend below keeps the larger ones.
        if (!(w < 1.0f))
        {
            CopyMotionOutput(destination, source, hasMotion, hasHuman, mask);
            return;
        }
        const Groups groups = Select(hasMotion, hasHuman, mask);
        if (groups.velocity)
        {
            destination.m_Velocity = Lerp(destination.m_Velocity, source.m_Velocity, w);
            destination.m_AngularVelocity = Lerp(destination.m_AngularVelocity, source.m_AngularVelocity, w);
            destination.m_GravityWeight += w * (source.m_GravityWeight - destination.m_GravityWeight);
        }
        ForTakenTransforms(destination, source, groups, [w](xform& d, const xform& s) {
            d.t = Lerp(d.t, s.t, w);
            d.s = Lerp(d.s, s.s, w);
            d.q = QuatNormalize(Lerp(d.q, QuatAlign(d.q, s.q), w));
        });
        if (groups.human)
        {
            destination.m_PivotWeight += w * (source.m_PivotWeight - destination.m_PivotWeight);
            MaxPeaks(destination, source);
        }
    }

    float4 MotionOutputDeltaTranslation(const MotionOutput& output)
    {
        return Scale(output.m_Velocity, output.m_DeltaTime);
    }
}
