// Tests of the base screen manager: stored requests, focus and cursor state, the allowed
// orientation set and the singleton.
#include <gtest/gtest.h>

#include "Runtime/Camera/ScreenManager.h"

namespace
{
    int s_OrientationUpdates = 0;

    class ScreenManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_OrientationUpdates = 0;
            SetDeviceOrientationUpdateFunction([] { ++s_OrientationUpdates; });
        }
        void TearDown() override { SetDeviceOrientationUpdateFunction(nullptr); }

        ScreenManager screen;
    };
}

TEST_F(ScreenManagerTest, StoresTheRequestedResolutionAndAnswersItAsTheCurrentOne)
{
    EXPECT_EQ(screen.GetWidth(), 0);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_FALSE(screen.QueryFlag());
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_FALSE(screen.IsStereoscopic());

    screen.SetRequestedResolution(800, 600, true, 75);
    EXPECT_EQ(screen.GetRequestedWidth(), 800);
    EXPECT_EQ(screen.GetRequestedHeight(), 600);
    EXPECT_TRUE(screen.GetRequestedFullscreen());
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 75);

    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 800);
    EXPECT_EQ(current.height, 600);
    EXPECT_EQ(current.refreshRate, 0) << "the base answers no refresh rate";

    screen.SetSleepTimeout(30);
    EXPECT_EQ(screen.GetSleepTimeout(), -1) << "the base has no sleep timer";
}

TEST_F(ScreenManagerTest, OrientationRequestAndScreenOrientationAreSeparate)
{
    screen.RequestOrientation(kAutoRotation);
    EXPECT_EQ(screen.GetRequestedOrientationField(), kAutoRotation);
    EXPECT_EQ(screen.GetScreenOrientation(), kOrientationUnknown);
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeLeft);
    EXPECT_EQ(screen.GetRequestedOrientationField(), kAutoRotation);
}

TEST_F(ScreenManagerTest, LosingFocusDropsTheCursorLockButGainingItKeepsIt)
{
    screen.SetCursorLock(true);
    screen.SetHasFocus(true);
    EXPECT_TRUE(screen.GetCursorLock());
    screen.SetHasFocus(false);
    EXPECT_FALSE(screen.GetHasFocus());
    EXPECT_FALSE(screen.GetCursorLock());

    screen.SetShowCursor(false);
    screen.SetIsMouseInsideScreen(false);
    EXPECT_FALSE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetIsMouseInsideScreen());
}

TEST_F(ScreenManagerTest, AllowedOrientationsSetAndClearBitsAndAskTheShellEachTime)
{
    struct Step
    {
        int32_t bits;
        bool enable;
        int32_t expected;
    };
    const Step steps[] = {
        { 0xF, false, 0x0 },
        { 1 << 0, true, 0x1 },
        { 1 << 3, true, 0x9 },
        { 1 << 0, false, 0x8 },
        { 0x6, true, 0xE },
        { 0x6, false, 0x8 },
    };
    EXPECT_EQ(screen.GetAllowedOrientations(), 0xF) << "every fixed orientation is allowed at first";
    int calls = 0;
    for (const Step& step : steps)
    {
        screen.SetAllowedOrientations(step.bits, step.enable);
        EXPECT_EQ(screen.GetAllowedOrientations(), step.expected) << step.bits << " " << step.enable;
        EXPECT_EQ(s_OrientationUpdates, ++calls);
    }

    struct Query
    {
        int32_t orientation;
        bool allowed;
    };
    // Allowed set 0x8: only orientation 4.
    const Query queries[] = { { 0, false }, { 1, false }, { 3, false }, { 4, true }, { 5, false }, { -1, false }, { 32, false } };
    for (const Query& query : queries)
        EXPECT_EQ(screen.IsOrientationAllowed(query.orientation), query.allowed) << query.orientation;
}

TEST(ScreenManagerSingletonTests, IsWhatWasInstalled)
{
    ScreenManager* saved = GetScreenManagerPtr();
    ScreenManager screen;
    SetScreenManager(&screen);
    EXPECT_EQ(GetScreenManagerPtr(), &screen);
    EXPECT_EQ(&GetScreenManager(), &screen);
    SetScreenManager(nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    SetScreenManager(saved);
}
