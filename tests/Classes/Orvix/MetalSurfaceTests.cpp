// The Metal surface of a display on the software Metal layer: one drawable presented per frame, the
// layer's and the target's pixel format from the sRGB setting, a frame without a drawable skipped,
// the engine's colour surface re-bound to each frame's drawable, and a pending screen capture performed
// by the present of the surface that allows it.
#include <gtest/gtest.h>

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Classes/Orvix/MetalHelper.h"
#include "Platform/Host/Metal/HostMetalLayer.h"
#include "Platform/Metal/MetalCommands.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Drives DisplayManager and its main display with a software device and layer, and reads the
    // results from the surface's fields and the layer's count of presented drawables. The hooks
    // installed in SetUp hand out these two globals: the device for the whole test, the command
    // buffer only while Frame is presenting. Recreate chooses the surface's samples, size and sRGB
    // setting and must come before a frame. TearDown also fails a test whose Metal calls raised
    // validation errors.
    mtl::Device* s_Device = nullptr;
    mtl::CommandBuffer* s_Buffer = nullptr;

    class MetalSurfaceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The count is global; starting it at zero makes the check at the end of TearDown
            // speak for this test alone.
            mtl::ResetValidationErrorCount();
            s_Device = mtl::CreateSystemDefaultDevice();
            ASSERT_NE(s_Device, nullptr);
            DisplayEngineHooks hooks;
            hooks.selectedAPI = [] { return int(apiMetal); };
            hooks.metalDevice = [] { return s_Device; };
            SetDisplayEngineHooks(hooks);
            SetPresentCommandBufferSourceMTL([] { return s_Buffer; });
            // Read before InitRenderingMTL, so that TearDown can restore the setting in force
            // before the test.
            m_SavedMSAA = IsMSAASupportedGLES();
            InitRenderingMTL();
            m_Screen.widthPoints = 640;
            m_Screen.heightPoints = 360;
            // The screen, view and layer are handed over by address and must last until
            // DisplayManager::Shutdown.
            DisplayManager::Initialize({&m_Screen});
            m_Layer = new HostMetalLayer(640, 360);
            m_View.metalLayer = m_Layer;
            Main().CreateWithView(&m_View);
        }

        void TearDown() override
        {
            // The displays are shut down before the layer they draw to is deleted. Completions and
            // autoreleased objects follow while the device still exists, and the device is
            // released last.
            DisplayManager::Shutdown();
            delete m_Layer;
            mtl::FlushCompletions();
            mtl::DrainAutoreleasePool();
            mtl::Release(s_Device);
            s_Device = nullptr;
            SetPresentCommandBufferSourceMTL(nullptr);
            SetDisplayEngineHooks(DisplayEngineHooks());
            // Only the multisampling flag is restored; the other two are passed back with their
            // current values because the call sets all three.
            SetRenderingFlagsGLES(IsDiscardSupportedGLES(), m_SavedMSAA, IsPackedDepthStencilSupportedGLES());
            // Checked at the very end, so errors raised by the shutdown count too.
            EXPECT_EQ(mtl::GetValidationErrorCount(), 0) << mtl::GetLastValidationError();
        }

        DisplayConnection& Main() { return *DisplayManager::Instance()->MainDisplay(); }
        OrvixDisplaySurfaceMTL& Surface() { return *Main().SurfaceMTL(); }

        void Recreate(int samples, int width, int height, int srgb)
        {
            // A width and height of -1 keep the layer's own size, with no separate target texture;
            // an explicit size such as 320 by 180 gives the surface a target of that size.
            RenderingSurfaceParams params = {samples, width, height, srgb, 0, 0};
            Main().RecreateSurface(params);
        }

        // One frame as the player runs it: start, present on the frame's command buffer, end.
        void Frame()
        {
            DisplayManager& manager = *DisplayManager::Instance();
            manager.StartFrameRendering();
            // Present fetches the command buffer through the installed source, so it must be set
            // between the frame's start and the present.
            s_Buffer = Surface().commandQueue->GetCommandBuffer();
            manager.Present();
            s_Buffer->Commit();
            // Waiting makes the presented count final before a test reads it; clearing the pointer
            // afterwards leaves the source with no buffer between frames.
            s_Buffer->WaitUntilCompleted();
            s_Buffer = nullptr;
            manager.EndFrameRendering();
            mtl::DrainAutoreleasePool();
        }

        HostScreen m_Screen;
        HostMetalLayer* m_Layer = nullptr;
        DisplayView m_View;
        bool m_SavedMSAA = false;
    };

    TEST_F(MetalSurfaceTest, EachFramePresentsOneDrawableAndAFrameWithoutOneIsSkipped)
    {
        Recreate(0, -1, -1, 0);
        EXPECT_EQ(Surface().systemWidth, 640u);
        EXPECT_EQ(Surface().targetColorTexture, nullptr);
        for (int frame = 1; frame <= 3; ++frame)
        {
            Frame();
            EXPECT_EQ(m_Layer->GetPresentedCount(), frame);
        }
        EXPECT_EQ(Surface().drawable, nullptr) << "no drawable outside a frame";

        // A layer of size zero has no drawable to give, so this frame leaves the count at 3. With
        // the size restored the next frame takes it to 4, which shows that the skipped one left
        // nothing stuck.
        m_Layer->SetSize(0, 0);
        Frame();
        EXPECT_EQ(m_Layer->GetPresentedCount(), 3);
        m_Layer->SetSize(640, 360);
        Frame();
        EXPECT_EQ(m_Layer->GetPresentedCount(), 4);
    }

    // Without an engine device there is nothing to read back: the capture is still taken off the
    // request at the present, and lost with its message.
    TEST_F(MetalSurfaceTest, OnlyASurfaceThatAllowsCapturePerformsAPendingCapture)
    {
        Recreate(0, -1, -1, 0);
        // The pending request is global state, so it is cleared both before and after the test.
        ResetScreenCaptureForTests();
        RequestScreenCapture("never-written.png");
        // Created after the request, so the log holds only what the frames write.
        LogCapture log;
        Surface().allowScreenCapture = 0;
        Frame();
        EXPECT_TRUE(IsScreenCapturePending()) << "a secondary display's present leaves it";
        EXPECT_TRUE(log.Messages().empty());
        Surface().allowScreenCapture = 1;
        Frame();
        EXPECT_FALSE(IsScreenCapturePending());
        EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
        // False here: the failed capture left nothing to be finished later.
        EXPECT_FALSE(FinishScreenCaptures());
        ResetScreenCaptureForTests();
    }

    TEST_F(MetalSurfaceTest, TheSRGBSettingChoosesFormat80Or81)
    {
        struct Case
        {
            int srgb;
            uint32_t format;
        };
        // The third case goes back to the first setting, so a format that stuck after being
        // switched on would show.
        for (const Case& c : {Case{0, 80u}, Case{1, 81u}, Case{0, 80u}})
        {
            // A size other than the layer's 640 by 360 forces a target texture, so the format can
            // be checked on both the target and the layer.
            Recreate(0, 320, 180, c.srgb);
            EXPECT_EQ(Surface().colorFormat, c.format) << c.srgb;
            EXPECT_EQ(m_Layer->GetPixelFormat(), c.format) << c.srgb;
            ASSERT_NE(Surface().targetColorTexture, nullptr);
            EXPECT_EQ(Surface().targetColorTexture->GetPixelFormat(), c.format) << c.srgb;
            EXPECT_EQ(Surface().targetColorTexture->GetWidth(), 320u);
            Frame();
        }
        EXPECT_FALSE(m_Layer->PresentsWithTransaction());
        EXPECT_TRUE(m_Layer->DrawsAsynchronously());
        EXPECT_FALSE(m_Layer->FramebufferOnly());
        // One present for each of the three cases: the layer and its count live on while the
        // surface is recreated.
        EXPECT_EQ(m_Layer->GetPresentedCount(), 3);
    }

    // Without a target the engine draws into each frame's drawable, through the 4-sample texture
    // when multisampling.
    TEST_F(MetalSurfaceTest, TheEngineColourSurfaceFollowsTheDrawable)
    {
        Recreate(4, -1, -1, 0);
        ASSERT_NE(Surface().targetMSAAColorTexture, nullptr);
        EXPECT_EQ(Surface().targetMSAAColorTexture->GetSampleCount(), 4u);
        EXPECT_EQ(Surface().depthTexture->GetSampleCount(), 4u);
        // The frame is started and ended without a present, since only the binding made at the
        // start is under test.
        DisplayManager::Instance()->StartFrameRendering();
        const RenderSurfaceMetal* color = static_cast<const RenderSurfaceMetal*>(Surface().engineColorBuffer);
        ASSERT_NE(Surface().systemColorTexture, nullptr);
        // With multisampling the engine draws into the 4-sample texture, and the drawable's
        // texture is the second one, carried in extra.
        EXPECT_EQ(color->texture, Surface().targetMSAAColorTexture);
        EXPECT_EQ(color->extra, Surface().systemColorTexture);
        DisplayManager::Instance()->EndFrameRendering();
        mtl::DrainAutoreleasePool();

        Recreate(0, -1, -1, 0);
        DisplayManager::Instance()->StartFrameRendering();
        // Fetched again because the surface was recreated. With one sample the drawable's texture
        // is drawn to directly and extra stays null.
        color = static_cast<const RenderSurfaceMetal*>(Surface().engineColorBuffer);
        EXPECT_EQ(color->texture, Surface().systemColorTexture);
        EXPECT_EQ(color->extra, nullptr);
        DisplayManager::Instance()->EndFrameRendering();
        mtl::DrainAutoreleasePool();
    }
}
