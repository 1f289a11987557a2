// Tests of Matrix4x4f construction, products, determinant, identity test, projections and array transforms.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <vector>

#include "MathTestSupport.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
using MathTest::FromGlm;
using MathTest::RelativeError;
using MathTest::ToGlm;

// Checks Matrix4x4f against glm for construction, products, determinants, projections and array
// transforms, along with properties that need no reference. GlmTRS multiplies translation,
// rotation and scale in that order, so a point is scaled first and moved last, and SetTRS must
// follow the same convention. Random inputs come from a fixed seed per test. Computed results are
// compared within a tolerance, while copied values, constants and repeated calculations are mostly
// compared exactly.
glm::mat4 GlmTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    return glm::translate(glm::mat4(1.0f), ToGlm(p)) * glm::mat4_cast(ToGlm(q)) * glm::scale(glm::mat4(1.0f), ToGlm(s));
}

TEST(MathMatrix4x4f, LayoutIsColumnMajorWithTranslationInColumn3)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(5.0f, m[12]);
    EXPECT_EQ(6.0f, m[13]);
    EXPECT_EQ(7.0f, m[14]);
    // An element's index is row + 4 * column, so Get(1, 3) is 1 + 12 = 13. Comparing addresses
    // shows that both accessors reach the same storage.
    EXPECT_EQ(&m[13], &m.Get(1, 3));
    Vector3f p = m.MultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Vector3f(6.0f, 7.0f, 8.0f), p);
    // MultiplyVector3 treats its input as a direction, so the translation that moved the point
    // above must have no effect.
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), m.MultiplyVector3(Vector3f(1.0f, 1.0f, 1.0f)));
}

TEST(MathMatrix4x4f, ConstructionAgreesWithGlm)
{
    MathTest::Random random(1);
    for (int i = 0; i < 200; ++i)
    {
        Vector3f p = random.Vector(-100.0f, 100.0f);
        Quaternionf q = random.UnitQuaternion();
        // The range includes negative factors, so mirrored transforms are covered too.
        Vector3f s = random.Vector(-3.0f, 3.0f);

        Matrix4x4f trs;
        trs.SetTRS(p, q, s);
        ASSERT_LT(RelativeError(trs, FromGlm(GlmTRS(p, q, s))), 1e-6f);

        Matrix4x4f tr;
        tr.SetTR(p, q);
        ASSERT_LT(RelativeError(tr, FromGlm(GlmTRS(p, q, Vector3f(1.0f, 1.0f, 1.0f)))), 1e-6f);

        // SetTRInverse undoes SetTR.
        Matrix4x4f inverse;
        inverse.SetTRInverse(p, q);
        // glm's general inverse adds rounding of its own, so this bound is looser than the ones
        // for construction.
        ASSERT_LT(RelativeError(inverse, FromGlm(glm::inverse(ToGlm(tr)))), 1e-5f);
        Matrix4x4f product = inverse;
        // MultiplyInto keeps the receiver on the left, giving inverse * tr. Translations of up to
        // 100 per axis cancel here, and floats near 100 are about 0.000008 apart, which the 0.0001
        // threshold has to absorb.
        product.MultiplyInto(tr);
        ASSERT_TRUE(product.IsIdentity(1e-4f));

        // Scale and Translate multiply on the right of a general matrix.
        Matrix4x4f general = random.Matrix(-2.0f, 2.0f);
        // The random bottom row is not 0, 0, 0, 1, so Scale and Translate must update the fourth
        // row as well as the upper three.
        Matrix4x4f scaled = general;
        scaled.Scale(s);
        ASSERT_LT(RelativeError(scaled, FromGlm(ToGlm(general) * glm::scale(glm::mat4(1.0f), ToGlm(s)))), 1e-6f);
        Matrix4x4f translated = general;
        translated.Translate(p);
        ASSERT_LT(RelativeError(translated, FromGlm(ToGlm(general) * glm::translate(glm::mat4(1.0f), ToGlm(p)))), 1e-6f);
    }
}

TEST(MathMatrix4x4f, AxesTransposedInvertsAnOrthonormalBasis)
{
    MathTest::Random random(2);
    for (int i = 0; i < 50; ++i)
    {
        // The basis comes from glm's quaternion conversion, so this test doesn't depend on the
        // runtime's own.
        Matrix3x3f r = MathTest::RotationOf(random.UnitQuaternion());
        Matrix4x4f basis;
        basis.SetAxes(r.GetColumn(0), r.GetColumn(1), r.GetColumn(2));
        Matrix4x4f transposed;
        // The axes are stored as rows here. Multiplying by the basis then gives the dot products
        // of the axes: 1 for an axis with itself and 0 for two different ones.
        transposed.SetAxesTransposed(r.GetColumn(0), r.GetColumn(1), r.GetColumn(2));
        transposed.MultiplyInto(basis);
        ASSERT_TRUE(transposed.IsIdentity(1e-5f));

        Vector3f p = random.Vector(-5.0f, 5.0f);
        Matrix4x4f placed;
        placed.SetAxesAndPosition(p, r.GetColumn(0), r.GetColumn(1), r.GetColumn(2));
        Matrix4x4f wide;
        wide.FromMatrix3x3(r);
        wide.SetPosition(p);
        // Both routes only place given values, so the bytes must match, including the sign of
        // zeros.
        ASSERT_EQ(0, std::memcmp(wide.m_Data, placed.m_Data, sizeof(wide.m_Data)));
    }
}

TEST(MathMatrix4x4f, MultiplyIntoAllowsAliasing)
{
    MathTest::Random random(3);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f a = random.Matrix(-2.0f, 2.0f);
        Matrix4x4f b = random.Matrix(-2.0f, 2.0f);
        Matrix4x4f ab = a;
        ab.MultiplyInto(b);
        ASSERT_LT(RelativeError(ab, FromGlm(ToGlm(a) * ToGlm(b))), 1e-6f);
        Matrix4x4f squared = a;
        // Storing one result column before the remaining inputs are read would feed new values
        // back into the product.
        squared.MultiplyInto(squared);
        ASSERT_LT(RelativeError(squared, FromGlm(ToGlm(a) * ToGlm(a))), 1e-6f);
    }
}

TEST(MathMatrix4x4f, MultiplyMatrices3x4IgnoresBottomRows)
{
    MathTest::Random random(4);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f a = random.Matrix(-2.0f, 2.0f);
        Matrix4x4f b = random.Matrix(-2.0f, 2.0f);
        // The same matrices made affine: the product must not depend on the bottom rows.
        Matrix4x4f affineA = a, affineB = b;
        for (Matrix4x4f* m : {&affineA, &affineB})
        {
            m->Get(3, 0) = m->Get(3, 1) = m->Get(3, 2) = 0.0f;
            m->Get(3, 3) = 1.0f;
        }
        Matrix4x4f out;
        MultiplyMatrices3x4(a, b, out);
        ASSERT_LT(RelativeError(out, FromGlm(ToGlm(affineA) * ToGlm(affineB))), 1e-6f);
        // The bottom rows of a and b are random, so exact 0 and 1 here show that the output's last
        // row is written as constants.
        ASSERT_EQ(0.0f, out.Get(3, 0));
        ASSERT_EQ(1.0f, out.Get(3, 3));

        Matrix4x4f aliased = a;
        // The output is also the left operand, and the result must match the call with a separate
        // output bit for bit.
        MultiplyMatrices3x4(aliased, b, aliased);
        ASSERT_EQ(0, std::memcmp(out.m_Data, aliased.m_Data, sizeof(out.m_Data)));
    }
}

TEST(MathMatrix4x4f, DeterminantIsExpandedInDouble)
{
    // det = 10000 * 10002 - 10001^2 = -1; the products are not representable in float.
    Matrix4x4f m;
    // The other elements stay those of the identity, so the 4x4 determinant reduces to this 2x2
    // block: 100020000 - 100020001 = -1.
    m.Get(0, 0) = 10000.0f;
    m.Get(0, 1) = 10001.0f;
    m.Get(1, 0) = 10001.0f;
    m.Get(1, 1) = 10002.0f;
    EXPECT_EQ(-1.0, m.GetDeterminant());
    // Floats near 100 million are 8 apart. When each product is rounded to float, both become
    // 100020000 and the difference is 0.
    float floatDet = m.Get(0, 0) * m.Get(1, 1) - m.Get(1, 0) * m.Get(0, 1);
    EXPECT_NE(-1.0f, floatDet); // what a float expansion would have produced

    MathTest::Random random(5);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f r = random.Matrix(-3.0f, 3.0f);
        glm::dmat4 d(ToGlm(r));
        // Elements are at most 3 in magnitude, so the 24 products of the expansion sum to at most
        // 24 * 81 = 1944. At that size double precision stays far within the bound.
        ASSERT_NEAR(glm::determinant(d), r.GetDeterminant(), 1e-9);
    }
}

TEST(MathMatrix4x4f, IsIdentityUsesThreshold)
{
    struct Case
    {
        int element;
        float value;
        bool expected;
    };
    // A deviation of 0.000005 must pass and one of 0.00002 must fail, so kVectorEpsilon has to lie
    // between them. Elements 3 and 12 cover the bottom row and the translation. The NaN must count
    // as a difference, although ordered comparisons with it are false.
    const Case cases[] = {
        {15, 1.00002f, false},
        {15, 1.000005f, true},
        {3, 0.000005f, true},
        {12, -0.00002f, false},
        {0, std::nanf(""), false},
    };
    Matrix4x4f identity;
    EXPECT_TRUE(identity.IsIdentity());
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m[c.element] = c.value;
        EXPECT_EQ(c.expected, m.IsIdentity(kVectorEpsilon)) << "element " << c.element << " = " << c.value;
        EXPECT_EQ(c.expected, CompareApproximately(m, identity, kVectorEpsilon));
    }
}

TEST(MathMatrix4x4f, ProjectionsAgreeWithGlm)
{
    MathTest::Random random(6);
    for (int i = 0; i < 100; ++i)
    {
        float fov = random.Range(10.0f, 150.0f);
        float aspect = random.Range(0.3f, 3.0f);
        float zNear = random.Range(0.01f, 1.0f);
        // Keeping the far plane at least 1 beyond the near one avoids a zero or tiny depth range,
        // by which the projections divide.
        float zFar = zNear + random.Range(1.0f, 1000.0f);

        Matrix4x4f perspective;
        perspective.SetPerspective(fov, aspect, zNear, zFar);
        ASSERT_LT(RelativeError(perspective, FromGlm(glm::perspective(fov * kDeg2Rad, aspect, zNear, zFar))), 1e-5f);
        // Element 11 puts -z into w and element 15 adds nothing, so the perspective divide depends
        // on the distance along -z alone.
        ASSERT_EQ(-1.0f, perspective[11]);
        ASSERT_EQ(0.0f, perspective[15]);

        // Cotangent of half the field of view: 90 degrees gives 1 / tan(45 degrees) = 1. No aspect
        // ratio is passed, so the reference uses 1.
        float cotangent = 1.0f / std::tan(fov * kDeg2Rad * 0.5f);
        Matrix4x4f cotan;
        cotan.SetPerspectiveCotan(cotangent, zNear, zFar);
        ASSERT_LT(RelativeError(cotan, FromGlm(glm::perspective(fov * kDeg2Rad, 1.0f, zNear, zFar))), 1e-5f);

        float left = random.Range(-5.0f, -0.1f), right = random.Range(0.1f, 5.0f);
        float bottom = random.Range(-5.0f, -0.1f), top = random.Range(0.1f, 5.0f);
        Matrix4x4f frustum;
        // SetFrustum takes top before bottom, while SetOrtho and glm take bottom first. Swapping
        // the two would flip the image vertically.
        frustum.SetFrustum(left, right, top, bottom, zNear, zFar);
        ASSERT_LT(RelativeError(frustum, FromGlm(glm::frustum(left, right, bottom, top, zNear, zFar))), 1e-5f);

        Matrix4x4f ortho;
        ortho.SetOrtho(left, right, bottom, top, zNear, zFar);
        ASSERT_LT(RelativeError(ortho, FromGlm(glm::ortho(left, right, bottom, top, zNear, zFar))), 1e-5f);
        ASSERT_EQ(1.0f, ortho[15]);
    }
}

TEST(MathMatrix4x4f, PerspectiveMapsNearAndFarToClipBounds)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 0.5f, 100.0f);
    Vector3f nearPoint, farPoint;
    // The view looks along -z, so points on the near and far planes have negative z. They must
    // land on depths -1 and +1.
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, -0.5f), nearPoint));
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, -100.0f), farPoint));
    EXPECT_NEAR(-1.0f, nearPoint.z, 1e-5f);
    EXPECT_NEAR(1.0f, farPoint.z, 1e-5f);
    Vector3f eye;
    // At the eye w = -z = 0, so there is nothing to divide by and the call must return false.
    EXPECT_FALSE(m.PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f), eye));
}

TEST(MathMatrix4x4f, StridedArrayTransformsKeepGaps)
{
    MathTest::Random random(7);
    Matrix4x4f m = random.Matrix(-2.0f, 2.0f);
    const size_t kCount = 9;
    // Strides are in bytes: 20 bytes are 5 floats and 16 bytes are 4, which is why the code below
    // indexes with i * 5 and i * 4.
    const size_t kInStride = 20, kOutStride = 16; // 8 and 4 bytes of other data per element
    std::vector<float> in(kCount * kInStride / 4);
    for (float& f : in)
        f = random.Range(-10.0f, 10.0f);
    // A transformed component is at most 3 * 2 * 10 + 2 = 62 in magnitude, so no result can be
    // mistaken for the gap value 99.
    const float kGap = 99.0f;

    std::vector<float> points(kCount * kOutStride / 4, kGap);
    std::vector<float> directions(kCount * kOutStride / 4, kGap);
    TransformPointArrayStrided(m, in.data(), kInStride, points.data(), kOutStride, kCount);
    TransformDirectionArrayStrided(m, in.data(), kInStride, directions.data(), kOutStride, kCount);
    std::vector<Vector3f> packedIn(kCount), packedOut(kCount);
    for (size_t i = 0; i < kCount; ++i)
        packedIn[i] = Vector3f(&in[i * 5]);
    TransformDirectionArray(m, packedIn.data(), packedOut.data(), kCount);

    for (size_t i = 0; i < kCount; ++i)
    {
        // With w = 1 the translation applies to points; with w = 0 below it drops out for
        // directions.
        glm::vec4 p = ToGlm(m) * glm::vec4(in[i * 5], in[i * 5 + 1], in[i * 5 + 2], 1.0f);
        glm::vec4 d = ToGlm(m) * glm::vec4(in[i * 5], in[i * 5 + 1], in[i * 5 + 2], 0.0f);
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_NEAR(p[k], points[i * 4 + k], 1e-4f);
            ASSERT_NEAR(d[k], directions[i * 4 + k], 1e-4f);
            // The packed and strided versions get the same inputs and must agree exactly, not just
            // within the tolerance.
            ASSERT_EQ(directions[i * 4 + k], packedOut[i][k]);
        }
        ASSERT_EQ(kGap, points[i * 4 + 3]);
        ASSERT_EQ(kGap, directions[i * 4 + 3]);
    }
}
}
