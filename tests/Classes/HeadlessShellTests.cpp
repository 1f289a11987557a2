// The headless shell against a fake engine on a virtual clock: the launch order of the engine
// calls, frames on the display link's ticks, the frame limit's quit flag and the lifecycle events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/HeadlessShell.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What the fake engine saw, in order, and how it behaves.
    struct FakeEngineState
    {
        // Tests compare slices of this list, so an entry point that does not call Record stays
        // invisible to them.
        std::vector<std::string> calls;
        // Clock readings taken on entry to a loop pass, before the pass spends its own duration.
        std::vector<uint64_t> frameTimes;
        // Borrowed from the fixture, which owns the clock; with null, no times are noted.
        VirtualHeadlessClock* clock = nullptr;
        // Virtual time each loop pass takes.
        uint64_t frameDuration = 0;
        // Written by setPlayerPaused, or directly by a test that wants a paused player without a
        // recorded "Pause".
        bool paused = false;
        // Handed to the shell as is. The resign test shows 0 and 1 pausing the player and 2
        // leaving it running.
        int32_t backgroundBehavior = 0;
        // The notice the shell installed, or null once it has been taken back.
        void (*gfxInited)() = nullptr;
        // Called from inside the loop pass of this frame (1-based); 0 never.
        int64_t actionFrame = 0;
        void (*action)() = nullptr;
        // Incremented before it is compared with actionFrame, which is why that field counts from
        // 1.
        int64_t passes = 0;
    };

    // The entry points are lambdas without captures, so they share their state through this
    // global. SetUp replaces it, which keeps one test's calls out of the next.
    FakeEngineState s_Fake;

    void Record(const std::string& call) { s_Fake.calls.push_back(call); }

    // Builds a table of entry points that mostly just record their name. The getters and the
    // callback setter record nothing, so the shell may ask for state as often as it likes without
    // changing the expected lists.
    EngineEntryPoints MakeFakeEngine()
    {
        EngineEntryPoints engine;
        engine.enginePreInit = [](int argc, const char*[]) { Record("EnginePreInit " + std::to_string(argc)); };
        engine.initEngineOnLaunch = [](const char* bundlePath) { Record(std::string("InitEngineOnLaunch ") + bundlePath); };
        engine.selectRenderingAPI = [](const RenderingAPIProbe& probe) {
            Record("SelectRenderingAPI");
            // As the engine does: a creator that is missing counts as failing.
            return probe.createGLESContext != nullptr ? 2 : 0;
        };
        // A null callback is stored too, and that is how a shell withdraws its notice.
        engine.setGfxInitedCallback = [](void (*callback)()) { s_Fake.gfxInited = callback; };
        // The notice fires from inside the call, so a shell reports its graphics as initialised as
        // soon as the start has returned.
        engine.startRendering = []() {
            Record("StartRendering");
            if (s_Fake.gfxInited != nullptr)
                s_Fake.gfxInited();
        };
        engine.startFirstScene = []() { Record("StartFirstScene"); };
        // The steps have an order: the time is read before the clock advances, and the action runs
        // last, so a request made by it arrives when the pass is already counted and its time is
        // spent.
        engine.playerLoopOnce = [](bool batchMode) {
            Record(batchMode ? "PlayerLoopOnce batch" : "PlayerLoopOnce");
            ++s_Fake.passes;
            if (s_Fake.clock != nullptr)
            {
                s_Fake.frameTimes.push_back(s_Fake.clock->Now());
                s_Fake.clock->Advance(s_Fake.frameDuration);
            }
            if (s_Fake.passes == s_Fake.actionFrame && s_Fake.action != nullptr)
                s_Fake.action();
        };
        engine.shutdownEngine = []() { Record("ShutdownEngine"); };
        engine.requestQuit = []() { Record("RequestQuit"); };
        engine.setPlayerFocus = [](bool focused) { Record(focused ? "Focus on" : "Focus off"); };
        // Keeps the flag as well as recording it, because isPlayerPaused must answer with what the
        // shell last set.
        engine.setPlayerPaused = [](bool paused) {
            s_Fake.paused = paused;
            Record(paused ? "Pause" : "Unpause");
        };
        engine.isPlayerPaused = []() { return s_Fake.paused; };
        engine.requestPauseHook = []() { Record("PauseHook"); };
        engine.resumeHook = []() { Record("ResumeHook"); };
        engine.stopPlatformSession = []() { Record("StopPlatformSession"); };
        engine.getAppInBackgroundBehavior = []() { return s_Fake.backgroundBehavior; };
        engine.resetTouchInput = []() { Record("ResetTouchInput"); };
        engine.updatePlatformInput = []() { Record("UpdatePlatformInput"); };
        engine.stopSensors = []() { Record("StopSensors"); };
        return engine;
    }

    class HeadlessShellTest : public testing::Test
    {
    protected:
        // Also called by hand from tests that loop over cases. Assigning to m_Clock keeps its
        // address, so the pointer in s_Fake stays good. Of the settings only bundlePath is set
        // again; a rate or frame limit from an earlier case stays until the case overwrites it.
        void SetUp() override
        {
            s_Fake = FakeEngineState();
            m_Clock = VirtualHeadlessClock(5000);
            s_Fake.clock = &m_Clock;
            m_Settings.bundlePath = "/bundle";
        }

        // Calls recorded since the given index.
        std::vector<std::string> CallsFrom(size_t first) const
        {
            // The index is a size of the call list taken earlier in the same test, so it cannot
            // lie past the end.
            return std::vector<std::string>(s_Fake.calls.begin() + static_cast<std::ptrdiff_t>(first), s_Fake.calls.end());
        }

        // Launch, activation and the scheduled start, as Run begins.
        void Start(HeadlessShell& shell)
        {
            const char* argv[] = { "orvix-player", "-batchmode" };
            shell.Main(2, argv);
            shell.DidFinishLaunching();
            shell.DidBecomeActive();
            // A failing ASSERT leaves only this helper, not the test that called it.
            ASSERT_TRUE(shell.RunPendingStart());
        }

        VirtualHeadlessClock m_Clock;
        HeadlessShellSettings m_Settings;
    };

    TEST_F(HeadlessShellTest, RunCallsTheEntryPointsInLaunchOrderAndQuitsBeforeTheLastFrame)
    {
        // The settings carry the limit; other tests here set it without any -frames argument. The
        // argument count still reaches the engine, as "EnginePreInit 4".
        m_Settings.frameLimit = 3;
        HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
        const char* argv[] = { "orvix-player", "-batchmode", "-frames", "3" };
        EXPECT_EQ(shell.Run(4, argv), 0);

        // Touch input is reset between the pre-init and the engine launch, and focus arrives only
        // after the first scene has started. No "ShutdownEngine" follows at the end, unlike a run
        // ended by a termination request.
        const std::vector<std::string> expected = {
            "EnginePreInit 4", "ResetTouchInput", "InitEngineOnLaunch /bundle", "SelectRenderingAPI",
            "StartRendering", "StartFirstScene", "Focus on",
            "UpdatePlatformInput", "PlayerLoopOnce batch",
            "UpdatePlatformInput", "PlayerLoopOnce batch",
            // The quit flag is up before the last pass, so that pass shuts the engine down.
            "UpdatePlatformInput", "RequestQuit", "PlayerLoopOnce batch",
        };
        EXPECT_EQ(s_Fake.calls, expected);
        EXPECT_EQ(shell.GetFrameCount(), 3);
        EXPECT_TRUE(shell.IsGraphicsInited());
        // The headless probe offers no context: no rendering API.
        EXPECT_EQ(shell.GetRenderingAPI(), 0);
    }

    TEST_F(HeadlessShellTest, FramesRunOnTheTicksOfTheTargetRate)
    {
        struct Case
        {
            int32_t rate;
            // In nanoseconds: 1000000 is 1 ms.
            uint64_t frameDuration;
            // Tick indexes the frames land on.
            std::vector<uint64_t> ticks;
            // Ticks that passed while a frame was still running.
            uint64_t skipped;
        };
        // At 60 Hz a tick comes about every 16.67 ms. A 20 ms frame begun at tick 0 overruns tick
        // 1 and the next starts at tick 2 (33.3 ms); that one ends at 53.3 ms, past tick 3, so
        // tick 4 follows. Four frames skip ticks 1, 3 and 5, hence 3: the run ends before a miss
        // after tick 6 could count.
        const Case cases[] = {
            { 60, 1000000, { 0, 1, 2, 3, 4 }, 0 },
            { 30, 0, { 0, 1, 2, 3 }, 0 },
            { 1, 500000000, { 0, 1, 2 }, 0 },
            // A 20 ms frame at 60 Hz misses every other tick.
            { 60, 20000000, { 0, 2, 4, 6 }, 3 },
            // Exactly one period: every tick is met.
            { 50, 20000000, { 0, 1, 2 }, 0 },
            // Out-of-range rates are clamped.
            { 0, 0, { 0, 1 }, 0 },
        };
        for (const Case& c : cases)
        {
            // The framework calls SetUp once per test, so a fresh fake and a clock back at 5000
            // have to be asked for here for each case.
            SetUp();
            s_Fake.frameDuration = c.frameDuration;
            m_Settings.displayRate = c.rate;
            // Stops the run after exactly as many frames as the case lists ticks.
            m_Settings.frameLimit = static_cast<int64_t>(c.ticks.size());
            HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
            const char* argv[] = { "orvix-player" };
            shell.Run(1, argv);

            ASSERT_NE(shell.GetDisplayLink(), nullptr);
            const VirtualDisplayLink& link = *shell.GetDisplayLink();
            // The times come from the link itself, so the test does not repeat its rounding of a
            // period such as 1/60 s, nor assume which rate 0 is clamped to.
            std::vector<uint64_t> expected;
            for (uint64_t tick : c.ticks)
                expected.push_back(link.GetTickTime(tick));
            EXPECT_EQ(s_Fake.frameTimes, expected) << "rate " << c.rate;
            EXPECT_EQ(link.GetSkippedTickCount(), c.skipped) << "rate " << c.rate;
            // The first tick lies at the clock's starting value, since the fake spends time only
            // inside loop passes.
            EXPECT_EQ(link.GetOrigin(), 5000u) << "rate " << c.rate;
        }
    }

    TEST_F(HeadlessShellTest, ActivationBeforeTheStartSchedulesItOnce)
    {
        HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
        const char* argv[] = { "orvix-player" };
        shell.Main(1, argv);
        shell.DidFinishLaunching();
        // Launching alone schedules nothing; the start waits for an activation.
        EXPECT_FALSE(shell.RunPendingStart());
        shell.DidBecomeActive();
        shell.WillResignActive();
        // Resigning and activating again before the start must leave one scheduled start, not two.
        shell.DidBecomeActive();
        EXPECT_TRUE(shell.IsStartScheduled());
        EXPECT_FALSE(shell.IsStarted());
        const size_t before = s_Fake.calls.size();
        EXPECT_TRUE(shell.RunPendingStart());
        // The first call used up the schedule, so the second finds nothing to run and makes no
        // engine calls.
        EXPECT_FALSE(shell.RunPendingStart());
        const std::vector<std::string> expected = { "StartRendering", "StartFirstScene", "Focus on" };
        EXPECT_EQ(CallsFrom(before), expected);
        EXPECT_TRUE(shell.IsStarted());
        // The resign that came before the start has left no trace once the shell is active again.
        EXPECT_FALSE(shell.DidResignActive());
    }

    TEST_F(HeadlessShellTest, ASecondStartIsRefusedWithAnAssertion)
    {
        HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
        Start(shell);
        const size_t before = s_Fake.calls.size();
        // Opened after the regular start, so the message found can only come from the second one.
        LogCapture log;
        shell.StartOrvix();
        EXPECT_TRUE(log.Contains("[OrvixAppController startOrvix:] called after Orvix has been initialized"));
        // Refused means that no entry point was called, not just that something was logged.
        EXPECT_TRUE(CallsFrom(before).empty());
    }

    TEST_F(HeadlessShellTest, ResignPausesOnlyWhenTheBackgroundBehaviorSaysSo)
    {
        struct Case
        {
            int32_t behavior;
            std::vector<std::string> calls;
        };
        // When the player is going to be paused, one more pass runs between the pause hook and
        // "Pause". It has to come first, because a paused player runs no frames.
        const Case cases[] = {
            { 0, { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            { 1, { "StopPlatformSession", "Focus off", "PauseHook", "UpdatePlatformInput", "PlayerLoopOnce batch", "Pause" } },
            { 2, { "StopPlatformSession", "Focus off" } },
        };
        for (const Case& c : cases)
        {
            SetUp();
            s_Fake.backgroundBehavior = c.behavior;
            HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
            Start(shell);
            const size_t before = s_Fake.calls.size();
            shell.WillResignActive();
            EXPECT_EQ(CallsFrom(before), c.calls) << "behavior " << c.behavior;
            EXPECT_TRUE(shell.DidResignActive());

            // While resigned the ticks keep coming but run no frame.
            const size_t resigned = s_Fake.calls.size();
            shell.RunDisplayLinkTick();
            shell.RunDisplayLinkTick();
            EXPECT_TRUE(CallsFrom(resigned).empty()) << "behavior " << c.behavior;
            // Ticks are counted even when they run no frame, while the extra pass made during the
            // resign was no tick: two calls give 2.
            EXPECT_EQ(shell.GetDisplayLink()->GetTickCount(), 2u);

            // Activation undoes the pause it made, then frames run again.
            const size_t active = s_Fake.calls.size();
            shell.DidBecomeActive();
            shell.RunDisplayLinkTick();
            std::vector<std::string> expected;
            // Only behaviors 0 and 1 were paused, so only they get the unpause and the resume
            // hook, both ahead of the focus. Behavior 2 goes straight to "Focus on".
            if (c.behavior <= 1)
                expected = { "Unpause", "ResumeHook" };
            expected.insert(expected.end(), { "Focus on", "UpdatePlatformInput", "PlayerLoopOnce batch" });
            EXPECT_EQ(CallsFrom(active), expected) << "behavior " << c.behavior;
        }
    }

    TEST_F(HeadlessShellTest, APausedPlayerRunsNoFrameAndCountsNone)
    {
        m_Settings.frameLimit = 1;
        HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
        Start(shell);
        // Set behind the shell's back, so the shell has to ask the engine for the state instead of
        // relying on a pause of its own.
        s_Fake.paused = true;
        const size_t before = s_Fake.calls.size();
        shell.RunDisplayLinkTick();
        EXPECT_TRUE(CallsFrom(before).empty());
        // A skipped tick must not use up the limit of one frame.
        EXPECT_EQ(shell.GetFrameCount(), 0);
        s_Fake.paused = false;
        shell.RunDisplayLinkTick();
        // The first frame that really runs is also the last one allowed, so the quit request
        // precedes it at once.
        const std::vector<std::string> expected = { "UpdatePlatformInput", "RequestQuit", "PlayerLoopOnce batch" };
        EXPECT_EQ(CallsFrom(before), expected);
    }

    // The fake's action is a plain function pointer and cannot capture the shell, so it finds it
    // here. Set only while the run lasts.
    HeadlessShell* s_ShellToTerminate = nullptr;

    TEST_F(HeadlessShellTest, ATerminationRequestEndsTheRunWithTheTerminateEvent)
    {
        // No frame limit: only the request ends the run, asked for from inside the second pass.
        HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
        s_ShellToTerminate = &shell;
        s_Fake.actionFrame = 2;
        s_Fake.action = []() { s_ShellToTerminate->RequestTerminate(); };
        const char* argv[] = { "orvix-player" };
        EXPECT_EQ(shell.Run(1, argv), 0);
        s_ShellToTerminate = nullptr;

        // The pass that made the request is completed and counted, and no third one begins.
        EXPECT_EQ(shell.GetFrameCount(), 2);
        // Guards the end() - 3 below, which needs at least three entries.
        ASSERT_GE(s_Fake.calls.size(), 3u);
        const std::vector<std::string> last(s_Fake.calls.end() - 3, s_Fake.calls.end());
        // The shell shuts the engine down itself here, then stops the sensors. The pass is a batch
        // one although argv has no -batchmode.
        const std::vector<std::string> expected = { "PlayerLoopOnce batch", "ShutdownEngine", "StopSensors" };
        EXPECT_EQ(last, expected);
    }

    TEST_F(HeadlessShellTest, TheGraphicsNoticeReachesOnlyTheShellThatRuns)
    {
        {
            // The inner scope destroys the shell while s_Fake lives on, so the fake can show what
            // the destructor did to the stored callback.
            HeadlessShell shell(m_Settings, MakeFakeEngine(), &m_Clock);
            Start(shell);
            EXPECT_TRUE(shell.IsGraphicsInited());
        }
        // The destroyed shell took its callback away.
        EXPECT_EQ(s_Fake.gfxInited, nullptr);
    }
}
