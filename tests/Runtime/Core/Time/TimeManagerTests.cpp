// Tests of the time manager: start-up frames, clamped long frames and fixed steps, time scale,
// capture frame rate, pause frames, level loads and the repair of loaded values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Time/TimeManagerTransfer.h"
#include "tests/Support/ManualClock.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class TimeManagerTests : public testing::Test
    {
    protected:
        TimeManagerTests() : manager(kMemBaseObject) {}

        void SetUp() override { clock.Attach(manager); }

        // One player-loop pass: the frame clock, then the fixed steps it allows.
        int Frame(double seconds)
        {
            clock.now += seconds;
            manager.Update();
            int steps = 0;
            while (manager.StepFixedTime())
                ++steps;
            return steps;
        }

        // The reset frame and the nominal frame after it, so the next frame is measured.
        void PassStartupFrames()
        {
            Frame(0.0);
            Frame(0.5);
        }

        ManualClock clock;
        TimeManager manager;
    };
}

TEST_F(TimeManagerTests, StartupFramesAreResetNominalThenMeasured)
{
    manager.SetTimeScale(2.0f);

    // First frame after a reset: time stays at 0 with the nominal delta.
    EXPECT_EQ(Frame(1.0), 1); // the first fixed step runs without advancing the fixed clock
    EXPECT_EQ(manager.GetDynamicTime(), 0.0);
    EXPECT_FLOAT_EQ(manager.GetDeltaTime(), 0.02f);
    EXPECT_EQ(manager.GetFixedTime(), 0.0);
    EXPECT_EQ(manager.GetFrameCount(), 1);

    // Second: the pause flag from the reset is still set, so 0.02 s times the scale, whatever the clock says.
    Frame(0.5);
    EXPECT_DOUBLE_EQ(manager.GetDynamicTime(), double(0.02f * 2.0f));
    EXPECT_FALSE(manager.IsFirstFrameAfterPause());

    // Third: measured, 0.05 s of real time at scale 2.
    const double before = manager.GetDynamicTime();
    Frame(0.05);
    EXPECT_NEAR(manager.GetDynamicTime() - before, 0.1, 1e-9);
    EXPECT_EQ(manager.GetFrameCount(), 3);
    EXPECT_EQ(manager.GetRenderFrameCount(), 3);
}

TEST_F(TimeManagerTests, ScaleOneReadsTheRealClockWithoutDrift)
{
    PassStartupFrames();
    const double zero = manager.GetZeroTime();
    for (int i = 0; i < 1000; ++i)
        Frame(0.0167);
    // Summing a thousand deltas would drift; the frame time is the clock minus the zero point.
    EXPECT_EQ(manager.GetDynamicTime(), clock.now - zero);
}

// A frame of 2 s with the default 1/3 s maximum: the fixed loop runs 16 or 17 steps depending on
// how far the fixed clock lagged behind the previous frame, and the lost time is dropped for good.
struct LongFrameCase
{
    double lagFrame;
    int expectedSteps;
};

class TimeManagerLongFrameTests : public TimeManagerTests, public testing::WithParamInterface<LongFrameCase>
{
};

TEST_P(TimeManagerLongFrameTests, LongFrameIsClampedAndNeverReplayed)
{
    PassStartupFrames();
    Frame(GetParam().lagFrame);
    const double frameBefore = manager.GetDynamicTime();
    const double zeroBefore = manager.GetZeroTime();

    const int steps = Frame(2.0);

    EXPECT_DOUBLE_EQ(manager.GetDynamicTime() - frameBefore, double(1.0f / 3.0f));
    EXPECT_EQ(steps, GetParam().expectedSteps);
    // The fixed clock caught up without running ahead of the frame clock.
    EXPECT_LE(manager.GetFixedTime(), manager.GetDynamicTime());
    EXPECT_GT(manager.GetFixedTime() + manager.GetFixedDeltaTime(), manager.GetDynamicTime());
    EXPECT_NEAR(manager.GetZeroTime() - zeroBefore, 2.0 - double(1.0f / 3.0f), 1e-9);
    // The 1.667 s dropped by the clamp never come back: the next frame is just its own length.
    const double frameAfterClamp = manager.GetDynamicTime();
    Frame(0.01);
    EXPECT_NEAR(manager.GetDynamicTime() - frameAfterClamp, 0.01, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Lags, TimeManagerLongFrameTests,
    testing::Values(LongFrameCase{ 0.021, 16 }, LongFrameCase{ 0.035, 17 }));

TEST_F(TimeManagerTests, FixedStepsSwitchTheActiveClock)
{
    PassStartupFrames();
    Frame(0.05);
    clock.now += 0.05;
    manager.Update();
    ASSERT_TRUE(manager.StepFixedTime());
    EXPECT_TRUE(manager.IsUsingFixedTimeStep());
    EXPECT_EQ(manager.GetCurTime(), manager.GetFixedTime());
    EXPECT_FLOAT_EQ(manager.GetDeltaTime(), manager.GetFixedDeltaTime());
    while (manager.StepFixedTime())
    {
    }
    EXPECT_FALSE(manager.IsUsingFixedTimeStep());
    EXPECT_EQ(manager.GetCurTime(), manager.GetDynamicTime());
}

TEST_F(TimeManagerTests, TimeScaleZeroStopsTheClocks)
{
    PassStartupFrames();
    manager.SetTimeScale(0.0f);
    const double frameTime = manager.GetDynamicTime();
    const double fixedTime = manager.GetFixedTime();
    for (double seconds : { 0.016, 0.2, 3.0 })
    {
        EXPECT_EQ(Frame(seconds), 0);
        EXPECT_EQ(manager.GetDynamicTime(), frameTime);
        EXPECT_EQ(manager.GetDeltaTime(), 0.0f);
        EXPECT_EQ(manager.GetInvDeltaTime(), 1.0f);
    }
    EXPECT_EQ(manager.GetFixedTime(), fixedTime);
}

TEST_F(TimeManagerTests, CaptureFramerateIgnoresTheRealClock)
{
    PassStartupFrames();
    manager.SetTimeScale(0.5f);
    manager.SetCaptureFramerate(30);
    for (double seconds : { 0.0, 0.001, 5.0 })
    {
        const double before = manager.GetDynamicTime();
        Frame(seconds);
        EXPECT_DOUBLE_EQ(manager.GetDynamicTime() - before, double((1.0f / 30.0f) * 0.5f));
    }
}

TEST_F(TimeManagerTests, TinyFramesAdvanceByTheMinimum)
{
    PassStartupFrames();
    const double before = manager.GetDynamicTime();
    Frame(0.0);
    EXPECT_NEAR(manager.GetDynamicTime() - before, 1e-5, 1e-12);
}

TEST_F(TimeManagerTests, SetTimeScaleAcceptsOnlyTheRange)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    const Case cases[] = {
        { 0.0f, true }, { 100.0f, true }, { 0.25f, true },
        { 100.001f, false }, { -0.5f, false }, { std::numeric_limits<float>::quiet_NaN(), false },
        { std::numeric_limits<float>::infinity(), false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        manager.SetTimeScale(3.0f);
        LogCapture log;
        manager.SetTimeScale(c.scale);
        if (c.accepted)
        {
            EXPECT_EQ(manager.GetTimeScale(), c.scale);
            EXPECT_TRUE(log.Messages().empty());
        }
        else
        {
            EXPECT_EQ(manager.GetTimeScale(), 3.0f);
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."));
            EXPECT_EQ(log.Types()[0], kLogTypeError);
        }
    }
}

TEST_F(TimeManagerTests, PausedTimeIsNotCounted)
{
    PassStartupFrames();
    Frame(0.016);
    Frame(0.016);
    const double before = manager.GetDynamicTime();

    manager.SetFirstFrameAfterPause();
    Frame(30.0);
    EXPECT_DOUBLE_EQ(manager.GetDynamicTime() - before, double(0.02f));

    // Smoothing restarts: the first measured delta after the pause is its own smoothed value.
    Frame(0.04);
    EXPECT_FLOAT_EQ(manager.GetSmoothDeltaTime(), manager.GetDeltaTime());
    Frame(0.01);
    EXPECT_GT(manager.GetSmoothDeltaTime(), manager.GetDeltaTime());
    EXPECT_LT(manager.GetSmoothDeltaTime(), 0.04f);
}

TEST_F(TimeManagerTests, LevelLoadKeepsTimeForOneFrameAndRestartsTheLevelClock)
{
    PassStartupFrames();
    Frame(0.3);
    const double loadedAt = manager.GetDynamicTime();
    manager.DidFinishLoadingLevel();
    EXPECT_EQ(manager.GetTimeSinceLevelLoad(), 0.0);

    Frame(4.0); // the loading time
    EXPECT_EQ(manager.GetDynamicTime(), loadedAt);
    Frame(1.0);
    EXPECT_DOUBLE_EQ(manager.GetDynamicTime(), loadedAt + double(0.02f));
    EXPECT_DOUBLE_EQ(manager.GetTimeSinceLevelLoad(), double(0.02f));
}

TEST_F(TimeManagerTests, RealTimeQueriesFollowTheClock)
{
    PassStartupFrames();
    Frame(0.25);
    EXPECT_DOUBLE_EQ(manager.GetUnscaledTime(), 0.75);
    EXPECT_DOUBLE_EQ(manager.GetUnscaledDeltaTime(), 0.25);
    clock.now += 1.5;
    // Live, not the frame's snapshot.
    EXPECT_DOUBLE_EQ(manager.GetRealtimeSinceStartup(), 2.25);
    EXPECT_DOUBLE_EQ(manager.GetUnscaledTime(), 0.75);
}

TEST_F(TimeManagerTests, ConsistencyCheckRepairsFixedStepValues)
{
    struct Case
    {
        float fixedStep;
        float maximumStep;
        float expectedFixedStep;
        float expectedMaximumStep;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 0.02f, 1.0f / 3.0f, 0.02f, 1.0f / 3.0f },
        { 0.0f, 0.1f, 0.0001f, 0.1f },
        { -1.0f, 0.1f, 0.0001f, 0.1f },
        { 20.0f, 0.1f, 10.0f, 10.0f },
        { 0.5f, 0.1f, 0.5f, 0.5f },
        // A NaN step would keep the fixed-step loop running forever.
        { nan, 0.1f, 0.02f, 0.1f },
        { 0.02f, nan, 0.02f, 0.02f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fixedStep << " " << c.maximumStep);
        // Values as a loader leaves them: read straight into the fields.
        struct Loader
        {
            static constexpr bool IsReading() { return false; }
            float values[3];
            int next = 0;
            void Transfer(float& field, const char*, uint32_t) { field = values[next++]; }
        } loader{ { c.fixedStep, c.maximumStep, 1.0f } };
        manager.Transfer(loader);
        LogCapture log;
        manager.CheckConsistency();
        EXPECT_FLOAT_EQ(manager.GetFixedDeltaTime(), c.expectedFixedStep);
        EXPECT_FLOAT_EQ(manager.GetMaximumDeltaTime(), c.expectedMaximumStep);
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST_F(TimeManagerTests, AwakeFromLoadDerivesTheFixedInverseAndResetRestoresDefaults)
{
    manager.SetTimeScale(7.0f);
    manager.Reset();
    EXPECT_FLOAT_EQ(manager.GetFixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(manager.GetMaximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(manager.GetTimeScale(), 1.0f);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(manager.GetFixedTimeHolder().m_InvDeltaTime, 50.0f);
    EXPECT_FLOAT_EQ(manager.GetFixedTimeHolder().m_SmoothDeltaTime, 0.02f);
}

// A host of fixed-length frames sets the start-up clock before the engine makes its time manager:
// that manager reads it from its first reset on, so its real time since start-up is the clock's
// own steps; one made before keeps its clock, and clearing the start-up clock gives later ones the
// process's.
TEST(TimeManagerStartupClockTest, AManagerMadeAfterItReadsItFromItsFirstReset)
{
    static double s_Seconds = 0.0;
    const TimeManager::RealClockFunction frameClock = [](void*) { return s_Seconds; };
    s_Seconds = 7.25;
    TimeManager before(kMemBaseObject);
    TimeManager::SetStartupRealClock(frameClock, nullptr);
    TimeManager after(kMemBaseObject);
    TimeManager::SetStartupRealClock(nullptr, nullptr);
    TimeManager later(kMemBaseObject);
    EXPECT_EQ(after.GetRealClock(), frameClock);
    EXPECT_EQ(after.GetRealtimeStartTime(), 7.25);
    EXPECT_NE(before.GetRealClock(), frameClock);
    EXPECT_NE(later.GetRealClock(), frameClock);
    double expected = 0.0;
    for (int i = 0; i < 600; ++i)
    {
        s_Seconds += 1.0 / 30.0;
        expected += 1.0 / 30.0;
        after.Update();
        while (after.StepFixedTime())
            ;
    }
    // The clock's steps since the manager was made, whatever it read then; game time after the
    // reset frame and the nominal one.
    EXPECT_NEAR(after.GetUnscaledTime(), expected, 1e-9);
    EXPECT_NEAR(after.GetRealtimeSinceStartup(), expected, 1e-9);
    EXPECT_NEAR(after.GetDynamicTime(), expected - 1.0 / 30.0 - (1.0 / 30.0 - 0.02), 1e-6);
}
