// The built-in spot cookie's falloff: full at the centre, zero on and outside the inscribed circle
// (so a clamped cookie is black past its edge), falling monotonically and the same in every direction.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tools/DataWriter/SoftFalloffTexture.h"

TEST(SoftFalloffTexture, FallsFromTheCentreToTheCircleAndIsBlackBeyond)
{
    EXPECT_NEAR(SoftFalloffValue(0.5f, 0.5f), 1.0f, 1e-6f);
    const std::array<std::array<float, 2>, 4> edges = { { { 0.0f, 0.5f }, { 1.0f, 0.5f }, { 0.5f, 0.0f }, { 0.5f, 1.0f } } };
    for (const std::array<float, 2>& edge : edges)
        EXPECT_EQ(SoftFalloffValue(edge[0], edge[1]), 0.0f);
    EXPECT_EQ(SoftFalloffValue(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(SoftFalloffValue(1.0f, 1.0f), 0.0f);
    float previous = 2.0f;
    for (int i = 0; i <= 20; ++i)
    {
        const float r = 0.5f * float(i) / 20.0f;
        const float along = SoftFalloffValue(0.5f + r, 0.5f);
        const float diagonal = SoftFalloffValue(0.5f + r * 0.70710678f, 0.5f + r * 0.70710678f);
        EXPECT_NEAR(along, diagonal, 1e-5f) << "radial at " << r;
        EXPECT_LT(along, previous + 1e-6f) << "monotone at " << r;
        previous = along;
    }
}
