// The social network stand-in's graph requests against a loopback server: what goes on the wire and
// which answers count as a result.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/Delivery/ServiceDelivery.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Services/Transport/ServiceTransfer.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"

namespace
{
    // The delivery hook is a plain function pointer and cannot capture a test's variables, so
    // answers collect in a variable of the file. It must be emptied before each exchange that
    // compares the whole list.
    std::vector<std::string> s_GraphAnswers;

    // The receiver's name is left out of the record. An entry reads "OnGraphResult 7:" plus the
    // result, with the request's number before the colon.
    void RecordGraphAnswer(const char*, const char* method, const char* message)
    {
        s_GraphAnswers.push_back(std::string(method) + " " + message);
    }

    std::string GraphAnswer(const std::string& status, const std::string& body)
    {
        // The length is taken from the body, so an empty body is announced as 0 and the client
        // knows where the answer ends.
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Turns of the main loop until every exchange ended (10 s at most), then the frames that hand
    // the answers over.
    void SettleGraph()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Running out of time raises no failure here. The wait just ends, and the caller's
        // comparison then fails on the missing answer.
        GetMainRunLoop().RunUntil([&] { return Services::GetActiveTransferCount() == 0 || std::chrono::steady_clock::now() > deadline; });
        for (int i = 0; i < 2; ++i)
            OrvixSocial_Pump();
    }

    class SocialGraphTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_GraphAnswers.clear();
            OrvixServices_InstallDelivery(&RecordGraphAnswer);
            SocialKit::Testing::Reset();
            OrvixSocial_SetListener("Social");
        }
        void TearDown() override
        {
            // The test's server is a local of the body and is already gone at this point, so the
            // address is cleared before another test could send to it.
            SocialKit::SetGraphBaseURL("");
            OrvixServices_InstallDelivery(nullptr);
        }
    };
}

TEST_F(SocialGraphTests, OnlyAnObjectInASuccessfulAnswerIsAResult)
{
    const struct
    {
        const char* status;
        const char* body;
        // Every request is answered, failed or not: failure is the number with nothing after the
        // colon. An object in a 404 does not count, nor does an array or a page in a 200. A good
        // object is passed on as the text that arrived, spaces included.
        const char* answer;
    } cases[] = {
        { "200 OK", R"({"id": "10", "name": "Sam"})", R"(OnGraphResult 7:{"id": "10", "name": "Sam"})" },
        { "404 Not Found", R"({"error": "gone"})", "OnGraphResult 7:" },
        { "200 OK", "[1, 2]", "OnGraphResult 7:" },
        { "200 OK", "<html>", "OnGraphResult 7:" },
        { "500 Internal Server Error", "", "OnGraphResult 7:" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        s_GraphAnswers.clear();
        // A new server for each case starts with no requests recorded, which is what makes the
        // count of 1 below hold.
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) { write(GraphAnswer(c.status, c.body)); });
        // The address ends in a slash and the path begins with one. The request line must still
        // hold a single slash, just as in the other test, whose address is given an empty path.
        SocialKit::SetGraphBaseURL(server.URL("/"));
        OrvixSocial_Graph(7, "GET", "/me?fields=id,name,picture", nullptr);
        SettleGraph();
        EXPECT_EQ(s_GraphAnswers, std::vector<std::string>{ c.answer });
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        // Finding the text at position 0 is a prefix test. The space at its end shows that the
        // target stops there, with its commas unescaped and nothing added.
        EXPECT_EQ(requests[0].rfind("GET /me?fields=id,name,picture ", 0), 0u) << requests[0];
    }
}

TEST_F(SocialGraphTests, APostSendsItsFormEncodedAndWithoutAnAddressNothingIsSent)
{
    LoopbackHTTPServer server([](const std::string&, const LoopbackHTTPServer::Writer& write) { write(GraphAnswer("200 OK", "{}")); });
    SocialKit::SetGraphBaseURL(server.URL(""));
    OrvixSocial_Graph(3, "POST", "/app/scores", R"({"score": "42", "note": "a b&c=d", "count": 5})");
    SettleGraph();
    EXPECT_EQ(s_GraphAnswers, std::vector<std::string>{ "OnGraphResult 3:{}" });
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /app/scores ", 0), 0u);
    EXPECT_EQ(RequestHeader(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
    // The number 5 is left out because it is no text. The fields come sorted by key, not in the
    // order given, and a space becomes %20 and not a plus sign.
    EXPECT_EQ(RequestBody(requests[0]), "note=a%20b%26c%3Dd&score=42") << "texts only, escaped";

    s_GraphAnswers.clear();
    SocialKit::SetGraphBaseURL("");
    OrvixSocial_Graph(4, "GET", "/me", nullptr);
    // There is no transfer to wait for, so pumping alone must deliver the empty answer.
    OrvixSocial_Pump();
    OrvixSocial_Pump();
    EXPECT_EQ(s_GraphAnswers, std::vector<std::string>{ "OnGraphResult 4:" });
    // The server is still listening, so an unchanged count proves that the second request never
    // reached it.
    EXPECT_EQ(server.Requests().size(), 1u);
}
