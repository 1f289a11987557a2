// Tests of the cached reader: block crossings, whole-block reads, the range bounds and failed blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Transfer/CacheReaderBase.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Matched as a substring, since the logged message also names the source in front of this
    // text.
    const char* const kCachedCorrupted = "is corrupted! Remove it and launch orvix again!";

    // Counts messages, not occurrences, so a message holding the text twice still adds one. The
    // tests compare the result with 1 to show that a range reports its first failure and stays
    // quiet afterwards.
    size_t CountCachedMessages(const LogCapture& log, const char* text)
    {
        size_t count = 0;
        for (const std::string& message : log.Messages())
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // A source that records what is asked of it and can fail one block or every direct read. A
    // failed block's buffer holds garbage, which must never reach the reader's caller.
    class ScriptedCacher : public CacheReaderBase
    {
    public:
        // The garbage is one full block long, so a failed lock can hand out a range that looks
        // like a normal block.
        ScriptedCacher(std::vector<uint8_t> bytes, size_t blockSize) : m_Bytes(std::move(bytes)), m_BlockSize(blockSize), m_Garbage(blockSize, 0xCC) {}

        bool DirectRead(void* destination, uint64_t position, uint64_t size) override
        {
            // Recorded before the checks below, so a refused read shows up in the list as well.
            directReads.push_back({ position, size });
            if (failDirectReads || position + size > m_Bytes.size())
            {
                // The whole destination is overwritten, so a caller that ignored the result would
                // end up with 0xCC where the tests expect zeros.
                std::memset(destination, 0xCC, size);
                return false;
            }
            std::memcpy(destination, m_Bytes.data() + position, size);
            return true;
        }
        bool LockCacheBlock(int64_t block, const uint8_t*& outStart, const uint8_t*& outEnd) override
        {
            // A failed lock is counted too.
            ++locks;
            if (block == failBlock)
            {
                outStart = m_Garbage.data();
                outEnd = m_Garbage.data() + m_Garbage.size();
                return false;
            }
            const uint64_t begin = static_cast<uint64_t>(block) * m_BlockSize;
            // The last block can be short: 100 bytes in blocks of 16 make block 6 run from 96 to
            // 100.
            const uint64_t end = std::min<uint64_t>(begin + m_BlockSize, m_Bytes.size());
            outStart = m_Bytes.data() + std::min<uint64_t>(begin, m_Bytes.size());
            outEnd = m_Bytes.data() + std::max(begin, end);
            return true;
        }
        // There is nothing to release, because the locked pointers lead into vectors this object
        // owns; the count is there to be compared with the locks.
        void UnlockCacheBlock(int64_t) override { ++unlocks; }
        size_t GetBlockSize() const override { return m_BlockSize; }
        const char* GetSourceName() const override { return "scripted"; }
        uint64_t GetLength() const override { return m_Bytes.size(); }
        // Null although the bytes sit in one vector, so no caller can get at them without going
        // through the calls counted above.
        const void* GetAddressOfMemory() override { return nullptr; }

        struct Range
        {
            uint64_t position;
            uint64_t size;
        };
        // In call order, refused reads included.
        std::vector<Range> directReads;
        int locks = 0;
        int unlocks = 0;
        // Blocks count from 0, so -1 matches none of them.
        int64_t failBlock = -1;
        bool failDirectReads = false;

    private:
        std::vector<uint8_t> m_Bytes;
        size_t m_BlockSize;
        // Kept as a member so that the pointers from a failed lock stay valid after LockCacheBlock
        // returns.
        std::vector<uint8_t> m_Garbage;
    };

    // The range [start, start + size) has to stay within the 2000 source bytes, because the test
    // expects no range error.
    struct SequenceCase
    {
        size_t blockSize;
        uint64_t start;
        uint64_t size;
    };

    class CachedReaderSequenceTest : public testing::TestWithParam<SequenceCase> {};

    // Reads of mixed sizes, small and larger than a block, starting anywhere, must give exactly the
    // source's bytes in order and end exactly at the range's end.
    TEST_P(CachedReaderSequenceTest, MixedReadsReturnTheSourceBytesInOrder)
    {
        const SequenceCase c = GetParam();
        const std::vector<uint8_t> source = PatternBytes(2000, 3);
        ByteBlocks blocks(source, c.blockSize);
        LogCapture log;
        CachedReader reader;
        reader.InitRead(blocks.Cacher(), c.start, c.size);

        // One round adds up to 795 bytes, so a range of 2000 takes two full rounds and part of a
        // third. The sizes lie on both sides of most block sizes below, which mixes reads inside a
        // block with reads over several.
        const size_t chunks[] = { 1, 3, 7, 64, 200, 5, 2, 513 };
        std::vector<uint8_t> read;
        for (size_t i = 0; read.size() < c.size; ++i)
        {
            // The last piece is cut so that the total lands exactly on the range's end: for 2000
            // bytes, 1872 are read when the third 513 comes up, and it becomes 128.
            const size_t chunk = std::min<size_t>(chunks[i % 8], c.size - read.size());
            // A byte the reader left unwritten would stay 0xEE instead of passing for a plausible
            // zero.
            std::vector<uint8_t> piece(chunk, 0xEE);
            reader.Read(piece.data(), chunk);
            read.insert(read.end(), piece.begin(), piece.end());
        }
        EXPECT_FALSE(reader.IsOutOfBounds());
        // The result is a position in the source, not a count: a start of 5 and a size of 1900
        // give 1905.
        EXPECT_EQ(reader.End(), c.start + c.size);
        EXPECT_TRUE(std::equal(read.begin(), read.end(), source.begin() + static_cast<ptrdiff_t>(c.start)));
        EXPECT_TRUE(log.Messages().empty());
    }

    // The ranges start and end at, before and after block borders. { 256, 0, 256 } fills exactly
    // one block, { 256, 255, 2 } takes one byte from either side of a border, a block size of 7
    // puts the borders at odd positions, and with 4096 the whole source fits in one short block.
    INSTANTIATE_TEST_SUITE_P(BlockSizesAndRanges, CachedReaderSequenceTest,
        testing::Values(SequenceCase{ 16, 0, 2000 }, SequenceCase{ 16, 5, 1900 }, SequenceCase{ 7, 3, 1500 },
            SequenceCase{ 64, 100, 1000 }, SequenceCase{ 256, 0, 256 }, SequenceCase{ 256, 255, 2 }, SequenceCase{ 4096, 10, 1990 }));

    TEST(CachedReader, ReadPastTheRangeIsReportedOnceAndYieldsZeros)
    {
        const std::vector<uint8_t> source = PatternBytes(256);
        ByteBlocks blocks(source, 64);
        LogCapture log;
        CachedReader reader;
        // The range ends inside the first block, which is clipped so the next read is caught.
        reader.InitRead(blocks.Cacher(), 10, 20);
        uint8_t inside[20];
        reader.Read(inside, sizeof inside);
        EXPECT_EQ(0, std::memcmp(inside, source.data() + 10, sizeof inside));
        EXPECT_FALSE(reader.IsOutOfBounds());

        // Set to ones, so the zeros expected below must have been written by the reader. The bytes
        // at 30 exist in the locked block, and the range's end alone keeps them out.
        uint8_t past[4] = { 1, 1, 1, 1 };
        reader.Read(past, sizeof past);
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(std::vector<uint8_t>(past, past + 4), std::vector<uint8_t>(4, 0));
        uint32_t later = 7;
        // Position 200 exists in the source but lies outside [10, 30). This read, the skip and the
        // read after it all come after the first error and must not add a message.
        reader.ReadAt(later, 200);
        reader.Skip(1000);
        reader.Read(&later, sizeof later);
        EXPECT_EQ(later, 0u);
        EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
        EXPECT_TRUE(log.Contains("The file 'none' is corrupted!"));
        // The failed read at 200 and the skip of 1000 leave no trace: the result is 30, where the
        // last good read stopped.
        EXPECT_EQ(reader.End(), 30u);
    }

    TEST(CachedReader, ReadsBeforeTheRangeOrPastTheSourceAreCaught)
    {
        const std::vector<uint8_t> source = PatternBytes(100);
        struct Case
        {
            uint64_t start;
            uint64_t size;
            uint64_t readAt;
        };
        // Before the start within the current block; past a range that claims more than the source.
        const Case cases[] = { { 40, 20, 39 }, { 90, 50, 98 } };
        for (const Case& c : cases)
        {
            // Source, log and reader are new for each case, so the single message counted below
            // belongs to that case.
            ByteBlocks blocks(source, 64);
            LogCapture log;
            CachedReader reader;
            reader.InitRead(blocks.Cacher(), c.start, c.size);
            uint32_t value = 0xFFFFFFFF;
            reader.ReadAt(value, c.readAt);
            EXPECT_EQ(value, 0u) << "read at " << c.readAt;
            EXPECT_TRUE(reader.IsOutOfBounds());
            EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
        }
    }

    TEST(CachedReader, ExactFitStaysInTheBlockAndOneByteMoreCrosses)
    {
        ScriptedCacher cacher(PatternBytes(64), 16);
        CachedReader reader;
        reader.InitRead(cacher, 0, 64);
        // InitRead locks the block of the start position at once, before anything is read.
        EXPECT_EQ(cacher.locks, 1);
        uint8_t first[16];
        reader.Read(first, 16);
        // The read ends exactly at the block's end, and the next block is not locked until a byte
        // of it is needed.
        EXPECT_EQ(cacher.locks, 1);
        EXPECT_EQ(reader.GetPosition(), 16u);

        uint8_t crossing[2];
        // Steps back one byte and reads two: byte 15 from block 0, which is still locked, and byte
        // 16 from block 1. That costs one more lock, not two.
        reader.ReadAt(crossing, 15);
        EXPECT_EQ(cacher.locks, 2);
        EXPECT_EQ(crossing[0], PatternBytes(64)[15]);
        EXPECT_EQ(crossing[1], PatternBytes(64)[16]);
        // ReadAt moves the position too, to the end of what it read: 15 + 2.
        EXPECT_EQ(reader.GetPosition(), 17u);
    }

    TEST(CachedReader, LongReadGoesThroughTheCacheThenWholeBlocksThenTheCache)
    {
        const std::vector<uint8_t> source = PatternBytes(128);
        ScriptedCacher cacher(source, 16);
        CachedReader reader;
        reader.InitRead(cacher, 0, 128);
        // Starts the read in the middle of block 0, so there is a partial block to finish before
        // whole blocks can be taken.
        reader.Skip(8);
        std::vector<uint8_t> bytes(50);
        reader.Read(bytes.data(), bytes.size());
        // [8, 16) from block 0, [16, 48) straight from the source, [48, 58) from block 3.
        ASSERT_EQ(cacher.directReads.size(), 1u);
        EXPECT_EQ(cacher.directReads[0].position, 16u);
        EXPECT_EQ(cacher.directReads[0].size, 32u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), source.begin() + 8));
        EXPECT_EQ(reader.GetPosition(), 58u);
    }

    TEST(CachedReader, FailedSourceReadsAreReportedAndNeverTakenAsData)
    {
        const std::vector<uint8_t> source = PatternBytes(128);
        {
            ScriptedCacher cacher(source, 16);
            // InitRead locks block 0, which succeeds; the failure comes when the read crosses into
            // block 1.
            cacher.failBlock = 1;
            LogCapture log;
            CachedReader reader;
            reader.InitRead(cacher, 0, 128);
            uint8_t bytes[8];
            // Eight bytes from 12: four end block 0 and four would come from the failing block.
            reader.ReadAt(bytes, 12);
            EXPECT_TRUE(reader.IsOutOfBounds());
            // The part from block 0 is real; nothing of the failed block's garbage comes through.
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 12, 4));
            EXPECT_EQ(std::vector<uint8_t>(bytes + 4, bytes + 8), std::vector<uint8_t>(4, 0));
            uint32_t later = 1;
            reader.Read(&later, 4);
            EXPECT_EQ(later, 0u);
            EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
        }
        {
            ScriptedCacher cacher(source, 16);
            cacher.failDirectReads = true;
            LogCapture log;
            CachedReader reader;
            reader.InitRead(cacher, 0, 128);
            // 0x11 differs from both the 0xCC of a failed read and the expected zero, so either
            // kind of leftover would be seen.
            std::vector<uint8_t> bytes(64, 0x11);
            reader.Read(bytes.data(), bytes.size());
            EXPECT_TRUE(reader.IsOutOfBounds());
            // Unlike the crossing read above, which keeps its first four bytes, this one must come
            // out as zeros over its full length.
            EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
            EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
        }
    }

    TEST(CachedReader, AlignSkipAndCountChecksFollowTheRange)
    {
        const std::vector<uint8_t> source = PatternBytes(100);
        ByteBlocks blocks(source, 16);
        CachedReader reader;
        reader.InitRead(blocks.Cacher(), 1, 99);
        // Alignment follows the position in the source, not the offset in the range: from 1 it
        // goes to 4, where counting from the range's start would give 5.
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), 4u);
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), 4u);
        // 4 + 29 is 33, which aligns to 36.
        reader.Skip(29);
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), 36u);
        EXPECT_EQ(reader.ReadByte(), source[36]);
        // ReadByte moved the position to 37, and the range ends at 100.
        EXPECT_EQ(reader.GetRemaining(), 63u);
        // An exact fit passes: 37 + 63 is the range's end.
        EXPECT_TRUE(reader.CheckRemaining(37, 63));

        LogCapture log;
        // 37 + 64 is 101, one past the end. The check itself puts the reader out of bounds and
        // logs the error, though nothing was read.
        EXPECT_FALSE(reader.CheckRemaining(37, 64));
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
        // Byte 37 lies inside the range, but after the failed check the reader gives zeros.
        EXPECT_EQ(reader.ReadByte(), 0);
    }

    // A reader that keeps its block between ranges starts the next range in that block without
    // asking the source again, yet holds each range to its own bounds: a range that ends early in the
    // kept block is clipped, one that ends later is not, and a range that went out of bounds lets its
    // block go. Every lock is released in the end.
    TEST(CachedReader, RangesStartedInTheKeptBlockKeepTheirOwnBounds)
    {
        const std::vector<uint8_t> source = PatternBytes(256);
        ScriptedCacher cacher(source, 64);
        LogCapture log;
        {
            // The inner scope destroys the reader while the cacher still lives, so the last unlock
            // can be counted after it.
            CachedReader reader;
            uint8_t bytes[48];
            reader.InitRead(cacher, 10, 20);
            reader.Read(bytes, 20);
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 10, 20));
            EXPECT_EQ(reader.EndKeepingBlock(), 30u);

            // Longer than the last range's clip, and on into the next block.
            reader.InitRead(cacher, 30, 48);
            EXPECT_EQ(cacher.locks, 1);
            // 34 bytes come from the kept block 0, up to 64, and 14 from block 1, which is the
            // second lock.
            reader.Read(bytes, 48);
            EXPECT_FALSE(reader.IsOutOfBounds());
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 30, 48));
            EXPECT_EQ(reader.EndKeepingBlock(), 78u);
            EXPECT_EQ(cacher.locks, 2);

            // Back in the kept block 1, with a range that ends before it does.
            reader.InitRead(cacher, 81, 8);
            EXPECT_EQ(cacher.locks, 2);
            reader.Align();
            EXPECT_EQ(reader.GetPosition(), 84u);
            uint32_t value = 0;
            reader.Read(&value, 4);
            EXPECT_EQ(0, std::memcmp(&value, source.data() + 84, 4));
            // [88, 92) has one byte inside the range, yet the whole value must be zero.
            reader.Read(&value, 4);
            EXPECT_EQ(value, 0u) << "the range ends at 89";
            EXPECT_TRUE(reader.IsOutOfBounds());
            EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
            // The position stays where the last good read ended, at 88, and is neither the range's
            // end at 89 nor the 92 asked for.
            EXPECT_EQ(reader.EndKeepingBlock(), 88u);
            EXPECT_EQ(cacher.unlocks, cacher.locks) << "a range that went out of bounds keeps no block";

            // A new range in the same block locks it afresh and reads normally again.
            reader.InitRead(cacher, 89, 10);
            EXPECT_EQ(cacher.locks, 3);
            reader.Read(bytes, 10);
            EXPECT_FALSE(reader.IsOutOfBounds());
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 89, 10));
            EXPECT_EQ(reader.EndKeepingBlock(), 99u);

            // The first byte past the kept block belongs to the next one.
            reader.InitRead(cacher, 128, 4);
            EXPECT_EQ(cacher.locks, 4);
            reader.Read(bytes, 4);
            EXPECT_FALSE(reader.IsOutOfBounds());
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 128, 4));
            EXPECT_EQ(reader.EndKeepingBlock(), 132u);

            // Earlier in the file: a block change like any other.
            reader.InitRead(cacher, 2, 4);
            EXPECT_EQ(cacher.locks, 5);
            reader.Read(bytes, 4);
            EXPECT_EQ(0, std::memcmp(bytes, source.data() + 2, 4));
            EXPECT_EQ(reader.EndKeepingBlock(), 6u);
            // The one lock still open is the block kept by the call above.
            EXPECT_EQ(cacher.unlocks, cacher.locks - 1);
        }
        EXPECT_EQ(cacher.unlocks, cacher.locks) << "destroying the reader lets the kept block go";
        // Six ranges were read and one went out of bounds, so one message is left in total.
        EXPECT_EQ(CountCachedMessages(log, kCachedCorrupted), 1u);
    }

    TEST(ReadThroughBlocks, CopiesAcrossShortBlocksAndRefusesRangesPastTheEnd)
    {
        const std::vector<uint8_t> source = PatternBytes(300);
        ByteBlocks blocks(source, 256);
        uint8_t lastBlock[44];
        // Blocks of 256 leave 44 bytes for block 1, so this read covers exactly the short last
        // block.
        EXPECT_TRUE(ReadThroughBlocks(blocks.Cacher(), lastBlock, 256, 44));
        EXPECT_EQ(0, std::memcmp(lastBlock, source.data() + 256, 44));

        std::vector<uint8_t> spanning(100);
        // [200, 300) takes 56 bytes from block 0 and 44 from block 1.
        EXPECT_TRUE(blocks.Cacher().DirectRead(spanning.data(), 200, 100));
        EXPECT_TRUE(std::equal(spanning.begin(), spanning.end(), source.begin() + 200));

        LogCapture log;
        std::vector<uint8_t> tooFar(10, 0x55);
        // [295, 305) passes the end at 300. It is refused as a whole: the five bytes that exist
        // are not handed out, and the buffer is zeroed.
        EXPECT_FALSE(blocks.Cacher().DirectRead(tooFar.data(), 295, 10));
        EXPECT_EQ(tooFar, std::vector<uint8_t>(10, 0));
        EXPECT_FALSE(log.Messages().empty());
    }
}
