// The device login against a loopback backend: the request on the wire, the log line of every
// outcome, and replies that answer nothing or do not read.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/Backend/BackendTransport.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/BackendClient.h"
#include "Scripts/Game/Services/OnlineLogin.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using GameTests::Text;
    using Game::BackendClient;

    // Builds a complete HTTP reply. Content-Length is taken from the body's size in bytes, so the
    // client can tell a whole body from one cut short, and each reply closes its connection.
    std::string Answer(const std::string& status, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Drives the login by hand against a server that each test creates for itself. The base
    // address and the idle timeout are global to the transport, so they are put back after each
    // test; otherwise the next one could send to a server that no longer exists.
    class OnlineLoginTests : public ServicesTests::ServicesTest
    {
    protected:
        void TearDown() override
        {
            BackendKit::SetBaseURL("");
            BackendKit::SetIdleTimeoutSeconds(0);
            ServicesTest::TearDown();
        }

        // Creates a fresh component for each login and calls Awake before DeviceLogin, as no scene
        // does it here. With a backend address set, this returns before the answer is in, so
        // FramesUntilAnswered has to follow before the log is checked.
        static void SignIn()
        {
            Game::OnlineLogin* login = static_cast<Game::OnlineLogin*>(Tarmic::ObjectNew(Game::OnlineLogin::Class()));
            login->Awake();
            login->DeviceLogin();
        }

        // Frames until every request has its answer (or 10 s went by), then two more.
        static void FramesUntilAnswered()
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // The condition does work of its own: each evaluation pumps the backend. Both counts
            // must reach zero, the client's waiting requests and the transport's active transfers.
            // The deadline only keeps a lost answer from hanging the run.
            GetMainRunLoop().RunUntil([&] {
                OrvixBackend_Pump();
                return (BackendClient::PendingCount() == 0 && BackendKit::GetActiveCount() == 0) || std::chrono::steady_clock::now() > deadline;
            });
            // The extra turns run whatever the last answer still queued, so a second callback or
            // log line would show up in the checks that follow.
            for (int i = 0; i < 2; ++i)
            {
                GetMainRunLoop().RunQueuedTasks();
                OrvixBackend_Pump();
            }
            // After a timeout this reports the request that is still waiting.
            EXPECT_EQ(BackendClient::PendingCount(), 0);
        }
    };
}

TEST_F(OnlineLoginTests, TheFirstStartCreatesThePlayerAndTheNextFindsTheSameOne)
{
    // Declared before the server, whose handler refers to it: locals are destroyed in reverse
    // order, so the set outlives the server.
    std::set<std::string> known;
    LoopbackHTTPServer server([&](const std::string& request, const LoopbackHTTPServer::Writer& write) {
        TarmicObject* body = Game::JsonCodec::Deserialize(Tarmic::StringNewUTF8(RequestBody(request).c_str()));
        auto* table = static_cast<System::Collections::Hashtable*>(body);
        const std::string device = Text(static_cast<TarmicString*>(table->get_Item(Tarmic::StringNewUTF8("deviceId"))));
        // insert reports true only for a device not seen before, so the first login reads as newly
        // created and the second as found.
        const bool created = known.insert(device).second;
        write(Answer("200 OK", R"({"status": 200, "data": {"playerId": "P-)" + device + R"(", "newlyCreated": )" + (created ? "true" : "false") + "}}"));
    });
    BackendKit::SetBaseURL(server.URL(""));
    // One capture spans both logins, so a count of one for each line shows that neither login
    // logged the other's outcome.
    LogCapture log;
    SignIn();
    FramesUntilAnswered();
    SignIn();
    FramesUntilAnswered();
    const std::string device = Text(OrvixEngine::SystemInfo::get_deviceUniqueIdentifier());
    EXPECT_EQ(log.Count("Online login: player P-" + device + ", newly created: true"), 1);
    EXPECT_EQ(log.Count("Online login: player P-" + device + ", newly created: false"), 1);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The space after the path makes this match the whole path and not just the beginning of a
    // longer one.
    EXPECT_EQ(requests[0].rfind("POST /Client/LoginWithDeviceId ", 0), 0u) << requests[0];
    EXPECT_EQ(RequestHeader(requests[0], "Content-Type"), "application/json");
    // Compared as text, so the order of the keys and the absence of spaces count as well as the
    // values.
    const std::string expected = R"({"titleId":"title-id","deviceId":")" + device + R"(","operatingSystem":")" +
        Text(OrvixEngine::SystemInfo::get_operatingSystem()) + R"(","deviceModel":")" + Text(OrvixEngine::SystemInfo::get_deviceModel()) +
        R"(","createAccount":true})";
    EXPECT_EQ(RequestBody(requests[0]), expected);
}

TEST_F(OnlineLoginTests, RefusalsLogTheirStatusAndMessageOnce)
{
    // Without a readable error in the body, the message is made from the HTTP status, as in "HTTP
    // 404". With one, the body's own message is used. In the last row the body's status 400 wins
    // over the transport's 200, so a reply that HTTP calls a success is still a failed login.
    const struct
    {
        const char* status;
        const char* body;
        const char* line;
    } cases[] = {
        { "404 Not Found", "no such operation", "Online login failed: status 404: HTTP 404" },
        { "403 Forbidden", R"({"status": 403, "error": "TitleBanned", "message": "this title is closed"})", "Online login failed: status 403: this title is closed" },
        { "503 Service Unavailable", "", "Online login failed: status 503: HTTP 503" },
        { "200 OK", R"({"status": 400, "error": "InvalidParams", "message": "device id too long"})", "Online login failed: status 400: device id too long" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // A server for each row, so its handler can refer to the row directly; both are gone
        // before the next row begins.
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) { write(Answer(c.status, c.body)); });
        BackendKit::SetBaseURL(server.URL("/"));
        LogCapture log;
        SignIn();
        FramesUntilAnswered();
        EXPECT_EQ(log.Count(c.line), 1);
        // The shorter text matches any failure line, so this rules out a second failure with a
        // different status or message.
        EXPECT_EQ(log.Count("Online login failed"), 1);
        EXPECT_EQ(log.Count("Online login: player"), 0);
    }
}

TEST_F(OnlineLoginTests, AnUnreadableReplyABrokenOneAndOneThatNeverComesLogOneLineEach)
{
    // Short enough for the reply that never comes to fail well within the ten seconds that
    // FramesUntilAnswered waits.
    BackendKit::SetIdleTimeoutSeconds(1);
    // A reply that arrives whole but is not JSON is dropped with a line of its own and does not
    // reach the login's failure path. A reply cut short or missing never completes, so the login
    // fails with status 0.
    const struct
    {
        const char* name;
        int kind;
        const char* line;
    } cases[] = {
        { "not JSON", 0, "Backend: a reply is dropped: its text is no JSON table" },
        { "closed mid-body", 1, "Online login failed: status 0:" },
        { "never answered", 2, "Online login failed: status 0:" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The handler needs the server's gate but is itself an argument of the server's
        // constructor, so it goes through this pointer. The pointer is set before the base
        // address, and therefore before any request can arrive.
        LoopbackHTTPServer* self = nullptr;
        // Kind 2 holds the request at the gate without writing. Kind 1 announces 400 bytes, sends
        // only the beginning of the JSON and closes.
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
            if (c.kind == 2)
                self->WaitForGate();
            else if (c.kind == 0)
                write(Answer("200 OK", "<html>gateway</html>"));
            else if (c.kind == 1)
                write("HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\n{\"status\": 200, \"da");
        });
        self = &server;
        BackendKit::SetBaseURL(server.URL(""));
        LogCapture log;
        SignIn();
        // This also expects no request to be left waiting, so even the reply that is dropped as
        // unreadable must take its request off the waiting list.
        FramesUntilAnswered();
        EXPECT_EQ(log.Count(c.line), 1);
        // The sum allows one of the two lines but not both: a dropped reply must not be reported
        // as a failed login too.
        EXPECT_EQ(log.Count("Online login failed") + log.Count("Backend: a reply is dropped"), 1);
        EXPECT_EQ(log.Count("Online login: player"), 0);
        // Releases the handler that kind 2 left waiting before the server goes out of scope.
        server.OpenGate();
    }
}

TEST_F(OnlineLoginTests, WithoutABackendAddressTheLoginFailsAtOnce)
{
    LogCapture log;
    // No frames are run after this: the failure has to be logged within the call itself, and
    // nothing may be left waiting or in transfer.
    SignIn();
    EXPECT_EQ(log.Count("Online login failed: status 0: no backend address is set"), 1);
    EXPECT_EQ(BackendClient::PendingCount(), 0);
    EXPECT_EQ(BackendKit::GetActiveCount(), 0u);
}

TEST_F(OnlineLoginTests, ALoginRequestWithoutADeviceIdIsRefusedBeforeSending)
{
    // DeviceId is still as New left it, and further down it is an empty string. Both are refused
    // with an exception to the caller instead of a call to the error callback, which is null here.
    Game::LoginRequest* request = Game::LoginRequest::New();
    EXPECT_THROW(BackendClient::LoginWithDeviceId(request, nullptr, nullptr, nullptr), Tarmic::ScriptException);
    request->DeviceId = Tarmic::StringNewUTF8("");
    EXPECT_THROW(BackendClient::LoginWithDeviceId(request, nullptr, nullptr, nullptr), Tarmic::ScriptException);
}

TEST_F(OnlineLoginTests, RepliesThatAnswerNoWaitingRequestReachNoHandler)
{
    // One request waits; none of these replies is its answer.
    LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer&) {});
    BackendKit::SetBaseURL(server.URL(""));
    int heard = 0;
    Game::LoginRequest* request = Game::LoginRequest::New();
    request->DeviceId = Tarmic::StringNewUTF8("device");
    // The lambdas capture nothing, so they reach the counter through a static pointer. It points
    // at a local of this test, which is why the waiting request must be answered before the test
    // returns.
    static int* s_Heard = nullptr;
    s_Heard = &heard;
    // Both callbacks raise the same counter: it tells that an answer came, not which kind.
    BackendClient::LoginWithDeviceId(request, Game::LoginSuccessCallback::FromLambda([](Game::LoginResult*) { ++*s_Heard; }),
        Game::BackendErrorCallback::FromLambda([](Game::BackendError*) { ++*s_Heard; }), nullptr);
    // Fatal, because without a waiting request the replies below could not wrongly reach one.
    ASSERT_EQ(BackendClient::PendingCount(), 1);
    // A reply starts with its request's number and a colon. A missing colon, nothing before it, or
    // "x1" counts as no id, and so does 1234567890 although it is all digits. 99999 does read as
    // an id, but no request has it, so it gets the other message.
    const struct
    {
        const char* reply;
        const char* line;
    } cases[] = {
        { R"({"status": 200, "data": {}})", "carries no request id" },
        { "", "carries no request id" },
        { R"(:{"status": 200})", "carries no request id" },
        { R"(x1:{"status": 200})", "carries no request id" },
        { R"(1234567890:{"status": 200})", "carries no request id" },
        { R"(99999:{"status": 200, "data": {"playerId": "p", "newlyCreated": true}})", "no request 99999 is waiting" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        LogCapture log;
        // Each text goes through the success entry and the error entry, which must refuse it
        // alike; hence two log lines for each row.
        BackendClient::HandleResponse(Tarmic::StringNewUTF8(c.reply));
        BackendClient::HandleError(Tarmic::StringNewUTF8(c.reply));
        EXPECT_EQ(log.Count(c.line), 2);
    }
    // A null reply must be survived as well, without reaching a callback or using up the waiting
    // request.
    BackendClient::HandleResponse(nullptr);
    EXPECT_EQ(heard, 0);
    // None of the stray replies may take the real request off the list, or its own answer would
    // find nobody.
    EXPECT_EQ(BackendClient::PendingCount(), 1);
    // The server hung up without a word: that, its own answer, still reaches the request.
    FramesUntilAnswered();
    // Exactly one of the two callbacks ran, and only once.
    EXPECT_EQ(heard, 1);
}
