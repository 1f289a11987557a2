// Gradient noise: the permutation table, values at known points, symmetry and period, and inputs
// that do not fit the lattice index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Meshes/PerlinNoise.h"

// Pins down the gradient noise by its table, by known values and by properties that hold for many
// points. The table must be a permutation of 0 to 255 followed by its own copy. The noise is then
// compared with listed results, mirrored and shifted by whole periods, and finally given
// infinities, NaN and numbers too large for an int32, where the outcome is compared with the noise
// at a reduced coordinate.
TEST(PerlinNoise, PermutationIsTheReferenceTableStoredTwice)
{
    std::vector<int32_t> first(kPerlinPermutation, kPerlinPermutation + 256);
    EXPECT_EQ(std::vector<int32_t>(kPerlinPermutation + 256, kPerlinPermutation + 512), first);
    EXPECT_EQ((std::vector<int32_t>(first.begin(), first.begin() + 6)), (std::vector<int32_t>{ 151, 160, 137, 91, 90, 15 }));
    EXPECT_EQ(first[255], 180);
    // Sorting destroys the order, so it comes after the order checks. If each value from 0 to 255
    // occurs once, entry i equals i; a duplicate would break that.
    std::sort(first.begin(), first.end());
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(first[size_t(i)], i) << "each value once";
}

TEST(PerlinNoise, KnownValuesSymmetryAndPeriod)
{
    // The script value matches (raw + 0.69) / 1.483, so a raw 0 gives this constant. For raw -0.25
    // it is 0.44 / 1.483 = 0.296696, as in the table.
    const float lattice = 0.69f / 1.483f;
    const struct { float x, y, raw, script; } cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.465273f },
        { 3.0f, -7.0f, 0.0f, 0.465273f },
        { 0.5f, 0.5f, -0.25f, 0.296696f },
        { 1.5f, 2.25f, 0.349121f, 0.700689f },
        { -1.5f, 2.25f, 0.349121f, 0.700689f },
        { 1.5f, -2.25f, 0.349121f, 0.700689f },
    };
    for (const auto& c : cases)
    {
        // The listed results have six decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(PerlinNoise(c.x, c.y), c.raw, 5e-7f) << c.x << ", " << c.y;
        EXPECT_NEAR(PerlinNoiseScriptValue(c.x, c.y), c.script, 5e-7f) << c.x << ", " << c.y;
    }
    // -0.25 has an exact binary form, so this point can be compared without a tolerance.
    EXPECT_EQ(PerlinNoise(0.5f, 0.5f), -0.25f);
    EXPECT_EQ(PerlinNoiseScriptValue(12.0f, 40.0f), lattice);
    EXPECT_EQ(PerlinNoise(-1.5f, 2.25f), PerlinNoise(1.5f, 2.25f));

    // Symmetric about both axes and periodic every 256 units; values stay within the noise's bounds
    // and vary between neighbours.
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 200; ++i)
    {
        // Binary fractions, so that adding the period is exact.
        const float x = 0.390625f * float(i) + 0.0625f;
        const float y = 0.546875f * float(i) + 0.1875f;
        const float value = PerlinNoise(x, y);
        // Turns both signs at once; the table above turns them one at a time.
        EXPECT_EQ(PerlinNoise(-x, -y), value) << x << ", " << y;
        EXPECT_EQ(PerlinNoise(x + 256.0f, y), value) << x << ", " << y;
        // Shifts y by two periods, where x was shifted by one.
        EXPECT_EQ(PerlinNoise(x, y + 512.0f), value) << x << ", " << y;
        EXPECT_LE(std::fabs(value), 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Noise that is flat or keeps to one sign would pass the checks in the loop but fails these
    // two.
    EXPECT_LT(lowest, -0.2f);
    EXPECT_GT(highest, 0.2f);
}

TEST(PerlinNoise, InputsPastTheLatticeIndexAreSafe)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floats past int32 are whole multiples of 256, so they reduce to the lattice line 0.
    const float big = 3.0e9f;
    // Infinity and NaN count as coordinate 0, and large values are reduced by 256. The last row is
    // 2 to the power 31, the first whole number above the int32 range.
    const struct { float x, y, expected; } cases[] = {
        { nan, 0.5f, PerlinNoise(0.0f, 0.5f) },
        { 0.5f, inf, PerlinNoise(0.5f, 0.0f) },
        { -inf, nan, 0.0f },
        { big, 0.3f, PerlinNoise(std::fmod(big, 256.0f), 0.3f) },
        { -big, 0.3f, PerlinNoise(std::fmod(big, 256.0f), 0.3f) },
        { 0.7f, std::numeric_limits<float>::max(), PerlinNoise(0.7f, std::fmod(std::numeric_limits<float>::max(), 256.0f)) },
        { 2147483648.0f, 0.6f, PerlinNoise(0.0f, 0.6f) },
    };
    for (const auto& c : cases)
    {
        const float value = PerlinNoise(c.x, c.y);
        // NaN equals nothing, itself included, so a NaN result fails here already.
        EXPECT_EQ(value, c.expected) << c.x << ", " << c.y;
        EXPECT_TRUE(std::isfinite(value));
    }
    // With x on a lattice line the result could be mistaken for a fixed 0; the 0.3 in y has to
    // show.
    EXPECT_NE(PerlinNoise(big, 0.3f), 0.0f) << "the y fraction still counts";
}
