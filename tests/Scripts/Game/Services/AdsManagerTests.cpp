// Rewarded videos and interstitials through the ads manager against the stand-in kits: one callback
// per request whatever order the services answer in, and no handler left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Platform/Services/Interstitial/InterstitialKit.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/Game/Services/Interstitials.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using AdMediationKit::Testing::ShowOutcome;
    using Game::AdsManager;
    using InterstitialKit::Testing::ShowEnd;
    using ServicesTests::Heard;

    class AdsManagerTests : public ServicesTests::ServicesTest
    {
    };

    // "zone/name/amount" of a reward record, "null" for none.
    std::string RewardText(TarmicObject* reward)
    {
        if (reward == nullptr)
            return "null";
        // The cast is unchecked, so a reward passed here has to be a hashtable.
        System::Collections::Hashtable* table = static_cast<System::Collections::Hashtable*>(reward);
        auto text = [table](const char* key) {
            TarmicObject* value = table->get_Item(Tarmic::StringNewUTF8(key));
            double number = 0.0;
            // Numbers are tried first and printed as whole ones, so an amount of 5 gives "5" and
            // not "5.000000".
            if (BoxedNumberOf(value, number))
                return std::to_string(static_cast<int64_t>(number));
            // What is not a number is taken to be a string; a missing key becomes "?" so that it
            // shows up in the comparison.
            return value != nullptr ? Tarmic::StringToUTF8(static_cast<TarmicString*>(value)) : std::string("?");
        };
        return text("zone") + "/" + text("name") + "/" + text("amount");
    }

    // Records the tag, the completion flag and the reward in one entry, such as "video false
    // null". The lambda keeps only the tag's pointer, so the text must outlive the callback, as a
    // string literal does.
    Game::RewardedVideoCallback* Rewarded(const char* tag)
    {
        return Game::RewardedVideoCallback::FromLambda([tag](bool completed, TarmicObject* reward) {
            Heard().push_back(std::string(tag) + (completed ? " true " : " false ") + RewardText(reward));
        });
    }

    System::Action* Done(const char* tag)
    {
        return System::Action::FromLambda([tag] { Heard().push_back(tag); });
    }

    // All four slots have to be empty, as any one of these events can end an interstitial.
    bool NoInterstitialHandler()
    {
        return Game::Interstitials::onFailed == nullptr && Game::Interstitials::onDismissed == nullptr && Game::Interstitials::onClosed == nullptr &&
            Game::Interstitials::onClicked == nullptr;
    }

    bool NoRewardedHandler()
    {
        return Game::AdMediation::onRewardedCompleted == nullptr && Game::AdMediation::onAdWillClose == nullptr;
    }
}

TEST_F(AdsManagerTests, AnInterstitialWithNothingCachedCallsBackAtOnceAndAsksForOne)
{
    AdsManager* ads = AdsManager::Instance();
    // No frame runs between this call and the check, so the callback must come from within the
    // call itself.
    ads->ShowInterstitial(Done("shown"));
    EXPECT_EQ(Heard(), std::vector<std::string>{ "shown" });
    const std::vector<std::string>& calls = InterstitialKit::Testing::GetCallLog();
    // Stops the test here if the log is too short, since the next line steps back two entries from
    // its end.
    ASSERT_GE(calls.size(), 2u);
    // The manager looks for a cached interstitial first and, finding none, asks for one to be
    // cached for next time.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{ "has Default", "cache Default" }));
    EXPECT_TRUE(NoInterstitialHandler());
    // The cache request is answered a couple of frames later; then the next request shows one.
    Frames(2);
    EXPECT_TRUE(ads->HasInterstitial());
    ads->ShowInterstitial(Done("second"));
    EXPECT_EQ(Heard().size(), 1u) << "the second caller waits for the interstitial to end";
    Frames(2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{ "shown", "second" }));
    EXPECT_TRUE(NoInterstitialHandler());
    EXPECT_FALSE(ads->HasInterstitial()) << "a shown interstitial is used up";
}

TEST_F(AdsManagerTests, ANullCallbackWithNothingCachedRaisesAfterAskingForOne)
{
    // The exception comes from calling the missing callback, and the last logged call shows that
    // the cache request had already been made by then.
    EXPECT_THROW(AdsManager::Instance()->ShowInterstitial(nullptr), Tarmic::ScriptException);
    EXPECT_EQ(InterstitialKit::Testing::GetCallLog().back(), "cache Default");
}

TEST_F(AdsManagerTests, EveryEndOfAShownInterstitialCallsBackOnceAndUnsubscribes)
{
    // The four ways an interstitial can end. Only the failure writes a log line; the caller is
    // answered the same way in each.
    const struct
    {
        ShowEnd end;
        bool logsFailure;
    } cases[] = { { ShowEnd::kDismissed, false }, { ShowEnd::kClosed, false }, { ShowEnd::kClicked, false }, { ShowEnd::kFailed, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.end));
        Heard().clear();
        // Showing uses up the cached interstitial, so each round needs a new one; otherwise the
        // request would be answered at once.
        InterstitialKit::Testing::SetCached("Default");
        InterstitialKit::Testing::SetShowEnd(c.end, "Timeout");
        LogCapture log;
        // Clears the events of earlier rounds, as the check below expects exactly one entry.
        AnalyticsKit::Testing::Reset();
        AdsManager::Instance()->ShowInterstitial(Done("ended"));
        // With an interstitial on show, the caller has to wait until its end is delivered in a
        // later frame.
        EXPECT_TRUE(Heard().empty());
        Frames(3);
        EXPECT_EQ(Heard(), std::vector<std::string>{ "ended" });
        EXPECT_TRUE(NoInterstitialHandler());
        EXPECT_EQ(log.Count("the interstitial failed: Timeout"), c.logsFailure ? 1 : 0);
        EXPECT_EQ(AnalyticsKit::Testing::GetAnalyticsLog(), std::vector<std::string>{ "event interstitial_shown null" });
        // A late or repeated end event reaches no one.
        InterstitialKit::Testing::PostMessage(InterstitialKit::kClosed, R"({"location": "Default"})");
        Frames(2);
        // The closing message above arrives after the handlers are gone, so the list keeps its
        // single entry.
        EXPECT_EQ(Heard().size(), 1u);
    }
}

TEST_F(AdsManagerTests, ASecondInterstitialCallsTheFirstCallerFirst)
{
    InterstitialKit::Testing::SetCached("Default");
    // The first interstitial never reports an end, so nothing but the second request can release
    // its caller.
    InterstitialKit::Testing::SetShowEnd(ShowEnd::kNothing);
    AdsManager* ads = AdsManager::Instance();
    ads->ShowInterstitial(Done("first"));
    ads->ShowInterstitial(Done("second"));
    // No frames have run. The second request answers the waiting first caller, then finds the only
    // cached interstitial used up and answers its own caller at once.
    EXPECT_EQ(Heard(), (std::vector<std::string>{ "first", "second" }));
    EXPECT_TRUE(NoInterstitialHandler());
}

TEST_F(AdsManagerTests, ARewardedVideoCallsBackOnceWithWhatDecidedIt)
{
    // A completion followed by a close is two events but one callback, decided by the completion.
    // A close alone means no reward, and with no event the caller goes on waiting.
    const struct
    {
        ShowOutcome outcome;
        std::vector<std::string> heard;
    } cases[] = {
        { ShowOutcome::kCompletedThenClosed, { "video true rewardedVideoZone/pucks/5" } },
        { ShowOutcome::kClosedOnly, { "video false null" } },
        { ShowOutcome::kNothing, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Heard().clear();
        AdMediationKit::Testing::SetShowOutcome(c.outcome, "pucks", 5);
        AdsManager::Instance()->ShowRewardedVideo(Rewarded("video"));
        Frames(1);
        EXPECT_TRUE(Heard().empty()) << "an answer never comes in the frame of its request";
        Frames(2);
        EXPECT_EQ(Heard(), c.heard);
        // The handlers stay subscribed exactly as long as no answer has come, so they are still
        // present in the last case.
        EXPECT_EQ(NoRewardedHandler(), !c.heard.empty());
        EXPECT_EQ(AdMediationKit::Testing::GetCallLog().back(), R"(show rewardedVideoZone {"showPrePopup":"false"})");
        // Ends the waiting one of the last case.
        AdMediationKit::Testing::RaiseEvent(AdMediationKit::kAdWillClose, "null");
        Frames(2);
    }
}

TEST_F(AdsManagerTests, ASecondRewardedVideoEndsTheFirstWithNoReward)
{
    AdsManager* ads = AdsManager::Instance();
    ads->ShowRewardedVideo(Rewarded("first"));
    AdMediationKit::Testing::SetShowOutcome(ShowOutcome::kCompletedThenClosed, "coins", 2);
    // The new request answers the first caller immediately with false and no reward, before any
    // frame passes, so that caller is not left waiting.
    ads->ShowRewardedVideo(Rewarded("second"));
    EXPECT_EQ(Heard(), std::vector<std::string>{ "first false null" });
    Frames(3);
    // The second video also sends its close event after the completion; a size of three here would
    // mean that it had been answered twice.
    ASSERT_EQ(Heard().size(), 2u) << "one completion calls back once";
    EXPECT_EQ(Heard()[1], "second true rewardedVideoZone/coins/2");
    EXPECT_TRUE(NoRewardedHandler());
}

TEST_F(AdsManagerTests, AvailabilityIsTheZonesAndEventsWithoutARequestAreIgnored)
{
    AdsManager* ads = AdsManager::Instance();
    EXPECT_FALSE(ads->IsRewardedVideoReady());
    AdMediationKit::Testing::SetAvailable("rewardedVideoZone", true);
    EXPECT_TRUE(ads->IsRewardedVideoReady());
    // The handlers are called directly while no request is waiting. Each must do nothing, even
    // when the reward is null.
    ads->OnRewardedCompleted(nullptr);
    ads->OnAdWillClose();
    ads->OnInterstitialDone(Tarmic::StringNewUTF8("Default"));
    EXPECT_TRUE(Heard().empty());
}
