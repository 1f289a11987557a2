// Lane-wise float4 arithmetic, quaternions (x, y, z, w; Hamilton product, a ⊗ b turns by b, then
// by a) and rigid transforms for the runtime's evaluation code. Inline: every pose and blend loop
// runs through these. Reciprocals and reciprocal square roots stand for the processor's estimate
// refined by two Newton-Raphson steps, so results agree with a vector unit to float accuracy.
#pragma once

#include <cmath>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"

namespace kinetra
{
namespace math
{
    inline float4 Add(const float4& a, const float4& b) { return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
    inline float4 Sub(const float4& a, const float4& b) { return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    inline float4 Mul(const float4& a, const float4& b) { return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
    inline float4 Scale(const float4& a, float s) { return float4(a.x * s, a.y * s, a.z * s, a.w * s); }
    inline float4 Negate(const float4& a) { return float4(-a.x, -a.y, -a.z, -a.w); }
    // a + w × (b − a), lane by lane.
    inline float4 Lerp(const float4& a, const float4& b, float w) { return Add(a, Scale(Sub(b, a), w)); }
    inline float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    inline float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The fourth lane is 0.
    inline float4 Cross(const float4& a, const float4& b)
    {
        return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
    }
    inline bool IsFinite(const float4& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(a.w); }

    // 1 / x; not finite for 0 (callers that may meet 0 use RcpOrZero).
    inline float Rcp(float x)
    {
        float r = 1.0f / x;
        for (int i = 0; i < 2; ++i)
            r = r * (2.0f - x * r);
        return r;
    }
    inline float RcpOrZero(float x) { return x == 0.0f ? 0.0f : Rcp(x); }
    inline float4 RcpOrZero(const float4& a) { return float4(RcpOrZero(a.x), RcpOrZero(a.y), RcpOrZero(a.z), RcpOrZero(a.w)); }

    // 1 / √x; at 0 the unrefined estimate (infinity).
    inline float Rsqrt(float x)
    {
        float r = 1.0f / std::sqrt(x);
        if (x == 0.0f)
            return r;
        for (int i = 0; i < 2; ++i)
            r = r * (1.5f - 0.5f * x * r * r);
        return r;
    }
    inline float Length4(const float4& a)
    {
        const float d = Dot4(a, a);
        return d == 0.0f ? 0.0f : d * Rsqrt(d);
    }
    inline float Length3(const float4& a)
    {
        const float d = Dot3(a, a);
        return d == 0.0f ? 0.0f : d * Rsqrt(d);
    }

    inline float4 QuatIdentity() { return float4(0.0f, 0.0f, 0.0f, 1.0f); }
    inline float4 QuatConj(const float4& q) { return float4(-q.x, -q.y, -q.z, q.w); }
    inline float4 QuatMul(const float4& a, const float4& b)
    {
        return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    }
    // q over its length, unguarded: a zero quaternion gives a result that is not finite.
    inline float4 QuatNormalize(const float4& q) { return Scale(q, Rsqrt(Dot4(q, q))); }
    // The same, with the identity for a zero quaternion, where a pose must stay finite.
    inline float4 QuatNormalizeSafe(const float4& q)
    {
        const float d = Dot4(q, q);
        return d == 0.0f ? QuatIdentity() : Scale(q, Rsqrt(d));
    }
    // q negated when its dot product with the reference has the sign bit set (−0 included), so
    // both lie in one hemisphere.
    inline float4 QuatAlign(const float4& reference, const float4& q) { return std::signbit(Dot4(reference, q)) ? Negate(q) : q; }
    // normalise(w·x, w·y, w·z, q.w): the rotation scaled by w in the small-angle sense.
    inline float4 QuatWeight(const float4& q, float w) { return QuatNormalize(float4(w * q.x, w * q.y, w * q.z, q.w)); }
    // v turned by the unit quaternion q; the fourth lane passes through.
    inline float4 QuatRotate(const float4& q, const float4& v)
    {
        const float4 t = Scale(Cross(q, v), 2.0f);
        const float4 u = Cross(q, t);
        return float4(v.x + q.w * t.x + u.x, v.y + q.w * t.y + u.y, v.z + q.w * t.z + u.z, v.w);
    }

    inline xform XformIdentity() { return xform(); }

    // Parent then local: the child's transform in the parent's space. Lane-wise in the fourth lanes.
    inline xform XformMul(const xform& p, const xform& l)
    {
        xform g;
        g.t = Add(p.t, QuatRotate(p.q, Mul(p.s, l.t)));
        g.q = QuatNormalizeSafe(QuatMul(p.q, l.q));
        g.s = Mul(p.s, l.s);
        return g;
    }
    // The inverse of XformMul: the local of g under p. A zero component of the parent's scale gives
    // 0 in that component instead of an infinity, so a pose under a parent shrunk to nothing stays
    // finite.
    inline xform XformInvMul(const xform& p, const xform& g)
    {
        const float4 inverseScale = RcpOrZero(p.s);
        xform l;
        l.t = Mul(QuatRotate(QuatConj(p.q), Sub(g.t, p.t)), inverseScale);
        l.q = QuatNormalizeSafe(QuatMul(QuatConj(p.q), g.q));
        l.s = Mul(g.s, inverseScale);
        return l;
    }
    // b seen from a, rigid (scale (1, 1, 1, 1)).
    inline xform XformRelative(const xform& a, const xform& b)
    {
        xform r;
        r.t = QuatRotate(QuatConj(a.q), Sub(b.t, a.t));
        r.q = QuatNormalize(QuatMul(QuatConj(a.q), b.q));
        return r;
    }
    // b applied after a, rigid (scale (1, 1, 1, 1)).
    inline xform XformChain(const xform& a, const xform& b)
    {
        xform r;
        r.t = Add(a.t, QuatRotate(a.q, b.t));
        r.q = QuatNormalize(QuatMul(a.q, b.q));
        return r;
    }
}
}
