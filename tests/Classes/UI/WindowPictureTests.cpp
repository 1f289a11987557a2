// What the window shows around the engine's frames: the launch picture (and the spinner, only with
// its key) from launch until the first engine frame, and while the application is inactive a
// snapshot of the root view over the last presented frame, never the paused engine's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvixAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostViewController.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Classes/FakeEngine.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DefaultData/LaunchPicture.h"

namespace
{
    GoldenImage::Picture AsPicture(const HostImage& image)
    {
        GoldenImage::Picture picture;
        picture.width = image.width;
        picture.height = image.height;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
            picture.rgb.insert(picture.rgb.end(), { image.rgba[i], image.rgba[i + 1], image.rgba[i + 2] });
        return picture;
    }

    HostImage LaunchPicture()
    {
        HostImage image;
        image.width = kDefaultLaunchPictureWidth;
        image.height = kDefaultLaunchPictureHeight;
        image.rgba = MakeDefaultLaunchPicture();
        return image;
    }

    // The engine's presented frames as the fake draws them: each present a frame of its own shade.
    int s_Presents = 0;
    int s_FrameReads = 0;
    bool ReadFakeFrame(HostImage& out)
    {
        ++s_FrameReads;
        out.width = 64;
        out.height = 36;
        out.rgba.assign(size_t(64 * 36 * 4), 255);
        for (size_t i = 0; i < out.rgba.size(); i += 4)
            out.rgba[i] = uint8_t(10 * s_Presents);
        return true;
    }
    void PresentFakeFrame()
    {
        ++s_Presents;
        OrvixPresentCallback();
    }

    class WindowPictureTest : public testing::Test
    {
    protected:
        WindowPictureTest()
            : m_Application(m_Loop, m_Center)
        {
            ResetHostViewKit();
            m_Engine = MakeFakeEngine();
            Fake().clock = &m_Clock;
            Fake().batchMode = false;
            m_Settings.bundlePath = m_Bundle.Path();
            m_Settings.screenWidthPoints = 640;
            m_Settings.screenHeightPoints = 360;
            s_Presents = 0;
            s_FrameReads = 0;
        }
        ~WindowPictureTest() override
        {
            m_Controller.reset();
            SetCurrentHostSettings(m_SavedSettings);
            ResetHostViewKit();
        }

        // The entry point and the launch, with the spinner's key when style is 0 or more.
        OrvixAppController& Launch(HostWindow& window, int32_t style = -1)
        {
            m_Controller = std::make_unique<OrvixAppController>(m_Settings, m_Engine, m_Application, m_Clock, window);
            const char* argv[] = { "orvix-player" };
            m_Controller->Main(1, argv);
            m_SavedSettings = GetCurrentHostSettings();
            HostSettings settings = m_SavedSettings;
            settings.values.erase("Orvix_LoadingActivityIndicatorStyle");
            if (style >= 0)
                settings.values["Orvix_LoadingActivityIndicatorStyle"] = std::to_string(style);
            SetCurrentHostSettings(settings);
            m_Application.Launch(*m_Controller);
            return *m_Controller;
        }

        // A window on SDL's offscreen driver; false, with SDL's reason, where the installed SDL lacks it.
        static bool OpenOffscreenWindow(SDLHost& sdl, int32_t width, int32_t height, std::string& why)
        {
            ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
            return sdl.Open("window picture", width, height, why);
        }

        // A 64 x 36 screen whose root view turns with a requested orientation, each frame presented
        // in a shade of its own: launched, started and run for a few frames.
        OrvixAppController& StartPresenting(HostWindow& window)
        {
            Fake().requestedOrientation = 3;
            Fake().everyPass = &PresentFakeFrame;
            m_Settings.readPresentedFrame = &ReadFakeFrame;
            m_Settings.screenWidthPoints = 64;
            m_Settings.screenHeightPoints = 36;
            OrvixAppController& controller = Launch(window);
            m_Application.BecomeActive();
            m_Loop.RunOneTurn();
            EXPECT_TRUE(controller.IsStarted());
            for (int i = 0; i < 4; ++i)
            {
                m_Loop.RunOneTurn();
                m_Loop.RunOneTurn();
            }
            return controller;
        }

        // The picture goes through the engine's file system, which the process's engine session
        // makes; run before any test has made one, the write makes its own and ends it.
        bool WriteLaunchPicture()
        {
            const bool own = GetFileSystem() == nullptr;
            if (own)
                CreateFileSystem();
            const bool written = WriteDefaultLaunchPicture(m_Bundle.Path());
            if (own)
                DestroyFileSystem();
            return written;
        }

        VirtualHeadlessClock m_Clock{ 1000 };
        HostRunLoop m_Loop;
        HostNotificationCenter m_Center;
        HostApplication m_Application;
        TempFolder m_Bundle;
        AppControllerSettings m_Settings;
        EngineEntryPoints m_Engine;
        HostSettings m_SavedSettings;
        std::unique_ptr<OrvixAppController> m_Controller;
    };

    TEST_F(WindowPictureTest, TheLaunchPictureFillsTheWindowBeforeTheFirstFrameWithTheSpinnerCentred)
    {
        SDLHost sdl;
        std::string why;
        if (!OpenOffscreenWindow(sdl, 640, 360, why))
            GTEST_SKIP() << "the installed SDL has no offscreen video driver: " << why;
        ASSERT_TRUE(WriteLaunchPicture());
        const GoldenImage::Picture launch = AsPicture(LaunchPicture());

        struct Case
        {
            int32_t style;
            int spinnerSide;
        };
        for (const Case& c : { Case{ -1, 0 }, Case{ 0, 37 }, Case{ 2, 20 } })
        {
            Launch(sdl, c.style);
            // Shown at launch, before any frame: the start has not even run.
            EXPECT_EQ(Fake().passes, 0);
            HostImage surface;
            ASSERT_TRUE(sdl.ReadSurface(surface));
            ASSERT_EQ(surface.width, 640);
            ASSERT_EQ(surface.height, 360);
            const GoldenImage::Picture shown = AsPicture(surface);
            const GoldenImage::Difference difference = GoldenImage::Compare(shown, launch);
            EXPECT_GE(difference.withinThree, 0.995) << "style " << c.style;
            EXPECT_LE(difference.mean, 0.5) << "style " << c.style;

            // The pixels that differ from the picture are the spinner's, centred on the window.
            int left = 640, top = 360, right = -1, bottom = -1;
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 640; ++x)
                    if (!std::equal(shown.At(x, y), shown.At(x, y) + 3, launch.At(x, y)))
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (c.spinnerSide == 0)
            {
                EXPECT_EQ(right, -1) << "no spinner without the key";
                m_Controller.reset();
                continue;
            }
            ASSERT_GE(right, 0) << "style " << c.style;
            EXPECT_LE(right - left + 1, c.spinnerSide);
            EXPECT_LE(bottom - top + 1, c.spinnerSide);
            EXPECT_GE(right - left + 1, c.spinnerSide * 3 / 4);
            EXPECT_NEAR((left + right + 1) / 2.0, 320.0, 1.0) << "style " << c.style;
            EXPECT_NEAR((top + bottom + 1) / 2.0, 180.0, 1.0) << "style " << c.style;
            m_Controller.reset();
        }
        sdl.Close();
    }

    TEST_F(WindowPictureTest, WithoutALaunchPictureNothingIsDrawnAndNothingLogged)
    {
        FixedSizeHostWindow window(640, 360);
        LogCapture log;
        Launch(window);
        EXPECT_EQ(SplashScreen::Instance()->Image(), nullptr);
        EXPECT_EQ(window.ShownPicture().width, 0);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    }

    TEST_F(WindowPictureTest, TheSpinnerTurnsOneSpokeAtEachRedraw)
    {
        const HostImage first = MakeActivityIndicatorPicture(0, 37, 0);
        const HostImage next = MakeActivityIndicatorPicture(0, 37, 1);
        EXPECT_NE(first.rgba, next.rgba);
        // A whole turn comes back to the start.
        EXPECT_EQ(MakeActivityIndicatorPicture(0, 37, ActivityIndicator::kSpokes).rgba, first.rgba);
        // The leading spoke (at twelve o'clock first) is the opaque one.
        EXPECT_EQ(first.rgba[(size_t(3) * 37 + 18) * 4 + 3], 255);
        EXPECT_LT(next.rgba[(size_t(3) * 37 + 18) * 4 + 3], 255);

        ASSERT_TRUE(WriteLaunchPicture());
        FixedSizeHostWindow window(640, 360);
        OrvixAppController& controller = Launch(window, 0);
        const HostImage shown = window.ShownPicture();
        controller.RedrawWindow();
        EXPECT_NE(window.ShownPicture().rgba, shown.rgba);
    }

    TEST_F(WindowPictureTest, WhileInactiveTheRootViewHoldsASnapshotOfTheLastPresentedFrame)
    {
        FixedSizeHostWindow window(64, 36);
        OrvixAppController& controller = StartPresenting(window);
        ASSERT_NE(controller.GetRootView(), nullptr);
        EXPECT_TRUE(controller.GetRootView()->GetSubviews().empty());
        const int presentsBefore = s_Presents;

        m_Application.ResignActive();
        // The resign's extra frame was presented, and the snapshot holds it.
        EXPECT_EQ(s_Presents, presentsBefore + 1);
        HostImage last;
        ReadFakeFrame(last);
        ASSERT_EQ(controller.GetRootView()->GetSubviews().size(), 1u);
        HostView* snapshot = controller.GetRootView()->GetSubviews()[0];
        EXPECT_EQ(snapshot, controller.GetSnapshotView());
        EXPECT_EQ(snapshot->GetContent().rgba, last.rgba);
        EXPECT_EQ(window.ShownPicture().rgba, last.rgba);

        // Redraws while inactive come from the snapshot alone.
        const int reads = s_FrameReads;
        for (int i = 0; i < 3; ++i)
        {
            m_Loop.RunOneTurn();
            controller.RedrawWindow();
        }
        EXPECT_EQ(s_FrameReads, reads);
        EXPECT_EQ(window.ShownPicture().rgba, last.rgba);

        m_Application.BecomeActive();
        EXPECT_EQ(controller.GetSnapshotView(), nullptr);
        EXPECT_TRUE(controller.GetRootView()->GetSubviews().empty());

        // Behaviour 2 keeps running: no snapshot.
        Fake().backgroundBehavior = 2;
        m_Application.ResignActive();
        EXPECT_EQ(controller.GetSnapshotView(), nullptr);
        m_Application.BecomeActive();
    }

    TEST_F(WindowPictureTest, TheWindowSurfaceShowsTheSnapshotWhileInactive)
    {
        SDLHost sdl;
        std::string why;
        if (!OpenOffscreenWindow(sdl, 64, 36, why))
            GTEST_SKIP() << "the installed SDL has no offscreen video driver: " << why;
        m_Loop.AddSource(sdl);
        sdl.SetRedrawCallback([this]() { m_Controller->RedrawWindow(); });
        OrvixAppController& controller = StartPresenting(sdl);
        m_Application.ResignActive();
        ASSERT_NE(controller.GetSnapshotView(), nullptr);
        const HostImage snapshot = controller.GetSnapshotView()->GetContent();
        // An expose while inactive draws the snapshot again.
        ASSERT_TRUE(sdl.PushWindowEvent(SDLHost::WindowEvent::Exposed));
        for (int i = 0; i < 3; ++i)
        {
            m_Loop.RunOneTurn();
            HostImage surface;
            ASSERT_TRUE(sdl.ReadSurface(surface));
            EXPECT_EQ(surface.rgba, snapshot.rgba) << "inactive turn " << i;
        }
        m_Application.BecomeActive();
        m_Loop.RemoveSource(sdl);
        m_Controller.reset();
        sdl.Close();
    }

    TEST_F(WindowPictureTest, BatchModeMakesNoSnapshot)
    {
        Fake().batchMode = true;
        m_Settings.readPresentedFrame = &ReadFakeFrame;
        FixedSizeHostWindow window(64, 36);
        OrvixAppController& controller = Launch(window);
        m_Application.BecomeActive();
        m_Loop.RunOneTurn();
        ASSERT_TRUE(controller.IsStarted());
        m_Application.ResignActive();
        EXPECT_EQ(controller.GetSnapshotView(), nullptr);
        EXPECT_EQ(s_FrameReads, 0);
        m_Application.BecomeActive();
    }
}
