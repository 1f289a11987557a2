// Tests of the frame rate a vSync count implies and of the frame-time update before each pass.
#include <gtest/gtest.h>

#include "Runtime/Camera/QualitySettings.h"
#include "tests/Runtime/Player/Loop/PlayerLoopTestSupport.h"

TEST_F(PlayerLoopTest, VSyncFrameRateFollowsTheScreenOrTheTargetFrameRate)
{
    struct Case
    {
        int32_t vSyncCount;
        int32_t refreshRate;
        int32_t targetFrameRate;
        float expected;
    };
    const Case cases[] = {
        { 2, 60, -1, 30.0f },
        { 1, 60, -1, 60.0f },
        { 3, 100, -1, 100.0f / 3.0f },
        { 1, 120, 30, 120.0f },
        // A screen without a refresh rate counts as 60 Hz.
        { 1, 0, -1, 60.0f },
        { 2, -5, -1, 30.0f },
        // Without vSync the target frame rate decides; none or a non-positive one means as fast as
        // allowed, and the rate is capped at 1000.
        { 0, 60, -1, 1000.0f },
        { 0, 60, 0, 1000.0f },
        { 0, 60, 30, 30.0f },
        { 0, 60, 2000, 1000.0f },
        { -1, 60, 45, 45.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vSync " << c.vSyncCount << " refresh " << c.refreshRate << " target " << c.targetFrameRate);
        screen.refreshRate = c.refreshRate;
        SetTargetFrameRate(c.targetFrameRate);
        EXPECT_EQ(c.targetFrameRate, GetTargetFrameRate());
        EXPECT_FLOAT_EQ(c.expected, ComputeVSyncFrameRate(c.vSyncCount));
    }
    // Without a screen manager the refresh rate is taken as 60 Hz too.
    SetScreenManager(nullptr);
    EXPECT_FLOAT_EQ(30.0f, ComputeVSyncFrameRate(2));
}

TEST_F(PlayerLoopTest, FrameTimeUpdateSetsThePacingValueAndAdvancesTheClock)
{
    struct Case
    {
        bool hasQualitySettings;
        int32_t vSyncCount;
        int32_t refreshRate;
        int32_t expectedPacing;
    };
    const Case cases[] = {
        { false, 2, 60, 0 },
        { true, 0, 60, 0 },
        { true, 2, 60, 30 },
        { true, 1, 0, 60 },
        // 33.3 is truncated.
        { true, 3, 100, 33 },
    };
    QualitySettings quality(kMemBaseObject);
    quality.m_QualitySettings.resize(1);
    quality.m_CurrentQuality = 0;
    SetTargetFrameRate(500);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "quality " << c.hasQualitySettings << " vSync " << c.vSyncCount << " refresh " << c.refreshRate);
        quality.m_QualitySettings[0].vSyncCount = c.vSyncCount;
        SetManagerInContext(kQualitySettingsSlot, c.hasQualitySettings ? &quality : nullptr);
        screen.refreshRate = c.refreshRate;
        timeManager.SetFramePacingValue(-7);
        const int32_t framesBefore = timeManager.GetFrameCount();
        const double timeBefore = timeManager.GetCurTime();
        clock.now += 0.02;
        UpdateFrameTime();
        EXPECT_EQ(c.expectedPacing, timeManager.GetFramePacingValue());
        EXPECT_EQ(framesBefore + 1, timeManager.GetFrameCount());
        EXPECT_NEAR(timeBefore + 0.02, timeManager.GetCurTime(), 1e-9);
    }
    SetManagerInContext(kQualitySettingsSlot, nullptr);
}
