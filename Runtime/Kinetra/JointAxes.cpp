/*
 * Converts between a bone's local rotation and three values along the axes of its frame. A
 * rotation is first brought into the frame by its pre and post rotations, then split into angles
 * in a way that depends on the frame's type, and finally scaled by the limits; the way back runs
 * the same steps in reverse. The formulas of the two directions must therefore be changed
 * together. Bones without a frame use plain quaternion ratios instead. Twist restriction uses the
 * same frame, whose x axis is the twist axis.
 */
#include "Runtime/Kinetra/JointAxes.h"

#include <cmath>

#include "Runtime/Kinetra/Math/TrigApprox.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        float Lane(const float4& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
        void SetLane(float4& v, int i, float value) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value; }

        // The angle scaled onto the limit range: a zero limit pins the side to 0, a limit of the
        // wrong sign passes the angle through.
        float ApplyLimit(float angle, float min, float max)
        {
            // Each side is scaled by its own limit. With limits -0.5 and 1.0, an angle of -0.25
            // gives -0.5 and an angle of 0.5 gives 0.5. Nothing is clamped: an angle of 2.0 gives
            // 2.0.
            if (angle < 0.0f)
                return min < 0.0f ? angle / -min : (min > 0.0f ? angle : 0.0f);
            return max > 0.0f ? angle / max : (max < 0.0f ? angle : 0.0f);
        }

        float UndoLimit(float value, float min, float max)
        {
            // The reverse of ApplyLimit: with a minimum of -0.5 the value -0.5 gives -0.25 again.
            // A side with limit 0 yields 0 in both directions.
            if (value < 0.0f)
                return min < 0.0f ? -min * value : (min > 0.0f ? value : 0.0f);
            return max > 0.0f ? max * value : (max < 0.0f ? value : 0.0f);
        }

        // Into [-pi, pi), the sign of the angle kept.
        float WrapAngle(float a)
        {
            // Working on the absolute value lets trunc act as floor. For 4.0, x is 7.1416, one
            // full turn is taken off and the result is -2.2832; -4.0 gives 2.2832.
            const float x = std::fabs(a) + 3.1415927f;
            const float wrapped = x - 6.2831855f * std::trunc(x * (1.0f / 6.2831855f)) - 3.1415927f;
            return a < 0.0f ? -wrapped : wrapped;
        }

        // tan of half the value's angle (limit undone, wrapped, clamped short of a half turn), its
        // sign turned by the frame's.
        float HalfAngleTangent(float value, float min, float max, float sign)
        {
            float h = WrapAngle(UndoLimit(value, min, max)) * 0.5f;
            // The tangent grows without bound towards a quarter turn, so h stops just short of it.
            h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
            const float t = SinApprox(h) * Rcp(CosApprox(h));
            return std::signbit(sign) ? -t : t;
        }

        float4 FrameRotation(const Axes& axes, const float4& q)
        {
            // Undoes the pre and post rotations that AxesValuesToRotation puts on in its last
            // step. The result has unit length, which the Euler formulas in AxesAngles need.
            return QuatNormalize(QuatMul(QuatMul(QuatConj(axes.m_PreQ), q), axes.m_PostQ));
        }
    }

    const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t index)
    {
        // A negative index, as for a bone the human lacks, gives null, as does a node without
        // axes; callers test for null rather than for the index.
        if (index < 0 || static_cast<uint32_t>(index) >= skeleton.m_Count)
            return nullptr;
        const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(index)].m_AxesId;
        if (axesId < 0 || static_cast<uint32_t>(axesId) >= skeleton.m_AxesArray.m_Count)
            return nullptr;
        return &skeleton.m_AxesArray[static_cast<uint32_t>(axesId)];
    }

    float4 AxesAngles(const Axes& axes, const float4& q)
    {
        const float4 qa = FrameRotation(axes, q);
        const float x = qa.x, y = qa.y, z = qa.z, w = qa.w;
        if (axes.m_Type == 3)
        {
            // This is minus half the sine of the y angle. Near 0.5 or -0.5 that angle is a quarter
            // turn and the x and z turns share one axis, so z is set to 0 and x takes the whole
            // turn.
            const float t = x * z - y * w;
            if (t >= 0.499999f)
                return float4(Atan2Approx(x * w - y * z, -x * z - y * w), -1.5707964f, 0.0f, 0.0f);
            if (t <= -0.499999f)
                return float4(Atan2Approx(x * y - w * z, w * w + y * y - 0.5f), 1.5707964f, 0.0f, 0.0f);
            // Both arguments of each arctangent are half their usual size, which leaves the angle
            // unchanged.
            return float4(Atan2Approx(w * x + y * z, w * w + z * z - 0.5f), AsinApprox(2.0f * (w * y - x * z)), Atan2Approx(w * z + x * y, w * w + x * x - 0.5f), 0.0f);
        }
        // A half turn has w = 0. The tiny divisor keeps the ratios finite, and the arctangent then
        // comes out close to a quarter turn, so the angle is close to a half turn.
        const float wd = w == 0.0f ? 0.000001f : w;
        const float a = x / wd, b = y / wd, c = z / wd;
        float4 u(a, b, c, 0.0f);
        // Solves the mixing of y and z that AxesValuesToRotation applies for types 1 and 2. For
        // type 1, a = 1, b = 0.5, c = 0 is stored as (1, 0.5, -0.5), and here (0.5 + 0.5) / 2 =
        // 0.5 and (0.5 - 0.5) / 2 = 0 come back.
        if (axes.m_Type == 1)
            u = float4(a, (b - a * c) / (1.0f + a * a), (a * b + c) / (1.0f + a * a), 0.0f);
        else if (axes.m_Type == 2)
            u = float4(a, (b + a * c) / (1.0f + a * a), (c - a * b) / (1.0f + a * a), 0.0f);
        float4 angles;
        for (int i = 0; i < 3; ++i)
        {
            float value = Lane(u, i);
            if (std::signbit(Lane(axes.m_Sgn, i)))
                value = -value;
            // The ratios are tangents of half angles, so the angle is twice the arctangent, in
            // radians.
            SetLane(angles, i, 2.0f * std::atan(value));
        }
        return angles;
    }

    float4 RotationToAxes(const Skeleton& skeleton, const SkeletonPose& local, int32_t index)
    {
        const float4 q = local.m_X[static_cast<uint32_t>(index)].q;
        const Axes* axes = GetNodeAxes(skeleton, index);
        if (axes == nullptr)
        {
            // Without a frame the values are the ratios to w, which AxesValuesToRotation turns
            // back by setting w to 1 and normalising.
            const float wd = q.w == 0.0f ? 0.000001f : q.w;
            return float4(q.x / wd, q.y / wd, q.z / wd, 0.0f);
        }
        const float4 angles = AxesAngles(*axes, q);
        float4 values;
        for (int i = 0; i < 3; ++i)
            SetLane(values, i, ApplyLimit(Lane(angles, i), Lane(axes->m_Limit.m_Min, i), Lane(axes->m_Limit.m_Max, i)));
        return values;
    }

    float4 AxesValuesToRotation(const Axes* axes, const float4& v)
    {
        if (axes == nullptr)
            return QuatNormalize(float4(v.x, v.y, v.z, 1.0f));
        float4 qa;
        if (axes->m_Type == 3)
        {
            // Euler frames take the values directly as radians; limits and signs play no part
            // here.
            const float hx = v.x * 0.5f, hy = v.y * 0.5f, hz = v.z * 0.5f;
            const float4 qx(SinApprox(hx), 0.0f, 0.0f, CosApprox(hx));
            const float4 qy(0.0f, SinApprox(hy), 0.0f, CosApprox(hy));
            const float4 qz(0.0f, 0.0f, SinApprox(hz), CosApprox(hz));
            // The x turn is applied first, then y, then z. AxesAngles takes the rotation apart in
            // this same order.
            qa = QuatNormalize(QuatMul(QuatMul(qz, qy), qx));
        }
        else
        {
            const Limit& limit = axes->m_Limit;
            // A value of 1 with a maximum of 1.5708 has a half angle of 0.7854 and a tangent of 1;
            // with y and z at 0, (1, 0, 0, 1) normalised is a quarter turn about x.
            const float a = HalfAngleTangent(v.x, limit.m_Min.x, limit.m_Max.x, axes->m_Sgn.x);
            const float b = HalfAngleTangent(v.y, limit.m_Min.y, limit.m_Max.y, axes->m_Sgn.y);
            const float c = HalfAngleTangent(v.z, limit.m_Min.z, limit.m_Max.z, axes->m_Sgn.z);
            if (axes->m_Type == 1)
                qa = QuatNormalize(float4(a, b + a * c, c - a * b, 1.0f));
            else if (axes->m_Type == 2)
                qa = QuatNormalize(float4(a, b - a * c, c + a * b, 1.0f));
            else
                qa = QuatNormalize(float4(a, b, c, 1.0f));
        }
        return QuatNormalize(QuatMul(QuatMul(axes->m_PreQ, qa), QuatConj(axes->m_PostQ)));
    }

    // index must name a node of the pose: the frame lookup accepts a bad one, but the write uses
    // it directly.
    void AxesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t index)
    {
        local.m_X[static_cast<uint32_t>(index)].q = AxesValuesToRotation(GetNodeAxes(skeleton, index), values);
    }

    void RestrictToTwist(const Skeleton& skeleton, const float4& reference, float4& q, int32_t index)
    {
        const Axes* axes = GetNodeAxes(skeleton, index);
        if (axes == nullptr)
            return;
        const float4 n = QuatRotate(axes->m_PostQ, float4(1.0f, 0.0f, 0.0f, 0.0f));
        // The change from reference to q, seen in the bone's own frame, where the twist axis n
        // also lies.
        const float4 d = QuatMul(QuatConj(reference), q);
        const float along = Dot3(n, d);
        // Keeping only the part of the vector along n, with w, leaves the turn about n and drops
        // the swing. Both are 0 when d is a half turn about an axis perpendicular to n, hence the
        // safe form of the normalisation.
        const float4 twist = QuatNormalizeSafe(float4(n.x * along, n.y * along, n.z * along, d.w));
        q = QuatNormalize(QuatMul(reference, twist));
    }
}
