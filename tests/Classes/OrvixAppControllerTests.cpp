// The application controller against a fake engine on a virtual clock: the launch order of the
// engine calls, frames on the display link's refreshes at the target frame rate, the frame limit's
// quit flag, and the lifecycle events of the host's application.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Classes/LifeCycleListener.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Platform/iOS/RemoteNotifications.h"
#include "tests/Classes/FakeEngine.h"

namespace
{
    // The tests take clock and frame times in nanoseconds, so this is one virtual second.
    const uint64_t kSecond = 1000000000ull;

    // The assertion handler is a plain function pointer and can't carry a fixture with it, so the
    // texts go to this file-level list. The fixture's constructor empties it, so each test sees
    // just its own assertions.
    std::vector<std::string> s_ControllerAssertions;
    void RecordControllerAssertion(const char* text, const char*, int) { s_ControllerAssertions.push_back(text); }

    // Holds the host side (clock, run loop, notification centre, application, window), the fake
    // engine and the controller under test. Nothing advances by itself: a test moves everything on
    // by running turns of m_Loop. Tests fill in m_Settings and the fake's state first, then call
    // Make for a bare controller or Start for a launched one.
    class AppControllerTest : public testing::Test
    {
    protected:
        AppControllerTest()
            : m_Clock(5000)
            , m_Application(m_Loop, m_Center)
        {
            // The fake's state is reached through the global Fake(), not through m_Engine, and the
            // clock is attached after the engine is made. Tests that make the engine a second time
            // attach the clock again in the same order.
            m_Engine = MakeFakeEngine();
            Fake().clock = &m_Clock;
            m_Settings.bundlePath = "/bundle";
            s_ControllerAssertions.clear();
            SetHostAssertionHandler(&RecordControllerAssertion);
        }
        // The body of a destructor runs before the members are destroyed, so m_Controller is torn
        // down with this handler already removed and its teardown adds nothing to the list.
        ~AppControllerTest() override { SetHostAssertionHandler(nullptr); }

        OrvixAppController& Make()
        {
            // The settings are handed over here, so a test sets the frame limit, capture path,
            // hooks and event feed before it calls Make or Start.
            m_Controller = std::make_unique<OrvixAppController>(m_Settings, m_Engine, m_Application, m_Clock, m_Window);
            return *m_Controller;
        }

        // The entry point, launch and first activation, then the turn that performs the start.
        OrvixAppController& Start()
        {
            OrvixAppController& controller = Make();
            const char* argv[] = { "orvix-player", "-batchmode" };
            controller.Main(2, argv);
            // Launching also activates the application, but that only schedules the start. The
            // engine's first scene and first frame come in the loop turn below, so a test that
            // needs the state between the two calls Make and launches by itself.
            m_Application.Launch(controller);
            m_Loop.RunOneTurn();
            // An EXPECT because the function returns a reference: gtest's ASSERT macros return
            // without a value and compile only in void functions.
            EXPECT_TRUE(controller.IsStarted());
            return controller;
        }

        // One refresh of the display link and the turn that runs its frame.
        void Refresh()
        {
            m_Loop.RunOneTurn();
            m_Loop.RunOneTurn();
        }

        // Members are destroyed in reverse order. The controller comes last so that it goes first,
        // while the engine table, settings, window, application and clock it was built from still
        // exist; m_Application likewise follows the loop and centre it is built on.
        VirtualHeadlessClock m_Clock;
        HostRunLoop m_Loop;
        HostNotificationCenter m_Center;
        HostApplication m_Application;
        FixedSizeHostWindow m_Window;
        AppControllerSettings m_Settings;
        EngineEntryPoints m_Engine;
        std::unique_ptr<OrvixAppController> m_Controller;
    };

    // A second controller that ends leaves the first in charge, as the process's one engine session
    // is when a test made a controller of its own.
    TEST_F(AppControllerTest, AControllerThatEndsLeavesTheOneBeforeItActive)
    {
        // Read instead of assumed to be null, since another controller may already be active in
        // the process. The last check expects exactly this value back.
        OrvixAppController* const before = OrvixAppController::GetActive();
        OrvixAppController& first = Make();
        const char* argv[] = { "orvix-player", "-batchmode" };
        first.Main(2, argv);
        EXPECT_EQ(OrvixAppController::GetActive(), &first);
        {
            // The second controller gets an application of its own on the same loop and centre.
            // Leaving the block destroys the controller first and the application after it, and
            // the first controller must then be the active one again.
            HostApplication application(m_Loop, m_Center);
            OrvixAppController second(m_Settings, m_Engine, application, m_Clock, m_Window);
            second.Main(2, argv);
            EXPECT_EQ(OrvixAppController::GetActive(), &second);
        }
        EXPECT_EQ(OrvixAppController::GetActive(), &first);
        m_Controller.reset();
        EXPECT_EQ(OrvixAppController::GetActive(), before);
    }

    TEST_F(AppControllerTest, RunCallsTheEntryPointsInLaunchOrderAndQuitsBeforeTheLastFrame)
    {
        m_Settings.frameLimit = 3;
        OrvixAppController& controller = Make();
        const char* argv[] = { "orvix-player", "-batchmode", "-frames", "3" };
        // The controller prints its lifecycle lines to standard output, so the capture has to
        // surround the whole run.
        testing::internal::CaptureStdout();
        EXPECT_EQ(controller.Run(4, argv), 0);
        const std::string printed = testing::internal::GetCapturedStdout();

        // The 4 is the argument count given to Run, and /bundle is the bundle path from the
        // settings. The three pairs of UpdatePlatformInput and PlayerLoopOnce are the three frames
        // of the limit. Focus is given only after the first of them.
        const std::vector<std::string> expected = {
            "EnginePreInit 4", "ClearStartupFeatureBytes", "ResetTouchInput", "InitEngineOnLaunch /bundle", "SelectRenderingAPI 8.0",
            "StartRendering", "StartFirstScene",
            // The game UI draws the first frame itself, before the display link exists.
            "UpdatePlatformInput", "PlayerLoopOnce batch", "Focus on",
            "UpdatePlatformInput", "PlayerLoopOnce batch",
            // The quit flag is up before the last pass, so that pass shuts the engine down.
            "UpdatePlatformInput", "RequestQuit", "PlayerLoopOnce batch",
        };
        // Compares the whole record, not a part of it, so an extra, missing or moved engine call
        // fails the test.
        EXPECT_EQ(Fake().calls, expected);
        EXPECT_EQ(controller.GetFrameCount(), 3);
        EXPECT_TRUE(controller.IsGraphicsInited());
        EXPECT_EQ(controller.GetRenderingAPI(), 0);
        // GetRenderingAPI asserts when no API has been selected, so the empty list also shows that
        // the 0 read above came after the selection.
        EXPECT_TRUE(s_ControllerAssertions.empty());
        EXPECT_EQ(printed, "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n");
    }

    // The host's -screenshot: requested once, before the pass of the last frame the limit allows, so
    // that frame's present captures it; without a limit before the first pass.
    TEST_F(AppControllerTest, TheScreenCaptureIsRequestedOnceBeforeTheLastFrameOrTheFirst)
    {
        m_Settings.frameLimit = 3;
        m_Settings.screenCapturePath = "shot.png";
        OrvixAppController& limited = Make();
        const char* argv[] = { "orvix-player", "-batchmode", "-frames", "3" };
        testing::internal::CaptureStdout();
        EXPECT_EQ(limited.Run(4, argv), 0);
        testing::internal::GetCapturedStdout();
        const std::vector<std::string> lastFrame = { "UpdatePlatformInput", "RequestQuit", "RequestScreenCapture shot.png", "PlayerLoopOnce batch" };
        // The line below steps back four entries from the end; with fewer calls recorded that
        // would leave the vector, so the test stops here.
        ASSERT_GE(Fake().calls.size(), lastFrame.size());
        // Only the tail is compared: within the last frame the quit flag goes up first, then the
        // capture is requested, and the pass that presents the frame comes last.
        EXPECT_EQ(std::vector<std::string>(Fake().calls.end() - std::ptrdiff_t(lastFrame.size()), Fake().calls.end()), lastFrame);
        EXPECT_EQ(std::count(Fake().calls.begin(), Fake().calls.end(), "RequestScreenCapture shot.png"), 1);
    }

    TEST_F(AppControllerTest, WithoutAFrameLimitTheCaptureIsRequestedBeforeTheFirstFrame)
    {
        m_Settings.screenCapturePath = "shot.png";
        // Start already runs the first pass, so the request must be made inside it. The two
        // refreshes after it give later frames a chance to repeat the request, which the count
        // then rules out.
        Start();
        Refresh();
        Refresh();
        const auto request = std::find(Fake().calls.begin(), Fake().calls.end(), "RequestScreenCapture shot.png");
        const auto firstPass = std::find(Fake().calls.begin(), Fake().calls.end(), "PlayerLoopOnce batch");
        ASSERT_NE(request, Fake().calls.end());
        // With no pass recorded, firstPass would be the end iterator and this would hold for no
        // good reason. The last check, for at least two passes, excludes that case.
        EXPECT_LT(request, firstPass);
        EXPECT_EQ(std::count(Fake().calls.begin(), Fake().calls.end(), "RequestScreenCapture shot.png"), 1);
        EXPECT_GE(std::count(Fake().calls.begin(), Fake().calls.end(), "PlayerLoopOnce batch"), 2);
    }

    TEST_F(AppControllerTest, ThirtyFramesAVirtualSecondAndSixtyAfterTheTargetIsSet)
    {
        OrvixAppController& controller = Start();
        ASSERT_NE(controller.GetDisplayLink(), nullptr);
        // Windows are measured from the link's first refresh time, not from the clock's start, so
        // that each one covers a whole number of refresh periods.
        const uint64_t origin = controller.GetDisplayLink()->GetRefreshes().GetOrigin();
        auto framesIn = [&](uint64_t from, uint64_t to) {
            int count = 0;
            // The range takes in its start and leaves out its end, so a frame exactly on the
            // border of two windows is counted in one of them only.
            for (uint64_t time : Fake().frameTimes)
                count += time >= from && time < to ? 1 : 0;
            return count;
        };
        // Drops the frames run during the start, which would otherwise blur the count for the
        // first second.
        Fake().frameTimes.clear();
        while (m_Clock.Now() < origin + kSecond)
            m_Loop.RunOneTurn();
        EXPECT_EQ(framesIn(origin, origin + kSecond), 30);
        // The display refreshes 60 times a second; a frame on every second refresh gives the 30
        // counted above.
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 2);

        // A script sets 60 from inside a frame: the link follows at once.
        Fake().everyPass = []() {
            // This runs in every pass, so the test keeps it to one change: the first pass sets 60,
            // and later passes find it set and leave the link alone.
            if (Fake().targetFrameRate != 60)
                FakeSetTargetFrameRate(60);
        };
        while (m_Clock.Now() < origin + 3 * kSecond)
            m_Loop.RunOneTurn();
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 1);
        // Counts the third second only. The change falls in the second one, which therefore mixes
        // frames at both intervals.
        EXPECT_EQ(framesIn(origin + 2 * kSecond, origin + 3 * kSecond), 60);
    }

    TEST_F(AppControllerTest, FrameIntervalsAtCreationAndAfterAChange)
    {
        // A target passes through two different calculations: one when the link is created, the
        // other when the target changes while a link exists. They agree for ordinary rates and
        // part for targets below 1.
        struct Case
        {
            int32_t target;
            int32_t atCreation;
            int32_t afterChange;
        };
        // The interval is the 60 refreshes a second divided by the target, with the fraction
        // dropped: 60 / 20 = 3, 60 / 24 = 2.5 gives 2, and 60 / 45 = 1.33 gives 1. For 120 the
        // change path gets 0 from the division and raises it, since an interval of 0 would name no
        // refresh.
        const Case cases[] = {
            { 20, 3, 3 }, { 24, 2, 2 }, { 30, 2, 2 }, { 45, 1, 1 }, { 60, 1, 1 },
            // At creation a target below 1 means 30 frames a second; a change to it means every refresh.
            { 0, 2, 1 }, { -1, 2, 1 },
            // Above the refresh rate: capped at creation, the quotient raised to 1 after a change.
            { 120, 1, 1 },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(FrameIntervalForRate(GetDisplayLinkTargetFrameRate(c.target)), c.atCreation) << c.target;
            EXPECT_EQ(FrameIntervalForChange(c.target), c.afterChange) << c.target;
        }

        // The link made at the start takes the target set before it.
        m_Engine = MakeFakeEngine();
        Fake().clock = &m_Clock;
        Fake().targetFrameRate = 20;
        OrvixAppController& controller = Start();
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 3);
        // The same 0 that would mean an interval of 2 at creation means 1 here, because the link
        // already exists.
        FakeSetTargetFrameRate(0);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 1);
    }

    TEST_F(AppControllerTest, ActivationsBeforeTheStartScheduleItOnce)
    {
        OrvixAppController& controller = Make();
        const char* argv[] = { "orvix-player" };
        controller.Main(1, argv);
        m_Application.Launch(controller);
        // Launch has activated the application once already. Resigning and becoming active before
        // the loop runs brings a second activation while the first start is still queued.
        m_Application.ResignActive();
        m_Application.BecomeActive();
        EXPECT_TRUE(controller.IsStartScheduled());
        EXPECT_FALSE(controller.IsStarted());
        // A start queued by each activation would make this 2.
        EXPECT_EQ(m_Loop.GetPendingCount(), 1u);
        const size_t before = Fake().calls.size();
        m_Loop.RunOneTurn();
        // Drains whatever the turn left in the queue, so a second start would show up in the calls
        // compared below.
        m_Loop.RunQueuedTasks();
        const std::vector<std::string> expected = { "StartRendering", "StartFirstScene", "UpdatePlatformInput", "PlayerLoopOnce batch", "Focus on" };
        EXPECT_EQ(FakeCallsFrom(before), expected);
        EXPECT_TRUE(controller.IsStarted());
        // The early resign must not linger: a controller that still counted as resigned would run
        // no frames from the link.
        EXPECT_FALSE(controller.DidResignActive());

        // A direct second start is refused: it records one assertion and reaches no engine
        // function, which the unchanged number of calls confirms.
        controller.StartOrvix();
        ASSERT_EQ(s_ControllerAssertions.size(), 1u);
        EXPECT_EQ(s_ControllerAssertions[0], "[OrvixAppController startOrvix:] called after Orvix has been initialized");
        EXPECT_EQ(FakeCallsFrom(before).size(), expected.size());
    }

    TEST_F(AppControllerTest, TheRenderingAPIBeforeItsSelectionIsAnAssertion)
    {
        // Only constructed, without Main or a launch, so no API has been selected yet. The getter
        // reports that and still returns 0, a value that is also a valid answer after the
        // selection; the assertion alone tells the two apart.
        OrvixAppController& controller = Make();
        EXPECT_EQ(controller.GetRenderingAPI(), 0);
        ASSERT_EQ(s_ControllerAssertions.size(), 1u);
        EXPECT_EQ(s_ControllerAssertions[0], "[OrvixAppController renderingAPI] called before [OrvixAppController selectRenderingApi]");
    }

    TEST_F(AppControllerTest, ResignPausesOnlyWhenTheBackgroundBehaviorSaysSo)
    {
        struct Case
        {
            int32_t behavior;
            std::vector<std::string> calls;
        };
        // Behaviors 0 and 1 pause. One more frame is run between the pause hook and the engine's
        // Pause, because no frame can run once the engine is paused. Behavior 2 stops the session
        // and drops focus but leaves the engine unpaused.
        const Case cases[] = {
            { 0, { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            { 1, { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            { 2, { "StopPlatformSession", "Focus off" } },
        };
        for (const Case& c : cases)
        {
            m_Engine = MakeFakeEngine();
            Fake().clock = &m_Clock;
            Fake().backgroundBehavior = c.behavior;
            // Each case needs a launch of its own, so application and controller are local to the
            // loop body, while the run loop and centre are shared. The controller is declared
            // second and so ends before its application.
            HostApplication application(m_Loop, m_Center);
            OrvixAppController controller(m_Settings, m_Engine, application, m_Clock, m_Window);
            const char* argv[] = { "orvix-player" };
            controller.Main(1, argv);
            application.Launch(controller);
            m_Loop.RunOneTurn();
            Refresh();
            const size_t before = Fake().calls.size();
            application.ResignActive();
            EXPECT_EQ(FakeCallsFrom(before), c.calls) << "behavior " << c.behavior;
            EXPECT_TRUE(controller.DidResignActive());

            // While resigned the refreshes go on but run no frame.
            const size_t resigned = Fake().calls.size();
            // Distinguishes a link that ticks without running frames from one that has stopped;
            // the record of calls would be empty in both cases.
            const uint64_t refreshes = controller.GetDisplayLink()->GetRefreshCount();
            for (int i = 0; i < 6; ++i)
                m_Loop.RunOneTurn();
            EXPECT_TRUE(FakeCallsFrom(resigned).empty()) << "behavior " << c.behavior;
            EXPECT_GT(controller.GetDisplayLink()->GetRefreshCount(), refreshes);

            // Activation undoes the pause it made, then frames run again.
            const size_t active = Fake().calls.size();
            application.BecomeActive();
            // Runs until a whole frame is on record, so the comparison never catches one half
            // done. Three calls are the least possible: focus, input, pass. After a pause the
            // third call is "Focus on", not a pass, so the loop goes on to the fifth.
            while (Fake().calls.size() < active + 3 || Fake().calls.back() != "PlayerLoopOnce batch")
                m_Loop.RunOneTurn();
            std::vector<std::string> expected;
            if (c.behavior <= 1)
                expected = { "Unpause", "ResumeHook" };
            expected.insert(expected.end(), { "Focus on", "UpdatePlatformInput", "PlayerLoopOnce batch" });
            EXPECT_EQ(FakeCallsFrom(active), expected) << "behavior " << c.behavior;
        }
    }

    // The recorded events stand in for the window system's, which go on while the player is
    // resigned and paused: the activation recorded for a later frame still arrives and resumes it.
    TEST_F(AppControllerTest, TheEventFeedPlaysOnWhileThePlayerIsPaused)
    {
        std::vector<HostFeedEvent> events;
        std::string error;
        // Each line of the feed is a frame number and an event: resign at frame 3, activate at
        // frame 6.
        ASSERT_TRUE(ReadHostEventFeed("3 resign\n6 activate\n", events, error)) << error;
        HostEventFeedPlayer feed(std::move(events));
        m_Settings.eventFeed = &feed;
        Fake().backgroundBehavior = 0;
        OrvixAppController& controller = Start();
        const size_t before = Fake().calls.size();
        // Stops at the sixth frame, or after 40 turns, so a player that never resumes fails the
        // checks below instead of hanging the test.
        for (int i = 0; i < 40 && controller.GetFrameCount() < 6; ++i)
            m_Loop.RunOneTurn();
        const std::vector<std::string> calls = FakeCallsFrom(before);
        const auto paused = std::find(calls.begin(), calls.end(), "Pause");
        ASSERT_NE(paused, calls.end()) << "the recorded resign paused the player";
        // The search begins at the pause, so an Unpause recorded earlier would not count.
        EXPECT_NE(std::find(paused, calls.end(), "Unpause"), calls.end()) << "the recorded activation resumed it";
        EXPECT_FALSE(Fake().paused);
        EXPECT_GE(controller.GetFrameCount(), 6) << "frames went on after the resume";
        // The feed is a local, while m_Settings lives until the fixture is destroyed, so the
        // pointer is cleared before the feed goes out of scope.
        m_Settings.eventFeed = nullptr;
    }

    TEST_F(AppControllerTest, APausedPlayerRunsNoFrameWhileTheLinkKeepsTicking)
    {
        OrvixAppController& controller = Start();
        // Set in the fake directly, without telling the controller, so frames stop only if the
        // controller asks the engine for its paused state.
        Fake().paused = true;
        const size_t before = Fake().calls.size();
        const int64_t frames = controller.GetFrameCount();
        for (int i = 0; i < 10; ++i)
            m_Loop.RunOneTurn();
        EXPECT_TRUE(FakeCallsFrom(before).empty());
        EXPECT_EQ(controller.GetFrameCount(), frames);
        EXPECT_GE(controller.GetDisplayLink()->GetCallbackCount(), 2u);
        Fake().paused = false;
        // Ends at the first new frame, which makes the exact frames + 1 below hold. The limit of 8
        // turns leaves room for refreshes that the frame interval skips.
        for (int i = 0; i < 8 && controller.GetFrameCount() == frames; ++i)
            m_Loop.RunOneTurn();
        EXPECT_EQ(controller.GetFrameCount(), frames + 1);
    }

    TEST_F(AppControllerTest, ATerminationRequestEndsTheRunWithTheTerminateEvent)
    {
        // No frame limit: only the request, from inside the third pass, ends the run.
        static OrvixAppController* s_ToTerminate = nullptr;
        OrvixAppController& controller = Make();
        s_ToTerminate = &controller;
        Fake().actionFrame = 3;
        // The lambda captures nothing and finds the controller through the static pointer, which
        // is cleared after the run because the controller doesn't outlive the test.
        Fake().action = []() { s_ToTerminate->RequestTerminate(); };
        const char* argv[] = { "orvix-player" };
        testing::internal::CaptureStdout();
        EXPECT_EQ(controller.Run(1, argv), 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        s_ToTerminate = nullptr;
        // The request doesn't cut the pass it comes from: the third frame is completed and
        // counted, and the shutdown follows it.
        EXPECT_EQ(controller.GetFrameCount(), 3);
        ASSERT_GE(Fake().calls.size(), 3u);
        const std::vector<std::string> last(Fake().calls.end() - 3, Fake().calls.end());
        const std::vector<std::string> expected = { "PlayerLoopOnce batch", "ShutdownEngine", "StopSensors" };
        EXPECT_EQ(last, expected);
        EXPECT_TRUE(controller.IsTerminating());
        EXPECT_NE(printed.find("-> applicationWillTerminate()\n"), std::string::npos);
    }

    int s_DisplayPresents = 0;

    // The displays are presented with every counted present, and only then.
    TEST_F(AppControllerTest, TheFirstFrameIsNotPresentedAndLaterOnesAreUnlessResigned)
    {
        s_DisplayPresents = 0;
        m_Settings.presentDisplays = [] { ++s_DisplayPresents; };
        // Stands for the engine's present in every pass, so the counts below show which of those
        // presents the controller lets through.
        Fake().everyPass = []() { OrvixPresentCallback(); };
        OrvixAppController& controller = Start();
        // The frame drawn by the start is counted as a frame, though its present is not.
        EXPECT_EQ(controller.GetFrameCount(), 1);
        EXPECT_EQ(controller.GetPresentCount(), 0);
        EXPECT_EQ(s_DisplayPresents, 0);
        Refresh();
        EXPECT_EQ(controller.GetPresentCount(), 1);
        EXPECT_EQ(s_DisplayPresents, 1);
        // Behavior 2 keeps the engine running after the resign. With 0 or 1 it would be paused,
        // and the missing present would say nothing about the resigned state.
        Fake().backgroundBehavior = 2;
        m_Application.ResignActive();
        controller.OrvixRepaint();
        EXPECT_EQ(controller.GetPresentCount(), 1);
        EXPECT_EQ(s_DisplayPresents, 1);
    }

    // The frame after a surface rebuild is drawn but not presented, and none is drawn while paused,
    // before the start or when it would be the run's last frame.
    TEST_F(AppControllerTest, TheFrameAfterASurfaceRebuildIsNotPresented)
    {
        Fake().everyPass = []() { OrvixPresentCallback(); };
        m_Settings.frameLimit = 5;
        OrvixAppController& controller = Start();
        // Start has run one frame, so frames is 1 here and four more fit under the limit of 5.
        const int64_t frames = controller.GetFrameCount(), presents = controller.GetPresentCount();
        controller.RedrawAfterSurfaceRecreate();
        EXPECT_EQ(controller.GetFrameCount(), frames + 1);
        EXPECT_EQ(controller.GetPresentCount(), presents);
        // The skip covers a single frame; left on, it would swallow the presents of the frames
        // that follow.
        EXPECT_FALSE(controller.IsSkippingPresent());
        controller.SetPaused(true);
        controller.RedrawAfterSurfaceRecreate();
        EXPECT_EQ(controller.GetFrameCount(), frames + 1);
        controller.SetPaused(false);
        // The count stands at 2 after the first redraw and the refused one while paused. These
        // calls take it to 3 and 4, and the third does nothing, since a fifth frame would be the
        // last of the run.
        controller.RedrawAfterSurfaceRecreate();
        controller.RedrawAfterSurfaceRecreate();
        controller.RedrawAfterSurfaceRecreate();
        EXPECT_EQ(controller.GetFrameCount(), 4) << "the fifth frame stays the loop's own";
    }

    std::vector<std::string> s_SurfaceCalls;

    // The display's surface is made once the graphics are up, then every repaint looks at the size.
    TEST_F(AppControllerTest, TheWindowsPixelSizeReachesTheScreenStateWhenItChanges)
    {
        s_SurfaceCalls.clear();
        m_Settings.graphicsInited = [] { s_SurfaceCalls.push_back("inited"); };
        m_Settings.recreateSurfaceIfNeeded = [](int32_t width, int32_t height) {
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            // Called on every repaint, so only changes of size are kept. Calling back() needs a
            // non-empty list: the "inited" entry has to be there first, which is the order this
            // test is about.
            if (s_SurfaceCalls.back() != size)
                s_SurfaceCalls.push_back(size);
        };
        m_Window.SetPixelSize(800, 600);
        Start();
        Refresh();
        m_Window.SetPixelSize(600, 900);
        Refresh();
        Refresh();
        const std::vector<std::string> expected = { "800x600 3", "600x900 1" };
        // Two entries for all the frames drawn: the screen state is told about a size when it
        // changes, not once per frame.
        EXPECT_EQ(Fake().surfaces, expected);
        EXPECT_EQ(s_SurfaceCalls, std::vector<std::string>({ "inited", "800x600", "600x900" }));
    }

    TEST_F(AppControllerTest, NotificationsAndOpenedURLsArePostedForPlugins)
    {
        OrvixAppController& controller = Start();
        std::vector<HostDictionary> received;
        HostObject listener;
        // The handler gets an untyped pointer to the notification. The dictionary is copied out,
        // so the comparison below doesn't depend on the notification still existing.
        listener.Implement("onOpenURL:", [&](const void* argument) { received.push_back(static_cast<const HostNotification*>(argument)->userInfo); });
        listener.Implement("didReceiveLocalNotification:", [&](const void* argument) { received.push_back(static_cast<const HostNotification*>(argument)->userInfo); });
        RegisterAppDelegateListener(&listener);

        EXPECT_TRUE(controller.OpenURL("orvix://level/2", nullptr, "note"));
        EXPECT_TRUE(controller.OpenURL("orvix://x", "com.example.mail", nullptr));
        controller.DidReceiveLocalNotification(HostDictionary{ { "alertBody", "Hi" } });
        // The listener is a local and the default centre lasts as long as the process, so it is
        // removed before it goes out of scope.
        HostNotificationCenter::Default().RemoveObserver(&listener);
        // An argument passed as null leaves its key out of the dictionary altogether: the first
        // entry has no sourceApplication, the second no annotation.
        const std::vector<HostDictionary> expected = {
            { { "url", "orvix://level/2" }, { "annotation", "note" } },
            { { "url", "orvix://x" }, { "sourceApplication", "com.example.mail" } },
            { { "alertBody", "Hi" } },
        };
        EXPECT_EQ(received, expected);
        EXPECT_EQ(controller.SupportedInterfaceOrientations(), 30);
    }

    TEST_F(AppControllerTest, RemoteNotificationCallbacksFeedTheNotificationState)
    {
        OrvixAppController& controller = Start();
        // The notification state is global, not part of the fixture, so records left by another
        // test would spoil the count of 1.
        ClearRemoteNotifications();
        controller.DidReceiveRemoteNotification(HostDictionary{ { "team", "blue" } });
        ASSERT_EQ(GetRemoteNotificationCount(), 1);
        RemoteNotification* record = GetRemoteNotification(0);
        ASSERT_NE(record->userInfo, nullptr);
        ASSERT_NE(record->userInfo->Find("team"), nullptr);
        EXPECT_EQ(record->userInfo->Find("team")->text, "blue");
        // The caller destroys the record it got from GetRemoteNotification; clearing the list is a
        // separate step.
        DestroyRemoteNotification(record);
        ClearRemoteNotifications();
        controller.DidRegisterForRemoteNotifications("tok");
        EXPECT_EQ(GetDeviceTokenLength(), 3);
        controller.DidFailToRegisterForRemoteNotifications("");
        EXPECT_STREQ(GetRegistrationError(), "unknown error");
    }

    TEST(AppControllerFunctions, SystemVersionFlagsCompareNumerically)
    {
        struct Case
        {
            const char* version;
            bool flags[kSystemVersionFlagCount];
        };
        // Parts are compared as whole numbers: 8.10 sets the fourth flag and 8.1 does not, because
        // 10 is greater than 1, although both are the same as decimals. A missing part sets
        // nothing extra, and text that is no version sets no flag.
        const Case cases[] = {
            { "9.1", { true, true, true, true, true, true } },
            { "8.1", { true, true, true, false, false, false } },
            { "8.10", { true, true, true, true, false, false } },
            { "7", { true, false, false, false, false, false } },
            { "6.9.9", { false, false, false, false, false, false } },
            { "not a version", { false, false, false, false, false, false } },
        };
        for (const Case& c : cases)
        {
            ComputeSystemVersionFlags(c.version);
            for (int i = 0; i < kSystemVersionFlagCount; ++i)
                EXPECT_EQ(IsSystemVersionAtLeast(SystemVersionFlag(i)), c.flags[i]) << c.version << " flag " << i;
        }
        // The flags are global and the last case left them all off, so they are computed again for
        // a version that sets every one.
        ComputeSystemVersionFlags("9.1");
        EXPECT_EQ(FormatUncaughtException("std::runtime_error", "boom", "frame 0\n"), "Uncaught exception: std::runtime_error: boom\nframe 0\n");
    }
}
