// Tests of one player-loop pass: the order of every named step, manager and device call, the fixed-step
// rule, the re-entry guard, the lost-device skips, the section timings and the quitting pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Jobs/MainThreadJobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "tests/Runtime/Player/Loop/PlayerLoopTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Traces the step's pass (1 normal, 0 cloth) and prepares no job.
    class TraceSkinnedRenderer : public SkinnedMeshRenderer
    {
    public:
        TraceSkinnedRenderer() : SkinnedMeshRenderer(kMemRenderer) {}

    protected:
        SkinMeshInfo* PrepareSkinWithGPUData(GfxDevice*, uint32_t flags) override
        {
            // The entry holds two numbers: the first comes from the GPU skinning flag, the second
            // is a fixed 0. The normal pass therefore reads "SkinFrame 1 0", which is the text the
            // frame table expects, and a pass without the flag would read "SkinFrame 0 0".
            LoopTrace().push_back(std::string("SkinFrame ") + ((flags & kPrepareAllowGPUSkinning) != 0 ? "1" : "0") + " 0");
            return nullptr;
        }
    };

    // Must be created with plain new, one object per queued job, because the queue deletes it.
    class TraceMainThreadJob : public MainThreadJob
    {
    public:
        void Execute() override { LoopTrace().push_back("MainThreadJob"); }
    };

    // Overriding Update replaces the request's own work with a trace entry, so a frame shows when
    // requests are polled without any transfer taking place.
    class TraceWWW : public WWW
    {
    public:
        explicit TraceWWW(MemLabelId label) : WWW(label) {}
        void Update() override { LoopTrace().push_back("WWW.Update"); }
    };

    // Handed to the loop as a pointer by the tests that want it. It leaves two entries in a full
    // frame because the loop calls it at two points.
    class TraceExtraUpdater : public IPlayerLoopExtraUpdater
    {
    public:
        void Update() override { LoopTrace().push_back("extra"); }
    };

    // Compares whole strings, so an entry with arguments, such as
    // "DirectorManager::UpdatePhase(1)", is counted apart from the same call with another number.
    size_t CountOf(const Trace& trace, const std::string& entry)
    {
        return size_t(std::count(trace.begin(), trace.end(), entry));
    }

    // Position of the first entry, or the trace's size when it is absent.
    size_t IndexOf(const Trace& trace, const std::string& entry)
    {
        return size_t(std::find(trace.begin(), trace.end(), entry) - trace.begin());
    }

    // When an entry of the full frame appears.
    enum When
    {
        // Expected in batch mode and without rendering too.
        kAlways,
        // performRendering with a usable device.
        kRendering,
        // performRendering outside batch mode: the render step and the present.
        kWindowRendering,
    };

    // One row of the expected frame. The entry text has to equal the traced text character for
    // character.
    struct Expected
    {
        When when;
        const char* entry;
    };

    // One frame with two fixed steps, everything recorded, in the loop's order.
    const Expected kFullFrame[] = {
        { kAlways, "WWW.Update" },
        { kAlways, "TextRenderingPrivate::TextRenderingModule::CollectGarbage()" },
        { kAlways, "UI::CanvasManager::UpdateRectTransforms()" },
        { kAlways, "delayed before fixed" },
        { kAlways, "MainThreadJob" },
        { kAlways, "DirectorManager::BeginFrame()" },
        { kAlways, "DirectorManager::BeginFixedStep()" },
        { kAlways, "PhysicsResetInterpolationCallback()" },
        { kAlways, "FixedUpdate b" },
        { kAlways, "DirectorManager::UpdatePhase(0)" },
        { kAlways, "PhysicsFixedUpdateCallback()" },
        { kAlways, "Physics2DFixedUpdateCallback()" },
        { kAlways, "DirectorManager::UpdatePhase(1)" },
        { kAlways, "delayed fixed" },
        { kAlways, "DirectorManager::BeginFixedStep()" },
        { kAlways, "FixedUpdate b" },
        { kAlways, "DirectorManager::UpdatePhase(0)" },
        { kAlways, "PhysicsFixedUpdateCallback()" },
        { kAlways, "Physics2DFixedUpdateCallback()" },
        { kAlways, "DirectorManager::UpdatePhase(1)" },
        { kAlways, "PhysicsInterpolationCallback()" },
        { kAlways, "Physics2DUpdateCallback()" },
        { kAlways, "IMGUIModule::ProcessEvents()" },
        { kAlways, "TreeWindManager::UpdateWind()" },
        { kAlways, "Update b" },
        { kAlways, "DirectorManager::UpdatePhase(2)" },
        { kAlways, "delayed frame" },
        { kAlways, "DirectorManager::UpdatePhase(3)" },
        { kAlways, "DirectorManager::UpdatePhase(4)" },
        { kAlways, "network.UpdateHook" },
        { kAlways, "master server.UpdateHook" },
        { kAlways, "ParticlesModule::Update()" },
        { kAlways, "LateUpdate b" },
        { kAlways, "UI::CanvasManager::UpdateRectTransforms()" },
        { kAlways, "UI::CanvasManager::PlaceCanvasesInFrontOfCameras()" },
        { kAlways, "UI::CanvasManager::WillRenderCanvases()" },
        { kAlways, "DirectorManager::UpdatePhase(5)" },
        { kAlways, "delayed after update" },
        { kRendering, "PhysicsClothCallback()" },
        { kAlways, "ParticlesModule::LateUpdate()" },
        { kAlways, "EnlightenFrameHook()" },
        { kAlways, "extra" },
        { kRendering, "SkinFrame 1 0" },
        { kAlways, "Update u" },
        { kAlways, "extra" },
        { kRendering, "DirectorManager::UpdatePhase(6)" },
        { kAlways, "UI::CanvasManager::AddWorldCanvases()" },
        { kAlways, "UI::CanvasManager::AddCameraCanvases()" },
        { kWindowRendering, "PlayerRender" },
        { kWindowRendering, "RenderCameras" },
        { kWindowRendering, "Gfx.BeginFrame" },
        { kWindowRendering, "RenderOverlayCanvases(*device)" },
        { kWindowRendering, "Gfx.SetSRGBWrite 0" },
        { kWindowRendering, "IMGUIModule::Repaint()" },
        { kWindowRendering, "DrawGUIRepaint(device, draws)" },
        { kWindowRendering, "Gfx.SetSRGBWrite 1" },
        { kWindowRendering, "Gfx.EndGeometryJobFrame" },
        { kAlways, "delayed end of frame" },
        { kWindowRendering, "Gfx.EndFrame" },
        { kWindowRendering, "PresentFrame" },
        { kWindowRendering, "Gfx.SetInvertProjectionMatrix 0" },
        { kWindowRendering, "Gfx.Present" },
        { kAlways, "Gfx.RecycleDynamicVBO" },
        { kAlways, "Gfx.ResetFrameStats" },
    };

    // Filters the full frame down to the rows that apply and keeps their order. With batchMode and
    // performRendering both true, the cloth callback and "SkinFrame 1 0" stay, while
    // "PlayerRender" and "Gfx.Present" drop out.
    Trace ExpectedFrame(bool batchMode, bool performRendering)
    {
        Trace trace;
        for (const Expected& expected : kFullFrame)
        {
            const bool included = expected.when == kAlways || (expected.when == kRendering && performRendering)
                || (expected.when == kWindowRendering && performRendering && !batchMode);
            if (included)
                trace.push_back(expected.entry);
        }
        return trace;
    }

    // Adds to the base fixture what a full frame needs to reach its optional steps: network
    // managers, a skinned renderer, a web request and two behaviours.
    class PlayerLoopOrderTest : public PlayerLoopTest
    {
    protected:
        void SetUp() override
        {
            PlayerLoopTest::SetUp();
            InstallNetworkManagers();
            skinned.RegisterForSkinning();
            request = ORVIX_NEW(TraceWWW, kMemDefault)(kMemDefault);
            // "b" is expected in the fixed, normal and late updates, "u" in one update after
            // skinning. The flag is what sets them apart.
            AddBehaviour("b", false);
            AddBehaviour("u", true);
        }

        void TearDown() override
        {
            // Undoes SetUp before the base fixture goes down. The request was made with ORVIX_NEW
            // and is given up with Release, not delete.
            request->Release();
            skinned.UnregisterFromSkinning();
            PlayerLoopTest::TearDown();
        }

        // Everything that can run in one frame, queued before it.
        void QueueFrameWork()
        {
            // Each label shows up in the trace after the word "delayed". A queued call runs once:
            // the frame has two fixed steps, yet "delayed fixed" is expected after the first one
            // alone.
            QueueDelayedCall("before fixed", kDelayedCallBeforeFixedSteps);
            QueueDelayedCall("fixed", kDelayedCallFixedStep);
            QueueDelayedCall("frame", kDelayedCallFrame);
            QueueDelayedCall("end of frame", kDelayedCallEndOfFrame);
            // Queued between the two frame passes, so only the second one runs it.
            StepActions()["DirectorManager::UpdatePhase(3)"] = [this] { QueueDelayedCall("after update", kDelayedCallFrame); };
            // The queue deletes its jobs with delete.
            QueueMainThreadJob(new TraceMainThreadJob());
            // The GUI pass must put back the state it found.
            device->SetSRGBWrite(true);
            // Comes last so that entries left by the set-up calls above do not end up in the
            // trace, which is compared as a whole.
            LoopTrace().clear();
        }

        TraceSkinnedRenderer skinned;
        TraceExtraUpdater extra;
        TraceWWW* request = nullptr;
    };
}

TEST_F(PlayerLoopOrderTest, OnePassRunsEveryStepInOrder)
{
    struct Case
    {
        bool batchMode;
        bool performRendering;
    };
    // Batch mode appears with and without rendering because the two flags act separately: device
    // steps such as the cloth callback follow performRendering, while drawing and presenting also
    // need a window.
    const Case cases[] = {
        { false, true },
        { true, false },
        { true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "batchMode " << c.batchMode << " performRendering " << c.performRendering);
        // Queued again for every case, since the previous frame has used up its one-time calls and
        // its job.
        QueueFrameWork();
        // The position is set while the inside flag is false, so the flag can turn true in this
        // frame when the loop looks at the mouse. The check further down relies on that.
        input.SetMousePosition(Vector2f(10.0f, 10.0f));
        screen.SetMouseInsideScreen(false);
        LogCapture log;
        // 0.05 s at the default 0.02 s fixed step: two fixed steps.
        FrameAhead(0.05, c.batchMode, c.performRendering, &extra);
        // Comparing the complete trace makes an added, missing, repeated or moved entry fail, not
        // just a wrong neighbour.
        EXPECT_EQ(ExpectedFrame(c.batchMode, c.performRendering), LoopTrace());
        EXPECT_TRUE(log.Messages().empty());
        // The renderer list is not locked once the frame is over.
        EXPECT_FALSE(GetRendererScene().IsLocked());
        // Batch mode has no window, so the mouse is never looked at.
        EXPECT_EQ(!c.batchMode, screen.GetMouseInsideScreen());
        // An end-of-frame call that did not run waits for the next end of a frame.
        EndOfFrame();
    }
}

TEST_F(PlayerLoopOrderTest, AFrameRunsTheProceduralSystemWhenThereIsOne)
{
    // Without one the step is skipped (every other test here); with one, a frame hands its queued
    // request (the render-ready mark made at start) to the worker.
    ASSERT_TRUE(CreateProceduralSystem());
    // The reference is valid only until DestroyProceduralSystem below, so the counts are read
    // before that call.
    ProceduralSystem& system = *GetProceduralSystem();
    EXPECT_EQ(1u, system.GetQueuedRequestCount());
    FrameAhead(0.05, false, true, &extra);
    EXPECT_EQ(0u, system.GetQueuedRequestCount());
    // Destroyed inside the test, because the other tests expect frames that run without a
    // procedural system.
    DestroyProceduralSystem();
    EXPECT_EQ(nullptr, GetProceduralSystem());
}

TEST_F(PlayerLoopOrderTest, PlayerLoopOnceRendersOnlyOutsideBatchModeAndQuitsWhenAsked)
{
    // A static local can be named in a lambda with an empty capture list, which lets the shutdown
    // and exit functions below write to the trace.
    static Trace* s_Trace = &LoopTrace();
    LogCapture log;
    // Both functions are replaced so that a quit leaves trace entries and the test carries on,
    // instead of the process ending.
    SetPlayerShutdownFunction([] { s_Trace->push_back("shutdown"); });
    SetPlayerExitFunction([](int status) { s_Trace->push_back("exit " + std::to_string(status)); });
    struct Case
    {
        bool batchMode;
        bool quit;
        // A screen capture was asked for and never performed: the quit must not report success.
        bool captureLost;
    };
    const Case cases[] = {
        { true, false, false },
        { false, false, false },
        { true, true, false },
        { false, true, false },
        { false, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "batchMode " << c.batchMode << " quit " << c.quit << " capture lost " << c.captureLost);
        // Drops a capture request left by an earlier case, which would otherwise turn that case's
        // exit status into 1.
        ResetScreenCaptureForTests();
        if (c.captureLost)
            RequestScreenCapture("never-captured.png");
        QueueFrameWork();
        // The flag stays set after a case that quits, so it is cleared before the next one.
        input.SetShouldQuit(false);
        // The quit is raised from a step in the middle of the pass. The expected trace still holds
        // the whole frame, which shows that the loop finishes the frame before it shuts down.
        if (c.quit)
            StepActions()["EnlightenFrameHook()"] = [this] { input.SetShouldQuit(true); };
        // PlayerLoopOnce takes no time argument, so the clock is moved by hand. Subtracting the
        // present lag keeps the lead at 0.05 s: with a lag of 0.01 s the clock moves 0.04 s. The
        // two fixed steps of the frame table depend on this.
        clock.now += 0.05 - FixedLag();
        PlayerLoopOnce(c.batchMode);
        // The second argument is the negated batch flag because this entry point decides on
        // rendering by itself: it renders exactly when there is a window.
        Trace expected = ExpectedFrame(c.batchMode, !c.batchMode);
        // PlayerLoopOnce traces its own call ahead of the frame's first step.
        expected.insert(expected.begin(), c.batchMode ? "PlayerLoopOnce(true)" : "PlayerLoopOnce(false)");
        // The pass has no extra updater.
        expected.erase(std::remove(expected.begin(), expected.end(), "extra"), expected.end());
        if (c.quit)
        {
            // Shutdown has to come before exit, and both after the last entry of the frame.
            expected.push_back("shutdown");
            expected.push_back(c.captureLost ? "exit 1" : "exit 0");
        }
        EXPECT_EQ(expected, LoopTrace());
        // The message must appear in the case with the lost capture and be absent from the others.
        EXPECT_EQ(log.Contains("Failed to capture screen shot"), c.captureLost);
        // This capture lives across all cases, so it is emptied here to keep one case's messages
        // out of the next.
        log.Clear();
        // Without this the action would stay installed and raise the quit flag in whichever case
        // came next.
        StepActions().erase("EnlightenFrameHook()");
        EndOfFrame();
    }
    ResetScreenCaptureForTests();
    input.SetShouldQuit(false);
}

TEST_F(PlayerLoopTest, FixedStepsFollowTheTimeScaleAndTheFixedClock)
{
    struct Case
    {
        const char* name;
        float timeScale;
        double lead;
        bool paused;
        uint32_t steps;
    };
    // The step counts follow from the 0.02 s step: 0.05 s holds two whole steps, 0.01 s holds
    // none, and at time scale 0 the frame clock gains nothing.
    const Case cases[] = {
        { "time scale 0", 0.0f, 0.05, true, 0 },
        { "0.05 s ahead", 1.0f, 0.05, false, 2 },
        { "less than a step ahead", 1.0f, 0.01, false, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        timeManager.SetTimeScale(c.timeScale);
        LoopTrace().clear();
        // A stopped frame clock does not move however far the real clock goes.
        FrameAhead(c.lead, true, false);
        const Trace& trace = LoopTrace();
        // The count can be read after the frame because these frames do not render. A present
        // would have zeroed the record.
        EXPECT_EQ(c.steps, GetFrameTimingStats().fixedStepCount);
        EXPECT_EQ(c.steps, CountOf(trace, "DirectorManager::BeginFixedStep()"));
        EXPECT_EQ(c.steps, CountOf(trace, "PhysicsFixedUpdateCallback()"));
        // The reset runs once per frame that has a fixed step, not once per step: two steps still
        // give one call, and zero steps give none.
        EXPECT_EQ(c.steps > 0 ? 1u : 0u, CountOf(trace, "PhysicsResetInterpolationCallback()"));
        if (c.steps > 0)
        {
            // IndexOf finds the first match, so this places the reset directly after the first
            // step has begun and ahead of that step's physics.
            EXPECT_EQ(IndexOf(trace, "DirectorManager::BeginFixedStep()") + 1, IndexOf(trace, "PhysicsResetInterpolationCallback()"));
        }
        EXPECT_EQ(c.paused ? 1u : 0u, CountOf(trace, "PhysicsPausedCallback()"));
        if (c.paused)
        {
            // The paused callback belongs to the start of the frame, before the directors begin
            // theirs.
            EXPECT_LT(IndexOf(trace, "PhysicsPausedCallback()"), IndexOf(trace, "DirectorManager::BeginFrame()"));
        }
        // Interpolation runs whether or not a step ran.
        EXPECT_EQ(1u, CountOf(trace, "PhysicsInterpolationCallback()"));
        EXPECT_EQ(1u, CountOf(trace, "Physics2DUpdateCallback()"));
    }
}

TEST_F(PlayerLoopTest, TimeLeftAfterTheFixedStepsCarriesOverToTheNextFrame)
{
    FrameAhead(0.05, true, false);
    ASSERT_EQ(2u, GetFrameTimingStats().fixedStepCount);
    // Two steps of 0.02 s use up 0.04 s of the 0.05 s, which leaves 0.01 s. The tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(0.01, timeManager.GetDynamicTime() - timeManager.GetFixedTime(), 1e-6);
    // 0.015 s more makes 0.025 s ahead of the fixed clock: one step. Without the carried 0.01 s
    // none would run.
    Frame(0.015, true, false);
    // The count is 1 and not 3, so it starts over with each pass even when no present came between
    // the two.
    EXPECT_EQ(1u, GetFrameTimingStats().fixedStepCount);
    // 0.025 s less one step of 0.02 s leaves 0.005 s for the frame after.
    EXPECT_NEAR(0.005, timeManager.GetDynamicTime() - timeManager.GetFixedTime(), 1e-6);
}

TEST_F(PlayerLoopTest, NestedPassIsRefusedWhileTheOuterFrameContinues)
{
    // The nested call is made from a step near the start of the pass, when the guard is already
    // set. It is refused before it reaches this step again, so the action does not recurse.
    StepActions()["TextRenderingPrivate::TextRenderingModule::CollectGarbage()"] = [] { PlayerLoop(false, true, nullptr); };
    const int32_t framesBefore = timeManager.GetFrameCount();
    LogCapture log;
    Frame(0.02, false, true);

    // An assertion that stops the test, because the lines below index the first message.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("PlayerLoop called recursively!", log.Messages()[0]);
    EXPECT_EQ(kLogTypeError, log.Types()[0]);
    // The nested call still advanced time before it was refused.
    EXPECT_EQ(framesBefore + 2, timeManager.GetFrameCount());
    const Trace& trace = LoopTrace();
    // One entry, although two passes were asked for: the refused pass ran none of its steps.
    EXPECT_EQ(1u, CountOf(trace, "TextRenderingPrivate::TextRenderingModule::CollectGarbage()"));
    EXPECT_EQ(1u, CountOf(trace, "Gfx.Present"));
    ASSERT_FALSE(trace.empty());
    // The outer frame got to its last call despite the refusal in the middle.
    EXPECT_EQ("Gfx.ResetFrameStats", trace.back());

    // The guard was cleared on the way out: the next frame runs.
    StepActions().clear();
    LoopTrace().clear();
    log.Clear();
    Frame(0.02, false, true);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(1u, CountOf(LoopTrace(), "TextRenderingPrivate::TextRenderingModule::CollectGarbage()"));
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameUnlessItRecovers)
{
    struct Case
    {
        bool recovers;
    };
    for (const Case c : { Case{ false }, Case{ true } })
    {
        SCOPED_TRACE(testing::Message() << "recovers " << c.recovers);
        // Set anew in each case, since a recovery may have changed the device's state.
        device->lost = true;
        device->recovers = c.recovers;
        LoopTrace().clear();
        const int32_t framesBefore = timeManager.GetFrameCount();
        LogCapture log;
        Frame(0.02, false, true);

        // Time moves on even when the frame is skipped, because it is advanced before the device
        // is checked.
        EXPECT_EQ(framesBefore + 1, timeManager.GetFrameCount());
        ASSERT_FALSE(LoopTrace().empty());
        // The attempt to recover comes ahead of every step. Its outcome decides whether the rest
        // of the pass runs.
        EXPECT_EQ("Gfx.HandleInvalidState", LoopTrace().front());
        if (c.recovers)
        {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_EQ("Gfx.ResetFrameStats", LoopTrace().back());
        }
        else
        {
            // Nothing else may be traced: a skipped frame runs no manager step and does not
            // present.
            EXPECT_EQ(Trace{ "Gfx.HandleInvalidState" }, LoopTrace());
            ASSERT_EQ(1u, log.Messages().size());
            EXPECT_EQ("Skipped frame because GfxDevice is in invalid state (device lost)", log.Messages()[0]);
            EXPECT_EQ(kLogTypeLog, log.Types()[0]);
        }
    }
    // The skipped frame cleared the re-entry guard.
    device->lost = false;
    LoopTrace().clear();
    LogCapture log;
    Frame(0.02, false, true);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(1u, CountOf(LoopTrace(), "TextRenderingPrivate::TextRenderingModule::CollectGarbage()"));
}

TEST_F(PlayerLoopTest, DeviceLostDuringTheFrameSkipsItsDeviceWorkAndRendering)
{
    // The device is lost after the check at the start of the pass but before the cloth callback,
    // the first device step in the frame's order. The later steps therefore have to look at the
    // device again themselves.
    StepActions()["ParticlesModule::Update()"] = [this] {
        device->lost = true;
        device->recovers = false;
    };
    QueueDelayedCall("end of frame", kDelayedCallEndOfFrame);
    LoopTrace().clear();
    LogCapture log;
    Frame(0.02, false, true);

    const Trace& trace = LoopTrace();
    // These entries all belong to a normal rendered frame, so a count of 0 shows that the loss
    // suppressed them.
    for (const char* skipped : { "PhysicsClothCallback()", "DirectorManager::UpdatePhase(6)", "RenderOverlayCanvases(*device)", "IMGUIModule::Repaint()", "DrawGUIRepaint(device, draws)",
             "Gfx.EndGeometryJobFrame" })
        EXPECT_EQ(0u, CountOf(trace, skipped)) << skipped;
    // This message says "rendering frame": here only the drawing is given up, not the whole pass
    // as when the device is lost from the start.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)", log.Messages()[0]);
    EXPECT_EQ(kLogTypeLog, log.Types()[0]);
    // The end of the frame still happens: end-of-frame calls, the present and the device's reset.
    const size_t afterJobs = IndexOf(trace, "UI::CanvasManager::AddCameraCanvases()");
    // An absent entry would give the trace's size, and the iterator one past it would lie outside
    // the trace. The assertion stops the test before that.
    ASSERT_LT(afterJobs, trace.size());
    const Trace tail(trace.begin() + std::ptrdiff_t(afterJobs) + 1, trace.end());
    // The render step is entered and tries to recover the device, but no cameras are drawn. The
    // extra parentheses keep the macro from splitting its argument at the commas.
    EXPECT_EQ((Trace{ "PlayerRender", "Gfx.HandleInvalidState", "delayed end of frame", "Gfx.EndFrame", "PresentFrame", "Gfx.SetInvertProjectionMatrix 0",
                  "Gfx.Present", "Gfx.RecycleDynamicVBO", "Gfx.ResetFrameStats" }),
        tail);
}

TEST_F(PlayerLoopTest, PresentZeroesTheTimingRecordAfterTheDeviceHasReadIt)
{
    // Two fixed steps in each frame below.
    FrameAhead(0.05, false, true);
    // The device notes the step count while it presents, so 2 here and 0 below prove that the
    // record is read first and zeroed afterwards.
    EXPECT_EQ(2u, device->stepsSeenAtPresent);
    const FrameTimingStats& stats = GetFrameTimingStats();
    // Only the render section, which closes after the present, is left for the next frame.
    EXPECT_EQ(0u, stats.fixedStepCount);
    EXPECT_EQ(0u, stats.fixedBehaviourTicks);
    EXPECT_EQ(0u, stats.physicsTicks);
    EXPECT_EQ(0u, stats.behaviourTicks);
    EXPECT_EQ(0u, stats.delayedCallTicks);
    EXPECT_EQ(0u, stats.skinningTicks);
    EXPECT_EQ(0u, stats.animationTicks);

    // Without a present the record keeps the frame's values.
    FrameAhead(0.05, true, false);
    // Batch mode without rendering does not reach the present, so both fixed steps are still on
    // record.
    EXPECT_EQ(2u, GetFrameTimingStats().fixedStepCount);
}

TEST_F(PlayerLoopTest, TextFieldTakingFocusDuringTheFrameReleasesHeldInput)
{
    struct Case
    {
        const char* name;
        bool focusBefore;
        bool focusDuringFrame;
        bool released;
    };
    // Input is released on one change alone, from no focus before the frame to focus during it.
    // Focus that was already held, or that is given up, leaves the key down.
    const Case cases[] = {
        { "focus taken during the frame", false, true, true },
        { "focus held all frame", true, true, false },
        { "no focus", false, false, false },
        { "focus given up during the frame", true, false, false },
    };
    const int32_t key = InputManager::KeyNameToCode("a");
    // The cases below mean something only with a key the input manager knows, so a code of 0 ends
    // the test here.
    ASSERT_NE(0, key);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        input.SetTextFieldInput(c.focusBefore);
        input.SetKeyState(key, true);
        // Copied so that the stored action holds its own value and no reference to the loop's
        // case. Each case overwrites the action of the one before.
        const bool focusDuringFrame = c.focusDuringFrame;
        // After the loop has remembered the focus flag.
        StepActions()["IMGUIModule::ProcessEvents()"] = [this, focusDuringFrame] { input.SetTextFieldInput(focusDuringFrame); };
        Frame(0.02, true, false);
        EXPECT_EQ(!c.released, input.GetKey(key));
        // Lifts the key so that the next case starts with a fresh press, whether or not the frame
        // released it.
        input.SetKeyState(key, false);
    }
}
