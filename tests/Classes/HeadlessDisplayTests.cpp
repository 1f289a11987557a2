// The headless host's display on Mesa: the main display renders in the engine's master context, the
// repaint's step rebuilds its surface only when the window, the requested rendering resolution or
// the settings changed, and a present reaches the layer whose pixels the screenshot reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/HeadlessDisplay.h"
#include "Classes/HeadlessGLContext.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Camera/Camera.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
    std::vector<std::string> s_RebuildCalls;
    class HeadlessDisplayTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Start(HeadlessDisplayOptions()); }

        void Start(const HeadlessDisplayOptions& options)
        {
            HeadlessGLConfig config;
            config.width = 64;
            config.height = 64;
            ASSERT_NE(CreateHeadlessGLESContext(3, config), nullptr);
            ASSERT_TRUE(HostMasterContext::MakeMasterContextCurrent());
            ASSERT_TRUE(m_API.Init(3, m_Caps, GLESStartOptions()));
            // The process may hold an engine (the in-process sessions): its screen stays as it was.
            m_SavedState = GetScreenState();
            m_OwnScreenManager = GetScreenManagerPtr() == nullptr;
            if (m_OwnScreenManager)
                CreateScreenManager();
            GetScreenState().requestedWidth = GetScreenState().requestedHeight = -1;
            InstallHeadlessDisplay(options);
            HeadlessDisplayGraphicsInitedForAPI(3);
        }

        void TearDown() override
        {
            ShutdownHeadlessDisplay();
            if (m_OwnScreenManager)
                ReleaseScreenManager();
            GetScreenState() = m_SavedState;
            // The master context stays for the process, as the GL tests' context does: the driver
            // keeps memory past a display's end after a present.
            HostMasterContext::ClearCurrentContext();
        }

        DisplayConnection& Main() { return *DisplayManager::Instance()->MainDisplay(); }
        OrvixDisplaySurfaceGLES& Surface() { return *Main().SurfaceGLES(); }

        GLESEntryPoints m_API;
        GraphicsCaps m_Caps;
        ScreenState m_SavedState;
        bool m_OwnScreenManager = false;
    };

    TEST_F(HeadlessDisplayTest, TheVirtualScreenGivesTheMainSurfaceInTheEngineContext)
    {
        EXPECT_EQ(Surface().systemWidth, 640u);
        EXPECT_EQ(Surface().systemHeight, 360u);
        EXPECT_EQ(Surface().targetFramebuffer, 0u);
        EXPECT_EQ(Surface().allowScreenCapture, 1);
        ASSERT_NE(Surface().context, nullptr);
        EXPECT_EQ(Surface().context->Native(), GetHeadlessMasterContext());
        EXPECT_EQ(Main().GetRebuilds().engine, 1);

        EXPECT_TRUE(PresentHeadlessDisplays());
        int width = 0, height = 0;
        std::vector<unsigned char> pixels(640 * 360 * 4);
        EXPECT_TRUE(ReadHeadlessDisplayPixels(width, height, pixels.data(), pixels.size()));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
        EXPECT_FALSE(ReadHeadlessDisplayPixels(width, height, pixels.data(), 16)) << "too small a buffer";
    }

    // Each change gives one rebuild; repaints without a change give none.
    TEST_F(HeadlessDisplayTest, RepaintsRebuildOnlyAfterAChange)
    {
        EXPECT_FALSE(RecreateHeadlessSurfaceIfNeeded(0, 0));
        EXPECT_TRUE(RecreateHeadlessSurfaceIfNeeded(800, 450));
        EXPECT_FALSE(RecreateHeadlessSurfaceIfNeeded(800, 450));
        EXPECT_EQ(Surface().systemWidth, 800u);
        EXPECT_EQ(Surface().targetHeight, 450u);
        EXPECT_EQ(Main().GetRebuilds().engine, 2);

        testing::internal::CaptureStdout();
        SetDisplayRenderingResolution(DisplayManager::Instance()->DisplayList()[0], 400, 300);
        EXPECT_TRUE(RecreateHeadlessSurfaceIfNeeded(800, 450));
        EXPECT_FALSE(RecreateHeadlessSurfaceIfNeeded(800, 450));
        EXPECT_EQ(Surface().targetWidth, 400u);
        EXPECT_EQ(Surface().targetHeight, 300u);
        EXPECT_EQ(Surface().systemWidth, 800u);
        EXPECT_NE(Surface().targetFramebuffer, 0u);
        EXPECT_TRUE(PresentHeadlessDisplays());

        SetDisplayRenderingResolution(DisplayManager::Instance()->DisplayList()[0], 0, 0);
        EXPECT_TRUE(RecreateHeadlessSurfaceIfNeeded(800, 450));
        EXPECT_EQ(Surface().targetWidth, 800u);
        EXPECT_EQ(Surface().targetFramebuffer, 0u);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Requesting Resolution: 400x300\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Requesting Native Resolution\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("OpenGLES error"), std::string::npos) << out;
    }

    // Each further screen has a connection from the start and a surface from its first use.
    TEST_F(HeadlessDisplayTest, OtherScreensGetTheirSurfaceOnFirstUse)
    {
        HeadlessDisplayTest::TearDown();
        EXPECT_EQ(GetCameraDisplayCount(), 1) << "without the display manager there is the main display alone";
        HeadlessDisplayOptions options;
        HostScreen external;
        external.widthPoints = 800;
        external.heightPoints = 600;
        options.otherScreens.push_back(external);
        Start(options);
        ASSERT_EQ(GetDisplayCount(), 2);
        // Cameras count the same displays: one aimed at display 1 may render, one at 2 may not.
        EXPECT_EQ(GetCameraDisplayCount(), 2);
        void* screen = DisplayManager::Instance()->DisplayList()[1];
        EXPECT_EQ(DisplayManager::Instance()->Display(screen)->Surface(), nullptr);
        int width = 0, height = 0;
        GetDisplaySystemResolution(screen, &width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        EXPECT_TRUE(PresentHeadlessDisplays());
    }

    std::vector<std::string> s_ScreenWindowCalls;
    int s_WindowToken = 0;

    // A window system's secondary screen shows its frames in a window of its own from the first
    // present after its first use; a screen of no window system, or one not used yet, gets none; the
    // window closes with its screen.
    TEST_F(HeadlessDisplayTest, AWindowSystemsScreenShowsItsFramesInAWindowOfItsOwn)
    {
        HeadlessDisplayTest::TearDown();
        HeadlessDisplayOptions options;
        HostScreen external;
        external.widthPoints = 80;
        external.heightPoints = 60;
        external.systemDisplay = 1;
        HostScreen feedScreen;
        options.otherScreens = { external, feedScreen };
        options.openScreenWindow = [](int32_t display, int32_t width, int32_t height) -> void* {
            s_ScreenWindowCalls.push_back("open " + std::to_string(display) + " " + std::to_string(width) + "x" + std::to_string(height));
            return &s_WindowToken;
        };
        options.showScreenFrame = [](void* window, const unsigned char*, int width, int height) {
            s_ScreenWindowCalls.push_back(std::string(window == &s_WindowToken ? "show " : "show elsewhere ") + std::to_string(width) + "x" +
                std::to_string(height));
        };
        options.closeScreenWindow = [](void*) { s_ScreenWindowCalls.push_back("close"); };
        s_ScreenWindowCalls.clear();
        Start(options);
        EXPECT_TRUE(PresentHeadlessDisplays());
        EXPECT_TRUE(s_ScreenWindowCalls.empty()) << "not before the engine uses the screen";

        DisplayManager& manager = *DisplayManager::Instance();
        int width = 0, height = 0;
        for (int index : { 1, 2 })
            GetDisplaySystemResolution(manager.ScreenAt(index), &width, &height);
        EXPECT_TRUE(PresentHeadlessDisplays());
        EXPECT_TRUE(PresentHeadlessDisplays());
        EXPECT_EQ(s_ScreenWindowCalls, (std::vector<std::string>{ "open 1 80x60", "show 80x60", "show 80x60" }));

        manager.ScreenDidDisconnect(manager.ScreenAt(1));
        EXPECT_TRUE(PresentHeadlessDisplays());
        EXPECT_EQ(s_ScreenWindowCalls.back(), "close");
        EXPECT_EQ(s_ScreenWindowCalls.size(), 4u);
    }

    // The application sees each rebuild: before it (and may change the parameters), after it, and
    // the unpresented frame last.
    TEST_F(HeadlessDisplayTest, TheApplicationIsToldAroundEachRebuild)
    {
        HeadlessDisplayTest::TearDown();
        s_RebuildCalls.clear();
        HeadlessDisplayOptions options;
        options.beforeRecreate = [](RenderingSurfaceParams* params) {
            s_RebuildCalls.push_back("before");
            params->renderW = 320;
            params->renderH = 180;
        };
        options.afterRecreate = [] { s_RebuildCalls.push_back("after"); };
        options.redrawUnpresented = [] { s_RebuildCalls.push_back("redraw"); };
        Start(options);
        EXPECT_EQ(s_RebuildCalls, std::vector<std::string>({"before", "after", "redraw"}));
        EXPECT_EQ(Surface().targetWidth, 320u);
        EXPECT_EQ(Surface().systemWidth, 640u);
        // The wanted size differs from the delegate's, so every repaint asks again; with nothing
        // rebuilt there is no extra frame.
        s_RebuildCalls.clear();
        EXPECT_FALSE(RecreateHeadlessSurfaceIfNeeded(0, 0)) << "the same parameters rebuild nothing";
        EXPECT_EQ(s_RebuildCalls, std::vector<std::string>({"before", "after"}));
    }

    // A window under SDL's offscreen driver (the dummy one where the installed SDL lacks it): its
    // resize rebuilds the surface once, and the screen's size follows.
    class WindowedDisplayTest : public HeadlessDisplayTest
    {
    protected:
        void SetUp() override
        {
            const char* previous = std::getenv("SDL_VIDEODRIVER");
            m_HadDriver = previous != nullptr;
            m_Driver = previous != nullptr ? previous : "";
            std::string why;
            for (const char* driver : {"offscreen", "dummy"})
            {
                setenv("SDL_VIDEODRIVER", driver, 1);
                if (m_SDL.Open("test", 320, 200, why))
                    break;
            }
            ASSERT_TRUE(m_SDL.IsOpen()) << why;
            int32_t width = 0, height = 0;
            m_SDL.GetPixelSize(width, height);
            HeadlessDisplayOptions options;
            options.widthPoints = float(width);
            options.heightPoints = float(height);
            Start(options);
        }

        void TearDown() override
        {
            HeadlessDisplayTest::TearDown();
            m_SDL.Close();
            if (m_HadDriver)
                setenv("SDL_VIDEODRIVER", m_Driver.c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }

        bool Repaint()
        {
            m_SDL.Poll();
            int32_t width = 0, height = 0;
            m_SDL.GetPixelSize(width, height);
            return RecreateHeadlessSurfaceIfNeeded(width, height);
        }

        SDLHost m_SDL;
        bool m_HadDriver = false;
        std::string m_Driver;
    };

    TEST_F(WindowedDisplayTest, AResizeGivesOneRebuildAndTheScreenFollows)
    {
        EXPECT_GE(m_SDL.GetDisplayCount(), 1);
        float width = 0, height = 0, scale = 0;
        EXPECT_TRUE(m_SDL.GetDisplaySize(0, width, height, scale));
        EXPECT_FALSE(m_SDL.GetDisplaySize(m_SDL.GetDisplayCount(), width, height, scale));
        EXPECT_EQ(Surface().systemWidth, 320u);
        EXPECT_EQ(GetScreenState().currentWidth, 320);
        EXPECT_FALSE(Repaint());
        m_SDL.SetSize(480, 270);
        EXPECT_TRUE(Repaint());
        EXPECT_FALSE(Repaint());
        EXPECT_EQ(Surface().systemWidth, 480u);
        EXPECT_EQ(Surface().systemHeight, 270u);
        EXPECT_EQ(GetScreenState().currentWidth, 480);
        EXPECT_EQ(GetScreenState().currentHeight, 270);
        EXPECT_TRUE(PresentHeadlessDisplays());
    }

    // A fixed portrait request on the landscape window turns the window; the next repaint renders
    // at the turned size.
    TEST_F(WindowedDisplayTest, ATurnToTheOtherShapeTurnsTheWindow)
    {
        EXPECT_FALSE(TurnWindowToOrientation(m_SDL, 3)) << "already landscape";
        EXPECT_FALSE(TurnWindowToOrientation(m_SDL, 5));
        EXPECT_TRUE(TurnWindowToOrientation(m_SDL, 1));
        int32_t width = 0, height = 0;
        m_SDL.GetPixelSize(width, height);
        EXPECT_EQ(width, 200);
        EXPECT_EQ(height, 320);
        EXPECT_TRUE(Repaint());
        EXPECT_EQ(Surface().systemWidth, 200u);
        EXPECT_EQ(Surface().systemHeight, 320u);
        EXPECT_EQ(GetScreenState().currentWidth, 200);
        EXPECT_EQ(GetScreenState().currentHeight, 320);
        EXPECT_FALSE(TurnWindowToOrientation(m_SDL, 2)) << "upside down keeps the shape";
        EXPECT_TRUE(PresentHeadlessDisplays());
    }

    // A turn to portrait swaps the virtual screen's sides; the rebuild after the turn gives the
    // surface and the screen the turned size, and the content orientation follows the turn.
    TEST_F(HeadlessDisplayTest, TurningTheInterfaceTurnsTheVirtualScreen)
    {
        HeadlessDisplayWillRotate(3, 0);
        HeadlessDisplayLayout();
        HeadlessDisplayDidRotate();
        EXPECT_EQ(Main().GetRebuilds().engine, 1) << "already landscape: nothing to rebuild";

        HeadlessDisplayWillRotate(1, 3);
        float width = 0, height = 0;
        GetHeadlessViewBounds(width, height);
        EXPECT_FLOAT_EQ(width, 360);
        EXPECT_FLOAT_EQ(height, 640);
        HeadlessDisplayLayout();
        HeadlessDisplayDidRotate();
        EXPECT_EQ(Main().GetRebuilds().engine, 2);
        EXPECT_EQ(Surface().systemWidth, 360u);
        EXPECT_EQ(Surface().systemHeight, 640u);
        EXPECT_EQ(GetScreenState().currentWidth, 360);
        EXPECT_EQ(GetScreenState().currentHeight, 640);
        // Nothing more to rebuild until the next turn.
        HeadlessDisplayDidRotate();
        EXPECT_EQ(Main().GetRebuilds().engine, 2);

        // Upside down keeps the shape.
        HeadlessDisplayWillRotate(2, 1);
        HeadlessDisplayLayout();
        HeadlessDisplayDidRotate();
        EXPECT_EQ(Main().GetRebuilds().engine, 2);
        EXPECT_FALSE(RecreateHeadlessSurfaceIfNeeded(0, 0));
    }
}
