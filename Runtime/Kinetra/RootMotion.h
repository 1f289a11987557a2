// The numeric routines root motion is built from: velocities to transforms and back (with the
// runtime's polynomial sine, cosine and arcsine), normalized time to clip time, the motion, root and
// goal transforms of a muscle clip at a time or from its start and stop values, and a transform
// repeated n times. Free functions; none allocates or fails.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
    struct ClipMemory;
    struct ClipMuscleConstant;
    struct MotionOutput;

    // The runtime's approximations of sin and cos (in turns, quintic) and asin.
    float PolySin(float radians);
    float PolyCos(float radians);
    float PolyAsin(float x);

    // The rotation of m_AngularVelocity × m_DeltaTime; exactly the identity for a zero rotation.
    float4 DeltaRotationFromVelocity(const MotionOutput& velocity);
    // t = m_Velocity × m_DeltaTime, q = DeltaRotationFromVelocity, s = 1.
    xform DeltaXFromVelocity(const MotionOutput& velocity);
    // m_Velocity = d / m_DeltaTime, zero when m_DeltaTime is 0.
    void SetVelocityFromDelta(MotionOutput& velocity, const float4& d);
    // m_AngularVelocity = the rotation vector of q / m_DeltaTime, zero when m_DeltaTime is 0. q is
    // taken the short way round (negated when its w is negative), so a turn past half spins back.
    void SetAngularVelocityFromDelta(MotionOutput& velocity, const float4& q);

    // The clip time of normalized time x: looping clips wrap (x + cycleOffset) into the cycle
    // (moved up one cycle when negative is set), others clamp x to [0, 1]; a negative speed runs
    // the cycle backwards. outFraction receives the cycle fraction, outWhole the integral part of
    // x + cycleOffset.
    float ComputeClipTime(float x, float startTime, float stopTime, float cycleOffset, bool loop, float speed, float& outFraction, float& outWhole, bool negative);

    // The transform of a slot group at a clip time; a slot without a curve (or with one past the
    // clip's curves) reads 0, or 1 for q.w. Scale is 1.
    void GetClipMotionX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
    void GetClipRootX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
    // Goal k: 0 left foot, 1 right foot, 2 left hand, 3 right hand.
    void GetClipGoalX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t goal);
    // The same transforms from each curve's start or stop value.
    void GetClipMotionStartX(xform& out, const ClipMuscleConstant& constant);
    void GetClipMotionStopX(xform& out, const ClipMuscleConstant& constant);
    void GetClipRootStartX(xform& out, const ClipMuscleConstant& constant);
    void GetClipRootStopX(xform& out, const ClipMuscleConstant& constant);
    void GetClipGoalStartX(xform& out, const ClipMuscleConstant& constant, uint32_t goal);
    void GetClipGoalStopX(xform& out, const ClipMuscleConstant& constant, uint32_t goal);

    // X applied n times: the identity for n < 1, X itself (scale included) for 1, and from then on
    // rigid steps with scale 1.
    void XformPower(xform& out, const xform& x, int32_t n);
}
