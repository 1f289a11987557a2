// Tests of the value types' script-side members: normalisation, approximate == against exact
// Equals, hashes, colour conversion, interpolation, matrix products and the geometry helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/ValueTypes.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace ValueTypesTest
{
    using namespace OrvixEngine;

    template<class T>
    TarmicObject* Box(const T& value)
    {
        return Tarmic::ValueBox(T::Class(), &value);
    }

    bool SameBits(float a, float b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    TarmicObject* RaisedBy(void (*action)())
    {
        return Tarmic::CatchAtBoundary(action);
    }

    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    TEST(ValueTypesTests, NormalisationGivesZeroAtOrBelowTheThreshold)
    {
        struct Case
        {
            Vector3 input;
            Vector3 expected;
        };
        const Case cases[] = {
            {Vector3::Make(0, 0, 0), Vector3::Make(0, 0, 0)},
            {Vector3::Make(1e-6f, 0, 0), Vector3::Make(0, 0, 0)},
            {Vector3::Make(1e-5f, 0, 0), Vector3::Make(0, 0, 0)}, // the test is strictly greater
            {Vector3::Make(3, 4, 0), Vector3::Make(0.6f, 0.8f, 0)},
            {Vector3::Make(0, 0, -2), Vector3::Make(0, 0, -1)},
        };
        for (const Case& c : cases)
        {
            const Vector3 normal = Vector3::Normalize(c.input);
            EXPECT_TRUE(SameBits(normal.x, c.expected.x) && SameBits(normal.y, c.expected.y) && SameBits(normal.z, c.expected.z))
                << c.input.x << " " << c.input.y << " " << c.input.z;
        }
        Vector2 v = Vector2::Make(3, 4);
        const Vector2 copy = v.get_normalized();
        EXPECT_EQ(v.x, 3.0f) << "normalized leaves the value alone";
        v.Normalize();
        EXPECT_FLOAT_EQ(v.x, 0.6f);
        EXPECT_FLOAT_EQ(copy.y, 0.8f);
        EXPECT_EQ(Vector2::Make(1e-6f, 0).get_normalized().x, 0.0f);
    }

    TEST(ValueTypesTests, EqualityIsApproximateWhileEqualsIsExact)
    {
        const Vector3 a = Vector3::Make(1, 2, 3);
        const Vector3 b = Vector3::Make(1, 2, 3.000001f);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a != b);
        Vector3 self = a;
        EXPECT_FALSE(self.Equals(Box(b)));
        EXPECT_TRUE(self.Equals(Box(a)));
        // Only a boxed value of the very same type counts.
        EXPECT_FALSE(self.Equals(Box(Vector4::Make(1, 2, 3, 0))));
        EXPECT_FALSE(self.Equals(nullptr));

        // NaN: neither == nor !=, even to itself, yet Equals of an identical copy holds.
        Vector3 withNaN = Vector3::Make(kNaN, 0, 0);
        EXPECT_FALSE(withNaN == withNaN);
        EXPECT_FALSE(withNaN != withNaN);
        EXPECT_TRUE(withNaN.Equals(Box(withNaN)));

        EXPECT_TRUE(Vector2::Make(1, 1) != Vector2::Make(1, 1.0001f));
        EXPECT_TRUE(Vector4::Make(1, 2, 3, 4) == Vector4::Make(1, 2, 3, 4.000001f));
        Rect rect = Rect::Make(0, 0, 10, 10);
        EXPECT_FALSE(rect == Rect::Make(0, 0, 10, 10.000001f)) << "Rect compares exactly";
        EXPECT_TRUE(rect.Equals(Box(Rect::Make(0, 0, 10, 10))));
    }

    TEST(ValueTypesTests, HashesMixComponentBitPatterns)
    {
        Vector3 unitX = Vector3::Make(1, 0, 0);
        EXPECT_EQ(unitX.GetHashCode(), 1065353216);
        Vector2 v2 = Vector2::Make(0, 1);
        EXPECT_EQ(v2.GetHashCode(), static_cast<int32_t>(1065353216u << 2));
        // Right shifts are arithmetic: a negative component spreads its sign.
        Vector3 negativeZ = Vector3::Make(0, 0, -2);
        EXPECT_EQ(negativeZ.GetHashCode(), ValueMath::FloatHash(-2.0f) >> 2);
        Vector4 v4 = Vector4::Make(0, 0, 0, -1);
        Color colour = Color::Make(0, 0, 0, -1);
        EXPECT_EQ(v4.GetHashCode(), ValueMath::FloatHash(-1.0f) >> 1);
        EXPECT_EQ(colour.GetHashCode(), v4.GetHashCode());
        // Rect mixes width second and y third.
        Rect rect = Rect::Make(0, 1, 2, 0);
        EXPECT_EQ(rect.GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(ValueMath::FloatHash(2.0f)) << 2) ^ (ValueMath::FloatHash(1.0f) >> 2));
        // Boxed values hash through the override.
        EXPECT_EQ(Tarmic::ObjectCallGetHashCode(Box(unitX)), 1065353216);
    }

    TEST(ValueTypesTests, ColourConversions)
    {
        struct Case
        {
            Color colour;
            uint8_t r, g, b, a;
        };
        const Case cases[] = {
            {Color::Make(1.5f, -0.2f, 0.5f, 1.0f), 255, 0, 127, 255},
            {Color::Make(0.999f, 1.0f, 0.0f, kNaN), 254, 255, 0, 0},
        };
        for (const Case& c : cases)
        {
            const Color32 bytes = Color32::FromColor(c.colour);
            EXPECT_EQ(bytes.r, c.r);
            EXPECT_EQ(bytes.g, c.g);
            EXPECT_EQ(bytes.b, c.b);
            EXPECT_EQ(bytes.a, c.a);
        }
        const Color back = Color32::Make(255, 0, 51, 255).ToColor();
        EXPECT_EQ(back.r, 1.0f);
        EXPECT_EQ(back.b, 51 / 255.0f);
        EXPECT_EQ(Color::get_yellow().g, 0.921568632f);
        const Color scaled = Color::get_white() * 0.5f;
        EXPECT_EQ(scaled.a, 0.5f) << "alpha is scaled too";
    }

    TEST(ValueTypesTests, InterpolationClampsT)
    {
        const Vector3 a = Vector3::Make(0, 0, 0);
        const Vector3 b = Vector3::Make(2, 4, 8);
        EXPECT_EQ(Vector3::Lerp(a, b, 2.0f).z, 8.0f);
        EXPECT_EQ(Vector3::Lerp(a, b, -1.0f).z, 0.0f);
        EXPECT_EQ(Vector3::Lerp(a, b, 0.25f).y, 1.0f);
        EXPECT_EQ(Color::Lerp(Color::get_black(), Color::get_white(), 3.0f).r, 1.0f);
        EXPECT_EQ(Vector2::Angle(Vector2::Make(1, 0), Vector2::Make(1, 0)), 0.0f);
        EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Make(1, 0), Vector2::Make(-1, 0)), 180.0f);
        EXPECT_EQ(Vector3::Min(Vector3::Make(1, 5, 0), Vector3::Make(2, 3, 0)).y, 3.0f);
        EXPECT_TRUE(SameBits((-Vector3::Make(0, 1, 2)).x, -0.0f)) << "unary minus flips the sign bit";
    }

    TEST(ValueTypesTests, IndexersRaiseOutsideTheirRange)
    {
        Vector3 v = Vector3::Make(1, 2, 3);
        EXPECT_EQ(v.get_Item(2), 3.0f);
        v.set_Item(1, 9.0f);
        EXPECT_EQ(v.y, 9.0f);
        void (*const badIndices[])() = {
            [] { Vector2::Make(0, 0).get_Item(2); },
            [] { Vector3::get_zero().get_Item(-1); },
            [] { Vector4::get_zero().set_Item(4, 1.0f); },
            [] { Matrix4x4::get_identity().get_Item(16); },
        };
        for (auto action : badIndices)
        {
            TarmicObject* raised = RaisedBy(action);
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->m_Class, System::IndexOutOfRangeException::Class());
            EXPECT_NE(Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)), "");
        }
    }

    TEST(ValueTypesTests, QuaternionProductsAndRotation)
    {
        // 90 degrees about y.
        const float s = std::sqrt(0.5f);
        const Quaternion yaw = Quaternion::Make(0, s, 0, s);
        const Vector3 turned = yaw * Vector3::Make(1, 0, 0);
        EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
        EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
        const Quaternion twice = yaw * yaw;
        EXPECT_NEAR(twice.y, 1.0f, 1e-6f);
        EXPECT_NEAR(twice.w, 0.0f, 1e-6f);
        // Not normalised first: a doubled quaternion scales as its matrix would.
        const Vector3 scaled = Quaternion::Make(0, 0, 0, 2) * Vector3::Make(1, 0, 0);
        EXPECT_EQ(scaled.x, 1.0f);
        EXPECT_FALSE(yaw != yaw);
        EXPECT_TRUE(yaw != Quaternion::get_identity());
    }

    TEST(ValueTypesTests, MatrixRowsColumnsProductsAndEquality)
    {
        Matrix4x4 m = Matrix4x4::get_identity();
        m.SetColumn(3, Vector4::Make(5, 6, 7, 1));
        EXPECT_EQ(m.Get(0, 3), 5.0f);
        EXPECT_EQ(m.GetRow(1).w, 6.0f);
        const Vector3 point = m.MultiplyPoint(Vector3::Make(1, 1, 1));
        EXPECT_EQ(point.x, 6.0f);
        EXPECT_EQ(m.MultiplyVector(Vector3::Make(1, 1, 1)).x, 1.0f);
        EXPECT_EQ(m.MultiplyPointAffine(Vector3::Make(0, 0, 0)).z, 7.0f);
        const Matrix4x4 product = m * Matrix4x4::Scale(Vector3::Make(2, 3, 4));
        EXPECT_EQ(product.Get(1, 1), 3.0f);
        EXPECT_EQ(product.Get(2, 3), 7.0f);
        EXPECT_EQ((m * Vector4::Make(0, 0, 0, 2)).x, 10.0f);

        // A projection with w' = 0 gives infinities.
        Matrix4x4 projection = Matrix4x4::get_zero();
        projection.m00 = 1.0f;
        EXPECT_TRUE(std::isinf(projection.MultiplyPoint(Vector3::Make(1, 0, 0)).x));

        Matrix4x4 near = m;
        near.m03 += 1e-6f;
        EXPECT_TRUE(near == m);
        EXPECT_FALSE(near.Equals(Box(m)));
        EXPECT_TRUE(m.Equals(Box(m)));
    }

    TEST(ValueTypesTests, BoundsCornersAndRayAndPlane)
    {
        Bounds box = Bounds::Make(Vector3::get_zero(), Vector3::Make(2, 2, 2));
        box.set_min(Vector3::Make(-3, -1, -1));
        EXPECT_TRUE(box.get_max() == Vector3::Make(1, 1, 1));
        EXPECT_TRUE(box.get_center() == Vector3::Make(-1, 0, 0));
        box.GrowToInclude(Vector3::Make(0, 5, 0));
        EXPECT_EQ(box.get_max().y, 5.0f);
        box.Expand(2.0f);
        EXPECT_EQ(box.get_extents().x, 3.0f);
        EXPECT_TRUE(Bounds::Make(Vector3::get_zero(), Vector3::get_one()).Intersects(Bounds::Make(Vector3::Make(1, 0, 0), Vector3::get_one())));

        const Ray ray = Ray::Make(Vector3::get_zero(), Vector3::Make(0, 0, 4e-6f));
        EXPECT_EQ(ray.get_direction().z, 0.0f) << "the constructor normalises";
        EXPECT_EQ(Ray::Make(Vector3::get_zero(), Vector3::Make(0, 0, 4)).GetPoint(2).z, 2.0f);

        // The distance is taken with the normal as passed, so this plane lies at y = 2, not y = 1.
        const Plane ground = Plane::Make(Vector3::Make(0, 2, 0), Vector3::Make(0, 1, 0));
        EXPECT_EQ(ground.get_distance(), -2.0f);
        float enter = 99.0f;
        EXPECT_FALSE(ground.Raycast(Ray::Make(Vector3::Make(0, 5, 0), Vector3::Make(1, 0, 0)), enter));
        EXPECT_EQ(enter, 0.0f);
        EXPECT_FALSE(ground.Raycast(Ray::Make(Vector3::Make(0, 5, 0), Vector3::Make(0, 1, 0)), enter));
        EXPECT_LT(enter, 0.0f);
        EXPECT_TRUE(ground.Raycast(Ray::Make(Vector3::Make(0, 5, 0), Vector3::Make(0, -1, 0)), enter));
        EXPECT_EQ(enter, 3.0f);
    }

    TEST(ValueTypesTests, RectIsHalfOpen)
    {
        const Rect rect = Rect::Make(0, 0, 10, 10);
        EXPECT_TRUE(rect.Contains(Vector2::Make(0, 0)));
        EXPECT_FALSE(rect.Contains(Vector2::Make(10, 5)));
        EXPECT_FALSE(Rect::Make(0, 0, -5, 5).Contains(Vector2::Make(-1, 1)));
        EXPECT_TRUE(rect.Overlaps(Rect::Make(9, 9, 5, 5)));
        EXPECT_FALSE(rect.Overlaps(Rect::Make(10, 0, 5, 5)));
        EXPECT_EQ(Rect::FromMinMax(1, 2, 4, 8).get_height(), 6.0f);
        EXPECT_EQ(rect.get_center().x, 5.0f);
    }

    TEST(ValueTypesTests, ToStringFormatsEachComponent)
    {
        Vector3 v = Vector3::Make(1, 2.3f, -3);
        EXPECT_EQ(Tarmic::StringToUTF8(v.ToString()), "(1.0, 2.3, -3.0)");
        EXPECT_EQ(Tarmic::StringToUTF8(v.ToString(Tarmic::StringNewUTF8("F2"))), "(1.00, 2.30, -3.00)");
        Color32 bytes = Color32::Make(1, 2, 3, 4);
        EXPECT_EQ(Tarmic::StringToUTF8(bytes.ToString()), "RGBA(1, 2, 3, 4)");
        // Boxed values reach the override.
        EXPECT_EQ(Tarmic::StringToUTF8(Tarmic::ObjectCallToString(Box(Vector2::Make(0.5f, 1)))), "(0.5, 1.0)");
    }
}
