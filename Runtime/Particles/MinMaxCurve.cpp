// The fast and eight-segment polynomial forms of particle curves, their integrals, and the range
// queries over them.
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Lower bound for a segment's length in CalculateSegmentCubic, which divides by its cube.
    const float kMinSegmentLength = 0.0001f;
    // How far the outer keys may lie from 0 and 1 for the fast form; PolynomialCurve compares
    // those times exactly.
    const float kFastFormKeyTolerance = 0.0001f;

    inline void Widen(float& ioMin, float& ioMax, float value)
    {
        ioMin = std::min(ioMin, value);
        ioMax = std::max(ioMax, value);
    }

    // The quadratic rule of the root solver, in single precision.
    int SolveQuadratic(float b, float c, float d, float* outRoots)
    {
        // Solves b*u*u + c*u + d = 0. With b near zero the equation is treated as linear, and with
        // c near zero too it reports no roots, even if d is 0 and every u would do.
        if (std::fabs(b) < 0.00001f)
        {
            if (std::fabs(c) > 0.00001f)
            {
                outRoots[0] = -d / c;
                return 1;
            }
            return 0;
        }
        const float discriminant = c * c - 4.0f * b * d;
        if (discriminant < 0.0f)
            return 0;
        const float root = std::sqrt(discriminant);
        // The caller must leave room for two values. A double root is written twice, and the
        // larger root comes first only when b is positive.
        outRoots[0] = (root - c) * 0.5f / b;
        outRoots[1] = (-root - c) * 0.5f / b;
        return 2;
    }

    void SetKeys(AnimationCurve& curve, float first, float second)
    {
        const Keyframe keys[2] = { Keyframe(0.0f, first), Keyframe(1.0f, second) };
        curve.Assign(keys, keys + 2);
    }

    // The first key's value; 0 for a curve without keys.
    inline float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }
}

// Finds one real root in closed form, divides it out and leaves the other two to SolveQuadratic.
// Roots come back unsorted and may repeat. For x^3 - 6x^2 + 11x - 6 the first is 3, and the
// remaining x^2 - 3x + 2 gives 2 and 1.
int FindCubicRoots(double a, double b, double c, double d, float outRoots[3])
{
    if (std::fabs(a) < 0.0001)
        return SolveQuadratic(float(b), float(c), float(d), outRoots);

    // Dividing by a and substituting x = y - p removes the square term and leaves y^3 + 3qy + 2r =
    // 0. The sign of r^2 + q^3 then tells whether there are three distinct real roots.
    const double bn = b / a, cn = c / a, dn = d / a;
    const double p = bn / 3.0;
    const double q = cn / 3.0 - p * p;
    const double r = dn / 2.0 + p * p * p - p * cn / 2.0;
    const double discriminant = r * r + q * q * q;
    double first;
    if (discriminant < 0.0)
    {
        // A negative discriminant forces q below zero, so the square root is real and m is not 0.
        // The clamp keeps rounding from pushing the ratio outside the domain of acos. s equals
        // sqrt(-q), which makes s - q / s the usual factor 2 * sqrt(-q).
        const double m = std::sqrt(-q * q * q);
        const double theta = std::acos(std::clamp(-r / m, -1.0, 1.0));
        const double s = std::cbrt(m);
        first = (s - q / s) * std::cos(theta / 3.0) - p;
    }
    else
    {
        const double w = std::sqrt(discriminant) - r;
        const double u = w > 0.0 ? std::cbrt(w) : -std::cbrt(-w);
        // A triple root gives u = 0 and q = 0: the root is -p.
        first = u != 0.0 ? u - q / u - p : -p;
    }
    const float x = float(first);
    outRoots[0] = x;
    // Dividing the cubic by (X - x) leaves a*X^2 + (a*x + b)*X + (a*x^2 + b*x + c), solved here in
    // single precision. The total is one root plus the none, one or two found there.
    const float af = float(a), bf = float(b), cf = float(c);
    return 1 + SolveQuadratic(af, af * x + bf, af * x * x + bf * x + cf, outRoots + 1);
}

// Fits the cubic that passes through both keys with their slopes. Coefficients run from the cube
// down to the constant, and the variable is the time since the left key, not a fraction of the
// segment. Values 0 to 1 over a length of 2 with flat slopes give -0.25, 0.75, 0, 0: 0.5 at u = 1
// and 1 at u = 2.
void CalculateSegmentCubic(const Keyframe& l, const Keyframe& r, float outCoefficients[4])
{
    const float m1 = l.outSlope;
    const float m2 = r.inSlope;
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite slope marks a step: the segment holds the left value. It must be handled before
    // the formulas below, which would turn it into infinities or NaN.
    if (m1 == inf || m2 == inf)
    {
        outCoefficients[0] = outCoefficients[1] = outCoefficients[2] = 0.0f;
        outCoefficients[3] = l.value;
        return;
    }
    // Two keys at the same time would otherwise divide by zero.
    const float dx = std::max(r.time - l.time, kMinSegmentLength);
    const float dv = r.value - l.value;
    const float dx2 = dx * dx;
    outCoefficients[0] = ((m1 + m2) * dx - 2.0f * dv) / (dx2 * dx);
    outCoefficients[1] = (3.0f * dv - 2.0f * m1 * dx - m2 * dx) / dx2;
    outCoefficients[2] = m1;
    outCoefficients[3] = l.value;
}

OptimizedPolynomialCurve::OptimizedPolynomialCurve(float value)
    : segments()
    , timeValue(1.0f)
    , integrationCache(0.0f)
{
    // With timeValue at 1 the first segment covers the whole range. Both constants are set, so the
    // value is the same on either side of the split.
    segments[0][3] = value;
    segments[1][3] = value;
}

bool OptimizedPolynomialCurve::IsValid(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // No key or one key is a constant, which fits wherever the key lies. With two or three keys
    // the outer ones must sit at 0 and 1, because the form has no segments for holding a value
    // before or after them.
    if (count < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= kFastFormKeyTolerance
        && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= kFastFormKeyTolerance;
}

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    // Tested before the reset, so a curve that does not fit leaves the previous form in place.
    if (!IsValid(curve))
        return false;
    *this = OptimizedPolynomialCurve(0.0f);
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    CalculateSegmentCubic(curve.GetKey(0), curve.GetKey(1), segments[0]);
    if (count == 3)
    {
        CalculateSegmentCubic(curve.GetKey(1), curve.GetKey(2), segments[1]);
        timeValue = curve.GetKey(1).time;
    }
    else
    {
        // timeValue stays 1 here, so the copy adds nothing to an integral for t up to 1.
        std::copy(segments[0], segments[0] + 4, segments[1]);
    }
    for (auto& segment : segments)
        for (float& coefficient : segment)
            coefficient *= scale;
    return true;
}

// Works in place and leaves one factor of u out, so the integral of a segment is u times the
// stored cubic; EvaluateIntegrated supplies that factor. The original values are gone afterwards,
// so it may run only once per build and not before DoubleIntegrate.
void OptimizedPolynomialCurve::Integrate()
{
    for (auto& c : segments)
    {
        c[0] /= 4.0f;
        c[1] /= 3.0f;
        c[2] /= 2.0f;
    }
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // u1 stops at the split, which freezes the first segment's area once t is past it, and u2 is 0
    // until then. A constant 2 split at 0.5 gives 0.5 * 2 + 0.25 * 2 = 1.5 at t = 0.75.
    const float u1 = std::min(t, timeValue);
    const float u2 = std::max(0.0f, t - timeValue);
    return u1 * EvaluateSegment(0, u1) + u2 * EvaluateSegment(1, u2);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    const float s = timeValue;
    const float* c0 = segments[0];
    // The full area of the first segment. It has to be taken from the original coefficients,
    // before the loop below divides them.
    integrationCache = s * (c0[3] + s * (c0[2] / 2.0f + s * (c0[1] / 3.0f + s * c0[0] / 4.0f)));
    for (auto& c : segments)
    {
        // Integrating twice divides the cube by 4 * 5, the square by 3 * 4, the linear term by 2 *
        // 3 and the constant by 1 * 2, and leaves a factor of u * u for the evaluation.
        c[0] /= 20.0f;
        c[1] /= 12.0f;
        c[2] /= 6.0f;
        c[3] /= 2.0f;
    }
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float u1 = std::min(t, timeValue);
    const float u2 = std::max(0.0f, t - timeValue);
    // The last term carries the first integral reached at the split through the time after it. A
    // constant 2 split at 0.5 gives, at t = 1, 0.25 + 0.25 + 1 * 0.5 = 1, which is 2 * t * t / 2.
    return u1 * u1 * EvaluateSegment(0, u1) + u2 * u2 * EvaluateSegment(1, u2) + integrationCache * u2;
}

void OptimizedPolynomialCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const
{
    // The integral at time 0 is 0, so the range starts there and contains 0 whatever the curve is.
    outMin = outMax = 0.0f;
    const float starts[2] = { 0.0f, timeValue };
    const float ends[2] = { timeValue, 1.0f };
    for (int k = 0; k < 2; ++k)
    {
        const float* c = segments[k];
        float roots[3];
        // The integral turns where the original curve crosses zero. The factors 4, 3 and 2 undo
        // the divisions of Integrate, so this works only on an integrated form.
        const int count = FindCubicRoots(4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3], roots);
        for (int i = 0; i < count; ++i)
        {
            // Roots are relative to the segment's start. One outside the segment belongs to a
            // stretch where the cubic is not in use, so it is dropped.
            const float at = starts[k] + roots[i];
            if (starts[k] <= at && at < ends[k])
                Widen(outMin, outMax, EvaluateIntegrated(at));
        }
        Widen(outMin, outMax, EvaluateIntegrated(ends[k]));
    }
}

void OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const
{
    // Samples at 0.05, 0.10 and so on up to 1, with time 0 covered by the starting zeros. The
    // range is an approximation: a peak between two samples is not seen in full.
    outMin = outMax = 0.0f;
    for (int k = 1; k <= 20; ++k)
        Widen(outMin, outMax, EvaluateDoubleIntegrated(0.05f * float(k)));
}

PolynomialCurve::PolynomialCurve()
    : segments()
    , integrationCache()
    , doubleIntegrationCache()
    , times()
    , segmentCount(1)
{
    // The end lies a little past 1 so that a lookup at t = 1 still finds this segment despite
    // rounding.
    times[0] = 1.01f;
}

bool PolynomialCurve::IsValid(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    // One segment between neighbouring keys, plus one to hold the first value if the first key is
    // not at 0 and one to hold the last if the last key is not at 1. Keys at 0.2, 0.5 and 0.8 need
    // 4.
    int needed = count - 1;
    if (curve.GetKey(0).time != 0.0f)
        ++needed;
    if (curve.GetKey(count - 1).time != 1.0f)
        ++needed;
    return needed <= kMaxSegments;
}

// Returns true even when segments had to be left out, so the result does not tell whether the
// curve fitted; that is what IsValid is for.
bool PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    int segment = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        // Holds the first key's value from 0 up to that key. The key segments then start at index
        // 1.
        segments[0][3] = curve.GetKey(0).value;
        times[0] = curve.GetKey(0).time;
        segment = 1;
    }
    // IsValid bounds the count; a curve that does not fit keeps only the segments that do.
    for (int i = 0; i + 1 < count && segment < kMaxSegments; ++i, ++segment)
    {
        CalculateSegmentCubic(curve.GetKey(i), curve.GetKey(i + 1), segments[segment]);
        times[segment] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(count - 1).time != 1.0f && segment < kMaxSegments)
    {
        // Holds the last key's value from that key onwards, if there is a segment left.
        segments[segment][3] = curve.GetKey(count - 1).value;
        times[segment] = 1.0f;
        ++segment;
    }
    segmentCount = std::max(segment, 1);
    // Replaces the real end of the last segment, so that a lookup at t = 1 does not run off the
    // table.
    times[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        for (float& coefficient : segments[i])
            coefficient *= scale;
    return true;
}

// Entry k becomes the area under all segments before k. It reads the original coefficients, so it
// must run before they are divided. The last segment's own area is not needed, since no segment
// follows it.
void PolynomialCurve::ComputeIntegrationCache()
{
    integrationCache[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        const float* c = segments[k - 1];
        const float length = times[k - 1] - SegmentStart(k - 1);
        integrationCache[k] = integrationCache[k - 1]
            + length * (c[3] + length * (c[2] / 2.0f + length * (c[1] / 3.0f + length * c[0] / 4.0f)));
    }
}

void PolynomialCurve::Integrate()
{
    ComputeIntegrationCache();
    for (int k = 0; k < segmentCount; ++k)
    {
        segments[k][0] /= 4.0f;
        segments[k][1] /= 3.0f;
        segments[k][2] /= 2.0f;
    }
}

void PolynomialCurve::DoubleIntegrate()
{
    // The order matters three ways: the areas need the original coefficients, the division comes
    // next, and the loop after it evaluates the divided ones.
    ComputeIntegrationCache();
    for (int k = 0; k < segmentCount; ++k)
    {
        segments[k][0] /= 20.0f;
        segments[k][1] /= 12.0f;
        segments[k][2] /= 6.0f;
        segments[k][3] /= 2.0f;
    }
    doubleIntegrationCache[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        const float length = std::max(0.0f, times[k - 1] - SegmentStart(k - 1));
        // The twice-integrated value at the start of segment k: the previous start value, the
        // first integral carried over the segment's length, and the segment's own share. A
        // constant 2 with a split at 0.5 gives 0 + 0.5 * 0 + 0.25 * 1 = 0.25 for entry 1.
        doubleIntegrationCache[k] = doubleIntegrationCache[k - 1] + length * integrationCache[k - 1]
            + length * length * EvaluateSegment(k - 1, length);
    }
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    for (int k = 0; k < segmentCount; ++k)
    {
        // Takes the first segment that ends at or after t. A time exactly on a boundary goes to
        // the earlier segment, where the full length gives the same value as the next one's cached
        // start.
        if (times[k] >= t)
        {
            const float u = t - SegmentStart(k);
            return integrationCache[k] + u * EvaluateSegment(k, u);
        }
    }
    return 1.0f;
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    for (int k = 0; k < segmentCount; ++k)
    {
        if (times[k] >= t)
        {
            const float u = t - SegmentStart(k);
            // The cached terms bring the curve to the start of this segment, and u * u restores
            // the factor that DoubleIntegrate left out.
            return doubleIntegrationCache[k] + integrationCache[k] * u + u * u * EvaluateSegment(k, u);
        }
    }
    return 1.0f;
}

void PolynomialCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const
{
    outMin = outMax = 0.0f;
    for (int k = 0; k < segmentCount; ++k)
    {
        const float start = SegmentStart(k);
        const float end = times[k];
        const float* c = segments[k];
        float roots[3];
        // Multiplying back by 4, 3 and 2 recovers the original curve, whose zeros are the turning
        // points of its integral. Only an integrated curve gives the right roots.
        const int count = FindCubicRoots(4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3], roots);
        for (int i = 0; i < count; ++i)
        {
            const float at = start + roots[i];
            if (start <= at && at < end)
                Widen(outMin, outMax, EvaluateIntegrated(at));
        }
        Widen(outMin, outMax, EvaluateIntegrated(end));
    }
}

void PolynomialCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const
{
    outMin = outMax = 0.0f;
    for (int k = 1; k <= 20; ++k)
        Widen(outMin, outMax, EvaluateDoubleIntegrated(0.05f * float(k)));
}

MinMaxCurve::MinMaxCurve()
    : m_MaxFastForm(1.0f)
    , m_MinFastForm(0.0f)
    , m_Scalar(1.0f)
    , m_MinMaxState(kMMCScalar)
    , m_FastFormsValid(false)
{
    SetKeys(m_MaxCurve, 1.0f, 1.0f);
    SetKeys(m_MinCurve, 0.0f, 0.0f);
}

// The fast forms are copies with the scalar multiplied in, so after a change to a curve or to the
// scalar they match again only when this has run. Both must fit: if either fails, the flag turns
// the pair off.
bool MinMaxCurve::BuildCurves()
{
    if (!m_MaxFastForm.BuildOptimizedCurve(m_MaxCurve, m_Scalar))
    {
        m_FastFormsValid = false;
        return false;
    }
    // Without a separate minimum curve the second form repeats the first, so code that combines
    // both still gets the right range.
    const AnimationCurve& minSource = UsesMinCurve() ? m_MinCurve : m_MaxCurve;
    m_FastFormsValid = m_MinFastForm.BuildOptimizedCurve(minSource, m_Scalar);
    return m_FastFormsValid;
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (m_MinMaxState)
    {
        case kMMCScalar:
            return m_Scalar;
        case kMMCTwoConstants:
        {
            // The constants are stored as the first key of each curve and still need the scalar.
            const float lo = FirstKeyValue(m_MinCurve) * m_Scalar;
            const float hi = FirstKeyValue(m_MaxCurve) * m_Scalar;
            return (1.0f - r) * lo + r * hi;
        }
        default:
            break;
    }
    // These results are returned without multiplying by m_Scalar, because the fast forms already
    // contain it; the key-based path below has to apply it.
    if (m_FastFormsValid)
    {
        if (m_MinMaxState == kMMCCurve)
            return m_MaxFastForm.Evaluate(t);
        return (1.0f - r) * m_MinFastForm.Evaluate(t) + r * m_MaxFastForm.Evaluate(t);
    }
    const float hi = m_MaxCurve.EvaluateWithoutCache(t) * m_Scalar;
    if (m_MinMaxState != kMMCTwoCurves)
        return hi;
    const float lo = m_MinCurve.EvaluateWithoutCache(t) * m_Scalar;
    return (1.0f - r) * lo + r * hi;
}

void MinMaxCurve::FindMinMax(float& outMin, float& outMax) const
{
    // The inverted start lets the first value set both ends, so the range is not forced to include
    // 0.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    FindMinMaxOfCurve(lo, hi, m_MaxCurve);
    if (UsesMinCurve())
        FindMinMaxOfCurve(lo, hi, m_MinCurve);
    lo *= m_Scalar;
    hi *= m_Scalar;
    // A negative scalar turns the range over; callers read the second value as the maximum.
    outMin = std::min(lo, hi);
    outMax = std::max(lo, hi);
}

void MinMaxCurve::FindMinMaxOfIntegral(bool twice, float& outMin, float& outMax) const
{
    float lo0, hi0, lo1, hi1;
    if (m_FastFormsValid)
    {
        // Integration overwrites the coefficients, so it works on copies and the members stay
        // usable for Evaluate.
        OptimizedPolynomialCurve maxForm = m_MaxFastForm, minForm = m_MinFastForm;
        if (twice)
        {
            DoubleIntegrateOptimizedCurves(maxForm, minForm);
            maxForm.FindMinMaxDoubleIntegrated(lo0, hi0);
            minForm.FindMinMaxDoubleIntegrated(lo1, hi1);
        }
        else
        {
            IntegrateOptimizedCurves(maxForm, minForm);
            maxForm.FindMinMaxIntegrated(lo0, hi0);
            minForm.FindMinMaxIntegrated(lo1, hi1);
        }
    }
    else
    {
        // Curves that do not fit the fast form are built anew from their keys. Segments beyond the
        // limit are dropped there, so the range covers the full curve only if
        // CanBuildPolynomialCurves holds.
        PolynomialCurve curves[2];
        BuildPolynomialCurves(curves, *this);
        if (twice)
        {
            DoubleIntegratePolynomialCurves(curves);
            curves[0].FindMinMaxDoubleIntegrated(lo0, hi0);
            curves[1].FindMinMaxDoubleIntegrated(lo1, hi1);
        }
        else
        {
            IntegratePolynomialCurves(curves);
            curves[0].FindMinMaxIntegrated(lo0, hi0);
            curves[1].FindMinMaxIntegrated(lo1, hi1);
        }
    }
    // Both partial ranges start from 0, so the minimum is at most 0 and the maximum at least 0.
    outMin = std::min(lo0, lo1);
    outMax = std::max(hi0, hi1);
}

void MinMaxCurve::FindMinMaxIntegrated(float& outMin, float& outMax) const
{
    FindMinMaxOfIntegral(false, outMin, outMax);
}

void MinMaxCurve::FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const
{
    FindMinMaxOfIntegral(true, outMin, outMax);
}

// Widens the range it is given and does not reset it, so several curves can be joined in one
// range. A curve without keys changes nothing, and the values are unscaled.
void FindMinMaxOfCurve(float& ioMin, float& ioMax, const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    Widen(ioMin, ioMax, curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        const Keyframe& l = curve.GetKey(i);
        const Keyframe& r = curve.GetKey(i + 1);
        float c[4];
        CalculateSegmentCubic(l, r, c);
        auto value = [&c](float u) { return ((c[0] * u + c[1]) * u + c[2]) * u + c[3]; };
        float roots[2];
        int rootCount = 0;
        // Extremes lie where the derivative 3*c0*u^2 + 2*c1*u + c2 is zero. Two keys of value 0 at
        // times 0 and 1, with slopes 4 and -4, give c0 = 0, c1 = -4 and c2 = 4: the linear case
        // finds u = 0.5, where the value is 1.
        const float a3 = 3.0f * c[0], b2 = 2.0f * c[1];
        if (std::fabs(a3) < 0.00001f)
        {
            if (std::fabs(b2) > 0.00001f)
                roots[rootCount++] = -c[2] / b2;
        }
        else
        {
            const float discriminant = 4.0f * c[1] * c[1] - 12.0f * c[0] * c[2];
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[rootCount++] = (root - b2) / (6.0f * c[0]);
                roots[rootCount++] = (-root - b2) / (6.0f * c[0]);
            }
        }
        // A root outside the segment is an extreme of the extended cubic, not of the curve, and
        // would make the range too wide.
        for (int k = 0; k < rootCount; ++k)
            if (roots[k] >= 0.0f && l.time + roots[k] < r.time)
                Widen(ioMin, ioMax, value(roots[k]));
        Widen(ioMin, ioMax, value(r.time - l.time));
    }
}

bool CanBuildPolynomialCurves(const MinMaxCurve& curve)
{
    // The minimum curve is checked only when the state uses it; an unused one may have any number
    // of keys.
    if (curve.UsesMinCurve())
        return PolynomialCurve::IsValid(curve.GetMaxCurve()) && PolynomialCurve::IsValid(curve.GetMinCurve());
    return PolynomialCurve::IsValid(curve.GetMaxCurve());
}

// Index 0 is the maximum and index 1 the minimum, which repeats the maximum when there is no
// separate curve. Both contain the scalar. The results of BuildCurve are not looked at, so check
// CanBuildPolynomialCurves first.
void BuildPolynomialCurves(PolynomialCurve outCurves[2], const MinMaxCurve& curve)
{
    outCurves[0].BuildCurve(curve.GetMaxCurve(), curve.GetScalar());
    const AnimationCurve& minSource = curve.UsesMinCurve() ? curve.GetMinCurve() : curve.GetMaxCurve();
    outCurves[1].BuildCurve(minSource, curve.GetScalar());
}

// Both curves are changed in place and must be freshly built: use either this or the double form,
// once.
void IntegratePolynomialCurves(PolynomialCurve curves[2])
{
    curves[0].Integrate();
    curves[1].Integrate();
}

void DoubleIntegratePolynomialCurves(PolynomialCurve curves[2])
{
    curves[0].DoubleIntegrate();
    curves[1].DoubleIntegrate();
}

void IntegrateOptimizedCurves(OptimizedPolynomialCurve& maxForm, OptimizedPolynomialCurve& minForm)
{
    maxForm.Integrate();
    minForm.Integrate();
}

// Both forms are converted together so that they can be evaluated and blended in the same way.
// They must hold the original coefficients when this is called.
void DoubleIntegrateOptimizedCurves(OptimizedPolynomialCurve& maxForm, OptimizedPolynomialCurve& minForm)
{
    maxForm.DoubleIntegrate();
    minForm.DoubleIntegrate();
}
