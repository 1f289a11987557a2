/*
 * The stretch, the solve and the hint measure lengths and directions on global positions and leave
 * their result in the local pose. The solve and the hint build a turn in global space, put it in
 * front of a node's global rotation and convert that node back to local. A stretch or solve
 * therefore counts for the next step only once the globals are recomputed from the locals.
 */
#include "Runtime/Kinetra/LimbIK.h"

#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Math/TrigApprox.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Below this a length or a sine counts as zero: the directions it would give are noise.
        constexpr float kLimbEpsilon = 1e-6f;

        xform& At(SkeletonPose& pose, int32_t i) { return pose.m_X[static_cast<uint32_t>(i)]; }

        float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

        // The shortest rotation from u's direction to v's; false when either is too short or they
        // are opposite, where the rotation has no defined axis.
        bool FromTo(const float4& u, const float4& v, float4& out)
        {
            const float lu = Length3(u);
            const float lv = Length3(v);
            if (lu < kLimbEpsilon || lv < kLimbEpsilon)
                return false;
            const float4 axis = Cross(u, v);
            // For an angle θ the cross product has length lu·lv·sin θ and w is lu·lv·(1 + cos θ);
            // their ratio is tan(θ/2), so normalising gives the half-angle quaternion without
            // trigonometry.
            const float w = Dot3(u, v) + lu * lv;
            if (w <= kLimbEpsilon * lu * lv)
                return false;
            out = QuatNormalize(float4(axis.x, axis.y, axis.z, w));
            return true;
        }
    }

    void StretchLimb(const Skeleton&, int32_t a, int32_t b, int32_t c, const float4& target, const float4& stretch, SkeletonPose& local, SkeletonPose& global)
    {
        const float4 pa = At(global, a).t, pb = At(global, b).t, pc = At(global, c).t;
        const float l = Length3(Sub(pb, pa)) + Length3(Sub(pc, pb));
        const float s = stretch.x;
        if (l < kLimbEpsilon || s <= 0.0f)
            return;
        const float r = Length3(Sub(target, pa)) * Rcp(l);
        if (r <= 1.0f - s)
            return;
        // k runs from 0 at r = 1 − s to 1 at r = 1 + s, and its square eases the stretch in. With
        // s = 0.1, r = 1 gives k = 0.5 and f = 1.025.
        const float k = Clamp((r - (1.0f - s)) * Rcp(2.0f * s), 0.0f, 1.0f);
        const float f = 1.0f + s * k * k;
        At(local, b).t = Scale(At(local, b).t, f);
        At(local, c).t = Scale(At(local, c).t, f);
    }

    void SolveLimbIK(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& goal, float weight, SkeletonPose& local, SkeletonPose& global)
    {
        const float4 rA = At(local, a).q;
        const float4 rB = At(local, b).q;

        float4 v = RotationToAxes(skeleton, local, b);
        // The bend is measured from this adjusted pose, not the incoming one; rB keeps the
        // incoming rotation for the blend below.
        v = float4(v.x, 0.0f, 0.9f * v.z, 0.0f);
        AxesToRotation(skeleton, local, v, b);
        SkeletonPoseComputeGlobalChain(skeleton, local, global, c, b);

        const float4 pa = At(global, a).t;
        const float4 ab = Sub(At(global, b).t, pa);
        const float4 bc = Sub(At(global, c).t, At(global, b).t);
        const float la = Length3(ab), lb = Length3(bc);
        const float4 n = Cross(ab, bc);
        const float ln = Length3(n);
        if (la < kLimbEpsilon || lb < kLimbEpsilon || ln < kLimbEpsilon * la * lb)
        {
            // No bend axis: the middle joint keeps its rotation.
            At(local, b).q = rB;
        }
        else
        {
            const float lc = Length3(Sub(At(global, c).t, pa));
            const float d = Length3(Sub(goal, pa));
            const float inverse = 0.5f * Rcp(la * lb);
            // Law of cosines for the middle joint's angle, now and at the goal; the clamp turns a
            // goal beyond la + lb into a straight limb. With la = lb = 1, lc = 1.414 and d = 1 the
            // angles are 90° and 60°, so h is 15° and the joint bends 30° further.
            const float thetaC = AcosApprox(Clamp((la * la + lb * lb - lc * lc) * inverse, -1.0f, 1.0f));
            const float thetaT = AcosApprox(Clamp((la * la + lb * lb - d * d) * inverse, -1.0f, 1.0f));
            const float h = (thetaC - thetaT) * 0.5f;
            const float4 axis = Scale(n, Rcp(ln) * SinApprox(h));
            const float4 bend(axis.x, axis.y, axis.z, CosApprox(h));
            At(global, b).q = QuatNormalize(QuatMul(bend, At(global, b).q));
            SkeletonPoseComputeLocalChain(skeleton, global, local, b, b);
            // q and −q are the same rotation, so the signs are matched first to keep the blend on
            // the shorter way.
            const float4 solved = QuatAlign(rB, At(local, b).q);
            At(local, b).q = QuatNormalize(Add(rB, Scale(Sub(solved, rB), weight)));
        }
        // The aim needs the end's position after the weighted bend.
        SkeletonPoseComputeGlobalChain(skeleton, local, global, c, b);

        float4 aim;
        if (!FromTo(Sub(At(global, c).t, pa), Sub(goal, pa), aim))
            return;
        At(global, a).q = QuatNormalize(QuatMul(aim, At(global, a).q));
        SkeletonPoseComputeLocalChain(skeleton, global, local, a, a);
        const float4 aimed = At(local, a).q;
        // The aim takes hold faster than the bend: rA's share is (1 − weight)^4, about 0.06 at
        // weight 0.5 and 0 at weight 1.
        const float k = Pow4Approx(Clamp(1.0f - weight, 0.0f, 1.0f));
        At(local, a).q = QuatNormalize(Add(aimed, Scale(Sub(QuatAlign(aimed, rA), aimed), k)));
    }

    void ApplyLimbHint(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight, SkeletonPose& local, SkeletonPose& global, float threshold)
    {
        const float4 pa = At(global, a).t;
        const float4 u = Sub(At(global, c).t, pa);
        const float lu = Length3(u);
        if (lu < kLimbEpsilon)
            return;
        const float4 n = Scale(u, Rcp(lu));
        const float4 toB = Sub(At(global, b).t, pa);
        const float4 toHint = Sub(hint, pa);
        // p and h are both perpendicular to n, so the turn between them is about n and leaves the
        // end in place.
        const float4 p = Sub(toB, Scale(n, Dot3(toB, n)));
        const float4 h = Sub(toHint, Scale(n, Dot3(toHint, n)));
        const float lp = Length3(p), lh = Length3(h);
        if (lp < kLimbEpsilon || lh < kLimbEpsilon)
            return;
        const float t = threshold * (Length3(toB) + Length3(Sub(At(global, c).t, At(global, b).t)));
        if (lp <= t)
            return;
        // Fades in between lp = t and 2t, so the turn does not snap on: t = 0.2 and lp = 0.3 give
        // 0.5.
        float fade = t > 0.0f ? (lp - t) * Rcp(t) : 1.0f;
        fade = fade < 1.0f ? fade : 1.0f;
        const float w = weight * fade;
        // Scaling only the vector part weights the half angle's tangent: w = 0.5 on a 90° turn
        // gives about 53°.
        const float4 axis = Scale(Cross(p, h), w);
        const float scalar = Dot3(p, h) + lp * lh;
        if (scalar <= kLimbEpsilon * lp * lh)
            return;
        const float4 q = QuatNormalize(float4(axis.x, axis.y, axis.z, scalar));
        At(global, a).q = QuatNormalize(QuatMul(q, At(global, a).q));
        SkeletonPoseComputeLocalChain(skeleton, global, local, a, a);
    }
}
