// The arithmetic of human poses, part by part.
#include "Runtime/Kinetra/HumanPoseBlend.h"

#include <utility>

#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/XformMath.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Each of the five transforms with its mask bit.
        template<class Visit>
        void ForTransforms(HumanPose& pose, const Visit& visit)
        {
            // The root is passed with -1 in place of a goal index.
            visit(pose.m_RootX, kMaskRootIndex, -1);
            for (uint32_t k = 0; k < kGoalCount; ++k)
                visit(pose.m_GoalArray[k].m_X, kMaskGoalStartIndex + k, static_cast<int>(k));
        }

        // The same walk over two poses in step: a is written, b only read. The mask bits match
        // those of ForTransforms, so a mask picks the same parts in either.
        template<class Visit>
        void ForTransforms2(HumanPose& a, const HumanPose& b, const Visit& visit)
        {
            visit(a.m_RootX, b.m_RootX, kMaskRootIndex);
            for (uint32_t k = 0; k < kGoalCount; ++k)
                visit(a.m_GoalArray[k].m_X, b.m_GoalArray[k].m_X, kMaskGoalStartIndex + k);
        }

        // Every scalar of the two poses with its mask bit: body muscles, finger muscles, then the
        // translation degrees of freedom lane by lane.
        template<class Visit>
        void ForScalars2(HumanPose& a, const HumanPose& b, const Visit& visit)
        {
            for (uint32_t i = 0; i < kMuscleCount; ++i)
                visit(a.m_DoFArray[i], b.m_DoFArray[i], kMaskDoFStartIndex + i);
            for (uint32_t i = 0; i < kHandMuscleCount; ++i)
            {
                // All finger muscles of one hand share one mask bit, so a layer takes a hand whole
                // or not at all. Body muscles have a bit each.
                visit(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], static_cast<uint32_t>(kMaskLeftHandIndex));
                visit(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], static_cast<uint32_t>(kMaskRightHandIndex));
            }
            for (uint32_t k = 0; k < kTDoFCount; ++k)
            {
                float4& x = a.m_TDoFArray[k];
                const float4& y = b.m_TDoFArray[k];
                // The four lanes of one translation degree of freedom share its bit.
                const uint32_t bit = kMaskTDoFStartIndex + k;
                visit(x.x, y.x, bit);
                visit(x.y, y.y, bit);
                visit(x.z, y.z, bit);
                visit(x.w, y.w, bit);
            }
        }

        template<class Visit>
        void ForScalars(HumanPose& pose, const Visit& visit)
        {
            // The pose stands on both sides, so value and the ignored second argument are the same
            // float.
            ForScalars2(pose, pose, [&](float& value, const float&, uint32_t bit) { visit(value, bit); });
        }
    }

    void ClearHumanPoseSum(HumanPose& sum)
    {
        ForTransforms(sum, [](xform& x, uint32_t, int) {
            x.t = float4(0.0f, 0.0f, 0.0f, 0.0f);
            // Zero rather than the identity: an identity here would count as an extra pose of
            // weight 1. FinishHumanPoseSum adds whatever identity share is still due.
            x.q = float4(0.0f, 0.0f, 0.0f, 0.0f);
            // AddHumanPoseWeighted never touches scale, so the 1 set here is what the finished sum
            // holds.
            x.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
        });
        ForScalars(sum, [](float& value, uint32_t) { value = 0.0f; });
    }

    void AddHumanPoseWeighted(HumanPose& sum, const HumanPose& pose, float w)
    {
        ForTransforms2(sum, pose, [w](xform& s, const xform& p, uint32_t) {
            s.t = Add(s.t, Scale(p.t, w));
            // q and -q are the same rotation, so each term is first brought to the sign of the
            // running sum; otherwise two nearly equal rotations could cancel out. The sum isn't of
            // unit length until FinishHumanPoseSum has run.
            s.q = Add(s.q, Scale(QuatAlign(s.q, p.q), w));
        });
        ForScalars2(sum, pose, [w](float& s, const float& p, uint32_t) { s += w * p; });
    }

    void FinishHumanPoseSum(HumanPose& sum, float totalWeight)
    {
        // The share that no pose claimed. A total of 0.75 leaves 0.25 of the identity to add, a
        // total of 0 gives exactly the identity, and a total of 1.5 would give -0.5, which the
        // clamp turns into 0.
        float rest = 1.0f - totalWeight;
        rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
        // Only rotations are completed. Translations and scalars are left as weighted sums, where
        // a missing share already counts as 0.
        ForTransforms(sum, [rest](xform& x, uint32_t, int) { x.q = QuatNormalize(Add(x.q, float4(0.0f, 0.0f, 0.0f, rest))); });
    }

    void ResetHumanPoseByMask(HumanPose& pose, const HumanPoseMask& mask)
    {
        // A clear bit resets the whole transform, scale included.
        ForTransforms(pose, [&mask](xform& x, uint32_t bit, int) {
            if (!MaskGetBit(mask, bit))
                x = xform();
        });
        ForScalars(pose, [&mask](float& value, uint32_t bit) {
            if (!MaskGetBit(mask, bit))
                value = 0.0f;
        });
    }

    void BlendHumanPoseOverride(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask)
    {
        // Written as a negated comparison so that a NaN weight also returns here.
        if (!(w > 0.0f))
            return;
        // From 1 upwards the source is copied exactly, with no rounding from the blend, and a
        // weight above 1 doesn't overshoot.
        const bool whole = w >= 1.0f;
        ForTransforms2(destination, source, [&](xform& d, const xform& s, uint32_t bit) {
            if (!MaskGetBit(mask, bit))
                return;
            if (whole)
            {
                d = s;
                return;
            }
            d.t = Lerp(d.t, s.t, w);
            d.s = Lerp(d.s, s.s, w);
            // The source is aligned to the destination first, so that the blend takes the shorter
            // way round. A linear blend of unit quaternions comes out shorter than 1, hence the
            // normalisation.
            d.q = QuatNormalize(Lerp(d.q, QuatAlign(d.q, s.q), w));
        });
        ForScalars2(destination, source, [&](float& d, const float& s, uint32_t bit) {
            // At w = 0.25, a destination of 0.8 and a source of 0.4 give 0.6 + 0.1 = 0.7.
            if (MaskGetBit(mask, bit))
                d = whole ? s : (1.0f - w) * d + w * s;
        });
    }

    void BlendHumanPoseAdditive(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask)
    {
        // Unlike the override, there is no upper bound: a weight above 1 adds more than the whole
        // source.
        if (!(w > 0.0f))
            return;
        ForTransforms2(destination, source, [&](xform& d, const xform& s, uint32_t bit) {
            if (!MaskGetBit(mask, bit))
                return;
            // The source's offset is read in the destination's own frame, so it goes through the
            // destination's scale and rotation. This must come before the next line, which changes
            // d.q. The source's scale is ignored.
            d.t = Add(d.t, QuatRotate(d.q, Mul(d.s, Scale(s.t, w))));
            d.q = QuatNormalize(QuatMul(d.q, QuatWeight(s.q, w)));
        });
        ForScalars2(destination, source, [&](float& d, const float& s, uint32_t bit) {
            if (MaskGetBit(mask, bit))
                d += w * s;
        });
    }

    void ComposeHumanPose(HumanPose& out, const HumanPose& a, const HumanPose& b)
    {
        // Through copies, so out may alias either input.
        HumanPose left = a;
        // Both inputs are copied and out is written only at the end, so neither is read after it
        // has been overwritten.
        const HumanPose right = b;
        ForTransforms2(left, right, [](xform& x, const xform& y, uint32_t) {
            xform r;
            // The translation of b is carried through the scale and then the rotation of a, so a
            // is the outer transform and the order of the arguments matters.
            r.t = Add(x.t, QuatRotate(x.q, Mul(x.s, y.t)));
            r.q = QuatNormalize(QuatMul(x.q, y.q));
            r.s = Mul(x.s, y.s);
            x = r;
        });
        ForScalars2(left, right, [](float& x, const float& y, uint32_t) { x += y; });
        // Copied part by part rather than as a whole struct, so the fields of out that the walks
        // don't visit keep their values.
        ForTransforms2(out, left, [](xform& o, const xform& l, uint32_t) { o = l; });
        ForScalars2(out, left, [](float& o, const float& l, uint32_t) { o = l; });
    }

    void SubtractHumanPose(HumanPose& out, const HumanPose& a, const HumanPose& b)
    {
        HumanPose left = a;
        const HumanPose right = b;
        ForTransforms2(left, right, [](xform& x, const xform& y, uint32_t) {
            xform r;
            // The difference is expressed in the frame of b, so composing b with the result gives
            // a back where the scales are 1: b.t plus the rotated offset is a.t again. r.s is not
            // set, so the scales of both inputs drop out.
            r.t = QuatRotate(QuatConj(y.q), Sub(x.t, y.t));
            r.q = QuatNormalize(QuatMul(QuatConj(y.q), x.q));
            x = r;
        });
        ForScalars2(left, right, [](float& x, const float& y, uint32_t) { x -= y; });
        ForTransforms2(out, left, [](xform& o, const xform& l, uint32_t) { o = l; });
        ForScalars2(out, left, [](float& o, const float& l, uint32_t) { o = l; });
    }

    void WeightHumanPose(HumanPose& out, const HumanPose& pose, float w)
    {
        const HumanPose source = pose;
        ForTransforms2(out, source, [w](xform& o, const xform& x, uint32_t) {
            o.t = Scale(x.t, w);
            o.q = QuatWeight(x.q, w);
            // A weighted pose carries no scale of its own; scale 1 changes nothing when it is
            // composed.
            o.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
        });
        ForScalars2(out, source, [w](float& o, const float& x, uint32_t) { o = w * x; });
    }

    namespace
    {
        // Signs for body muscles 0 to 5: a -1 marks a muscle whose value changes sign when left
        // and right are exchanged, a 1 one that keeps it.
        const float kHeadMirror[6] = { 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f };
        const float kFaceMirror[12] = { 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f };
        // The body muscles are laid out without gaps: 6 and 12 signed ones, then the legs from 18
        // and 26 (8 each), then the arms from 34 and 43 (9 each), ending at 51. These numbers must
        // follow that layout, or the swaps would mix limbs.
        const uint32_t kLeftLegMuscle = 18;
        const uint32_t kRightLegMuscle = 26;
        const uint32_t kLegMuscleCount = 8;
        const uint32_t kLeftArmMuscle = 34;
        const uint32_t kRightArmMuscle = 43;
        const uint32_t kArmMuscleCount = 9;

        void MirrorTransform(xform& x)
        {
            // A reflection in the plane x = 0: the offset changes sign in x, and the rotation
            // keeps its x and w while y and z are negated. Scale is left alone.
            x.t.x = -x.t.x;
            x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
        }
    }

    void MirrorHumanPose(HumanPose& pose)
    {
        for (uint32_t i = 0; i < 6; ++i)
            pose.m_DoFArray[i] *= kHeadMirror[i];
        for (uint32_t i = 0; i < 12; ++i)
            pose.m_DoFArray[6 + i] *= kFaceMirror[i];
        // Limb muscles change sides without a change of sign, since both sides count a muscle in
        // the same direction.
        for (uint32_t i = 0; i < kArmMuscleCount; ++i)
            std::swap(pose.m_DoFArray[kLeftArmMuscle + i], pose.m_DoFArray[kRightArmMuscle + i]);
        for (uint32_t i = 0; i < kLegMuscleCount; ++i)
            std::swap(pose.m_DoFArray[kLeftLegMuscle + i], pose.m_DoFArray[kRightLegMuscle + i]);

        // Only the transforms change sides; weights and hints stay with their goal.
        std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
        std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
        for (uint32_t k = 0; k < kGoalCount; ++k)
        {
            xform& x = pose.m_GoalArray[k].m_X;
            MirrorTransform(x);
            // The goal frames are turned half a turn so a mirrored foot still points forward; the
            // turn cancels when mirrored again.
            const float4 turn = k < 2 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
            // For the first two goals a second mirroring turns the half turn (0, 1, 0, 0) into (0,
            // -1, 0, 0), and that times the new half turn is the identity. The z turn of the other
            // goals cancels in the same way.
            x.q = QuatNormalize(QuatMul(x.q, turn));
        }
        MirrorTransform(pose.m_RootX);

        for (uint32_t i = 0; i < kHandMuscleCount; ++i)
            std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
        // The x lane is negated in every entry before the swaps below; entries outside those two
        // pairs are mirrored where they stand.
        for (uint32_t k = 0; k < kTDoFCount; ++k)
            pose.m_TDoFArray[k].x = -pose.m_TDoFArray[k].x;
        std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
        std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
    }
}
