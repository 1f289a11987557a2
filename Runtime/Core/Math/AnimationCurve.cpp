// Keyframed curve evaluation, wrap modes and key editing.
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
// Values are handled component by component: a step or a cubic per component.
template<class T>
struct CurveValue;

// Each specialisation views a value as kCount consecutive floats, so the evaluators can run one
// loop for all value types. The primary template has no definition, so a type without a
// specialisation fails to compile.
template<>
struct CurveValue<float>
{
    enum { kCount = 1 };
    static float* Ptr(float& v) { return &v; }
    static const float* Ptr(const float& v) { return &v; }
};

template<>
struct CurveValue<Vector3f>
{
    enum { kCount = 3 };
    static float* Ptr(Vector3f& v) { return v.GetPtr(); }
    static const float* Ptr(const Vector3f& v) { return v.GetPtr(); }
};

template<>
struct CurveValue<Quaternionf>
{
    enum { kCount = 4 };
    static float* Ptr(Quaternionf& v) { return v.GetPtr(); }
    static const float* Ptr(const Quaternionf& v) { return v.GetPtr(); }
};

// Writes each component explicitly, so the result does not rest on what T's default constructor
// does. For a quaternion this gives (0, 0, 0, 0), not the identity rotation.
template<class T>
T ZeroValue()
{
    T value;
    float* p = CurveValue<T>::Ptr(value);
    for (int c = 0; c < CurveValue<T>::kCount; ++c)
        p[c] = 0.0f;
    return value;
}

// Serves two purposes: as a slope it marks a stepped segment, and as a cache time it marks an
// interval without an end or one that nothing can hit.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMinSegmentLength = 0.0001f;
// How far before the first key a clamped pre-infinity cache reaches.
constexpr float kPreClampCacheLength = 1000.0f;
}

template<class T>
KeyframeTpl<T>::KeyframeTpl() : time(0.0f), value(ZeroValue<T>()), inSlope(ZeroValue<T>()), outSlope(ZeroValue<T>())
{
}

template<class T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue)
    : time(inTime), value(inValue), inSlope(ZeroValue<T>()), outSlope(ZeroValue<T>())
{
}

// Both ends become +infinity, so the half-open test time <= t && t < timeEnd fails even for t =
// +infinity. Index 0 remains a usable starting point for the next segment search.
template<class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    time = kInfinity;
    timeEnd = kInfinity;
    for (T& c : coeff)
        c = ZeroValue<T>();
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp)
{
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Evaluate consults the caches before it looks at the wrap modes, so a region cached under the old
// mode would go on answering unless it is dropped here. The mode is stored without a range check.
template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int mode)
{
    m_PreInfinity = mode;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int mode)
{
    m_PostInfinity = mode;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::GetRange(float& outBegin, float& outEnd) const
{
    if (m_Curve.empty())
    {
        outBegin = outEnd = 0.0f;
        return;
    }
    outBegin = m_Curve.front().time;
    outEnd = m_Curve.back().time;
}

// Evaluates the cubic by Horner's rule. The caller must already know that time lies in the cache's
// interval, since nothing is checked here. u is measured from the cache's own start, which already
// includes any repeat offset.
template<class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float time) const
{
    float u = time - cache.time;
    T result;
    float* r = CurveValue<T>::Ptr(result);
    const float* a = CurveValue<T>::Ptr(cache.coeff[0]);
    const float* b = CurveValue<T>::Ptr(cache.coeff[1]);
    const float* c = CurveValue<T>::Ptr(cache.coeff[2]);
    const float* d = CurveValue<T>::Ptr(cache.coeff[3]);
    for (int i = 0; i < CurveValue<T>::kCount; ++i)
        r[i] = ((a[i] * u + b[i]) * u + c[i]) * u + d[i];
    return result;
}

// Stores a constant as a cubic with only the d term, so that EvaluateCache can serve clamped
// regions and real segments alike.
template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float timeBegin, float timeEnd, const T& value)
{
    cache.index = index;
    cache.time = timeBegin;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = ZeroValue<T>();
    cache.coeff[3] = value;
}

// Needs at least one key and ascending key times. Playback usually moves in small steps, so up to
// three segments on either side of the cached index are tried before the binary search. outRhs is
// capped at the last key, so a time at or past that key can give outLhs == outRhs.
template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& outLhs, int& outRhs) const
{
    const int n = static_cast<int>(m_Curve.size());
    // A cache left over from a longer key array must not index past the keys.
    int i = cache.index >= 0 && cache.index < n ? cache.index : 0;

    // With keys at 0, 1, 2, 3 and cached index 0, time 1.5 fails against key 1 and passes against
    // key 2 at s = 1, giving segment [1, 2]. A time equal to the cached key's takes the other
    // branch and matches there at s = 0.
    if (time > m_Curve[i].time)
    {
        for (int s = 0; s < 3; ++s)
            if (i + s + 1 < n && time < m_Curve[i + s + 1].time)
            {
                outLhs = i + s;
                outRhs = std::min(i + s + 1, n - 1);
                return;
            }
    }
    else
    {
        for (int s = 0; s < 3; ++s)
            if (i - s >= 0 && time >= m_Curve[i - s].time)
            {
                outLhs = i - s;
                outRhs = std::min(i - s + 1, n - 1);
                return;
            }
    }

    const Keyframe* first = m_Curve.data();
    // upper_bound finds the first key strictly later than time, so a time exactly on a key belongs
    // to the segment that starts there, matching the half-open cache interval.
    const Keyframe* found = std::upper_bound(first, first + n, time,
        [](float t, const Keyframe& key) { return t < key.time; });
    int p = static_cast<int>(found - first);
    if (p == 0)
    {
        // Only rounding in the wrap can land before the first key: use the first segment.
        outLhs = 0;
        outRhs = std::min(1, n - 1);
        return;
    }
    outLhs = p - 1;
    outRhs = std::min(p, n - 1);
}

// Converts the Hermite segment into powers of u, the time since the left key. For keys (0, 0) and
// (2, 4) with zero slopes, dx = 2 and dy = 4 give a = -1, b = 3, c = 0, d = 0, so u = 1 yields 2,
// halfway up. timeOffset moves only the interval; the coefficients do not depend on it.
template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    cache.index = lhs;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    // Keys at one time would divide by zero; a tiny segment keeps the cubic finite.
    float dx = std::max(right.time - left.time, kMinSegmentLength);
    float dx2 = dx * dx;
    float dx3 = dx2 * dx;

    const float* leftValue = CurveValue<T>::Ptr(left.value);
    const float* rightValue = CurveValue<T>::Ptr(right.value);
    const float* outSlope = CurveValue<T>::Ptr(left.outSlope);
    const float* inSlope = CurveValue<T>::Ptr(right.inSlope);
    float* a = CurveValue<T>::Ptr(cache.coeff[0]);
    float* b = CurveValue<T>::Ptr(cache.coeff[1]);
    float* c = CurveValue<T>::Ptr(cache.coeff[2]);
    float* d = CurveValue<T>::Ptr(cache.coeff[3]);
    for (int i = 0; i < CurveValue<T>::kCount; ++i)
    {
        float m1 = outSlope[i];
        float m2 = inSlope[i];
        // Tested per component, so one component of a vector can step while the others still
        // follow their cubic.
        if (m1 == kInfinity || m2 == kInfinity)
        {
            // An infinite slope marks a step: hold the left value until the next key.
            a[i] = b[i] = c[i] = 0.0f;
            d[i] = leftValue[i];
            continue;
        }
        float dy = rightValue[i] - leftValue[i];
        a[i] = (m1 * dx + m2 * dx - 2.0f * dy) / dx3;
        b[i] = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) / dx2;
        c[i] = m1;
        d[i] = leftValue[i];
    }
}

// Times inside the key range, both ends included, come back unchanged. The mode is chosen by the
// side on which time falls outside.
template<class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    if (m_Curve.empty())
        return time;
    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    int mode;
    if (time < begin)
    {
        if (m_PreInfinity == kCurveWrapClamp)
            return begin;
        mode = m_PreInfinity;
    }
    else if (time > end)
    {
        if (m_PostInfinity == kCurveWrapClamp)
            return end;
        mode = m_PostInfinity;
    }
    else
        return time;

    const float range = end - begin;
    // Keys at one time leave nothing to repeat; dividing by the zero range would give NaN.
    if (!(range > 0.0f))
        return begin;
    const float x = time - begin;
    // A triangle wave with period 2 * range. For keys from 0 to 2, time 3 gives 2 - |3 - 0 - 2| =
    // 1, and time -0.5 gives 2 - |-0.5 + 4 - 2| = 0.5, mirrored about the first key.
    if (mode == kCurveWrapPingPong)
        return begin + range - std::fabs(x - 2.0f * range * std::floor(x / (2.0f * range)) - range);
    // floor rounds towards minus infinity, so times before the first key also land inside the
    // range: with keys from 0 to 2, time -0.5 becomes -0.5 + 2 = 1.5.
    return begin + x - range * std::floor(x / range);
}

// Const counterpart of Evaluate, which also falls back to it for ping-pong. It wraps the time,
// finds the segment and blends it directly in Hermite form without storing coefficients.
template<class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float time) const
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0)
        return ZeroValue<T>();
    if (n == 1)
        return m_Curve[0].value;

    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    if (!(end - begin > 0.0f))
    {
        // Keys at one time: a wrapping mode has no range to wrap into.
        bool wraps = (time < begin && m_PreInfinity != kCurveWrapClamp) || (time > end && m_PostInfinity != kCurveWrapClamp);
        if (wraps)
            return m_Curve[0].value;
    }

    float w = WrapTime(time);
    int lhs, rhs;
    // Only the cached index is used, as a starting hint for the search; the cached interval and
    // coefficients play no part.
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];

    float dx = right.time - left.time;
    float s = 0.0f;
    float scale = 0.0f; // turns slopes into tangents over the segment
    // When both keys share one time, or the search returned the last key twice, s stays 0. Then
    // h00 is 1 and the other weights are 0, so the left value comes out without a division by
    // zero.
    if (dx != 0.0f)
    {
        s = (w - left.time) / dx;
        scale = dx;
    }
    // Hermite basis weights over s in [0, 1]. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125: the
    // two values are averaged and the tangents pull in opposite directions.
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;

    T result;
    float* r = CurveValue<T>::Ptr(result);
    const float* leftValue = CurveValue<T>::Ptr(left.value);
    const float* rightValue = CurveValue<T>::Ptr(right.value);
    const float* outSlope = CurveValue<T>::Ptr(left.outSlope);
    const float* inSlope = CurveValue<T>::Ptr(right.inSlope);
    for (int i = 0; i < CurveValue<T>::kCount; ++i)
    {
        if (outSlope[i] == kInfinity || inSlope[i] == kInfinity)
        {
            r[i] = leftValue[i];
            continue;
        }
        float m0 = dx != 0.0f ? outSlope[i] * scale : 0.0f;
        float m1 = dx != 0.0f ? inSlope[i] * scale : 0.0f;
        r[i] = h00 * leftValue[i] + h10 * m0 + h01 * rightValue[i] + h11 * m1;
    }
    return result;
}

// Tries both caches first, then handles the regions after and before the keys, and last the
// ordinary segments. Since a cache hit skips all other checks, whatever changes the keys or modes
// must call InvalidateCache.
template<class T>
T AnimationCurveTpl<T>::Evaluate(float time)
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0)
        return ZeroValue<T>();
    if (n == 1)
        return m_Curve[0].value;

    if (m_Cache.time <= time && time < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, time);
    if (m_ClampCache.time <= time && time < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, time);

    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    const float range = end - begin;
    int lhs, rhs;

    if (time >= end)
    {
        if (m_PostInfinity == kCurveWrapClamp)
        {
            // This interval has no upper end, so later finite times past the last key are answered
            // from the cache until the entry is replaced. Both clamped sides share m_ClampCache,
            // each overwriting the other.
            SetConstantCache(m_ClampCache, n - 1, end, kInfinity, m_Curve.back().value);
            return m_Curve.back().value;
        }
        // Keys at one time: repeat and ping-pong have no range to wrap into.
        if (!(range > 0.0f))
            return m_Curve[0].value;
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            // With one segment from 0 to 2, time 5 gives w = 5 - 2 * 2 = 1. The segment is then
            // cached with offset 4 as [4, 6), so time 5.5 needs no wrapping.
            float w = begin + ((time - begin) - range * std::floor((time - begin) / range));
            // Rounding for times far from the keys can push w slightly outside the range, so it is
            // pulled back before the search.
            w = std::min(std::max(w, begin), end);
            FindIndexForSampling(m_Cache, w, lhs, rhs);
            // The offset moves the cached segment to the repeated copy, so later times hit it directly.
            CalculateCacheData(m_Cache, lhs, rhs, time - w);
            return EvaluateCache(m_Cache, time);
        }
        // Ping-pong plays every other copy backwards, which a forward segment shifted in time
        // cannot represent, so this path leaves the caches alone.
        return EvaluateWithoutCache(time);
    }

    if (time < begin)
    {
        if (m_PreInfinity == kCurveWrapClamp)
        {
            // With the first key at 0, time -5 caches [-1005, 0). An earlier time misses and moves
            // the interval further back.
            SetConstantCache(m_ClampCache, 0, time - kPreClampCacheLength, begin, m_Curve[0].value);
            return m_Curve[0].value;
        }
        if (!(range > 0.0f))
            return m_Curve[0].value;
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            float w = begin + ((time - begin) - range * std::floor((time - begin) / range));
            FindIndexForSampling(m_Cache, w, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, time - w);
            return EvaluateCache(m_Cache, time);
        }
        return EvaluateWithoutCache(time);
    }

    FindIndexForSampling(m_Cache, time, lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    return EvaluateCache(m_Cache, time);
}

// Relies on the keys being in ascending time order and keeps them so. With keys at 0, 1 and 3, a
// key at 2 is inserted at index 2, while a key at 1 is refused.
template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    typename KeyframeContainer::iterator it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
        [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    int index = static_cast<int>(it - m_Curve.begin());
    m_Curve.insert(it, key);
    InvalidateCache();
    return index;
}

// Clipping makes out-of-range arguments harmless: (-1, 2) removes keys 0 and 1, and an empty or
// reversed range removes nothing.
template<class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    const int n = static_cast<int>(m_Curve.size());
    first = std::max(first, 0);
    last = std::min(last, n);
    if (first < last)
        m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

// Unlike AddKey, this keeps keys with equal times, which is why evaluation has to cope with
// zero-length segments. The input range must not point into this curve's own keys, because
// vector::assign does not allow that.
template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    m_Curve.assign(begin, end);
    std::stable_sort(m_Curve.begin(), m_Curve.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    // Zero would collapse every key onto one time and a negative factor would reverse their order.
    if (!(factor > 0.0f) || !std::isfinite(factor))
    {
        ErrorString(Format("AnimationCurve::ScaleTime needs a positive finite factor, got %f", static_cast<double>(factor)));
        return;
    }
    // Values stay as they are, so slopes must shrink as times stretch: with factor 2, a key at 3
    // moves to 6 and a slope of 4 becomes 2. An infinite slope stays infinite, so steps survive.
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

// The member definitions live in this source file, so other files can link only against the types
// instantiated here. A new value type needs a CurveValue specialisation as well as these lines.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
