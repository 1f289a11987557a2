// Tests of quaternion products, vector rotation and Slerp.
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
using MathTest::FromGlm;
using MathTest::QuaternionDistance;
using MathTest::ToGlm;

// Checks quaternion products, vector rotation and Slerp against glm on random unit quaternions,
// then pins down the cases where the answer is known beforehand. Those are the two ends of a
// Slerp, the choice of the shorter arc and the identity fallback of NormalizeSafe. Some checks
// compare components and so fix the sign as well; those using QuaternionDistance compare
// rotations.
TEST(MathQuaternion, ProductAndRotationAgreeWithGlm)
{
    MathTest::Random random(81);
    for (int i = 0; i < 300; ++i)
    {
        Quaternionf a = random.UnitQuaternion();
        Quaternionf b = random.UnitQuaternion();
        // Subtracting components is stricter than comparing rotations: a product of the opposite
        // sign would fail here.
        ASSERT_LT(Magnitude(a * b - FromGlm(ToGlm(a) * ToGlm(b))), 1e-6f);

        Vector3f v = random.Vector(-10.0f, 10.0f);
        glm::vec3 expected = ToGlm(a) * ToGlm(v);
        Vector3f rotated = RotateVectorByQuat(a, v);
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(expected[k], rotated[k], 1e-5f);
        // (a * b) rotates by b first.
        Vector3f chained = RotateVectorByQuat(a, RotateVectorByQuat(b, v));
        ASSERT_TRUE(CompareApproximately(RotateVectorByQuat(a * b, v), chained, 1e-4f));

        // The inverse must undo the first rotation, bringing rotated back to v.
        ASSERT_TRUE(CompareApproximately(RotateVectorByQuat(Inverse(a), rotated), v, 1e-4f));
    }
}

TEST(MathQuaternion, SlerpAgreesWithGlm)
{
    MathTest::Random random(82);
    int sphericalCases = 0;
    for (int i = 0; i < 500; ++i)
    {
        Quaternionf a = random.UnitQuaternion();
        Quaternionf b = random.UnitQuaternion();
        float t = random.Range(0.0f, 1.0f);
        Quaternionf result = Slerp(a, b, t);
        Quaternionf expected = FromGlm(glm::slerp(ToGlm(a), ToGlm(b), t));
        ASSERT_NEAR(1.0f, Magnitude(result), 1e-5f);
        // Above the 0.95 cosine the engine blends linearly, which strays slightly from the true arc.
        bool spherical = std::fabs(Dot(a, b)) < 0.95f;
        // Counts the pairs held to the tight 1e-5 tolerance, so that the check after the loop
        // proves the spherical path was really exercised and not just the linear blend.
        sphericalCases += spherical;
        ASSERT_LT(QuaternionDistance(result, expected), spherical ? 1e-5f : 1e-3f) << "t " << t;
    }
    EXPECT_GT(sphericalCases, 300);
}

TEST(MathQuaternion, SlerpEnds)
{
    MathTest::Random random(83);
    // The cosine between the identity and a quarter turn is cos(45 degrees), about 0.707, so this
    // takes the spherical path, and halfway must be an eighth turn.
    Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kHalfPI);
    Quaternionf eighthTurn = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), kHalfPI * 0.5f);
    EXPECT_LT(QuaternionDistance(Slerp(Quaternionf::Identity(), quarterTurn, 0.5f), eighthTurn), 1e-6f);

    for (int i = 0; i < 100; ++i)
    {
        Quaternionf a = random.UnitQuaternion();
        Quaternionf b = random.UnitQuaternion();
        ASSERT_LT(QuaternionDistance(Slerp(a, b, 0.0f), a), 1e-6f);
        ASSERT_LT(QuaternionDistance(Slerp(a, b, 1.0f), b), 1e-5f);
        // -a is the same rotation: the shorter arc has length zero.
        ASSERT_LT(Magnitude(Slerp(a, -a, 0.5f) - a), 1e-6f);
        // The shorter arc: interpolating towards -b gives the same rotations as towards b.
        ASSERT_LT(QuaternionDistance(Slerp(a, -b, 0.3f), Slerp(a, b, 0.3f)), 1e-6f);
    }
}

TEST(MathQuaternion, NormalizeSafeFallsBackToIdentity)
{
    // The length here is about 1.4e-6, too small to give a direction. The next input has length 5,
    // so 3 and 4 become 0.6 and 0.8.
    EXPECT_EQ(Quaternionf::Identity(), NormalizeSafe(Quaternionf(0.0f, 0.000001f, 0.0f, 0.000001f)));
    Quaternionf q = NormalizeSafe(Quaternionf(0.0f, 0.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(0.6f, q.z);
    EXPECT_FLOAT_EQ(0.8f, q.w);
}
}
