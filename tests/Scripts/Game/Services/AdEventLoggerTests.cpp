// The ad event logger's lines for the eleven events of the mediation service, and what a message
// the service mangled does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Events are raised through the mediation kit's testing interface and travel to a logger that
    // the test creates and enables by hand. They are delivered over later frames, so each test
    // raises events, runs frames and only then counts the captured log lines. The set-up makes
    // sure the listener between kit and logger exists first, as the kit needs a receiver to send
    // to.
    class AdEventLoggerTests : public ServicesTests::ServicesTest
    {
    protected:
        void SetUp() override
        {
            ServicesTest::SetUp();
            // The listener is named to the kit on first use.
            Game::AdMediation::EnsureListener();
        }
    };

    // One event as the service sends it: the method name, its arguments as JSON text, and the log
    // line expected for it.
    struct EventCase
    {
        const char* method;
        const char* arguments;
        const char* line;
    };
    // Events without arguments send null, those with one value send it bare, and those with
    // several send an array. Objects are logged in compact form, so {"offer": 4} comes out as
    // {"offer":4}, without the space.
    const EventCase kEvents[] = {
        { "OnSessionStarted", "null", "Ad events: session started" },
        { "OnSessionError", "17", "Ad events: session error 17" },
        { "OnAdAvailabilityResponse", "[true, 0]", "Ad events: ad available yes, error 0" },
        { "OnAdWillClose", "null", "Ad events: ad will close" },
        { "OnRewardedCompleted", R"({"zone": "z"})", R"(Ad events: reward {"zone":"z"})" },
        { "OnOfferDisplayed", R"({"offer": 4})", R"(Ad events: offer shown {"offer":4})" },
        { "OnOfferClosed", R"({"offer": 5})", R"(Ad events: offer closed {"offer":5})" },
        { "OnNotificationReceived", R"([3, "Hi", "There"])", "Ad events: notification 3 received: Hi / There" },
        { "OnNotificationOpened", R"([4, "A", "B"])", "Ad events: notification 4 opened: A / B" },
        { "OnConfigurationLoaded", R"(["x"])", R"(Ad events: configuration ["x"])" },
        { "OnGameDataReceived", "7", "Ad events: game data 7" },
    };

    // An assertion that fails here leaves this helper only, not the calling test. The events are
    // merely queued on return; the caller has to run frames before looking at the log.
    void RaiseAll()
    {
        for (const EventCase& c : kEvents)
            ASSERT_TRUE(AdMediationKit::Testing::RaiseEvent(c.method, c.arguments)) << c.method;
    }
}

TEST_F(AdEventLoggerTests, EachEventLogsOneLineWhileEnabledAndNoneAfterADisable)
{
    Game::AdEventLogger* logger = static_cast<Game::AdEventLogger*>(Tarmic::ObjectNew(Game::AdEventLogger::Class()));
    LogCapture log;
    logger->OnEnable();
    RaiseAll();
    Frames(2);
    // Exactly one match for each line shows that no event is lost and none is logged twice.
    for (const EventCase& c : kEvents)
        EXPECT_EQ(log.Count(c.line), 1) << c.method;
    // Emptied so that the zero expected below speaks only of events raised after the disable.
    log.Clear();
    logger->OnDisable();
    RaiseAll();
    Frames(2);
    // Searching for the common prefix catches a line from whichever event might still get through.
    EXPECT_EQ(log.Count("Ad events:"), 0);
    // Two enables without a disable between them log each event twice.
    logger->OnEnable();
    // Enabling adds a subscription each time without checking for an earlier one, so the events
    // below are expected twice.
    logger->OnEnable();
    RaiseAll();
    Frames(2);
    for (const EventCase& c : kEvents)
        EXPECT_EQ(log.Count(c.line), 2) << c.method;
    // Two disables balance the two enables above, so no subscription outlives the test.
    logger->OnDisable();
    logger->OnDisable();
}

TEST_F(AdEventLoggerTests, AMangledMessageIsDroppedWithAWarningAndTheRestGetThrough)
{
    // A message of each kind that is no JSON value is reported once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    Game::AdEventLogger* logger = static_cast<Game::AdEventLogger*>(Tarmic::ObjectNew(Game::AdEventLogger::Class()));
    logger->OnEnable();
    LogCapture log;
    // Each entry breaks a different expectation: a text where a number belongs, text that is not
    // JSON, an array that is too short, numbers in place of the two texts, and an array where an
    // object belongs.
    const std::pair<const char*, const char*> mangled[] = {
        { "OnSessionError", "\"seventeen\"" },
        { "OnSessionError", "{not json" },
        { "OnAdAvailabilityResponse", "[1]" },
        { "OnNotificationReceived", "[1, 2, 3]" },
        { "OnRewardedCompleted", "[]" },
    };
    for (const auto& m : mangled)
        AdMediationKit::Testing::RaiseEvent(m.first, m.second);
    // A well-formed event sent last, behind the five bad ones, shows that dropping a message does
    // not stop those after it.
    AdMediationKit::Testing::RaiseEvent("OnSessionStarted", "null");
    Frames(2);
    // Together with the next line this means the session start is the only event logged; no
    // mangled message leaves a partly filled line.
    EXPECT_EQ(log.Count("Ad events:"), 1);
    EXPECT_EQ(log.Count("Ad events: session started"), 1);
    // One warning for each of the five mangled messages.
    EXPECT_EQ(log.Count("dropped"), 5);
    logger->OnDisable();
}
