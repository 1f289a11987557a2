// The platform request against a recording connection: the version header, the choice of GET or
// POST, progress and error texts from the reports, reports for a destroyed request, the remaining
// time estimate, and the web-stream seam.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Network/iPhoneWWW.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct Started
    {
        std::string method;
        std::string url;
        WWWHeaderMap headers;
        std::string body;
        void* userData;
    };

    struct FakeConnection
    {
        std::vector<uint8_t> bytes;
        std::string url;
        int aborts = 0;
    };

    std::vector<Started> s_Started;
    std::vector<FakeConnection*> s_Connections;
    int s_DestroyedCount = 0;

    void* Record(const char* method, void* userData, const WWWHeaderMap& headers, const char* url, std::string body)
    {
        s_Started.push_back(Started { method, url, headers, std::move(body), userData });
        FakeConnection* connection = new FakeConnection();
        connection->url = url;
        s_Connections.push_back(connection);
        return connection;
    }

    const WWWConnectionFunctions kFake = {
        [](void* userData, const WWWHeaderMap& headers, const char* url) { return Record("GET", userData, headers, url, ""); },
        [](void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length) {
            return Record("POST", userData, headers, url, std::string(static_cast<const char*>(body), size_t(length)));
        },
        [](void* connection) {
            ++s_DestroyedCount;
            delete static_cast<FakeConnection*>(connection);
        },
        [](void* connection) {
            FakeConnection* fake = static_cast<FakeConnection*>(connection);
            return fake->bytes.empty() ? static_cast<const uint8_t*>(nullptr) : fake->bytes.data();
        },
        [](void* connection) { return static_cast<FakeConnection*>(connection)->bytes.size(); },
        [](void* connection) { return static_cast<FakeConnection*>(connection)->url; },
        [](void* connection) { ++static_cast<FakeConnection*>(connection)->aborts; },
    };

    double s_Now = 0.0;

    class iPhoneWWWTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Started.clear();
            s_Connections.clear();
            s_DestroyedCount = 0;
            s_Now = 10.0;
            SetWWWClock([]() { return s_Now; });
            SetWWWConnectionFunctions(&kFake);
        }
        void TearDown() override
        {
            SetWWWConnectionFunctions(nullptr);
            SetWebStreamFunctions(nullptr);
            SetWWWClock(nullptr);
        }

        static void Receive(iPhoneWWW* request, const std::string& bytes)
        {
            FakeConnection& connection = *s_Connections.back();
            connection.bytes.insert(connection.bytes.end(), bytes.begin(), bytes.end());
            WWWReportDataReceived(request, int32_t(connection.bytes.size()), 1000);
        }
    };
}

TEST_F(iPhoneWWWTest, VersionHeaderGoesOnURLsBeginningWithHttp)
{
    struct Case
    {
        const char* url;
        bool hasHeader;
    };
    const Case cases[] = {
        { "http://a/", true },
        { "https://a/", true },
        { "httpx", true },
        { "http", true },
        { "htt", false },
        { "HTTP://a/", false },
        { "ftp://a/", false },
        { "file:///a", false },
        { "", false },
    };
    for (const Case& c : cases)
    {
        WWWHeaderMap headers;
        headers["X-Orvix-Version"] = "mine";
        headers["Accept"] = "*/*";
        iPhoneWWW* request = iPhoneWWW::Create(c.url, nullptr, -1, headers);
        const WWWHeaderMap& sent = s_Started.back().headers;
        EXPECT_EQ(sent.at("X-Orvix-Version"), c.hasHeader ? "7.2.3p3" : "mine") << c.url;
        EXPECT_EQ(sent.at("Accept"), "*/*");
        // The caller's map is copied, never changed.
        EXPECT_EQ(headers.at("X-Orvix-Version"), "mine");
        request->Release();
    }
}

TEST_F(iPhoneWWWTest, BodyOfAtLeastOneByteMakesAPost)
{
    struct Case
    {
        const char* body;
        int32_t length;
        const char* method;
    };
    const Case cases[] = {
        { nullptr, -1, "GET" },
        { "abc", 0, "GET" },
        { "abc", -5, "GET" },
        { nullptr, 3, "GET" },
        { "abc", 3, "POST" },
        { "a", 1, "POST" },
    };
    for (const Case& c : cases)
    {
        iPhoneWWW* request = iPhoneWWW::Create("http://h/", c.body, c.length, WWWHeaderMap());
        EXPECT_EQ(s_Started.back().method, c.method) << c.length;
        EXPECT_EQ(s_Started.back().userData, request);
        if (std::strcmp(c.method, "POST") == 0)
        {
            EXPECT_EQ(s_Started.back().body, std::string(c.body, size_t(c.length)));
        }
        request->Release();
    }
}

TEST_F(iPhoneWWWTest, ReportsDriveProgressDoneAndErrors)
{
    iPhoneWWW* request = iPhoneWWW::Create("http://h/", "xy", 2, WWWHeaderMap());
    EXPECT_EQ(request->GetProgress(), 0.0f);
    EXPECT_EQ(request->GetUploadProgress(), 0.0f);
    WWWReportUploadProgress(request, 1, 2);
    EXPECT_FLOAT_EQ(request->GetUploadProgress(), 0.5f);
    WWWReportResponse(request, 200, 1000, "Status: HTTP/1.1 200 OK\n");
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_EQ(request->GetResponseHeaders(), "Status: HTTP/1.1 200 OK\n");
    EXPECT_EQ(request->GetProgress(), 0.0f);
    Receive(request, std::string(250, 'a'));
    EXPECT_FLOAT_EQ(request->GetProgress(), 0.25f);
    EXPECT_FALSE(request->IsDone());
    // A later response without header text keeps the text it has.
    WWWReportResponse(request, 200, 1000, nullptr);
    EXPECT_EQ(request->GetResponseHeaders(), "Status: HTTP/1.1 200 OK\n");
    WWWReportFailure(request, "The network connection was lost.");
    EXPECT_STREQ(request->GetError(), "The network connection was lost.");
    EXPECT_FALSE(request->IsDone());
    WWWReportFinished(request);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    // Cancel after completion does not reach the connection.
    request->Cancel();
    EXPECT_EQ(s_Connections.back()->aborts, 0);
    request->Release();
}

TEST_F(iPhoneWWWTest, StatusErrorTextIsCodeColonBlankReason)
{
    struct Case
    {
        int32_t status;
        const char* reason;
        const char* error;
    };
    const Case cases[] = {
        { 404, "Not Found", "404: Not Found" },
        { -2147483647 - 1, "x", "-2147483648: x" },
        { 1234567890, "A reason phrase longer than any nine-byte buffer", "1234567890: A reason phrase longer than any nine-byte buffer" },
        { 500, nullptr, "500: " },
    };
    for (const Case& c : cases)
    {
        iPhoneWWW* request = iPhoneWWW::Create("http://h/", nullptr, -1, WWWHeaderMap());
        WWWReportStatusError(request, c.status, c.reason);
        EXPECT_TRUE(request->IsDone());
        EXPECT_STREQ(request->GetError(), c.error);
        request->Release();
    }
}

TEST_F(iPhoneWWWTest, ReportsForADestroyedRequestChangeNothing)
{
    iPhoneWWW* first = iPhoneWWW::Create("http://h/1", nullptr, -1, WWWHeaderMap());
    iPhoneWWW* second = iPhoneWWW::Create("http://h/2", nullptr, -1, WWWHeaderMap());
    void* gone = first;
    first->Release();
    EXPECT_EQ(s_DestroyedCount, 1);
    // Under ASan any touch of the freed request would be reported here.
    WWWReportStatusError(gone, 404, "Not Found");
    WWWReportResponse(gone, 200, 10, "Status: HTTP/1.1 200 OK\n");
    WWWReportDataReceived(gone, 5, 10);
    WWWReportUploadProgress(gone, 1, 2);
    WWWReportFailure(gone, "lost");
    WWWReportFinished(gone);
    EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(second->GetError(), nullptr);
    second->Release();
}

TEST_F(iPhoneWWWTest, WithoutAConnectionARequestFailsAtOnce)
{
    SetWWWConnectionFunctions(nullptr);
    LogCapture log;
    iPhoneWWW* request = iPhoneWWW::Create("http://h/", nullptr, -1, WWWHeaderMap());
    EXPECT_TRUE(request->IsDone());
    EXPECT_NE(request->GetError(), nullptr);
    EXPECT_TRUE(log.Contains("no connection"));
    EXPECT_EQ(request->GetData(), nullptr);
    EXPECT_EQ(request->GetSize(), 0u);
    request->Release();
}

TEST_F(iPhoneWWWTest, CancelReachesTheConnectionWhileRunning)
{
    iPhoneWWW* request = iPhoneWWW::Create("http://h/", nullptr, -1, WWWHeaderMap());
    request->Cancel();
    EXPECT_EQ(s_Connections.back()->aborts, 1);
    request->Release();
}

TEST(iPhoneWWWETATest, RemainingTimeFromRateAndCountsLeft)
{
    struct Case
    {
        int32_t received;
        int32_t expected;
        double elapsed;
        double eta;
    };
    const Case cases[] = {
        { 500, 1000, 2.0, 2.0 },
        { 500, -1, 2.0, 0.0 },
        { 1000, 1000, 2.0, 0.0 },
        { 1200, 1000, 2.0, 0.0 },
        // Within the first tenth of a second the elapsed time counts as 0.1 s.
        { 100, 200, 0.01, 0.1 },
        { 100, 200, -3.0, 0.1 },
        { 0, 200, 1.0, 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(iPhoneWWW::CalculateETA(c.received, c.expected, 5.0, 5.0 + c.elapsed), c.eta) << c.received << "/" << c.expected;
}

namespace
{
    struct FakeStream
    {
        std::string fed;
        bool final = false;
        int32_t priority = 0;
        bool done = false;
        const char* error = nullptr;
    };
    FakeStream* s_Stream = nullptr;
    int s_Classifications = 0;

    const WebStreamFunctions kStreams = {
        [](const uint8_t* begin, const uint8_t* end) {
            ++s_Classifications;
            const std::string text(reinterpret_cast<const char*>(begin), size_t(end - begin));
            if (text.compare(0, 4, "ARCH") == 0)
                return WebStreamFunctions::kHeaderComplete;
            if (std::string("ARCH").compare(0, text.size(), text) == 0)
                return WebStreamFunctions::kNeedMoreBytes;
            return WebStreamFunctions::kNotAnArchive;
        },
        [](const char*, const uint32_t*, uint32_t, int32_t priority) -> void* {
            s_Stream = new FakeStream();
            s_Stream->priority = priority;
            return s_Stream;
        },
        [](void* stream, const uint8_t* bytes, size_t count, bool final) {
            static_cast<FakeStream*>(stream)->fed.append(reinterpret_cast<const char*>(bytes), count);
            static_cast<FakeStream*>(stream)->final = final;
        },
        [](void* stream) { return static_cast<FakeStream*>(stream)->done; },
        [](void* stream) { return static_cast<FakeStream*>(stream)->error; },
        [](void* stream, int32_t priority) { static_cast<FakeStream*>(stream)->priority = priority; },
        [](void* stream) {
            delete static_cast<FakeStream*>(stream);
            s_Stream = nullptr;
        },
    };
}

TEST_F(iPhoneWWWTest, ArchiveBodiesGoToAStreamAndPlainOnesNever)
{
    SetWebStreamFunctions(&kStreams);
    s_Classifications = 0;
    iPhoneWWW* plain = iPhoneWWW::Create("http://h/plain", nullptr, -1, WWWHeaderMap());
    Receive(plain, "hello");
    Receive(plain, "ARCH");
    EXPECT_EQ(s_Classifications, 1);
    EXPECT_FALSE(plain->HasStream());
    WWWReportFinished(plain);
    EXPECT_TRUE(plain->IsDone());
    plain->Release();

    iPhoneWWW* archive = iPhoneWWW::Create("http://h/archive", nullptr, -1, WWWHeaderMap());
    archive->SetThreadPriority(4);
    // Cut short of its header: classified again from the start with the next bytes.
    Receive(archive, "AR");
    EXPECT_FALSE(archive->HasStream());
    Receive(archive, "CHdata");
    ASSERT_NE(s_Stream, nullptr);
    EXPECT_EQ(s_Stream->priority, 4);
    EXPECT_EQ(s_Stream->fed, "ARCHdata");
    Receive(archive, "more");
    EXPECT_EQ(s_Stream->fed, "ARCHdatamore");
    WWWReportFinished(archive);
    EXPECT_TRUE(s_Stream->final);
    // Finished follows the stream once there is one.
    EXPECT_FALSE(archive->IsDone());
    s_Stream->done = true;
    EXPECT_TRUE(archive->IsDone());
    s_Stream->error = "Invalid Orvix Web File (Can't parse header).";
    EXPECT_STREQ(archive->GetError(), "Invalid Orvix Web File (Can't parse header). URL: http://h/archive");
    archive->Release();
    EXPECT_EQ(s_Stream, nullptr);
}
