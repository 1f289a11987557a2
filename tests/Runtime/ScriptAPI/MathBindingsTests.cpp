// Tests of the Quaternion, Matrix4x4 and Bounds members that reach the engine, through their
// script wrappers, and the noise call: the cases as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Runtime/ScriptAPI/MathBindings.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ValueTypes.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace MathBindingsTest
{
    using namespace OrvixEngine;
    // The script class, not the engine's own of the same name.
    using OrvixEngine::Ray;

    // Compares each component separately and includes the limit itself, so a tolerance of 0 asks
    // for equal values. A NaN in either vector makes the result false.
    bool Near(Vector3 a, Vector3 b, float tolerance)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
    }

    // Tells -0 from +0, which the == operator treats as equal; the conjugate check below needs
    // that difference.
    bool SameBits(const void* a, const void* b, size_t size)
    {
        return std::memcmp(a, b, size) == 0;
    }

    TEST(MathBindingsTests, QuaternionCalls)
    {
        const Quaternion unitAxis = Quaternion::AngleAxis(90.0f, Vector3::Make(0, 0, 1));
        const Quaternion longAxis = Quaternion::AngleAxis(90.0f, Vector3::Make(0, 0, 2));
        EXPECT_TRUE(SameBits(&unitAxis, &longAxis, sizeof unitAxis)) << "the axis need not be unit length";
        // A zero axis has no direction to normalize, and the call answers with the identity
        // instead of NaN.
        const Quaternion none = Quaternion::AngleAxis(90.0f, Vector3::get_zero());
        EXPECT_EQ(none.w, 1.0f);
        EXPECT_EQ(none.z, 0.0f);

        const Quaternion inverse = Quaternion::Inverse(Quaternion::Make(0, 0, 0, 2));
        // The conjugate negates x, y and z, turning 0 into -0, and keeps w at 2. A true reciprocal
        // would have w = 0.5.
        const Quaternion expected = Quaternion::Make(-0.0f, -0.0f, -0.0f, 2.0f);
        EXPECT_TRUE(SameBits(&inverse, &expected, sizeof inverse)) << "the conjugate, not the reciprocal";

        EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Make(1, 0, 0), Vector3::Make(0, 0, -1), 1e-6f));
        // z is applied before x: (0, 1, 0) turns to (-1, 0, 0) about z, which x leaves alone.
        EXPECT_TRUE(Near(Quaternion::Euler(30, 0, 90) * Vector3::Make(0, 1, 0), Vector3::Make(-1, 0, 0), 1e-6f));

        struct EulerCase
        {
            Vector3 degrees;
            Vector3 expected;
        };
        // Angles come back from 0 upwards, so -90 about y returns as 270, while angles already in
        // that range return unchanged.
        const EulerCase cases[] = {
            {Vector3::Make(0, -90, 0), Vector3::Make(0, 270, 0)},
            {Vector3::Make(10, 20, 30), Vector3::Make(10, 20, 30)},
            {Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 0)},
        };
        for (const EulerCase& c : cases)
            EXPECT_TRUE(Near(Quaternion::Euler(c.degrees).get_eulerDegrees(), c.expected, 1e-3f)) << c.degrees.y;
        // Below magnitude 1e-5 the quaternion counts as the identity.
        EXPECT_TRUE(Near(Quaternion::Make(0, 1e-6f, 0, 0).get_eulerDegrees(), Vector3::get_zero(), 0.0f));
    }

    TEST(MathBindingsTests, MatrixCalls)
    {
        EXPECT_TRUE(Matrix4x4::get_identity().get_isIdentity());
        Matrix4x4 nearly = Matrix4x4::get_identity();
        // A single off-diagonal element of 2e-5 is already too far from zero for the matrix to
        // count as the identity.
        nearly.m12 = 2e-5f;
        EXPECT_FALSE(nearly.get_isIdentity());

        const Matrix4x4 zero = Matrix4x4::get_zero();
        // Starts out as the identity so that the zeros found afterwards must have been written by
        // Invert, even though it returned false.
        Matrix4x4 result = Matrix4x4::get_identity();
        EXPECT_FALSE(Matrix4x4::Invert(zero, result));
        EXPECT_TRUE(result == zero) << "a singular matrix inverts to zeros";
        EXPECT_TRUE(Matrix4x4::Inverse(zero) == zero);

        const Matrix4x4 trs = Matrix4x4::TRS(Vector3::Make(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3::Make(2, 2, 2));
        // Scale comes first, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), turns
        // about y to (0, 0, -2) and moves by (1, 2, 3) to (1, 2, 1).
        EXPECT_TRUE(Near(trs.MultiplyPoint(Vector3::Make(1, 0, 0)), Vector3::Make(1, 2, 1), 1e-5f));
        EXPECT_TRUE(trs.get_inverse() * trs == Matrix4x4::get_identity());
        Matrix4x4 inverted;
        EXPECT_TRUE(Matrix4x4::Invert(trs, inverted));
        // Feeds the previous result back through the inverse, which must return the starting
        // point.
        EXPECT_TRUE(Near(inverted.MultiplyPoint(Vector3::Make(1, 2, 1)), Vector3::Make(1, 0, 0), 1e-5f));
        // The first digit is the row and the second the column, so the x translation in m03 moves
        // to m30 when transposed.
        EXPECT_EQ(trs.get_transpose().m30, trs.m03);

        // The width of 4 gives m00 = 2 / 4 = 0.5, and the depth of 10 gives m22 = -2 / 10 = -0.2
        // and m23 = -11 / 10.
        const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
        EXPECT_EQ(ortho.m00, 0.5f);
        EXPECT_EQ(ortho.m22, -0.2f);
        EXPECT_EQ(ortho.m23, -(0.5f + 10.5f) / 10.0f);
        EXPECT_EQ(ortho.m33, 1.0f);

        // A 90 degree field of view gives m11 = 1 / tan(45 degrees) = 1, and the aspect of 2
        // halves that for m00. With near 1 and far 11, m22 is 12 / -10 = -1.2 and m23 is 22 / -10
        // = -2.2.
        const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 11);
        EXPECT_NEAR(perspective.m11, 1.0f, 1e-6f);
        EXPECT_NEAR(perspective.m00, 0.5f, 1e-6f);
        EXPECT_EQ(perspective.m22, -1.2f);
        EXPECT_EQ(perspective.m23, 2.0f * 1 * 11 / (1.0f - 11.0f));
        EXPECT_EQ(perspective.m32, -1.0f);
        EXPECT_EQ(perspective.m33, 0.0f);
    }

    TEST(MathBindingsTests, BoundsCalls)
    {
        // Make takes the centre and the full size, so this box runs from -1 to 1 on each axis.
        Bounds box = Bounds::Make(Vector3::get_zero(), Vector3::Make(2, 2, 2));
        EXPECT_TRUE(box.Contains(Vector3::Make(1, 0, 0))) << "faces are inside";
        EXPECT_FALSE(box.Contains(Vector3::Make(1.0001f, 0, 0)));
        // The nearest face is at x = 1, so the distance is 2 and its square 4. A point inside has
        // distance 0.
        EXPECT_EQ(box.SqrDistance(Vector3::Make(3, 0, 0)), 4.0f);
        EXPECT_EQ(box.SqrDistance(Vector3::Make(0.5f, 0, 0)), 0.0f);
        EXPECT_TRUE(box.ClosestPoint(Vector3::Make(3, 0, 0)) == Vector3::Make(1, 0, 0));
        const Vector3 inside = Vector3::Make(0.25f, -0.5f, 0);
        EXPECT_TRUE(box.ClosestPoint(inside) == inside);

        struct RayCase
        {
            Vector3 origin;
            Vector3 direction;
            bool hit;
            float distance;
        };
        // The distance runs along the ray to where it enters the box. From x = -5 the face at -1
        // is 4 away; from the centre that same face lies 1 behind the origin, so it is a hit at
        // -1.
        const RayCase cases[] = {
            {Vector3::get_zero(), Vector3::Make(1, 0, 0), true, -1.0f},   // from the centre: entered behind
            {Vector3::Make(-5, 0, 0), Vector3::Make(1, 0, 0), true, 4.0f},
            {Vector3::Make(5, 0, 0), Vector3::Make(1, 0, 0), false, 0.0f}, // the box is behind
            {Vector3::Make(-5, 3, 0), Vector3::Make(1, 0, 0), false, 0.0f},
        };
        for (const RayCase& c : cases)
        {
            float distance = 0.0f;
            EXPECT_EQ(box.IntersectRay(Ray::Make(c.origin, c.direction), distance), c.hit) << c.origin.x;
            // On a miss the distance is not checked, so callers should read it only after a true
            // result.
            if (c.hit)
            {
                EXPECT_EQ(distance, c.distance) << c.origin.x;
            }
        }
    }

    TEST(MathBindingsTests, PerlinNoiseCall)
    {
        using namespace OrvixEngine::InternalCalls;
        EXPECT_EQ(Tarmic::LookupInternalCall("OrvixEngine.Mathf::PerlinNoise"), reinterpret_cast<void*>(&MathBindings::MathfPerlinNoise));
        // The points cover whole, fractional and negative coordinates. The expected values have
        // six decimals, and the tolerance of 5e-7 is half a unit in the last one.
        const struct { float x, y, expected; } cases[] = {
            { 4.0f, 9.0f, 0.465273f }, { 0.5f, 0.5f, 0.296696f }, { -1.5f, 2.25f, 0.700689f } };
        for (const auto& c : cases)
            EXPECT_NEAR(OrvixEngine::Mathf::PerlinNoise(c.x, c.y), c.expected, 5e-7f) << c.x << ", " << c.y;
    }
}
