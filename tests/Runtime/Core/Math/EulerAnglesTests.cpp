// Tests of Euler conversions for R = Ry * Rx * Rz: worked angles, gimbal lock, the wrap and glm agreement.
#include <gtest/gtest.h>

#include <glm/gtx/euler_angles.hpp>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;

// Checks the conversions between matrices, quaternions and Euler angles in radians, with glm's YXZ
// Euler matrix as the reference. GlmEulerMatrix passes the vector's components as y, x, z because
// glm takes its arguments in that order. The tests start from fixed axis turns, go on to random
// angles and random quaternions, and end with x at plus or minus 90 degrees. Several of them
// compare rotations as matrices, since different sets of angles can give the same rotation.
Matrix3x3f GlmEulerMatrix(const Vector3f& euler)
{
    return FromGlm(glm::mat3(glm::eulerAngleYXZ(euler.y, euler.x, euler.z)));
}

TEST(MathEulerAngles, WorkedRotations)
{
    struct Case
    {
        const char* name;
        Vector3f axis;
        float degrees;
        // Expected return value of MatrixToEuler: false where x is at plus or minus 90 degrees and
        // the y and z turns share one axis.
        bool general;
        Vector3f expected; // radians
    };
    // Negative turns are expected back with a whole turn added: -30 degrees becomes 330, and -90
    // becomes 270 degrees, which is 4.712389 radians.
    const Case cases[] = {
        {"identity", Vector3f(1.0f, 0.0f, 0.0f), 0.0f, true, Vector3f(0.0f, 0.0f, 0.0f)},
        {"-30 about x", Vector3f(1.0f, 0.0f, 0.0f), -30.0f, true, Vector3f(330.0f * kDeg2Rad, 0.0f, 0.0f)},
        {"-45 about y", Vector3f(0.0f, 1.0f, 0.0f), -45.0f, true, Vector3f(0.0f, 315.0f * kDeg2Rad, 0.0f)},
        {"10 about z", Vector3f(0.0f, 0.0f, 1.0f), 10.0f, true, Vector3f(0.0f, 0.0f, 10.0f * kDeg2Rad)},
        {"+90 about x", Vector3f(1.0f, 0.0f, 0.0f), 90.0f, false, Vector3f(kHalfPI, 0.0f, 0.0f)},
        {"-90 about x", Vector3f(1.0f, 0.0f, 0.0f), -90.0f, false, Vector3f(4.712389f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(AxisAngleToQuaternion(c.axis, c.degrees * kDeg2Rad), m);
        Vector3f euler;
        EXPECT_EQ(c.general, MatrixToEuler(m, euler)) << c.name;
        EXPECT_TRUE(CompareApproximately(euler, c.expected, 1e-5f))
            << c.name << ": " << euler.x << " " << euler.y << " " << euler.z;
    }
}

TEST(MathEulerAngles, EulerToQuaternionAgreesWithGlm)
{
    MathTest::Random random(61);
    for (int i = 0; i < 300; ++i)
    {
        Vector3f euler = random.Vector(-2.0f * kPI, 2.0f * kPI);
        Quaternionf q = EulerToQuaternion(euler);
        ASSERT_NEAR(1.0f, Magnitude(q), 1e-6f);
        ASSERT_LT(RelativeError(MathTest::RotationOf(q), GlmEulerMatrix(euler)), 2e-6f);
    }
}

TEST(MathEulerAngles, RoundTripGivesWrappedAnglesOfTheSameRotation)
{
    MathTest::Random random(62);
    for (int i = 0; i < 300; ++i)
    {
        Quaternionf q = random.UnitQuaternion();
        Vector3f euler = QuaternionToEuler(q);
        for (int k = 0; k < 3; ++k)
        {
            // Rounding may leave an angle a hair below zero, so the lower bound is slightly
            // negative.
            ASSERT_GE(euler[k], -0.0001f);
            ASSERT_LT(euler[k], 2.0f * kPI);
        }
        ASSERT_LT(RelativeError(GlmEulerMatrix(euler), MathTest::RotationOf(q)), 1e-4f);

        // Away from gimbal lock glm extracts the same angles up to whole turns.
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        // Element (1, 2) is -sin(x) in this order, so 0.999 skips rotations within about 2.6
        // degrees of lock, where y and z are poorly separated.
        if (std::fabs(m.Get(1, 2)) >= 0.999f)
            continue;
        float y, x, z;
        glm::extractEulerAngleYXZ(glm::mat4(glm::mat3_cast(MathTest::ToGlm(q))), y, x, z);
        Vector3f expected(x, y, z);
        for (int k = 0; k < 3; ++k)
        {
            // The remainder lies in [-pi, pi], so 330 degrees against glm's -30 differs by 360 and
            // gives 0.
            float difference = std::remainder(euler[k] - expected[k], 2.0f * kPI);
            ASSERT_NEAR(0.0f, difference, 1e-3f) << "angle " << k;
        }
    }
}

TEST(MathEulerAngles, GimbalLockPutsTheTurnIntoY)
{
    MathTest::Random random(63);
    for (float x : {kHalfPI, -kHalfPI})
        for (int i = 0; i < 50; ++i)
        {
            Vector3f input(x, random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f));
            Matrix3x3f m = GlmEulerMatrix(input);
            Vector3f euler;
            ASSERT_FALSE(MatrixToEuler(m, euler));
            // Only one combination of y and z matters here, so z is exactly 0 and y carries it.
            // With y = 1 and z = 0.25, x = +90 degrees gives y = 1 - 0.25 = 0.75, and x = -90
            // degrees gives 1.25.
            ASSERT_EQ(0.0f, euler.z);
            ASSERT_EQ(x > 0.0f ? kHalfPI : 4.712389f, euler.x);
            ASSERT_GE(euler.y, -0.0001f);
            ASSERT_LT(euler.y, 2.0f * kPI);
            ASSERT_LT(RelativeError(GlmEulerMatrix(euler), m), 1e-5f);
        }
}
}
