// The analytics session, attribution start and the game's events as the stand-in records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Platform/Services/GameService/GameServiceTesting.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"

namespace
{
    using GameTests::Text;
    using Game::AnalyticsManager;

    class AnalyticsManagerTests : public ServicesTests::ServicesTest
    {
    };
}

TEST_F(AnalyticsManagerTests, TheDeviceModelPicksTheApplicationKey)
{
    // The last two rows differ on purpose: one passes an empty string, the other a null one, and
    // both must fall back to the phone key.
    const struct
    {
        const char* model;
        const char* key;
    } cases[] = { { "Tablet Air 2", "tablet-key" }, { "Phone 6s", "phone-key" }, { "", "phone-key" }, { nullptr, "phone-key" } };
    for (const auto& c : cases)
        EXPECT_EQ(Text(AnalyticsManager::ApplicationKeyFor(c.model != nullptr ? Tarmic::StringNewUTF8(c.model) : nullptr)), c.key) << c.model;
}

TEST_F(AnalyticsManagerTests, TheSessionStartsWithTheModelsKeyThenTheEventsFollowInOrder)
{
    // Fatal, because none of the calls below means anything under another platform code.
    ASSERT_EQ(OrvixEngine::Application::get_platform(), 8) << "the services act on the device's platform code";
    AnalyticsManager::StartSessions();
    AnalyticsManager::LogRunStart(3);
    AnalyticsManager::LogRunEnd(140, 3, 12.9f);
    AnalyticsManager::LogDuelWon();
    AnalyticsManager::LogDuelLost();
    AnalyticsManager::LogValueEvent(-7);
    ASSERT_EQ(Text(OrvixEngine::SystemInfo::get_deviceModel()), ServicesTests::kDeviceModel);
    // This key follows from the fixture's device model, which the assertion above pins. A fixture
    // with a tablet model would need the other key here.
    const std::string key = "phone-key";
    // Comparing the complete vector checks the order and also that nothing extra was logged.
    // Numbers travel as JSON strings, 12.9 seconds arrives as "12", and an event without
    // parameters is recorded with null.
    EXPECT_EQ(AnalyticsKit::Testing::GetAnalyticsLog(),
        (std::vector<std::string>{ "session " + key + " crash=0", R"(event run_start {"play_count":"3"})",
            R"(event run_end {"distance":"140","play_count":"3","seconds":"12"})", "event duel_won null", "event duel_lost null",
            R"(event value_reported {"value":"-7"})" }));
    // The developer key, the app id and the delegate must all be in place before the launch call.
    EXPECT_EQ(AnalyticsKit::Testing::GetAttributionLog(),
        (std::vector<std::string>{ "developerKey dev-key", "appId store-id", "delegate AttributionListener", "launch" }));
}

TEST_F(AnalyticsManagerTests, ARunsDurationIsReportedInWholeSecondsRoundedDown)
{
    // 12.9 becomes 12 and 0.99 becomes 0. Negative and NaN durations give 0, and 1e12, beyond the
    // range of int, gives the largest int. A bare cast of NaN or 1e12 to int is undefined in C++,
    // so those rows need handling ahead of the conversion.
    const struct
    {
        float seconds;
        const char* reported;
    } cases[] = { { 12.9f, "12" }, { 0.99f, "0" }, { 60.0f, "60" }, { -3.0f, "0" }, { __builtin_nanf(""), "0" }, { 1e12f, "2147483647" } };
    for (const auto& c : cases)
    {
        // Emptied for each row, so that the single entry read below belongs to this duration.
        AnalyticsKit::Testing::Reset();
        AnalyticsManager::LogRunEnd(1, 1, c.seconds);
        ASSERT_EQ(AnalyticsKit::Testing::GetAnalyticsLog().size(), 1u);
        // The quotes on both sides of the number make it an exact match: "12" is not found in
        // "129".
        EXPECT_NE(AnalyticsKit::Testing::GetAnalyticsLog()[0].find(std::string("\"seconds\":\"") + c.reported + "\""), std::string::npos)
            << c.seconds << ": " << AnalyticsKit::Testing::GetAnalyticsLog()[0];
    }
}

TEST_F(AnalyticsManagerTests, TheAutoStartOpensAKeylessSessionWithCrashReporting)
{
    Game::AnalyticsAutoStart* starter = static_cast<Game::AnalyticsAutoStart*>(Tarmic::ObjectNew(Game::AnalyticsAutoStart::Class()));
    starter->Start();
    // The two spaces enclose the missing key. Unlike StartSessions, this path turns crash
    // reporting on.
    EXPECT_EQ(AnalyticsKit::Testing::GetAnalyticsLog(), std::vector<std::string>{ "session  crash=1" });
}

TEST_F(AnalyticsManagerTests, TheGameServiceLoginAsksThePlatformServiceToAuthenticate)
{
    GameService::Testing::Reset();
    // Cleared just before the component starts, so the count of one below covers Start alone.
    GameService::Testing::ClearCallLog();
    Game::GameCenterLogin* login = static_cast<Game::GameCenterLogin*>(Tarmic::ObjectNew(Game::GameCenterLogin::Class()));
    login->Start();
    const std::vector<std::string>& calls = GameService::Testing::GetCallLog();
    ASSERT_EQ(calls.size(), 1u);
    // rfind from position 0 is a prefix test: the entry must begin with the word, and what follows
    // it is left open.
    EXPECT_EQ(calls.front().rfind("authenticate", 0), 0u) << calls.front();
}
