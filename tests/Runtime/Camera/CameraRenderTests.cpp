// Tests of a camera's render sequence on the recording device: the two recursion texts, the
// built-in camera values, depth-texture temporaries handed back after the render, the paths that
// draw through the forward loop for now (said once), and the cube-map render's errors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The trace callbacks are lambdas without captures, so they reach the camera and the message
    // list through these two variables. SetUp resets both for each test.
    Camera* s_RenderCamera = nullptr;
    std::vector<std::string> s_RenderMessages;

    class CameraRenderTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The world comes first, since the camera is made in it; TearDown destroys the world
            // before it unregisters the render paths.
            world = std::make_unique<CameraWorld>();
            RegisterRenderPaths();
            camera = &world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
            s_RenderCamera = camera;
            s_RenderMessages.clear();
        }
        void TearDown() override
        {
            // The hooks go first, so that nothing done while the world is torn down can call into
            // a test's lambda.
            SetCameraMessageTrace(nullptr);
            SetFrameTraceRecorder(nullptr);
            world.reset();
            UnregisterRenderPaths();
            s_RenderCamera = nullptr;
        }

        std::unique_ptr<CameraWorld> world;
        Camera* camera = nullptr;
    };
}

TEST_F(CameraRenderTest, RecursiveCullAndRenderAreRefusedAndTheOuterOnesFinish)
{
    // A cull from inside the camera's own "OnPreCull", and a render from inside "OnPreRender".
    SetCameraMessageTrace([](const char* message) {
        s_RenderMessages.push_back(message);
        // The message is stored before this test, so a size of 1 means the outermost cull. Without
        // the guard, an inner cull that was wrongly let through would recurse without end.
        if (std::string(message) == "OnPreCull" && s_RenderMessages.size() == 1)
        {
            CullOutput inner;
            EXPECT_FALSE(s_RenderCamera->Cull(inner, 0));
        }
        if (std::string(message) == "OnPreRender")
        {
            CullOutput inner;
            // Marked valid by hand, because no cull has filled this output.
            inner.valid = 1;
            CameraRenderer::Render(GetGfxDevice(), *s_RenderCamera, inner, GetDefaultPassContext(), nullptr, 0);
        }
    });
    LogCapture log;
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Each message appears once, so neither inner call got far enough to send its own, and the
    // outer render still ran to "OnPostRender".
    EXPECT_EQ(s_RenderMessages, (std::vector<std::string>{ "OnPreCull", "OnPreRender", "OnPostRender" }));
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains("Recursive culling with the same camera is not possible."));
    EXPECT_TRUE(log.Contains("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this."));
    // A refused inner call must neither clear these flags early nor leave them set, or the camera
    // could not render again.
    EXPECT_FALSE(camera->GetIsCulling());
    EXPECT_FALSE(camera->GetIsRendering());
}

TEST_F(CameraRenderTest, BuiltinCameraValues)
{
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    const BuiltinShaderParamValues& values = world->device->GetBuiltinParamValues();
    const Vector4f projection = values.GetVector(FindBuiltinVectorParam("_ProjectionParams"));
    EXPECT_FLOAT_EQ(projection.x, 1.0f);
    EXPECT_FLOAT_EQ(projection.y, 0.5f);
    EXPECT_FLOAT_EQ(projection.z, 100.0f);
    // The reciprocal of the far plane: 1 / 100.
    EXPECT_FLOAT_EQ(projection.w, 0.01f);
    const Vector4f z = values.GetVector(FindBuiltinVectorParam("_ZBufferParams"));
    // With near 0.5 and far 100, far / near is 200. That gives x = -199 and y = 200, and the same
    // two divided by far give z = -1.99 and w = 2.
    EXPECT_FLOAT_EQ(z.x, 1.0f - 200.0f);
    EXPECT_FLOAT_EQ(z.y, 200.0f);
    EXPECT_FLOAT_EQ(z.z, (1.0f - 200.0f) / 100.0f);
    EXPECT_FLOAT_EQ(z.w, 2.0f);
    const Vector4f screen = values.GetVector(FindBuiltinVectorParam("_ScreenParams"));
    EXPECT_FLOAT_EQ(screen.x, 640.0f);
    EXPECT_FLOAT_EQ(screen.y, 480.0f);
    // One plus the width of a pixel, 1 / 640, so about 1.00156.
    EXPECT_FLOAT_EQ(screen.z, 1.0f + 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(values.GetVector(FindBuiltinVectorParam("orvix_OrthoParams")).w, 0.0f);
}

TEST_F(CameraRenderTest, DepthTextureTemporariesGoBackToThePoolAfterEveryCamera)
{
    // A reference to the shared capabilities, filled in before the buffer manager starts and
    // before anything asks for a render texture.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.hasDepthRenderTextures = true;
    caps.maxRenderTextureSize = 4096;
    caps.npot = caps.npotRenderTextures = 2;
    for (bool& format : caps.supportsRenderTextureFormat)
        format = true;
    RenderBufferManager::InitializeClass();
    // Static so that the lambda below can use it without a capture. The separate assignment is
    // needed because the initializer runs only once, even if the test is repeated in one process.
    static size_t s_TakenDuring = 0;
    s_TakenDuring = 0;
    // Read at the camera event after the depth texture, from the mark the event leaves.
    SetFrameTraceRecorder([](const char* step) {
        if (std::strcmp(step, GetCameraEventTraceName(kCameraEventAfterDepthTexture)) == 0)
            s_TakenDuring = GetRenderBufferManager().GetTakenCount();
    });
    camera->SetDepthTextureMode(1);
    Camera& second = world->MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    second.SetDepthTextureMode(1);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // The recorder runs for each camera and overwrites the count, so this is the value from the
    // last one. It is 1 and not 2 because the first camera's temporary was already back in the
    // pool.
    EXPECT_EQ(s_TakenDuring, 1u);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    // The pooled textures are released before the class itself is shut down.
    GetRenderBufferManager().Cleanup();
    RenderBufferManager::CleanupClass();
}

TEST_F(CameraRenderTest, APathWithoutItsLoopInTheTableDrawsForwardWithoutAMessage)
{
    // The table is shared with the other tests, so the entry is kept here and put back at the end.
    const RenderPathEntry vertexLit = GetRenderPathEntry(kRenderPathVertexLit);
    ASSERT_NE(vertexLit.opaque, nullptr);
    // A default entry has no loops, which is what sends this path to the forward one.
    SetRenderPathEntry(kRenderPathVertexLit, RenderPathEntry());
    LogCapture log;
    camera->SetRenderingPath(kRenderPathVertexLit);
    RenderCameras(GetGfxDevice(), GetRenderManager());
    // Rendered twice, so a message held back on the first frame or given just once would both be
    // noticed.
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_TRUE(log.Messages().empty());
    SetRenderPathEntry(kRenderPathVertexLit, vertexLit);
}

TEST_F(CameraRenderTest, CubemapRenderErrors)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.hasCubeRenderTextures = true;
    LogCapture log;
    // 63 has the six lowest bits set, one for each face of the cube.
    EXPECT_FALSE(CameraRenderer::RenderToCubemap(GetGfxDevice(), *camera, nullptr, 63));
    EXPECT_TRUE(log.Contains("A valid Cubemap texture or render texture must be provided"));
    // A new render texture whose dimension is never set to a cube, so it passes the null check and
    // fails at the next one.
    RenderTexture* flat = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    // Cleared so that the second check cannot be met by an earlier message.
    log.Clear();
    EXPECT_FALSE(CameraRenderer::RenderToCubemap(GetGfxDevice(), *camera, flat, 63));
    EXPECT_TRUE(log.Contains("Render texture must be a cubemap"));
    DestroySingleObject(flat);
}

TEST_F(CameraRenderTest, ACubemapRenderOfNoFaceStillSavesAndRestoresTheCamera)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.hasCubeRenderTextures = true;
    caps.maxRenderTextureSize = 4096;
    caps.npot = caps.npotRenderTextures = 2;
    for (bool& format : caps.supportsRenderTextureFormat)
        format = true;
    RenderBufferManager::InitializeClass();
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
    cube->SetWidth(16);
    cube->SetHeight(16);
    // Size and dimension are set before the texture is handed to the cube render.
    cube->SetDimension(kTexDimCube);
    // Field of view and rendering path are set to known values, so that a change the render forgot
    // to undo shows up below.
    camera->SetFieldOfView(45.0f);
    camera->SetRenderingPath(kRenderPathDeferredShading);
    LogCapture log;
    // A mask of 0 picks no face, yet the call succeeds: only the saving and restoring around the
    // faces is left to observe.
    EXPECT_TRUE(CameraRenderer::RenderToCubemap(GetGfxDevice(), *camera, cube, 0));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 45.0f);
    EXPECT_EQ(camera->GetRenderingPath(), kRenderPathDeferredShading);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    // No temporary stays taken, even though no face was rendered.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    DestroySingleObject(cube);
    GetRenderBufferManager().Cleanup();
    RenderBufferManager::CleanupClass();
}
