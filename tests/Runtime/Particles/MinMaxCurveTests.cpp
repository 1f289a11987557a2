// Curve values of particle settings: the fast form against the keyframed curve, the fallback for
// curves that do not fit it, the random-between-constants state, the integrated and eight-segment
// forms, the cubic root solver's branches, value ranges, and the per-particle random value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "tests/Support/ChildProcess.h"

namespace
{
    // Assign takes a pair of pointers, the second one past the last key.
    AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
    {
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        return curve;
    }

    // Slopes default to flat, so two such keys give an eased curve and not a straight line; a line
    // needs its own slope at both ends.
    Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
    {
        Keyframe key(time, value);
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    // BuildCurves comes last because the fast form is made from the keys and has the scalar
    // multiplied in; a later change to either would not show in it. Without minKeys the minimum
    // curve keeps the keys it had.
    void SetCurve(MinMaxCurve& curve, int16_t state, float scalar, const std::vector<Keyframe>& maxKeys, const std::vector<Keyframe>& minKeys = {})
    {
        curve.SetMinMaxState(state);
        curve.SetScalar(scalar);
        curve.GetMaxCurve().Assign(maxKeys.data(), maxKeys.data() + maxKeys.size());
        if (!minKeys.empty())
            curve.GetMinCurve().Assign(minKeys.data(), minKeys.data() + minKeys.size());
        curve.BuildCurves();
    }

    TEST(MinMaxCurve, FastFormMatchesTheKeyframedCurve)
    {
        struct Case
        {
            const char* name;
            std::vector<Keyframe> keys;
        };
        const Case cases[] = {
            { "two keys with slopes", { Key(0.0f, 0.5f, 0.0f, 3.0f), Key(1.0f, 2.0f, -1.0f, 0.0f) } },
            { "three keys, middle at 0.3", { Key(0.0f, 0.0f, 0.0f, 1.0f), Key(0.3f, 4.0f, 2.0f, -2.0f), Key(1.0f, -1.0f, 0.5f, 0.0f) } },
            { "falling line", { Key(0.0f, 1.0f, -1.0f, -1.0f), Key(1.0f, 0.0f, -1.0f, -1.0f) } },
        };
        // A scalar other than 1, so that a fast form built without it would miss the reference.
        const float scalar = 1.5f;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            MinMaxCurve curve;
            SetCurve(curve, kMMCCurve, scalar, c.keys);
            ASSERT_TRUE(curve.IsOptimized());
            AnimationCurve reference = MakeCurve(c.keys);
            // Keeps the largest error over 1001 samples, so a bad curve gives one failure and not
            // a thousand.
            float worst = 0.0f;
            for (int i = 0; i <= 1000; ++i)
            {
                const float t = float(i) / 1000.0f;
                worst = std::max(worst, std::fabs(curve.GetMaxFastForm().Evaluate(t) - reference.Evaluate(t) * scalar));
            }
            EXPECT_LT(worst, 1e-5f);
            // At t = 1 the form gives the last key's value.
            EXPECT_NEAR(curve.GetMaxFastForm().Evaluate(1.0f), c.keys.back().value * scalar, 1e-5f);
        }
    }

    // With three keys the fast form is two cubics, one on each side of the middle key.
    // Coefficients run from the highest power down, so index 3 is the constant term.
    TEST(MinMaxCurve, ThreeKeysSplitAtTheMiddleKey)
    {
        MinMaxCurve curve;
        SetCurve(curve, kMMCCurve, 1.0f, { Key(0.0f, 0.0f, 0.0f, 1.0f), Key(0.3f, 4.0f), Key(1.0f, -1.0f) });
        const OptimizedPolynomialCurve& form = curve.GetMaxFastForm();
        EXPECT_FLOAT_EQ(form.timeValue, 0.3f);
        // Above the split the second cubic is measured from 0.3: its constant is the middle key.
        EXPECT_FLOAT_EQ(form.segments[1][3], 4.0f);
        // The split time itself still belongs to the first cubic. Past it the time is made local:
        // 0.5 becomes 0.5 - 0.3 = 0.2 in the second.
        EXPECT_FLOAT_EQ(form.Evaluate(0.3f), form.EvaluateSegment(0, 0.3f));
        EXPECT_FLOAT_EQ(form.Evaluate(0.5f), form.EvaluateSegment(1, 0.2f));
    }

    TEST(MinMaxCurve, EndKeysAwayFromZeroFallBackToTheKeyframedCurve)
    {
        // A first key within 0.0001 of 0 still fits; one at 0.001 does not.
        MinMaxCurve near;
        SetCurve(near, kMMCCurve, 2.0f, { Key(0.00005f, 1.0f), Key(1.0f, 3.0f) });
        EXPECT_TRUE(near.IsOptimized());

        MinMaxCurve away;
        SetCurve(away, kMMCCurve, 2.0f, { Key(0.001f, 1.0f), Key(1.0f, 3.0f) });
        EXPECT_FALSE(away.IsOptimized());
        AnimationCurve reference = MakeCurve({ Key(0.001f, 1.0f), Key(1.0f, 3.0f) });
        // The fallback must apply the scalar itself, since the keyframed curve does not contain
        // it. Time 0 lies before the first key and is covered too.
        for (float t : { 0.0f, 0.25f, 0.5f, 1.0f })
            EXPECT_FLOAT_EQ(away.Evaluate(t, 0.0f), reference.Evaluate(t) * 2.0f) << t;

        // The ends are at 0 and 1 here, so it is the number of keys that rules out the fast form.
        MinMaxCurve fourKeys;
        SetCurve(fourKeys, kMMCCurve, 1.0f, { Key(0.0f, 0.0f), Key(0.2f, 1.0f), Key(0.6f, 0.0f), Key(1.0f, 1.0f) });
        EXPECT_FALSE(fourKeys.IsOptimized());
    }

    TEST(MinMaxCurve, DefaultCurveEvaluatesThroughTheKeyframedPath)
    {
        // No BuildCurves call is made, so there is no fast form yet, and evaluation has to work
        // all the same.
        MinMaxCurve curve;
        EXPECT_FALSE(curve.IsOptimized());
        curve.SetMinMaxState(kMMCCurve);
        EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0.0f), 1.0f);
        EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0.0f), curve.GetMaxCurve().Evaluate(0.4f) * curve.GetScalar());
    }

    // The random value runs from the minimum at 0 to the maximum at 1, in a straight line between
    // them.
    TEST(MinMaxCurve, StatesBlendTheirBoundsByTheRandomValue)
    {
        // Two constants read only the first key of each curve: min keys (0, 2), (1, 8) and scalar
        // 0.5 give the constant 1 as the minimum, whatever the time.
        MinMaxCurve constants;
        SetCurve(constants, kMMCTwoConstants, 0.5f, { Key(0.0f, 6.0f), Key(1.0f, 0.0f) }, { Key(0.0f, 2.0f), Key(1.0f, 8.0f) });
        EXPECT_FLOAT_EQ(constants.Evaluate(0.9f, 0.0f), 1.0f);
        // The maximum's first key is 6, and 6 * 0.5 = 3. Halfway between 1 and 3 is the 2 expected
        // below.
        EXPECT_FLOAT_EQ(constants.Evaluate(0.9f, 1.0f), 3.0f);
        EXPECT_FLOAT_EQ(constants.Evaluate(0.1f, 0.5f), 2.0f);

        MinMaxCurve curves;
        SetCurve(curves, kMMCTwoCurves, 2.0f, { Key(0.0f, 1.0f, 1.0f, 1.0f), Key(1.0f, 2.0f, 1.0f, 1.0f) },
            { Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f) });
        ASSERT_TRUE(curves.IsOptimized());
        EXPECT_NEAR(curves.Evaluate(0.5f, 0.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(curves.Evaluate(0.5f, 1.0f), 3.0f, 1e-5f);
        EXPECT_NEAR(curves.Evaluate(0.5f, 0.25f), 1.5f, 1e-5f);

        MinMaxCurve scalar;
        // In this state the keys are ignored: the result is 7 and not 7 * 3.
        SetCurve(scalar, kMMCScalar, 7.0f, { Key(0.0f, 3.0f), Key(1.0f, 3.0f) });
        EXPECT_FLOAT_EQ(scalar.Evaluate(0.3f, 0.8f), 7.0f);
    }

    TEST(MinMaxCurve, RangesAreOrderedAndCoverEveryState)
    {
        MinMaxCurve constant;
        constant.SetScalar(3.0f);
        float lo = 0.0f, hi = 0.0f;
        constant.FindMinMax(lo, hi);
        EXPECT_FLOAT_EQ(lo, 3.0f);
        EXPECT_FLOAT_EQ(hi, 3.0f);

        // A negative scalar turns the keys' range over; the result stays ordered.
        MinMaxCurve negative;
        // The maximum keys 1 to 4 become -2 to -8 and the minimum 0.5 becomes -1, so the range
        // over both curves is -8 to -1.
        SetCurve(negative, kMMCTwoCurves, -2.0f, { Key(0.0f, 1.0f), Key(1.0f, 4.0f) }, { Key(0.0f, 0.5f), Key(1.0f, 0.5f) });
        negative.FindMinMax(lo, hi);
        EXPECT_FLOAT_EQ(lo, -8.0f);
        EXPECT_FLOAT_EQ(hi, -1.0f);

        // A bump between the keys widens the range past both key values.
        MinMaxCurve bump;
        // These keys describe 4t - 4t², which is 0 at both ends and peaks at 1 for t = 0.5.
        // Looking at key values alone would give an empty range.
        SetCurve(bump, kMMCCurve, 1.0f, { Key(0.0f, 0.0f, 4.0f, 4.0f), Key(1.0f, 0.0f, -4.0f, -4.0f) });
        bump.FindMinMax(lo, hi);
        EXPECT_FLOAT_EQ(lo, 0.0f);
        EXPECT_NEAR(hi, 1.0f, 1e-5f);
    }

    // The constant 2 integrates to 2t and then to t², so over 0 to 1 the ranges end at 2 and at 1.
    // Both start at 0, because an integral is 0 at time 0.
    TEST(MinMaxCurve, ConstantIntegratesToItsAreaOverOneUnit)
    {
        MinMaxCurve curve;
        curve.SetScalar(2.0f);
        curve.BuildCurves();
        ASSERT_TRUE(curve.IsOptimized());
        // Starting at -1 makes sure that the expected 0 was written by the call.
        float lo = -1.0f, hi = -1.0f;
        curve.FindMinMaxIntegrated(lo, hi);
        EXPECT_FLOAT_EQ(lo, 0.0f);
        EXPECT_FLOAT_EQ(hi, 2.0f);
        curve.FindMinMaxDoubleIntegrated(lo, hi);
        EXPECT_FLOAT_EQ(lo, 0.0f);
        EXPECT_FLOAT_EQ(hi, 1.0f);
    }

    TEST(MinMaxCurve, FastAndEightSegmentIntegralsAgree)
    {
        // A curve that crosses zero: its integral rises, then falls below the start.
        const std::vector<Keyframe> keys = { Key(0.0f, 1.0f, -3.0f, -3.0f), Key(1.0f, -2.0f, -3.0f, -3.0f) };
        MinMaxCurve curve;
        SetCurve(curve, kMMCCurve, 1.0f, keys);
        // A copy, because Integrate rewrites the coefficients in place and the curve's own form is
        // needed unintegrated again below.
        OptimizedPolynomialCurve fast = curve.GetMaxFastForm();
        fast.Integrate();
        PolynomialCurve segments;
        segments.BuildCurve(MakeCurve(keys), 1.0f);
        segments.Integrate();
        for (float t : { 0.0f, 0.2f, 1.0f / 3.0f, 0.7f, 1.0f })
        {
            const float exact = t - 1.5f * t * t; // the integral of 1 - 3t
            EXPECT_NEAR(fast.EvaluateIntegrated(t), exact, 1e-5f) << t;
            EXPECT_NEAR(segments.EvaluateIntegrated(t), exact, 1e-5f) << t;
        }
        // The integral peaks where the line crosses zero, at 1/3 - 1/6 = 1/6, and has fallen to 1
        // - 1.5 = -0.5 at t = 1.
        float fastLo, fastHi, segLo, segHi;
        fast.FindMinMaxIntegrated(fastLo, fastHi);
        segments.FindMinMaxIntegrated(segLo, segHi);
        EXPECT_NEAR(fastHi, 1.0f / 6.0f, 1e-5f); // at t = 1/3
        EXPECT_NEAR(fastLo, -0.5f, 1e-5f);
        EXPECT_NEAR(segHi, fastHi, 1e-5f);
        // The last segment ends at 1.01, where the range is also sampled.
        EXPECT_NEAR(segLo, 1.01f - 1.5f * 1.01f * 1.01f, 1e-5f);

        // Double integration starts from a fresh form; applied to one already integrated it would
        // integrate too often.
        OptimizedPolynomialCurve fastTwice = curve.GetMaxFastForm();
        fastTwice.DoubleIntegrate();
        PolynomialCurve segmentsTwice;
        segmentsTwice.BuildCurve(MakeCurve(keys), 1.0f);
        segmentsTwice.DoubleIntegrate();
        for (float t : { 0.25f, 0.5f, 1.0f })
        {
            // The integral of t - 1.5t², which gives 0.125 - 0.0625 = 0.0625 at t = 0.5.
            const float exact = 0.5f * t * t - 0.5f * t * t * t;
            EXPECT_NEAR(fastTwice.EvaluateDoubleIntegrated(t), exact, 1e-5f) << t;
            EXPECT_NEAR(segmentsTwice.EvaluateDoubleIntegrated(t), exact, 1e-5f) << t;
        }
    }

    TEST(PolynomialCurve, SegmentsCoverTheKeysAndConstantEnds)
    {
        PolynomialCurve single;
        // A single key makes one constant segment from 0 to 1.01, wherever the key lies; its
        // integral at 0.5 is 0.5 * 1.
        single.BuildCurve(MakeCurve({ Key(0.5f, 1.0f) }), 1.0f);
        EXPECT_EQ(single.segmentCount, 1);
        EXPECT_FLOAT_EQ(single.times[0], 1.01f);
        single.Integrate();
        EXPECT_FLOAT_EQ(single.EvaluateIntegrated(0.5f), 0.5f);
        // Past the last segment's end the integrated value is 1.
        EXPECT_FLOAT_EQ(single.EvaluateIntegrated(1.02f), 1.0f);

        // Keys at 0.2 and 0.6: a constant before, the keyed segment, a constant after.
        PolynomialCurve inner;
        inner.BuildCurve(MakeCurve({ Key(0.2f, 2.0f), Key(0.6f, 4.0f) }), 0.5f);
        // Stops the test on a wrong count, since the checks below index the three segments.
        ASSERT_EQ(inner.segmentCount, 3);
        EXPECT_FLOAT_EQ(inner.times[0], 0.2f);
        EXPECT_FLOAT_EQ(inner.times[1], 0.6f);
        EXPECT_FLOAT_EQ(inner.times[2], 1.01f);
        // Constants include the scalar: the keys 2 and 4 times 0.5 give 1 before the first key and
        // 2 after the last. They are checked before Integrate, which changes the coefficients.
        EXPECT_FLOAT_EQ(inner.segments[0][3], 1.0f);
        EXPECT_FLOAT_EQ(inner.segments[2][3], 2.0f);
        inner.Integrate();
        // 0.2 * 1 + the eased segment's mean 1.5 over 0.4 + 0.4 * 2.
        EXPECT_NEAR(inner.EvaluateIntegrated(1.0f), 0.2f + 0.6f + 0.8f, 1e-5f);

        // Nine keys from 0 to 1 need eight segments, exactly what the form holds.
        std::vector<Keyframe> many;
        for (int i = 0; i < 9; ++i)
            many.push_back(Key(float(i) / 8.0f, float(i)));
        EXPECT_TRUE(PolynomialCurve::IsValid(MakeCurve(many)));
        // With the last key at 0.99 a constant piece is needed after it, a ninth segment that no
        // longer fits.
        many.back().time = 0.99f;
        EXPECT_FALSE(PolynomialCurve::IsValid(MakeCurve(many)));
        MinMaxCurve tooMany;
        // Only curves that the state uses are checked: the oversized minimum counts with two
        // curves and is passed over once the state is a single curve.
        SetCurve(tooMany, kMMCTwoCurves, 1.0f, { Key(0.0f, 0.0f), Key(1.0f, 1.0f) }, many);
        EXPECT_FALSE(CanBuildPolynomialCurves(tooMany));
        tooMany.SetMinMaxState(kMMCCurve);
        EXPECT_TRUE(CanBuildPolynomialCurves(tooMany));
    }

    TEST(FindCubicRoots, EveryBranchFindsTheRealRoots)
    {
        // Leading coefficients close to zero lower the degree, and the small values in the linear
        // and first quadratic rows take that path: 2x - 1 has the root 0.5, and x² - 3x + 2 the
        // roots 1 and 2.
        struct Case
        {
            const char* name;
            double a, b, c, d;
            std::vector<float> roots; // sorted
        };
        const Case cases[] = {
            { "linear (|A| and |B| small)", 0.00001, 0.000001, 2.0, -1.0, { 0.5f } },
            { "constant: no root", 0.0, 0.0, 0.0, 1.0, {} },
            { "quadratic, two roots", 0.00005, 1.0, -3.0, 2.0, { 1.0f, 2.0f } },
            { "quadratic without real roots", 0.0, 1.0, 0.0, 1.0, {} },
            { "three real roots (negative discriminant)", 1.0, -6.0, 11.0, -6.0, { 1.0f, 2.0f, 3.0f } },
            { "one real root", 1.0, 0.0, 1.0, -2.0, { 1.0f } },
            { "triple root", 1.0, -3.0, 3.0, -1.0, { 1.0f, 1.0f, 1.0f } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A cubic has at most three real roots; entries from count on are not set and must not
            // be read.
            float roots[3];
            const int count = FindCubicRoots(c.a, c.b, c.c, c.d, roots);
            std::vector<float> found(roots, roots + count);
            // The solver promises no order, so the roots are sorted before they are compared one
            // by one.
            std::sort(found.begin(), found.end());
            // Near-double roots may come back as a pair; compare the distinct values.
            std::vector<float> expected = c.roots;
            // A triple root may come back as one or more values near 1. Rounding moves a repeated
            // root much further than a simple one, hence the looser 1e-3 here.
            if (c.roots.size() == 3 && c.roots[0] == c.roots[2])
            {
                ASSERT_GE(found.size(), 1u);
                for (float root : found)
                    EXPECT_NEAR(root, 1.0f, 1e-3f);
                continue;
            }
            ASSERT_EQ(found.size(), expected.size());
            for (size_t i = 0; i < found.size(); ++i)
                EXPECT_NEAR(found[i], expected[i], 1e-4f) << i;
        }
    }

    TEST(ParticleRandom, SeedAndSaltGiveTheSameValueEveryTime)
    {
        // Computed apart from the engine: xorshift-128 seeded with seed + salt, one step, low 23 bits.
        struct Case
        {
            // word is the full 32-bit draw from which the other values are derived. In the last
            // case seed + salt wraps around 32 bits.
            uint32_t seed, salt, word;
        };
        const Case cases[] = {
            { 0u, 0u, 1900725526u },
            { 1u, 0x8D2C8431u, 185018003u },
            { 123456u, 0x13740583u, 3592275895u },
            { 0xFFFFFFFFu, 0xE0FBD834u, 3416172358u },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(RandomWordFromSeed(c.seed, c.salt), c.word) << c.seed;
            // Divides the low 23 bits by their largest value, so the range is 0 to 1 with both
            // ends included. For the first case they are 4900118, about 0.584.
            EXPECT_FLOAT_EQ(RandomFromSeed(c.seed, c.salt), float(c.word & 0x7FFFFFu) / 8388607.0f);
            EXPECT_EQ(RandomFromSeed(c.seed, c.salt), RandomFromSeed(c.seed, c.salt));
            // The weight is the top 8 of those same 23 bits, so it follows the float value; the
            // first case gives 149.
            EXPECT_EQ(RandomColorWeightFromSeed(c.seed, c.salt), (c.word >> 15) & 255u);
        }
        // Seed 7597963 draws a word whose low 23 bits are all ones: exactly 1.
        EXPECT_EQ(RandomWordFromSeed(7597963u, 0u) & 0x7FFFFFu, 0x7FFFFFu);
        EXPECT_EQ(RandomFromSeed(7597963u, 0u), 1.0f);
        EXPECT_LT(RandomFromSeed(0u, 0u), 1.0f);
    }

    TEST(ParticleRandom, FirstAutomaticSeedIs4920)
    {
        // The automatic seeds count from their first once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        // The counter is shared by the whole process and each call moves it on, so the order of
        // these two lines matters.
        EXPECT_EQ(NextAutoRandomSeed(), 4920u);
        EXPECT_EQ(NextAutoRandomSeed(), 4921u);
    }

    // The mapping is value * scale + offset. For 2 to 6 that means a scale of 1 / 4 and an offset
    // of -0.5, so 4 lands on 0.5.
    TEST(ParticleRandom, SpeedRangeMapsMinToZeroAndMaxToOne)
    {
        float scale = 0.0f, offset = 0.0f;
        RangeToScaleOffset(2.0f, 6.0f, scale, offset);
        EXPECT_FLOAT_EQ(2.0f * scale + offset, 0.0f);
        EXPECT_FLOAT_EQ(6.0f * scale + offset, 1.0f);
        EXPECT_FLOAT_EQ(4.0f * scale + offset, 0.5f);
    }
}
