// Tests of the base screen manager: the collected resolution requests and their apply step, the
// default display settings, focus, orientations and the singleton.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/ScreenManager.h"

namespace
{
    // Checks the base ScreenManager through a subclass that reports a constant 1024x768 and
    // records what reaches its overrides. Resolution requests collect in the manager until
    // ApplyRequestedResolution merges them with the current state and calls
    // SetResolutionImmediate, where the tests pick up the result. Orientation tests count calls of
    // an installed update function in this file-wide counter. That function and the installed
    // manager outlive a single test, so they are cleared or put back at the end.
    int s_OrientationUpdates = 0;

    // The platform's part: a size, and what the apply step hands over.
    class FixedScreen : public ScreenManager
    {
    public:
        int32_t GetWidth() override { return 1024; }
        int32_t GetHeight() override { return 768; }
        // Records the merged values, then lets the base do its own work and supply the return
        // value. Entry i of applied and entry i of appliedFullscreen belong to the same call.
        bool SetResolutionImmediate(int32_t width, int32_t height, bool fullscreen, int32_t refreshRate) override
        {
            applied.push_back({ width, height, refreshRate });
            appliedFullscreen.push_back(fullscreen);
            return ScreenManager::SetResolutionImmediate(width, height, fullscreen, refreshRate);
        }
        // Only records the write and does not pass it on, so GetSettingA keeps giving the base's
        // answer.
        void SetSettingA(bool value) override { settingAWrites.push_back(value); }

        std::vector<Resolution> applied;
        std::vector<bool> appliedFullscreen;
        std::vector<bool> settingAWrites;
    };

    class ScreenManagerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The counter keeps its value between tests, so each one starts it again from zero.
            s_OrientationUpdates = 0;
            SetDeviceOrientationUpdateFunction([] { ++s_OrientationUpdates; });
        }
        void TearDown() override { SetDeviceOrientationUpdateFunction(nullptr); }

        FixedScreen screen;
    };
}

TEST_F(ScreenManagerTest, DefaultsOfTheBase)
{
    // A value of -1 means that nothing is requested. Fullscreen is therefore a number with three
    // states: -1 for no request, 0 for windowed and 1 for fullscreen.
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    EXPECT_EQ(screen.GetRequestedHeight(), -1);
    EXPECT_EQ(screen.GetRequestedFullscreen(), -1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
    EXPECT_TRUE(screen.GetSettingA());
    EXPECT_FALSE(screen.GetSettingB());
    EXPECT_TRUE(screen.GetSettingC());
    EXPECT_TRUE(screen.GetSettingD());
    EXPECT_FALSE(screen.GetSettingE());
    EXPECT_FALSE(screen.IsStereoRequested());
    EXPECT_FALSE(screen.GetFullscreen());
    EXPECT_FALSE(screen.GetMouseInsideScreen());
    EXPECT_TRUE(screen.GetHasFocus());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    // The list starts with three entries, so finding it empty shows that GetResolutions clears
    // what it is given.
    std::vector<Resolution> resolutions(3);
    screen.GetResolutions(resolutions);
    EXPECT_TRUE(resolutions.empty());
    // The size comes from the overridden GetWidth and GetHeight, while the base reports a refresh
    // rate of 0.
    const Resolution current = screen.GetCurrentResolutionOf();
    EXPECT_EQ(current.width, 1024);
    EXPECT_EQ(current.height, 768);
    EXPECT_EQ(current.refreshRate, 0);

    // The setters of the base keep nothing.
    screen.SetSettingB(true);
    screen.SetSettingC(false);
    screen.SetSettingD(false);
    screen.SetSleepTimeout(30);
    // The values written above are the opposite of the defaults, so a setter that stored its value
    // would show here.
    EXPECT_FALSE(screen.GetSettingB());
    EXPECT_TRUE(screen.GetSettingC());
    EXPECT_TRUE(screen.GetSettingD());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
}

// A request fills only what it names; the rest comes from the current state at the apply step.
TEST_F(ScreenManagerTest, ApplyingRequestsTakesTheMissingValuesFromTheCurrentState)
{
    EXPECT_FALSE(screen.ApplyRequestedResolution()) << "nothing requested";
    EXPECT_TRUE(screen.applied.empty());

    // Only the width is named. The apply step adds the current height of 768, refresh rate 0 and
    // windowed mode, giving 800x768.
    screen.SetRequestedResolution(800, -1, -1, -1);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0].width, 800);
    EXPECT_EQ(screen.applied[0].height, 768);
    EXPECT_EQ(screen.applied[0].refreshRate, 0);
    EXPECT_FALSE(screen.appliedFullscreen[0]);
    EXPECT_EQ(screen.GetRequestedWidth(), -1) << "the requests are forgotten";
    EXPECT_FALSE(screen.ApplyRequestedResolution()) << "a second apply has nothing to do";
    EXPECT_EQ(screen.applied.size(), 1u);

    // The width stays at -1, so the apply step asks GetWidth again and gets 1024, not the 800
    // applied before.
    screen.SetRequestedFullscreen(true);
    EXPECT_EQ(screen.GetRequestedFullscreen(), 1);
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(screen.applied.size(), 2u);
    EXPECT_EQ(screen.applied[1].width, 1024);
    EXPECT_TRUE(screen.appliedFullscreen[1]);

    // Here 0 is a real request for windowed mode, unlike -1, which would take over the current
    // mode.
    screen.SetRequestedResolution(640, 480, 0, 75);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_EQ(screen.applied[2].refreshRate, 75);
    EXPECT_FALSE(screen.appliedFullscreen[2]);
}

TEST_F(ScreenManagerTest, MouseInsideReappliesSettingAAndFocusLossClearsSettingB)
{
    screen.SetMouseInsideScreen(true);
    EXPECT_TRUE(screen.GetMouseInsideScreen());
    // The value written is the current setting A, which is true by default.
    EXPECT_EQ(screen.settingAWrites, std::vector<bool>({ true }));
    screen.SetMouseInsideScreen(false);
    EXPECT_FALSE(screen.GetMouseInsideScreen());
    EXPECT_EQ(screen.settingAWrites.size(), 2u);

    // The base setter keeps nothing, so a write to setting B can be seen only by overriding the
    // setter.
    struct LockScreen : FixedScreen
    {
        void SetSettingB(bool value) override { writes.push_back(value); }
        std::vector<bool> writes;
    } lock;
    lock.SetHasFocus(true);
    EXPECT_TRUE(lock.writes.empty());
    lock.SetHasFocus(false);
    EXPECT_FALSE(lock.GetHasFocus());
    // Gaining focus wrote nothing; losing it writes false exactly once.
    EXPECT_EQ(lock.writes, std::vector<bool>({ false }));
}

TEST_F(ScreenManagerTest, OrientationRequestsAndTheDefaultSetting)
{
    screen.RequestOrientation(kAutoRotation);
    EXPECT_EQ(screen.GetRequestedOrientationField(), kAutoRotation);
    // A request changes only the requested field. The current orientation moves with
    // SetScreenOrientation, which in turn leaves the request alone.
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    screen.SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeLeft);
    EXPECT_EQ(screen.GetRequestedOrientationField(), kAutoRotation);

    // The index is the setting's value, so setting 2 must request kLandscapeLeft.
    const int32_t expected[4] = { kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight };
    for (int32_t setting = 0; setting < 4; ++setting)
    {
        screen.RequestOrientationFromSetting(setting);
        EXPECT_EQ(screen.GetRequestedOrientationField(), expected[setting]) << setting;
    }
    // One value just past the range and one just below it: the request left by setting 3 must
    // survive both.
    screen.RequestOrientationFromSetting(4);
    screen.RequestOrientationFromSetting(-1);
    EXPECT_EQ(screen.GetRequestedOrientationField(), kLandscapeRight) << "other values request nothing";
}

TEST_F(ScreenManagerTest, AllowedOrientationsSetAndClearBitsAndAskTheShellEachTime)
{
    struct Step
    {
        int32_t bits;
        bool enable;
        int32_t expected;
    };
    // Each step works on the mask left by the one before: 0xF is cleared to 0, then bits 0 and 3
    // make 0x9, dropping bit 0 leaves 0x8, adding 0x6 gives 0xE, and removing it returns to 0x8.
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
        screen.SetAllowedOrientation(step.bits, step.enable);
        EXPECT_EQ(screen.GetAllowedOrientations(), step.expected) << step.bits << " " << step.enable;
        // The update function runs once for each call, whether bits are set or cleared.
        EXPECT_EQ(s_OrientationUpdates, ++calls);
    }

    struct Query
    {
        int32_t orientation;
        bool allowed;
    };
    // Allowed set 0x8: only orientation 4.
    const Query queries[] = { { 0, false }, { 1, false }, { 3, false }, { 4, true }, { 5, false }, { -1, false }, { 32, false } };
    // Orientation n is tested against bit n - 1, so 4 matches 1 << 3 = 0x8 and 3 looks for 0x4.
    // Values without an allowed bit, such as 0, -1 and 32, must give false.
    for (const Query& query : queries)
        EXPECT_EQ(screen.IsOrientationAllowed(query.orientation), query.allowed) << query.orientation;
}

TEST(ScreenManagerSingletonTests, IsWhatWasInstalled)
{
    // The manager found here is put back at the end, because screen is a local object and must not
    // stay installed after the test.
    ScreenManager* saved = GetScreenManagerPtr();
    FixedScreen screen;
    SetScreenManager(&screen);
    EXPECT_EQ(GetScreenManagerPtr(), &screen);
    EXPECT_EQ(&GetScreenManager(), &screen);
    SetScreenManager(nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    SetScreenManager(saved);
}
