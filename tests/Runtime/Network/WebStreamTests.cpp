// Web streams fed as a download delivers them: decoded on their own thread into files in memory,
// levels counted as they complete, a stored archive that arrives whole handled on the calling
// thread, and the errors a cut download or an oversized header give.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Runtime/Network/WebStream.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/FileStream.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // Members are built in declaration order, so m_Temp must stay ahead of the two environment
    // members, whose initialisers ask it for child paths. Destruction runs in reverse, which keeps
    // the folder object alive until both environment members are gone.
    class WebStreamTest : public ::testing::Test
    {
    protected:
        WebStreamTest()
            : m_Home("HOME", m_Temp.Child("home").c_str())
            , m_CacheHome("XDG_CACHE_HOME", m_Temp.Child("cache").c_str())
        {
            ::mkdir(m_Temp.Child("home").c_str(), 0700);
            // Runs once both variables point into the temp folder and before the file system is
            // created, the mirror of the teardown order.
            CleanupDownloadCache();
            CreateFileSystem();
        }

        ~WebStreamTest() override
        {
            // Streams go first because their files live in the file system, which therefore has to
            // be destroyed last.
            CleanupWebStreams();
            CleanupDownloadCache();
            DestroyFileSystem();
        }

        TempFolder m_Temp;
        ScopedEnvironment m_Home;
        ScopedEnvironment m_CacheHome;
    };

    // Three files of 200,000, 201,000 and 202,000 bytes, 603,000 together, so a stored archive
    // takes more than four 128 KB buffers. Each file ends a level, which is where the expected
    // count of 3 comes from. The contents are computed, so a second call yields the same bytes for
    // comparison.
    std::vector<WebArchiveFile> SampleFiles()
    {
        std::vector<WebArchiveFile> files(3);
        files[0].name = "CAB-1234";
        files[1].name = "level1";
        files[2].name = "level2";
        for (size_t i = 0; i < files.size(); ++i)
        {
            files[i].contents.resize(200000 + i * 1000);
            // The value wraps at 256, and b >> 9 shifts the pattern by one every 512 bytes: in the
            // first file byte 0 is 0 and byte 512 is 512 * 3 + 1, which wraps to 1.
            for (size_t b = 0; b < files[i].contents.size(); ++b)
                files[i].contents[b] = uint8_t(b * (i + 3) + (b >> 9));
            files[i].endsLevel = true;
        }
        return files;
    }

    WebArchive Build(bool stored)
    {
        WebArchiveOptions options;
        options.stored = stored;
        WebArchive archive;
        EXPECT_TRUE(BuildWebArchive(SampleFiles(), options, archive));
        return archive;
    }

    // Passes on the first upTo bytes; 10,000 bytes in pieces of 4096 go as 4096, 4096 and 1808.
    // The last-piece flag is true only when a piece ends at bytes.size(), so a smaller upTo leaves
    // the download open for the caller to end. The piece size must not be zero, or the loop would
    // not advance.
    void Feed(WebStream& stream, const std::vector<uint8_t>& bytes, size_t piece, size_t upTo)
    {
        for (size_t offset = 0; offset < upTo; offset += piece)
        {
            const size_t count = std::min(piece, upTo - offset);
            stream.FeedData(bytes.data() + offset, count, offset + count == bytes.size());
        }
    }

    // A failed read and an empty file both give an empty vector, so compare the result with
    // contents known not to be empty.
    std::vector<uint8_t> ReadEngineFile(const std::string& path)
    {
        std::vector<uint8_t> bytes(GetFileSystem()->GetFileSize(path.c_str()));
        if (!bytes.empty() && !GetFileSystem()->ReadFromFile(path.c_str(), bytes.data(), 0, bytes.size()))
            bytes.clear();
        return bytes;
    }
}

TEST_F(WebStreamTest, ADownloadInPiecesIsDecodedOnItsThreadAndCountsItsLevels)
{
    for (bool stored : { false, true })
    {
        const WebArchive archive = Build(stored);
        WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, archive.contentCrc);
        stream->Retain();
        Feed(*stream, archive.bytes, 4096, archive.bytes.size());
        // Decoding runs on the stream's thread, so the results below are read only after this
        // wait.
        stream->WaitForCompletion();
        EXPECT_EQ("", stream->GetError());
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_TRUE(stream->IsReady());
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(3u, stream->GetLevelsComplete());
        // The stored form spans several 128 KB buffers; the compressed one may fit one.
        EXPECT_GE(stream->GetThreadChunkCount(), stored ? 4u : 1u);
        EXPECT_EQ(archive.bytes.size(), stream->GetCompleteSize());
        ASSERT_NE(nullptr, stream->GetFileStream());
        EXPECT_EQ("mem:/CAB-1234", stream->GetFileStream()->GetFolder());
        EXPECT_TRUE(ReadEngineFile("mem:/CAB-1234/level2") == SampleFiles()[2].contents);
        // The files go away with the stream, so they have to be read before this release; the
        // folder check after it shows that they did.
        stream->Release();
        EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/CAB-1234"));
    }
}

TEST_F(WebStreamTest, AStoredArchiveThatArrivesWholeIsProcessedOnTheCallingThread)
{
    const WebArchive archive = Build(true);
    WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
    stream->Retain();
    // One call carries the whole archive and the last-piece flag together, which is what lets the
    // stream skip its thread.
    stream->FeedData(archive.bytes.data(), archive.bytes.size(), true);
    // Finished before the call returned, with no chunk for the thread.
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ("", stream->GetError());
    stream->WaitForCompletion();
    EXPECT_EQ(0u, stream->GetThreadChunkCount());
    EXPECT_EQ(3u, stream->GetLevelsComplete());
    stream->Release();
}

TEST_F(WebStreamTest, ACutDownloadAndAnOversizedHeaderFail)
{
    const WebArchive archive = Build(false);
    WebStream* cut = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
    cut->Retain();
    // Half the archive holds the complete header but not the data it promises. Feed stops short of
    // the end and so never sets the last-piece flag.
    Feed(*cut, archive.bytes, 4096, archive.bytes.size() / 2);
    // A final piece of zero bytes ends the download without adding data.
    cut->FeedData(archive.bytes.data(), 0, true);
    cut->WaitForCompletion();
    EXPECT_EQ("Bad file length.", cut->GetError());
    EXPECT_TRUE(cut->IsDone());
    cut->Release();

    // A header that claims more than the first 128 KB buffer while the download still runs.
    std::vector<uint8_t> big = archive.bytes;
    const uint32_t claimed = 200000;
    const size_t at = 9 + 4 + 2 + 6 + 4;
    // Writes the claimed size with its highest byte first: 200000 is 0x00030D40, so the four bytes
    // from offset 25 become 00, 03, 0D and 40.
    for (int i = 0; i < 4; ++i)
        big[at + size_t(i)] = uint8_t(claimed >> (24 - 8 * i));
    WebStream* oversized = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
    oversized->Retain();
    Feed(*oversized, big, 4096, big.size());
    oversized->WaitForCompletion();
    EXPECT_EQ("Invalid Orvix Web File (Can't parse header).", oversized->GetError());
    oversized->Release();
}

TEST_F(WebStreamTest, ACachedDownloadWithoutRoomContinuesInMemory)
{
    const WebArchive archive = Build(false);
    // A limit of 1000 bytes leaves no room for the archive, though the stream is given a cache
    // name.
    DownloadCache::Instance().GetActiveFolder()->SetMaximumBytes(1000);
    WebStream* stream = ORVIX_NEW(WebStream, kMemFile)("http://127.0.0.1/bundle.orvixweb", 0, 0, 0, 0, archive.contentCrc);
    stream->Retain();
    Feed(*stream, archive.bytes, 200000, archive.bytes.size());
    stream->WaitForCompletion();
    EXPECT_EQ("", stream->GetError());
    // An emptied cache name, the in-memory kind and a folder without entries together show that
    // the stream left the cache and still finished without an error.
    EXPECT_EQ("", stream->GetCacheName());
    EXPECT_EQ(FileStream::kCompressedMemory, stream->GetFileStream()->GetKind());
    EXPECT_TRUE(DownloadCache::Instance().GetActiveFolder()->GetEntries().empty());
    stream->Release();
}

TEST_F(WebStreamTest, AnInMemoryStreamIsReadyWhileItStreamsAndACachedOneOnlyOnceDone)
{
    const WebArchive archive = Build(true);
    struct Case
    {
        const char* cacheName;
        bool readyWhileStreaming;
    };
    const Case cases[] = {
        { nullptr, true },
        { "http://127.0.0.1/levels.orvixweb", false },
    };
    for (const Case& c : cases)
    {
        WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(c.cacheName, 1, 2, 3, 4, 0);
        stream->Retain();
        // Three quarters: the first level is in, the last is not.
        const size_t fed = archive.bytes.size() * 3 / 4;
        Feed(*stream, archive.bytes, 4096, fed);
        // While data still arrives the thread takes only full buffers; once it has taken them all,
        // what it wrote is safe to read here.
        const uint32_t fullBuffers = uint32_t(fed / kWebStreamBufferSize);
        // Waits at most 500 * 0.01 s, about five seconds. Three quarters of some 603,000 bytes is
        // about 452,000, which makes three full buffers, or 393,216 bytes: past the end of the
        // first level at 200,000.
        for (int wait = 0; wait < 500 && stream->GetThreadChunkCount() < fullBuffers; ++wait)
            Thread::Sleep(0.01);
        // If the wait ran out, the test stops here, because the reads below need a thread that has
        // nothing left to take.
        ASSERT_EQ(stream->GetThreadChunkCount(), fullBuffers);
        ASSERT_NE(stream->GetFileStream(), nullptr);
        ASSERT_GE(stream->GetFileStream()->GetProcessedSize(), stream->GetHeader().levels[0].second);
        stream->UpdateProgress();
        EXPECT_EQ(stream->IsReady(), c.readyWhileStreaming) << (c.cacheName != nullptr ? "cached" : "in memory");
        if (c.readyWhileStreaming)
            EXPECT_LT(stream->GetLevelsComplete(), 3u);
        else
            EXPECT_EQ(stream->GetLevelsComplete(), 0u);

        // Continues at the first byte not yet fed and marks the piece as the last, so the partly
        // filled buffer is processed too.
        stream->FeedData(archive.bytes.data() + fed, archive.bytes.size() - fed, true);
        stream->WaitForCompletion();
        EXPECT_EQ("", stream->GetError());
        EXPECT_TRUE(stream->IsReady());
        EXPECT_EQ(3u, stream->GetLevelsComplete());
        stream->Release();
    }
}
