// Per-particle values of particle settings, each beside what it replaces: a MinMaxCurve's fast form
// for 10,000 particles (one curve, and two curves blended by each particle's random value) beside
// AnimationCurve::Evaluate of the same keys; the gradient's fixed-point fast form beside blending the
// keyframed gradient per particle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
    // Also the divisor between a reported time and the cost of one value: an iteration is a full
    // pass over this many particles.
    const size_t kParticleCount = 10000;
    // Both two-curve benchmarks pass this same salt with the same seeds, so particle i gets the
    // same blend value on either side.
    const uint32_t kSalt = 0x8D2C8431u;

    // Normalised ages in [0, 1] in no order, as a particle buffer holds them, and seeds.
    struct Particles
    {
        Particles()
        {
            // The fixed seed repeats the same sequence on every run. Ages and seeds are drawn in
            // turn from this one stream, so adding or reordering draws changes the data of every
            // benchmark here.
            ParticleRandomState random(1234);
            for (size_t i = 0; i < kParticleCount; ++i)
            {
                ages.push_back(random.GetFloat());
                seeds.push_back(random.Get());
            }
        }
        std::vector<float> ages;
        std::vector<uint32_t> seeds;
    };

    // Built on the first call and shared afterwards, so both sides of a pair read identical input.
    // Callers fetch it before their timed loop, which keeps the construction out of the
    // measurement.
    const Particles& GetParticles()
    {
        static const Particles s_Particles;
        return s_Particles;
    }

    // Three keys make two segments of unequal length, 0 to 0.4 and 0.4 to 1. The middle key has
    // equal slopes on both sides, so the tangent does not break there; slopes not set here keep
    // what the Keyframe constructor gives them.
    void SetThreeKeys(AnimationCurve& curve, float a, float b, float c)
    {
        Keyframe keys[3] = { Keyframe(0.0f, a), Keyframe(0.4f, b), Keyframe(1.0f, c) };
        keys[0].outSlope = 2.0f;
        keys[1].inSlope = keys[1].outSlope = -1.0f;
        curve.Assign(keys, keys + 3);
    }

    // Fills both curves whatever the state, so one-curve and two-curve benchmarks share the same
    // maximum keys. BuildCurves comes last because the fast forms are built from what is set
    // before it; a later change to the keys would need another call.
    MinMaxCurve MakeCurve(int16_t state)
    {
        MinMaxCurve curve;
        curve.SetMinMaxState(state);
        curve.SetScalar(2.0f);
        SetThreeKeys(curve.GetMaxCurve(), 0.5f, 3.0f, 1.0f);
        SetThreeKeys(curve.GetMinCurve(), 0.0f, 1.0f, 0.25f);
        curve.BuildCurves();
        return curve;
    }

    void BM_CurveOneCurve_FastForm(benchmark::State& state)
    {
        const MinMaxCurve curve = MakeCurve(kMMCCurve);
        // A reference into the local curve, which therefore has to outlive the loop.
        const OptimizedPolynomialCurve& form = curve.GetMaxFastForm();
        const Particles& particles = GetParticles();
        std::vector<float> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
                out[i] = form.Evaluate(particles.ages[i]);
            // Makes the results observable, so the compiler cannot drop the stores as unused.
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    // With no unit given, the library reports nanoseconds for the whole pass, not per particle.
    BENCHMARK(BM_CurveOneCurve_FastForm);

    void BM_CurveOneCurve_AnimationCurve(benchmark::State& state)
    {
        MinMaxCurve curve = MakeCurve(kMMCCurve);
        AnimationCurve& keys = curve.GetMaxCurve();
        // The keyed evaluation applies the scalar itself, while the fast-form loop has no such
        // factor. Reading it once here leaves just the multiplication in the timed loop.
        const float scalar = curve.GetScalar();
        const Particles& particles = GetParticles();
        std::vector<float> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
                out[i] = keys.Evaluate(particles.ages[i]) * scalar;
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    BENCHMARK(BM_CurveOneCurve_AnimationCurve);

    void BM_CurveTwoCurves_FastForm(benchmark::State& state)
    {
        const MinMaxCurve curve = MakeCurve(kMMCTwoCurves);
        const OptimizedPolynomialCurve& hi = curve.GetMaxFastForm();
        const OptimizedPolynomialCurve& lo = curve.GetMinFastForm();
        const Particles& particles = GetParticles();
        std::vector<float> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
            {
                const float t = particles.ages[i];
                // Derived from the seed inside the timed loop on both sides, so its cost is part
                // of both results.
                const float r = RandomFromSeed(particles.seeds[i], kSalt);
                out[i] = (1.0f - r) * lo.Evaluate(t) + r * hi.Evaluate(t);
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    BENCHMARK(BM_CurveTwoCurves_FastForm);

    void BM_CurveTwoCurves_AnimationCurve(benchmark::State& state)
    {
        MinMaxCurve curve = MakeCurve(kMMCTwoCurves);
        AnimationCurve& hi = curve.GetMaxCurve();
        AnimationCurve& lo = curve.GetMinCurve();
        const float scalar = curve.GetScalar();
        const Particles& particles = GetParticles();
        std::vector<float> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
            {
                const float t = particles.ages[i];
                const float r = RandomFromSeed(particles.seeds[i], kSalt);
                // r = 0 gives the minimum curve and r = 1 the maximum. At t = 0 the keys are 0 and
                // 0.5, so r = 0.5 with the scalar 2 gives 0.5 * 0 * 2 + 0.5 * 0.5 * 2 = 0.5.
                out[i] = (1.0f - r) * lo.Evaluate(t) * scalar + r * hi.Evaluate(t) * scalar;
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    BENCHMARK(BM_CurveTwoCurves_AnimationCurve);

    // Colour and alpha keys share the m_Keys entries but have separate times and counts: entry 1
    // holds a colour at 20000 and an alpha at 30000. The first alpha time is not set here and
    // keeps its constructed value.
    GradientNEW MakeGradient()
    {
        GradientNEW gradient;
        gradient.m_NumColorKeys = 4;
        const uint16_t times[4] = { 0, 20000, 45000, 65535 };
        for (int i = 0; i < 4; ++i)
        {
            gradient.m_ColorTimes[i] = times[i];
            // The largest index gives (180, 105, 90), so each channel stays within a byte; more
            // keys could wrap in the casts.
            gradient.m_Keys[i] = ColorRGBA32(uint8_t(60 * i), uint8_t(255 - 50 * i), uint8_t(30 * i), 255);
        }
        gradient.m_NumAlphaKeys = 3;
        gradient.m_AlphaTimes[1] = 30000;
        gradient.m_AlphaTimes[2] = 65535;
        // Has to follow the loop, which writes alpha 255 into every entry. Alpha then runs 255, 0,
        // 255 over its three keys.
        gradient.m_Keys[1].a = 0;
        return gradient;
    }

    void BM_GradientLookup_OptimizedGradient(benchmark::State& state)
    {
        OptimizedGradient form{};
        // Conversion happens once, outside the timing. The source gradient is a temporary that
        // ends with this statement, so the loop works from the built form alone.
        GradientNEW::BuildOptimized(MakeGradient(), form);
        const Particles& particles = GetParticles();
        std::vector<ColorRGBA32> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
                out[i] = EvaluateOptimizedGradient(form, particles.ages[i]);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    BENCHMARK(BM_GradientLookup_OptimizedGradient);

    void BM_GradientLookup_KeyframedGradient(benchmark::State& state)
    {
        // The same keys as the optimised form is built from, blended here from the keyframes for
        // every particle.
        const GradientNEW gradient = MakeGradient();
        const Particles& particles = GetParticles();
        std::vector<ColorRGBA32> out(kParticleCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kParticleCount; ++i)
                out[i] = EvaluateGradient(gradient, particles.ages[i]);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticleCount));
    }
    BENCHMARK(BM_GradientLookup_KeyframedGradient);
}
