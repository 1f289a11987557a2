// MinMaxCurve: a float setting that is a constant, a curve over normalised time, or a random blend of
// two constants or two curves; with its two-segment fast form, the eight-segment form used to
// integrate velocity and force curves, and the value-range queries that bound particle motion.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"

enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// Up to three real roots of A x^3 + B x^2 + C x + D, solved in double precision; near-zero leading
// coefficients drop the degree. Returns the number of roots written.
int FindCubicRoots(double a, double b, double c, double d, float outRoots[3]);

// The cubic of the segment from key l to key r, measured from l: a, b, c, d of ((a u + b) u + c) u + d.
void CalculateSegmentCubic(const Keyframe& l, const Keyframe& r, float outCoefficients[4]);

// Two cubics split at one time: the per-particle form of a curve of at most three keys that spans
// [0, 1], with the curve's scalar folded in.
struct OptimizedPolynomialCurve
{
    float segments[2][4]; // a, b, c, d per segment
    float timeValue;      // the split: end of segment 0 and start of segment 1
    float integrationCache; // first integral at the split, set by DoubleIntegrate

    // The constant value.
    explicit OptimizedPolynomialCurve(float value = 0.0f);

    static bool IsValid(const AnimationCurve& curve);
    // False, leaving the form unchanged, when the curve does not fit.
    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);
    // t already clamped to [0, 1].
    float Evaluate(float t) const
    {
        if (t <= timeValue)
            return EvaluateSegment(0, t);
        return EvaluateSegment(1, t - timeValue);
    }
    float EvaluateSegment(int segment, float u) const
    {
        const float* c = segments[segment];
        return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
    }

    void Integrate();
    float EvaluateIntegrated(float t) const;
    void DoubleIntegrate();
    float EvaluateDoubleIntegrated(float t) const;
    // On an integrated, respectively double-integrated form: the range over t in [0, 1].
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;
};

// Up to eight cubic segments covering [0, 1], with the constants of the first and second integral at
// each segment start.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    float segments[kMaxSegments][4];
    float integrationCache[kMaxSegments];
    float doubleIntegrationCache[kMaxSegments];
    float times[kMaxSegments]; // segment end times; the last used one is 1.01
    int32_t segmentCount;

    PolynomialCurve();

    static bool IsValid(const AnimationCurve& curve);
    bool BuildCurve(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;

private:
    float SegmentStart(int segment) const { return segment == 0 ? 0.0f : times[segment - 1]; }
    float EvaluateSegment(int segment, float u) const
    {
        const float* c = segments[segment];
        return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
    }
    void ComputeIntegrationCache();
};

class MinMaxCurve
{
public:
    MinMaxCurve();

    // Rebuilds both fast forms with this scalar and state; the valid flag takes the result.
    bool BuildCurves();

    float GetScalar() const { return m_Scalar; }
    void SetScalar(float scalar) { m_Scalar = scalar; }
    int16_t GetMinMaxState() const { return m_MinMaxState; }
    void SetMinMaxState(int16_t state) { m_MinMaxState = state; }
    // Two curves or two constants: a random blend between the maximum and the minimum.
    bool UsesMinCurve() const { return m_MinMaxState == kMMCTwoCurves || m_MinMaxState == kMMCTwoConstants; }
    bool IsOptimized() const { return m_FastFormsValid; }
    AnimationCurve& GetMaxCurve() { return m_MaxCurve; }
    AnimationCurve& GetMinCurve() { return m_MinCurve; }
    const AnimationCurve& GetMaxCurve() const { return m_MaxCurve; }
    const AnimationCurve& GetMinCurve() const { return m_MinCurve; }
    const OptimizedPolynomialCurve& GetMaxFastForm() const { return m_MaxFastForm; }
    const OptimizedPolynomialCurve& GetMinFastForm() const { return m_MinFastForm; }

    // The value at normalised time t (clamped by the caller) for the random value r in [0, 1].
    // Reads only: the systems of one frame evaluate their curves on several threads.
    float Evaluate(float t, float r) const;

    // The range of values in every state, ordered (min <= max even for a negative scalar).
    void FindMinMax(float& outMin, float& outMax) const;
    void FindMinMaxIntegrated(float& outMin, float& outMax) const;
    void FindMinMaxDoubleIntegrated(float& outMin, float& outMax) const;

    // "scalar", "maxCurve", "minCurve", "minMaxState"; every read rebuilds the fast forms.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Scalar, "scalar");
        transfer.Transfer(m_MaxCurve, "maxCurve");
        transfer.Transfer(m_MinCurve, "minCurve");
        transfer.Transfer(m_MinMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            BuildCurves();
    }
    static const char* GetTypeString() { return "MinMaxCurve"; }

private:
    // The range of the curves' integral, taken once or twice.
    void FindMinMaxOfIntegral(bool twice, float& outMin, float& outMax) const;

    OptimizedPolynomialCurve m_MaxFastForm;
    OptimizedPolynomialCurve m_MinFastForm;
    float m_Scalar;
    int16_t m_MinMaxState;
    bool m_FastFormsValid;
    AnimationCurve m_MaxCurve;
    AnimationCurve m_MinCurve;
};

// Widens [ioMin, ioMax] by every value the keyframed curve takes between its keys.
void FindMinMaxOfCurve(float& ioMin, float& ioMax, const AnimationCurve& curve);

bool CanBuildPolynomialCurves(const MinMaxCurve& curve);
// outCurves[0] is the maximum form, outCurves[1] the minimum one.
void BuildPolynomialCurves(PolynomialCurve outCurves[2], const MinMaxCurve& curve);
void IntegratePolynomialCurves(PolynomialCurve curves[2]);
void DoubleIntegratePolynomialCurves(PolynomialCurve curves[2]);
void IntegrateOptimizedCurves(OptimizedPolynomialCurve& maxForm, OptimizedPolynomialCurve& minForm);
void DoubleIntegrateOptimizedCurves(OptimizedPolynomialCurve& maxForm, OptimizedPolynomialCurve& minForm);
