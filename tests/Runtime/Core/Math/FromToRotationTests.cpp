// Tests of the from-to rotation: general pairs against glm, and the parallel and opposite cases.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/FromToRotation.h"
#include "Runtime/Core/Math/Matrix3x3f.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

void ExpectRotationTaking(const Matrix3x3f& m, const Vector3f& from, const Vector3f& to, float tolerance)
{
    Vector3f mapped = m.MultiplyVector3(from);
    EXPECT_TRUE(CompareApproximately(mapped, to, tolerance)) << mapped.x << " " << mapped.y << " " << mapped.z;
    // Orthonormal with determinant +1: a rotation, not a reflection.
    Matrix3x3f t = m;
    t.Transpose();
    Matrix3x3f product;
    MultiplyMatrices3x3(t, m, product);
    EXPECT_LT(RelativeError(product, Matrix3x3f()), tolerance);
    EXPECT_NEAR(1.0f, glm::determinant(ToGlm(m)), tolerance);
}

TEST(MathFromToRotation, GeneralPairsAgreeWithGlm)
{
    MathTest::Random random(41);
    for (int i = 0; i < 300; ++i)
    {
        Vector3f from = random.UnitVector();
        Vector3f to = random.UnitVector();
        if (std::fabs(Dot(from, to)) > 0.99f)
            continue;
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        ExpectRotationTaking(m, from, to, 1e-5f);
        // glm goes through a half-angle quaternion, which loses a little accuracy near opposite vectors.
        Matrix3x3f expected = FromGlm(glm::mat3_cast(glm::rotation(ToGlm(from), ToGlm(to))));
        ASSERT_LT(RelativeError(m, expected), 5e-5f);
    }
}

TEST(MathFromToRotation, ParallelAndOpposite)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
        float expectedDiagonal[3]; // the exact matrix is diagonal in these cases
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, 1.0f), {1.0f, 1.0f, 1.0f}},
        // from x: the first fallback axis (0, 0, 0) is rejected; left = (0, 0, 1) gives a half turn about y.
        {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), {-1.0f, 1.0f, -1.0f}},
        // from y: left = (0, 0, -1) and the half turn is about x.
        {Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), {1.0f, -1.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        float m[3][3];
        FromToRotation(c.from.GetPtr(), c.to.GetPtr(), m);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(r == col ? c.expectedDiagonal[r] : 0.0f, m[r][col] + 0.0f) << r << "," << col;
    }

    MathTest::Random random(42);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f from = random.UnitVector();
        Matrix3x3f same;
        same.SetFromToRotation(from, from);
        EXPECT_EQ(0.0f, RelativeError(same, Matrix3x3f()));

        Matrix3x3f opposite;
        opposite.SetFromToRotation(from, -from);
        ExpectRotationTaking(opposite, from, -from, 1e-5f);
    }
}
}
