// Downloads written into the download cache: the entry's place, contents and information file,
// the lock while writing, and replacing an entry only at commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"
#include "Runtime/Streams/FileStreamDiskCache.h"
#include "tests/Runtime/Streams/StreamsTestSupport.h"

namespace
{
    // The query has no part in the entry name, so the expected names below depend on the rest of
    // the address and the hash.
    const char kUrl[] = "http://127.0.0.1/b/bundle.orvixweb?v=2";

    // Names and sizes are the same for each seed, so two samples differ in their seeds alone and
    // can replace each other without changing the used size.
    std::vector<WebArchiveFile> SampleFiles(uint32_t seed)
    {
        return { MakeArchiveFile("CAB-77", 50000, seed), MakeArchiveFile("sub/level0", 3000, seed + 1) };
    }

    // Hides the two stream classes behind FileStream so each test body runs for both. The stored
    // kind is told its total size up front; the compressed kind ignores storedSize.
    std::unique_ptr<FileStream> MakeCacheStream(bool compressed, const uint32_t hash[4], uint64_t storedSize)
    {
        if (compressed)
            return std::make_unique<CompressedFileStreamDiskCache>(kUrl, hash[0], hash[1], hash[2], hash[3]);
        auto stream = std::make_unique<UncompressedFileStreamDiskCache>(kUrl, hash[0], hash[1], hash[2], hash[3]);
        stream->SetExpectedSize(storedSize);
        return stream;
    }
}

// The parameter is true for the compressed stream and false for the stored one.
class FileStreamDiskCacheTest : public StreamsTest, public ::testing::WithParamInterface<bool>
{
protected:
    std::string Entry(const std::string& name) const { return CacheRoot() + "/Shared/" + name; }

    // Joins the names into one string, empty when nothing is left, so a failed comparison prints
    // the leftover folders.
    std::string TempFolderNames() const
    {
        std::set<std::string> children;
        GetFileSystem()->Enumerate((CacheRoot() + "/Temp").c_str(), children);
        std::string names;
        for (const std::string& child : children)
            names += child + " ";
        return names;
    }
};

TEST_P(FileStreamDiskCacheTest, ACommittedDownloadBecomesAnEntryWithItsInformationFile)
{
    const bool compressed = GetParam();
    const std::vector<WebArchiveFile> files = SampleFiles(1);
    const std::vector<uint8_t> bytes = StreamBytes(files, compressed);
    const uint32_t zero[4] = {};
    // The bytes 0 to 15 packed into words with the lowest byte first.
    const uint32_t counting[4] = { 0x03020100u, 0x07060504u, 0x0b0a0908u, 0x0f0e0d0cu };
    struct Case
    {
        const uint32_t* hash;
        const char* entry;
    };
    const Case cases[] = { { zero, "9b1c6e8443c5f94cd0630d90f261ab3cc30614b9" }, { counting, "9f9dd4196129144ff6a91f156747102b11a76abd" } };
    for (const Case& test : cases)
    {
        std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, test.hash, BuildArchiveDataArea(files).size());
        // Set before feeding, so that Finish has a value to compare with.
        stream->SetExpectedCrc(ArchiveContentCrc(files));
        // Pieces of 4096 bytes make the 50000-byte file span several calls.
        FeedInPieces(*stream, bytes, 4096);
        // Read before Finish, because the commit takes the temporary folder away and the test
        // needs its path to check that.
        const std::string temp = stream->GetFolder();
        ASSERT_EQ(CacheRoot() + "/Temp/", temp.substr(0, temp.size() - 32));
        // The writer's lock marks the temporary folder as in use, for this process and others.
        EXPECT_TRUE(GetFileSystem()->IsLocked(temp.c_str()));
        // Taken before the commit, so the time in the information file can't be smaller.
        const int64_t before = int64_t(std::time(nullptr));
        stream->Finish();
        ASSERT_EQ("", stream->GetError());
        EXPECT_FALSE(PathExists(temp));

        const std::string entry = Entry(test.entry);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print 50000 bytes of contents.
        EXPECT_TRUE(ReadBytes(entry + "/CAB-77") == std::string(files[0].contents.begin(), files[0].contents.end()));
        EXPECT_TRUE(ReadBytes(entry + "/sub/level0") == std::string(files[1].contents.begin(), files[1].contents.end()));
        EXPECT_FALSE(PathExists(entry + "/__lock"));
        const std::string info = ReadBytes(entry + "/__info");
        // Skips the three characters of the first line and takes what comes before the next line
        // break: in "-1\n1234\n" the break is at 7, so 7 - 3 = 4 characters are taken.
        const std::string time = info.substr(3, info.find('\n', 3) - 3);
        EXPECT_EQ("-1\n" + time + "\n2\nCAB-77\nsub/level0\n", info);
        EXPECT_GE(std::stoll(time), before);

        CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
        const std::vector<CacheEntry> entries = folder->GetEntries();
        // Entries written within one second tie on their time, so the new one is found by its path.
        const auto listed = std::find_if(entries.begin(), entries.end(), [&](const CacheEntry& e) { return e.path == entry; });
        ASSERT_NE(listed, entries.end());
        // The listed size covers both files and the information file, but not the lock file, which
        // is gone by then.
        EXPECT_EQ(50000u + 3000u + info.size(), listed->size);

        // The entry outlives its stream.
        stream.reset();
        EXPECT_TRUE(PathExists(entry + "/CAB-77"));
    }
}

TEST_P(FileStreamDiskCacheTest, ADownloadAgainReplacesTheEntryOnlyWhenItCommits)
{
    const bool compressed = GetParam();
    const uint32_t zero[4] = {};
    const std::vector<WebArchiveFile> first = SampleFiles(1);
    const std::vector<WebArchiveFile> second = SampleFiles(20);
    const std::vector<uint8_t> firstBytes = StreamBytes(first, compressed);
    const std::vector<uint8_t> secondBytes = StreamBytes(second, compressed);
    // Valid for both samples, as their names and sizes match.
    const uint64_t areaSize = BuildArchiveDataArea(first).size();
    const std::string entry = Entry("9b1c6e8443c5f94cd0630d90f261ab3cc30614b9");
    const std::string firstContents(first[0].contents.begin(), first[0].contents.end());

    {
        // No CRC is set for this first download, and it still commits.
        std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, zero, areaSize);
        stream->Feed(firstBytes.data(), firstBytes.size());
        stream->Finish();
        ASSERT_EQ("", stream->GetError());
    }
    {
        // Aborted half-way: the cached copy stays whole.
        std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, zero, areaSize);
        // Half the bytes are enough to have a download under way, but nothing has reached the
        // entry yet.
        stream->Feed(secondBytes.data(), secondBytes.size() / 2);
        stream->Abort();
    }
    EXPECT_TRUE(ReadBytes(entry + "/CAB-77") == firstContents);
    {
        // A CRC that does not match never commits.
        std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, zero, areaSize);
        // Flipping the lowest bit gives a value sure to differ from the right one, so all the data
        // arrives and the failure comes from the check alone.
        stream->SetExpectedCrc(ArchiveContentCrc(second) ^ 1u);
        stream->Feed(secondBytes.data(), secondBytes.size());
        stream->Finish();
        EXPECT_NE("", stream->GetError());
    }
    EXPECT_TRUE(ReadBytes(entry + "/CAB-77") == firstContents);
    EXPECT_TRUE(ReadBytes(entry + "/sub/level0") == std::string(first[1].contents.begin(), first[1].contents.end()));

    // Measured with the first copy in place, after the aborted and the rejected download.
    const uint64_t usedBefore = DownloadCache::Instance().GetActiveFolder()->GetUsedBytes();
    {
        std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, zero, areaSize);
        stream->SetExpectedCrc(ArchiveContentCrc(second));
        stream->Feed(secondBytes.data(), secondBytes.size());
        stream->Finish();
        ASSERT_EQ("", stream->GetError());
    }
    EXPECT_TRUE(ReadBytes(entry + "/CAB-77") == std::string(second[0].contents.begin(), second[0].contents.end()));
    // The old copy is moved aside under this name during the swap and has to be gone after a
    // successful commit.
    EXPECT_FALSE(PathExists(entry + ".bak"));
    // The replaced entry is counted once.
    EXPECT_EQ(usedBefore, DownloadCache::Instance().GetActiveFolder()->GetUsedBytes());
    EXPECT_EQ(1u, DownloadCache::Instance().GetActiveFolder()->GetEntries().size());
    // Nothing is left in the temporary area.
    EXPECT_EQ("", TempFolderNames());
}

TEST_P(FileStreamDiskCacheTest, ACacheWithoutRoomRefusesTheDownload)
{
    const bool compressed = GetParam();
    const uint32_t zero[4] = {};
    const std::vector<WebArchiveFile> files = SampleFiles(1);
    // Set before the stream is made; 1000 bytes can't hold even the smaller file of 3000.
    DownloadCache::Instance().GetActiveFolder()->SetMaximumBytes(1000);
    std::unique_ptr<FileStream> stream = MakeCacheStream(compressed, zero, BuildArchiveDataArea(files).size());
    const std::vector<uint8_t> bytes = StreamBytes(files, compressed);
    // The refusal comes while feeding, so the error is there without a call to Finish.
    stream->Feed(bytes.data(), bytes.size());
    EXPECT_EQ("Not enough space in cache to write file.", stream->GetError());
    // A refused download keeps no folder, so its path is empty.
    EXPECT_EQ("", stream->GetFolder());
}

// The function turns the parameter into a readable suffix for the test names, in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Kinds, FileStreamDiskCacheTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Compressed" : "Stored"; });
