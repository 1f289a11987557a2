// The hardware report against a statistics service on the loopback address: one POST of the form on
// the first start, nothing on the next, and nothing without a service, in batch mode or when the
// player settings refuse analytics.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/HardwareStatsReport.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"

namespace
{
    // Runs the hardware report end to end against an in-process server and checks both what is
    // posted and when nothing is. The fixture points the report's configuration at the server's
    // port and swaps the preferences for a store of its own, so the "StatsDone" mark starts unset
    // in each test. SendHardwareStats leaves a request that finishes only while the main run loop
    // turns, which WaitForReport does. The command line, store, connection functions and
    // configuration are process-wide, so TearDown puts each back.
    const char* const kSalt = "0123456789012345678901234567";

    class HardwareStatsReportTest : public testing::Test
    {
    protected:
        HardwareStatsReportTest()
            : server([](const std::string&, const LoopbackHTTPServer::Writer& write) {
                // Content-Length is 2 for the two bytes of "ok"; the server closes the connection
                // once this handler returns, as the Connection header announces.
                write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            })
            , player(kMemBaseObject)
            , build(kMemBaseObject)
        {
        }

        void SetUp() override
        {
            InstallWWWConnection();
            previous = PlayerPrefs::SetStore(&store);
            // An empty command line drops switches such as -batchmode that an earlier parse may
            // have left, since those alone suppress the report.
            ParseCommandLine(0, nullptr);
            player.submitAnalytics = true;
            player.bundleIdentifier = "com.rink.hockey";
            build.m_Version = "2.1";
            SetHardwareStatsConfiguration({ "http://127.0.0.1:" + std::to_string(server.Port()), kSalt });
        }
        void TearDown() override
        {
            // The request goes first, and tasks still queued on the main loop then run while the
            // test's store and configuration are in place.
            ReleaseHardwareStatsRequest();
            GetMainRunLoop().RunQueuedTasks();
            SetHardwareStatsConfiguration({});
            ParseCommandLine(0, nullptr);
            // The store is a member of the fixture, so PlayerPrefs must let go of its address
            // before the fixture is destroyed.
            PlayerPrefs::SetStore(previous);
            SetWWWConnectionFunctions(nullptr);
        }

        // Turns the main loop on the calling thread until the request is done or five seconds have
        // passed. IsDone is asked again at the end, so a timeout gives false, as does having no
        // request at all.
        bool WaitForReport()
        {
            WWW* request = GetHardwareStatsRequest();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (request != nullptr && !request->IsDone() && std::chrono::steady_clock::now() < deadline)
                GetMainRunLoop().RunOneTurn();
            return request != nullptr && request->IsDone();
        }

        LoopbackHTTPServer server;
        MemoryPlayerPrefsStore store;
        PlayerPrefsStore* previous = nullptr;
        PlayerSettings player;
        BuildSettings build;
    };
}

TEST_F(HardwareStatsReportTest, FirstStartPostsTheFormOnceAndMarksIt)
{
    SendHardwareStats(player, &build);
    // The mark is checked before the loop has turned for the answer: it is set by the send, not by
    // the server's reply.
    EXPECT_EQ(PlayerPrefs::GetInt("StatsDone", 0), 1);
    ASSERT_TRUE(WaitForReport());
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    // The 22 characters compared are exactly the length of the literal, so the method, path and
    // start of the protocol must all match.
    EXPECT_EQ(request.compare(0, 22, "POST /HWStats.cgi HTTP"), 0) << request;
    EXPECT_EQ(RequestHeader(request, "Content-Type"), "application/x-www-form-urlencoded");
    const std::string body = RequestBody(request);
    // The fields in the order they must appear. An entry with a closing ampersand, such as
    // "&platform=8&", pins the whole value; one ending in "=" checks only that the field is there.
    const char* names[] = { "os=", "&cpu=", "&gfxname=", "&gfxvendor=", "&gfxversion=", "&gfxdriver=", "&cpucount=", "&ram=", "&vram=",
        "&screen=", "&platform=8&", "&flags=", "&hash=", "&appId=com.rink.hockey&", "&uuid=", "&model=", "&orvix=7.2.3p3&", "&build=2.1" };
    size_t at = 0;
    for (const char* name : names)
    {
        const size_t found = body.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " in " << body;
        // Moving one character on, not past the whole match, keeps the closing ampersand of
        // "&platform=8&" available as the first character of "&flags=".
        at = found + 1;
    }
    // No cloud project: the body ends with the build field.
    EXPECT_EQ(body.substr(body.size() - 10), "&build=2.1");

    // The finished request is released first, so a null request after the second call shows that
    // the call made none.
    ReleaseHardwareStatsRequest();
    SendHardwareStats(player, &build);
    EXPECT_EQ(GetHardwareStatsRequest(), nullptr);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HardwareStatsReportTest, NothingIsSentWhenTheReportIsNotWanted)
{
    struct Case
    {
        const char* name;
        bool configured;
        bool analytics;
        const char* argument;
    };
    const Case cases[] = {
        { "no service", false, true, nullptr },
        { "analytics off", true, false, nullptr },
        { "batch mode", true, true, "-batchmode" },
        { "automated", true, true, "-automated" },
    };
    for (const Case& c : cases)
    {
        // A mark left by an earlier case would be a reason of its own to send nothing, so each
        // case starts with an empty store.
        store.DeleteAll();
        SetHardwareStatsConfiguration(c.configured ? HardwareStatsConfiguration { "http://127.0.0.1:" + std::to_string(server.Port()), kSalt }
                                                   : HardwareStatsConfiguration {});
        player.submitAnalytics = c.analytics;
        const char* argv[] = { "orvix-player", c.argument };
        // Without an argument the count is 1, which keeps the null second entry of argv from being
        // read.
        ParseCommandLine(c.argument != nullptr ? 2 : 1, argv);
        SendHardwareStats(player, &build);
        EXPECT_EQ(GetHardwareStatsRequest(), nullptr) << c.name;
        EXPECT_EQ(PlayerPrefs::GetInt("StatsDone", 0), 0) << c.name;
    }
    EXPECT_TRUE(server.Requests().empty());
}
