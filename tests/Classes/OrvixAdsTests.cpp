// The ad banner's placement, hiding and delegate calls, and the interstitial's pause, unload and
// reload rules, on the offline ad kit with scripted outcomes and a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Classes/Orvix/ViewControllerObservers.h"
#include "Classes/OrvixADBanner.h"
#include "Classes/OrvixInterstitialAd.h"
#include "Classes/UI/OrvixViewController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"
#include "Platform/Services/PlatformAds/AdKitTesting.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "tests/Classes/EngineSession.h"

namespace
{
    // The address of an event's pending flag, read without leaving it raised.
    std::string TakeStdout()
    {
        // Text still in the C library's buffer is pushed out before the capture is read. Reading
        // also ends the capture, so each call needs its own CaptureStdout before it.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    uint8_t* EventFlag(uint8_t* (*raise)())
    {
        // Raising the event is the way to get at its flag. Clearing it straight away means that a
        // 1 seen later was set by the code under test.
        uint8_t* flag = raise();
        *flag = 0;
        return flag;
    }

    class OrvixAdsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The engine's pause state is what the ads change; it needs the running engine.
            GetEngineSession();
            AdKit::Testing::Reset();
            // Timers now follow the fixture's clock, so a wait ends only when a test advances it,
            // and no test has to sleep.
            HostTimers::SetClock(&clock);
            ResetPlatformEvents();
            SetPlayerPausedFromPlatform(false);
            // Tasks other tests left queued run now, not inside these turns.
            GetMainRunLoop().RunQueuedTasks();
            parent.SetBounds(HostRect { 0.0f, 0.0f, 480.0f, 320.0f });
            parent.frame = parent.GetBounds();
        }

        void TearDown() override
        {
            AdKit::Testing::Reset();
            // The timers were given the address of a fixture member, so they are reset before the
            // fixture and its clock are destroyed.
            HostTimers::Reset();
            ResetPlatformEvents();
            SetPlayerPausedFromPlatform(false);
            // A released banner leaves its parent in a queued task. Running the queue here lets
            // that happen while the parent view still exists.
            GetMainRunLoop().RunQueuedTasks();
        }

        // One turn of the main run loop, without waiting for a task.
        void Turn()
        {
            // The tests count turns to tell when a load ends, so each call has to run exactly one,
            // even with an empty queue.
            GetMainRunLoop().Wake();
            GetMainRunLoop().RunOneTurn();
        }

        void CenterOf(const OrvixADBanner& banner, float* x, float* y) { banner.GetView()->GetCenter(x, y); }

        VirtualHeadlessClock clock;
        HostView parent;
    };
}

// The expected rectangle centres fit two fields of two bits. The low pair is vertical: 0 top, 1
// bottom, 2 centre, 3 manual. The next pair is horizontal: 0 left, 1 right, 2 centre, 3 manual. So
// 6 is right and half height: x = 480 - 150 = 330, y = 160. A layout of -1 sets all bits and gives
// manual on both axes. For a plain banner it is a case of its own, since bit 0 alone would mean
// the bottom.
TEST_F(OrvixAdsTest, LayoutCodesPlaceTheBannerByItsType)
{
    struct Case
    {
        AdType type;
        int32_t layout;
        float x, y;
    };
    // Parent 480 x 320; a banner is 320 x 50, a medium rectangle 300 x 250; manual centre (100, 200).
    const Case cases[] = {
        { kAdTypeBanner, 10, 240.0f, 25.0f },   // only bit 0 counts: top centre
        { kAdTypeBanner, 9, 240.0f, 295.0f },   // bottom centre
        { kAdTypeBanner, 3, 240.0f, 295.0f },   // manual horizontal is still the centre
        { kAdTypeBanner, -1, 240.0f, 200.0f },  // x centred, y from the manual centre
        { kAdTypeMediumRectangle, 6, 330.0f, 160.0f },  // right edge on the parent's, half height
        { kAdTypeMediumRectangle, 0, 150.0f, 125.0f },  // top left
        { kAdTypeMediumRectangle, 9, 240.0f, 195.0f },  // bottom centre
        { kAdTypeMediumRectangle, 15, 100.0f, 200.0f }, // both manual
        { kAdTypeMediumRectangle, -1, 100.0f, 200.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " layout " << c.layout);
        OrvixADBanner banner(&parent, c.layout, c.type);
        // The manual centre is given in every case, so the rows that expect another position also
        // prove that it is ignored there.
        banner.PositionForUserLayout(100.0f, 200.0f);
        banner.ShowBanner(true);
        float x = 0.0f, y = 0.0f;
        CenterOf(banner, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        const float width = c.type == kAdTypeBanner ? 320.0f : 300.0f;
        EXPECT_FLOAT_EQ(banner.GetView()->frame.width, width);
        EXPECT_FLOAT_EQ(banner.GetTouchView().width, width) << "the touch tracker follows the banner";

        banner.ShowBanner(false);
        CenterOf(banner, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << "hiding only moves the banner down";
        // Hiding is a matter of position: the top edge moves past the parent's height of 320 while
        // x stays, so showing it again needs no sideways move.
        EXPECT_GT(banner.GetView()->frame.y, parent.GetBounds().height) << "a hidden banner sits below the parent";
    }
}

TEST_F(OrvixAdsTest, OfflineBannerFailsOneTurnLaterAndGoesOffScreen)
{
    uint8_t* failed = EventFlag(&RaiseBannerFailedToLoad);
    // No outcome is scripted, so the load takes the kit's offline default and fails on the next
    // turn.
    OrvixADBanner banner(&parent, 0);
    EXPECT_EQ(banner.GetView()->GetSuperview(), &parent);
    banner.ShowBanner(true);
    // Visibility follows the request to show, not the arrival of an ad. The failure below is what
    // takes the banner away again.
    ASSERT_TRUE(banner.IsAdVisible());

    testing::internal::CaptureStdout();
    Turn();
    const std::string out = TakeStdout();
    EXPECT_NE(out.find("ADBannerView error: No ad is available offline.\n"), std::string::npos) << out;
    EXPECT_FALSE(banner.IsAdVisible());
    EXPECT_EQ(*failed, 1);
    EXPECT_GT(banner.GetView()->frame.y, parent.GetBounds().height);
    DeliverPlatformEvents();
    EXPECT_EQ(*failed, 0) << "the next platform-event pass delivers it";
}

TEST_F(OrvixAdsTest, BannerActionsPauseUnlessTheyLeaveTheApplication)
{
    uint8_t* loaded = EventFlag(&RaiseBannerLoaded);
    uint8_t* finished = EventFlag(&RaiseBannerActionFinished);
    // The load starts when the banner is created, so its outcome has to be scripted first. Here it
    // succeeds, with no error text, after two turns.
    AdKit::Testing::ScriptNextLoad({ true, "", 2 });
    OrvixADBanner banner(&parent, 1);
    Turn();
    EXPECT_EQ(*loaded, 0) << "loaded after two turns, not one";
    Turn();
    EXPECT_EQ(*loaded, 1);
    EXPECT_TRUE(banner.GetView()->HasContent());

    for (bool leaves : { true, false })
    {
        // Both rounds share one flag, so it is cleared for the second round to prove its own
        // event.
        SCOPED_TRACE(leaves ? "leaves the application" : "stays");
        *finished = 0;
        ASSERT_TRUE(AdKit::Testing::TapBanner(banner.GetView(), leaves));
        // An action that leaves the application does not pause the player through the banner. One
        // that stays does, until it is finished. The finished event is raised either way.
        EXPECT_EQ(IsPlayerPaused(), !leaves);
        AdKit::Testing::FinishBannerAction(banner.GetView());
        EXPECT_FALSE(IsPlayerPaused());
        EXPECT_EQ(*finished, 1);
    }
}

TEST_F(OrvixAdsTest, BannerHidesWhileTheInterfaceTurns)
{
    OrvixADBanner banner(&parent, 0);
    banner.ShowBanner(true);
    HostNotificationCenter::Default().Post(kOrvixInterfaceWillChangeOrientation);
    EXPECT_TRUE(banner.GetView()->IsHidden());
    // The bounds change between the two notifications because the second one lays the banner out
    // again. The centre becomes 320 / 2 = 160; with the old width it would stay at 240.
    parent.SetBounds(HostRect { 0.0f, 0.0f, 320.0f, 480.0f });
    HostNotificationCenter::Default().Post(kOrvixInterfaceDidChangeOrientation);
    EXPECT_FALSE(banner.GetView()->IsHidden());
    float x = 0.0f, y = 0.0f;
    CenterOf(banner, &x, &y);
    EXPECT_FLOAT_EQ(x, 160.0f) << "laid out in the turned parent";
}

TEST_F(OrvixAdsTest, ReleasedBannerStopsListeningAndLeavesItsParentOnALaterTurn)
{
    auto banner = std::make_unique<OrvixADBanner>(&parent, 0);
    // The pointer outlives the banner and serves only as a key for counting observers. It must not
    // be dereferenced after the reset.
    HostObject* object = banner.get();
    ASSERT_GT(HostNotificationCenter::Default().CountObservers(object), 0u);
    banner.reset();
    EXPECT_EQ(HostNotificationCenter::Default().CountObservers(object), 0u);
    // Listening ends at once, but the view is still a subview here, because its removal waits for
    // the next turn.
    ASSERT_EQ(parent.GetSubviews().size(), 1u);
    Turn();
    EXPECT_TRUE(parent.GetSubviews().empty());
}

TEST_F(OrvixAdsTest, ShownInterstitialPausesTheEngineWhileItCoversTheGame)
{
    uint8_t* loaded = EventFlag(&RaiseInterstitialLoaded);
    // Two outcomes are queued: one for the load that starts with the ad, one for the automatic
    // reload after it has been shown.
    AdKit::Testing::ScriptNextLoad({ true, "", 1 });
    AdKit::Testing::ScriptNextLoad({ true, "", 1 });
    OrvixViewControllerBase game;
    HostView gameView;
    game.SetView(&gameView);
    OrvixInterstitialAd ad(&game, true);
    Turn();
    ASSERT_EQ(*loaded, 1);
    ASSERT_TRUE(ad.GetInterstitial()->IsLoaded());

    ad.Show();
    EXPECT_TRUE(ad.GetInterstitial()->IsPresented());
    EXPECT_TRUE(IsPlayerPaused());
    ASSERT_TRUE(AdKit::Testing::TapInterstitial(ad.GetInterstitial(), false));
    AdKit::Testing::FinishInterstitialAction(ad.GetInterstitial());
    EXPECT_FALSE(IsPlayerPaused()) << "the game's view appeared again";

    // The count is taken before the turn because finishing the action does not load at once. One
    // turn starts the reload and the next delivers its outcome.
    const int loads = AdKit::Testing::GetLoadCount();
    Turn();
    EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads + 1) << "shown and finished: auto-reload loads again";
    *loaded = 0;
    Turn();
    EXPECT_EQ(*loaded, 1);
}

TEST_F(OrvixAdsTest, UnloadedInterstitialReloadsOnlyWithAutoReload)
{
    for (bool autoReload : { false, true })
    {
        SCOPED_TRACE(autoReload ? "auto-reload" : "no auto-reload");
        AdKit::Testing::ScriptNextLoad({ true, "", 1 });
        OrvixViewControllerBase game;
        OrvixInterstitialAd ad(&game, autoReload);
        Turn();
        ASSERT_NE(ad.GetInterstitial(), nullptr);
        const int loads = AdKit::Testing::GetLoadCount();
        AdKit::Testing::UnloadInterstitial(ad.GetInterstitial());
        // With auto-reload a new interstitial is in place as soon as the unload returns, without a
        // turn. Otherwise the pointer stays null until ReloadAD is called.
        EXPECT_EQ(ad.GetInterstitial() != nullptr, autoReload);
        EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads + (autoReload ? 1 : 0));
        if (!autoReload)
        {
            Turn();
            EXPECT_EQ(ad.GetInterstitial(), nullptr) << "stays unloaded";
            ad.ReloadAD();
            EXPECT_NE(ad.GetInterstitial(), nullptr);
            EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads + 1);
        }
        // The second load has no scripted outcome and fails offline. This turn lets it do so while
        // the ad still exists.
        Turn();
    }
}

TEST_F(OrvixAdsTest, FailedInterstitialRetriesAfterADoublingWait)
{
    OrvixViewControllerBase game;
    // Auto-reload is off, which shows that retrying after a failure does not depend on it.
    OrvixInterstitialAd ad(&game, false);
    EXPECT_EQ(AdKit::Testing::GetLoadCount(), 1);

    // Each failure waits 1, 2, 4, ... seconds, up to a minute, before the next load.
    double expectedWait = 1.0;
    // Eight failures give waits of 1, 2, 4, 8, 16, 32, 60 and 60 seconds. The seventh would be 64
    // and is cut to the limit; the eighth shows that it stays there.
    for (int failure = 0; failure < 8; ++failure)
    {
        SCOPED_TRACE(testing::Message() << "failure " << failure);
        testing::internal::CaptureStdout();
        // This turn delivers the failure of the current load and starts the wait. The load made at
        // the end of one round is the one that fails here in the next.
        Turn();
        EXPECT_NE(TakeStdout().find("ADInterstitialAd error: No ad is available offline.\n"), std::string::npos);
        const int loads = AdKit::Testing::GetLoadCount();
        Turn();
        EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads) << "not in the same turn";
        // The clock counts nanoseconds. It stops one short of the wait, 999999999 for the first
        // second, so the single step below proves the exact moment of the retry.
        clock.Advance(static_cast<uint64_t>(expectedWait * 1e9) - 1);
        Turn();
        EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads) << "not before the wait is over";
        clock.Advance(1);
        Turn();
        EXPECT_EQ(AdKit::Testing::GetLoadCount(), loads + 1);
        expectedWait = std::min(expectedWait * 2.0, 60.0);
    }
    EXPECT_DOUBLE_EQ(ad.GetRetryDelay(), 60.0);
}

TEST_F(OrvixAdsTest, ReleasedInterstitialLeavesNoTimerAndUncoversTheGame)
{
    AdKit::Testing::ScriptNextLoad({ true, "", 1 });
    OrvixViewControllerBase game;
    {
        // The inner scope destroys the ad while it is still shown and the game's controller lives
        // on, so the unpausing must come from the ad's own release.
        OrvixInterstitialAd ad(&game, true);
        Turn();
        ad.Show();
        ASSERT_TRUE(IsPlayerPaused());
    }
    EXPECT_FALSE(IsPlayerPaused()) << "the cover went with the ad";
    {
        OrvixInterstitialAd failing(&game, true);
        Turn();
        // The only scripted outcome went to the first ad, so this one fails and leaves its retry
        // timer pending. Releasing the ad must cancel it, or the timer would fire for an object
        // that is gone.
        ASSERT_EQ(HostTimers::GetPendingCount(), 1u);
    }
    EXPECT_EQ(HostTimers::GetPendingCount(), 0u);
}
