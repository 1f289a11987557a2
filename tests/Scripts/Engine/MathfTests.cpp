// Tests of Mathf: tolerance, rounding, angles and the smoothing spring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Scripts/Engine/Mathf.h"

namespace
{
    using OrvixEngine::Mathf;
    const float kInfinity = std::numeric_limits<float>::infinity();
}

// The constant equals the smallest positive normal float, which is what numeric_limits::min()
// gives for a floating-point type. It is not the smallest denormal, which is far smaller.
TEST(MathfTests, EpsilonIsTheSmallestNormalBecauseDenormalsFlush)
{
    EXPECT_EQ(Mathf::Epsilon, 1.17549435e-38f);
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::min());
}

// The cases bracket the tolerance. Around 1 a gap of just under a millionth passes and one of two
// millionths fails; next to zero 1e-38 passes and 1e-37 fails, so there is a small absolute floor
// where a relative tolerance would shrink to nothing.
TEST(MathfTests, Approximately)
{
    struct Case
    {
        float a, b;
        bool expected;
    };
    const Case cases[] = {
        {1.0f, 1.0000009f, true},
        {1.0f, 1.000002f, false},
        {0.0f, 1e-38f, true},
        {0.0f, 1e-37f, false},
        {-5.0f, -5.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(MathfTests, RoundingGoesToEvenOnExactHalves)
{
    struct Case
    {
        float value;
        int32_t rounded;
    };
    // The last case is the largest float below one half. Adding 0.5 to it in float arithmetic
    // gives exactly 1, so rounding by "add a half and floor" would return 1 instead of 0.
    const Case cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {2.6f, 3}, {-0.5f, 0}, {-1.5f, -2}, {3.5f, 4}, {-2.6f, -3}, {0.49999997f, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
        // Comparing floats this way treats minus zero and zero as equal, so the sign of a zero
        // result is checked in a separate test.
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MathfTests, RoundingMatchesTiesToEvenOverQuarterStepsAndSpreadValues)
{
    // The floating-point environment's own rounding (ties to even) as the reference, over every
    // quarter from -3000 to 3000 and over floats spread across the magnitudes up to 2^24.
    std::vector<float> values;
    // Quarters are exact in a float, so this range hits each half-way case between -3000 and 3000
    // without any rounding of the input.
    for (int quarter = -12000; quarter <= 12000; ++quarter)
        values.push_back(float(quarter) * 0.25f);
    // The growing step covers small and large magnitudes evenly, with both signs of each value.
    for (float value = 1e-6f; value < 16777216.0f; value *= 1.0007f)
    {
        values.push_back(value);
        values.push_back(-value);
    }
    // nearbyint follows the current rounding mode, so the reference relies on the default, nearest
    // with ties to even. The assertion stops at the first mismatch instead of printing thousands.
    for (const float value : values)
        ASSERT_EQ(Mathf::Round(value), static_cast<float>(std::nearbyint(double(value)))) << value;
}

TEST(MathfTests, RoundingKeepsTheSignOfZeroLargeIntegersAndNonFiniteValues)
{
    // Minus zero itself loses its sign, while small negative fractions below round to minus zero.
    // An equality check cannot tell these apart, hence signbit.
    EXPECT_FALSE(std::signbit(Mathf::Round(-0.0f))) << "minus zero rounds to zero";
    for (const float value : { -0.3f, -0.5f, -1e-30f })
    {
        EXPECT_EQ(Mathf::Round(value), 0.0f) << value;
        EXPECT_TRUE(std::signbit(Mathf::Round(value))) << value << " rounds to minus zero";
    }
    EXPECT_FALSE(std::signbit(Mathf::Round(0.3f)));
    // The largest floats with a half, and floats past the last fraction.
    const std::pair<float, float> large[] = { { 4194304.5f, 4194304.0f }, { 4194305.5f, 4194306.0f }, { -4194305.5f, -4194306.0f },
        { 8388609.0f, 8388609.0f }, { -8388609.0f, -8388609.0f }, { 3.0e38f, 3.0e38f }, { kInfinity, kInfinity }, { -kInfinity, -kInfinity } };
    // From 4194304 up to 8388608 floats are half a unit apart, so a tie is still possible:
    // 4194304.5 goes down to the even 4194304 and 4194305.5 up to 4194306. Above that each float
    // is already whole and has to come back unchanged.
    for (const auto& [value, rounded] : large)
        EXPECT_EQ(Mathf::Round(value), rounded) << value;
    // NaN is unequal to itself, so it cannot go into the table above.
    EXPECT_TRUE(std::isnan(Mathf::Round(std::numeric_limits<float>::quiet_NaN())));
}

TEST(MathfTests, InterpolationAnglesAndSigns)
{
    // Equal ends would divide by zero; the expected answer is 0, even for a value outside them.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 10, 15), 1.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    // The plain difference is 340 degrees; the short way round is 20 backwards.
    EXPECT_EQ(Mathf::AngleDifference(10, 350), -20.0f);
    EXPECT_EQ(Mathf::AngleDifference(0, 180), 180.0f);
    // A whole turn is taken off 540, leaving exactly half a turn, which is reported as +180 and
    // not -180.
    EXPECT_EQ(Mathf::AngleDifference(0, 540), 180.0f);
    EXPECT_EQ(Mathf::Repeat(-1, 360), 359.0f);
    // NaN counts as negative here while zero counts as positive.
    EXPECT_EQ(Mathf::Sign(std::nanf("")), -1.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_TRUE(std::signbit(Mathf::Abs(-0.0f)) == false);
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    // The logarithm of 1 is 0 and that of 0.5 is negative, so a plain division would give minus
    // zero.
    EXPECT_FALSE(std::signbit(Mathf::Log(1.0f, 0.5f))) << "a zero quotient is +0";
}

TEST(MathfTests, SmoothApproachNeverOvershoots)
{
    float velocity = 0.0f;
    float value = 0.0f;
    // The velocity is passed by reference and carried from frame to frame; 200 frames of 0.02 make
    // four seconds, long enough to settle with a smoothing time of 0.3.
    for (int frame = 0; frame < 200; ++frame)
    {
        value = Mathf::SmoothApproach(value, 10.0f, velocity, 0.3f, kInfinity, 0.02f);
        ASSERT_LE(value, 10.0f) << frame;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // A step that would pass the target stops exactly on it, at rest.
    velocity = 1000.0f;
    EXPECT_EQ(Mathf::SmoothApproach(9.9f, 10.0f, velocity, 0.3f, kInfinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // The speed limit caps the change.
    velocity = 0.0f;
    // With a limit of 1 per second, a 0.02 second step can cover very little of the distance of
    // 100.
    const float limited = Mathf::SmoothApproach(0.0f, 100.0f, velocity, 1.0f, 1.0f, 0.02f);
    EXPECT_LT(limited, 0.05f);

    // A paused frame at rest: the velocity stays a number.
    velocity = 0.0f;
    // With a time step of zero, a velocity computed as change over time would be 0 / 0. A NaN
    // would fail the equality check on the velocity.
    EXPECT_EQ(Mathf::SmoothApproach(4.0f, 4.0f, velocity, 0.3f, kInfinity, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);

    // Angles take the short way round.
    velocity = 0.0f;
    // Going from 350 to 10 the short way means heading for 370, so the angle grows instead of
    // falling through 180.
    const float angle = Mathf::SmoothApproachAngle(350.0f, 10.0f, velocity, 0.3f, kInfinity, 0.02f);
    EXPECT_GT(angle, 350.0f);
}
