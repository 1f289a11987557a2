// The root motion of one evaluation (time step, velocities, motion transforms) with the humanoid
// root, feet and target transforms and a few weights, and the six operations that reset, copy and
// blend it. Each operation takes whether the evaluation carries generic motion, whether it is
// humanoid, and the human pose mask: bit 0 the root, 53 the left foot goal, 54 the right one.
#pragma once

#include "Runtime/Kinetra/HumanPoseMask.h"
#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    enum : unsigned
    {
        kMotionCurrent = 0,
        kMotionStart = 1,
        kMotionStop = 2,
        kMotionXCount = 3,
    };

    // Constructed with every field zero except the eight transforms, which are identity.
    struct alignas(16) MotionOutput
    {
        float m_DeltaTime = 0.0f;
        float4 m_Velocity;
        // Axis times angle, per second.
        float4 m_AngularVelocity;
        // The motion transform at the previous time, for the humanoid evaluation; no operation here
        // touches it.
        xform m_AuxX;
        xform m_MotionX[kMotionXCount];
        xform m_HumanRootX;
        xform m_HumanLeftFootX;
        xform m_HumanRightFootX;
        xform m_TargetX;
        float m_GravityWeight = 0.0f;
        float m_PivotWeight = 0.0f;
        // Translation and rotation speeds of the left foot goal, then of the right one.
        float m_PeakValues[4] = {};
    };

    // Time step, velocities, the seven transforms from m_MotionX on and the two weights back to
    // their start; m_AuxX and m_PeakValues stay.
    void ResetMotionOutput(MotionOutput& output);
    // Prepares an accumulation: zero velocities, weights and peaks, and transforms with t = 0,
    // q = (0, 0, 0, 0), s = 1; m_DeltaTime and m_AuxX stay.
    void ClearMotionOutput(MotionOutput& output);
    void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool hasMotion, bool hasHuman, const HumanPoseMask& mask);
    // destination += w × source over the enabled groups; peaks by maximum.
    void AccumulateMotionOutput(MotionOutput& destination, const MotionOutput& source, float w, bool hasMotion, bool hasHuman, const HumanPoseMask& mask);
    // Completes an accumulation of total weight W: the weights averaged, rotations completed towards
    // the identity by 1 − W and normalised.
    void FinishMotionOutput(MotionOutput& output, float totalWeight, bool hasMotion, bool hasHuman, const HumanPoseMask& mask);
    // Lays the source over the destination by w; from w = 1 (or not a number) on, a copy.
    void BlendMotionOutput(MotionOutput& destination, const MotionOutput& source, float w, bool hasMotion, bool hasHuman, const HumanPoseMask& mask);
    // The translation of one step: m_Velocity × m_DeltaTime, all four lanes.
    float4 MotionOutputDeltaTranslation(const MotionOutput& output);
}
