// The display manager and the OpenGL ES surfaces of its displays on Mesa's surfaceless EGL: the
// surface parts each set of parameters makes and re-makes, the resolve and blit at present read back
// from the layer's drawable (its own pbuffer, or a window's surface that swaps itself), the fallbacks
// when storage is missing, and the entry points' refusal of an unknown screen.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <memory>
#include <utility>
#include <vector>

#include "Classes/Orvix/DisplayBindings.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Classes/Orvix/ShellSurfaceGLES.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Support/LogCapture.h"

namespace
{
    HostEAGLContext* s_EngineContext = nullptr;
    int s_API = 3;

    class DisplaySurfaceTest : public ::testing::Test
    {
    protected:
        void Start(int api, float width = 1920, float height = 1080)
        {
            // Each test looks for the failures it causes; an earlier test (or run) may have said them.
            ResetSurfaceFailureMessagesGLES();
            ASSERT_TRUE(HostEGL::OpenDisplay());
            s_API = api;
            s_EngineContext = HostEAGLContext::Create(api, nullptr);
            ASSERT_NE(s_EngineContext, nullptr);
            ASSERT_TRUE(HostEAGLContext::SetCurrent(s_EngineContext));
            ASSERT_TRUE(m_API.Init(api, m_Caps, GLESStartOptions()));
            InitRenderingGLES(api);
            DisplayEngineHooks hooks;
            hooks.selectedAPI = [] { return s_API; };
            hooks.mainContext = [] { return s_EngineContext; };
            SetDisplayEngineHooks(hooks);
            m_Screen.widthPoints = width;
            m_Screen.heightPoints = height;
            DisplayManager::Initialize({&m_Screen, &m_External});
            m_Layer.reset(new HostEAGLLayer(width, height, 1.0f));
            m_View.layer = m_Layer.get();
            Main().CreateWithView(&m_View);
        }

        void TearDown() override
        {
            ReleaseSurfaceBlitterGLES();
            DisplayManager::Shutdown();
            SetDisplayEngineHooks(DisplayEngineHooks());
            m_Layer.reset();
            HostEAGLContext::Release(s_EngineContext);
            s_EngineContext = nullptr;
        }

        DisplayConnection& Main() { return *DisplayManager::Instance()->MainDisplay(); }
        OrvixDisplaySurfaceGLES& Surface() { return *Main().SurfaceGLES(); }

        void Recreate(int samples, int width, int height, int noDepth = 0)
        {
            RenderingSurfaceParams params = {samples, width, height, 0, noDepth, 0};
            Main().RecreateSurface(params);
        }

        GLenum Status(uint32_t framebuffer)
        {
            m_API.BindFramebuffer(kGLESFramebufferDraw, framebuffer);
            const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
            m_API.BindFramebuffer(kGLESFramebufferDraw, 0);
            return status;
        }

        // Clears what the engine renders into, as a frame would.
        void ClearEngineTarget(float r, float g, float b)
        {
            m_API.BindFramebuffer(kGLESFramebufferDraw, GetEngineFramebufferGLES(&Surface()));
            glViewport(0, 0, GLsizei(Surface().targetWidth), GLsizei(Surface().targetHeight));
            glClearColor(r, g, b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        // A pixel of what the layer's drawable shows after present.
        void ReadLayerPixel(int x, int y, uint8_t out[4])
        {
            void* drawable = m_Layer->Drawable();
            ASSERT_NE(drawable, nullptr);
            ASSERT_TRUE(HostEGL::MakeCurrent(drawable, s_EngineContext->Native()));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
            m_API.BindFramebuffer(kGLESFramebufferRead, 0);
            HostEAGLContext::SetCurrent(s_EngineContext);
        }

        GLESEntryPoints m_API;
        GraphicsCaps m_Caps;
        HostScreen m_Screen;
        HostScreen m_External;
        std::unique_ptr<HostEAGLLayer> m_Layer;
        DisplayView m_View;
    };

    TEST_F(DisplaySurfaceTest, LayerSizedSurfaceRendersStraightIntoTheSystemBuffer)
    {
        Start(3);
        EXPECT_TRUE(IsDiscardSupportedGLES() && IsMSAASupportedGLES() && IsPackedDepthStencilSupportedGLES());
        Recreate(0, -1, -1);
        OrvixDisplaySurfaceGLES& s = Surface();
        EXPECT_EQ(s.systemWidth, 1920u);
        EXPECT_EQ(s.systemHeight, 1080u);
        EXPECT_EQ(s.targetWidth, 1920u);
        EXPECT_EQ(s.targetHeight, 1080u);
        EXPECT_EQ(s.targetFramebuffer, 0u);
        EXPECT_EQ(s.msaaFramebuffer, 0u);
        EXPECT_EQ(s.systemColorBuffer, nullptr);
        EXPECT_EQ(s.colorFormat, 0x8058u);
        EXPECT_EQ(s.depthFormat, 0x88F0u);
        ASSERT_NE(s.engineColorBuffer, nullptr);
        EXPECT_EQ(static_cast<ShellSurfaceGLES*>(s.engineColorBuffer)->renderbuffer, s.systemColorRenderbuffer);
        EXPECT_EQ(static_cast<ShellSurfaceGLES*>(s.engineDepthBuffer)->renderbuffer, s.depthRenderbuffer);
        EXPECT_EQ(Status(s.systemFramebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));

        ClearEngineTarget(0, 1, 0);
        Main().Present();
        EXPECT_EQ(m_Layer->PresentCount(), 1);
        uint8_t pixel[4];
        ReadLayerPixel(100, 100, pixel);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
    }

    TEST_F(DisplaySurfaceTest, SmallerTargetIsBlittedToTheLayerAtPresent)
    {
        Start(3);
        Recreate(0, 640, 360);
        OrvixDisplaySurfaceGLES& s = Surface();
        EXPECT_EQ(s.targetWidth, 640u);
        EXPECT_EQ(s.targetHeight, 360u);
        EXPECT_NE(s.targetFramebuffer, 0u);
        EXPECT_NE(s.systemColorBuffer, nullptr);
        EXPECT_EQ(static_cast<ShellSurfaceGLES*>(s.engineColorBuffer)->glTexture, s.targetColorTexture);
        EXPECT_EQ(s.engineColorBuffer->width, 640);
        EXPECT_EQ(Status(s.targetFramebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));

        ClearEngineTarget(1, 0, 0);
        Main().Present();
        uint8_t pixel[4];
        ReadLayerPixel(1800, 1000, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[3], 255);
    }

    // A layer on a window: the present puts the frame on the window's surface (a pbuffer stands in
    // for it here) and calls the window's swap there, once per present, with the frame already on
    // it; the caller's surface is current again afterwards and the layer's own pbuffer is not used.
    struct WindowSwaps
    {
        int count = 0;
        uint8_t pixelAtSwap[4] = {};
    };

    void SwapStandInWindow(void* userData)
    {
        WindowSwaps& swaps = *static_cast<WindowSwaps*>(userData);
        ++swaps.count;
        GLint read = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, swaps.pixelAtSwap);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }

    TEST_F(DisplaySurfaceTest, AWindowDrawableTakesThePresentAndSwapsWithTheFrameOnIt)
    {
        Start(3, 640, 360);
        void* window = HostEGL::CreatePbuffer(640, 360, HostEGL::kColorRGBA8888);
        ASSERT_NE(window, nullptr);
        WindowSwaps swaps;
        m_Layer->AttachWindowDrawable(window, &SwapStandInWindow, &swaps);
        EXPECT_EQ(m_Layer->Drawable(), window);
        Recreate(0, 320, 180);
        ClearEngineTarget(0, 0, 1);
        Main().Present();
        EXPECT_EQ(swaps.count, 1);
        EXPECT_EQ(swaps.pixelAtSwap[0], 0);
        EXPECT_EQ(swaps.pixelAtSwap[2], 255) << "the frame is on the window's surface before its swap";
        EXPECT_EQ(HostEAGLContext::Current(), s_EngineContext);
        uint8_t pixel[4];
        ReadLayerPixel(600, 300, pixel);
        EXPECT_EQ(pixel[2], 255);
        EXPECT_EQ(pixel[3], 255);

        ClearEngineTarget(1, 0, 0);
        Main().Present();
        EXPECT_EQ(swaps.count, 2);
        EXPECT_EQ(swaps.pixelAtSwap[0], 255);
        EXPECT_EQ(m_Layer->PresentCount(), 2);
        m_Layer->AttachWindowDrawable(nullptr, nullptr, nullptr);
        HostEGL::DestroySurface(window);
    }

    // Which parts each change re-makes: {system, target, depth, engine} after the first build.
    TEST_F(DisplaySurfaceTest, OnlyChangedPartsAreRemade)
    {
        Start(3);
        Recreate(0, 640, 360);
        const DisplayConnection::Rebuilds first = Main().GetRebuilds();
        EXPECT_EQ(first.system, 1);
        Recreate(0, 640, 360);
        EXPECT_EQ(Main().GetRebuilds().system, first.system);
        EXPECT_EQ(Main().GetRebuilds().target, first.target);
        EXPECT_EQ(Main().GetRebuilds().depth, first.depth);
        EXPECT_EQ(Main().GetRebuilds().engine, first.engine);

        const uint32_t systemFramebuffer = Surface().systemFramebuffer;
        Recreate(4, 640, 360);
        EXPECT_EQ(Main().GetRebuilds().system, first.system);
        EXPECT_EQ(Main().GetRebuilds().target, first.target + 1);
        EXPECT_EQ(Main().GetRebuilds().depth, first.depth + 1);
        EXPECT_EQ(Main().GetRebuilds().engine, first.engine + 1);
        EXPECT_EQ(Surface().systemFramebuffer, systemFramebuffer);
        EXPECT_NE(Surface().msaaFramebuffer, 0u);
        EXPECT_EQ(Surface().engineColorBuffer->samples, 4);

        // The layer growing re-makes everything.
        m_Layer->SetBounds(1280, 720);
        Recreate(4, 640, 360);
        EXPECT_EQ(Main().GetRebuilds().system, first.system + 1);
        EXPECT_EQ(Surface().systemWidth, 1280u);
    }

    TEST_F(DisplaySurfaceTest, DepthOnlyChangeRebuildsTheEngineDepthSurface)
    {
        Start(3);
        Recreate(0, -1, -1);
        Recreate(0, -1, -1, 1);
        EXPECT_EQ(Surface().depthRenderbuffer, 0u);
        ASSERT_NE(Surface().engineDepthBuffer, nullptr);
        EXPECT_EQ(Surface().engineDepthBuffer->createFlags, 64u);
        EXPECT_FALSE(static_cast<ShellSurfaceGLES*>(Surface().engineDepthBuffer)->hasStorage);

        Recreate(0, -1, -1, 0);
        ASSERT_NE(Surface().depthRenderbuffer, 0u);
        EXPECT_EQ(static_cast<ShellSurfaceGLES*>(Surface().engineDepthBuffer)->renderbuffer, Surface().depthRenderbuffer);
        EXPECT_TRUE(glIsRenderbuffer(static_cast<ShellSurfaceGLES*>(Surface().engineDepthBuffer)->renderbuffer));
    }

    TEST_F(DisplaySurfaceTest, RequestedResolutionTakesEffectAfterTheNextPresent)
    {
        Start(3);
        Recreate(0, -1, -1);
        Main().RequestRenderingResolution(800, 450);
        EXPECT_EQ(Surface().targetWidth, 1920u);
        Main().Present();
        EXPECT_FALSE(Main().NeedsRecreateSurface());
        EXPECT_EQ(Surface().targetWidth, 800u);
        EXPECT_EQ(Surface().targetHeight, 450u);
        EXPECT_EQ(Main().RequestedWidth(), 800.0f);
        EXPECT_EQ(Main().RequestedHeight(), 450.0f);
    }

    // 4 samples, with a smaller target and at the layer's size: the resolve reaches the layer.
    TEST_F(DisplaySurfaceTest, MultisampledFramesResolveBeforeTheBlit)
    {
        Start(3);
        for (int width : {640, -1})
        {
            SCOPED_TRACE(width);
            Recreate(4, width, width > 0 ? 360 : -1);
            ASSERT_NE(Surface().msaaFramebuffer, 0u);
            EXPECT_EQ(Status(Surface().msaaFramebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));
            ClearEngineTarget(0, 0, 1);
            Main().Present();
            uint8_t pixel[4];
            ReadLayerPixel(300, 200, pixel);
            EXPECT_EQ(pixel[0], 0);
            EXPECT_EQ(pixel[2], 255);
        }
    }

    // A multisampled frame of the drawable's size is resolved straight onto the drawable: the layer's
    // renderbuffer (red here) never takes it. A drawable of another size (a window not yet resized)
    // takes the frame through the renderbuffer, scaled onto it.
    TEST_F(DisplaySurfaceTest, MultisampledFrameOfTheDrawablesSizeSkipsTheLayerRenderbuffer)
    {
        Start(3, 640, 360);
        struct Case
        {
            int windowWidth, windowHeight;
            bool throughRenderbuffer;
        };
        for (const Case& c : {Case{0, 0, false}, Case{640, 360, false}, Case{320, 180, true}})
        {
            SCOPED_TRACE(c.windowWidth);
            void* window = c.windowWidth > 0 ? HostEGL::CreatePbuffer(c.windowWidth, c.windowHeight, HostEGL::kColorRGBA8888) : nullptr;
            WindowSwaps swaps;
            if (window != nullptr)
                m_Layer->AttachWindowDrawable(window, &SwapStandInWindow, &swaps);
            Recreate(4, -1, -1);
            ASSERT_NE(Surface().msaaFramebuffer, 0u);
            m_API.BindFramebuffer(kGLESFramebufferDraw, Surface().systemFramebuffer);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ClearEngineTarget(0, 0, 1);
            Main().Present();
            EXPECT_EQ(HostEAGLContext::Current(), s_EngineContext);

            uint8_t shown[4];
            ReadLayerPixel(c.windowWidth > 0 ? c.windowWidth / 2 : 300, 100, shown);
            EXPECT_EQ(shown[0], 0);
            EXPECT_EQ(shown[2], 255);
            if (window != nullptr)
            {
                EXPECT_EQ(swaps.pixelAtSwap[2], 255) << "the frame is on the window's surface before its swap";
            }

            uint8_t stored[4];
            m_API.BindFramebuffer(kGLESFramebufferRead, Surface().systemFramebuffer);
            glReadPixels(300, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, stored);
            m_API.BindFramebuffer(kGLESFramebufferRead, 0);
            EXPECT_EQ(stored[0], c.throughRenderbuffer ? 0 : 255);
            EXPECT_EQ(stored[2], c.throughRenderbuffer ? 255 : 0);
            if (window != nullptr)
            {
                m_Layer->AttachWindowDrawable(nullptr, nullptr, nullptr);
                HostEGL::DestroySurface(window);
            }
        }
    }

    // The device resets its GL state after a present only when the present said it may have changed
    // state behind the table's caches. The straight resolve must leave GL as the table records it; the
    // renderbuffer's way, the blitter's scaling, a drawable of another size and another current
    // context must each say so.
    TEST_F(DisplaySurfaceTest, OnlyTheStraightResolveLeavesTheTablesStateRecordRight)
    {
        Start(3, 640, 360);
        struct Case
        {
            const char* name;
            int samples, width, height;
            int windowWidth, windowHeight;
            bool otherContext;
            bool changed;
        };
        const Case cases[] = {
            {"straight resolve", 4, -1, -1, 0, 0, false, false},
            {"one sample, through the renderbuffer", 0, -1, -1, 0, 0, false, true},
            {"smaller target, scaled by the blitter", 4, 320, 180, 0, 0, false, true},
            {"drawable of another size", 4, -1, -1, 320, 180, false, true},
            {"another context current", 4, -1, -1, 0, 0, true, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            void* window = c.windowWidth > 0 ? HostEGL::CreatePbuffer(c.windowWidth, c.windowHeight, HostEGL::kColorRGBA8888) : nullptr;
            WindowSwaps swaps;
            if (window != nullptr)
                m_Layer->AttachWindowDrawable(window, &SwapStandInWindow, &swaps);
            Recreate(c.samples, c.width, c.height);
            ClearEngineTarget(0, 0, 1);
            // State the present's blit must not disturb behind the table.
            m_API.Enable(kGLESCapScissorTest);
            m_API.BindFramebuffer(kGLESFramebufferRead, GetEngineFramebufferGLES(&Surface()));
            HostEAGLContext* other = c.otherContext ? HostEAGLContext::Create(3, nullptr) : nullptr;
            if (other != nullptr)
            {
                ASSERT_TRUE(HostEAGLContext::SetCurrent(other));
            }
            TakePresentStateChangeGLES();
            Main().Present();
            EXPECT_EQ(TakePresentStateChangeGLES(), c.changed);
            EXPECT_FALSE(TakePresentStateChangeGLES()) << "reading clears the record";
            if (other != nullptr)
            {
                HostEAGLContext::SetCurrent(s_EngineContext);
                HostEAGLContext::Release(other);
            }
            if (!c.changed)
            {
                GLint read = -1, draw = -1;
                glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
                glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
                EXPECT_EQ(uint32_t(read), m_API.GetFramebufferBinding(kGLESFramebufferRead));
                EXPECT_EQ(uint32_t(draw), m_API.GetFramebufferBinding(kGLESFramebufferDraw));
                EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GLboolean(GL_TRUE));
                uint8_t shown[4];
                ReadLayerPixel(300, 100, shown);
                EXPECT_EQ(shown[2], 255) << "the frame reached the layer";
            }
            m_API.Disable(kGLESCapScissorTest);
            if (window != nullptr)
            {
                m_Layer->AttachWindowDrawable(nullptr, nullptr, nullptr);
                HostEGL::DestroySurface(window);
            }
        }
    }

    TEST_F(DisplaySurfaceTest, MultisampleStorageThatFailsFallsBackToOneSample)
    {
        Start(3);
        LogCapture log;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // More samples than the driver allows: the storage call fails and the framebuffer is incomplete.
        Recreate(maxSamples * 4, 640, 360);
        EXPECT_EQ(Surface().msaaFramebuffer, 0u);
        EXPECT_EQ(Surface().msaaSampleCount, 0);
        EXPECT_EQ(Status(GetEngineFramebufferGLES(&Surface())), GLenum(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_TRUE(log.Contains("rendering with one sample"));
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // A layer without size gives its renderbuffer no storage: said once, however often it happens.
    TEST_F(DisplaySurfaceTest, ALayerWithoutStorageIsReportedOnce)
    {
        Start(3);
        LogCapture log;
        m_Layer->SetBounds(0, 0);
        Recreate(0, -1, -1);
        m_Layer->SetBounds(0, 1);
        Recreate(0, -1, -1);
        size_t reports = 0;
        for (const std::string& message : log.Messages())
            reports += message.find("The layer's renderbuffer has no storage") != std::string::npos ? 1 : 0;
        EXPECT_EQ(reports, 1u);
        m_Layer->SetBounds(320, 200);
        Recreate(0, -1, -1);
        EXPECT_EQ(Status(Surface().systemFramebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }

    TEST_F(DisplaySurfaceTest, OpenGLES2MakesNoMultisampleStorageWithoutItsCall)
    {
        Start(2);
        // Mesa lists no multisample extension of this kind on an ES2 table.
        EXPECT_EQ(IsMSAASupportedGLES(), m_API.HasExtension("GL_APPLE_framebuffer_multisample") &&
                m_API.GetFunction(kGLES_glRenderbufferStorageMultisample) != nullptr);
        Recreate(4, 640, 360);
        if (!IsMSAASupportedGLES())
        {
            EXPECT_EQ(Surface().msaaSampleCount, 0);
            EXPECT_EQ(Surface().msaaFramebuffer, 0u);
        }
        for (uint32_t framebuffer : {Surface().systemFramebuffer, Surface().targetFramebuffer, Surface().msaaFramebuffer})
        {
            if (framebuffer != 0)
            {
                EXPECT_EQ(Status(framebuffer), GLenum(GL_FRAMEBUFFER_COMPLETE));
            }
        }
    }

    TEST_F(DisplaySurfaceTest, EntryPointsRefuseAnUnknownScreen)
    {
        Start(3);
        LogCapture log;
        int width = -7, height = -7;
        HostScreen stranger;
        GetDisplaySystemResolution(&stranger, &width, &height);
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -7);
        RenderSurfaceBase* color = reinterpret_cast<RenderSurfaceBase*>(0x10);
        GetDisplayRenderBuffers(reinterpret_cast<const void*>(0x1234), &color, nullptr);
        EXPECT_EQ(color, reinterpret_cast<RenderSurfaceBase*>(0x10));
        SetDisplayRenderingResolution(&stranger, 10, 10);
        EXPECT_EQ(log.Messages().size(), 3u);
        EXPECT_TRUE(log.Contains("GetDisplaySystemResolution: the screen is not a connected display"));
    }

    // A secondary screen gets its view and surface only when the engine first asks for it.
    TEST_F(DisplaySurfaceTest, SecondaryDisplayIsMadeOnFirstUse)
    {
        Start(3);
        Recreate(0, -1, -1);
        EXPECT_EQ(GetDisplayCount(), 2);
        DisplayConnection* external = DisplayManager::Instance()->Display(&m_External);
        ASSERT_NE(external, nullptr);
        EXPECT_EQ(external->Surface(), nullptr);
        int width = 0, height = 0;
        GetDisplaySystemResolution(&m_External, &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
        ASSERT_NE(external->SurfaceGLES(), nullptr);
        EXPECT_NE(external->SurfaceGLES()->context, s_EngineContext);
        EXPECT_EQ(HostEAGLContext::Current(), s_EngineContext);

        SetDisplayRenderingResolution(&m_External, 320, 180);
        EXPECT_TRUE(external->NeedsRecreateSurface());
        DisplayManager::Instance()->Present();
        EXPECT_EQ(external->SurfaceGLES()->targetWidth, 320u);
        DisplayManager::Instance()->ScreenDidDisconnect(&m_External);
        EXPECT_EQ(GetDisplayCount(), 1);
        // A screen reported twice is one display; the main screen going away leaves the main
        // display in place.
        DisplayManager::Instance()->RegisterScreen(&m_External);
        DisplayManager::Instance()->RegisterScreen(&m_External);
        EXPECT_EQ(GetDisplayCount(), 2);
        DisplayConnection* main = DisplayManager::Instance()->MainDisplay();
        DisplayManager::Instance()->ScreenDidDisconnect(&m_Screen);
        EXPECT_EQ(DisplayManager::Instance()->MainDisplay(), main);
        EXPECT_EQ(GetDisplayCount(), 2);
    }

    std::vector<std::vector<void*>> s_Lists;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> s_Detached;

    // Screens coming and going: each change hands the engine the list in screen order; a gone
    // screen's buffers are detached first; the scripts' entries read the manager's displays, the
    // rendering size only after the present that applies a request.
    TEST_F(DisplaySurfaceTest, TheEngineHearsOfEveryScreenChangeWithTheListInOrder)
    {
        Start(3);
        Recreate(0, -1, -1);
        DisplayEngineHooks hooks;
        hooks.selectedAPI = [] { return s_API; };
        hooks.mainContext = [] { return s_EngineContext; };
        hooks.updateDisplayList = [](void* const* screens, int32_t count) { s_Lists.emplace_back(screens, screens + count); };
        hooks.detachSurfaces = [](RenderSurfaceBase* color, RenderSurfaceBase* depth) { s_Detached.emplace_back(color, depth); };
        SetDisplayEngineHooks(hooks);
        s_Lists.clear();
        s_Detached.clear();
        DisplayManager& manager = *DisplayManager::Instance();
        // Cameras count the same displays as the scripts' list.
        EXPECT_EQ(GetCameraDisplayCount(), 2);

        HostScreen third;
        third.widthPoints = 1024;
        third.heightPoints = 768;
        manager.ScreenDidConnect(&third);
        manager.ScreenDidConnect(&third);
        EXPECT_EQ(GetCameraDisplayCount(), 3);
        ASSERT_EQ(s_Lists.size(), 2u);
        EXPECT_EQ(s_Lists[0], (std::vector<void*>{ &m_Screen, &m_External, &third }));
        EXPECT_EQ(s_Lists[1], s_Lists[0]) << "a screen reported twice is one display";
        EXPECT_EQ(manager.ScreenAt(2), &third);
        EXPECT_EQ(manager.ScreenAt(3), nullptr);

        // Through the scripts' Display calls: the system size at once, a rendering request after the
        // present.
        int32_t width = 0, height = 0;
        DisplayBindings::GetSystemExt(&third, width, height);
        EXPECT_EQ(width, 1024);
        DisplayBindings::SetRenderingResolution(&third, 400, 300);
        DisplayBindings::GetRenderingExt(&third, width, height);
        EXPECT_EQ(width, 1024) << "not before the present";
        manager.Present();
        DisplayBindings::GetRenderingExt(&third, width, height);
        EXPECT_EQ(width, 400);
        EXPECT_EQ(height, 300);
        OrvixEngine::RenderBuffer colorBuffer{}, depthBuffer{};
        DisplayBindings::GetRenderingBuffers(&third, colorBuffer, depthBuffer);
        RenderSurfaceHandle color = static_cast<RenderSurfaceHandle>(colorBuffer.GetNativeRenderBufferPtr());
        RenderSurfaceHandle depth = static_cast<RenderSurfaceHandle>(depthBuffer.GetNativeRenderBufferPtr());
        ASSERT_NE(color, nullptr);

        manager.ScreenDidDisconnect(&third);
        ASSERT_EQ(s_Detached.size(), 1u);
        EXPECT_EQ(s_Detached[0].first, color);
        EXPECT_EQ(s_Detached[0].second, depth);
        ASSERT_EQ(s_Lists.size(), 3u);
        EXPECT_EQ(s_Lists[2], (std::vector<void*>{ &m_Screen, &m_External }));
        EXPECT_EQ(GetCameraDisplayCount(), 2);

        // A display kept after its screen went away is refused with an error and reads nothing.
        LogCapture log;
        width = height = 0;
        DisplayBindings::GetSystemExt(&third, width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_TRUE(log.Contains("the screen is not a connected display"));
        // The main screen stays, and nothing changed for the engine to hear.
        manager.ScreenDidDisconnect(&m_Screen);
        EXPECT_EQ(GetDisplayCount(), 2);
        EXPECT_EQ(GetCameraDisplayCount(), 2);
        EXPECT_EQ(s_Lists.size(), 3u);
        // The main screen's request goes to the screen manager, said on the console.
        testing::internal::CaptureStdout();
        DisplayBindings::SetRenderingResolution(&m_Screen, 320, 180);
        DisplayBindings::SetRenderingResolution(&m_Screen, 0, 180);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Requesting Resolution: 320x180\nRequesting Native Resolution\n");
    }
}
