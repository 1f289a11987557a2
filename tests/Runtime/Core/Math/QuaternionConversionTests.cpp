// Tests of quaternion <-> matrix conversion: glm agreement and every branch of the matrix-to-quaternion pick.
#include <gtest/gtest.h>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

// Converts quaternions to matrices and back, checking each direction against glm and the round
// trip against the starting rotation. Random unit quaternions cover the general case, while a
// table of chosen axes and angles steers MatrixToQuaternion into each of its branches. The 4x4
// forms get the same checks, plus the parts a 3x3 matrix lacks.
TEST(MathQuaternionConversion, ToMatrixAgreesWithGlm)
{
    MathTest::Random random(71);
    for (int i = 0; i < 300; ++i)
    {
        Quaternionf q = random.UnitQuaternion();
        Matrix3x3f m3;
        QuaternionToMatrix3x3(q, m3);
        ASSERT_LT(RelativeError(m3, FromGlm(glm::mat3_cast(ToGlm(q)))), 1e-6f);

        Matrix4x4f m4 = random.Matrix(-9.0f, 9.0f); // every element must be overwritten
        QuaternionToMatrix4x4(q, m4);
        ASSERT_LT(RelativeError(m4, FromGlm(glm::mat4_cast(ToGlm(q)))), 1e-6f);
        // Storage is column-major: 3 is the bottom of the first column, 12 the x translation and
        // 15 the bottom right corner.
        ASSERT_EQ(0.0f, m4[3]);
        ASSERT_EQ(0.0f, m4[12]);
        ASSERT_EQ(1.0f, m4[15]);
    }
}

TEST(MathQuaternionConversion, FromMatrixRecoversTheRotation)
{
    MathTest::Random random(72);
    for (int i = 0; i < 300; ++i)
    {
        Quaternionf q = random.UnitQuaternion();
        Matrix3x3f m3;
        QuaternionToMatrix3x3(q, m3);
        Quaternionf back = MatrixToQuaternion(m3);
        // q and -q produce the same matrix, so the round trip can recover the rotation but not the
        // sign of q.
        ASSERT_LT(MathTest::QuaternionDistance(back, q), 1e-5f);
        ASSERT_LT(MathTest::QuaternionDistance(back, FromGlm(glm::quat_cast(ToGlm(m3)))), 1e-5f);

        Matrix4x4f m4;
        // The translation is there to be ignored: only the upper 3x3 part may affect the
        // quaternion.
        m4.SetTR(random.Vector(-9.0f, 9.0f), q);
        ASSERT_LT(MathTest::QuaternionDistance(Matrix4x4ToQuaternion(m4), q), 1e-5f);
    }
}

TEST(MathQuaternionConversion, EveryDiagonalBranch)
{
    // Near half turns the trace is negative and the largest diagonal element picks the branch.
    struct Case
    {
        const char* name;
        Vector3f axis;
        float angle;
        float scale; // a slightly scaled matrix still yields a unit quaternion
        float tolerance;
    };
    // The trace of a rotation is 1 + 2 cos(angle): about 2.53 at 0.7 radians, but -0.98 at 3.0.
    // For "largest x" the diagonal is then roughly (0.98, -0.97, -0.99), so x wins clearly.
    const Case cases[] = {
        {"positive trace", Normalize(Vector3f(1.0f, 2.0f, 3.0f)), 0.7f, 1.0f, 2e-5f},
        {"largest x", Normalize(Vector3f(1.0f, 0.1f, 0.05f)), 3.0f, 1.0f, 2e-5f},
        {"largest y", Normalize(Vector3f(0.1f, 1.0f, 0.05f)), 3.0f, 1.0f, 2e-5f},
        {"largest z", Normalize(Vector3f(0.05f, 0.1f, 1.0f)), 3.0f, 1.0f, 2e-5f},
        {"exact half turn about y", Vector3f(0.0f, 1.0f, 0.0f), kPI, 1.0f, 2e-5f},
        {"scaled", Normalize(Vector3f(0.3f, -1.0f, 0.2f)), 2.9f, 1.001f, 1e-3f},
    };
    for (const Case& c : cases)
    {
        Quaternionf q = AxisAngleToQuaternion(c.axis, c.angle);
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        // With a scale of 1.001 the matrix is no longer a pure rotation, hence that row's looser
        // rotation tolerance; the length must still be 1 to within 1e-6.
        for (float& f : m.m_Data)
            f *= c.scale;
        Quaternionf back = MatrixToQuaternion(m);
        EXPECT_NEAR(1.0f, Magnitude(back), 1e-6f) << c.name;
        EXPECT_LT(MathTest::QuaternionDistance(back, q), c.tolerance) << c.name;
    }
}
}
