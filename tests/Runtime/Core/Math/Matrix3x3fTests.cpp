// Tests of Matrix3x3f products, inversion and the inverse transpose used for normals.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_inverse.hpp>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

// Compares 3x3 products, inverses, inverse transposes and conversions with glm on seeded random
// matrices, and checks what a singular inverse leaves behind. RandomMatrix3x3 adds 3 to a diagonal
// drawn from -1 to 1, so it lies between 2 and 4 while the other two elements of a row add up to
// at most 2 in magnitude. Invert and InvertTranspose work in place, so the tests call them on
// copies and keep the input for glm.
Matrix3x3f RandomMatrix3x3(MathTest::Random& random)
{
    Matrix3x3f m;
    for (float& f : m.m_Data)
        f = random.Range(-1.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        m.Get(i, i) += 3.0f; // diagonally dominant: well conditioned
    return m;
}

TEST(MathMatrix3x3f, InverseAndInverseTransposeAgreeWithGlm)
{
    MathTest::Random random(21);
    for (int i = 0; i < 200; ++i)
    {
        Matrix3x3f m = RandomMatrix3x3(random);
        Matrix3x3f inverse = m;
        ASSERT_TRUE(inverse.Invert());
        ASSERT_LT(RelativeError(inverse, FromGlm(glm::inverse(ToGlm(m)))), 1e-5f);

        Matrix3x3f normalMatrix = m;
        ASSERT_TRUE(normalMatrix.InvertTranspose());
        ASSERT_LT(RelativeError(normalMatrix, FromGlm(glm::inverseTranspose(ToGlm(m)))), 1e-5f);
    }
}

TEST(MathMatrix3x3f, SingularInverseIsZero)
{
    Matrix3x3f m;
    // The zero y scale makes the determinant 0. The 1 and 2 on the diagonal must be cleared as
    // well, so no partial result remains.
    m.SetScale(Vector3f(1.0f, 0.0f, 2.0f));
    EXPECT_FALSE(m.Invert());
    for (float f : m.m_Data)
        EXPECT_EQ(0.0f, f);

    Matrix3x3f n;
    n.SetScale(Vector3f(0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(n.InvertTranspose());
    for (float f : n.m_Data)
        EXPECT_EQ(0.0f, f);
}

TEST(MathMatrix3x3f, ProductsAndConversions)
{
    MathTest::Random random(22);
    for (int i = 0; i < 50; ++i)
    {
        Matrix3x3f a = RandomMatrix3x3(random), b = RandomMatrix3x3(random);
        Matrix3x3f out;
        MultiplyMatrices3x3(a, b, out);
        ASSERT_LT(RelativeError(out, FromGlm(ToGlm(a) * ToGlm(b))), 1e-6f);
        Matrix3x3f squared = a;
        // The matrix is left factor, right factor and destination at once, so its elements must be
        // read before they are overwritten.
        squared.MultiplyInto(squared);
        ASSERT_LT(RelativeError(squared, FromGlm(ToGlm(a) * ToGlm(a))), 1e-6f);

        Vector3f v = random.Vector(-5.0f, 5.0f);
        glm::vec3 expected = ToGlm(a) * ToGlm(v);
        Vector3f actual = a.MultiplyVector3(v);
        // Components can reach about 4 * 5 + 5 + 5 = 30, where floats are about 0.000002 apart, so
        // the bound allows only a few rounding steps.
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(expected[k], actual[k], 1e-5f);

        // Upper 3x3 round trip through a 4x4 keeps the elements and leaves the rest of the identity.
        Matrix4x4f wide;
        wide.FromMatrix3x3(a);
        ASSERT_TRUE(wide.GetPosition() == Vector3f(0.0f, 0.0f, 0.0f));
        ASSERT_EQ(1.0f, wide[15]);
        Matrix3x3f back(wide);
        // The conversions only copy elements, so exact equality is required.
        for (int k = 0; k < 9; ++k)
            ASSERT_EQ(a[k], back[k]);
    }
}
}
