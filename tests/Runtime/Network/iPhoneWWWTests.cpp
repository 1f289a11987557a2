// The platform request against a recording connection: the version header, the choice of GET or
// POST, progress and error texts from the reports, reports for a destroyed request, the remaining
// time estimate, and archive bodies handed to a web stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // What one start call was given. The strings and headers are copies and stay readable after
    // the request is gone; userData is a bare pointer, meant for comparison.
    struct Started
    {
        std::string method;
        std::string url;
        WWWHeaderMap headers;
        std::string body;
        void* userData;
    };

    // Stands in for a platform connection: tests append to bytes as if data had arrived and read
    // aborts to see whether a cancel got through.
    struct FakeConnection
    {
        std::vector<uint8_t> bytes;
        std::string url;
        int aborts = 0;
    };

    std::vector<Started> s_Started;
    // These pointers are not owned here. The destroy function in kFake deletes the connection, so
    // an entry may be used only until its request is released.
    std::vector<FakeConnection*> s_Connections;
    int s_DestroyedCount = 0;

    // Shared by both start functions. The newest request is at the back of both lists, which is
    // where the tests look for it. The returned pointer is the handle that the other functions in
    // kFake get back.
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
            // Building the string from a pointer and a length needs a non-null body and a length
            // that is not negative. The choice of POST guarantees both, since it takes a body of
            // at least one byte.
            return Record("POST", userData, headers, url, std::string(static_cast<const char*>(body), size_t(length)));
        },
        [](void* connection) {
            ++s_DestroyedCount;
            // The cast matters: deleting through void* would not run the destructor that frees the
            // bytes and the URL.
            delete static_cast<FakeConnection*>(connection);
        },
        [](void* connection) {
            FakeConnection* fake = static_cast<FakeConnection*>(connection);
            // An empty vector's data() need not be null, so the case without data is spelled out.
            return fake->bytes.empty() ? static_cast<const uint8_t*>(nullptr) : fake->bytes.data();
        },
        [](void* connection) { return static_cast<FakeConnection*>(connection)->bytes.size(); },
        [](void* connection) { return static_cast<FakeConnection*>(connection)->url; },
        [](void* connection) { ++static_cast<FakeConnection*>(connection)->aborts; },
    };

    // At namespace scope so that the clock lambda can read it without a capture; a lambda with a
    // capture would not convert to a plain function pointer.
    double s_Now = 0.0;

    class iPhoneWWWTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clearing the lists drops records and pointers but deletes no connection, so each
            // test has to release the requests it creates.
            s_Started.clear();
            s_Connections.clear();
            s_DestroyedCount = 0;
            s_Now = 10.0;
            SetWWWClock([]() { return s_Now; });
            SetWWWConnectionFunctions(&kFake);
        }
        void TearDown() override
        {
            // Both settings are global, so they are taken back here and the fake does not outlast
            // the test.
            SetWWWConnectionFunctions(nullptr);
            SetWWWClock(nullptr);
        }

        // Adds to the newest connection, so the request passed in must be the one created last.
        // The bytes are stored before the report, so that they are there when the request reacts
        // to it.
        static void Receive(iPhoneWWW* request, const std::string& bytes)
        {
            FakeConnection& connection = *s_Connections.back();
            connection.bytes.insert(connection.bytes.end(), bytes.begin(), bytes.end());
            // The report carries the running total and not the size of this piece: 5 bytes after
            // 250 are reported as 255. The expected length stays 1000 even when a body is longer.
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
        // The caller supplies a value under the same name, so the cases show both outcomes: it is
        // replaced for an http URL and passed through for the others.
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
    // A POST needs a non-null body and a length of at least 1. A null body with length 3 and a
    // real body with length 0 each miss one condition and give a GET.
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
        // The request passes itself as the user data, the same pointer that the WWWReport
        // functions take to find it.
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
    // A response means the upload is over, so upload progress jumps from a half to 1 although no
    // further upload report came.
    WWWReportResponse(request, 200, 1000, "Status: HTTP/1.1 200 OK\n");
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_EQ(request->GetResponseHeaders(), "Status: HTTP/1.1 200 OK\n");
    EXPECT_EQ(request->GetProgress(), 0.0f);
    // 250 of the 1000 expected bytes give a progress of 0.25.
    Receive(request, std::string(250, 'a'));
    EXPECT_FLOAT_EQ(request->GetProgress(), 0.25f);
    EXPECT_FALSE(request->IsDone());
    // A later response without header text keeps the text it has.
    WWWReportResponse(request, 200, 1000, nullptr);
    EXPECT_EQ(request->GetResponseHeaders(), "Status: HTTP/1.1 200 OK\n");
    // A failure only records its text; the request stays open until the finished report.
    WWWReportFailure(request, "The network connection was lost.");
    EXPECT_STREQ(request->GetError(), "The network connection was lost.");
    EXPECT_FALSE(request->IsDone());
    WWWReportFinished(request);
    EXPECT_TRUE(request->IsDone());
    // Finishing sets progress to 1 even though only 250 of 1000 bytes arrived.
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    // Cancel after completion does not reach the connection.
    request->Cancel();
    EXPECT_EQ(s_Connections.back()->aborts, 0);
    request->Release();
}

TEST_F(iPhoneWWWTest, StatusErrorTextIsCodeColonBlankReason)
{
    // The cases cover the widest status numbers, a reason longer than a small buffer, and a null
    // reason, which leaves nothing after the blank.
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
        // Unlike a failure report, a status error completes the request by itself, with no
        // finished report after it.
        EXPECT_TRUE(request->IsDone());
        EXPECT_STREQ(request->GetError(), c.error);
        request->Release();
    }
}

// Two requests are alive so that a late report could hit the wrong one. After the first is
// released, its address may only be compared with those of live requests, and the second must stay
// untouched.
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
    // Has to come after SetUp, which installs the fake table.
    SetWWWConnectionFunctions(nullptr);
    // Created before the request, because the message is logged while Create runs.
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
    // Read before the release, which deletes the connection that holds the count.
    EXPECT_EQ(s_Connections.back()->aborts, 1);
    request->Release();
}

// Needs no fixture: CalculateETA is static and is given both times, so neither the clock nor a
// connection is involved.
TEST(iPhoneWWWETATest, RemainingTimeFromRateAndCountsLeft)
{
    // The estimate is the bytes left divided by the rate so far: 500 bytes in 2 s is 250 per
    // second, and the other 500 take 2 s more. It is 0 when the total is unknown, nothing has
    // arrived, or the count has reached or passed the total. With the 0.1 s minimum, 100 bytes
    // count as 1000 per second, so the 100 left take 0.1 s, even if the clock ran backwards.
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
    // An archive of two small level files, compressed or stored, as the bytes of a download.
    std::string SmallArchive(bool stored)
    {
        // The files hold 3000 times 'a' and 3100 times 'b', so the stored form is over 6000 bytes
        // while the compressed one is far smaller.
        std::vector<WebArchiveFile> files(2);
        files[0].name = "CAB-5678";
        files[1].name = "level1";
        for (size_t i = 0; i < files.size(); ++i)
        {
            files[i].contents.assign(3000 + i * 100, uint8_t('a' + i));
            files[i].endsLevel = true;
        }
        WebArchiveOptions options;
        options.stored = stored;
        WebArchive archive;
        EXPECT_TRUE(BuildWebArchive(files, options, archive));
        // Built from a range, so zero bytes inside the archive do not cut the string short.
        return std::string(archive.bytes.begin(), archive.bytes.end());
    }
}

TEST_F(iPhoneWWWTest, ArchiveBodiesGoToAStreamAndPlainOnesNever)
{
    // The streams keep their files in memory folders.
    CreateFileSystem();
    const std::string bytes = SmallArchive(false);
    // The cuts below take bytes.size() / 2 - 4 bytes; for a very short archive that unsigned
    // subtraction would wrap.
    ASSERT_GT(bytes.size(), 64u);

    // Classified once, from its first bytes: an archive after them does not make a stream.
    iPhoneWWW* plain = iPhoneWWW::Create("http://h/plain", nullptr, -1, WWWHeaderMap());
    Receive(plain, "hello");
    Receive(plain, bytes);
    EXPECT_FALSE(plain->HasStream());
    WWWReportFinished(plain);
    EXPECT_TRUE(plain->IsDone());
    EXPECT_EQ(plain->GetError(), nullptr);
    plain->Release();

    iPhoneWWW* archive = iPhoneWWW::Create("http://h/archive", nullptr, -1, WWWHeaderMap());
    // Set before there is a stream, as none exists until enough bytes have come to recognise the
    // archive.
    archive->SetThreadPriority(4);
    // Cut short of its header: classified again from the start with the next bytes.
    Receive(archive, bytes.substr(0, 4));
    EXPECT_FALSE(archive->HasStream());
    Receive(archive, bytes.substr(4, bytes.size() / 2 - 4));
    ASSERT_TRUE(archive->HasStream());
    Receive(archive, bytes.substr(bytes.size() / 2));
    WWWReportFinished(archive);
    // The finished report says only that no more bytes will come. The stream decodes on its own
    // thread, so it has to be completed before the request's outcome is read.
    archive->CompleteStream();
    EXPECT_TRUE(archive->IsDone());
    EXPECT_EQ(archive->GetError(), nullptr);
    EXPECT_FALSE(archive->UsesCache()) << "a plain request's stream stays in memory";
    archive->Release();

    // A download that ends halfway through its data: the stream's error, with the URL.
    const std::string stored = SmallArchive(true);
    iPhoneWWW* cut = iPhoneWWW::Create("http://h/cut", nullptr, -1, WWWHeaderMap());
    // Half of the stored form is more than 3000 bytes, enough for the header and part of the data,
    // so a stream exists and the error is about length.
    Receive(cut, stored.substr(0, stored.size() / 2));
    ASSERT_TRUE(cut->HasStream());
    WWWReportFinished(cut);
    cut->CompleteStream();
    EXPECT_TRUE(cut->IsDone());
    ASSERT_NE(cut->GetError(), nullptr);
    EXPECT_STREQ(cut->GetError(), "Bad file length. URL: http://h/cut");
    cut->Release();

    // This fixture sets up no file system, so the test cleans up after itself: streams first, then
    // the file system their files are in.
    CleanupWebStreams();
    DestroyFileSystem();
}
