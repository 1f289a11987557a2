// Tests of robust normalisation, including vectors whose squared length overflows or underflows a float.
#include <gtest/gtest.h>

#include "Runtime/Core/Math/NormalizeRobust.h"

namespace
{
// Runs a table of vectors through NormalizeRobust and NormalizeRobustInverseLength and checks the
// direction, both scale factors and that the two functions agree exactly. The three scalars of a
// row are tied together: inverseLength divided by maxComponent is trueInverseLength, so 0.8 / 4
// gives 0.2. Vectors too short to normalise expect the fallback direction (0, 1, 0) with the
// scalars 0, 1 and 0.
TEST(MathNormalizeRobust, WorkedVectors)
{
    struct Case
    {
        Vector3f input;
        Vector3f expected;
        // For (0, 3, -4), dividing by 4 leaves a vector of length 1.25, and 1 / 1.25 is 0.8.
        float inverseLength;    // relative to the largest component
        float maxComponent;
        float trueInverseLength;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.0f, 1.0f, 0.0f},
        {Vector3f(0.00001f, -0.000005f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.0f, 1.0f, 0.0f},
        {Vector3f(0.000001f, 3.0f, 4.0f), Vector3f(0.0f, 0.6f, 0.8f), 0.8f, 4.0f, 0.2f},
        {Vector3f(0.0f, 3.0f, -4.0f), Vector3f(0.0f, 0.6f, -0.8f), 0.8f, 4.0f, 0.2f},
        {Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), 1.0f, 5.0f, 0.2f},
        // Squares of these overflow a float; a naive normalisation would give zeros.
        {Vector3f(3e30f, -4e30f, 0.0f), Vector3f(0.6f, -0.8f, 0.0f), 0.8f, 4e30f, 2e-31f},
        {Vector3f(3e-5f, 0.0f, 4e-5f), Vector3f(0.6f, 0.0f, 0.8f), 0.8f, 4e-5f, 20000.0f},
    };
    for (const Case& c : cases)
    {
        // No row expects -1, so an output that is never written fails its comparison.
        float inverseLength = -1.0f, maxComponent = -1.0f, trueInverseLength = -1.0f;
        Vector3f result = NormalizeRobust(c.input, inverseLength, maxComponent);
        Vector3f again = NormalizeRobustInverseLength(c.input, trueInverseLength);
        EXPECT_TRUE(CompareApproximately(result, c.expected, 1e-6f)) << result.x << " " << result.y << " " << result.z;
        EXPECT_EQ(result, again);
        EXPECT_FLOAT_EQ(c.inverseLength, inverseLength);
        EXPECT_FLOAT_EQ(c.maxComponent, maxComponent);
        EXPECT_FLOAT_EQ(c.trueInverseLength, trueInverseLength);
    }
}
}
