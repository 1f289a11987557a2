// The camera component: its stored form and consistency rules, registration in the render
// manager's lists, matrices behind the transform's notices, explicit matrices, the viewport, the
// rendering-path, HDR and intermediate-target decisions, conversions and the render-texture hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // Feeds a stored stream to an object through the binary reader. It runs the transfer alone;
    // the caller applies CheckConsistency itself when it wants the values brought into range.
    void ReadStream(Object& object, const std::vector<uint8_t>& bytes)
    {
        const uint8_t* block = bytes.data();
        // The whole stream is presented as one block, with block size and total size equal, so no
        // read crosses a block boundary. The cacher refers to the caller's bytes, which must stay
        // alive until the read ends.
        MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }

    // Turns the render manager's on-screen list into names, in list order. Cameras are matched by
    // address: one that is not listed yields no name, and a listed camera outside the array is
    // skipped, so a comparison checks both membership and order.
    std::vector<std::string> OnscreenOrder(const char* const* names, Camera* const* cameras, int count)
    {
        std::vector<std::string> order;
        for (RenderCamera* camera : GetRenderManager().GetOnscreenCameras())
            for (int i = 0; i < count; ++i)
                if (camera == cameras[i])
                    order.push_back(names[i]);
        return order;
    }

    class CameraTest : public testing::Test
    {
    protected:
        // The framework builds a new fixture for each test, so each starts with its own device,
        // screen and empty object list.
        CameraWorld m_World;
    };
}

TEST_F(CameraTest, StoredFormReadsBackThroughTheConsistencyRules)
{
    // Cameras on no game object: the stream then names none.
    Camera& stored = *static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Path 7 lies above the highest allowed, 3, and near 0.001 below the perspective minimum,
    // 0.01. They must come back as 3 and 0.01, while the in-range values set below must return
    // unchanged.
    stored.SetRenderingPath(7);
    stored.SetNear(0.001f);
    stored.SetFar(500.0f);
    stored.SetClearFlags(kClearSolidColor);
    stored.SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    stored.SetCullingMask(0x00FF00FFu);
    const std::vector<uint8_t> bytes = WriteObjectStream(stored, false);

    Camera& loaded = *static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateNormal));
    ReadStream(loaded, bytes);
    loaded.CheckConsistency();
    EXPECT_EQ(loaded.GetRenderingPath(), 3);
    EXPECT_FLOAT_EQ(loaded.GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(loaded.GetFar(), 500.0f);
    EXPECT_EQ(loaded.GetClearFlags(), uint32_t(kClearSolidColor));
    EXPECT_EQ(loaded.GetNormalizedViewportRect(), Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(loaded.GetCullingMask(), 0x00FF00FFu);

    // The older field name is accepted for the orthographic flag.
    const FieldRenameSet* renames = FindFieldRenames(GetFieldRenameTable(), "Camera", "orthographic");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("is ortho graphic"), 1u);
    // Neither camera was made through the world, so its destructor does not know them and the test
    // destroys them itself.
    DestroySingleObject(&stored);
    DestroySingleObject(&loaded);
}

TEST_F(CameraTest, ConsistencyClampsPathAndClipPlanes)
{
    struct Case
    {
        bool orthographic;
        int32_t path;
        float nearClip, farClip;
        int32_t expectedPath;
        float expectedNear, expectedFar;
    };
    // The rows cover both projections. Perspective raises near 0.001 to 0.01, while orthographic
    // keeps it and even accepts -5. Paths are held to -1 through 3, so 7 becomes 3 and -9 becomes
    // -1. A far plane in front of the near one is moved to near + 0.01: 0.3 and 0.2 give 0.31, -5
    // and -6 give -4.99.
    const Case cases[] = {
        { false, 7, 0.001f, 1000.0f, 3, 0.01f, 1000.0f },
        { true, -9, 0.001f, 1000.0f, -1, 0.001f, 1000.0f },
        { false, 1, 0.3f, 0.2f, 1, 0.3f, 0.31f },
        { true, 2, -5.0f, -6.0f, 2, -5.0f, -4.99f },
    };
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        // One camera serves all the rows, so each row sets all four inputs; a value kept from the
        // row before would change its result.
        camera.SetOrthographic(c.orthographic);
        camera.SetRenderingPath(c.path);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.CheckConsistency();
        EXPECT_EQ(camera.GetRenderingPath(), c.expectedPath);
        EXPECT_FLOAT_EQ(camera.GetNear(), c.expectedNear);
        EXPECT_NEAR(camera.GetFar(), c.expectedFar, 1e-5f);
    }
}

TEST_F(CameraTest, CamerasJoinTheListsByDepthAndMoveWithTheirTarget)
{
    // Created in the order 5, -1, 2, so a list that merely kept creation order would fail the
    // first check.
    Camera& back = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    Camera& front = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), -1.0f);
    Camera& middle = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    const char* names[] = { "back", "front", "middle" };
    Camera* cameras[] = { &back, &front, &middle };
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "front", "middle", "back" }));

    // A depth change re-sorts; disabling leaves the list, enabling joins again.
    front.SetDepth(9.0f);
    // Depth 9 now exceeds 5, which takes the former first camera to the end: 2, 5, 9.
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "middle", "back", "front" }));
    middle.SetEnabled(false);
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "back", "front" }));
    middle.SetEnabled(true);
    // The camera returns to its place by depth, 2 before 5, and is not appended at the end.
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "middle", "back", "front" }));

    // A camera aimed at a surface that is not the back buffer moves to the off-screen list; the
    // render textures' reset of that surface brings it back.
    RenderSurfaceBase surface {};
    // While the camera targets this surface its aspect comes from the surface's size: 128 / 64 =
    // 2.
    surface.width = 128;
    surface.height = 64;
    surface.isColor = true;
    RenderSurfaceHandle colors[1] = { &surface };
    back.SetTargetBuffers(colors, 1, nullptr, nullptr);
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "middle", "front" }));
    ASSERT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    EXPECT_FLOAT_EQ(back.GetAspect(), 2.0f);
    // The result counts the cameras that were reset, here just the one. The surface is a local
    // that the camera would outlive, so the camera must let go of it before the test returns.
    EXPECT_EQ(ResetCamerasTargetingSurface(&surface), 1);
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());
    EXPECT_EQ(OnscreenOrder(names, cameras, 3), (std::vector<std::string>{ "middle", "back", "front" }));
    // The aspect is worked out again from the 640x480 screen, giving 4/3 instead of the surface's
    // 2.
    EXPECT_FLOAT_EQ(back.GetAspect(), 640.0f / 480.0f);
}

TEST_F(CameraTest, ACameraFreedOnTheDeleteThreadLeavesTheRenderManagerWhenDestroyed)
{
    ASSERT_TRUE(CreateBatchDeleteThread());
    // Stops the thread however the test is left, including the early return of a failed ASSERT,
    // and before the fixture tears down the world.
    struct ThreadStop
    {
        ~ThreadStop() { ShutdownBatchDeleteThread(); }
    } stop;
    Camera& kept = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    Camera& moved = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    Camera& listed = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 3.0f);
    // A disabled camera rendered by hand is the current one without being listed, and keeps a
    // shadow map from the temporary pool.
    Camera& rendered = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    rendered.SetEnabled(false);
    // Together with the listed camera this covers both ways the render manager can hold a camera:
    // in a list, and as the current one.
    SetCurrentCamera(&rendered);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The temporary pool is asked for a real buffer below, so the capabilities are opened up:
    // render textures on, every format supported, and a size limit well above 64. The world's
    // destructor resets them.
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = 4096;
    for (bool& format : caps.supportsRenderTextureFormat)
        format = true;
    RenderBufferManager::InitializeClass();
    CachedShadowData shadow;
    shadow.shadowMap = GetRenderBufferManager().GetTempBuffer(64, 64, 1, 0, 0, kTempBufferReadWriteDefault, 1);
    ASSERT_NE(shadow.shadowMap, nullptr);
    // From here the camera's shadow table holds the buffer, and destroying the camera has to give
    // it back to the pool. The light object serves as the entry's key.
    rendered.GetLightShadowTable().Insert(shadow, &m_World.MakeObject("light", Vector3f(0.0f, 0.0f, 0.0f)));
    for (Camera* doomed : { &listed, &rendered })
    {
        // Taken while the camera is still alive, since the next two steps need the object and the
        // last one ends the camera.
        GameObject* gameObject = &doomed->GetGameObject();
        // The world must forget the object first, or its destructor would destroy it a second
        // time.
        m_World.objects.erase(std::find(m_World.objects.begin(), m_World.objects.end(), gameObject));
        DestroyObjectImmediately(gameObject);
    }
    // The delete thread only frees the memory: by now the render manager names neither, and the
    // first listed camera took over as the current one.
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), static_cast<RenderCamera*>(&kept));
    // The engine-level accessor must agree with the manager. The kept camera, at depth 1, sorts
    // ahead of the moved one at depth 2.
    EXPECT_EQ(GetCurrentCamera(), &kept);
    // Zero shows that the shadow map went back during the destroy call, without waiting for the
    // delete thread.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    // While it frees them, the main thread goes on changing the lists.
    for (int i = 0; i < 200; ++i)
    {
        // Disabling and enabling takes the camera out of the list and inserts it again, so both
        // operations run against the thread's work.
        moved.SetEnabled(false);
        moved.SetEnabled(true);
        // The depth alternates between 4 and 1, on either side of the other camera's 2, so each
        // change swaps the order. The last round, i = 199, is odd and leaves depth 1, which puts
        // this camera first in the check below.
        kept.SetDepth(i % 2 == 0 ? 4.0f : 1.0f);
    }
    // The thread has to finish before the final checks, so that they see the state after the
    // memory is gone.
    WaitForBatchDeleteIdle();
    const char* names[] = { "kept", "moved" };
    Camera* cameras[] = { &kept, &moved };
    EXPECT_EQ(OnscreenOrder(names, cameras, 2), (std::vector<std::string>{ "kept", "moved" }));
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 2u);
    // The kept camera is still the current one here. Clearing it, then emptying the pool before
    // removing its manager, leaves no global state from this test.
    SetCurrentCamera(nullptr);
    GetRenderBufferManager().Cleanup();
    RenderBufferManager::CleanupClass();
}

TEST_F(CameraTest, ACameraForAMissingDisplayDisablesItself)
{
    ASSERT_EQ(GetCameraDisplayCount(), 1) << "without a display manager there is the main display";
    // With no displays at all, even the camera's default display is missing, so joining the lists
    // fails while the camera is being created.
    SetCameraDisplayCount(0);
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_FALSE(camera.IsAddedToManager());
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty());
    // The count is global, so it is restored here for later tests too. The camera has cleared its
    // own enabled flag and must be switched on again explicitly.
    SetCameraDisplayCount(1);
    camera.SetEnabled(true);
    EXPECT_TRUE(camera.IsAddedToManager());
}

TEST_F(CameraTest, MatricesFollowTheTransformUnlessExplicit)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    Transform& transform = TransformOf(camera.GetGameObject());
    // A point in front of the camera (along its transform's +z) has negative view z.
    Vector3f inView = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(inView.z, -10.0f, 1e-5f);
    // Reading the matrix brought it up to date and cleared the dirty mark.
    EXPECT_FALSE(camera.IsWorldToCameraDirty());

    transform.SetPosition(Vector3f(0.0f, 0.0f, -4.0f));
    // The transform's notice only marks the matrix; it is recomputed by the next read, which then
    // sees the origin 4 in front instead of 10.
    EXPECT_TRUE(camera.IsWorldToCameraDirty());
    inView = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(inView.z, -4.0f, 1e-5f);
    // Scale is ignored by the view.
    transform.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    inView = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 1.0f, 0.0f));
    // If the scale of 3 reached the view, the point at height 1 would come out at 1/3.
    EXPECT_NEAR(inView.y, 1.0f, 1e-5f);

    // An explicit view survives moves and re-registration.
    Matrix4x4f explicitView;
    // This view is unlike anything the transform could give at the positions used here, so a
    // recomputation by any of the following steps would show.
    explicitView.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetWorldToCameraMatrix(explicitView);
    transform.SetPosition(Vector3f(50.0f, 0.0f, 0.0f));
    camera.SetEnabled(false);
    camera.SetEnabled(true);
    camera.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToCameraMatrix(), explicitView, 0.0f));

    // An explicit projection without oblique terms is also the non-oblique one; with them it is not.
    Matrix4x4f projection;
    // Field of view 30, aspect 2, near 1 and far 20 all differ from the camera's own values, so a
    // result taken from the camera instead of the matrix would be noticed.
    projection.SetPerspective(30.0f, 2.0f, 1.0f, 20.0f);
    camera.SetProjectionMatrix(projection);
    EXPECT_TRUE(CompareApproximately(camera.GetNonObliqueProjectionMatrix(), projection, 0.0f));
    // It has no off-diagonal terms: its own near distance, not the camera's.
    EXPECT_NEAR(camera.GetProjectionNear(), 1.0f, 1e-5f);
    // The view is applied first and the projection second, so the projection is the left factor.
    // Swapping them would give another matrix.
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToClipMatrix(), MultiplyMatrices4x4(projection, explicitView), 1e-6f));
    camera.SetFieldOfView(90.0f);
    // Changing the field of view to 90 must not rebuild a projection that was set explicitly.
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), projection, 0.0f));
}

// The billboard batches face the camera about to render: its pre-render step reads that camera's
// own axes, so a camera turned a quarter about y gives a tangent along -z.
TEST_F(CameraTest, BillboardsFaceTheCameraAboutToRender)
{
    // An existing manager is used when there is one, otherwise a local one that lasts for the
    // test. The pre-render step is static and takes only the camera, so its result is read back
    // from the manager's properties.
    BillboardBatchManager* manager = BillboardBatchManager::Get();
    BillboardBatchManager own;
    if (manager == nullptr)
        manager = &own;
    struct Row { float yawDegrees; Vector3f tangent; };
    // A yaw of a about y turns the camera's right axis into (cos a, 0, -sin a): 0 degrees gives
    // +x, 90 gives -z and 180 gives -x.
    const Row rows[] = { { 0.0f, Vector3f(1.0f, 0.0f, 0.0f) }, { 90.0f, Vector3f(0.0f, 0.0f, -1.0f) }, { 180.0f, Vector3f(-1.0f, 0.0f, 0.0f) } };
    for (const Row& row : rows)
    {
        // The camera stands away from the origin on purpose: the tangent is a direction, so the
        // position must not leak into it.
        Camera& camera = m_World.MakeCamera(Vector3f(3.0f, 1.0f, -10.0f));
        TransformOf(camera.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), row.yawDegrees * 3.14159265f / 180.0f));
        // Without clearing, a step that wrote nothing would pass on to this row the tangent of the
        // previous one.
        manager->GetProperties().Clear();
        BillboardBatchManager::OnCameraPreRender(camera);
        const float* tangent = manager->GetProperties().GetVector(MakePropertyName("_BillboardTangent"));
        ASSERT_NE(tangent, nullptr) << row.yawDegrees;
        EXPECT_NEAR(tangent[0], row.tangent.x, 1e-5f) << row.yawDegrees;
        EXPECT_NEAR(tangent[1], row.tangent.y, 1e-5f) << row.yawDegrees;
        EXPECT_NEAR(tangent[2], row.tangent.z, 1e-5f) << row.yawDegrees;
    }
}

TEST_F(CameraTest, ProjectionNearAndFarOfAnExplicitPlainProjection)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Matrix4x4f projection;
    // The camera itself stays perspective with near 0.3, so 2 and 40 can only come from this
    // matrix.
    projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 40.0f);
    camera.SetProjectionMatrix(projection);
    // An orthographic matrix has no off-diagonal terms: near and far come from it.
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 40.0f, 1e-3f);
    // Dropping the explicit matrix returns the query to the camera's own near distance, 0.3 by
    // default.
    camera.ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
}

TEST_F(CameraTest, ViewportRectIsClippedToTheTarget)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // The rectangle reaches to 1.5 on both axes. Clipping at 1 leaves the half from 0.5 to 1,
    // which is 320x240 pixels starting at (320, 240).
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(320.0f, 240.0f, 320.0f, 240.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 320.0f / 240.0f);
    EXPECT_TRUE(camera.IsValidToRender());

    struct Case
    {
        Rectf rect;
        bool valid;
    };
    // The first rectangle starts at the right edge and the second ends at the left one, so nothing
    // of either is on the target. The third is only 640 * 0.000001 = 0.00064 pixels wide. The last
    // keeps its part from 0 to 0.5 after clipping and can render.
    const Case cases[] = {
        { Rectf(1.0f, 0.0f, 0.5f, 1.0f), false },
        { Rectf(-1.0f, 0.0f, 1.0f, 1.0f), false },
        { Rectf(0.0f, 0.0f, 0.000001f, 1.0f), false },
        { Rectf(-0.5f, -0.5f, 1.0f, 1.0f), true },
    };
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.rect);
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.rect.x << " " << c.rect.width;
    }
    // The full rectangle comes back, so the failures below are due to the projection values alone.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    // This is less than the default near of 0.3. No consistency pass runs here, so the camera
    // keeps the reversed planes and has to refuse to render.
    camera.SetFar(0.2f);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetFar(100.0f);
    camera.SetFieldOfView(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
    // The field of view is still 0, but an orthographic projection does not use it, so the same
    // camera becomes valid.
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsValidToRender());
}

TEST_F(CameraTest, RenderingPathAndHDRFollowTheDeviceCaps)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    GraphicsCaps& caps = GetGraphicsCaps();
    ScopedQualityLevel quality;
    PlayerSettings playerSettings(kMemBaseObject);
    // The context holds the address of a local, so the slot is emptied at the end of the test
    // before the local goes away.
    SetManagerInContext(kPlayerSettingsSlot, &playerSettings);

    // -1 follows the player setting.
    playerSettings.m_MobileRenderingPath = 0;
    EXPECT_EQ(camera.CalculateRenderingPath(), 0);
    camera.SetRenderingPath(3);
    // Path 3 was asked for, but the device lacks what it needs, so the camera falls back to
    // forward, path 1.
    EXPECT_EQ(camera.CalculateRenderingPath(), 1);
    caps.hasDeferredShading = true;
    caps.hasRenderToTexture = true;
    EXPECT_EQ(camera.CalculateRenderingPath(), 3);
    // Even with the capabilities present, path 3 needs a perspective projection; orthographic
    // falls back to 1.
    camera.SetOrthographic(true);
    EXPECT_EQ(camera.CalculateRenderingPath(), 1);
    camera.SetOrthographic(false);
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // Element 2 lies off the diagonal, which makes an otherwise plain perspective count as
    // oblique. Path 3 then falls back to 1.
    oblique[2] = 0.25f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_EQ(camera.CalculateRenderingPath(), 1);
    // Removes the oblique matrix, so the next fallback can only come from the capabilities.
    camera.ResetProjectionMatrix();
    camera.SetRenderingPath(2);
    // Path 2 depends on a capability of its own: those that allowed path 3 are still on and do not
    // help.
    EXPECT_EQ(camera.CalculateRenderingPath(), 1);
    caps.hasDeferredRenderLoops = true;
    EXPECT_EQ(camera.CalculateRenderingPath(), 2);

    // HDR needs the flag, a supported format, and no forward anti-aliasing.
    EXPECT_FALSE(camera.IsHDRActive(1));
    camera.SetHDR(true);
    // With the default format off, HDR still becomes active once kRTFormatARGBHalf is supported,
    // so that format is enough by itself.
    caps.supportsRenderTextureFormat[kRTFormatDefault] = false;
    EXPECT_FALSE(camera.IsHDRActive(1));
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
    EXPECT_TRUE(camera.IsHDRActive(1));
    quality.Level().antiAliasing = 4;
    EXPECT_FALSE(camera.IsHDRActive(1));
    // The argument is the rendering path. Anti-aliasing of 4 rules out HDR for forward, path 1,
    // but not for path 3.
    EXPECT_TRUE(camera.IsHDRActive(3));

    // Intermediate targets: always for deferred; with multisampled targets and anti-aliasing not
    // for image filters; otherwise only for them.
    EXPECT_TRUE(camera.NeedsIntermediateTarget(3, false));
    // The second argument tells whether image filters are present. The level still has the
    // anti-aliasing of 4 set above, which matters once multisampled targets are switched on.
    EXPECT_FALSE(camera.NeedsIntermediateTarget(1, false));
    EXPECT_TRUE(camera.NeedsIntermediateTarget(1, true));
    caps.hasMSAARenderTargets = true;
    EXPECT_FALSE(camera.NeedsIntermediateTarget(1, true));
    // Skybox clears go through an intermediate unless the back buffer is multisampled.
    EXPECT_TRUE(camera.RendersDirectlyToBackBuffer(false));
    // Without anti-aliasing the back buffer is no longer multisampled, so the default skybox clear
    // now needs the intermediate target.
    quality.Level().antiAliasing = 0;
    EXPECT_FALSE(camera.RendersDirectlyToBackBuffer(false));
    camera.SetClearFlags(kClearDepthOnly);
    EXPECT_TRUE(camera.RendersDirectlyToBackBuffer(false));
    // Passing true forces the intermediate even though the depth-only clear alone would allow
    // direct rendering.
    EXPECT_FALSE(camera.RendersDirectlyToBackBuffer(true));
    SetManagerInContext(kPlayerSettingsSlot, nullptr);
}

TEST_F(CameraTest, ConversionsAndRays)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    // The world origin is 10 in front, at the centre of the screen.
    Vector3f screen = camera.WorldToScreenPoint(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(screen.x, 320.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 240.0f, 1e-3f);
    // The z of a screen point is the distance in front of the camera in world units, not a depth
    // between 0 and 1.
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    const Vector3f viewport = camera.WorldToViewportPoint(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    // A point off the centre on both axes, so that a swapped or mirrored axis would show when it
    // is converted back.
    const Vector3f world = camera.ViewportToWorldPoint(Vector3f(0.75f, 0.25f, 20.0f));
    const Vector3f back = camera.WorldToViewportPoint(world);
    EXPECT_NEAR(back.x, 0.75f, 1e-4f);
    EXPECT_NEAR(back.y, 0.25f, 1e-4f);
    EXPECT_NEAR(back.z, 20.0f, 1e-3f);

    const Ray perspective = camera.ScreenPointToRay(Vector3f(320.0f, 240.0f, 0.0f));
    // The ray starts on the near plane, not at the camera: -10 + 0.3 = -9.7.
    EXPECT_NEAR(perspective.origin.z, -10.0f + 0.3f, 1e-4f);
    EXPECT_NEAR(perspective.direction.z, 1.0f, 1e-5f);

    // Orthographic: through the centre, parallel to the forward axis, starting on the near plane.
    camera.SetOrthographic(true);
    // This is 45 degrees about y: the sine and cosine of the half angle, 22.5 degrees. The turned
    // axis keeps the checks from passing by being aligned with world z.
    TransformOf(camera.GetGameObject()).SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    const Ray ortho = camera.ScreenPointToRay(Vector3f(320.0f, 240.0f, 0.0f));
    const Vector3f forward = TransformOf(camera.GetGameObject()).TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    // Both vectors have length 1, so their dot product reaches 1 only when they point the same
    // way.
    EXPECT_NEAR(Dot(ortho.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(Dot(ortho.origin - camera.GetPosition(), forward), camera.GetNear(), 1e-4f);

    // An empty viewport cannot unproject: the ray falls back to the camera's position.
    m_World.screen.width = 0;
    const Ray fallback = camera.ScreenPointToRay(Vector3f(0.0f, 0.0f, 0.0f));
    // The camera is still turned by 45 degrees, where its forward z would be about 0.707. A z of
    // exactly 1 shows that the fallback direction is the fixed world +z.
    EXPECT_EQ(fallback.direction.z, 1.0f);
    EXPECT_NEAR(fallback.origin.z, -10.0f, 1e-5f);
}

TEST_F(CameraTest, RenderTextureHooksAnswerForTheCurrentCamera)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    RectInt rect;
    // No camera is current yet, so both hooks report false and their outputs are not to be read.
    EXPECT_FALSE(GetCurrentCameraPixelRect(rect));
    GrabPassCamera grab;
    EXPECT_FALSE(GetGrabPassCamera(grab));
    camera.SetNormalizedViewportRect(Rectf(0.1f, 0.0f, 0.5f, 0.5f));
    SetCurrentCamera(&camera);
    ASSERT_TRUE(GetCurrentCameraPixelRect(rect));
    // On the 640x480 screen 0.1 * 640 = 64, 0.5 * 640 = 320 and 0.5 * 480 = 240.
    EXPECT_EQ(rect.x, 64);
    EXPECT_EQ(rect.width, 320);
    EXPECT_EQ(rect.height, 240);
    ASSERT_TRUE(GetGrabPassCamera(grab));
    EXPECT_EQ(grab.viewport, camera.GetScreenViewportRect());
    // The current camera is global, so it is cleared before the world destroys the camera.
    SetCurrentCamera(nullptr);
}
