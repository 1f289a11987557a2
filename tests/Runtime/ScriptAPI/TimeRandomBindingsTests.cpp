// Tests of the Time and Random calls through their script wrappers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Runtime/Core/Managers/GlobalRandom.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Random;
    using OrvixEngine::Time;

    // Tests move time by assigning to this variable, and ManualClock hands it to the manager.
    // Nothing else advances it, so exact float comparisons hold however long a test runs.
    double s_Clock = 0.0;
    double ManualClock(void*) { return s_Clock; }

    // The fixture's own TimeManager takes the place of the one in the context slot, so a script
    // Time call and a direct call on timeManager meet the same object. The old pointer goes back
    // in TearDown because the slot outlives the test.
    class TimeBindingsTests : public testing::Test
    {
    protected:
        TimeBindingsTests() : timeManager(kMemBaseObject) {}

        void SetUp() override
        {
            saved = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &timeManager);
            s_Clock = 0.0;
            // The manual clock goes in before the reset, so a reset that reads the clock starts
            // from 0 and not from real time.
            timeManager.SetRealClock(&ManualClock, nullptr);
            timeManager.ResetTime(true);
        }
        void TearDown() override { SetManagerInContext(kTimeManagerSlot, saved); }

        TimeManager timeManager;
        Object* saved = nullptr;
    };

    bool SameState(const GlobalRandom& a, const GlobalRandom& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
}

TEST_F(TimeBindingsTests, ReadsTheActiveClockAndGuardsTheScale)
{
    s_Clock = 0.5;
    timeManager.Update();
    timeManager.Update();
    EXPECT_EQ(Time::get_frameCount(), timeManager.GetFrameCount());
    EXPECT_EQ(Time::get_time(), static_cast<float>(timeManager.GetCurTime()));
    EXPECT_EQ(Time::get_deltaTime(), timeManager.GetDeltaTime());
    EXPECT_EQ(Time::get_unscaledTime(), static_cast<float>(timeManager.GetUnscaledTime()));
    // The clock moves on with no Update after it, which separates the real-time reading from the
    // times fixed by the last frame.
    s_Clock = 2.0;
    EXPECT_EQ(Time::get_realtimeSinceStartup(), static_cast<float>(timeManager.GetRealtimeSinceStartup()));

    Time::set_timeScale(100.0f);
    EXPECT_EQ(Time::get_timeScale(), 100.0f);
    // 100 was accepted just before, so the upper bound is inclusive. NaN compares false with both
    // bounds, so a test for "below 0 or above 100" would let it through.
    for (float refused : {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        LogCapture log;
        Time::set_timeScale(refused);
        EXPECT_EQ(Time::get_timeScale(), 100.0f);
        EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."));
    }
    Time::set_timeScale(1.0f);
}

TEST(RandomBindingsTests, ASeedRepeatsItsSequence)
{
    Random::set_seed(1234);
    float first[8];
    int32_t firstInts[8];
    for (int i = 0; i < 8; ++i)
    {
        // Float and integer draws step the same generator, so the replay below has to interleave
        // them in this same order.
        first[i] = Random::Range(0.0f, 1.0f);
        firstInts[i] = Random::Range(-50, 50);
    }
    Random::set_seed(1234);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Random::Range(0.0f, 1.0f), first[i]);
        EXPECT_EQ(Random::Range(-50, 50), firstInts[i]);
        EXPECT_GE(first[i], 0.0f);
        // The float range may return its upper bound, while the integer range stops one short of
        // it.
        EXPECT_LE(first[i], 1.0f);
        EXPECT_GE(firstInts[i], -50);
        EXPECT_LT(firstInts[i], 50);
    }
    // The seed fills the four words of the core's one state.
    Random::set_seed(1);
    EXPECT_EQ(GetGlobalRandom().x, 1u);
    EXPECT_EQ(GetGlobalRandom().y, 1812433254u);
}

TEST(RandomBindingsTests, IntegerRangesAtTheirEdges)
{
    Random::set_seed(99);
    // The state is copied by value. A reference would compare the live state with itself and hide
    // a step.
    const GlobalRandom before = GetGlobalRandom();
    EXPECT_EQ(Random::RandomRangeInt(5, 5), 5);
    EXPECT_TRUE(SameState(before, GetGlobalRandom())) << "equal bounds take no step";

    for (int i = 0; i < 2000; ++i)
    {
        // The first bound is included and the second excluded even when they are reversed, so (10,
        // 0) gives 1 to 10.
        const int32_t reversed = Random::RandomRangeInt(10, 0);
        ASSERT_GE(reversed, 1);
        ASSERT_LE(reversed, 10);
        // The full span: computed in unsigned arithmetic, so nothing overflows (UBSan checks it).
        const int32_t wide = Random::RandomRangeInt(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        const int32_t wideReversed = Random::RandomRangeInt(INT_MAX, INT_MIN);
        ASSERT_GT(wideReversed, INT_MIN);
    }
    // Both ends of the float range can come out: t is 0 when the low 23 bits of w are 0.
    GlobalRandom& state = GetGlobalRandom();
    state = GlobalRandom{0, 0, 0, 0};
    // Here t weighs the lower bound, so t = 0 gives 2 * 0 + 7 * 1 = 7.
    EXPECT_EQ(Random::Range(2.0f, 7.0f), 7.0f);
}
