// Generic clip root motion and the pieces humanoid clips share with it.
#include "Runtime/Kinetra/ClipRootMotion.h"

#include <cmath>
#include <utility>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotionOptions.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"

namespace kinetra
{
    using namespace math;

    // Turns a normalized time into clip time for this file's evaluations. Callers that sample at
    // two times keep outWhole of both, since the difference of the two is the number of loop
    // boundaries crossed.
    float ClipTimeOf(const ClipMuscleConstant& constant, const ClipMotionInput& input, float x, float& outFraction, float& outWhole)
    {
        // The clip's own cycle offset and the caller's are summed before the conversion. The last
        // argument only tells that x lies before zero.
        return ComputeClipTime(x, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset + input.m_ExtraCycleOffset, constant.m_LoopTime, input.m_Speed, outFraction, outWhole, x < 0.0f);
    }

    float4 YawPart(const float4& q)
    {
        // v is the up axis turned by q, written out for a unit quaternion. A quarter turn about x
        // gives v = (0, 0, 1), so r = (-1, 0, 0, 1), p = (0, 0, 0, 1.41) and the result is the
        // identity: pure tilt leaves no yaw.
        const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
        const float4 v(2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f, 2.0f * (q.y * q.z + q.x * q.w), 0.0f);
        // The shortest rotation from v up to the vertical, unnormalised; it takes the tilt away.
        const float4 c = Cross(v, up);
        const float4 r(c.x, c.y, c.z, Dot3(v, up) + Length3(v));
        const float4 p = QuatMul(r, q);
        // A root turned upside down has no yaw to keep: the identity, not a division by zero.
        return QuatNormalizeSafe(float4(0.0f, p.y, 0.0f, p.w));
    }

    float4 OffsetRotationY(float degrees)
    {
        const float kPi = 3.14159265f;
        const float kTwoPi = 6.28318548f;
        const float a = std::fabs(degrees * 0.0174532924f);
        const float n = std::trunc((a + kPi) / kTwoPi);
        const float wrapped = std::copysign(a + kPi - kTwoPi * n - kPi, degrees);
        // Just under a quarter turn, so the cosine that divides below stays above zero and the
        // tangent finite.
        const float limit = 1.5707954f;
        float h = 0.5f * wrapped;
        h = h < -limit ? -limit : (h > limit ? limit : h);
        const float turns = h * 0.15915494f;
        auto p = [](float x) { return 6.2831855f * x - 41.283184f * x * x * x + 76.0354614f * x * x * x * x * x; };
        // p approximates the sine of an angle given in turns, and a quarter turn less the angle
        // gives its cosine, so tau is the tangent of the half angle. For 90 degrees, turns is
        // 0.125, both terms are equal, tau is 1 and the result is (0, 0.707, 0, 0.707).
        const float tau = p(turns) / p(0.25f - std::fabs(turns));
        return Scale(float4(0.0f, tau, 0.0f, 1.0f), Rsqrt(1.0f + tau * tau));
    }

    void SamplePreviousClipMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory)
    {
        // Both are discarded: only the clip time matters for sampling.
        float fraction = 0.0f, whole = 0.0f;
        const float time = ClipTimeOf(constant, input, input.m_PreviousTime, fraction, whole);
        GetClipMotionX(output.m_AuxX, constant, memory, time);
        GetClipRootX(output.m_HumanRootX, constant, memory, time);
        GetClipGoalX(output.m_HumanLeftFootX, constant, memory, time, 0);
        GetClipGoalX(output.m_HumanRightFootX, constant, memory, time, 1);
    }

    xform ComputeLoopedDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int32_t loops)
    {
        // With no boundary between the two samples, start and stop play no part.
        if (loops <= 0)
            return XformRelative(previous, current);
        // From the previous transform to the stop, every whole cycle between, then from the start
        // to the current transform.
        xform cycles;
        // The partial cycles at both ends account for one boundary, hence loops - 1. Along one
        // axis with start 0, stop 10, previous 8, current 3 and 2 loops, the delta is 2 + 10 + 3 =
        // 15.
        XformPower(cycles, XformRelative(start, stop), loops - 1);
        return XformRelative(previous, XformChain(stop, XformChain(cycles, XformRelative(start, current))));
    }

    void ApplyRootMotionOptions(const ClipMuscleConstant& constant, xform* const* transforms, uint32_t count)
    {
        // transforms[0] is the start; the options are read off it before it changes.
        for (uint32_t i = 0; i < count; ++i)
            transforms[i]->q = YawPart(transforms[i]->q);
        // A copy, because the loop below moves transforms[0] while the offsets must come from its
        // unshifted value.
        const xform start = *transforms[0];
        float4 c = OffsetRotationY(constant.m_OrientationOffsetY);
        // Undoing the start's yaw leaves the start with exactly the offset rotation, and the
        // others with their turn relative to it.
        if (constant.m_KeepOriginalOrientation)
            c = QuatNormalize(QuatMul(c, QuatConj(YawPart(start.q))));
        float4 o(0.0f, constant.m_Level, 0.0f, 0.0f);
        // A start height of 1.2 with a level of 0.1 gives an offset of -1.1, which puts the start
        // at 0.1 and moves every other transform by the same amount.
        if (constant.m_KeepOriginalPositionY)
            o.y = constant.m_Level - start.t.y;
        if (constant.m_KeepOriginalPositionXZ)
        {
            o.x = -start.t.x;
            o.z = -start.t.z;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            transforms[i]->q = QuatMul(c, transforms[i]->q);
            transforms[i]->t = Add(transforms[i]->t, o);
        }
        // Pinning follows the offsets, so the pinned components take the start's final values. The
        // loop begins at 1, which keeps this reference unchanged while it is read.
        const xform& adjustedStart = *transforms[0];
        for (uint32_t i = 1; i < count; ++i)
        {
            xform& x = *transforms[i];
            if (constant.m_LoopBlendOrientation)
                x.q = adjustedStart.q;
            if (constant.m_LoopBlendPositionY)
                x.t.y = adjustedStart.t.y;
            if (constant.m_LoopBlendPositionXZ)
            {
                x.t.x = adjustedStart.t.x;
                x.t.z = adjustedStart.t.z;
            }
        }
    }

    xform LoopedOrPlainDelta(const ClipMuscleConstant& constant, const ClipMotionInput& input, const xform& current, const xform& previous, xform start, xform stop, float previousWhole, float currentWhole)
    {
        if (constant.m_LoopTime)
        {
            // Whole loops are compared, not times: going from 0.9 to 2.1 without offsets crosses
            // two boundaries.
            const int32_t loops = static_cast<int32_t>(currentWhole) - static_cast<int32_t>(previousWhole);
            // When time rises while the clip plays reversed, the motion leaves through the start
            // and comes back in at the stop, so the two change places. The parameters are taken by
            // value for this swap. With 0 loops the swap has no effect.
            if ((loops < 0) != (input.m_Speed < 0.0f))
                std::swap(start, stop);
            return ComputeLoopedDelta(current, previous, start, stop, loops < 0 ? -loops : loops);
        }
        if (input.m_PreviousTime == input.m_Time)
            return xform();
        return XformRelative(previous, current);
    }

    void RestrictDeltaRotation(const ClipMuscleConstant& constant, bool yawOnly, xform& delta)
    {
        // Through the tangent of the half angle: the result always takes the shorter way round, and
        // half a turn (w = 0) survives as a rotation of nearly half a turn.
        const float w = delta.q.w == 0.0f ? 1e-6f : delta.q.w;
        // Dividing by w makes q and -q equal: (0, -0.6, 0, -0.8) becomes (0, 0.75, 0, 1) and
        // normalizes to (0, 0.6, 0, 0.8).
        const float inverse = Rcp(w);
        float4 v(delta.q.x * inverse, delta.q.y * inverse, delta.q.z * inverse, 1.0f);
        if (yawOnly)
        {
            v.x = 0.0f;
            v.z = 0.0f;
            if (constant.m_LoopBlendPositionY)
                delta.t.y = 0.0f;
            if (constant.m_LoopBlendPositionXZ)
            {
                delta.t.x = 0.0f;
                delta.t.z = 0.0f;
            }
            if (constant.m_LoopBlendOrientation)
                v.y = 0.0f;
        }
        delta.q = QuatNormalize(v);
    }

    void SetMotionVelocities(const ClipMuscleConstant& constant, const ClipMotionInput& input, const xform& delta, MotionOutput& output)
    {
        const float speed = std::fabs(input.m_Speed);
        // Going from 0.25 to 0.5 in a two second clip at speed 2 takes 0.25 seconds. The sign of
        // the speed is dropped, and speed 0 gives a time of 0 instead of a division by zero.
        output.m_DeltaTime = speed == 0.0f ? 0.0f : (input.m_Time - input.m_PreviousTime) * (constant.m_StopTime - constant.m_StartTime) / speed;
        // A zero delta time gives zero velocity. m_DeltaTime has to be set before this line and
        // before the angular velocity call, which gets the time only through output.
        output.m_Velocity = Scale(delta.t, RcpOrZero(output.m_DeltaTime));
        SetAngularVelocityFromDelta(output, delta.q);
    }

    void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output, ClipMemory& memory)
    {
        const bool motion = HasMotionCurves(constant);
        const bool root = HasRootCurves(constant);
        // Reset before the early return, so a clip without these curves leaves no motion from an
        // earlier evaluation. The other output fields are not touched in that case.
        output.m_MotionX[kMotionCurrent] = xform();
        output.m_Velocity = float4();
        output.m_AngularVelocity = float4();
        if (!motion && !root)
            return;

        float previousFraction = 0.0f, previousWhole = 0.0f, fraction = 0.0f, whole = 0.0f;
        const float previousTime = ClipTimeOf(constant, input, input.m_PreviousTime, previousFraction, previousWhole);
        const float time = ClipTimeOf(constant, input, input.m_Time, fraction, whole);

        xform start, stop, previous, current;
        // Motion curves win over root curves when a clip has both, and their transforms are used
        // as sampled.
        if (motion)
        {
            GetClipMotionStartX(start, constant);
            GetClipMotionStopX(stop, constant);
            GetClipMotionX(previous, constant, memory, previousTime);
            GetClipMotionX(current, constant, memory, time);
        }
        else
        {
            GetClipRootStartX(start, constant);
            GetClipRootStopX(stop, constant);
            GetClipRootX(previous, constant, memory, previousTime);
            GetClipRootX(current, constant, memory, time);
            // The start must come first, because the options take their offsets and pinned values
            // from element 0.
            xform* const transforms[] = { &start, &stop, &previous, &current };
            ApplyRootMotionOptions(constant, transforms, 4);
        }
        output.m_MotionX[kMotionCurrent] = current;
        output.m_MotionX[kMotionStart] = start;
        output.m_MotionX[kMotionStop] = stop;

        xform delta = LoopedOrPlainDelta(constant, input, current, previous, start, stop, previousWhole, whole);
        RestrictDeltaRotation(constant, root, delta);
        SetMotionVelocities(constant, input, delta, output);
    }
}
