// Archive downloads through the real web request against a loopback server: a compressed bundle
// archive sent in 4 KB writes is recognised, decoded on its own thread into "mem:/CAB-…", and the
// failures of a cut download and of an oversized header reach the request's error with the URL.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // Runs the main loop and the per-frame request update until the predicate holds; false after
    // ten seconds.
    bool PumpFramesUntil(const std::function<bool()>& done)
    {
        // The deadline is checked only after the predicate has failed and only between turns, so a
        // condition that comes true during a late turn still counts as success.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Queued main-loop work runs before the requests are updated, so the update in each
            // pass already sees what that turn delivered.
            GetMainRunLoop().RunOneTurn();
            UpdateAllWWW();
        }
        return true;
    }

    std::vector<uint8_t> BundleArchive()
    {
        std::vector<WebArchiveFile> files(2);
        files[0].name = "CAB-1234";
        files[1].name = "CAB-1234.resS";
        for (WebArchiveFile& file : files)
        {
            file.contents.resize(300000);
            // Keeps bits 13 to 20 of the product, so the bytes start 0, 187, 119 and come out the
            // same whether size_t has 32 or 64 bits. Both files get identical contents.
            for (size_t b = 0; b < file.contents.size(); ++b)
                file.contents[b] = uint8_t((b * 2654435761u) >> 13);
            file.endsLevel = true;
        }
        WebArchive archive;
        // An ASSERT needs a function that returns void, so a failed build is only recorded here
        // and the caller goes on with whatever bytes the archive holds.
        EXPECT_TRUE(BuildWebArchive(files, WebArchiveOptions(), archive));
        return archive.bytes;
    }

    // A compressed header whose stated size is beyond the first 128 KB buffer.
    std::vector<uint8_t> OversizedHeaderArchive()
    {
        // 128 KB is 131072 bytes, so a header of 140000 cannot be complete when that buffer is
        // full.
        const uint32_t headerSize = 140000;
        std::vector<uint8_t> bytes;
        // The extra one copies the terminating zero as well: "OrvixWeb" takes nine bytes.
        auto text = [&](const char* value) { bytes.insert(bytes.end(), value, value + std::char_traits<char>::length(value) + 1); };
        // Writes the most significant byte first, whatever the host's byte order: 140000 becomes
        // 00 02 22 E0.
        auto word = [&](uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(uint8_t(value >> shift));
        };
        text("OrvixWeb");
        word(3);
        text("3.x.x");
        text("7.2.3p3");
        word(0);
        word(headerSize);
        word(1);
        word(1);
        word(0);
        word(1000);
        word(headerSize + 1000);
        word(0);
        // The fields above take 59 bytes. Zeros fill the rest up to 200000, so the data runs past
        // the stated header size and the parser cannot fail merely because the download was short.
        bytes.resize(headerSize + 60000, 0);
        return bytes;
    }

    class WebStreamDownloadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Another test may have left a file system in place. The flag records whether this
            // fixture made it, so that TearDown destroys only its own.
            if (GetFileSystem() == nullptr)
            {
                CreateFileSystem();
                m_CreatedFileSystem = true;
            }
            InstallWWWConnection();
            InstallAssetBundleHooks();
        }
        void TearDown() override
        {
            // Work still queued by a request runs while the hooks and the connection functions are
            // installed. The file system goes last, after the streams whose files live in it.
            GetMainRunLoop().RunQueuedTasks();
            RemoveAssetBundleHooks();
            SetWWWConnectionFunctions(nullptr);
            CleanupWebStreams();
            EXPECT_EQ(GetLinkedWebStreamCount(), 0u);
            if (m_CreatedFileSystem)
                DestroyFileSystem();
        }

        // Serves the bytes with their length in 4 KB writes.
        static LoopbackHTTPServer::Handler Serving(const std::vector<uint8_t>& body)
        {
            // The body is captured by value because the handler runs later, during the download,
            // and must not depend on the caller's vector. A failed write ends the response early.
            return [body](const std::string&, const LoopbackHTTPServer::Writer& write) {
                // The length is that of the bytes given, so a cut archive is still a complete HTTP
                // response. Its error has to come from reading the archive, not from the transfer.
                write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
                for (size_t offset = 0; offset < body.size(); offset += 4096)
                    if (!write(std::string(reinterpret_cast<const char*>(body.data()) + offset, std::min<size_t>(4096, body.size() - offset))))
                        return;
            };
        }

        bool m_CreatedFileSystem = false;
    };

    TEST_F(WebStreamDownloadTest, ACompressedArchiveIsDecodedIntoMemoryWhileItDownloads)
    {
        const std::vector<uint8_t> archive = BundleArchive();
        LoopbackHTTPServer server(Serving(archive));
        iPhoneWWW* request = iPhoneWWW::Create(server.URL("/players.orvixweb").c_str(), nullptr, -1, WWWHeaderMap());
        ASSERT_TRUE(PumpFramesUntil([&]() { return request->IsTransferComplete() && request->IsDone(); }));
        EXPECT_TRUE(request->HasStream());
        EXPECT_FALSE(request->UsesCache());
        // Decoding runs on another thread and may lag behind the transfer, so the stream is
        // completed before the error and the file sizes are read.
        request->CompleteStream();
        EXPECT_EQ(request->GetError(), nullptr);
        EXPECT_EQ(GetFileSystem()->GetFileSize("mem:/CAB-1234/CAB-1234"), 300000u);
        EXPECT_EQ(GetFileSystem()->GetFileSize("mem:/CAB-1234/CAB-1234.resS"), 300000u);
        request->Release();
        // The stream and its files go with the request.
        EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/CAB-1234"));
    }

    TEST_F(WebStreamDownloadTest, WithoutAContentLengthTheExpectedLengthIsTheArchivesCompleteSize)
    {
        const std::vector<uint8_t> archive = BundleArchive();
        // Capturing by reference works here because the archive is declared before the server and
        // so is destroyed after it.
        LoopbackHTTPServer server([&](const std::string&, const LoopbackHTTPServer::Writer& write) {
            write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            write(std::string(reinterpret_cast<const char*>(archive.data()), archive.size()));
        });
        iPhoneWWW* request = iPhoneWWW::Create(server.URL("/unsized.orvixweb").c_str(), nullptr, -1, WWWHeaderMap());
        ASSERT_TRUE(PumpFramesUntil([&]() { return request->IsTransferComplete() && request->IsDone(); }));
        request->CompleteStream();
        EXPECT_EQ(request->GetError(), nullptr);
        // The response gave no length, so this number can only come from the archive itself or
        // from counting what arrived.
        EXPECT_EQ(request->GetExpectedLength(), int32_t(archive.size()));
        request->Release();
    }

    TEST_F(WebStreamDownloadTest, ACutDownloadAndAnOversizedHeaderReachTheRequestsError)
    {
        const std::vector<uint8_t> archive = BundleArchive();
        struct Case
        {
            const char* path;
            std::vector<uint8_t> body;
            const char* error;
        };
        // Half of the archive still holds a readable header, so the first case gets as far as the
        // length check. The second fails earlier, in the header.
        const Case cases[] = {
            { "/cut.orvixweb", std::vector<uint8_t>(archive.begin(), archive.begin() + std::ptrdiff_t(archive.size() / 2)), "Bad file length." },
            { "/big.orvixweb", OversizedHeaderArchive(), "Invalid Orvix Web File (Can't parse header)." },
        };
        for (const Case& c : cases)
        {
            LoopbackHTTPServer server(Serving(c.body));
            iPhoneWWW* request = iPhoneWWW::Create(server.URL(c.path).c_str(), nullptr, -1, WWWHeaderMap());
            ASSERT_TRUE(PumpFramesUntil([&]() { return request->IsTransferComplete() && request->IsDone(); })) << c.path;
            request->CompleteStream();
            EXPECT_TRUE(request->HasStream()) << c.path;
            // Building a std::string from a null pointer is undefined, so a missing error has to
            // stop the test here.
            ASSERT_NE(request->GetError(), nullptr) << c.path;
            EXPECT_EQ(std::string(request->GetError()), std::string(c.error) + " URL: " + server.URL(c.path));
            EXPECT_EQ(server.URL(c.path).compare(0, 17, "http://127.0.0.1:"), 0);
            request->Release();
        }
    }
}
