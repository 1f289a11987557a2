// The stand-in kits on their own: when the outbox releases an answer, and what each kit answers and
// records for what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Services/Analytics/AnalyticsKit.h"
#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Platform/Services/Delivery/ServiceDelivery.h"
#include "Platform/Services/Interstitial/InterstitialKit.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"

namespace
{
    // Kept at file scope because the delivery is a plain function pointer without a user argument.
    // SetUp empties it before each test.
    std::vector<std::string> s_Delivered;
    // When set, a delivery with the message "repost" posts again into this outbox. That tests a
    // post made from inside Pump.
    Services::Outbox* s_Reposting = nullptr;

    void Record(const char* objectName, const char* method, const char* message)
    {
        s_Delivered.push_back(std::string(objectName) + "." + method + "(" + message + ")");
        if (s_Reposting != nullptr && std::string(message) == "repost")
            s_Reposting->Post("Listener", "Again", "later");
    }

    class ServiceKitTests : public testing::Test
    {
    protected:
        // The kits keep their state in globals, so each is reset here. The listener names set at
        // the end are the object names that the expected strings begin with.
        void SetUp() override
        {
            s_Delivered.clear();
            OrvixServices_InstallDelivery(&Record);
            AdMediationKit::Testing::Reset();
            InterstitialKit::Testing::Reset();
            AnalyticsKit::Testing::Reset();
            OrvixAdMediation_SetListener("Ads");
            OrvixInterstitial_SetListener("Interstitials");
        }
        void TearDown() override
        {
            // The pointer refers to an outbox local to a test, which is gone by the time this
            // runs.
            s_Reposting = nullptr;
            OrvixServices_InstallDelivery(nullptr);
        }
    };
}

TEST_F(ServiceKitTests, AnAnswerWaitsForAPumpAfterTheOneOfItsFrame)
{
    Services::Outbox outbox;
    s_Reposting = &outbox;
    outbox.Post("Listener", "First", "repost");
    // The first pump only closes the frame in which the answer was posted, and the second delivers
    // it. A caller therefore does not get its answer back within the same frame.
    outbox.Pump();
    EXPECT_TRUE(s_Delivered.empty()) << "posted before the first pump of its frame";
    outbox.Pump();
    EXPECT_EQ(s_Delivered, std::vector<std::string>{ "Listener.First(repost)" });
    // What a delivery posts follows the same rule.
    outbox.Pump();
    EXPECT_EQ(s_Delivered.size(), 1u);
    outbox.Pump();
    // The answer posted during the second pump waits through the third and comes with the fourth,
    // so a chain of answers cannot run through in one pump.
    EXPECT_EQ(s_Delivered.back(), "Listener.Again(later)");
    EXPECT_EQ(outbox.GetPendingCount(), 0u);

    // Without a delivery the answers are dropped and counted, not kept for later.
    OrvixServices_InstallDelivery(nullptr);
    // The count is a running total shared by all outboxes, so the test compares it with its value
    // beforehand.
    const size_t dropped = Services::GetDroppedCount();
    outbox.Post("Listener", "Lost", "x");
    outbox.Pump();
    outbox.Pump();
    EXPECT_EQ(Services::GetDroppedCount(), dropped + 1);
    EXPECT_EQ(outbox.GetPendingCount(), 0u);
}

TEST_F(ServiceKitTests, TheMediationAnswersAShowInItsScriptedOrder)
{
    using AdMediationKit::Testing::ShowOutcome;
    // Each outcome is given with the exact calls it leads to. The reward comes before the close,
    // and an ad closed early brings no reward. The last case expects silence even after both
    // pumps.
    const struct
    {
        ShowOutcome outcome;
        std::vector<std::string> delivered;
    } cases[] = {
        { ShowOutcome::kCompletedThenClosed, { R"(Ads.OnRewardedCompleted({"amount":3,"name":"gems","zone":"z"}))", "Ads.OnAdWillClose(null)" } },
        { ShowOutcome::kClosedOnly, { "Ads.OnAdWillClose(null)" } },
        { ShowOutcome::kNothing, {} },
    };
    for (const auto& c : cases)
    {
        s_Delivered.clear();
        AdMediationKit::Testing::SetShowOutcome(c.outcome, "gems", 3);
        OrvixAdMediation_ShowAd("z", R"({"k":"v"})");
        // Two pumps are needed, since the first only ends the frame of the show.
        OrvixAdMediation_Pump();
        OrvixAdMediation_Pump();
        EXPECT_EQ(s_Delivered, c.delivered);
    }
    // Availability is scripted for each zone and starts as false. The shows above went through
    // without it.
    EXPECT_FALSE(OrvixAdMediation_IsAdAvailable("z"));
    AdMediationKit::Testing::SetAvailable("z", true);
    EXPECT_TRUE(OrvixAdMediation_IsAdAvailable("z"));
    EXPECT_FALSE(OrvixAdMediation_IsAdAvailable("other"));
    EXPECT_EQ(AdMediationKit::Testing::GetCallLog().at(1), R"(show z {"k":"v"})");
    EXPECT_FALSE(AdMediationKit::Testing::RaiseEvent("OnSomethingElse", "null"));
    // Entries are looked up by their exported name and come back with their type erased, so the
    // expected pointer is erased the same way. An unknown or null name gives null.
    EXPECT_EQ(AdMediationKit::FindEntry("OrvixAdMediation_ShowAd"), Services::EraseEntry(&OrvixAdMediation_ShowAd));
    EXPECT_EQ(AdMediationKit::FindEntry("OrvixAdMediation_Nothing"), nullptr);
    EXPECT_EQ(AdMediationKit::FindEntry(nullptr), nullptr);
}

TEST_F(ServiceKitTests, ACacheRequestMakesAnInterstitialAvailableAfterItsFrames)
{
    InterstitialKit::Testing::SetCacheFrames(3);
    OrvixInterstitial_Cache("Default");
    // With 3 cache frames the interstitial is still missing before pumps 1, 2 and 3, and is there
    // after the third.
    for (int frame = 1; frame <= 3; ++frame)
    {
        EXPECT_FALSE(OrvixInterstitial_Has("Default")) << frame;
        OrvixInterstitial_Pump();
    }
    EXPECT_TRUE(OrvixInterstitial_Has("Default"));
    EXPECT_FALSE(OrvixInterstitial_Has("Game Over"));

    OrvixInterstitial_Show("Default");
    // It is used up by the call to Show itself, before any pump has delivered the answer.
    EXPECT_FALSE(OrvixInterstitial_Has("Default")) << "a shown interstitial is used up";
    // With nothing cached the second show fails through the listener and not through a return
    // value. Both answers were posted in the same frame, so the two pumps deliver them together in
    // posting order.
    OrvixInterstitial_Show("Default");
    OrvixInterstitial_Pump();
    OrvixInterstitial_Pump();
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{ R"(Interstitials.OnInterstitialDismissed({"location":"Default"}))",
                               R"(Interstitials.OnInterstitialFailed({"error":"NoAdFound","location":"Default"}))" }));
}

TEST_F(ServiceKitTests, AnalyticsRecordsOnlyOnTheDevicesPlatformAndAttributionAlways)
{
    OrvixAnalytics_StartSession(AnalyticsKit::kDevicePlatform, "key", false);
    OrvixAnalytics_LogEvent(AnalyticsKit::kDevicePlatform, "run", R"({"a":"1"})");
    OrvixAnalytics_LogEvent(AnalyticsKit::kDevicePlatform, "plain", nullptr);
    // Calls for other platforms must leave no trace. They pass crash reporting as true, so a
    // session logged by mistake would also differ in its text.
    for (int32_t other : { 0, 7, 11, -8 })
    {
        OrvixAnalytics_StartSession(other, "key", true);
        OrvixAnalytics_LogEvent(other, "run", nullptr);
    }
    EXPECT_EQ(AnalyticsKit::Testing::GetAnalyticsLog(), (std::vector<std::string>{ "session key crash=0", R"(event run {"a":"1"})", "event plain null" }));
    OrvixAttribution_SetDeveloperKey("dev");
    // A null identifier is recorded as empty text, whereas null event parameters appear as the
    // word null.
    OrvixAttribution_SetAppId(nullptr);
    OrvixAttribution_TrackAppLaunch();
    EXPECT_EQ(AnalyticsKit::Testing::GetAttributionLog(), (std::vector<std::string>{ "developerKey dev", "appId ", "launch" }));
}
