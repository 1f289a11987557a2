// Probe arithmetic with the basis constants, and the colour-space conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

namespace
{
    const float kTolerance = 1e-6f;

    // A probe is 27 floats, nine coefficients for each of red, green and blue in turn, so channel
    // c starts at c * 9. A tolerance of 0 demands exact equality.
    void ExpectProbe(const SphericalHarmonicsL2& probe, const float expected[27], float tolerance, const char* what)
    {
        for (int i = 0; i < 27; ++i)
            EXPECT_NEAR(probe.sh[i], expected[i], tolerance) << what << ", coefficient " << i;
    }

    // Gives the coefficients different values, from -0.1 at index 0 to 0.16 at index 26, so that
    // leftovers or swapped entries show up in a comparison.
    SphericalHarmonicsL2 SampleProbe()
    {
        SphericalHarmonicsL2 probe;
        for (int i = 0; i < 27; ++i)
            probe.sh[i] = 0.01f * static_cast<float>(i) - 0.1f;
        return probe;
    }
}

TEST(SphericalHarmonicsL2, AmbientLightGoesToCoefficientZeroUnscaled)
{
    SphericalHarmonicsL2 probe = SampleProbe();
    probe.Clear();
    // The alpha of 0.7 must leave no trace: only the first coefficient of each channel is expected
    // to be nonzero.
    probe.AddAmbientLight(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.7f));
    float expected[27] = {};
    expected[0] = 0.5f;
    expected[9] = 0.25f;
    expected[18] = 1.0f;
    ExpectProbe(probe, expected, 0.0f, "ambient");
}

TEST(SphericalHarmonicsL2, DirectionalLightUsesBasisTimesNormalisation)
{
    // This is 16 pi / 17, the scale that makes a light of value 1 evaluate to 1 along its own
    // direction.
    const float s = 2.956793f;
    const struct
    {
        Vector3f direction;
        // Coefficients for a light of value 1. The zonal entry 6 carries z * z - 1/3, hence 2/3
        // along z and -1/3 along x or y. Entry 8 carries x * x - y * y, so it is positive along x
        // and negative along y.
        float perChannel[9];
    } cases[] = {
        { Vector3f(0, 0, 1), { s * 0.2820948f * 0.2820948f, 0, s * 0.4886025f * 0.325735f, 0, 0, 0, s * 0.9461747f * (2.0f / 3.0f) * 0.07884789f, 0, 0 } },
        // Along x: basis 3 is -0.4886025 and K_3 is -0.325735, so the product is positive.
        { Vector3f(1, 0, 0), { s * 0.2820948f * 0.2820948f, 0, 0, s * 0.4886025f * 0.325735f, 0, 0, s * 0.9461747f * (-1.0f / 3.0f) * 0.07884789f, 0, s * 0.5462742f * 0.1365685f } },
        { Vector3f(0, -1, 0), { s * 0.2820948f * 0.2820948f, -s * 0.4886025f * 0.325735f, 0, 0, 0, 0, s * 0.9461747f * (-1.0f / 3.0f) * 0.07884789f, 0, -s * 0.5462742f * 0.1365685f } },
    };
    for (const auto& c : cases)
    {
        SphericalHarmonicsL2 probe;
        probe.AddDirectionalLight(c.direction, ColorRGBAf(1, 0.5f, 2, 1));
        float expected[27];
        const float channel[3] = { 1.0f, 0.5f, 2.0f };
        // Each channel is the same set scaled by its light value. Entry 0 is 4/17, about 0.2353,
        // so index 9 (green, 0.5) expects about 0.1176 and index 18 (blue, 2) about 0.4706.
        for (int ch = 0; ch < 3; ++ch)
            for (int k = 0; k < 9; ++k)
                expected[ch * 9 + k] = channel[ch] * c.perChannel[k];
        ExpectProbe(probe, expected, kTolerance, "directional");
    }
}

TEST(SphericalHarmonicsL2, AddAndWeightedSums)
{
    const SphericalHarmonicsL2 base = SampleProbe();
    SphericalHarmonicsL2 other;
    for (int i = 0; i < 27; ++i)
        other.sh[i] = static_cast<float>(i);

    SphericalHarmonicsL2 probe = base;
    probe.AddWeighted(other, 0.0f);
    // A weight of zero must leave the probe exactly equal, not merely close.
    EXPECT_EQ(probe, base);

    probe.Add(other);
    SphericalHarmonicsL2 weighted = base;
    weighted.AddWeighted(other, 0.5f);
    // At i = 20 the base is 0.1, so the plain sum is 20.1 and the half-weighted one 10.1.
    for (int i = 0; i < 27; ++i)
    {
        EXPECT_FLOAT_EQ(probe.sh[i], base.sh[i] + static_cast<float>(i));
        EXPECT_FLOAT_EQ(weighted.sh[i], base.sh[i] + 0.5f * static_cast<float>(i));
    }
}

TEST(SphericalHarmonicsL2, FromL1ReordersToYZX)
{
    const float l1[3][4] = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } };
    SphericalHarmonicsL2 probe = SampleProbe();
    probe.SetFromL1(l1);
    // Each input row holds the constant, x, y and z, while the probe stores the constant, y, z and
    // x, so { 1, 2, 3, 4 } becomes 1, 3, 4, 2. The five second-order entries are set to zero,
    // overwriting the sample values.
    const float expected[27] = { 1, 3, 4, 2, 0, 0, 0, 0, 0, 5, 7, 8, 6, 0, 0, 0, 0, 0, 9, 11, 12, 10, 0, 0, 0, 0, 0 };
    ExpectProbe(probe, expected, 0.0f, "from L1");

    // Unlike SetFromL1, this adds to what is there: index 1 goes from -0.09 to -0.09 + 2 * 3 =
    // 5.91, and the second-order entries keep their values.
    SphericalHarmonicsL2 added = SampleProbe();
    added.AddWeightedL1(l1, 2.0f);
    for (int i = 0; i < 27; ++i)
        EXPECT_FLOAT_EQ(added.sh[i], SampleProbe().sh[i] + 2.0f * expected[i]);
}

TEST(SphericalHarmonicsL2, StoredFieldNames)
{
    EXPECT_STREQ(SphericalHarmonicsL2::GetTypeString(), "SphericalHarmonicsL2");
    // Single-digit indices are padded with a space, so all names have the same length.
    EXPECT_STREQ(SphericalHarmonicsL2::GetFieldName(0), "sh[ 0]");
    EXPECT_STREQ(SphericalHarmonicsL2::GetFieldName(9), "sh[ 9]");
    EXPECT_STREQ(SphericalHarmonicsL2::GetFieldName(10), "sh[10]");
    EXPECT_STREQ(SphericalHarmonicsL2::GetFieldName(26), "sh[26]");
}

TEST(SphericalHarmonicsL2, EvaluateOfADirectionalLightPeaksAlongIt)
{
    SphericalHarmonicsL2 probe;
    probe.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    EXPECT_GT(probe.Evaluate(0, Vector3f(0, 0, 1)), probe.Evaluate(0, Vector3f(1, 0, 0)));
    EXPECT_GT(probe.Evaluate(0, Vector3f(1, 0, 0)), probe.Evaluate(0, Vector3f(0, 0, -1)));
    // The second-order fit of the cosine lobe, scaled by 16 pi / 17, reads the light's colour along
    // it, 1/17 of it straight against it and 1.5/17 across it; the zonal band-2 term decides the
    // last two, so its polynomial must be the one the stored coefficient belongs to.
    const struct
    {
        Vector3f normal;
        float value;
    } cases[] = { { Vector3f(0, 0, 1), 1.0f }, { Vector3f(0, 0, -1), 1.0f / 17.0f }, { Vector3f(1, 0, 0), 1.5f / 17.0f }, { Vector3f(0, -1, 0), 1.5f / 17.0f } };
    // For this light the constant, linear and zonal terms are 4/17, 8/17 and 2.5/17, the last
    // multiplied by 3 * z * z - 1. Along the light that gives (4 + 8 + 5) / 17 = 1, against it (4
    // - 8 + 5) / 17 = 1/17, and across it (4 - 2.5) / 17 = 1.5/17.
    for (const auto& c : cases)
        EXPECT_NEAR(probe.Evaluate(0, c.normal), c.value, 1e-4f) << c.normal.x << "," << c.normal.y << "," << c.normal.z;
}

TEST(SphericalHarmonicsL2, GammaCurveIsAMonotoneCubicThroughTheEnds)
{
    EXPECT_FLOAT_EQ(SHGammaCurve(0.0f), 0.0f);
    EXPECT_NEAR(SHGammaCurve(1.0f), 1.0f, 1e-5f);
    // Mid-grey lands where the display gamma puts it.
    EXPECT_NEAR(SHGammaCurve(0.5f), std::pow(0.5f, 1.0f / 2.2f), 0.005f);
    float previous = 0.0f;
    // Samples 0.01 to 0.99. The ends are left out because 0 has no earlier value to exceed and 1
    // is checked above with a tolerance.
    for (int i = 1; i < 100; ++i)
    {
        const float value = SHGammaCurve(0.01f * static_cast<float>(i));
        EXPECT_GT(value, previous) << i;
        EXPECT_GE(value, 0.01f * static_cast<float>(i)) << "brightens, as gamma does";
        previous = value;
    }
}

TEST(SphericalHarmonicsL2, ConvertColorSpaceOfUniformProbesIsTheGammaOfTheirValue)
{
    const struct
    {
        float r, g, b;
    } cases[] = { { 0, 0, 0 }, { 1, 1, 1 }, { 0.5f, 0.25f, 0.75f }, { 0.05f, 0.9f, 0.2f } };
    for (const auto& c : cases)
    {
        SphericalHarmonicsL2 probe;
        probe.AddAmbientLight(ColorRGBAf(c.r, c.g, c.b, 1));
        probe.ConvertColorSpace();
        // A uniform probe has no directional part, and the conversion must not create one:
        // everything but the three constant terms stays zero, and each channel follows the curve
        // on its own.
        float expected[27] = {};
        expected[0] = SHGammaCurve(c.r);
        expected[9] = SHGammaCurve(c.g);
        expected[18] = SHGammaCurve(c.b);
        ExpectProbe(probe, expected, 1e-5f, "uniform");
    }
}

TEST(SphericalHarmonicsL2, ConvertColorSpaceFollowsTheCurveWhereTheProbeVariesSlowly)
{
    // A bright ambient term with a weak directional lobe: the converted probe's value in every
    // direction is close to the curve of the original value there (the curve is nearly linear over
    // the small range, so the second-order projection keeps it).
    SphericalHarmonicsL2 probe;
    probe.AddAmbientLight(ColorRGBAf(0.4f, 0.4f, 0.4f, 1));
    // The direction is normalised because the basis polynomials assume a unit vector. Blue varies
    // most: it reads 0.4 + 0.08 = 0.48 along the light and 0.4 + 0.08 / 17, about 0.405, straight
    // against it.
    probe.AddDirectionalLight(Normalize(Vector3f(1, 2, 3)), ColorRGBAf(0.05f, 0.02f, 0.08f, 1));
    // The conversion works in place, so a copy is converted and the original kept for comparison.
    SphericalHarmonicsL2 converted = probe;
    converted.ConvertColorSpace();
    // Covers the light's direction and its opposite as well as three axes that lie at an angle to
    // it.
    const Vector3f directions[] = { Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, -1, 0), Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-1, -2, -3)) };
    for (const Vector3f& n : directions)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(converted.Evaluate(c, n), SHGammaCurve(probe.Evaluate(c, n)), 5e-3f) << "channel " << c;
}
