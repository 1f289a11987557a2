// Tests of the render-support pieces: triangle weights and matrix stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Player/Graphics/MatrixStack.h"
#include "Runtime/Player/Graphics/TriangleBarycentricCoordinates.h"

namespace
{
    struct Weights
    {
        float a, b, c;
    };

    Weights WeightsOf(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
    {
        const Vector3f triangle[3] = { a, b, c };
        float w[3] = { -9.0f, -9.0f, -9.0f };
        TriangleBarycentricCoordinates(w, triangle, p);
        return Weights{ w[0], w[1], w[2] };
    }
}

TEST(TriangleBarycentricCoordinatesTests, CornersAndCentroid)
{
    const Vector3f a(0.0f, 0.0f, 0.0f), b(4.0f, 0.0f, 1.0f), c(0.0f, 3.0f, 2.0f);
    struct Case
    {
        Vector3f point;
        float a, b, c;
    };
    const Case cases[] = {
        { a, 1.0f, 0.0f, 0.0f },
        { b, 0.0f, 1.0f, 0.0f },
        { c, 0.0f, 0.0f, 1.0f },
        { Vector3f(4.0f / 3.0f, 1.0f, 1.0f), 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f },
    };
    for (const Case& t : cases)
    {
        const Weights w = WeightsOf(a, b, c, t.point);
        EXPECT_NEAR(w.a, t.a, 1e-6f);
        EXPECT_NEAR(w.b, t.b, 1e-6f);
        EXPECT_NEAR(w.c, t.c, 1e-6f);
        EXPECT_EQ(w.c, (1.0f - w.a) - w.b);
    }
}

TEST(TriangleBarycentricCoordinatesTests, TheDroppedAxisFollowsTheLargestNormalComponent)
{
    // In the xy plane: evaluated on x and y, so z above the plane does not matter.
    const Weights xy = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.25f, 0.5f, 9.0f));
    EXPECT_NEAR(xy.a, 0.25f, 1e-6f);
    EXPECT_NEAR(xy.b, 0.25f, 1e-6f);
    EXPECT_NEAR(xy.c, 0.5f, 1e-6f);

    // In the yz plane: evaluated on y and z.
    const Weights yz = WeightsOf(Vector3f(5, 0, 0), Vector3f(5, 1, 0), Vector3f(5, 0, 1), Vector3f(-3.0f, 0.5f, 0.25f));
    EXPECT_NEAR(yz.a, 0.25f, 1e-6f);
    EXPECT_NEAR(yz.b, 0.5f, 1e-6f);
    EXPECT_NEAR(yz.c, 0.25f, 1e-6f);

    // Normal (1, 1, 0) up to scale: |N.x| = |N.y| > |N.z| drops x, so P is read on (y, z).
    // A = 0, B = (1, -1, 0), C = (0, 0, 1) gives N = (-1, -1, 0).
    const Weights tieXY = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, -1, 0), Vector3f(0, 0, 1), Vector3f(100.0f, -0.5f, 0.25f));
    EXPECT_NEAR(tieXY.b, 0.5f, 1e-6f);
    EXPECT_NEAR(tieXY.c, 0.25f, 1e-6f);

    // |N.y| = |N.z| > |N.x| drops y, so P is read on (x, z).
    // A = 0, B = (1, 0, 0), C = (0, 1, -1) gives N = (0, 1, 1).
    const Weights tieYZ = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, -1), Vector3f(0.5f, 100.0f, -0.25f));
    EXPECT_NEAR(tieYZ.b, 0.5f, 1e-6f);
    EXPECT_NEAR(tieYZ.c, 0.25f, 1e-6f);
}

TEST(TriangleBarycentricCoordinatesTests, APointOutsideGetsANegativeWeight)
{
    const Weights w = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(2.0f, 2.0f, 0.0f));
    EXPECT_LT(w.a, 0.0f);
    EXPECT_NEAR(w.a + w.b + w.c, 1.0f, 1e-6f);
    EXPECT_NEAR(w.b, 2.0f, 1e-6f);
}

TEST(TriangleBarycentricCoordinatesTests, ADegenerateTriangleGivesFiniteWeightsThatSumToOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f degenerate[][3] = {
        { Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1) },
        { Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2) },
        { Vector3f(0, 0, 0), Vector3f(1e-30f, 0, 0), Vector3f(0, 1e-30f, 0) },
        { Vector3f(nan, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) },
    };
    for (const auto& t : degenerate)
    {
        const Weights w = WeightsOf(t[0], t[1], t[2], Vector3f(0.5f, 0.25f, 0.0f));
        EXPECT_TRUE(std::isfinite(w.a) && std::isfinite(w.b) && std::isfinite(w.c));
        EXPECT_NEAR(w.a + w.b + w.c, 1.0f, 1e-6f);
    }
}

TEST(MatrixStackTests, ResetLeavesTheIdentityAtDepthOneAndKeepsTheMatricesAbove)
{
    MatrixStack stack;
    for (int i = 0; i < 5; ++i)
        stack.matrices[i].SetTranslate(Vector3f(float(i + 1), 0.0f, 0.0f));
    stack.depth = 5;
    stack.Reset();
    EXPECT_EQ(stack.depth, 1);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(stack.matrices[0].m_Data[e], identity.m_Data[e]) << e;
    for (int i = 1; i < 5; ++i)
    {
        Matrix4x4f expected;
        expected.SetTranslate(Vector3f(float(i + 1), 0.0f, 0.0f));
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(stack.matrices[i].m_Data[e], expected.m_Data[e]) << i << " " << e;
    }
}
