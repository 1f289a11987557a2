// Tests of GradientNEW: defaults, read fix-up and clamping, and the fixed-point lookup form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/Gradient.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The lookup form as one word table: colours, times, reciprocals, then the count.
    const int kGradientTableSize = 49;
    const int kGradientTableColors = 0;
    const int kGradientTableTimes = 16;
    const int kGradientTableReciprocals = 32;
    const int kGradientTableCount = 48;
    static_assert(sizeof(OptimizedGradient) == kGradientTableSize * sizeof(uint32_t), "the lookup form is 49 words");

    std::vector<uint32_t> BuildTable(const GradientNEW& gradient)
    {
        OptimizedGradient form{};
        GradientNEW::BuildOptimized(gradient, form);
        std::vector<uint32_t> table(kGradientTableSize, 0);
        for (int i = 0; i < OptimizedGradient::kMaxTimes; ++i)
        {
            table[kGradientTableColors + i] = form.colors[i];
            table[kGradientTableTimes + i] = form.times[i];
            table[kGradientTableReciprocals + i] = form.reciprocals[i];
        }
        table[kGradientTableCount] = form.count;
        return table;
    }

    void SetColorTimes(GradientNEW& gradient, std::vector<uint16_t> times)
    {
        gradient.m_NumColorKeys = static_cast<uint8_t>(times.size());
        for (size_t i = 0; i < times.size(); ++i)
            gradient.m_ColorTimes[i] = times[i];
    }

    void SetAlphaTimes(GradientNEW& gradient, std::vector<uint16_t> times)
    {
        gradient.m_NumAlphaKeys = static_cast<uint8_t>(times.size());
        for (size_t i = 0; i < times.size(); ++i)
            gradient.m_AlphaTimes[i] = times[i];
    }

    TEST(Gradient, DefaultIsTwoOpaqueWhiteKeys)
    {
        const GradientNEW gradient;
        EXPECT_EQ(gradient.m_NumColorKeys, 2);
        EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
        EXPECT_EQ(gradient.m_Keys[0].AsUInt32(), 0xFFFFFFFFu);
        EXPECT_EQ(gradient.m_Keys[1].AsUInt32(), 0xFFFFFFFFu);
        for (int i = 2; i < GradientNEW::kMaxKeys; ++i)
            EXPECT_EQ(gradient.m_Keys[i].AsUInt32(), 0u);
        EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
        EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);
        for (int i = 2; i < GradientNEW::kMaxKeys; ++i)
            EXPECT_EQ(gradient.m_ColorTimes[i] | gradient.m_AlphaTimes[i], 0);

        const std::vector<uint32_t> table = BuildTable(gradient);
        EXPECT_EQ(table[kGradientTableCount], 2u);
        EXPECT_EQ(table[kGradientTableColors + 0], 0xFFFFFFFFu);
        EXPECT_EQ(table[kGradientTableColors + 1], 0xFFFFFFFFu);
        EXPECT_EQ(table[kGradientTableTimes + 0], 0u);
        EXPECT_EQ(table[kGradientTableTimes + 1], 65535u);
        EXPECT_EQ(table[kGradientTableReciprocals + 1], (1u << 24) / 65535 + 1);
    }

    struct MergeCase
    {
        std::vector<uint16_t> colorTimes;
        std::vector<uint16_t> alphaTimes;
        std::vector<uint32_t> mergedTimes;
    };

    TEST(Gradient, TableMergesKeyTimesAscendingWithoutDuplicates)
    {
        const MergeCase cases[] = {
            {{0, 65535}, {0, 65535}, {0, 65535}},
            {{0, 32768, 65535}, {0, 65535}, {0, 32768, 65535}},
            {{0, 20000, 65535}, {0, 40000, 65535}, {0, 20000, 40000, 65535}},
            {{100, 100, 900}, {900, 100}, {100, 900}},
            {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15},
                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        };
        for (const MergeCase& c : cases)
        {
            GradientNEW gradient;
            SetColorTimes(gradient, c.colorTimes);
            SetAlphaTimes(gradient, c.alphaTimes);
            const std::vector<uint32_t> table = BuildTable(gradient);
            ASSERT_EQ(table[kGradientTableCount], c.mergedTimes.size());
            for (size_t i = 0; i < c.mergedTimes.size(); ++i)
            {
                EXPECT_EQ(table[kGradientTableTimes + i], c.mergedTimes[i]) << "time " << i;
                if (i > 0)
                {
                    uint32_t step = c.mergedTimes[i] - c.mergedTimes[i - 1];
                    EXPECT_EQ(table[kGradientTableReciprocals + i], (1u << 24) / step + 1) << "step " << i;
                }
            }
        }
    }

    TEST(Gradient, TableColoursInterpolateWithFloor)
    {
        GradientNEW gradient;
        SetColorTimes(gradient, {0, 32768, 65535});
        SetAlphaTimes(gradient, {0, 65535});
        gradient.m_Keys[0] = ColorRGBA32(0, 10, 9, 0);
        gradient.m_Keys[1] = ColorRGBA32(100, 200, 50, 255);
        gradient.m_Keys[2] = ColorRGBA32(255, 255, 255, 0);

        // A middle time reached through the alpha keys only: colour segment 1 at l = 0.
        const std::vector<uint32_t> table = BuildTable(gradient);
        ASSERT_EQ(table[kGradientTableCount], 3u);
        // t = 0: key 0's colour, alpha key 0.
        EXPECT_EQ(table[0], 0x00090A00u);
        // t = 32768: exactly colour key 1; alpha 0 -> 255 at l = 128 gives 127.
        EXPECT_EQ(table[1], 0x7F32C864u);
        // t = 65535: colour key 2 and alpha key 1.
        EXPECT_EQ(table[2], 0xFFFFFFFFu);

        // Falling from 10 to 9 at l = 128 floors to 9; rising from 9 to 10 floors to 9 too.
        GradientNEW falling;
        SetColorTimes(falling, {0, 65535});
        SetAlphaTimes(falling, {0, 32768, 65535});
        falling.m_Keys[0] = ColorRGBA32(10, 9, 0, 255);
        falling.m_Keys[1] = ColorRGBA32(9, 10, 0, 255);
        falling.m_Keys[2] = ColorRGBA32(0, 0, 0, 255);
        const std::vector<uint32_t> fallingTable = BuildTable(falling);
        ASSERT_EQ(fallingTable[kGradientTableCount], 3u);
        EXPECT_EQ(fallingTable[kGradientTableTimes + 1], 32768u);
        const uint32_t middle = fallingTable[kGradientTableColors + 1];
        EXPECT_EQ(middle & 0xFF, 9u);
        EXPECT_EQ((middle >> 8) & 0xFF, 9u);
    }

    TEST(Gradient, TooFewKeysGiveWhiteOrTheColourAlpha)
    {
        GradientNEW gradient;
        gradient.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
        gradient.m_Keys[1] = ColorRGBA32(10, 20, 30, 40);
        SetColorTimes(gradient, {0});
        SetAlphaTimes(gradient, {0, 65535});
        std::vector<uint32_t> table = BuildTable(gradient);
        ASSERT_EQ(table[kGradientTableCount], 2u);
        EXPECT_EQ(table[0], 0x28FFFFFFu); // white colour, alpha from the alpha keys

        SetColorTimes(gradient, {0, 65535});
        SetAlphaTimes(gradient, {});
        table = BuildTable(gradient);
        EXPECT_EQ(table[0], 0x281E140Au); // alpha interpolated with the colour keys
    }

    TEST(Gradient, ReadFixupTurnsOneKeyIntoAConstant)
    {
        GradientNEW gradient;
        gradient.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
        gradient.m_Keys[1] = ColorRGBA32(90, 90, 90, 90);
        gradient.m_NumColorKeys = 0;
        gradient.m_NumAlphaKeys = 1;
        gradient.m_ColorTimes[0] = 500;
        gradient.m_AlphaTimes[0] = 700;
        gradient.ValidateKeysAfterRead();

        EXPECT_EQ(gradient.m_NumColorKeys, 2);
        EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
        EXPECT_EQ(gradient.m_Keys[1].AsUInt32(), gradient.m_Keys[0].AsUInt32());
        EXPECT_EQ(gradient.m_ColorTimes[0], 0);
        EXPECT_EQ(gradient.m_ColorTimes[1], 65535);
        EXPECT_EQ(gradient.m_AlphaTimes[0], 0);
        EXPECT_EQ(gradient.m_AlphaTimes[1], 65535);

        const std::vector<uint32_t> table = BuildTable(gradient);
        EXPECT_EQ(table[0], gradient.m_Keys[0].AsUInt32());
        EXPECT_EQ(table[1], gradient.m_Keys[0].AsUInt32());
    }

    TEST(Gradient, ReadFixupClampsKeyCountsAboveEightWithALoggedError)
    {
        GradientNEW gradient;
        gradient.m_NumColorKeys = 200;
        gradient.m_NumAlphaKeys = 9;
        LogCapture log;
        gradient.ValidateKeysAfterRead();
        EXPECT_EQ(gradient.m_NumColorKeys, 8);
        EXPECT_EQ(gradient.m_NumAlphaKeys, 8);
        EXPECT_EQ(log.Messages().size(), 2u);
        EXPECT_TRUE(log.Contains("200 color keys"));
        EXPECT_TRUE(log.Contains("9 alpha keys"));
    }

    TEST(Gradient, TableBuildNeverTrustsCountsAboveEight)
    {
        GradientNEW gradient;
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
        {
            gradient.m_ColorTimes[i] = static_cast<uint16_t>(1000 * i);
            gradient.m_AlphaTimes[i] = static_cast<uint16_t>(1000 * i + 500);
        }
        gradient.m_NumColorKeys = 255;
        gradient.m_NumAlphaKeys = 255;

        const uint32_t kGuard = 0xA5A5A5A5;
        struct Guarded
        {
            OptimizedGradient form;
            uint32_t guard[8];
        } guarded;
        std::fill(guarded.guard, guarded.guard + 8, kGuard);
        GradientNEW::BuildOptimized(gradient, guarded.form);
        EXPECT_EQ(guarded.form.count, 16u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(guarded.guard[i], kGuard) << "word " << i;
    }
}
