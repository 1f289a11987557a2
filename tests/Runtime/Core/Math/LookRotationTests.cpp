// Tests of look rotations: agreement with glm's left-handed look quaternion and the failure outputs.
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

// Checks the matrix and quaternion forms of the look rotation against glm for random view and up
// vectors, then on fixed inputs that include degenerate ones. Both forms report failure through
// the return value but treat the output differently: depending on the cause the matrix becomes the
// identity or keeps its contents, while the quaternion keeps its contents. The second test
// therefore fills both outputs with recognisable values before each call.
TEST(MathLookRotation, AgreesWithGlm)
{
    MathTest::Random random(51);
    for (int i = 0; i < 300; ++i)
    {
        Vector3f view = random.Vector(-10.0f, 10.0f);
        Vector3f up = random.Vector(-2.0f, 2.0f);
        // The cross product of two unit vectors has the sine of their angle as its length, so 0.05
        // skips pairs within about 2.9 degrees of parallel or opposite, where rounding errors in
        // the basis grow.
        if (Magnitude(view) < 0.1f || Magnitude(Cross(Normalize(up), Normalize(view))) < 0.05f)
            continue;

        // glm's left-handed look rotation uses the same basis: z = view, x = up x z, y = z x x.
        glm::quat expectedQ = glm::quatLookAtLH(glm::normalize(ToGlm(view)), ToGlm(up));
        Matrix3x3f expected = MathTest::RotationOf(MathTest::FromGlm(expectedQ));

        Matrix3x3f m;
        ASSERT_TRUE(LookRotationToMatrix(view, up, m));
        ASSERT_LT(RelativeError(m, expected), 1e-5f);
        // Column 2 holds the view direction at unit length, although the view passed in is not
        // normalised.
        ASSERT_TRUE(CompareApproximately(m.GetColumn(2), Normalize(view), 1e-6f));

        Quaternionf q;
        ASSERT_TRUE(LookRotationToQuaternion(view, up, q));
        ASSERT_LT(MathTest::QuaternionDistance(q, MathTest::FromGlm(expectedQ)), 1e-5f);
    }
}

TEST(MathLookRotation, WorkedCasesAndFailures)
{
    const float kNaN = std::nanf("");
    struct Case
    {
        const char* name;
        Vector3f view;
        Vector3f up;
        bool succeeds;
        bool matrixBecomesIdentity; // otherwise a failed call leaves the matrix unchanged
    };
    // The "zero view" case has length 0.000001, so a tiny view must count as zero too.
    const Case cases[] = {
        {"forward", Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f), true, true},
        {"view parallel to up", Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), false, true},
        {"zero view", Vector3f(0.0f, 0.0f, 0.000001f), Vector3f(0.0f, 1.0f, 0.0f), false, true},
        {"zero up", Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), false, true},
        {"non-finite up", Vector3f(0.0f, 0.0f, 1.0f), Vector3f(kNaN, 1.0f, 0.0f), false, false},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        // A diagonal of 7 tells a matrix reset to the identity from one left untouched; a
        // default-constructed matrix already is the identity.
        m.SetScale(Vector3f(7.0f, 7.0f, 7.0f));
        bool result = LookRotationToMatrix(c.view, c.up, m);
        EXPECT_EQ(c.succeeds, result) << c.name;
        if (c.matrixBecomesIdentity)
        {
            EXPECT_EQ(0.0f, RelativeError(m, Matrix3x3f())) << c.name;
        }
        else
        {
            EXPECT_EQ(7.0f, m.Get(0, 0)) << c.name;
        }

        // The quaternion form never writes its output on failure.
        Quaternionf q(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(c.succeeds, LookRotationToQuaternion(c.view, c.up, q)) << c.name;
        if (!c.succeeds)
        {
            EXPECT_EQ(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), q) << c.name;
        }
        else
        {
            EXPECT_LT(MathTest::QuaternionDistance(q, Quaternionf::Identity()), 1e-6f) << c.name;
        }
    }
}
}
