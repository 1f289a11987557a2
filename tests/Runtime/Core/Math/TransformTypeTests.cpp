// Tests of the scale classification of matrices.
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/TransformType.h"

namespace
{
// Runs a table of scales through ComputeTransformType twice, inside a random rotation and
// translation and as a plain diagonal matrix, and expects the same class both times.
TEST(MathTransformType, ClassifiesColumnLengths)
{
    struct Case
    {
        Vector3f scale;
        TransformType expected;
    };
    // The tolerance is not a plain difference of lengths: 3 against 3.00002 still passes as
    // uniform at 1e-5, while 1 against 1.00002 does not. A zero length makes the scale
    // non-uniform, even when all three are zero and therefore equal.
    const Case cases[] = {
        {Vector3f(1.0f, 1.0f, 1.0f), kNoScaleTransform},
        {Vector3f(1.000005f, 0.999995f, 1.0f), kNoScaleTransform},
        {Vector3f(2.0f, 2.0f, 2.0f), kUniformScaleTransform},
        {Vector3f(-2.0f, -2.0f, -2.0f), kUniformScaleTransform}, // lengths only: mirroring is not detected here
        {Vector3f(3.0f, 3.0f, 3.00002f), kUniformScaleTransform},
        {Vector3f(1.0f, 2.0f, 1.0f), kNonUniformScaleTransform},
        {Vector3f(1.0f, 1.0f, 1.00002f), kNonUniformScaleTransform},
        {Vector3f(0.0f, 0.0f, 0.0f), kNonUniformScaleTransform},
        {Vector3f(1.0f, 0.0f, 1.0f), kNonUniformScaleTransform},
    };
    MathTest::Random random(91);
    for (const Case& c : cases)
    {
        // Rotation and translation do not change the class.
        Matrix4x4f m;
        m.SetTRS(random.Vector(-5.0f, 5.0f), random.UnitQuaternion(), c.scale);
        EXPECT_EQ(c.expected, ComputeTransformType(m, 1e-5f)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        Matrix4x4f diagonal;
        diagonal.SetScale(c.scale);
        EXPECT_EQ(c.expected, ComputeTransformType(diagonal, 1e-5f)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}
}
