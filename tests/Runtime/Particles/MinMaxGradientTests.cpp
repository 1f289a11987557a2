// Colour values of particle settings: the merged key times of a gradient's fast form, its integer
// lookup against the keyframed gradient, the colour blend, and the stored form of a MinMaxGradient.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Particles/MinMaxGradient.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // Red fades to blue across the full range while alpha goes 255, 0, 255. Colour and alpha share
    // the m_Keys entries but keep separate times, so entry 1 gives its blue at 65535 and its alpha
    // 0 at 32768. Just the alpha count is set here; the tests count on a fresh gradient holding
    // two colour keys.
    GradientNEW ThreeAlphaKeys()
    {
        GradientNEW gradient;
        gradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
        gradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 0);
        // The third entry matters for its alpha alone, because the colour track ends at entry 1.
        gradient.m_Keys[2].a = 255;
        gradient.m_ColorTimes[0] = 0;
        gradient.m_ColorTimes[1] = 65535;
        gradient.m_AlphaTimes[0] = 0;
        gradient.m_AlphaTimes[1] = 32768;
        gradient.m_AlphaTimes[2] = 65535;
        gradient.m_NumAlphaKeys = 3;
        return gradient;
    }

    TEST(MinMaxGradient, FastFormMergesColourAndAlphaTimes)
    {
        OptimizedGradient form{};
        GradientNEW::BuildOptimized(ThreeAlphaKeys(), form);
        // Colour times {0, 65535} and alpha times {0, 32768, 65535} merge into three entries, as a
        // time found in both tracks is stored once.
        ASSERT_EQ(form.count, 3u);
        EXPECT_EQ(form.times[0], 0u);
        EXPECT_EQ(form.times[1], 32768u);
        EXPECT_EQ(form.times[2], 65535u);
    }

    TEST(MinMaxGradient, FastLookupFollowsTheKeyframedGradient)
    {
        const GradientNEW gradient = ThreeAlphaKeys();
        OptimizedGradient form{};
        GradientNEW::BuildOptimized(gradient, form);
        // The first and last times lie outside 0..1, so the two forms must also agree on how they
        // clamp.
        for (float t : { -0.5f, 0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.9f, 1.0f, 2.0f })
        {
            const ColorRGBA32 fast = EvaluateOptimizedGradient(form, t);
            const ColorRGBA32 keyed = EvaluateGradient(gradient, t);
            // Both are 8-bit fixed point; their steps round apart by at most two.
            EXPECT_LE(std::abs(int(fast.r) - int(keyed.r)), 2) << t;
            EXPECT_LE(std::abs(int(fast.b) - int(keyed.b)), 2) << t;
            EXPECT_LE(std::abs(int(fast.a) - int(keyed.a)), 2) << t;
        }
        EXPECT_EQ(EvaluateOptimizedGradient(form, 0.0f), ColorRGBA32(255, 0, 0, 255));
        EXPECT_EQ(EvaluateOptimizedGradient(form, 5.0f).b, 255);
        // The alpha falls to 0 at the middle key and rises again.
        EXPECT_LE(EvaluateOptimizedGradient(form, 0.5f).a, 1);

        // A form with count 0 has no key to read, so the lookup answers opaque white.
        OptimizedGradient empty{};
        EXPECT_EQ(EvaluateOptimizedGradient(empty, 0.5f).AsUInt32(), 0xFFFFFFFFu);
    }

    TEST(MinMaxGradient, BlendStaysBetweenItsEnds)
    {
        const ColorRGBA32 a(10, 200, 0, 255), b(250, 20, 128, 0);
        EXPECT_EQ(BlendColors(a, b, 0), a);
        // The weight counts in 256ths, so 255 stops short of the second colour: red is 10 + 240 *
        // 255 / 256 = 249.06, cut to 249, and green is 200 - 180 * 255 / 256 = 20.7, cut to 20.
        const ColorRGBA32 almost = BlendColors(a, b, 255);
        EXPECT_EQ(almost, ColorRGBA32(249, 20, 127, 0));
        const ColorRGBA32 half = BlendColors(a, b, 128);
        EXPECT_EQ(half, ColorRGBA32(130, 110, 64, 127));

        MinMaxGradient twoGradients;
        twoGradients.minGradient.m_Keys[0] = twoGradients.minGradient.m_Keys[1] = ColorRGBA32(0, 0, 0, 255);
        twoGradients.minMaxState = kMMGRandomBetweenTwoGradients;
        EXPECT_EQ(MinMaxGradient::EvaluateTwoGradients(twoGradients, 0.3f, 128), ColorRGBA32(127, 127, 127, 255));
        OptimizedGradient maxForm{}, minForm{};
        // The maximum form comes first in the argument list; the two checks below would fail if
        // the order were swapped.
        twoGradients.InitializeOptimized(maxForm, minForm);
        EXPECT_EQ(EvaluateOptimizedGradient(minForm, 0.3f), ColorRGBA32(0, 0, 0, 255));
        EXPECT_EQ(EvaluateOptimizedGradient(maxForm, 0.3f).AsUInt32(), 0xFFFFFFFFu);
    }

    TEST(MinMaxGradient, StoredFormKeepsEveryField)
    {
        MinMaxGradient gradient;
        gradient.maxGradient = ThreeAlphaKeys();
        gradient.minColor = ColorRGBA32(1, 2, 3, 4);
        gradient.maxColor = ColorRGBA32(5, 6, 7, 8);
        gradient.minMaxState = kMMGRandomBetweenTwoColors;
        const std::vector<uint8_t> bytes = WriteObjectBytes(gradient);
        // Two gradients of 68 bytes, two colour words, the state and its padding.
        EXPECT_EQ(bytes.size(), 68u * 2 + 8 + 4);

        MinMaxGradient read;
        ReadObjectBytes<BinaryReadTransfer>(read, bytes);
        EXPECT_EQ(read.minColor, gradient.minColor);
        EXPECT_EQ(read.maxColor, gradient.maxColor);
        EXPECT_EQ(read.minMaxState, gradient.minMaxState);
        EXPECT_EQ(read.maxGradient.m_NumAlphaKeys, 3);
        // 32768 does not fit a signed 16-bit value, so this also shows that the times come back
        // unsigned.
        EXPECT_EQ(read.maxGradient.m_AlphaTimes[1], 32768);
        EXPECT_EQ(read.maxGradient.m_Keys[0], ColorRGBA32(255, 0, 0, 255));
    }
}
