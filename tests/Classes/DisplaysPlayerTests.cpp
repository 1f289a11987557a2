// Every screen in the scripts' display list as screens come and go: the real engine on the default
// data, rendering headless with OpenGL ES and a second 800 x 600 screen, driven by a recorded feed
// that connects a 1024 x 768 screen and takes it away again. The engine starts once per process, so
// the scenario runs in a child process of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HeadlessDisplay.h"
#include "Classes/HeadlessRendering.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Scripts/Engine/Camera.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Display;

    struct FrameRecord
    {
        uint32_t displays = 0;
        std::string sizes;
        int updates = 0;
    };

    std::vector<FrameRecord> s_Frames;
    int s_Updates = 0;
    bool s_Listening = false;
    std::string s_Failures;
    // The third display while it exists, kept past its screen's going.
    Display* s_Kept = nullptr;
    Camera* s_Camera = nullptr;

    void Fail(const std::string& what)
    {
        s_Failures += what + "\n";
    }

    std::string Sizes()
    {
        std::string sizes;
        for (uint32_t i = 0; i < Display::displays->Length(); ++i)
        {
            Display* display = (*Display::displays)[i];
            sizes += std::to_string(display->get_systemWidth()) + "x" + std::to_string(display->get_systemHeight()) + " ";
        }
        return sizes;
    }

    // After each frame's pass and present: what the scripts see, and the frame's step of the scenario.
    void AfterFrame()
    {
        if (!s_Listening)
        {
            // From the first frame on the handler counts every list the engine hands over.
            Display::get_main();
            Display::onDisplaysUpdated = OrvixEngine::DisplaysUpdatedHandler::FromLambda([] { ++s_Updates; });
            s_Listening = true;
        }
        FrameRecord record;
        record.displays = Display::displays->Length();
        record.sizes = Sizes();
        record.updates = s_Updates;
        s_Frames.push_back(record);
        const size_t frame = s_Frames.size();
        if (frame == 2)
        {
            Display* second = (*Display::displays)[1];
            second->SetRenderingResolution(400, 300);
            if (second->get_renderingWidth() != 800)
                Fail("the rendering width changed before the next present: " + std::to_string(second->get_renderingWidth()));
        }
        if (frame == 3 && (*Display::displays)[1]->get_renderingWidth() != 400)
            Fail("after the present the rendering width is " + std::to_string((*Display::displays)[1]->get_renderingWidth()));
        // The connected screen's buffers become the main camera's target.
        if (frame == 5 && record.displays == 3)
        {
            s_Kept = (*Display::displays)[2];
            const OrvixEngine::RenderBuffer color = s_Kept->get_colorBuffer();
            const OrvixEngine::RenderBuffer depth = s_Kept->get_depthBuffer();
            const RenderManager::CameraArray& cameras = GetRenderManager().GetOnscreenCameras();
            s_Camera = cameras.empty() ? nullptr : cameras.front()->AsCamera();
            RenderSurfaceHandle colors[1] = { static_cast<RenderSurfaceHandle>(color.GetNativeRenderBufferPtr()) };
            if (s_Camera == nullptr || colors[0] == nullptr)
                Fail("no camera or no buffers to aim it at");
            else
                s_Camera->SetTargetBuffers(colors, 1, static_cast<RenderSurfaceHandle>(depth.GetNativeRenderBufferPtr()), nullptr);
        }
    }

    void RecreateSurface(int32_t width, int32_t height)
    {
        RecreateHeadlessSurfaceIfNeeded(width, height);
    }

    [[noreturn]] void DisplaysScenario()
    {
        HeadlessDisplayOptions display;
        HostScreen second;
        second.widthPoints = 800;
        second.heightPoints = 600;
        display.otherScreens.push_back(second);
        display.beforeRecreate = &OrvixBeforeMainDisplaySurfaceRecreate;
        display.afterRecreate = &OrvixAfterMainDisplaySurfaceRecreate;
        display.redrawUnpresented = &OrvixRedrawAfterSurfaceRecreate;
        InstallHeadlessDisplay(display);
        HeadlessRenderingOptions rendering;
        rendering.width = 640;
        rendering.height = 360;
        rendering.devicePresent = &OrvixPresentCallback;
        InstallHeadlessRendering(rendering);

        std::vector<HostFeedEvent> events;
        std::string error;
        if (!ReadHostEventFeed("3 screen connect 1024 768\n7 screen disconnect 2\n", events, error))
            Fail("the feed: " + error);
        HostEventFeedPlayer feed(std::move(events));
        VirtualHeadlessClock clock{ 1000 };
        HostRunLoop loop;
        HostNotificationCenter center;
        HostApplication application{ loop, center };
        FixedSizeHostWindow window;
        AppControllerSettings settings;
        settings.bundlePath = BuildPaths::kDefaultBundlePath;
        settings.eventFeed = &feed;
        settings.renderingProbe.createGLESContext = &CreateHeadlessRenderingContext;
        settings.graphicsInited = &HeadlessDisplayGraphicsInited;
        settings.recreateSurfaceIfNeeded = &RecreateSurface;
        settings.presentDisplays = &PresentHeadlessRenderingFrame;
        settings.screenWidthPoints = 640;
        settings.screenHeightPoints = 360;
        settings.afterFrame = &AfterFrame;
        OrvixAppController* controller = new OrvixAppController(settings, GetEngineEntryPoints(), application, clock, window);
        static const char* argv[] = { "orvix-player" };
        controller->Main(1, argv);
        application.Launch(*controller);
        application.BecomeActive();
        loop.RunOneTurn();
        LogCapture log;
        for (int turn = 0; turn < 400 && controller->GetFrameCount() < 9; ++turn)
            loop.RunOneTurn();

        if (s_Frames.size() < 8)
            Fail("only " + std::to_string(s_Frames.size()) + " frames ran");
        else
        {
            const char* const kTwo = "640x360 800x600 ";
            const char* const kThree = "640x360 800x600 1024x768 ";
            // Frames 1 to 3 see the start's two screens; the screen the feed connects before frame 3
            // comes between frames and is there from frame 4, once; the one it takes before frame 7
            // is gone from frame 8.
            const struct
            {
                const char* sizes;
                int updates;
            } expected[8] = { { kTwo, 0 }, { kTwo, 0 }, { kTwo, 0 }, { kThree, 1 }, { kThree, 1 }, { kThree, 1 }, { kThree, 1 }, { kTwo, 2 } };
            for (size_t i = 0; i < 8; ++i)
                if (s_Frames[i].sizes != expected[i].sizes || s_Frames[i].updates != expected[i].updates ||
                    s_Frames[i].displays != (expected[i].sizes == kTwo ? 2u : 3u))
                    Fail("frame " + std::to_string(i + 1) + ": " + std::to_string(s_Frames[i].displays) + " displays " + s_Frames[i].sizes +
                        "updates " + std::to_string(s_Frames[i].updates));
        }
        // The camera that drew into the gone screen's buffers draws to the back buffer again.
        if (s_Camera != nullptr && s_Camera->GetTargetColorSurface(0) != GetGfxDevice().GetBackBufferColorSurface())
            Fail("the camera still targets the gone screen");
        // The display kept past its screen reads nothing and says why.
        if (s_Kept == nullptr)
            Fail("the third display was never seen");
        else
        {
            const int32_t width = s_Kept->get_systemWidth();
            if (width != 0 || s_Kept->get_systemHeight() != 0)
                Fail("the gone display reads " + std::to_string(width));
            if (!log.Contains("GetDisplaySystemResolution: the screen is not a connected display"))
                Fail("no error for the gone display");
        }
        std::fprintf(stderr, "%s", s_Failures.c_str());
        std::fflush(stderr);
        std::fflush(stdout);
        _exit(s_Failures.empty() ? 0 : 3);
    }

    TEST(DisplaysPlayer, ScreensComingAndGoingReachTheScriptsDisplayList)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(DisplaysScenario(), testing::ExitedWithCode(0), "");
    }
}
