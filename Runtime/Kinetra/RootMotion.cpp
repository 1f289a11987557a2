// Velocity and transform conversions, clip time and the clip's motion transforms.
#include "Runtime/Kinetra/RootMotion.h"

#include <cmath>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/MotionOutput.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Converts between velocities and per-step transforms, maps normalized time into a clip,
        // and assembles clip transforms from groups of seven scalar curves. The polynomial sine,
        // cosine and arcsine serve the two directions of the rotation conversion. The clip getters
        // differ in their first slot and in where values come from: a curve evaluated at a time,
        // or its stored start or stop value. They share one group reader, so absent curves fall
        // back alike.
        const float kInverseTwoPi = 0.15915494f;

        // y in turns within a quarter of zero: y × (2π − 41.283184 y² + 76.035461 y⁴).
        float QuarterWave(float turns)
        {
            // This is a cosine in turns: the distance to the nearest whole turn is at most 0.5, so
            // y stays in [−0.25, 0.25]. At turns = 0, y is 0.25 and the polynomial gives 1; at
            // 0.25 it gives 0; at 0.5, y is −0.25 and it gives −1.
            const float y = 0.25f - std::fabs(turns - std::nearbyint(turns));
            const float y2 = y * y;
            return y * (6.2831855f - 41.283184f * y2 + 76.035461f * y2 * y2);
        }
    }

    float PolyCos(float radians)
    {
        return QuarterWave(radians * kInverseTwoPi);
    }

    float PolySin(float radians)
    {
        // A sine is the cosine a quarter turn earlier, so one polynomial serves both.
        return QuarterWave(radians * kInverseTwoPi - 0.25f);
    }

    float PolyAsin(float x)
    {
        const float a = std::fabs(x);
        // Needs |x| ≤ 1, as the square root is NaN beyond it. The polynomial works on the
        // magnitude and the sign is put back after: 0.5 gives about 0.5233 against the true
        // 0.5236.
        const float r = 1.57046f - std::sqrt(1.0f - a) * (1.57046f - 0.202755f * a + 0.0472596f * a * a);
        return std::copysign(r, x);
    }

    float4 DeltaRotationFromVelocity(const MotionOutput& velocity)
    {
        const float4 v = Scale(velocity.m_AngularVelocity, velocity.m_DeltaTime);
        const float length = Length4(v);
        if (length == 0.0f)
            return QuatIdentity();
        const float h = 0.5f * length;
        // Dividing by the length makes v a unit axis, which the sine then scales. For (0, π, 0)
        // per second over 0.5 s, length is π/2, h is π/4 and the result is about (0, 0.707, 0,
        // 0.707).
        const float s = PolySin(h) * Rcp(length);
        return float4(v.x * s, v.y * s, v.z * s, PolyCos(h));
    }

    xform DeltaXFromVelocity(const MotionOutput& velocity)
    {
        xform x;
        x.t = Scale(velocity.m_Velocity, velocity.m_DeltaTime);
        x.q = DeltaRotationFromVelocity(velocity);
        return x;
    }

    void SetVelocityFromDelta(MotionOutput& velocity, const float4& d)
    {
        velocity.m_Velocity = Scale(d, RcpOrZero(velocity.m_DeltaTime));
    }

    void SetAngularVelocityFromDelta(MotionOutput& velocity, const float4& q)
    {
        // q and −q are one rotation; the one with w ≥ 0 turns by at most half a turn, so the
        // velocity goes the short way round.
        const float4 n = QuatNormalize(q.w < 0.0f ? Negate(q) : q);
        const float s = Length3(n);
        float4 rotation(0.0f, 0.0f, 0.0f, 0.0f);
        if (s != 0.0f)
        {
            // s is the sine of half the angle, so 2 × asin(s) is the angle, and dividing by s
            // makes the axis unit length. A zero s has no axis, hence the test above.
            const float k = 2.0f * PolyAsin(s) * Rcp(s);
            rotation = float4(n.x * k, n.y * k, n.z * k, 0.0f);
        }
        velocity.m_AngularVelocity = Scale(rotation, RcpOrZero(velocity.m_DeltaTime));
    }

    float ComputeClipTime(float x, float startTime, float stopTime, float cycleOffset, bool loop, float speed, float& outFraction, float& outWhole, bool negative)
    {
        float whole = 0.0f;
        // modf truncates towards zero: 2.25 splits into 2 and 0.25, but −0.25 keeps the fraction
        // −0.25, which the negative flag lifts to 0.75 below.
        const float fraction = std::modf(x + cycleOffset, &whole);
        outWhole = whole;
        float t = loop ? fraction : (x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x));
        if (loop && negative)
            t += 1.0f;
        // The sign bit is tested, so a speed of −0 also runs backwards. A fraction of 0.25 becomes
        // 0.75, and a clip from 1 to 3 then reads at 2.5.
        if (std::signbit(speed))
            t = 1.0f - t;
        outFraction = t;
        return startTime + (stopTime - startTime) * t;
    }

    namespace
    {
        // The seven slots from first: translation, then rotation; absent slots read the identity.
        template<class Get>
        void ReadGroup(xform& out, const ClipMuscleConstant& constant, uint32_t first, const Get& get)
        {
            float v[7];
            for (uint32_t i = 0; i < 7; ++i)
            {
                // Slot 6 is q.w, so a group with no curves reads as the identity rotation instead
                // of a zero quaternion.
                const float fallback = i == 6 ? 1.0f : 0.0f;
                const int32_t curve = constant.m_IndexArray[first + i];
                v[i] = curve < 0 ? fallback : get(static_cast<uint32_t>(curve), fallback);
            }
            out.t = float4(v[0], v[1], v[2], 0.0f);
            out.q = QuatNormalize(float4(v[3], v[4], v[5], v[6]));
            out.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
        }

        void ReadGroupAt(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t first)
        {
            const Clip* clip = constant.m_Clip.Get();
            // With no clip the count is 0, so the lambda never dereferences the null pointer and
            // each slot takes its fallback.
            const uint32_t curves = clip != nullptr ? GetClipCurveCount(*clip) : 0;
            ClipInput input;
            input.m_Time = time;
            ReadGroup(out, constant, first, [&](uint32_t curve, float fallback) {
                // A slot naming a curve the clip lacks reads as absent, not as the 0 of a missing
                // curve (which would make q.w 0).
                return curve < curves ? EvaluateClipCurve(*clip, input, memory, curve) : fallback;
            });
        }

        void ReadGroupDelta(xform& out, const ClipMuscleConstant& constant, uint32_t first, bool stop)
        {
            const uint32_t count = constant.m_ValueArrayDelta.m_Data.IsNull() ? 0 : constant.m_ValueArrayDelta.m_Count;
            ReadGroup(out, constant, first, [&](uint32_t curve, float fallback) {
                if (curve >= count)
                    return fallback;
                const ValueDelta& delta = constant.m_ValueArrayDelta[curve];
                return stop ? delta.m_Stop : delta.m_Start;
            });
        }

        uint32_t GoalSlot(uint32_t goal)
        {
            // Seven slots per goal: goal 2 starts 14 after the first, and goals from 4 up read as
            // goal 3.
            return kGoalCurveStart + 7 * (goal < 4 ? goal : 3);
        }
    }

    void GetClipMotionX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
    {
        ReadGroupAt(out, constant, memory, time, kMotionCurveStart);
    }

    void GetClipRootX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time)
    {
        ReadGroupAt(out, constant, memory, time, kRootCurveStart);
    }

    void GetClipGoalX(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t goal)
    {
        ReadGroupAt(out, constant, memory, time, GoalSlot(goal));
    }

    void GetClipMotionStartX(xform& out, const ClipMuscleConstant& constant) { ReadGroupDelta(out, constant, kMotionCurveStart, false); }
    void GetClipMotionStopX(xform& out, const ClipMuscleConstant& constant) { ReadGroupDelta(out, constant, kMotionCurveStart, true); }
    void GetClipRootStartX(xform& out, const ClipMuscleConstant& constant) { ReadGroupDelta(out, constant, kRootCurveStart, false); }
    void GetClipRootStopX(xform& out, const ClipMuscleConstant& constant) { ReadGroupDelta(out, constant, kRootCurveStart, true); }
    void GetClipGoalStartX(xform& out, const ClipMuscleConstant& constant, uint32_t goal) { ReadGroupDelta(out, constant, GoalSlot(goal), false); }
    void GetClipGoalStopX(xform& out, const ClipMuscleConstant& constant, uint32_t goal) { ReadGroupDelta(out, constant, GoalSlot(goal), true); }

    void XformPower(xform& out, const xform& x, int32_t n)
    {
        xform result;
        if (n >= 1)
        {
            result = x;
            for (int32_t i = 1; i < n; ++i)
            {
                result = XformChain(result, x);
                // Without this reset, x's scale would build up from step to step.
                result.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
        // Written last from a local, so out and x may be the same object.
        out = result;
    }
}
