// The social network's start-up component over the stand-in: one initialization per process, an
// activation per start of its scene, one error line for a failed initialization; the login's answer
// reaching only the request it names, and graph results from a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Services/Transport/ServiceTransfer.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Services/SocialService.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using ServicesTests::Heard;

    class PluginStarterTests : public ServicesTests::ServicesTest
    {
    protected:
        void SetUp() override
        {
            ServicesTest::SetUp();
            Game::SocialService::EnsureListener();
        }

        // A scene start: a new component's Start, then the frames that follow.
        static void StartScene()
        {
            // Each scene gets a new component, so the knowledge that the network is already
            // initialized cannot live in the component.
            Game::PluginStarter* starter = static_cast<Game::PluginStarter*>(Tarmic::ObjectNew(Game::PluginStarter::Class()));
            starter->Start();
            // The answer to the initialization arrives in a later frame, and the first activation
            // waits for it.
            Frames(2);
        }

        // The calls after the listener was named.
        static std::vector<std::string> Calls()
        {
            std::vector<std::string> calls;
            // Only entries that begin with the prefix are skipped; the others keep their order.
            for (const std::string& line : SocialKit::Testing::GetCallLog())
                if (line.rfind("listener ", 0) != 0)
                    calls.push_back(line);
            return calls;
        }
    };
}

TEST_F(PluginStarterTests, TheFirstSceneInitializesAndActivatesAndTheSecondOnlyActivates)
{
    LogCapture log;
    StartScene();
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "init social-id", "activate" }));
    EXPECT_EQ(GameTests::Text(Game::SocialService::GetAppId()), "social-id");
    StartScene();
    // The log carries on from the first scene: the second adds one activation and no second
    // initialization.
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "init social-id", "activate", "activate" }));
    EXPECT_EQ(log.Count("initialization failed"), 0);
}

TEST_F(PluginStarterTests, AFailedInitializationLogsItsErrorOnceAndActivatesNothing)
{
    // Set before the scene starts, because Start is what asks for the initialization.
    SocialKit::Testing::SetInitializeResult(false);
    LogCapture log;
    StartScene();
    // The attempt is recorded, but no activation may follow it.
    EXPECT_EQ(Calls(), std::vector<std::string>{ "init social-id" });
    EXPECT_EQ(log.Count("Social network: the initialization failed"), 1);
    EXPECT_FALSE(Game::SocialService::IsInitialized());
}

TEST_F(PluginStarterTests, ALoginAnswersItsOwnCallbackWithTheNetworksState)
{
    const struct
    {
        bool loggedIn;
        const char* heard;
    } cases[] = { { true, "login true" }, { false, "login false" } };
    for (const auto& c : cases)
    {
        // Emptied for each row, so the list compared below holds this login's answer and nothing
        // else.
        Heard().clear();
        SocialKit::Testing::Reset();
        // Scripted after the Reset, so that the reset cannot undo it.
        SocialKit::Testing::SetLoginResult(c.loggedIn, "u7", { "public_profile" });
        System::Collections::ArrayList* permissions = System::Collections::ArrayList::New();
        permissions->Add(Tarmic::StringNewUTF8("public_profile"));
        Game::SocialService::LogIn(permissions, Game::SocialLoginCallback::FromLambda([](bool ok) { Heard().push_back(ok ? "login true" : "login false"); }));
        // The callback must not run inside LogIn; the answer comes with the frames that follow.
        EXPECT_TRUE(Heard().empty());
        Frames(2);
        EXPECT_EQ(Heard(), std::vector<std::string>{ c.heard });
        EXPECT_EQ(SocialKit::Testing::GetCallLog().back(), R"(login ["public_profile"])");
        System::Collections::Hashtable* token = Game::SocialService::GetAccessToken();
        // A token exists only after a successful login. The refused login in the second row must
        // give null, although the row before it ended with a token.
        EXPECT_EQ(token != nullptr, c.loggedIn);
        if (token != nullptr)
        {
            EXPECT_EQ(GameTests::Text(static_cast<TarmicString*>(token->get_Item(Tarmic::StringNewUTF8("userId")))), "u7");
        }
    }
    LogCapture log;
    // None of these names a waiting login: 9999 is a number nobody has, "x" is not a number, and
    // the empty text has no id at all. Each one is dropped with a log line.
    for (const char* reply : { "9999:{}", "x:{}", "" })
        Game::SocialService::ReceiveNamed(SocialKit::kLoginResult, Tarmic::StringNewUTF8(reply));
    EXPECT_EQ(log.Count("OnLoginResult message is dropped"), 3);
    // The one entry is the last row's "login false", so the dropped replies called nobody.
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(PluginStarterTests, AGraphRequestHandsItsCallbackTheDictionaryOrNull)
{
    // Only a JSON object reaches the callback as a dictionary. A valid reply holding an array and
    // a refusal by the server both arrive as null, so the callback cannot tell the two apart.
    const struct
    {
        const char* status;
        const char* body;
        const char* heard;
    } cases[] = { { "200 OK", R"({"id": "10"})", "graph 10" }, { "200 OK", "[]", "graph null" }, { "503 Service Unavailable", "", "graph null" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        Heard().clear();
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
            write("HTTP/1.1 " + std::string(c.status) + "\r\nContent-Length: " + std::to_string(std::strlen(c.body)) + "\r\nConnection: close\r\n\r\n" + c.body);
        });
        // Set again for each row, since each row has its own server.
        SocialKit::SetGraphBaseURL(server.URL(""));
        Game::SocialService::Graph(Tarmic::StringNewUTF8("GET"), Tarmic::StringNewUTF8("/me"), nullptr,
            Game::SocialGraphCallback::FromLambda([](System::Collections::Hashtable* result) {
                // The id is looked up only in a dictionary; for a null result the ternary below
                // never reads it.
                TarmicObject* id = result != nullptr ? result->get_Item(Tarmic::StringNewUTF8("id")) : nullptr;
                Heard().push_back(std::string("graph ") + (result == nullptr ? "null" : GameTests::Text(static_cast<TarmicString*>(id))));
            }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for the transfer to end, or for the deadline. The end of the transfer is not yet
        // the callback, which needs the frames after it.
        GetMainRunLoop().RunUntil([&] { return Services::GetActiveTransferCount() == 0 || std::chrono::steady_clock::now() > deadline; });
        Frames(2);
        EXPECT_EQ(Heard(), std::vector<std::string>{ c.heard });
    }
    // The last server is gone by now, so its address must not stay set for later tests.
    SocialKit::SetGraphBaseURL("");
}
