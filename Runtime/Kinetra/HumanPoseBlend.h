// Human pose arithmetic and blending: the mixer's weighted sum and its completion, override and
// additive layering under a human pose mask, and composition, difference, weighting and mirroring
// of whole poses. The transforms of a pose are its root and its four goals; its scalars the body
// and finger muscles and the translation degrees of freedom (four lanes each). Look-at, goal
// weights and hints, and the hands' grab transforms and extra values are never touched.
#pragma once

namespace kinetra
{
    struct HumanPose;
    struct HumanPoseMask;

    // Prepares an accumulation: transforms t = 0, q = (0, 0, 0, 0), s = 1; every scalar 0.
    void ClearHumanPoseSum(HumanPose& sum);
    // sum += w × pose, rotations aligned to the running sum; scales are left alone.
    void AddHumanPoseWeighted(HumanPose& sum, const HumanPose& pose, float w);
    // Completes the rotations towards the identity by 1 − total (clamped to [0, 1]), normalised.
    void FinishHumanPoseSum(HumanPose& sum, float totalWeight);

    // Every part whose bit is clear back to the identity or 0.
    void ResetHumanPoseByMask(HumanPose& pose, const HumanPoseMask& mask);
    // The masked parts of the destination towards the source by w; nothing for w ≤ 0.
    void BlendHumanPoseOverride(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask);
    // The masked parts of the source added on top of the destination by w; nothing for w ≤ 0.
    void BlendHumanPoseAdditive(HumanPose& destination, const HumanPose& source, float w, const HumanPoseMask& mask);

    // out = a ∘ b (transforms composed, scalars added); out may be a or b.
    void ComposeHumanPose(HumanPose& out, const HumanPose& a, const HumanPose& b);
    // out = a relative to b (rigid transforms, scalars subtracted); out may be a or b.
    void SubtractHumanPose(HumanPose& out, const HumanPose& a, const HumanPose& b);
    // out = the pose scaled by w (rotations by their small-angle weight); out may be the pose.
    void WeightHumanPose(HumanPose& out, const HumanPose& pose, float w);
    // Mirrors the pose across the body's left-right plane, in place; twice is the identity.
    void MirrorHumanPose(HumanPose& pose);
}
