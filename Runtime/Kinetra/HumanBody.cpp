/*
 * Measures a humanoid body from a global skeleton pose. Each measure turns a human bone number
 * into a skeleton node through m_HumanBoneIndex and reads that node's transform, so the pose must
 * belong to the human's own skeleton. Bone mass centres feed the weighted centre of mass, while
 * hip and shoulder positions alone give the body orientation. The limb goal table and the axis
 * post rotations serve the goal hints. The functions share no mutable state and can be called in
 * any order.
 */
#include "Runtime/Kinetra/HumanBody.h"

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
    using namespace math;

    // The end bone equals the goal bone in each row, and a right-side bone is its left-side
    // partner plus one: goal 0 uses 1, 3, 5 and goal 1 uses 2, 4, 6.
    const int32_t kLimbGoalBoneTable[4][4] = {
        { 5, 1, 3, 5 },
        { 6, 2, 4, 6 },
        { 17, 13, 15, 17 },
        { 18, 14, 16, 18 },
    };

    namespace
    {
        bool Has(const Human& human, uint32_t bone) { return human.m_HumanBoneIndex[bone] >= 0; }

        // The bone must be mapped: an index of -1 would be cast to 4294967295 and used as an array
        // position.
        float4 P(const Human& human, const SkeletonPose& global, uint32_t bone)
        {
            return global.m_X[static_cast<uint32_t>(human.m_HumanBoneIndex[bone])].t;
        }

        float4 Half(const float4& a, const float4& b) { return Scale(Add(a, b), 0.5f); }

        // A zero-length vector yields a default float4, because the reciprocal square root of 0 is
        // not finite. The w component is cleared and takes no part in the length.
        float4 Normalize3(const float4& v)
        {
            const float d = Dot3(v, v);
            return d == 0.0f ? float4() : Scale(float4(v.x, v.y, v.z, 0.0f), Rsqrt(d));
        }
    }

    float4 ApplyAxesPostRotation(const Human& human, int32_t node, const float4& q)
    {
        const Axes* axes = GetNodeAxes(*human.m_Skeleton, node);
        return QuatNormalize(axes != nullptr ? QuatMul(q, axes->m_PostQ) : q);
    }

    // Undoes ApplyAxesPostRotation: the conjugate of a unit quaternion is its inverse, so (q * p)
    // * conj(p) returns q. It must multiply on the right, as the post rotation did.
    float4 RemoveAxesPostRotation(const Human& human, int32_t node, const float4& q)
    {
        const Axes* axes = GetNodeAxes(*human.m_Skeleton, node);
        return QuatNormalize(axes != nullptr ? QuatMul(q, QuatConj(axes->m_PostQ)) : q);
    }

    // Places a bone's mass between its own joint and the next one along the body. Left and right
    // bones alternate in the numbering, so the next joint of a limb is b + 2, as in 1, 3, 5. Bones
    // with no further joint use their own position. Apart from the bones tested with Has, those
    // read here must be mapped.
    float4 GetBoneMassCentre(const Human& human, const SkeletonPose& g, uint32_t b)
    {
        switch (b)
        {
            case 0:
                return Scale(Add(Add(P(human, g, 1), P(human, g, 2)), P(human, g, 7)), 0.33333334f);
            case 1: case 2: case 3: case 4:
                return Half(P(human, g, b), P(human, g, b + 2));
            case 7:
                if (Has(human, 8))
                    return Half(P(human, g, 7), P(human, g, 8));
                // Without bone 8 the centre is drawn towards the upper arms; the weights 0.1 +
                // 0.45 + 0.45 add up to 1.
                return Add(Scale(P(human, g, 7), 0.1f), Scale(Add(P(human, g, 13), P(human, g, 14)), 0.45f));
            case 8:
                if (Has(human, 9) && Has(human, 11) && Has(human, 12))
                    return Scale(Add(Add(P(human, g, 9), P(human, g, 8)), Add(P(human, g, 11), P(human, g, 12))), 0.25f);
                return Scale(Add(Add(P(human, g, 14), P(human, g, 13)), P(human, g, 8)), 0.33333334f);
            case 9:
                return Half(P(human, g, 10), P(human, g, 9));
            case 11: case 12: case 13: case 14: case 15: case 16:
                return Half(P(human, g, b + 2), P(human, g, b));
            default:
                return P(human, g, b);
        }
    }

    // Divides by the mass of the mapped bones, so missing bones do not pull the result towards the
    // origin. Masses 0.1 at x = 0 and 0.3 at x = 2 give 0.6 / 0.4 = 1.5.
    float4 ComputeCentreOfMass(const Human& human, const SkeletonPose& global)
    {
        float4 sum;
        float total = 0.0f;
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        {
            if (!Has(human, b))
                continue;
            sum = Add(sum, Scale(GetBoneMassCentre(human, global, b), human.m_HumanBoneMass[b]));
            total += human.m_HumanBoneMass[b];
        }
        // No mass at all has no centre: the hips stand for it.
        if (total == 0.0f)
            return P(human, global, 0);
        return Scale(sum, Rcp(total));
    }

    float4 ComputeBodyOrientation(const Human& human, const SkeletonPose& g)
    {
        const float4 up = Normalize3(Sub(Half(P(human, g, 13), P(human, g, 14)), Half(P(human, g, 1), P(human, g, 2))));
        const float4 right = Normalize3(Add(Sub(P(human, g, 2), P(human, g, 1)), Sub(P(human, g, 14), P(human, g, 13))));
        const float4 forward = Cross(right, up);
        // The measured right need not be perpendicular to up. Crossing twice removes its part
        // along up and leaves up itself unchanged.
        const float4 side = Cross(up, forward);
        // Columns side, up, forward.
        const float m00 = side.x, m10 = side.y, m20 = side.z;
        const float m01 = up.x, m11 = up.y, m21 = up.z;
        const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
        float4 q;
        // Converts the matrix to a quaternion, up to a scale that normalising removes. The sign
        // tests choose the branch whose diagonal sum is at least 1, which avoids dividing by a
        // value near zero. The identity gives (0, 0, 0, 4); a half turn about up gives (0, 4, 0,
        // 0).
        if (m00 >= 0.0f)
        {
            if (m11 + m22 >= 0.0f)
                q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
            else
                q = float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
        }
        else
        {
            if (m11 - m22 >= 0.0f)
                q = float4(m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20);
            else
                q = float4(m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01);
        }
        // Taking off the root rotation on the right makes the result identity when the measured
        // frame equals m_RootX.q.
        return QuatNormalizeSafe(QuatMul(QuatNormalizeSafe(q), QuatConj(human.m_RootX.q)));
    }

    float4 GetGoalOrientationOffset(uint32_t goal)
    {
        switch (goal)
        {
            case 0: case 1: return float4(0.5f, -0.5f, 0.5f, 0.5f);
            case 2: return float4(0.70710677f, 0.0f, 0.70710677f, 0.0f);
            default: return float4(0.0f, 0.70710677f, 0.0f, 0.70710677f);
        }
    }

    float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, uint32_t goal)
    {
        const float4 mid = P(human, global, static_cast<uint32_t>(kLimbGoalBoneTable[goal][kGoalMid]));
        if (goal >= 2)
            return mid;
        // For feet the hint is the knee moved against the y axis of the foot's axis frame, by 0.25
        // at scale 1 and 0.5 at scale 2. Hands returned above with the plain elbow position.
        const int32_t end = human.m_HumanBoneIndex[kLimbGoalBoneTable[goal][kGoalEnd]];
        const float4 frame = ApplyAxesPostRotation(human, end, global.m_X[static_cast<uint32_t>(end)].q);
        const float4 y = QuatRotate(frame, float4(0.0f, 1.0f, 0.0f, 0.0f));
        return Sub(mid, Scale(y, 0.25f * human.m_Scale));
    }
}
