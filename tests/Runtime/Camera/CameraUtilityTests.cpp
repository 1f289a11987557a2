// The frustum helpers: plane extraction, projection and unprojection of points, pixel rounding,
// rectangle clipping, the half-texel offset and the saved-matrices scopes.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"

namespace
{
    // Compares the four numbers of a plane one by one with hand-written values. A point p is
    // inside when Dot(normal, p) + distance is 0 or more, so the signs matter: the same plane with
    // all four numbers negated faces outwards and fails here.
    void ExpectPlane(const Plane& plane, float x, float y, float z, float d)
    {
        EXPECT_NEAR(plane.normal.x, x, 1e-6f);
        EXPECT_NEAR(plane.normal.y, y, 1e-6f);
        EXPECT_NEAR(plane.normal.z, z, 1e-6f);
        EXPECT_NEAR(plane.distance, d, 1e-6f);
    }

    // A perspective camera at (1, 2, 3) looking down world -z, and its matrices.
    struct PerspectiveSetup
    {
        PerspectiveSetup(bool orthographic = false)
        {
            // The camera is not rotated, so its view matrix is just the opposite translation. A
            // point 5 units in front of it has world z = 3 - 5 = -2.
            cameraToWorld.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
            Matrix4x4f view;
            view.SetTranslate(Vector3f(-1.0f, -2.0f, -3.0f));
            Matrix4x4f projection;
            if (orthographic)
                projection.SetOrtho(-4.0f, 4.0f, -3.0f, 3.0f, 0.3f, 100.0f);
            else
                projection.SetPerspective(60.0f, 4.0f / 3.0f, 0.3f, 100.0f);
            // A point goes through the view first and the projection second, so the two factors
            // cannot be swapped.
            worldToClip = MultiplyMatrices4x4(projection, view);
            // EXPECT rather than ASSERT, because the fatal form returns from the function and does
            // not compile in a constructor. A singular matrix is reported, but the test goes on.
            EXPECT_TRUE(InvertMatrix4x4Full(worldToClip, clipToWorld));
        }

        Matrix4x4f cameraToWorld;
        Matrix4x4f worldToClip;
        Matrix4x4f clipToWorld;
        // 4:3, the same aspect as both projections: 4.0 / 3.0 for the perspective one, 8 by 6
        // units for the orthographic one.
        RectInt rect { 0, 0, 640, 480 };
    };
}

TEST(CameraUtilityTest, PlanesOfTheIdentityFaceInwardsInTheirFixedOrder)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Plane planes[kPlaneFrustumCount];
    ExtractProjectionPlanes(identity, planes);
    // This is x + 1 >= 0, the half space x >= -1. With the identity the six planes are the faces
    // of the cube from -1 to 1, and near is z >= -1, not z >= 0.
    ExpectPlane(planes[kPlaneLeft], 1, 0, 0, 1);
    ExpectPlane(planes[kPlaneRight], -1, 0, 0, 1);
    ExpectPlane(planes[kPlaneBottom], 0, 1, 0, 1);
    ExpectPlane(planes[kPlaneTop], 0, -1, 0, 1);
    ExpectPlane(planes[kPlaneNear], 0, 0, 1, 1);
    ExpectPlane(planes[kPlaneFar], 0, 0, -1, 1);

    // A perspective frustum: every plane normalized, the near plane at the near distance.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ExtractProjectionPlanes(projection, planes);
    // With a field of view of 90 degrees the left plane is x - z >= 0, whose normal (1, 0, -1) has
    // length 1.414 before it is normalized. Left at that length, GetDistanceToPoint would return
    // scaled values instead of distances.
    for (const Plane& plane : planes)
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, 1e-5f);
    EXPECT_NEAR(planes[kPlaneNear].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(planes[kPlaneFar].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -10.0f)), 0.0f, 1e-4f);
    // The two zero distances above hold for either facing, so this one checks the sign: the point
    // is 5 / 1.414 = 3.54 units inside the left plane.
    EXPECT_GT(planes[kPlaneLeft].GetDistanceToPoint(Vector3f(0.0f, 0.0f, -5.0f)), 0.0f);
}

TEST(CameraUtilityTest, ProjectAndUnprojectRoundTrip)
{
    for (bool orthographic : { false, true })
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        PerspectiveSetup s(orthographic);
        // x and y are pixels in the 640 by 480 rectangle. z is the distance in front of the camera
        // in world units, not a depth buffer value, and each one lies between the clip distances
        // 0.3 and 100.
        for (const Vector3f& screen : { Vector3f(320.0f, 240.0f, 5.0f), Vector3f(10.0f, 470.0f, 0.5f), Vector3f(600.0f, 30.0f, 80.0f) })
        {
            Vector3f world;
            ASSERT_TRUE(CameraUnProject(screen, s.cameraToWorld, s.clipToWorld, s.rect, world));
            Vector3f back;
            ASSERT_TRUE(CameraProject(world, s.cameraToWorld, s.worldToClip, s.rect, back));
            // The tolerances have different units: a hundredth of a pixel for x and y, a
            // thousandth of a world unit for z.
            EXPECT_NEAR(back.x, screen.x, 1e-2f);
            EXPECT_NEAR(back.y, screen.y, 1e-2f);
            EXPECT_NEAR(back.z, screen.z, 1e-3f);
        }
    }
}

TEST(CameraUtilityTest, ProjectionFailuresGiveZero)
{
    // The perspective setup is needed here: with an orthographic projection w is 1 for every
    // point, so the failing case could not occur.
    PerspectiveSetup s;
    // Starts away from 0, so that the zeros checked below must have been written by the failing
    // call.
    Vector3f out(9.0f, 9.0f, 9.0f);
    // In the camera's plane w is 0.
    EXPECT_FALSE(CameraProject(Vector3f(5.0f, 2.0f, 3.0f), s.cameraToWorld, s.worldToClip, s.rect, out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // Behind the camera: projected, with a negative distance.
    ASSERT_TRUE(CameraProject(Vector3f(1.0f, 2.0f, 10.0f), s.cameraToWorld, s.worldToClip, s.rect, out));
    // The point is at z = 10 and the camera at z = 3 looks towards -z, so the distance is -7. A
    // caller has to test the sign of z itself, as the return value is true on both sides of the
    // camera.
    EXPECT_LT(out.z, 0.0f);

    // An empty rectangle has no unprojection: it fails like w = 0 instead of dividing by zero.
    for (const RectInt& empty : { RectInt { 0, 0, 0, 480 }, RectInt { 0, 0, 640, 0 }, RectInt { 5, 5, 0, 0 } })
    {
        // Set again for each rectangle, otherwise the zeros of the previous case would satisfy the
        // checks.
        out = Vector3f(9.0f, 9.0f, 9.0f);
        // The round trip test unprojects this same point with the full rectangle, so only the
        // empty side can make the call fail. One side of 0 is enough.
        EXPECT_FALSE(CameraUnProject(Vector3f(320.0f, 240.0f, 5.0f), s.cameraToWorld, s.clipToWorld, empty, out));
        EXPECT_EQ(out.x, 0.0f);
        EXPECT_EQ(out.y, 0.0f);
        EXPECT_EQ(out.z, 0.0f);
        EXPECT_TRUE(std::isfinite(out.x));
    }
}

TEST(CameraUtilityTest, RoundRectToPixelsTruncates)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // Both edges get 0.5 added; then the near edge is floored, the far edge is truncated, and the
    // size is their difference. In the first case x = 10.4 gives 10 and the far edge 110.6 gives
    // 111, so the width is 101, although 100.2 alone would round to 100.
    const Case cases[] = {
        { Rectf(10.4f, 20.6f, 100.2f, 50.5f), RectInt { 10, 21, 101, 50 } },
        { Rectf(-1.7f, 0.0f, 3.0f, 1.0f), RectInt { -2, 0, 3, 1 } },
        // Halves round up: 0.5 to 1 and -0.5 to 0.
        { Rectf(0.5f, -0.5f, 1.0f, 1.0f), RectInt { 1, 0, 1, 1 } },
        // A far edge below 0 is truncated to 0, not floored to -1.
        { Rectf(-3.0f, -3.0f, 2.2f, 2.2f), RectInt { -3, -3, 3, 3 } },
    };
    for (const Case& c : cases)
    {
        const RectInt r = RoundRectToPixels(c.in);
        EXPECT_EQ(r.x, c.out.x) << c.in.x;
        EXPECT_EQ(r.y, c.out.y) << c.in.y;
        EXPECT_EQ(r.width, c.out.width) << c.in.x;
        EXPECT_EQ(r.height, c.out.height) << c.in.y;
    }
}

TEST(CameraUtilityTest, ClipRectToRect)
{
    // Spans 10 to 110 in x and 10 to 60 in y. The overlap with the other rectangle is 10 to 50 and
    // 20 to 60, which leaves 40 by 40.
    Rectf r(10.0f, 10.0f, 100.0f, 50.0f);
    ClipRectToRect(r, Rectf(0.0f, 20.0f, 50.0f, 100.0f));
    EXPECT_EQ(r, Rectf(10.0f, 20.0f, 40.0f, 40.0f));
    Rectf apart(0.0f, 0.0f, 5.0f, 5.0f);
    // The near edge becomes 10 and the far edge stays 5. The size of -5 is clamped to 0, so
    // rectangles that do not meet give an empty one at the larger origin.
    ClipRectToRect(apart, Rectf(10.0f, 10.0f, 5.0f, 5.0f));
    EXPECT_EQ(apart, Rectf(10.0f, 10.0f, 0.0f, 0.0f));
}

class CameraDeviceMatricesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps a plain pointer and does not delete the device: after SetGfxDevice it
        // is ended by DestroyGfxDevice in TearDown.
        m_Device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        ResetGraphicsCaps();
        InitBuiltinShaderParamNames();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        // The caps are global and a test here switches usesHalfTexelOffset on, which would
        // otherwise carry over into later tests.
        ResetGraphicsCaps();
    }
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(CameraDeviceMatricesTest, HalfTexelOffsetFollowsTheCapAndTheTarget)
{
    // The viewport size turns half a pixel into projection units: 0.5 / 200 = 0.0025 in x and 0.5
    // / 100 = 0.005 in y.
    m_Device->SetViewport(RectInt { 0, 0, 200, 100 });
    // Off: the plain 0..1 projection.
    SetupOrthoProjection01(-1.0f, 100.0f, 0, *m_Device);
    Matrix4x4f plain;
    plain.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m_Device->GetProjectionMatrix()[i], plain[i]);
    float x = 1.0f, y = 1.0f;
    GetHalfTexelOffset(*m_Device, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    // On with the back buffer as target: x shifts right by half a pixel, y the other way.
    GetGraphicsCaps().usesHalfTexelOffset = true;
    GetHalfTexelOffset(*m_Device, x, y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, -0.5f);
    SetupOrthoProjection01(-1.0f, 100.0f, 0, *m_Device);
    Matrix4x4f shifted;
    // The bounds move by 0.0025 to the right and by 0.005 down, while their width and height stay
    // 1.
    shifted.SetOrtho(0.0025f, 1.0025f, -0.005f, 0.995f, -1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m_Device->GetProjectionMatrix()[i], shifted[i], 1e-6f);
    // noHalfTexelOffset keeps the plain matrix.
    SetupOrthoProjection01(-1.0f, 100.0f, 1, *m_Device);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m_Device->GetProjectionMatrix()[i], plain[i]);

    // Pixel projections: flipY negates the y offset.
    Matrix4x4f m, flipped;
    OrthoFromPixelRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f), m);
    flipped = m;
    ApplyHalfTexelOffset(*m_Device, 0, m);
    ApplyHalfTexelOffset(*m_Device, 1, flipped);
    // Element 13 is the y translation and element 5 the y scale. The offsets of half a pixel have
    // opposite signs, so the translations end up one whole pixel apart, 2 / 100 = 0.02 in size for
    // a height of 100.
    EXPECT_NEAR(m[13] - flipped[13], 2.0f * 0.5f * m[5], 1e-6f);
}

TEST_F(CameraDeviceMatricesTest, SavedMatricesRestoreAndRefreshTheWorldClipPlanes)
{
    // The planes are read below by counting up from this index, so a wrong index ends the test
    // here.
    ASSERT_EQ(FindBuiltinVectorParam("orvix_CameraWorldClipPlanes0"), kBuiltinVecCameraWorldClipPlanes0);
    Matrix4x4f cameraView, cameraProjection;
    cameraView.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    cameraProjection.SetPerspective(60.0f, 1.0f, 0.5f, 50.0f);
    m_Device->SetViewMatrix(cameraView.GetPtr());
    m_Device->SetProjectionMatrix(cameraProjection);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    m_Device->SetWorldMatrix(world.GetPtr());
    {
        SavedDeviceMatrices saved(*m_Device);
        {
            SavedViewProjectionMatrices inner(*m_Device);
            SetupOrthoProjection01(-1.0f, 100.0f, 0, *m_Device);
        }
        // Set after the inner scope has ended, so only the outer one can bring the world matrix
        // back.
        Matrix4x4f other;
        other.SetIdentity();
        m_Device->SetWorldMatrix(other.GetPtr());
        // The outer scope ends with a pixel projection on the device. Planes that were not
        // computed again on restore would belong to this projection or the one before it.
        SetupPixelOrthoProjection(Rectf(0.0f, 0.0f, 64.0f, 64.0f), *m_Device, 1, 0);
    }
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(m_Device->GetViewMatrix()[i], cameraView[i]);
        EXPECT_FLOAT_EQ(m_Device->GetWorldMatrix()[i], world[i]);
    }
    Matrix4x4f deviceProjection, view;
    for (int i = 0; i < 16; ++i)
    {
        // The expected planes use the projection as the device holds it, not cameraProjection. The
        // world matrix stays out of the product: the planes are in world space, and its shift of 3
        // in x must not show in them.
        deviceProjection[i] = m_Device->GetDeviceProjectionMatrix()[i];
        view[i] = cameraView[i];
    }
    Plane expected[kPlaneFrustumCount];
    ExtractProjectionPlanes(MultiplyMatrices4x4(deviceProjection, view), expected);
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    for (int i = 0; i < kPlaneFrustumCount; ++i)
    {
        const Vector4f& v = values.GetVector(kBuiltinVecCameraWorldClipPlanes0 + i);
        EXPECT_NEAR(v.x, expected[i].normal.x, 1e-5f);
        EXPECT_NEAR(v.y, expected[i].normal.y, 1e-5f);
        EXPECT_NEAR(v.z, expected[i].normal.z, 1e-5f);
        EXPECT_NEAR(v.w, expected[i].distance, 1e-4f);
    }
}
