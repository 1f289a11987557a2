// Archive data areas through the memory kinds: round trips in pieces, the folder choice, the error
// texts, refused directories and the shared dictionary block.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/SharedDictionaryBuffer.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "tests/Runtime/Streams/StreamsTestSupport.h"

namespace
{
    // An LZMA stream carries its decoded size in its own header, so storedSize matters for the
    // stored kind alone; that kind has to be told before the first Feed.
    std::unique_ptr<FileStream> MakeMemoryStream(bool compressed, uint64_t storedSize)
    {
        if (compressed)
            return std::make_unique<CompressedFileStreamMemory>();
        auto stream = std::make_unique<UncompressedFileStream>();
        stream->SetExpectedSize(storedSize);
        return stream;
    }

    struct Fixture
    {
        const char* name;
        std::vector<WebArchiveFile> files;
    };

    // Fills the table on the first call and hands out references into it, which stay valid for the
    // rest of the run. An unknown name makes at() throw instead of adding an empty fixture.
    const Fixture& GetFixture(const std::string& name)
    {
        static std::map<std::string, Fixture> fixtures;
        if (fixtures.empty())
        {
            fixtures["one"] = { "one", { MakeArchiveFile("CAB-1234", 70000, 1) } };
            fixtures["three"] = { "three", { MakeArchiveFile("level0", 1000, 2), MakeArchiveFile("sub/dir/shared.assets", 140000, 3),
                MakeArchiveFile("tail.resS", 33, 4) } };
            // The zero-length file sits between two others, so the stream must close one file and
            // open the next with no content bytes in between.
            fixtures["empty"] = { "empty", { MakeArchiveFile("before", 10, 5), MakeArchiveFile("empty.bin", 0, 6),
                MakeArchiveFile("after", 10, 7) } };
            fixtures["large"] = { "large", { MakeArchiveFile("big.bin", 5 * 1024 * 1024, 8) } };
        }
        return fixtures.at(name);
    }

    // Encoding with an 8 MB dictionary is slow: each archive is made once per form.
    const std::vector<uint8_t>& GetStreamBytes(const std::string& fixture, bool compressed)
    {
        // Inserting into a std::map moves no existing element, so a test can hold one returned
        // reference while asking for another archive.
        static std::map<std::pair<std::string, bool>, std::vector<uint8_t>> cache;
        const auto key = std::make_pair(fixture, compressed);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.emplace(key, StreamBytes(GetFixture(fixture).files, compressed)).first;
        return it->second;
    }

    struct RoundTripCase
    {
        const char* fixture;
        bool compressed;
        size_t pieceSize;
    };

    // The suite needs a distinct, purely alphanumeric name for each case: { "three", true, 4096 }
    // becomes "threeCompressed4096".
    std::string CaseName(const ::testing::TestParamInfo<RoundTripCase>& info)
    {
        return std::string(info.param.fixture) + (info.param.compressed ? "Compressed" : "Stored") + std::to_string(info.param.pieceSize);
    }

    // Crosses fixtures, forms and piece sizes. The three small fixtures give 3 * 2 * 6 = 36 cases
    // and "large" gives 2 * 3 = 6, 42 in all.
    std::vector<RoundTripCase> RoundTripCases()
    {
        // One byte up to more than a decode step; the 5 MB file skips the smallest pieces for time.
        const size_t pieces[] = { 1, 5, 13, 4096, 65536, 300 * 1024 };
        std::vector<RoundTripCase> cases;
        for (const char* fixture : { "one", "three", "empty", "large" })
        {
            for (bool compressed : { true, false })
            {
                for (size_t piece : pieces)
                {
                    // Wrapped in std::string because comparing two const char* values would
                    // compare addresses, not text.
                    if (std::string(fixture) == "large" && piece < 4096)
                        continue;
                    cases.push_back({ fixture, compressed, piece });
                }
            }
        }
        return cases;
    }
}

class FileStreamRoundTrip : public StreamsTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

// Takes one archive through its whole life: feed, finish, compare each file with its input, then
// destroy the stream and look for leftovers.
TEST_P(FileStreamRoundTrip, FilesInMemoryMatchTheInputsAndGoWithTheStream)
{
    const RoundTripCase& param = GetParam();
    const Fixture& fixture = GetFixture(param.fixture);
    const std::vector<uint8_t>& bytes = GetStreamBytes(param.fixture, param.compressed);
    // Size of the decoded area, whichever form is fed. GetProcessedSize is compared with it below,
    // so for LZMA input it has to count decoded bytes, not received ones.
    const uint64_t dataAreaSize = BuildArchiveDataArea(fixture.files).size();

    std::unique_ptr<FileStream> stream = MakeMemoryStream(param.compressed, dataAreaSize);
    // With the true checksum set, the empty error after Finish also shows that the CRC computed
    // while streaming came out right.
    stream->SetExpectedCrc(ArchiveContentCrc(fixture.files));
    for (size_t offset = 0; offset < bytes.size(); offset += param.pieceSize)
    {
        stream->Feed(bytes.data() + offset, std::min(param.pieceSize, bytes.size() - offset));
        // A directory still arriving is no error.
        ASSERT_EQ("", stream->GetError()) << "after " << offset;
    }
    stream->Finish();
    ASSERT_EQ("", stream->GetError());
    EXPECT_EQ(dataAreaSize, stream->GetProcessedSize());

    // Folder and directory are held as copies because the paths are still needed after
    // stream.reset().
    const std::string folder = stream->GetFolder();
    const std::vector<FileStreamEntry> directory = stream->GetDirectory();
    ASSERT_EQ(fixture.files.size(), directory.size());
    for (size_t i = 0; i < directory.size(); ++i)
    {
        EXPECT_EQ(AppendPathName(folder, fixture.files[i].name), directory[i].writtenPath);
        // Compared inside EXPECT_TRUE so that a mismatch reports the file name rather than dumping
        // up to 5 MB of bytes.
        EXPECT_TRUE(ReadEngineFile(directory[i].writtenPath) == fixture.files[i].contents) << fixture.files[i].name;
    }

    stream.reset();
    EXPECT_FALSE(EnginePathExists(folder));
    for (const FileStreamEntry& entry : directory)
        EXPECT_FALSE(EnginePathExists(entry.writtenPath));
}

INSTANTIATE_TEST_SUITE_P(Pieces, FileStreamRoundTrip, ::testing::ValuesIn(RoundTripCases()), CaseName);

class FileStreamTest : public StreamsTest
{
};

// Both streams are alive at once, so the second cannot have the folder named after the first file
// and falls back to a numbered one. Neither is finished: the folder is chosen and the contents are
// readable as soon as the bytes have been fed.
TEST_F(FileStreamTest, AStableFirstNameGivesItsFolderAndASecondArchiveANumberedOne)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("one", true);
    CompressedFileStreamMemory first;
    first.Feed(bytes.data(), bytes.size());
    CompressedFileStreamMemory second;
    second.Feed(bytes.data(), bytes.size());
    EXPECT_EQ("mem:/CAB-1234", first.GetFolder());
    EXPECT_EQ("mem:/OrvixWebStream-1", second.GetFolder());
    EXPECT_TRUE(ReadEngineFile("mem:/OrvixWebStream-1/CAB-1234") == GetFixture("one").files[0].contents);
}

// The cut falls between the five property bytes and the eight size bytes of the 13-byte LZMA
// header, so the stream has to keep the first part until the next Feed.
TEST_F(FileStreamTest, AHeaderSplitAfterFiveBytesDecodes)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("three", true);
    CompressedFileStreamMemory stream;
    stream.Feed(bytes.data(), 5);
    EXPECT_EQ("", stream.GetError());
    stream.Feed(bytes.data() + 5, bytes.size() - 5);
    stream.Finish();
    EXPECT_EQ("", stream.GetError());
    EXPECT_TRUE(ReadEngineFile(stream.GetFolder() + "/tail.resS") == GetFixture("three").files[2].contents);
}

// Half of the roughly 141,000 bytes ends inside the 140,000-byte second file: level0 is already
// complete, shared.assets is partly written and tail.resS has not begun.
TEST_F(FileStreamTest, AbortingMidFileLeavesNothingOnceDestroyed)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("three", false);
    std::string folder;
    {
        UncompressedFileStream stream;
        stream.SetExpectedSize(bytes.size());
        stream.Feed(bytes.data(), bytes.size() / 2);
        folder = stream.GetFolder();
        ASSERT_TRUE(EnginePathExists(folder + "/level0"));
        stream.Abort();
        // Bytes fed after Abort must be ignored; otherwise this second half would complete the
        // archive and create tail.resS.
        stream.Feed(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
        EXPECT_FALSE(EnginePathExists(folder + "/tail.resS"));
    }
    // The folder goes with the stream's destruction at the end of the inner scope, which is why
    // its path was copied out.
    EXPECT_FALSE(EnginePathExists(folder));
}

TEST_F(FileStreamTest, ExpectedCrcIsCheckedAndZeroIsNot)
{
    const std::vector<WebArchiveFile>& files = GetFixture("three").files;
    const std::vector<uint8_t>& bytes = GetStreamBytes("three", true);
    const uint32_t crc = ArchiveContentCrc(files);

    CompressedFileStreamMemory wrong;
    wrong.SetExpectedCrc(1);
    wrong.Feed(bytes.data(), bytes.size());
    wrong.Finish();
    char expected[200];
    // Both checksums appear in hexadecimal without a prefix. The text is built from the real
    // checksum, so it follows any change to the fixture.
    std::snprintf(expected, sizeof(expected),
        "CRC Mismatch. Provided 1, calculated %x from downloaded data. Will not load AssetBundle", crc);
    EXPECT_EQ(expected, wrong.GetError());

    // SetExpectedCrc is never called here, so the same bytes have to finish without a complaint.
    CompressedFileStreamMemory unchecked;
    unchecked.Feed(bytes.data(), bytes.size());
    unchecked.Finish();
    EXPECT_EQ("", unchecked.GetError());
}

TEST_F(FileStreamTest, LzmaHeaderErrorsCarryTheirValues)
{
    std::vector<uint8_t> bytes = GetStreamBytes("one", true);

    CompressedFileStreamMemory shortHeader;
    // Twelve bytes are one short of a header. More could still arrive, so this becomes an error at
    // Finish and not during Feed.
    shortHeader.Feed(bytes.data(), 12);
    EXPECT_EQ("", shortHeader.GetError());
    shortHeader.Finish();
    EXPECT_EQ("Invalid Orvix Web File (LZMA header to short, got 12, needed 13).", shortHeader.GetError());

    struct Case
    {
        std::vector<uint8_t> header;
        const char* error;
    };
    const Case cases[] = {
        { { 0xe1, 0x00, 0x00, 0x80, 0x00 }, "Invalid Orvix Web File (Couldn't Decode LZMA Header, Error 4, props: e100008000)" },
        // A 128 MB dictionary would be allocated from a hostile header.
        { { 0x5d, 0x00, 0x00, 0x00, 0x08 }, "Invalid Orvix Web File (Couldn't Decode LZMA Header, Error 4, props: 5d00000008)" },
    };
    // Overwrites only the five property bytes and leaves the size field and payload intact, so the
    // refusal can come from nothing else. The message repeats those bytes in hex, and no folder
    // may have been chosen by then.
    for (const Case& test : cases)
    {
        std::vector<uint8_t> changed = bytes;
        std::copy(test.header.begin(), test.header.end(), changed.begin());
        CompressedFileStreamMemory stream;
        stream.Feed(changed.data(), changed.size());
        EXPECT_EQ(test.error, stream.GetError());
        EXPECT_EQ("", stream.GetFolder());
    }

    // Sizes of 4 GB and more, the unknown size of all ones among them, are refused.
    for (uint8_t high : { uint8_t(0x01), uint8_t(0xff) })
    {
        std::vector<uint8_t> changed = bytes;
        // Bytes 5 to 12 hold the decoded size in little-endian order, so 9 to 12 are its upper
        // half and any nonzero value there means at least 4 GB. The properties stay valid, hence
        // the unchanged props in the message.
        for (int i = 9; i < 13; ++i)
            changed[size_t(i)] = high;
        CompressedFileStreamMemory stream;
        stream.Feed(changed.data(), changed.size());
        EXPECT_EQ("Invalid Orvix Web File (Couldn't Decode LZMA Header, Error 4, props: 5d00008000)", stream.GetError());
    }

    // Byte 13 is the first after the header. LZMA range coder data has to begin with a zero byte,
    // so 0xff passes the header check and then fails in decoding.
    std::vector<uint8_t> damaged = bytes;
    damaged[13] = 0xff;
    CompressedFileStreamMemory stream;
    stream.Feed(damaged.data(), damaged.size());
    EXPECT_EQ("Invalid Orvix Web File (Decompression Failure).", stream.GetError());
}

namespace
{
    // One directory record as written, with no checks. In the refusal test below an offset of 0 is
    // a placeholder that is replaced before the area is built.
    struct RawEntry
    {
        std::string name;
        uint32_t offset;
        uint32_t size;
    };

    // Most significant byte first: 0x01020304 is appended as 01 02 03 04. The shift must stay
    // signed, or the loop condition would never turn false.
    void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    // A data area with a hand-made directory and `contentBytes` bytes after it.
    std::vector<uint8_t> RawDataArea(uint32_t count, const std::vector<RawEntry>& entries, size_t contentBytes)
    {
        // The count is written as given and not taken from entries.size(), so a test can announce
        // more entries than follow. Each record is the name, a zero byte, then offset and size.
        std::vector<uint8_t> area;
        AppendBigEndian(area, count);
        for (const RawEntry& entry : entries)
        {
            area.insert(area.end(), entry.name.begin(), entry.name.end());
            area.push_back(0);
            AppendBigEndian(area, entry.offset);
            AppendBigEndian(area, entry.size);
        }
        const std::vector<uint8_t> contents = PatternBytes(contentBytes, 9);
        area.insert(area.end(), contents.begin(), contents.end());
        return area;
    }
}

// Each case breaks one rule and runs in both stored and LZMA form, since the directory check has
// to hold whichever way the bytes arrive.
TEST_F(FileStreamTest, DirectoriesThatWouldEscapeOverlapOrOverflowFailAndWriteNothing)
{
    // Offsets are counted from the start of the data area; one entry "a" makes a 15-byte directory.
    struct Case
    {
        const char* what;
        uint32_t count;
        std::vector<RawEntry> entries;
    };
    const Case cases[] = {
        { "parent component", 1, { { "../../x", 0, 4 } } },
        { "parent inside", 1, { { "a/../../x", 0, 4 } } },
        { "absolute", 1, { { "/etc/x", 0, 4 } } },
        { "reserved lock", 1, { { "__lock", 0, 4 } } },
        { "reserved info", 1, { { "__INFO", 0, 4 } } },
        { "duplicate", 2, { { "a", 0, 4 }, { "a", 0, 4 } } },
        { "overlap", 2, { { "a", 0, 8 }, { "b", 0, 8 } } },
        { "wrapping end", 1, { { "a", 0xFFFFFFF0u, 0x20 } } },
        { "past the end", 1, { { "a", 0, 1000 } } },
        { "inside the directory", 1, { { "a", 2, 4 } } },
    };
    for (const Case& test : cases)
    {
        for (bool stored : { true, false })
        {
            std::vector<RawEntry> entries = test.entries;
            // Four bytes for the count, then per entry the name plus 9: its zero byte and two
            // 4-byte numbers. One entry "a" gives 4 + 1 + 9 = 14.
            uint32_t directoryBytes = 4;
            for (const RawEntry& entry : entries)
                directoryBytes += uint32_t(entry.name.size()) + 9;
            // Offsets 0 stand for "right after the directory", laid out one after another.
            uint32_t next = directoryBytes;
            for (RawEntry& entry : entries)
            {
                // For "duplicate" the directory takes 4 + 10 + 10 = 24 bytes, so the entries land
                // at 24 and 28 and only the repeated name is wrong. In "overlap" next stands still
                // and both start at 24. Nonzero offsets pass unchanged: 0xFFFFFFF0 + 0x20 wraps to
                // 0x10 in 32 bits, which would look as if it lay within the area.
                if (entry.offset == 0)
                    entry.offset = next;
                if (std::string(test.what) != "overlap")
                    next += entry.size;
            }
            const std::vector<uint8_t> area = RawDataArea(test.count, entries, 16);
            const std::vector<uint8_t> bytes = stored ? area : [&] {
                std::vector<uint8_t> packed;
                EXPECT_TRUE(CompressArchiveDataArea(area, packed));
                return packed;
            }();
            std::unique_ptr<FileStream> stream = MakeMemoryStream(!stored, area.size());
            // Pieces of 3 bytes split the count, names and numbers across calls. Feeding goes on
            // after the refusal, so the error must also survive later bytes.
            FeedInPieces(*stream, bytes, 3);
            EXPECT_EQ("Invalid Orvix Web File (Can't read Directory).", stream->GetError()) << test.what;
            // An empty folder name and no numbered folder show that the directory is checked as a
            // whole before anything is created.
            EXPECT_EQ("", stream->GetFolder()) << test.what;
            EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/OrvixWebStream-1")) << test.what;
        }
    }
}

TEST_F(FileStreamTest, ACountThatCannotFitFailsAtOnceAndForGood)
{
    // Four billion entries would keep the whole download in memory while waiting for them.
    std::vector<uint8_t> area = RawDataArea(0xFFFFFFFFu, {}, 64 * 1024);
    UncompressedFileStream stream;
    stream.SetExpectedSize(area.size());
    // Only the count has arrived, yet the expected size of 65,540 bytes already rules out that
    // many entries, so the error may not wait for more data.
    stream.Feed(area.data(), 4);
    EXPECT_EQ("Invalid Orvix Web File (Can't read Directory).", stream.GetError());
    stream.Feed(area.data() + 4, area.size() - 4);
    EXPECT_EQ("Invalid Orvix Web File (Can't read Directory).", stream.GetError());
}

TEST_F(FileStreamTest, StoredBytesPastTheExpectedSizeAreDropped)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("one", false);
    UncompressedFileStream stream;
    stream.SetExpectedSize(bytes.size());
    stream.Feed(bytes.data(), bytes.size());
    // The first surplus piece comes before the processed size is noted and the second after it, so
    // the comparison shows that surplus bytes no longer move the count. The file must still equal
    // its input.
    stream.Feed(bytes.data(), 10);
    const uint64_t processed = stream.GetProcessedSize();
    stream.Feed(bytes.data(), 10);
    EXPECT_EQ(processed, stream.GetProcessedSize());
    stream.Finish();
    EXPECT_TRUE(ReadEngineFile(stream.GetFolder() + "/CAB-1234") == GetFixture("one").files[0].contents);
}

TEST_F(FileStreamTest, ConsecutiveArchivesShareOneDictionaryBlockAndSimultaneousOnesDoNot)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("three", true);
    // Drops a block left by an earlier test, so that the first stream below has to allocate one.
    // The counter itself keeps running, hence the comparisons relative to before.
    CleanupSharedDictionaryBuffer();
    const uint32_t before = GetDictionaryBlockAllocationCount();
    // Each stream is destroyed at the end of its pass and gives the block back, so three archives
    // cost one allocation.
    for (int i = 0; i < 3; ++i)
    {
        CompressedFileStreamMemory stream;
        stream.Feed(bytes.data(), bytes.size());
        stream.Finish();
        ASSERT_EQ("", stream.GetError());
    }
    EXPECT_EQ(before + 1, GetDictionaryBlockAllocationCount());

    CompressedFileStreamMemory first;
    CompressedFileStreamMemory second;
    // Halves are interleaved so that both decoders are midway at once. With a common dictionary,
    // each would overwrite the history the other still refers to. One stream reuses the kept block
    // and the other allocates, which makes before + 2.
    first.Feed(bytes.data(), bytes.size() / 2);
    second.Feed(bytes.data(), bytes.size() / 2);
    first.Feed(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
    second.Feed(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
    first.Finish();
    second.Finish();
    EXPECT_EQ("", first.GetError());
    EXPECT_EQ("", second.GetError());
    EXPECT_EQ(before + 2, GetDictionaryBlockAllocationCount());
}

TEST_F(FileStreamTest, AnAreaThatEndsInsideItsDirectoryFailsAtFinish)
{
    const std::vector<uint8_t>& bytes = GetStreamBytes("three", false);
    UncompressedFileStream stream;
    stream.SetExpectedSize(bytes.size());
    // Twenty bytes cover the count (4), the whole level0 record (6 + 9 = 15) and the first byte of
    // the next name. That is merely incomplete while feeding and becomes an error at Finish, with
    // no folder chosen.
    stream.Feed(bytes.data(), 20);
    EXPECT_EQ("", stream.GetError());
    stream.Finish();
    EXPECT_EQ("Invalid Orvix Web File (Can't read Directory).", stream.GetError());
    EXPECT_EQ("", stream.GetFolder());
}
