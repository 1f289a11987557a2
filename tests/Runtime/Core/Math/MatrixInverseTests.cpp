// Tests of the general and affine 4x4 inverses: agreement with glm and the defined failure outputs.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixInverse.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

// Compares the full and affine 4x4 inverses with glm and fixes what they leave in the output when
// they fail. Random inputs are diagonally dominant matrices, projections multiplied by views, and
// the scaled, rotated and moved transforms of RandomAffine. Each random matrix is also inverted in
// place, which must match the separate output byte for byte. A permutation and several diagonal
// matrices then probe pivoting and the limits of success, with IsZero checking that a failed call
// cleared its output.
bool IsZero(const Matrix4x4f& m)
{
    for (float f : m.m_Data)
        if (f != 0.0f)
            return false;
    return true;
}

Matrix4x4f RandomAffine(MathTest::Random& random)
{
    // Factors of at least 0.2 keep the determinant at 0.008 or more in magnitude, far from the
    // affine inverse's limit. Negating y in about 30% of cases adds mirrored transforms with a
    // negative determinant.
    Vector3f scale = random.Vector(0.2f, 4.0f);
    if (random.Range(0.0f, 1.0f) < 0.3f)
        scale.y = -scale.y;
    Matrix4x4f m;
    m.SetTRS(random.Vector(-50.0f, 50.0f), random.UnitQuaternion(), scale);
    return m;
}

TEST(MathMatrixInverse, FullInverseAgreesWithGlm)
{
    MathTest::Random random(31);
    for (int i = 0; i < 300; ++i)
    {
        Matrix4x4f m;
        if (i % 2 == 0)
        {
            m = random.Matrix(-1.0f, 1.0f);
            // The diagonal ends up between 3 and 5, while the other three elements of a row add up
            // to at most 3 in magnitude.
            for (int k = 0; k < 4; ++k)
                m.Get(k, k) += 4.0f;
        }
        else
        {
            // A projection times a view: the common real input, not affine.
            Matrix4x4f projection;
            projection.SetPerspective(random.Range(20.0f, 100.0f), random.Range(0.5f, 2.0f), 0.3f, 500.0f);
            Matrix4x4f view = RandomAffine(random);
            m = projection;
            m.MultiplyInto(view);
        }
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        ASSERT_LT(RelativeError(inverse, FromGlm(glm::inverse(ToGlm(m)))), 1e-4f) << "case " << i;

        // In place gives the same result.
        Matrix4x4f inPlace = m;
        ASSERT_TRUE(InvertMatrix4x4Full(inPlace.m_Data, inPlace.m_Data));
        ASSERT_EQ(0, std::memcmp(inverse.m_Data, inPlace.m_Data, sizeof(inverse.m_Data)));
    }
}

TEST(MathMatrixInverse, AffineInverseAgreesWithGlm)
{
    MathTest::Random random(32);
    for (int i = 0; i < 300; ++i)
    {
        Matrix4x4f m = RandomAffine(random);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Affine(m, inverse));
        ASSERT_LT(RelativeError(inverse, FromGlm(glm::inverse(ToGlm(m)))), 1e-5f) << "case " << i;
        // The bottom row of an affine inverse is known in advance, so it must be exact and free of
        // rounding.
        ASSERT_EQ(0.0f, inverse.Get(3, 0));
        ASSERT_EQ(0.0f, inverse.Get(3, 2));
        ASSERT_EQ(1.0f, inverse.Get(3, 3));

        Matrix4x4f inPlace = m;
        ASSERT_TRUE(InvertMatrix4x4Affine(inPlace, inPlace));
        ASSERT_EQ(0, std::memcmp(inverse.m_Data, inPlace.m_Data, sizeof(inverse.m_Data)));
    }
}

TEST(MathMatrixInverse, FullInversePivotsPastAZeroLeadingElement)
{
    // A permutation: the first pivot candidate is 0, so the rows must be swapped.
    Matrix4x4f m;
    m.SetZero();
    m.Get(0, 1) = 1.0f;
    m.Get(1, 2) = 2.0f;
    m.Get(2, 0) = 4.0f;
    m.Get(3, 3) = 1.0f;
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
    Matrix4x4f product = m;
    product.MultiplyInto(inverse);
    // The nonzero elements are 1, 2 and 4, whose reciprocals are exact in float, so even a
    // threshold of 0 must hold.
    EXPECT_TRUE(product.IsIdentity(0.0f));
}

TEST(MathMatrixInverse, FailureRules)
{
    struct Case
    {
        const char* name;
        Vector3f diagonal;
        bool zeroColumn;
        bool notANumber;
        bool fullSucceeds;
        // The determinant is the product of the scales: 1e-4 * 1e-4 * 1e-5 = 1e-13 has the square
        // 1e-26, below the limit, while 1e-12 has 1e-24 and passes. The full inverse accepts both.
        bool affineSucceeds;
    };
    // The full inverse has no tolerance; the affine one fails below det^2 = 1e-25.
    const Case cases[] = {
        {"zero column", Vector3f(1.0f, 1.0f, 1.0f), true, false, false, false},
        {"tiny x scale", Vector3f(1e-30f, 1.0f, 1.0f), false, false, true, false},
        {"det 1e-13", Vector3f(1e-4f, 1e-4f, 1e-5f), false, false, true, false},
        {"det 1e-12", Vector3f(1e-4f, 1e-4f, 1e-4f), false, false, true, true},
        // A NaN is never reported as an inverse.
        {"NaN", Vector3f(1.0f, 1.0f, 1.0f), false, true, false, false},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(c.diagonal);
        m.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        // Row 3 of this column is already 0, so the whole column vanishes and the determinant is
        // exactly 0.
        if (c.zeroColumn)
            m.Get(0, 1) = m.Get(1, 1) = m.Get(2, 1) = 0.0f;
        if (c.notANumber)
            m.Get(0, 0) = std::nanf("");

        // Starting from values between 1 and 2 shows that zeros found after a failure were written
        // by the call.
        Matrix4x4f full = MathTest::Random(1).Matrix(1.0f, 2.0f);
        EXPECT_EQ(c.fullSucceeds, InvertMatrix4x4Full(m, full)) << c.name;
        if (c.fullSucceeds)
        {
            // A scale of 1e-30 inverts to 1e30, which still fits in a float.
            EXPECT_FLOAT_EQ(1.0f / c.diagonal.x, full.Get(0, 0)) << c.name;
        }
        else
        {
            EXPECT_TRUE(IsZero(full)) << c.name;
        }

        Matrix4x4f affine = MathTest::Random(2).Matrix(1.0f, 2.0f);
        EXPECT_EQ(c.affineSucceeds, InvertMatrix4x4Affine(m, affine)) << c.name;
        if (!c.affineSucceeds)
        {
            EXPECT_TRUE(IsZero(affine)) << c.name;
        }
    }
}
}
