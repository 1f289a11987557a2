// Engine web requests over the shell's connection against a server on the loopback address: the
// version header, progress, POST bodies, error statuses, credentials, abort and destruction while
// the transfer runs, file URLs, the buffer bound a server's Content-Length cannot lift, the delegate
// and request classes chosen by name, and the answers to basic, digest and ftp login challenges.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Support/LogCapture.h"

namespace
{
    std::string Response(const std::string& status, const std::string& headers, const std::string& body)
    {
        return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Runs the main loop until the predicate holds; false after five seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetMainRunLoop().RunOneTurn();
        }
        return true;
    }

    struct Request
    {
        iPhoneWWW* www;
        explicit Request(const std::string& url, const WWWHeaderMap& headers = WWWHeaderMap(), const std::string* body = nullptr)
            : www(iPhoneWWW::Create(url.c_str(), body != nullptr ? body->data() : nullptr, body != nullptr ? int32_t(body->size()) : -1, headers))
        {
        }
        ~Request()
        {
            if (www != nullptr)
                www->Release();
        }
        std::string Body() const { return std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()); }
        bool Finish() const { return PumpUntil([this]() { return www->IsDone(); }); }
    };

    class WWWConnectionTest : public ::testing::Test
    {
    protected:
        void SetUp() override { InstallWWWConnection(); }
        void TearDown() override
        {
            // Reports still queued for finished requests are dropped here, not in the next test.
            GetMainRunLoop().RunQueuedTasks();
            SetWWWConnectionFunctions(nullptr);
        }
    };

    TEST_F(WWWConnectionTest, GetCarriesTheVersionHeaderAndDeliversBodyAndHeaderText)
    {
        LoopbackHTTPServer server([](const std::string&, const LoopbackHTTPServer::Writer& write) {
            write(Response("200 Whatever", "Content-Type: text/plain\r\nX-Two:  spaced  \r\n", "hello"));
        });
        WWWHeaderMap headers;
        headers["X-Orvix-Version"] = "caller";
        headers["X-Game"] = "hockey";
        Request request(server.URL("/a?b=1"), headers);
        ASSERT_TRUE(request.Finish());
        EXPECT_EQ(request.www->GetError(), nullptr);
        EXPECT_EQ(request.Body(), "hello");
        const std::string sent = server.Requests().at(0);
        EXPECT_EQ(sent.compare(0, 14, "GET /a?b=1 HTT"), 0);
        EXPECT_EQ(CountRequestHeader(sent, "X-Orvix-Version"), 1);
        EXPECT_EQ(RequestHeader(sent, "X-Orvix-Version"), "7.2.3p3");
        EXPECT_EQ(RequestHeader(sent, "X-Game"), "hockey");
        // The reason phrase is the host's own, whatever the server wrote.
        const std::string text = request.www->GetResponseHeaders();
        EXPECT_EQ(text.compare(0, 24, "Status: HTTP/1.1 200 OK\n"), 0) << text;
        EXPECT_NE(text.find("\nContent-Type: text/plain\n"), std::string::npos);
        EXPECT_NE(text.find("\nX-Two: spaced\n"), std::string::npos);
        EXPECT_EQ(request.www->GetProgress(), 1.0f);
        EXPECT_EQ(request.www->GetUploadProgress(), 1.0f);
        EXPECT_EQ(request.www->GetUrl(), server.URL("/a?b=1"));
    }

    TEST_F(WWWConnectionTest, ProgressFollowsContentLengthAndStaysZeroWithoutOne)
    {
        struct Case
        {
            bool withLength;
            float partialProgress;
        };
        for (const Case& c : { Case { true, 0.25f }, Case { false, 0.0f } })
        {
            SCOPED_TRACE(c.withLength);
            LoopbackHTTPServer* serverPointer = nullptr;
            LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
                write(std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n") + (c.withLength ? "Content-Length: 1000\r\n" : "") + "\r\n");
                write(std::string(250, 'a'));
                serverPointer->WaitForGate();
                write(std::string(750, 'b'));
            });
            serverPointer = &server;
            Request request(server.URL("/progress"));
            EXPECT_EQ(request.www->GetProgress(), 0.0f);
            ASSERT_TRUE(PumpUntil([&]() { return request.www->GetSize() == 250; }));
            EXPECT_FLOAT_EQ(request.www->GetProgress(), c.partialProgress);
            EXPECT_FALSE(request.www->IsDone());
            EXPECT_EQ(request.www->GetExpectedLength(), c.withLength ? 1000 : 0);
            server.OpenGate();
            ASSERT_TRUE(request.Finish());
            EXPECT_EQ(request.www->GetSize(), 1000u);
            EXPECT_EQ(request.www->GetProgress(), 1.0f);
        }
    }

    TEST_F(WWWConnectionTest, PostSendsBodyWithLengthAndReportsUploadProgress)
    {
        LoopbackHTTPServer server([](const std::string&, const LoopbackHTTPServer::Writer& write) { write(Response("200 OK", "", "ok")); });
        const std::string body(200000, 'p');
        Request request(server.URL("/post"), WWWHeaderMap(), &body);
        // Nothing is sent on the caller's thread: before the loop runs there is no response.
        EXPECT_LT(request.www->GetUploadProgress(), 1.0f);
        ASSERT_TRUE(request.Finish());
        const std::string sent = server.Requests().at(0);
        EXPECT_EQ(sent.compare(0, 10, "POST /post"), 0);
        EXPECT_EQ(RequestHeader(sent, "Content-Length"), "200000");
        EXPECT_EQ(CountRequestHeader(sent, "Content-Length"), 1);
        EXPECT_EQ(RequestBody(sent), body);
        EXPECT_EQ(request.www->GetUploadProgress(), 1.0f);
        EXPECT_EQ(request.Body(), "ok");
    }

    TEST_F(WWWConnectionTest, EmptyPostBodyGoesOutAsGet)
    {
        LoopbackHTTPServer server([](const std::string&, const LoopbackHTTPServer::Writer& write) { write(Response("200 OK", "", "")); });
        const std::string empty;
        Request request(server.URL("/empty"), WWWHeaderMap(), &empty);
        ASSERT_TRUE(request.Finish());
        EXPECT_EQ(server.Requests().at(0).compare(0, 10, "GET /empty"), 0);
    }

    TEST_F(WWWConnectionTest, StatusOutsideSuccessIsAnErrorWithTheBodyKept)
    {
        struct Case
        {
            const char* status;
            const char* error;
        };
        const Case cases[] = {
            { "404 Nope", "404: Not Found" },
            { "500 Broken", "500: Internal Server Error" },
            { "204 No Content", nullptr },
            { "299 Odd", nullptr },
            { "799 Made Up", "799: Unknown Status" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.status);
            const std::string status = c.status;
            const std::string body = status[0] == '2' && status[1] == '0' && status[2] == '4' ? "" : "page";
            LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) { write(Response(status, "", body)); });
            Request request(server.URL("/status"));
            ASSERT_TRUE(request.Finish());
            if (c.error == nullptr)
                EXPECT_EQ(request.www->GetError(), nullptr);
            else
            {
                ASSERT_NE(request.www->GetError(), nullptr);
                EXPECT_STREQ(request.www->GetError(), c.error);
            }
            // An error status is done at the response; the page's bytes keep arriving after it.
            EXPECT_TRUE(PumpUntil([&]() { return request.Body() == body; }));
        }
    }

    TEST_F(WWWConnectionTest, ErrorStatusIsDoneAsSoonAsTheResponseArrives)
    {
        LoopbackHTTPServer* serverPointer = nullptr;
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
            write("HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\nConnection: close\r\n\r\nfirst");
            serverPointer->WaitForGate();
        });
        serverPointer = &server;
        Request request(server.URL("/missing"));
        ASSERT_TRUE(request.Finish());
        EXPECT_STREQ(request.www->GetError(), "404: Not Found");
        server.OpenGate();
    }

    TEST_F(WWWConnectionTest, CredentialsAreOfferedOnceAndOnlyWhenAsked)
    {
        struct Case
        {
            const char* userInfo;
            const char* error;
            int attemptsWithCredentials;
        };
        const Case cases[] = {
            { "coach:secret@", nullptr, 1 },
            { "coach:wrong@", "401: Unauthorized", 1 },
            { "coach:@", "401: Unauthorized", 0 },
            { "", "401: Unauthorized", 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.userInfo);
            LoopbackHTTPServer server([](const std::string& request, const LoopbackHTTPServer::Writer& write) {
                // "coach:secret" in base64.
                if (RequestHeader(request, "Authorization") == "Basic Y29hY2g6c2VjcmV0")
                    write(Response("200 OK", "", "in"));
                else
                    write(Response("401 Unauthorized", "WWW-Authenticate: Basic realm=\"rink\"\r\n", "out"));
            });
            const std::string url = "http://" + std::string(c.userInfo) + "127.0.0.1:" + std::to_string(server.Port()) + "/locked?q=1";
            LogCapture log;
            Request request(url);
            // A user name in a plain http URL is warned about, and the log never carries the password.
            EXPECT_EQ(log.Contains("plain http"), c.userInfo[0] != '\0');
            EXPECT_FALSE(log.Contains("secret"));
            ASSERT_TRUE(request.Finish());
            if (c.error == nullptr)
                EXPECT_EQ(request.www->GetError(), nullptr);
            else
                EXPECT_STREQ(request.www->GetError(), c.error);
            // A refused or unanswered challenge still hands over the server's page.
            EXPECT_TRUE(PumpUntil([&]() { return request.Body() == (c.error == nullptr ? "in" : "out"); })) << request.Body();
            int withCredentials = 0;
            for (const std::string& sent : server.Requests())
            {
                withCredentials += CountRequestHeader(sent, "Authorization");
                // The query survives the removal of the user information.
                EXPECT_EQ(sent.compare(0, 16, "GET /locked?q=1 "), 0);
            }
            EXPECT_EQ(withCredentials, c.attemptsWithCredentials);
            EXPECT_EQ(request.www->GetUrl().find("coach"), std::string::npos);
        }
    }

    TEST_F(WWWConnectionTest, ADigestChallengeIsAnsweredWithTheServersNonceAndOnlyTheFinalPageArrives)
    {
        LoopbackHTTPServer server([](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            const std::string authorization = RequestHeader(request, "Authorization");
            if (authorization.compare(0, 7, "Digest ") == 0 && authorization.find("username=\"coach\"") != std::string::npos &&
                authorization.find("nonce=\"n0nce\"") != std::string::npos)
                write(Response("200 OK", "", "in"));
            else
                write(Response("401 Unauthorized", "WWW-Authenticate: Digest realm=\"rink\", nonce=\"n0nce\", qop=\"auth\"\r\n", "out"));
        });
        Request request("http://coach:secret@127.0.0.1:" + std::to_string(server.Port()) + "/digest");
        ASSERT_TRUE(request.Finish());
        EXPECT_EQ(request.www->GetError(), nullptr);
        EXPECT_EQ(request.Body(), "in");
        EXPECT_EQ(server.Requests().front().find("Authorization"), std::string::npos) << "nothing is offered before the server asks";
    }

    TEST_F(WWWConnectionTest, AbortEndsTheTransferAtOnce)
    {
        LoopbackHTTPServer* serverPointer = nullptr;
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
            write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nabc");
            serverPointer->WaitForGate();
        });
        serverPointer = &server;
        Request request(server.URL("/slow"));
        ASSERT_TRUE(PumpUntil([&]() { return request.www->GetSize() == 3; }));
        request.www->Cancel();
        EXPECT_TRUE(request.www->IsDone());
        EXPECT_EQ(request.Body(), "abc");
        server.OpenGate();
        // Nothing queued before the abort changes the request afterwards.
        GetMainRunLoop().RunQueuedTasks();
        EXPECT_EQ(request.www->GetError(), nullptr);
        EXPECT_EQ(request.Body(), "abc");
    }

    TEST_F(WWWConnectionTest, RequestDestroyedMidTransferDropsLateReports)
    {
        LoopbackHTTPServer* serverPointer = nullptr;
        LoopbackHTTPServer server([&](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            if (request.compare(0, 10, "GET /after") == 0)
            {
                write(Response("200 OK", "", "next"));
                return;
            }
            write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
            write(std::string(1000, 'x'));
            serverPointer->WaitForGate();
            write(std::string(99000, 'y'));
        });
        serverPointer = &server;
        {
            Request doomed(server.URL("/doomed"));
            ASSERT_TRUE(PumpUntil([&]() { return doomed.www->GetSize() >= 1000; }));
        }
        server.OpenGate();
        GetMainRunLoop().RunQueuedTasks();
        Request after(server.URL("/after"));
        ASSERT_TRUE(after.Finish());
        EXPECT_EQ(after.Body(), "next");
    }

    TEST_F(WWWConnectionTest, ContentLengthDoesNotDecideTheFirstAllocation)
    {
        struct Case
        {
            const char* length;
            size_t maxCapacity;
        };
        const Case cases[] = {
            { "4294967295", OrvixWWWConnectionDelegate::kMaxPreallocation },
            { "4294967296", 1024 + 16 },
            { "99999999999999999999", 1024 + 16 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.length);
            const std::string length = c.length;
            LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
                write("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\nConnection: close\r\n\r\n0123456789");
            });
            // A pointer no request owns: the delegate's reports find no request and are dropped.
            int notARequest = 0;
            OrvixWWWConnectionDelegate* connection =
                static_cast<OrvixWWWConnectionDelegate*>(WWWConnectionStartGet(&notARequest, WWWHeaderMap(), server.URL("/big").c_str()));
            ASSERT_TRUE(PumpUntil([&]() { return connection->GetLength() == 10; }));
            EXPECT_LE(connection->GetCapacity(), c.maxCapacity);
            WWWConnectionDestroy(connection);
        }
    }

    TEST_F(WWWConnectionTest, FileURLIsAPlainDownloadWithoutHeaders)
    {
        char path[] = "/tmp/orvix-www-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        const std::string content = "rink layout";
        ASSERT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
        close(fd);
        Request request(std::string("file://") + path);
        ASSERT_TRUE(request.Finish());
        std::remove(path);
        EXPECT_EQ(request.www->GetError(), nullptr);
        EXPECT_EQ(request.Body(), content);
        EXPECT_EQ(request.www->GetResponseHeaders(), "");
        EXPECT_EQ(request.www->GetExpectedLength(), 0);
    }

    TEST_F(WWWConnectionTest, TransportFailuresGiveAnErrorText)
    {
        const char* urls[] = { "gopher://127.0.0.1/", "http://127.0.0.1:1/", "file:///no/such/file/here" };
        for (const char* url : urls)
        {
            SCOPED_TRACE(url);
            Request request(url);
            ASSERT_TRUE(request.Finish());
            ASSERT_NE(request.www->GetError(), nullptr);
            EXPECT_STRNE(request.www->GetError(), "");
        }
    }

    TEST_F(WWWConnectionTest, RedirectsAreFollowedAndTheFinalURLReported)
    {
        LoopbackHTTPServer* serverPointer = nullptr;
        LoopbackHTTPServer server([&](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            if (request.compare(0, 9, "GET /old ") == 0)
                write(Response("302 Found", "Location: " + serverPointer->URL("/new") + "\r\n", ""));
            else
                write(Response("200 OK", "X-Final: yes\r\n", "moved"));
        });
        serverPointer = &server;
        Request request(server.URL("/old"));
        ASSERT_TRUE(request.Finish());
        EXPECT_EQ(request.Body(), "moved");
        EXPECT_EQ(request.www->GetUrl(), server.URL("/new"));
        const std::string text = request.www->GetResponseHeaders();
        EXPECT_NE(text.find("X-Final: yes"), std::string::npos);
        EXPECT_EQ(text.find("Location"), std::string::npos);
    }

    std::vector<std::string> s_Assertions;

    // A game's own classes: a delegate that signs in with a credential of its own, a provider that
    // adds a header, and a class that is neither.
    class CoachDelegate : public OrvixWWWConnectionDelegate
    {
    public:
        using OrvixWWWConnectionDelegate::OrvixWWWConnectionDelegate;
        static std::vector<WWWAuthenticationChallenge> s_Seen;

    protected:
        bool HandleAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender) override
        {
            s_Seen.push_back(challenge);
            if (challenge.previousFailureCount > 0)
                return false;
            sender.UseCredential("coach", "secret");
            return true;
        }
    };
    std::vector<WWWAuthenticationChallenge> CoachDelegate::s_Seen;

    class ConnectionClassesTest : public WWWConnectionTest
    {
    protected:
        void SetUp() override
        {
            WWWConnectionTest::SetUp();
            s_Assertions.clear();
            CoachDelegate::s_Seen.clear();
            SetHostAssertionHandler([](const char* text, const char*, int) { s_Assertions.push_back(text); });
            WWWConnectionClass coach;
            coach.newDelegate = [](const char* url, void* userData) -> OrvixWWWConnectionDelegate* { return new CoachDelegate(url, userData); };
            RegisterWWWConnectionClass("CoachDelegate", coach);
            WWWConnectionClass provider;
            provider.allocRequest = [](const std::string& method, const std::string& url, const WWWHeaderMap& headers) {
                std::unique_ptr<HostURLTransferRequest> request = WWWRequestDefaultProviderAlloc(method, url, headers);
                request->headers.emplace_back("X-Provided", "rink");
                return request;
            };
            RegisterWWWConnectionClass("RinkProvider", provider);
            RegisterWWWConnectionClass("Neither", WWWConnectionClass());
        }
        void TearDown() override
        {
            SetWWWConnectionDelegateClassName(nullptr);
            SetWWWRequestProviderClassName(nullptr);
            UnregisterWWWConnectionClass("CoachDelegate");
            UnregisterWWWConnectionClass("RinkProvider");
            UnregisterWWWConnectionClass("Neither");
            SetHostAssertionHandler(nullptr);
            WWWConnectionTest::TearDown();
        }
    };

    TEST_F(ConnectionClassesTest, ClassesNamedBySettingsCarryTheRequest)
    {
        LoopbackHTTPServer server([](const std::string& request, const LoopbackHTTPServer::Writer& write) {
            if (RequestHeader(request, "Authorization") == "Basic Y29hY2g6c2VjcmV0")
                write(Response("200 OK", "", "in"));
            else
                write(Response("401 Unauthorized", "WWW-Authenticate: Basic realm=\"rink\", charset=\"UTF-8\"\r\n", "out"));
        });
        EXPECT_EQ(GetWWWConnectionDelegateClassName(), "OrvixWWWConnectionDelegate");
        EXPECT_EQ(GetWWWRequestProviderClassName(), "OrvixWWWRequestDefaultProvider");
        SetWWWConnectionDelegateClassName("CoachDelegate");
        SetWWWRequestProviderClassName("RinkProvider");
        const std::string body = "score=3";
        Request request(server.URL("/locked"), WWWHeaderMap(), &body);
        ASSERT_TRUE(request.Finish());
        EXPECT_EQ(request.www->GetError(), nullptr);
        EXPECT_EQ(request.Body(), "in");
        ASSERT_EQ(CoachDelegate::s_Seen.size(), 1u);
        EXPECT_EQ(CoachDelegate::s_Seen[0].authenticationMethod, kWWWAuthenticationMethodHTTPBasic);
        EXPECT_EQ(CoachDelegate::s_Seen[0].realm, "rink");
        EXPECT_EQ(CoachDelegate::s_Seen[0].previousFailureCount, 0);
        // The repeated request is the same POST, with the provider's header and one length.
        ASSERT_EQ(server.Requests().size(), 2u);
        for (const std::string& sent : server.Requests())
        {
            EXPECT_EQ(RequestHeader(sent, "X-Provided"), "rink");
            EXPECT_EQ(CountRequestHeader(sent, "Content-Length"), 1);
            EXPECT_EQ(RequestBody(sent), body);
        }
        EXPECT_TRUE(s_Assertions.empty());
    }

    TEST_F(ConnectionClassesTest, NamesOfNoFittingClassAreAssertionsAndTheShellsClassesStandIn)
    {
        LoopbackHTTPServer server([](const std::string&, const LoopbackHTTPServer::Writer& write) { write(Response("200 OK", "", "ok")); });
        for (const char* name : { "Neither", "NoSuchClass" })
        {
            SCOPED_TRACE(name);
            s_Assertions.clear();
            SetWWWConnectionDelegateClassName(name);
            SetWWWRequestProviderClassName(name);
            Request request(server.URL("/plain"));
            ASSERT_TRUE(request.Finish());
            EXPECT_EQ(request.Body(), "ok");
            EXPECT_EQ(s_Assertions,
                (std::vector<std::string> { "You MUST subclass OrvixWWWConnectionDelegate", "You MUST implement OrvixWWWRequestProvider protocol" }));
        }
    }

    // Records the one answer a delegate gives.
    struct RecordingSender : WWWChallengeSender
    {
        std::string answer;
        void UseCredential(const std::string& user, const std::string& password) override { answer += "use " + user + ":" + password + ";"; }
        void CancelChallenge() override { answer += "cancel;"; }
        void PerformDefaultHandling() override { answer += "default;"; }
    };

    TEST(WWWConnectionChallengeTest, ServerTrustIsTheHostsAndCredentialsAreOfferedOnce)
    {
        struct Case
        {
            const char* url;
            const char* delegateClass;
            std::vector<const char*> methods;
            const char* answers;
        };
        const Case cases[] = {
            { "https://a:b@h/", "OrvixWWWConnectionDelegate", { kWWWAuthenticationMethodServerTrust, kWWWAuthenticationMethodHTTPBasic,
                  kWWWAuthenticationMethodHTTPDigest }, "default;use a:b;cancel;" },
            { "https://a:b@h/", "OrvixWWWConnectionSelfSignedCertDelegate", { kWWWAuthenticationMethodServerTrust,
                  kWWWAuthenticationMethodDefault, kWWWAuthenticationMethodServerTrust }, "default;use a:b;default;" },
            { "https://a@h/", "OrvixWWWConnectionDelegate", { kWWWAuthenticationMethodHTTPBasic }, "cancel;" },
            { "https://h/", "OrvixWWWConnectionDelegate", { kWWWAuthenticationMethodHTTPBasic }, "cancel;" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.url) + " " + c.delegateClass);
            SetWWWConnectionDelegateClassName(c.delegateClass);
            std::unique_ptr<OrvixWWWConnectionDelegate> delegate(OrvixWWWConnectionDelegate::NewDelegateWithCStringURL(c.url, nullptr));
            SetWWWConnectionDelegateClassName(nullptr);
            RecordingSender sender;
            for (const char* method : c.methods)
            {
                WWWAuthenticationChallenge challenge;
                challenge.authenticationMethod = method;
                delegate->WillSendRequestForAuthenticationChallenge(challenge, sender);
            }
            EXPECT_EQ(sender.answer, c.answers);
            EXPECT_EQ(dynamic_cast<OrvixWWWConnectionSelfSignedCertDelegate*>(delegate.get()) != nullptr,
                std::string(c.delegateClass) == "OrvixWWWConnectionSelfSignedCertDelegate");
        }
    }

    // Just enough of an ftp server on the loopback address for one file: logins are recorded, and
    // only coach:secret gets in.
    class LoopbackFTPServer
    {
    public:
        explicit LoopbackFTPServer(std::string content)
            : m_Content(std::move(content))
        {
            m_Listener = Listen(m_Port);
            m_Thread = std::thread([this]() {
                while (!m_Stopping.load())
                {
                    pollfd ready { m_Listener, POLLIN, 0 };
                    if (poll(&ready, 1, 20) <= 0)
                        continue;
                    const int client = accept(m_Listener, nullptr, nullptr);
                    // The client may keep a refused login's connection while it opens the next.
                    if (client >= 0)
                        m_Clients.emplace_back([this, client]() { Serve(client); });
                }
            });
        }
        ~LoopbackFTPServer()
        {
            m_Stopping.store(true);
            m_Thread.join();
            for (std::thread& client : m_Clients)
                client.join();
            close(m_Listener);
        }
        std::string URL(const std::string& userInfo) const { return "ftp://" + userInfo + "127.0.0.1:" + std::to_string(m_Port) + "/rink.txt"; }
        std::vector<std::string> Logins()
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            return m_Logins;
        }

    private:
        static int Listen(int& port)
        {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            listen(fd, 4);
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);
            return fd;
        }
        static void Send(int fd, const std::string& text) { (void)!write(fd, text.data(), text.size()); }

        void Serve(int client)
        {
            Send(client, "220 rink\r\n");
            std::string pending;
            std::string user;
            int data = -1;
            char buffer[512];
            for (;;)
            {
                const size_t end = pending.find("\r\n");
                if (end == std::string::npos)
                {
                    pollfd ready { client, POLLIN, 0 };
                    if (poll(&ready, 1, 20) <= 0)
                    {
                        if (m_Stopping.load())
                            break;
                        continue;
                    }
                    const ssize_t got = read(client, buffer, sizeof(buffer));
                    if (got <= 0)
                        break;
                    pending.append(buffer, size_t(got));
                    continue;
                }
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                const std::string command = line.substr(0, line.find(' '));
                const std::string argument = line.find(' ') != std::string::npos ? line.substr(line.find(' ') + 1) : "";
                if (command == "USER")
                {
                    user = argument;
                    Send(client, "331 password\r\n");
                }
                else if (command == "PASS")
                {
                    {
                        std::lock_guard<std::mutex> lock(m_Lock);
                        m_Logins.push_back(user + ":" + argument);
                    }
                    Send(client, user == "coach" && argument == "secret" ? "230 in\r\n" : "530 no\r\n");
                }
                else if (command == "PWD")
                    Send(client, "257 \"/\"\r\n");
                else if (command == "EPSV")
                {
                    int port = 0;
                    data = Listen(port);
                    Send(client, "229 passive (|||" + std::to_string(port) + "|)\r\n");
                }
                else if (command == "TYPE" || command == "CWD")
                    Send(client, "200 ok\r\n");
                else if (command == "SIZE")
                    Send(client, "213 " + std::to_string(m_Content.size()) + "\r\n");
                else if (command == "RETR" && data >= 0)
                {
                    Send(client, "150 here\r\n");
                    const int transfer = accept(data, nullptr, nullptr);
                    Send(transfer, m_Content);
                    close(transfer);
                    Send(client, "226 done\r\n");
                }
                else if (command == "QUIT")
                {
                    Send(client, "221 bye\r\n");
                    break;
                }
                else
                    Send(client, "502 no\r\n");
            }
            if (data >= 0)
                close(data);
            close(client);
        }

        std::string m_Content;
        int m_Listener = -1;
        int m_Port = 0;
        std::atomic<bool> m_Stopping { false };
        std::mutex m_Lock;
        std::vector<std::string> m_Logins;
        std::thread m_Thread;
        std::vector<std::thread> m_Clients;
    };

    TEST_F(WWWConnectionTest, AnFTPLoginGetsTheURLsCredentialsOnlyAfterARefusal)
    {
        struct Case
        {
            const char* userInfo;
            std::vector<std::string> logins;
            bool fails;
        };
        const Case cases[] = {
            { "coach:secret@", { "anonymous:ftp@example.com", "coach:secret" }, false },
            { "coach:wrong@", { "anonymous:ftp@example.com", "coach:wrong" }, true },
            { "", { "anonymous:ftp@example.com" }, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.userInfo);
            LoopbackFTPServer server("faceoff at noon");
            Request request(server.URL(c.userInfo));
            ASSERT_TRUE(request.Finish());
            EXPECT_EQ(server.Logins(), c.logins);
            EXPECT_EQ(request.www->GetError() != nullptr, c.fails);
            EXPECT_EQ(request.Body(), c.fails ? "" : "faceoff at noon");
        }
    }

    TEST(WWWConnectionURLTest, UserInformationIsTakenOutAndEverythingElseKept)
    {
        struct Case
        {
            const char* url;
            const char* stripped;
            const char* user;
            const char* password;
        };
        const Case cases[] = {
            { "http://a:b@host:81/p?q=1#f", "http://host:81/p?q=1#f", "a", "b" },
            { "https://a@host/p", "https://host/p", "a", "" },
            { "http://a:b@c@host/", "http://host/", "a", "b@c" },
            { "http://host/p?mail=x@y", "http://host/p?mail=x@y", "", "" },
            { "http://host", "http://host", "", "" },
            { "no scheme@all", "no scheme@all", "", "" },
        };
        for (const Case& c : cases)
        {
            std::string user;
            std::string password;
            EXPECT_EQ(OrvixWWWConnectionDelegate::StripUserInfo(c.url, user, password), c.stripped) << c.url;
            EXPECT_EQ(user, c.user) << c.url;
            EXPECT_EQ(password, c.password) << c.url;
        }
    }
}
