// Tests of the platform screen manager and its screen state, and of the system queries.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "tests/Support/TempFolder.h"

namespace
{
    class ScreenManagerIPhoneTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ResetScreenState();
            SetSleepAllowed(true);
        }
        void TearDown() override
        {
            ResetScreenState();
            SetSleepAllowed(true);
        }

        ScreenManagerIPhone screen;
    };

    struct SizeNoticeCamera : RenderCamera
    {
        float GetDepth() const override { return 0.0f; }
        bool IsOffscreen() const override { return false; }
        void WindowSizeHasChanged() override { ++notices; }
        int notices = 0;
    };

    std::string s_Console;
    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char buffer[256];
        vsnprintf(buffer, sizeof(buffer), format, args);
        s_Console += buffer;
        return 0;
    }
}

TEST_F(ScreenManagerIPhoneTest, SurfaceReportsSettleOrientationAndSize)
{
    struct Case
    {
        const char* name;
        int32_t requestedWidth;
        int32_t requestedHeight;
        int32_t requestedOrientation;
        int32_t width;
        int32_t height;
        int32_t orientation;
        int32_t expectedOrientation;
        int32_t expectedRequestedOrientation;
        int32_t expectedWidth;
        int32_t expectedHeight;
    };
    const Case cases[] = {
        { "wide surface reported as portrait", -1, -1, 0, 1136, 640, 1, 3, 3, 1136, 640 },
        { "wide surface reported upside down", -1, -1, 0, 1136, 640, 2, 4, 4, 1136, 640 },
        { "tall surface reported as landscape right", -1, -1, 0, 640, 1136, 3, 2, 2, 640, 1136 },
        { "tall surface reported as landscape left", -1, -1, 0, 640, 1136, 4, 1, 1, 640, 1136 },
        { "shape and orientation agree", -1, -1, 0, 640, 1136, 1, 1, 1, 640, 1136 },
        { "portrait request turned for landscape", 640, 1136, 3, 2272, 1280, 3, 3, 3, 1136, 640 },
        { "autorotation survives the report", -1, -1, 5, 1136, 640, 1, 3, 5, 1136, 640 },
        { "a zero-sized request is none", 0, 0, 0, 320, 480, 1, 1, 1, 320, 480 },
        { "one positive side is used alone", 500, -1, 0, 320, 480, 1, 1, 1, 500, 480 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetScreenState();
        ScreenState& state = GetScreenState();
        state.requestedWidth = c.requestedWidth;
        state.requestedHeight = c.requestedHeight;
        state.requestedOrientation = c.requestedOrientation;
        EXPECT_EQ(UpdateScreenFromSurface(c.width, c.height, c.orientation), c.expectedOrientation);
        EXPECT_EQ(state.surfaceWidth, c.width);
        EXPECT_EQ(state.surfaceHeight, c.height);
        EXPECT_EQ(state.currentOrientation, c.expectedOrientation);
        EXPECT_EQ(state.requestedOrientation, c.expectedRequestedOrientation);
        EXPECT_EQ(screen.GetWidth(), c.expectedWidth);
        EXPECT_EQ(screen.GetHeight(), c.expectedHeight);
        EXPECT_EQ(screen.GetScreenOrientation(), c.expectedOrientation);
    }
}

TEST_F(ScreenManagerIPhoneTest, AnUnknownOrientationOnlyStoresTheSurface)
{
    UpdateScreenFromSurface(640, 1136, 1);
    EXPECT_EQ(UpdateScreenFromSurface(1136, 640, 0), 0);
    const ScreenState& state = GetScreenState();
    EXPECT_EQ(state.surfaceWidth, 1136);
    EXPECT_EQ(state.currentOrientation, 0);
    EXPECT_EQ(state.currentWidth, 640) << "the engine's size waits for a known orientation";
    EXPECT_EQ(state.requestedOrientation, 1);
}

TEST_F(ScreenManagerIPhoneTest, AutorotationAnswersTheCurrentOrientationAsTheRequestedOne)
{
    screen.RequestOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutorotating());
    EXPECT_EQ(screen.GetRequestedOrientationField(), kAutoRotation);
    UpdateScreenFromSurface(1136, 640, 3);
    UpdateScreenFromSurface(640, 1136, 1);
    EXPECT_EQ(GetScreenState().requestedOrientation, kAutoRotation);
    EXPECT_EQ(GetRequestedOrientation(), 1);

    screen.RequestOrientation(kLandscapeLeft);
    EXPECT_FALSE(IsAutorotating());
    EXPECT_EQ(GetRequestedOrientation(), kLandscapeLeft);
}

TEST_F(ScreenManagerIPhoneTest, ResolutionRequestsFollowTheOrientationInUse)
{
    struct Case
    {
        const char* name;
        int32_t currentOrientation;
        int32_t requestedOrientation;
        int32_t width;
        int32_t height;
        int32_t expectedWidth;
        int32_t expectedHeight;
    };
    const Case cases[] = {
        { "portrait request kept for portrait", 1, 1, 640, 1136, 640, 1136 },
        { "landscape request turned for portrait", 3, 1, 1136, 640, 640, 1136 },
        { "portrait request turned for landscape", 1, 4, 640, 1136, 1136, 640 },
        { "autorotation uses the current orientation", 3, 5, 640, 1136, 1136, 640 },
        { "no orientation leaves it", 0, 0, 1136, 640, 1136, 640 },
        { "no request stays none", 3, 1, -1, -1, -1, -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetScreenState();
        GetScreenState().currentOrientation = c.currentOrientation;
        GetScreenState().requestedOrientation = c.requestedOrientation;
        screen.SetRequestedResolution(c.width, c.height, true, 30);
        EXPECT_EQ(screen.GetRequestedWidth(), c.width) << "the base keeps the request as given";
        EXPECT_EQ(GetScreenState().requestedWidth, c.expectedWidth);
        EXPECT_EQ(GetScreenState().requestedHeight, c.expectedHeight);
    }

    // An orientation request normalises a resolution already requested.
    ResetScreenState();
    screen.SetRequestedResolution(1136, 640, true, 60);
    screen.RequestOrientation(kPortrait);
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    EXPECT_EQ(GetScreenState().requestedHeight, 1136);
    int32_t width = 0;
    int32_t height = 0;
    GetTargetRenderSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);
}

TEST_F(ScreenManagerIPhoneTest, TargetRenderSizeIsTheRequestOnlyWhenBothSidesArePositive)
{
    SetScreenSize(320, 480);
    GetScreenState().requestedWidth = 0;
    GetScreenState().requestedHeight = 960;
    int32_t width = 0;
    int32_t height = 0;
    GetTargetRenderSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
}

TEST_F(ScreenManagerIPhoneTest, CurrentResolutionSleepTimeoutAndFlag)
{
    SetScreenSize(1024, 768);
    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 1024);
    EXPECT_EQ(current.height, 768);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(screen.SetResolutionImmediate(1, 1, false, 60));

    struct Case
    {
        int32_t timeout;
        int32_t expected;
        bool sleepAllowed;
    };
    const Case cases[] = { { -1, -1, false }, { 30, 15, true }, { 0, 15, true }, { -1, -1, false }, { -2, 15, true } };
    for (const Case& c : cases)
    {
        screen.SetSleepTimeout(c.timeout);
        EXPECT_EQ(screen.GetSleepTimeout(), c.expected) << c.timeout;
        EXPECT_EQ(IsSleepAllowed(), c.sleepAllowed) << c.timeout;
    }
}

TEST_F(ScreenManagerIPhoneTest, SetScreenOrientationOnlyPrints)
{
    UpdateScreenFromSurface(640, 1136, 1);
    s_Console.clear();
    SetConsolePrintHook(&CaptureConsole);
    screen.SetScreenOrientation(kLandscapeLeft);
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(s_Console, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
}

TEST_F(ScreenManagerIPhoneTest, SetScreenSizeTellsTheRenderManager)
{
    SetScreenSize(300, 200);
    EXPECT_EQ(screen.GetWidth(), 300) << "no render manager is no failure";

    RenderManager::CreateRenderManager();
    SizeNoticeCamera camera;
    GetRenderManager().AddCamera(&camera);
    SetScreenSize(400, 500);
    GetRenderManager().RemoveCamera(&camera);
    RenderManager::DestroyRenderManager();
    EXPECT_EQ(camera.notices, 1);
    EXPECT_EQ(screen.GetWidth(), 400);
    EXPECT_EQ(screen.GetHeight(), 500);
}

TEST_F(ScreenManagerIPhoneTest, DPIComesFromTheShell)
{
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    SetDeviceScreenDPI(326.0f);
    EXPECT_EQ(screen.GetDPI(), 326.0f);
    SetDeviceScreenDPI(0.0f);
}

TEST(ScreenManagerIPhoneSingletonTests, CreateInstallsOnceAndReleaseRemoves)
{
    ScreenManager* saved = GetScreenManagerPtr();
    SetScreenManager(nullptr);
    CreateScreenManager();
    ScreenManager* first = GetScreenManagerPtr();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<ScreenManagerIPhone*>(first), nullptr);
    CreateScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), first);
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    ReleaseScreenManager();
    SetScreenManager(saved);
}

TEST(ScreenOrientationSettingTests, DefaultOrientationSettingMapsToARequest)
{
    const int32_t expected[] = { 1, 2, 4, 3, 5 };
    for (int32_t setting = 0; setting < 5; ++setting)
        EXPECT_EQ(OrientationFromDefaultSetting(setting), expected[setting]) << setting;
}

TEST(SystemLanguageTests, CodesMapExactlyThenByTheirFirstTwoLetters)
{
    struct Case
    {
        const char* code;
        int32_t value;
    };
    const Case cases[] = {
        { "pt-BR", 28 }, { "zh-HK", 41 }, { "zh-Hans", 40 }, { "zh-Hant", 41 }, { "zh-TW", 6 }, { "zh", 6 },
        { "xx", 42 }, { "en", 10 }, { "en-GB", 10 }, { "iw", 17 }, { "in", 20 }, { "nb-NO", 26 },
        { "hr", 31 }, { "sr", 31 }, { "af", 0 }, { "vi", 39 }, { "", 42 }, { "e", 42 }, { "zh-Hans-CN", 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromCode(c.code), c.value) << c.code;
    EXPECT_EQ(LanguageFromCode(nullptr), 42);
}

TEST(SystemLanguageTests, SystemLanguageComesFromTheShellOrTheLocaleAndIsKept)
{
    struct Case
    {
        const char* lcAll;
        const char* lang;
        int32_t expected;
    };
    const Case cases[] = {
        { nullptr, "pt_BR.UTF-8", 28 },
        { "de_DE@euro", "fr_FR.UTF-8", 15 },
        { nullptr, "C", 42 },
        { nullptr, nullptr, 42 },
        { "", "ja_JP", 22 },
    };
    for (const Case& c : cases)
    {
        ScopedEnvironment all("LC_ALL", c.lcAll);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", c.lang);
        ResetSystemInformationCache();
        EXPECT_EQ(GetSystemLanguage(), c.expected) << (c.lang != nullptr ? c.lang : "none");
    }

    ScopedEnvironment lang("LANG", "fr_FR");
    ResetSystemInformationCache();
    EXPECT_EQ(GetSystemLanguage(), 14);
    setenv("LANG", "de_DE", 1);
    EXPECT_EQ(GetSystemLanguage(), 14) << "computed once";
    SetPreferredLanguageCode("zh-HK");
    EXPECT_EQ(GetPreferredLanguageCode(), "zh-HK");
    EXPECT_EQ(GetSystemLanguage(), 41) << "a code from the shell wins";
    SetPreferredLanguageCode(nullptr);
    EXPECT_EQ(GetSystemLanguage(), 42);
    ResetSystemInformationCache();
}

TEST(SystemInformationTests, MachineAnswers)
{
    struct utsname name;
    ASSERT_EQ(uname(&name), 0);
    EXPECT_EQ(GetProcessorTypeString(), name.machine);
    EXPECT_EQ(GetOperatingSystemString(), std::string(name.sysname) + " " + name.release);

    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    ASSERT_GT(pages, 0);
    ResetSystemInformationCache();
    const int32_t megabytes = GetPhysicalMemoryMB();
    EXPECT_GT(megabytes, 0);
    EXPECT_EQ(megabytes, int32_t((uint64_t(pages) * uint64_t(pageSize)) >> 20));
    EXPECT_EQ(GetPhysicalMemoryMB(), megabytes);
}
