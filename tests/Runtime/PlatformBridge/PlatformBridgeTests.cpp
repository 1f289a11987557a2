// Tests of the platform bridge: player state, the surfaces for a device-less start, the screen and
// settings getters, the native plug-in list and the single-display answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Startup/EngineStartup.h"

namespace
{
    // Calls the bridge functions against the engine's process-wide state and checks what they
    // answer and what they leave recorded. One fixture installs its own screen manager and clears
    // the screen state and the bridge's surfaces around each test; the other empties the native
    // plug-in list and destroys the graphics device. Managers that a test puts in the shared
    // context are taken out again at its end, because the context outlives the test. Some tests
    // first assert that no device or manager exists, so state left behind by an earlier test makes
    // them fail early.
    class PlatformBridgeTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Saved before the replacement, because the manager is process-wide while `screen`
            // dies with the fixture.
            savedScreen = GetScreenManagerPtr();
            SetScreenManager(&screen);
            ResetScreenState();
            ResetBridgeSurfaces();
        }
        void TearDown() override
        {
            // Undoes SetUp in reverse order. The earlier manager goes back last, so both resets
            // still run with `screen` installed and no global pointer to it remains afterwards.
            ResetBridgeSurfaces();
            ResetScreenState();
            SetScreenManager(savedScreen);
        }

        // GoogleTest builds a new fixture for each test, so a size or orientation bits set on this
        // manager do not carry over.
        ScreenManagerIPhone screen;
        ScreenManager* savedScreen = nullptr;
    };

    // Stands in for the build settings, whose presence is all the pause state asks about.
    class BuildSettingsStandIn : public GlobalGameManager
    {
    public:
        explicit BuildSettingsStandIn(MemLabelId label) : GlobalGameManager(label) {}
    };

    // Counts the syncs the pause entry asks of the preferences.
    class CountingPrefsStore : public MemoryPlayerPrefsStore
    {
    public:
        // Counts first, then passes the call on, so the caller still gets the in-memory store's
        // own result.
        bool Sync() override
        {
            ++syncs;
            return MemoryPlayerPrefsStore::Sync();
        }
        int syncs = 0;
    };
}

TEST_F(PlatformBridgeTest, PauseFromThePlatformSetsTheStateAndWritesThePreferences)
{
    BuildSettingsStandIn buildSettings(kMemBaseObject);
    Object* savedBuildSettings = GetManagerFromContext(kBuildSettingsSlot);
    SetManagerInContext(kBuildSettingsSlot, &buildSettings);
    CountingPrefsStore store;
    PlayerPrefsStore* savedStore = PlayerPrefs::SetStore(&store);

    EXPECT_FALSE(IsPlayerPaused());
    SetPlayerPausedFromPlatform(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(store.syncs, 1);
    SetPlayerPausedFromPlatform(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_EQ(store.syncs, 2);

    // Both globals must be put back before the function returns, because `store` and
    // `buildSettings` are locals and the pointers to them would dangle.
    PlayerPrefs::SetStore(savedStore);
    SetManagerInContext(kBuildSettingsSlot, savedBuildSettings);
}

TEST_F(PlatformBridgeTest, PauseAndResumeHooksRaiseTheDeferredEvents)
{
    ResetPlatformEvents();
    RequestPauseHook();
    EXPECT_EQ(*SetPauseRequestedFlag(), 1);
    ResetPlatformEvents();
    ResumeHook();
    // Keeps the address of the flag byte, so that the same byte can be watched across a reset and
    // a second hook call.
    uint8_t* resume = SetResumeRequestedFlag();
    // Resetting after the address was fetched means the 0 read next holds whatever the fetch
    // itself did to the byte; the 1 that follows can then come only from the second ResumeHook().
    ResetPlatformEvents();
    EXPECT_EQ(*resume, 0);
    ResumeHook();
    EXPECT_EQ(*resume, 1);
    ResetPlatformEvents();
}

// Three stops are requested, but a function is installed only for the middle one, so the count
// must end at 1. The outer two calls pass by returning.
TEST_F(PlatformBridgeTest, StopPlatformSessionStopsAMovieOnlyThroughTheInstalledFunction)
{
    StopPlatformSession();
    // Static storage lets the lambda use the counter without capturing it. It is zeroed by a
    // separate statement because a static is initialised once per process, which matters when the
    // test is repeated.
    static int stops;
    stops = 0;
    SetStopFullScreenMovieFunction([] { ++stops; });
    StopPlatformSession();
    SetStopFullScreenMovieFunction(nullptr);
    StopPlatformSession();
    EXPECT_EQ(stops, 1);
}

// Compares with the startup's own answer instead of a fixed number, so the test holds for
// whichever API was selected.
TEST_F(PlatformBridgeTest, TheRenderingApiIsTheStartupSelection)
{
    EXPECT_EQ(OrvixSelectedRenderingAPI(), GetSelectedRenderingAPI());
    EXPECT_EQ(GetRenderingAPI(), GetSelectedRenderingAPI());
}

TEST_F(PlatformBridgeTest, PlaceholderSurfacesHaveNoStorageAndTheFlags64)
{
    // No field here is 0 or 64, so the sample count of 0 and the flags of 64 expected below cannot
    // have been copied from the description.
    const SurfaceDesc desc = { 640, 1136, 4, 0x3 };
    struct Case
    {
        bool isColor;
    };
    for (const Case c : { Case{ true }, Case{ false } })
    {
        // A null first argument makes the call allocate a surface, which the test then has to
        // destroy in every pass of the loop.
        PlatformSurface* surface = CreatePlaceholderSurface(nullptr, c.isColor, desc);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, 640);
        EXPECT_EQ(surface->height, 1136);
        EXPECT_EQ(surface->isColor, c.isColor);
        EXPECT_FALSE(surface->hasStorage);
        EXPECT_EQ(surface->createFlags, 64u);
        EXPECT_EQ(surface->textureID, 0u);
        EXPECT_EQ(surface->samples, 0);
        EXPECT_FALSE(surface->isBackBuffer);
        DestroySurface(surface);
    }

    // Re-filling an existing surface drops its texture and every earlier field.
    PlatformSurface* surface = CreatePlaceholderSurface(nullptr, true, desc);
    // Gives four fields values that the first fill does not produce, so a field skipped by the
    // second fill would show.
    surface->textureID = 42;
    surface->samples = 4;
    surface->isBackBuffer = true;
    surface->hasStorage = true;
    const SurfaceDesc smaller = { 320, 480, 1, 0 };
    // Filling an existing surface returns the same pointer, which leaves a single object to
    // destroy.
    EXPECT_EQ(CreatePlaceholderSurface(surface, false, smaller), surface);
    EXPECT_EQ(surface->textureID, 0u);
    EXPECT_EQ(surface->width, 320);
    EXPECT_EQ(surface->samples, 0);
    EXPECT_FALSE(surface->isColor);
    EXPECT_FALSE(surface->isBackBuffer);
    EXPECT_FALSE(surface->hasStorage);
    EXPECT_EQ(surface->createFlags, 64u);
    DestroySurface(surface);
    // Destroying null has to be accepted; the check is that the call returns.
    DestroySurface(nullptr);
}

// Follows three records that the bridge keeps apart: the installed back buffer, the active target
// and the frame's render surfaces. Each step changes some of them, and the destruction at the end
// must clear every record that names the surface.
TEST_F(PlatformBridgeTest, BackBufferTargetsAndBlitsWithoutADevice)
{
    const SurfaceDesc desc = { 750, 1334, 1, 0 };
    PlatformSurface* color = CreatePlaceholderSurface(nullptr, true, desc);
    PlatformSurface* depth = CreatePlaceholderSurface(nullptr, false, desc);
    PlatformSurface* source = CreatePlaceholderSurface(nullptr, true, desc);

    // Installing does more than record the pair: it makes the colour surface active and hands its
    // 750 x 1334 size to the screen manager.
    InstallBackBuffer(color, depth);
    EXPECT_EQ(GetBackBufferColorSurface(), color);
    EXPECT_EQ(GetBackBufferDepthSurface(), depth);
    EXPECT_EQ(GetActiveColorSurface(), color);
    EXPECT_EQ(GetActiveColorSurfaceCount(), 1);
    EXPECT_EQ(screen.GetWidth(), 750) << "the screen takes the colour surface's size";
    EXPECT_EQ(screen.GetHeight(), 1334);

    // A null colour surface means a depth-only target, so the count is 0 and not 1 with a null
    // entry.
    SetActiveSurface(nullptr, depth);
    EXPECT_EQ(GetActiveColorSurfaceCount(), 0);
    EXPECT_EQ(GetActiveDepthSurface(), depth);

    SetRenderSurface(source, depth);
    EXPECT_EQ(GetFrameRenderColorSurface(), source);
    // The blit ends with its destination as the single active colour surface, whatever was active
    // before.
    BlitSurface(source, color, depth);
    EXPECT_EQ(GetActiveColorSurface(), color);
    EXPECT_EQ(GetActiveColorSurfaceCount(), 1);

    // A destroyed surface is no longer recorded anywhere.
    DestroySurface(source);
    // Only the pointer to the destroyed surface is dropped; the depth half of the same record
    // stays.
    EXPECT_EQ(GetFrameRenderColorSurface(), nullptr);
    EXPECT_EQ(GetFrameRenderDepthSurface(), depth);
    // This surface sits in two records, the back buffer and the active target. Both must become
    // null, and the active count must fall from 1 to 0.
    DestroySurface(color);
    EXPECT_EQ(GetBackBufferColorSurface(), nullptr);
    EXPECT_EQ(GetActiveColorSurface(), nullptr);
    EXPECT_EQ(GetActiveColorSurfaceCount(), 0);
    DestroySurface(depth);
    EXPECT_EQ(GetActiveDepthSurface(), nullptr);
    FinishRenderingForRotation();
}

// Each side is settled on its own: a requested value above zero is taken, anything else falls back
// to the screen. On a 320 x 480 screen a request of 0 x 960 gives 320 x 960.
TEST_F(PlatformBridgeTest, RequestedRenderingResolutionFallsBackPerSide)
{
    struct Case
    {
        int32_t requestedWidth;
        int32_t requestedHeight;
        int32_t expectedWidth;
        int32_t expectedHeight;
    };
    const Case cases[] = {
        { 0, 960, 320, 960 },
        { -1, -1, 320, 480 },
        { 640, 0, 640, 480 },
        { 640, 960, 640, 960 },
    };
    SetScreenSize(320, 480);
    for (const Case& c : cases)
    {
        GetScreenState().requestedWidth = c.requestedWidth;
        GetScreenState().requestedHeight = c.requestedHeight;
        // Starts from 0, which no row expects, so an output the call did not write would fail.
        int32_t width = 0;
        int32_t height = 0;
        GetRequestedRenderingResolution(&width, &height);
        EXPECT_EQ(width, c.expectedWidth) << c.requestedWidth;
        EXPECT_EQ(height, c.expectedHeight) << c.requestedHeight;
    }
    // Null outputs must be accepted.
    GetRequestedRenderingResolution(nullptr, nullptr);
}

// Orientation n, from 1 to 4, is allowed by bit n - 1: 3 needs 0x4 and 4 needs 0x8. The numbers 0,
// 5 and -1 answer false even with all four bits set.
TEST_F(PlatformBridgeTest, OrientationBitsFollowTheOrientationNumbers)
{
    struct Case
    {
        int32_t allowedBits;
        int32_t orientation;
        bool enabled;
    };
    const Case cases[] = {
        { 0x1, 1, true }, { 0x1, 2, false }, { 0x8, 4, true }, { 0x8, 3, false }, { 0x4, 3, true },
        { 0x2, 2, true }, { 0xF, 0, false }, { 0xF, 5, false }, { 0xF, -1, false },
    };
    for (const Case& c : cases)
    {
        // The manager is shared by all rows, so the four bits are cleared first; otherwise bits
        // from earlier rows would still be allowed.
        screen.SetAllowedOrientation(0xF, false);
        screen.SetAllowedOrientation(c.allowedBits, true);
        EXPECT_EQ(IsOrientationEnabled(c.orientation), c.enabled) << c.allowedBits << " " << c.orientation;
    }
    // Needs no undoing here, because TearDown installs the saved manager anyway.
    SetScreenManager(nullptr);
    EXPECT_FALSE(IsOrientationEnabled(1)) << "no screen manager";
}

// Without quality settings the argument comes back unclamped, even -7. With them the argument 2
// plays no part and the level's own value is limited to 0 to 4, so 8 gives 4 and -1 gives 0.
TEST_F(PlatformBridgeTest, AntiAliasingIsTheCurrentLevelsClampedOrTheDefault)
{
    ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
    EXPECT_EQ(GetQualityAntiAliasing(2), 2);
    EXPECT_EQ(GetQualityAntiAliasing(-7), -7) << "the caller's default is answered as given";

    QualitySettings quality(kMemBaseObject);
    quality.Reset();
    SetManagerInContext(kQualitySettingsSlot, &quality);
    const int32_t cases[][2] = { { 0, 0 }, { 2, 2 }, { 4, 4 }, { 8, 4 }, { -1, 0 } };
    for (const auto& c : cases)
    {
        // Written to the level that m_CurrentQuality selects, since that is the one the getter
        // reads.
        quality.m_QualitySettings[size_t(quality.m_CurrentQuality)].antiAliasing = c[0];
        EXPECT_EQ(GetQualityAntiAliasing(2), c[1]) << c[0];
    }
    // The slot was asserted empty at the start, so null restores it; `quality` is a local and must
    // not stay there.
    SetManagerInContext(kQualitySettingsSlot, nullptr);
}

// Reads each getter twice, first with an empty slot and then with an installed record that has
// been changed, so a getter that kept answering defaults would fail the second round.
TEST_F(PlatformBridgeTest, PlayerSettingsReadsAndTheColorSpace)
{
    ASSERT_EQ(GetPlayerSettingsPtr(), nullptr);
    EXPECT_FALSE(IsLinearColorSpace());
    PlayerSettings settings(kMemBaseObject);
    // Without settings the getters answer what a new record holds.
    EXPECT_EQ(GetDisableDepthAndStencilBuffers(), settings.disableDepthAndStencilBuffers);
    EXPECT_EQ(GetUseOSAutorotation(), settings.useOSAutorotation);
    EXPECT_EQ(GetTargetResolution(), settings.targetResolution);
    EXPECT_EQ(GetAccelerometerFrequency(), settings.accelerometerFrequency);
    EXPECT_EQ(GetIOSAppInBackgroundBehavior(), settings.iosAppInBackgroundBehavior);

    // The flags are inverted instead of set, so they differ from the defaults whatever those are.
    settings.disableDepthAndStencilBuffers = !settings.disableDepthAndStencilBuffers;
    settings.useOSAutorotation = !settings.useOSAutorotation;
    settings.targetResolution = 6;
    settings.accelerometerFrequency = 15;
    settings.iosAppInBackgroundBehavior = 2;
    settings.m_ActiveColorSpace = 1;
    SetManagerInContext(kPlayerSettingsSlot, &settings);
    EXPECT_EQ(GetDisableDepthAndStencilBuffers(), settings.disableDepthAndStencilBuffers);
    EXPECT_EQ(GetUseOSAutorotation(), settings.useOSAutorotation);
    EXPECT_EQ(GetTargetResolution(), 6);
    EXPECT_EQ(GetAccelerometerFrequency(), 15);
    EXPECT_EQ(GetIOSAppInBackgroundBehavior(), 2);

    ASSERT_FALSE(IsGfxDeviceCreated());
    // Set before the device exists, so that the missing device is the one reason left for the
    // answer to be false.
    GetGraphicsCaps().hasSRGBReadWrite = true;
    EXPECT_FALSE(IsLinearColorSpace()) << "linear needs a device";
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    // A linear answer needs a device, sRGB support and colour space 1 together. With the device
    // now present, this step takes away sRGB support alone, and a later one the colour space
    // alone.
    GetGraphicsCaps().hasSRGBReadWrite = false;
    EXPECT_FALSE(IsLinearColorSpace()) << "linear needs sRGB support";
    GetGraphicsCaps().hasSRGBReadWrite = true;
    EXPECT_TRUE(IsLinearColorSpace());
    settings.m_ActiveColorSpace = 0;
    EXPECT_FALSE(IsLinearColorSpace());
    DestroyGfxDevice();
    SetManagerInContext(kPlayerSettingsSlot, nullptr);
}

TEST_F(PlatformBridgeTest, SmallForwardsAndConstants)
{
    // The key name map is process-wide, so the test remembers whether it was already there and
    // frees it only if it built it.
    const bool built = IsKeyNameMapBuilt();
    BuildKeyNameMap();
    for (const char* name : { "space", "a", "left shift", "", "no such key" })
        EXPECT_EQ(KeyNameToCodeFromPlatform(name), InputManager::KeyNameToCode(name)) << name;
    // Guards the comparison above, which would also pass if both sides answered 0 for every name.
    EXPECT_NE(KeyNameToCodeFromPlatform("space"), 0);
    EXPECT_EQ(KeyNameToCodeFromPlatform(nullptr), 0);
    if (!built)
        FreeKeyNameMap();

    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_FALSE(IsScreenCapturePending());

    int marker = 0;
    EXPECT_EQ(DisplayActivateDisplayImpl(&marker, 1, 2, 3), 0);
    EXPECT_EQ(DisplaySetParamsImpl(&marker, 1, 2, 3, 4), 0);
    // Non-zero starting values show that the zeros below were written by the call.
    int32_t x = 5;
    int32_t y = 6;
    EXPECT_EQ(DisplayRelativeMouseAtImpl(10, 20, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(GetPlatformCameraSurface(0), nullptr);
    const std::pair<int32_t, bool> displays[] = { { 0, true }, { 1, false }, { -1, false } };
    for (const auto& display : displays)
        EXPECT_EQ(IsDisplayIndexValid(display.first), display.second) << display.first;
}

// Sends touches through the four callbacks and reads them back from snapshots. The same keyboard
// view is tried twice, once while ignored and once after it has left the lists.
TEST_F(PlatformBridgeTest, TouchCallbacksReachTheTrackerAndIgnoredViewsStayOut)
{
    SetScreenSize(100, 100);
    ResetInputOnGraphicsStart();
    const TouchView view = { 0.0f, 0.0f, 100.0f, 100.0f };
    const TouchView keyboard = { 0.0f, 0.0f, 10.0f, 10.0f };
    PlatformTouch touch = {};
    touch.identity = 1;
    touch.view = &view;
    touch.phase = kTouchBegan;
    // A copy with its own identity and view, so that it would count as a second touch if it were
    // not filtered out.
    PlatformTouch ignored = touch;
    ignored.identity = 2;
    ignored.view = &keyboard;
    // From here until RemoveObjectFromTouchViewLists() below, touches on this view are dropped:
    // two touches begin, yet one is counted.
    SetObjectListMode(&keyboard, 0);

    const PlatformTouch began[] = { touch, ignored };
    TouchesBeganHelper(began, 2, began, 2);
    SnapshotTouches();
    ASSERT_EQ(GetTouchCount(), 1u);
    touch.phase = kTouchMoved;
    // The move and the cancel both arrive before the next snapshot, so the record read afterwards
    // must hold the later phase, cancelled.
    TouchesMovedHelper(&touch, 1, &touch, 1);
    touch.phase = kTouchCancelled;
    TouchesCancelledHelper(&touch, 1, nullptr, 0);
    SnapshotTouches();
    TouchValue value;
    ASSERT_TRUE(GetTouchRecord(0, value));
    EXPECT_EQ(value.phase, kTouchCancelled);

    RemoveObjectFromTouchViewLists(&keyboard);
    ignored.phase = kTouchBegan;
    TouchesBeganHelper(&ignored, 1, &ignored, 1);
    ignored.phase = kTouchEnded;
    // The touch begins and ends between two snapshots and must still be counted in the second one.
    TouchesEndedHelper(&ignored, 1, nullptr, 0);
    SnapshotTouches();
    EXPECT_EQ(GetTouchCount(), 1u) << "the keyboard view's touch counts once it is no longer ignored";
    ResetInputState();
}

namespace
{
    // At namespace scope so that callbacks without captures can record their calls; SetUp empties
    // it.
    std::vector<std::string> s_PluginCalls;

    // Keeps the process-wide plug-in list empty on both sides of each test. TearDown destroys the
    // device even when a test made none or stopped early at an assertion.
    class NativePluginTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_PluginCalls.clear();
            GetNativePluginList().clear();
        }
        void TearDown() override
        {
            GetNativePluginList().clear();
            DestroyGfxDevice();
        }
    };
}

// Entry 0 doubles its argument, so 21 gives 42. Every other row answers 0: an entry with no
// callback, the index one past the end, and two negative ones.
TEST_F(NativePluginTest, CallbacksAnswerOnlyForValidEntriesWithACallback)
{
    EXPECT_EQ(GetNativePluginCount(), 0) << "the list starts empty";
    EXPECT_EQ(CallNativePluginCallback(0, 5), 0);

    NativePluginEntry doubling = {};
    doubling.callback = [](int32_t argument) { return argument * 2; };
    NativePluginEntry silent = {};
    GetNativePluginList().push_back(doubling);
    GetNativePluginList().push_back(silent);
    ASSERT_EQ(GetNativePluginCount(), 2);

    const int32_t cases[][3] = {
        // index, argument, answer
        { 0, 21, 42 },
        { 1, 21, 0 },
        { 2, 21, 0 },
        { -1, 21, 0 },
        { INT32_MIN, 21, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallNativePluginCallback(c[0], c[1]), c[2]) << c[0];
}

TEST_F(NativePluginTest, RenderEventsReachEveryEntryOnceTheDeviceExists)
{
    NativePluginEntry first = {};
    first.renderEventCallback = [](int32_t id) { s_PluginCalls.push_back("first " + std::to_string(id)); };
    // Has no callback and stands between two entries that do, which shows that the event skips it
    // and still reaches the next one.
    NativePluginEntry without = {};
    NativePluginEntry second = {};
    second.renderEventCallback = [](int32_t id) { s_PluginCalls.push_back("second " + std::to_string(id)); };
    GetNativePluginList().push_back(first);
    GetNativePluginList().push_back(without);
    GetNativePluginList().push_back(second);

    ASSERT_FALSE(IsGfxDeviceCreated());
    // An event sent before the device exists is dropped, not queued: event 1 is missing from the
    // calls recorded after event 7.
    SendPluginRenderEvent(1);
    EXPECT_TRUE(s_PluginCalls.empty());

    ASSERT_NE(InitializeGfxDevice(0, true), nullptr);
    SendPluginRenderEvent(7);
    EXPECT_EQ(s_PluginCalls, (std::vector<std::string>{ "first 7", "second 7" }));
    FinishRenderingForRotation();
}
