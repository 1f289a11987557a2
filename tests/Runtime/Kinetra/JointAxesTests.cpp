// Tests of the joint conversions between local rotations and axes values: the frame-less form, the
// three tangent parametrisations with signs and limits, the Euler form and its branches, the angle
// wrap, round trips and the twist restriction; and the polynomial trigonometry they rest on.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/JointAxes.h"
#include "Runtime/Kinetra/Math/TrigApprox.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"

using namespace kinetra;
using kinetra::test::ExpectNear4;
using kinetra::test::ExpectSameRotation;

namespace
{
    float4 AxisAngle(int axis, float angle)
    {
        const float s = std::sin(angle * 0.5f);
        return float4(axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, std::cos(angle * 0.5f));
    }

    float Lane(const float4& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

    // One node with one frame (or none).
    struct JointFixture : public ::testing::Test
    {
        memory::KinetraAllocator allocator{ kMemAnimation };
        Skeleton* skeleton = nullptr;
        SkeletonPose* pose = nullptr;

        void SetUp() override
        {
            skeleton = CreateSkeleton(1, 1, allocator);
            skeleton->m_Node[0].m_AxesId = 0;
            pose = CreateSkeletonPose(*skeleton, allocator);
        }
        void TearDown() override
        {
            DestroySkeletonPose(pose, allocator);
            DestroySkeleton(skeleton, allocator);
        }
        Axes& axes() { return skeleton->m_AxesArray[0]; }
        void SetFrame(uint32_t type, const float4& min, const float4& max)
        {
            axes().m_Type = type;
            axes().m_Limit.m_Min = min;
            axes().m_Limit.m_Max = max;
        }
        float4 ToAxes(const float4& q)
        {
            pose->m_X[0].q = q;
            return RotationToAxes(*skeleton, *pose, 0);
        }
        float4 ToRotation(const float4& v)
        {
            AxesToRotation(*skeleton, *pose, v, 0);
            return pose->m_X[0].q;
        }
    };
}

TEST(TrigApproxTest, TheApproximationsStayNearTheLibraryFunctions)
{
    for (float h = -6.0f; h <= 6.0f; h += 0.37f)
    {
        EXPECT_NEAR(math::SinApprox(h), std::sin(h), 4e-4f) << h;
        EXPECT_NEAR(math::CosApprox(h), std::cos(h), 4e-4f) << h;
        EXPECT_NEAR(math::Atan2Approx(std::sin(h), std::cos(h)), std::atan2(std::sin(h), std::cos(h)), 6e-3f) << h;
    }
    for (float s = -1.0f; s <= 1.0f; s += 0.125f)
        EXPECT_NEAR(math::AsinApprox(s), std::asin(s), 1e-3f) << s;
    // Rounding to the nearest integer takes ties to even.
    for (float x : { 0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49999997f, 3.7f, -3.7f, 8388607.5f, 5e6f + 0.5f, 1e9f, -1e9f })
        EXPECT_EQ(math::Nearest(x), std::nearbyint(x)) << x;
    // The power: 0 and 1 exactly at the ends, the value the limb solver's 0.6 weight uses between.
    EXPECT_EQ(math::Pow4Approx(0.0f), 0.0f);
    EXPECT_EQ(math::Pow4Approx(1.0f), 1.0f);
    EXPECT_NEAR(math::Pow4Approx(0.4f), 0.025669f, 2e-6f);
    EXPECT_NEAR(math::Pow4Approx(0.5f), 0.0625f, 1e-3f);
}

TEST_F(JointFixture, ANodeWithoutAFrameUsesTheTangentsOfItsQuaternion)
{
    skeleton->m_Node[0].m_AxesId = -1;
    const float4 q(0.1f, 0.2f, 0.3f, 0.9f);
    ExpectNear4(ToAxes(q), float4(0.1111f, 0.2222f, 0.3333f, 0.0f), 1e-4f);
    ExpectNear4(ToRotation(ToAxes(q)), math::QuatNormalize(q), 1e-6f);
    // A frame index the skeleton lacks counts as no frame.
    skeleton->m_Node[0].m_AxesId = 5;
    ExpectNear4(ToAxes(q), float4(0.1111f, 0.2222f, 0.3333f, 0.0f), 1e-4f);
}

TEST_F(JointFixture, TangentTypesGiveTheAngleInItsComponentWithSigns)
{
    for (uint32_t type : { 0u, 1u, 2u })
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " axis " << axis);
            SetFrame(type, float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
            axes().m_Sgn = float4(1, 1, 1, 1);
            const float4 v = ToAxes(AxisAngle(axis, 0.3f));
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(Lane(v, i), i == axis ? 0.3f : 0.0f, 1e-5f);
            EXPECT_EQ(v.w, 0.0f);
            // A negative sign (here -0, its sign bit alone) turns the component over.
            axes().m_Sgn = float4(axis == 0 ? -0.0f : 1.0f, axis == 1 ? -2.0f : 1.0f, axis == 2 ? -0.5f : 1.0f, 1.0f);
            EXPECT_NEAR(Lane(ToAxes(AxisAngle(axis, 0.3f)), axis), -0.3f, 1e-5f);
            ExpectSameRotation(ToRotation(ToAxes(AxisAngle(axis, 0.3f))), AxisAngle(axis, 0.3f), 2e-4f);
        }
    }
}

TEST_F(JointFixture, LimitsScaleEachSideAndZeroOrWrongSignedLimits)
{
    struct Case
    {
        float min, max, angle, expected;
    };
    const Case cases[] = {
        { -2.0f, 0.5f, -1.0f, -0.5f },
        { -2.0f, 0.5f, 0.25f, 0.5f },
        { -2.0f, 0.0f, 0.25f, 0.0f },
        { -2.0f, -0.3f, 0.25f, 0.25f },
        { 0.0f, 1.0f, -0.4f, 0.0f },
        { 0.7f, 1.0f, -0.4f, -0.4f },
    };
    for (const Case& c : cases)
    {
        SetFrame(0, float4(c.min, -1, -1, 0), float4(c.max, 1, 1, 0));
        EXPECT_NEAR(ToAxes(AxisAngle(0, c.angle)).x, c.expected, 1e-5f) << c.min << " " << c.max << " " << c.angle;
    }
}

TEST_F(JointFixture, EulerFramesUseTheApproximateArcTangentAndItsPoleBranches)
{
    SetFrame(3, float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
    EXPECT_NEAR(ToAxes(AxisAngle(0, 0.3f)).x, 0.2946f, 1e-4f);
    axes().m_Sgn = float4(-1, -1, -1, 1);
    EXPECT_NEAR(ToAxes(AxisAngle(0, 0.3f)).x, 0.2946f, 1e-4f) << "signs do not act on Euler frames";
    const float4 pole = ToAxes(AxisAngle(1, -1.5707964f));
    EXPECT_EQ(pole.y, -1.5707964f);
    EXPECT_EQ(pole.z, 0.0f);
    // Values to rotation reads the values as the angles themselves (Z·Y·X).
    const float4 v(0.2f, -0.3f, 0.4f, 0.0f);
    const float4 expected = math::QuatMul(math::QuatMul(AxisAngle(2, 0.4f), AxisAngle(1, -0.3f)), AxisAngle(0, 0.2f));
    ExpectSameRotation(ToRotation(v), expected, 4e-4f);
}

TEST_F(JointFixture, ValuesRoundTripThroughBothConversionsForEveryType)
{
    // Within the accuracy of the polynomial sine and cosine for the tangent types (about 2e-4 radian,
    // over the limit), of the approximate arc tangent and arc sine for the Euler type, which reads
    // the values as the angles themselves and so round-trips with limits of -1 and 1 only.
    struct Case
    {
        uint32_t type;
        float tolerance;
    };
    const Case cases[] = { { 0, 8e-4f }, { 1, 8e-4f }, { 2, 8e-4f }, { 3, 1.2e-2f } };
    const float4 pre = math::QuatNormalize(float4(0.1f, -0.2f, 0.3f, 0.9f));
    const float4 post = math::QuatNormalize(float4(-0.3f, 0.1f, 0.2f, 0.8f));
    for (const Case& c : cases)
    {
        if (c.type == 3)
            SetFrame(c.type, float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
        else
            SetFrame(c.type, float4(-1.5f, -1, -0.5f, 0), float4(1.5f, 1, 2, 0));
        axes().m_PreQ = pre;
        axes().m_PostQ = post;
        axes().m_Sgn = float4(1, -1, 1, 1);
        for (const float4& v : { float4(0.2f, -0.3f, 0.4f, 0), float4(-0.6f, 0.5f, -0.9f, 0), float4(0.0f, 0.0f, 0.0f, 0) })
        {
            const float4 back = ToAxes(ToRotation(v));
            ExpectNear4(back, v, c.tolerance, "values there and back");
            const float4 q = pose->m_X[0].q;
            ExpectSameRotation(ToRotation(back), q, c.type == 3 ? 1e-2f : 4e-4f, "rotation there and back");
        }
    }
}

TEST_F(JointFixture, ValuesBeyondTheLimitRangeWrapTheirAngle)
{
    SetFrame(0, float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
    // 5 radians is the same turn as 5 - 2π.
    ExpectSameRotation(ToRotation(float4(5.0f, 0, 0, 0)), AxisAngle(0, 5.0f - 6.2831855f), 5e-4f);
    EXPECT_NEAR(ToAxes(ToRotation(float4(5.0f, 0, 0, 0))).x, 5.0f - 6.2831855f, 5e-4f);
}

TEST_F(JointFixture, RestrictToTwistKeepsOnlyTheTurnAboutTheTwistAxis)
{
    SetFrame(0, float4(-1, -1, -1, 0), float4(1, 1, 1, 0));
    float4 swing = AxisAngle(1, 0.7f);
    RestrictToTwist(*skeleton, math::QuatIdentity(), swing, 0);
    ExpectNear4(swing, math::QuatIdentity(), 1e-6f);
    float4 twist = AxisAngle(0, 0.7f);
    RestrictToTwist(*skeleton, math::QuatIdentity(), twist, 0);
    ExpectNear4(twist, AxisAngle(0, 0.7f), 1e-6f);
    // Swing and twist from a reference: the reference's swing stays, the twist of the change is kept.
    const float4 reference = AxisAngle(2, 0.4f);
    float4 q = math::QuatMul(reference, math::QuatMul(AxisAngle(1, 0.5f), AxisAngle(0, 0.3f)));
    RestrictToTwist(*skeleton, reference, q, 0);
    const float4 change = math::QuatMul(math::QuatConj(reference), q);
    EXPECT_NEAR(change.y, 0.0f, 1e-6f);
    EXPECT_NEAR(change.z, 0.0f, 1e-6f);
    // A twist axis turned by the post rotation: the twist about the turned axis is kept.
    axes().m_PostQ = AxisAngle(2, 1.5707964f);
    float4 aboutY = AxisAngle(1, 0.6f);
    RestrictToTwist(*skeleton, math::QuatIdentity(), aboutY, 0);
    ExpectNear4(aboutY, AxisAngle(1, 0.6f), 1e-6f);
    // A node without a frame keeps its rotation.
    skeleton->m_Node[0].m_AxesId = -1;
    float4 kept = AxisAngle(1, 0.7f);
    RestrictToTwist(*skeleton, math::QuatIdentity(), kept, 0);
    ExpectNear4(kept, AxisAngle(1, 0.7f), 0.0f);
}
