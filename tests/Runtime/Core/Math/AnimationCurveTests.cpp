// Tests of keyframed curves: segment shapes, wrap modes, the evaluation cache and key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "tests/Support/LogCapture.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Slopes default to flat, so a test names them only where the shape matters.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Builds a curve from keys given in time order, clamped on both sides unless told otherwise.
AnimationCurve MakeCurve(std::vector<Keyframe> keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Both evaluation paths must give the value; the cached one twice, so a cache hit is exercised too.
void ExpectValue(AnimationCurve& curve, float time, float expected, const char* what)
{
    EXPECT_NEAR(expected, curve.Evaluate(time), 1e-5f) << what << " at " << time << " (cached)";
    EXPECT_NEAR(expected, curve.Evaluate(time), 1e-5f) << what << " at " << time << " (cache hit)";
    EXPECT_NEAR(expected, curve.EvaluateWithoutCache(time), 1e-5f) << what << " at " << time << " (uncached)";
}

TEST(CurveEvaluate, SegmentShapes)
{
    AnimationCurve empty;
    // A curve without keys evaluates to 0, and one with a single key has that key's value at any
    // time.
    EXPECT_EQ(0.0f, empty.Evaluate(3.0f));
    AnimationCurve single = MakeCurve({Key(2.0f, 7.0f)});
    EXPECT_EQ(7.0f, single.Evaluate(-10.0f));
    EXPECT_EQ(7.0f, single.EvaluateWithoutCache(10.0f));

    // Both slopes equal the rise over the run of the segment, which reduces the cubic to a
    // straight line, so the value equals the time.
    AnimationCurve linear = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.999f})
        ExpectValue(linear, t, t, "linear");

    // Flat slopes give the smoothstep shape 3t^2 - 2t^3.
    AnimationCurve smooth = MakeCurve({Key(0.0f, 0.0f), Key(2.0f, 4.0f)});
    // Here s is the fraction of the two-unit segment and 4 the rise. At s = 0.5 the time is 1 and
    // the value 4 * (0.75 - 0.25) = 2.
    for (float s : {0.1f, 0.5f, 0.8f})
        ExpectValue(smooth, 2.0f * s, 4.0f * (3.0f * s * s - 2.0f * s * s * s), "smooth");

    // An infinite out-slope holds the value until the next key.
    AnimationCurve stepped = MakeCurve({Key(0.0f, 1.0f, 0.0f, kInfinity), Key(1.0f, 5.0f), Key(2.0f, 3.0f)});
    for (float t : {0.0f, 0.5f, 0.99f})
        ExpectValue(stepped, t, 1.0f, "step");
    // The step ends exactly at the next key's time, which already gives the new value.
    ExpectValue(stepped, 1.0f, 5.0f, "after step");
}

TEST(CurveEvaluate, WrapModes)
{
    // Keys (0, 0), (1, 2), (2, 1) with flat slopes.
    struct Case
    {
        int pre;
        int post;
        float time;
        float sameAs; // time inside the keys with the same value
    };
    // The keys span 0 to 2. Repeat shifts by whole spans: 7.25 - 6 = 1.25 and -3.75 + 4 = 0.25.
    // Ping-pong has a period of 4 and runs backwards in its second half: 2.5 becomes 4 - 2.5 =
    // 1.5, 5 becomes 1, and -2.5 mirrors to 2.5 and so also gives 1.5.
    const Case cases[] = {
        {kCurveWrapClamp, kCurveWrapClamp, 5.0f, 2.0f},
        {kCurveWrapClamp, kCurveWrapClamp, -5.0f, 0.0f},
        {kCurveWrapRepeat, kCurveWrapRepeat, 2.5f, 0.5f},
        {kCurveWrapRepeat, kCurveWrapRepeat, 7.25f, 1.25f},
        {kCurveWrapRepeat, kCurveWrapRepeat, -0.5f, 1.5f},
        {kCurveWrapRepeat, kCurveWrapRepeat, -3.75f, 0.25f},
        {kCurveWrapPingPong, kCurveWrapPingPong, 3.0f, 1.0f},
        {kCurveWrapPingPong, kCurveWrapPingPong, 5.0f, 1.0f},
        {kCurveWrapPingPong, kCurveWrapPingPong, 2.5f, 1.5f},
        {kCurveWrapPingPong, kCurveWrapPingPong, -0.5f, 0.5f},
        {kCurveWrapPingPong, kCurveWrapPingPong, -2.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 2.0f), Key(2.0f, 1.0f)}, c.pre, c.post);
        // The expected value comes from the curve itself at a time that needs no wrapping, so this
        // test depends only on the wrapping and not on the segment shape.
        float expected = curve.EvaluateWithoutCache(c.sameAs);
        ExpectValue(curve, c.time, expected, "wrap");
        // The curve rises to 2 and falls back to 1, so two different times can share a value.
        // Checking the wrapped time itself rules out a lucky match.
        EXPECT_NEAR(c.sameAs, curve.WrapTime(c.time), 1e-5f);
    }
}

TEST(CurveEvaluate, AtTheLastKey)
{
    // Repeat starts over at the last key's time; ping-pong turns around there.
    AnimationCurve repeat = MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 2.0f), Key(2.0f, 9.0f)}, kCurveWrapClamp, kCurveWrapRepeat);
    // The end time wraps to the start under repeat, giving the first key's 3, whereas ping-pong
    // and clamp below both give the last key's 9.
    EXPECT_EQ(3.0f, repeat.Evaluate(2.0f));
    AnimationCurve pingPong = MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 2.0f), Key(2.0f, 9.0f)}, kCurveWrapClamp, kCurveWrapPingPong);
    EXPECT_EQ(9.0f, pingPong.Evaluate(2.0f));
    AnimationCurve clamp = MakeCurve({Key(0.0f, 3.0f), Key(1.0f, 2.0f), Key(2.0f, 9.0f)});
    EXPECT_EQ(9.0f, clamp.Evaluate(2.0f));
    EXPECT_EQ(9.0f, clamp.Evaluate(1e6f));
    EXPECT_EQ(3.0f, clamp.Evaluate(-1e6f));
}

TEST(CurveEvaluate, KeysAtOneTimeNeverGiveNaN)
{
    // With no range to wrap into, repeat and ping-pong give the first key's value.
    for (int mode : {kCurveWrapRepeat, kCurveWrapPingPong})
    {
        // Both keys sit at time 1, so the span is 0 and a plain modulo or division by it would
        // give NaN.
        AnimationCurve curve = MakeCurve({Key(1.0f, 5.0f, 2.0f, 2.0f), Key(1.0f, 7.0f, 3.0f, 3.0f)}, mode, mode);
        for (float t : {-3.0f, 0.5f, 1.0f, 4.0f})
        {
            EXPECT_EQ(5.0f, curve.Evaluate(t)) << "mode " << mode << " at " << t;
            if (t != 1.0f)
            {
                EXPECT_EQ(5.0f, curve.EvaluateWithoutCache(t)) << "mode " << mode << " at " << t;
            }
        }
        // With no span, every time wraps to the one time the keys have.
        EXPECT_EQ(1.0f, curve.WrapTime(4.0f));
    }
    // Clamping needs no span: times before the keys take the first key's value and times after
    // them the last key's.
    AnimationCurve clamp = MakeCurve({Key(1.0f, 5.0f), Key(1.0f, 7.0f)});
    EXPECT_EQ(5.0f, clamp.Evaluate(0.0f));
    EXPECT_EQ(7.0f, clamp.Evaluate(2.0f));
}

TEST(CurveEvaluate, ZeroLengthSegmentStaysFinite)
{
    // Keys 1 and 2 share a time: the cached form widens the segment to 0.0001 instead of dividing by zero.
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 5.0f, 1.0f, 1.0f), Key(1.0f, 7.0f, 1.0f, 1.0f), Key(2.0f, 0.0f)});
    // The cache is set up by hand because ordinary evaluation at time 1 skips the empty segment.
    // With the index hint at 1, the search stays on keys 1 and 2 and so reaches the zero-length
    // case.
    AnimationCurve::Cache cache;
    cache.Invalidate();
    cache.index = 1;
    int lhs = -1, rhs = -1;
    curve.FindIndexForSampling(cache, 1.0f, lhs, rhs);
    EXPECT_EQ(1, lhs);
    EXPECT_EQ(2, rhs);
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (float c : cache.coeff)
        EXPECT_TRUE(std::isfinite(c));
    // The last coefficient is the constant term, which is the value at the start of the segment:
    // key 1's 5.
    EXPECT_EQ(5.0f, cache.coeff[3]);
    // Evaluation at the shared time picks the segment to the right, starting at the second key.
    EXPECT_EQ(7.0f, curve.Evaluate(1.0f));
    EXPECT_EQ(7.0f, curve.EvaluateWithoutCache(1.0f));
}

TEST(CurveEvaluate, CachedAndUncachedAgreeEverywhere)
{
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Covers all nine pairs of wrap modes before and after the keys.
    for (int pre = 0; pre < 3; ++pre)
        for (int post = 0; post < 3; ++post)
        {
            std::vector<Keyframe> keys;
            float time = -1.0f;
            for (int i = 0; i < 12; ++i)
            {
                // The fixed minimum step keeps the times strictly increasing, so no segment has
                // zero length.
                time += 0.05f + unit(engine);
                keys.push_back(Key(time, unit(engine) * 10.0f - 5.0f, unit(engine) * 4.0f - 2.0f, unit(engine) * 4.0f - 2.0f));
            }
            AnimationCurve curve = MakeCurve(keys, pre, post);
            float begin = keys.front().time, end = keys.back().time, range = end - begin;
            // Sequential sweeps hit the cache and its neighbour search; random times force binary searches.
            for (int i = 0; i < 2000; ++i)
            {
                // Both halves cover two spans before the keys, the keys, and two spans after them.
                // The first 1000 times advance by 1/200 of a span, so neighbouring samples mostly
                // share a segment; the rest jump at random.
                float t = i < 1000 ? begin - 2.0f * range + i * (5.0f * range / 1000.0f)
                                   : begin - 2.0f * range + unit(engine) * 5.0f * range;
                if (std::fabs(t - end) < 1e-3f) // repeat answers the last key's time differently by design
                    continue;
                float cached = curve.Evaluate(t);
                float uncached = curve.EvaluateWithoutCache(t);
                ASSERT_NEAR(uncached, cached, 2e-3f) << "pre " << pre << " post " << post << " t " << t;
            }
        }
}

TEST(CurveEvaluate, NeighbourSearchMatchesBinarySearch)
{
    std::vector<Keyframe> keys;
    // Ten keys at 0, 1.5, 3 and so on up to 13.5.
    for (int i = 0; i < 10; ++i)
        keys.push_back(Key(static_cast<float>(i) * 1.5f, 0.0f));
    AnimationCurve curve = MakeCurve(keys);
    // Every key index serves as the starting hint for every time, so the search is tried from
    // near, far and both ends; a poor hint may cost time but must not change the answer.
    for (int hint = 0; hint < 10; ++hint)
        for (float t = 0.0f; t < 13.5f; t += 0.25f)
        {
            AnimationCurve::Cache cache;
            cache.Invalidate();
            cache.index = hint;
            int lhs, rhs;
            curve.FindIndexForSampling(cache, t, lhs, rhs);
            // With even spacing the left key is the whole part of t / 1.5: t = 4 gives 2.67, so
            // keys 2 and 3. A time exactly on a key belongs to the segment that starts there.
            // Steps of 0.25 and 1.5 are exact in binary, so rounding cannot shift a boundary.
            int expected = std::min(static_cast<int>(t / 1.5f), 9);
            ASSERT_EQ(expected, lhs) << "hint " << hint << " t " << t;
            ASSERT_EQ(std::min(expected + 1, 9), rhs) << "hint " << hint << " t " << t;
        }
}

TEST(CurveKeys, AddKeyKeepsOrderAndRejectsDuplicateTimes)
{
    AnimationCurve curve;
    // AddKey returns the index where the key landed, not the count. The key at 0 goes in front and
    // returns 0; the key at 2 returns 2 and pushes the one at 3 to index 3.
    EXPECT_EQ(0, curve.AddKey(Key(1.0f, 10.0f)));
    EXPECT_EQ(0, curve.AddKey(Key(0.0f, 0.0f)));
    EXPECT_EQ(2, curve.AddKey(Key(3.0f, 30.0f)));
    EXPECT_EQ(2, curve.AddKey(Key(2.0f, 20.0f)));
    // A key at a taken time is refused with -1 and the old one stays, so the loop below still
    // finds the value 20 at time 2.
    EXPECT_EQ(-1, curve.AddKey(Key(2.0f, 99.0f)));
    ASSERT_EQ(4, curve.GetKeyCount());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(static_cast<float>(i), curve.GetKey(i).time);
        EXPECT_EQ(static_cast<float>(i) * 10.0f, curve.GetKey(i).value);
    }
}

TEST(CurveKeys, EditsInvalidateTheCache)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f), Key(2.0f, 0.0f)});
    // Fills the cache with the segment from 0 to 1. If AddKey did not invalidate it, the next
    // evaluation at the same time would return 0.5 again instead of the new key's 3.
    EXPECT_NEAR(0.5f, curve.Evaluate(0.5f), 1e-6f);
    curve.AddKey(Key(0.5f, 3.0f));
    EXPECT_EQ(3.0f, curve.Evaluate(0.5f));
    // The end index is exclusive: of the times 0, 0.5, 1 and 2, this removes 0.5 and 1.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(2.0f, curve.GetKey(1).time);
    // The uncached path reads the keys directly, so agreement means that no coefficients from the
    // removed keys are in use.
    EXPECT_NEAR(curve.EvaluateWithoutCache(0.5f), curve.Evaluate(0.5f), 1e-6f);
    curve.RemoveKeys(-5, 50); // clipped to the keys
    EXPECT_EQ(0, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.Evaluate(0.5f));
}

TEST(CurveKeys, ScaleTime)
{
    AnimationCurve original = MakeCurve({Key(0.0f, 0.0f, 0.0f, 2.0f), Key(1.0f, 3.0f, -1.0f, 0.0f), Key(2.0f, 1.0f)});
    AnimationCurve scaled = original;
    scaled.ScaleTime(4.0f);
    EXPECT_EQ(8.0f, scaled.GetKey(2).time);
    // Stretching time by 4 divides the slopes by 4 (2 / 4 = 0.5); otherwise the segments would
    // change shape and the comparison at t * 4 would fail.
    EXPECT_EQ(0.5f, scaled.GetKey(0).outSlope);
    for (float t : {0.1f, 0.7f, 1.3f, 1.9f})
        EXPECT_NEAR(original.Evaluate(t), scaled.Evaluate(t * 4.0f), 1e-5f) << t;

    // A factor that would collapse or reverse the keys is refused.
    for (float bad : {0.0f, -2.0f, std::nanf("")})
    {
        // A new capture for each factor, so a message from the one before cannot satisfy the
        // check. NaN needs its own case because every ordered comparison with it is false, so a
        // test for "zero or less" would let it through.
        LogCapture log;
        AnimationCurve copy = original;
        copy.ScaleTime(bad);
        EXPECT_EQ(2.0f, copy.GetKey(2).time);
        EXPECT_TRUE(log.Contains("ScaleTime"));
    }
}

TEST(CurveVector, ComponentsFollowTheirOwnSlopes)
{
    // y steps (infinite out-slope) while x and z interpolate linearly.
    AnimationCurveVec3 curve;
    AnimationCurveVec3::Keyframe a(0.0f, Vector3f(0.0f, 1.0f, 0.0f));
    // The infinite slope applies to y alone. Evaluation has to decide on the step per component: y
    // holds 1 until the second key, while x runs from 0 to 1 and z from 0 to -2 along their
    // matching slopes.
    a.outSlope = Vector3f(1.0f, kInfinity, -2.0f);
    a.inSlope = Vector3f(1.0f, 0.0f, -2.0f);
    AnimationCurveVec3::Keyframe b(1.0f, Vector3f(1.0f, 5.0f, -2.0f));
    b.inSlope = Vector3f(1.0f, 0.0f, -2.0f);
    b.outSlope = b.inSlope;
    curve.AddKey(a);
    curve.AddKey(b);
    for (float t : {0.25f, 0.75f})
    {
        Vector3f cached = curve.Evaluate(t);
        Vector3f uncached = curve.EvaluateWithoutCache(t);
        EXPECT_TRUE(CompareApproximately(cached, Vector3f(t, 1.0f, -2.0f * t), 1e-5f));
        EXPECT_TRUE(CompareApproximately(uncached, cached, 1e-5f));
    }

    AnimationCurveQuat rotations;
    AnimationCurveQuat::Keyframe q(0.0f, Quaternionf::Identity());
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), q.inSlope); // slopes start at zero, not the identity
    rotations.AddKey(q);
    rotations.AddKey(AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0.0f, 0.0f, 1.0f, 0.0f)));
    // Halfway between two flat keys each component is the plain average, so z and w are both 0.5.
    // The curve does not normalize the result; a unit quaternion would have about 0.707 in each.
    Quaternionf middle = rotations.Evaluate(0.5f);
    EXPECT_NEAR(0.5f, middle.z, 1e-5f);
    EXPECT_NEAR(0.5f, middle.w, 1e-5f);
}
}
