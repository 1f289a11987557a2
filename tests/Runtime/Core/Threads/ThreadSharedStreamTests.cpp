// Tests of the thread-shared command stream: blocks larger than the ring, wrapping windows on both
// sides, waiting for room, growable and fixed buffers, and windows that can never fit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedStream.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Produces repeatable bytes: the same size and seed give the same data, so writer and reader
    // can each compute a block on their own without sharing it between threads.
    std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
    {
        std::vector<uint8_t> bytes(size);
        // The added 1 keeps the start state from being zero for seed 0.
        uint32_t state = seed * 2654435761u + 1;
        for (size_t i = 0; i < size; ++i)
        {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte, because the low bits of this kind of generator repeat after very
            // short periods.
            bytes[i] = uint8_t(state >> 24);
        }
        return bytes;
    }

    // The arguments of one WriteData call. The reader has to pass the same three values, since it
    // works out the positions of the chunks from them.
    struct BlockPlan
    {
        size_t length;
        size_t alignment;
        size_t chunkSize;
    };
}

TEST(ThreadSharedStreamTests, FortyKilobytesPassThroughAnEightKilobyteRing)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 8192);
    // The capacity is half of the ring's 8192 bytes. Used as the chunk size below, it splits the
    // 40000 bytes into ten chunks: nine of 4096 and one of 3136.
    ASSERT_EQ(stream.GetCapacity(), 4096u);
    const std::vector<uint8_t> data = Pattern(40000, 1);
    std::vector<uint8_t> received(data.size(), 0);

    // The block is almost five times the ring's size, so neither call can finish alone. Writer and
    // reader have to run at the same time, each making room or data for the other.
    std::thread writer([&] { EXPECT_TRUE(stream.WriteData(data.data(), data.size(), 4, stream.GetCapacity())); });
    std::thread reader([&] { EXPECT_TRUE(stream.ReadData(received.data(), received.size(), 4, stream.GetCapacity())); });
    writer.join();
    reader.join();

    EXPECT_EQ(received, data);
    // Equal positions mean that the reader released everything the writer published, padding
    // included.
    EXPECT_EQ(stream.GetPublishedReadPosition(), stream.GetPublishedWritePosition());
}

TEST(ThreadSharedStreamTests, MixedBlocksAndValuesStayInStep)
{
    // Sizes, alignments and chunk sizes that make windows land across the ring's end in many ways.
    const BlockPlan plans[] = {
        { 0, 4, 128 }, { 1, 1, 128 }, { 3000, 16, 1000 }, { 999, 64, 512 }, { 5, 8, 3 },
        { 20000, 4, 1024 }, { 33, 2, 32 }, { 1024, 64, 1024 },
    };
    const int kRounds = 40;
    // The ring is smaller than the 3000 and 20000 byte blocks, so those pass only while the reader
    // drains them chunk by chunk.
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 2048);
    // A short spin makes both sides sleep and wake often.
    stream.SetSpinCount(16);

    std::thread writer([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            uint32_t seed = 0;
            for (const BlockPlan& block : plans)
            {
                // The seed is 100 times the round plus the block's index, so the eight blocks of a
                // round differ from each other and from those of other rounds.
                const std::vector<uint8_t> data = Pattern(block.length, uint32_t(round * 100) + seed++);
                ASSERT_TRUE(stream.WriteData(data.data(), data.size(), block.alignment, block.chunkSize));
                // A tag after each block shows whether both sides still agree on the position. It
                // holds the round in the upper half and the already incremented seed in the lower:
                // block 0 of round 2 gives 2 << 32 | 1.
                ASSERT_TRUE(stream.WriteValueType<uint64_t>(uint64_t(round) << 32 | seed));
                stream.WriteSubmitData();
            }
        }
    });

    bool allEqual = true;
    for (int round = 0; round < kRounds; ++round)
    {
        uint32_t seed = 0;
        for (const BlockPlan& block : plans)
        {
            const std::vector<uint8_t> expected = Pattern(block.length, uint32_t(round * 100) + seed++);
            std::vector<uint8_t> received(block.length, 0);
            ASSERT_TRUE(stream.ReadData(received.data(), received.size(), block.alignment, block.chunkSize));
            uint64_t tag = 0;
            ASSERT_TRUE(stream.ReadValueType(tag));
            stream.ReadReleaseData();
            // The seed was incremented above just as on the writer's side, so the tags are built
            // alike. Results are collected in one flag and checked after the join.
            allEqual = allEqual && received == expected && tag == (uint64_t(round) << 32 | seed);
        }
    }
    writer.join();
    EXPECT_TRUE(allEqual);
}

TEST(ThreadSharedStreamTests, SmallCommandsWrapATinyRing)
{
    const uint64_t kCount = 200000;
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 256);
    stream.SetSpinCount(64);
    std::thread writer([&] {
        for (uint64_t i = 0; i < kCount; ++i)
        {
            ASSERT_TRUE(stream.WriteValueType(i));
            // The reader repeats this condition with its own counter; the stream itself doesn't
            // tell which commands follow.
            if (i % 7 == 0)
            {
                // An odd-sized command shifts every later window off the ring's natural boundaries.
                char* bytes = static_cast<char*>(stream.GetWriteDataPointer(13, 1));
                ASSERT_NE(bytes, nullptr);
                // Marks just the first and last byte of the 13, enough to notice a window that is
                // shifted or cut at either end.
                bytes[0] = char(i);
                bytes[12] = char(i >> 8);
            }
            // Publishes in batches, so the reader often finds several commands at once or has to
            // wait for the next batch.
            if (i % 5 == 0)
                stream.WriteSubmitData();
        }
        // The last index, 199999, is not a multiple of 5, so the loop leaves the final commands
        // unpublished. Without this call the reader would wait for them forever.
        stream.WriteSubmitData();
    });
    uint64_t mismatches = 0;
    for (uint64_t i = 0; i < kCount; ++i)
    {
        uint64_t value = 0;
        ASSERT_TRUE(stream.ReadValueType(value));
        mismatches += value != i;
        if (i % 7 == 0)
        {
            const char* bytes = static_cast<const char*>(stream.GetReadDataPointer(13, 1));
            ASSERT_NE(bytes, nullptr);
            // The two comparisons form one condition, so a damaged command counts once.
            mismatches += bytes[0] != char(i) || bytes[12] != char(i >> 8);
        }
        // Releases at a different rhythm from the writer's submits, so the published positions of
        // the two sides move in unequal steps.
        if (i % 3 == 0)
            stream.ReadReleaseData();
    }
    // 199999 is not a multiple of 3 either. The remaining windows have to be released here for the
    // two positions to match below.
    stream.ReadReleaseData();
    writer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(stream.GetPublishedReadPosition(), stream.GetPublishedWritePosition());
    // Absolute positions: far beyond the ring's size after many wraps.
    EXPECT_GT(stream.GetPublishedWritePosition(), uint64_t(kCount) * 8);
}

TEST(ThreadSharedStreamTests, WindowsUpToTheRingSizePassWhereverTheyWrap)
{
    // Windows over half the ring often wrap where less than their size lies in front of the wrap;
    // they must still get their room once the reader has drained the old lap.
    const size_t kSize = 1024;
    // Covers tiny windows, one just over half the ring (513) and the full ring twice in a row, so
    // that windows meet the wrap at many different offsets.
    const size_t sizes[] = { 300, 1000, 700, 1024, 5, 1020, 513, 900, 4, 1024, 1024, 77, 999 };
    const int kRounds = 50;
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, kSize);
    stream.SetSpinCount(32);
    std::thread writer([&] {
        uint32_t seed = 0;
        for (int round = 0; round < kRounds; ++round)
            for (size_t size : sizes)
            {
                const std::vector<uint8_t> data = Pattern(size, seed++);
                void* target = stream.GetWriteDataPointer(size, 4);
                ASSERT_NE(target, nullptr);
                std::memcpy(target, data.data(), size);
                // Each window is submitted before the next is requested. The reader can free only
                // what it can see, so a full-size window would otherwise wait for bytes that are
                // still unpublished.
                stream.WriteSubmitData();
            }
    });
    uint32_t seed = 0;
    size_t mismatches = 0;
    for (int round = 0; round < kRounds; ++round)
        for (size_t size : sizes)
        {
            const std::vector<uint8_t> expected = Pattern(size, seed++);
            const uint8_t* source = static_cast<const uint8_t*>(stream.GetReadDataPointer(size, 4));
            ASSERT_NE(source, nullptr);
            mismatches += std::memcmp(source, expected.data(), size) != 0;
            // Must come after the comparison: once released, the window's memory may be
            // overwritten by the writer.
            stream.ReadReleaseData();
        }
    writer.join();
    EXPECT_EQ(mismatches, 0u);
}

namespace
{
    // Kept outside the test because the notification is a plain function without a user pointer,
    // so it has no other way to reach a counter.
    std::atomic<int> s_WriterSleeps{ 0 };
    void CountWriterSleeps(int32_t sleeping)
    {
        // Counts only calls with the value 1; other values are ignored.
        if (sleeping == 1)
            s_WriterSleeps.fetch_add(1);
    }
}

TEST(ThreadSharedStreamTests, FullRingWindowThenOneByteWrapsAndWaitsForTheReader)
{
    const size_t kSize = 1024;
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, kSize);
    stream.SetSpinCount(8);
    // The counter is static and keeps its value when the test runs again in the same process, so
    // it is reset before the notification is installed.
    s_WriterSleeps.store(0);
    stream.SetWriterSleepNotification(&CountWriterSleeps);

    char* first = static_cast<char*>(stream.GetWriteDataPointer(kSize, 4));
    // The window takes up the entire ring, so it has to start at the buffer's first byte.
    ASSERT_EQ(first, stream.GetBuffer());
    first[0] = 'a';
    first[kSize - 1] = 'z';
    stream.WriteSubmitData();

    std::atomic<bool> secondReserved{ false };
    char* second = nullptr;
    std::thread writer([&] {
        second = static_cast<char*>(stream.GetWriteDataPointer(1, 1));
        // Set only after the reservation has returned, so a true flag means that the writer got
        // its window.
        secondReserved.store(true);
        second[0] = 'b';
        stream.WriteSubmitData();
    });

    // The writer sleeps: the only room it can get is the window the reader still holds.
    while (s_WriterSleeps.load() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(secondReserved.load());

    const char* readFirst = static_cast<const char*>(stream.GetReadDataPointer(kSize, 4));
    ASSERT_EQ(readFirst, stream.GetBuffer());
    EXPECT_EQ(readFirst[0], 'a');
    EXPECT_EQ(readFirst[kSize - 1], 'z');
    // Gives the whole ring back, which is what lets the sleeping writer continue.
    stream.ReadReleaseData();

    const char* readSecond = static_cast<const char*>(stream.GetReadDataPointer(1, 1));
    // The join comes before the check of second, a plain pointer that the writer thread sets.
    writer.join();
    EXPECT_EQ(second, stream.GetBuffer());
    EXPECT_EQ(readSecond, stream.GetBuffer());
    EXPECT_EQ(readSecond[0], 'b');
    // The first window ends exactly at the ring's end, so no bytes are skipped: 1024 + 1 = 1025.
    EXPECT_EQ(stream.GetPublishedWritePosition(), kSize + 1);
}

namespace
{
    // Both fields are atomic because the hook runs on the reader's thread while the test polls
    // them from its own.
    struct IdleRecord
    {
        std::atomic<int> calls{ 0 };
        std::atomic<uint64_t> lastAvailable{ 0 };
    };

    bool RecordIdle(void* userData, uint64_t bytesAvailable)
    {
        IdleRecord& record = *static_cast<IdleRecord*>(userData);
        // Stored before the call count is raised, so whoever sees a count above zero also sees a
        // valid byte count.
        record.lastAvailable.store(bytesAvailable);
        record.calls.fetch_add(1);
        // Returning false leaves the reader in its wait; the test relies on that to complete the
        // window later.
        return false;
    }
}

TEST(ThreadSharedStreamTests, ReaderIdleHookSeesTheBytesAvailableWhileItWaits)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 256);
    IdleRecord record;
    stream.SetReaderIdleHook(&RecordIdle, &record);
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(1));
    stream.WriteSubmitData();

    const void* window = nullptr;
    // Asks for 8 bytes while only the 4 of the first value are published, which forces the reader
    // to wait and call the hook.
    std::thread reader([&] { window = stream.GetReadDataPointer(8, 4); });
    while (record.calls.load() == 0)
        std::this_thread::yield();
    // Four of the eight bytes are there; the reader keeps waiting for the rest.
    EXPECT_EQ(record.lastAvailable.load(), 4u);
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(2));
    stream.WriteSubmitData();
    reader.join();
    // Two separate 4-byte writes serve one 8-byte window that begins at the first value: reads
    // need not follow the boundaries of the writes.
    EXPECT_EQ(window, stream.GetBuffer());
}

// Runs on one thread without blocking, because each window is submitted, read and released before
// the next one is requested.
TEST(ThreadSharedStreamTests, WindowCrossingTheEndStartsAtZeroOnBothSides)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 64);
    char* buffer = stream.GetBuffer();
    EXPECT_EQ(stream.GetWriteDataPointer(40, 4), buffer);
    stream.WriteSubmitData();
    EXPECT_EQ(stream.GetReadDataPointer(40, 4), buffer);
    stream.ReadReleaseData();
    // [40, 80) crosses the end: both sides skip the last 24 bytes and use [0, 40).
    EXPECT_EQ(stream.GetWriteDataPointer(40, 4), buffer);
    stream.WriteSubmitData();
    EXPECT_EQ(stream.GetReadDataPointer(40, 4), buffer);
    stream.ReadReleaseData();
    // Skipped bytes count as written and read: 40 + 24 + 40 = 104. Both sides have to add the same
    // gap or they would lose step.
    EXPECT_EQ(stream.GetPublishedWritePosition(), 104u);
    EXPECT_EQ(stream.GetPublishedReadPosition(), 104u);
}

TEST(ThreadSharedStreamTests, ZeroLengthBlockIsTheLengthWordAlone)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 64);
    // A null pointer is fine here because there are no bytes to copy. The position below moves
    // without a submit call: WriteData publishes by itself.
    ASSERT_TRUE(stream.WriteData(nullptr, 0, 16, 32));
    EXPECT_EQ(stream.GetPublishedWritePosition(), 4u);
    // Starts at 1 so that the zero checked below can only come from the buffer.
    uint32_t word = 1;
    std::memcpy(&word, stream.GetBuffer(), 4);
    EXPECT_EQ(word, 0u);
    ASSERT_TRUE(stream.ReadData(nullptr, 0, 16, 32));
    EXPECT_EQ(stream.GetPublishedReadPosition(), 4u);
}

TEST(ThreadSharedStreamTests, BlockLayoutIsLengthThenPaddedChunksWithMarkers)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 0);
    const std::vector<uint8_t> data = Pattern(10, 3);
    ASSERT_TRUE(stream.WriteData(data.data(), data.size(), 16, 6));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(stream.GetBuffer());
    // Copies the four bytes out instead of casting the pointer, which avoids alignment and
    // aliasing trouble on the byte buffer.
    auto word = [&](size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    };
    // Length at 0; chunk 1 padded to 16 at 16..32, marker at 32; chunk 2 at 48..64, marker at 64.
    EXPECT_EQ(word(0), 10u);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 16, bytes + 22), std::vector<uint8_t>(data.begin(), data.begin() + 6));
    EXPECT_EQ(word(32), uint32_t(StreamCommandBuffer::kBlockMarker));
    // The second chunk has just the remaining 10 - 6 = 4 bytes; the other 12 up to offset 64 are
    // padding and aren't compared.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 48, bytes + 52), std::vector<uint8_t>(data.begin() + 6, data.end()));
    EXPECT_EQ(word(64), uint32_t(StreamCommandBuffer::kBlockMarker));
    // The marker at 64 is the last thing written: 64 + 4 = 68.
    EXPECT_EQ(stream.GetCurrentSize(), 68u);
}

TEST(ThreadSharedStreamTests, GrowableBufferGrowsAndReplaysFromTheStart)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 1000);
    ASSERT_NE(stream.GetWriteDataPointer(1000, 4), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 1000u);
    // 100 bytes past the end grow by the grow size, 10000 by exactly the request.
    ASSERT_NE(stream.GetWriteDataPointer(100, 4), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 1000u + 8192u);
    // Requests exactly the 8092 bytes still free, filling the buffer to 9192 without growing it.
    // The next request therefore has to grow for all of its bytes.
    ASSERT_NE(stream.GetWriteDataPointer(9192 - 1100, 4), nullptr);
    ASSERT_NE(stream.GetWriteDataPointer(10000, 4), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 1000u + 8192u + 10000u);
    // The last growth matched its request, so no spare room is left.
    EXPECT_EQ(stream.GetCurrentSize(), stream.GetBufferSize());

    // A recording: values and a block, then replayed after Reset.
    StreamCommandBuffer recording(StreamCommandBuffer::kModeGrowable, 0);
    const std::vector<uint8_t> data = Pattern(30000, 9);
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(recording.WriteValueType(i));
    ASSERT_TRUE(recording.WriteData(data.data(), data.size(), 8, 4096));
    // Moves back to the start and keeps the recorded bytes, so the reads below see them in the
    // order they were written.
    recording.Reset();
    for (uint32_t i = 0; i < 100; ++i)
    {
        uint32_t value = 0;
        ASSERT_TRUE(recording.ReadValueType(value));
        ASSERT_EQ(value, i);
    }
    std::vector<uint8_t> replayed(data.size());
    // Alignment and chunk size have to be those of the recording, as with a ring.
    ASSERT_TRUE(recording.ReadData(replayed.data(), replayed.size(), 8, 4096));
    EXPECT_EQ(replayed, data);
    // Nothing more was recorded: the next read is refused instead of waiting.
    LogCapture log;
    uint32_t extra = 0;
    EXPECT_FALSE(recording.ReadValueType(extra));
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(ThreadSharedStreamTests, FixedBlockReadsWithoutWaitingAndTakesNoWrites)
{
    StreamCommandBuffer recording(StreamCommandBuffer::kModeGrowable, 0);
    const std::vector<uint8_t> data = Pattern(500, 4);
    ASSERT_TRUE(recording.WriteValueType<uint32_t>(77));
    ASSERT_TRUE(recording.WriteData(data.data(), data.size(), 4, 128));
    // Takes only the recorded part, not the whole buffer, so the fixed stream ends exactly after
    // the last block.
    std::vector<char> block(recording.GetBuffer(), recording.GetBuffer() + recording.GetCurrentSize());

    StreamCommandBuffer fixed;
    fixed.CreateFixed(block.data(), block.size());
    uint32_t value = 0;
    ASSERT_TRUE(fixed.ReadValueType(value));
    EXPECT_EQ(value, 77u);
    std::vector<uint8_t> received(data.size());
    ASSERT_TRUE(fixed.ReadData(received.data(), received.size(), 4, 128));
    EXPECT_EQ(received, data);

    LogCapture log;
    EXPECT_EQ(fixed.GetWriteDataPointer(4, 4), nullptr);
    EXPECT_FALSE(fixed.WriteData(data.data(), 10, 4, 128));
    // Everything in the block has been read, and no writer could add more, so the read returns
    // null at once.
    EXPECT_EQ(fixed.GetReadDataPointer(4, 4), nullptr);
    // Two refused writes and one refused read, each logging one message.
    EXPECT_EQ(log.Messages().size(), 3u);
    fixed.Destroy();
    EXPECT_EQ(fixed.GetBuffer(), nullptr);
}

TEST(ThreadSharedStreamTests, WindowsThatCanNeverFitAreRefusedOnBothSides)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 64);
    const std::vector<uint8_t> data = Pattern(100, 5);
    struct Case
    {
        const char* name;
        size_t length;
        size_t alignment;
        size_t chunkSize;
    };
    // Chunks over the ring's size, a chunk size of 0, alignments the buffer cannot give.
    const Case refused[] = {
        { "chunk over ring", 100, 4, 65 },
        { "aligned chunk over ring", 100, 16, 65 },
        { "zero chunk size", 100, 4, 0 },
        { "alignment over 64", 10, 128, 32 },
        { "alignment not a power of two", 10, 12, 32 },
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(stream.WriteData(data.data(), c.length, c.alignment, c.chunkSize));
        // The null target is not touched: the arguments are rejected first. The refusal also has
        // to come before any waiting, since nothing was written and the call would otherwise hang.
        EXPECT_FALSE(stream.ReadData(nullptr, c.length, c.alignment, c.chunkSize));
        EXPECT_EQ(log.Messages().size(), 2u);
        // Not even the length word went out or was taken.
        EXPECT_EQ(stream.GetPublishedWritePosition(), 0u);
        // Both positions stay at 0, so a refused call leaves writer and reader in step for the
        // next block.
        EXPECT_EQ(stream.GetPublishedReadPosition(), 0u);
    }
    {
        LogCapture log;
        // One byte more than the ring holds; waiting for the other side could not make it fit, so
        // each side returns null.
        EXPECT_EQ(stream.GetWriteDataPointer(65, 4), nullptr);
        EXPECT_EQ(stream.GetReadDataPointer(65, 4), nullptr);
        EXPECT_EQ(log.Messages().size(), 2u);
    }

    // The rounded chunk is what has to fit: 99 bytes fit a ring of 100, but not once rounded to 8.
    {
        StreamCommandBuffer odd(StreamCommandBuffer::kModeThreaded, 100);
        LogCapture log;
        // 99 rounded up to a multiple of 8 is 104, which exceeds the ring's 100 bytes.
        EXPECT_FALSE(odd.WriteData(data.data(), data.size(), 8, 99));
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(odd.GetPublishedWritePosition(), 0u);
    }

    // The stream is untouched: a block that fits still passes, and a chunk rounded up to exactly
    // the ring's size is accepted.
    ASSERT_TRUE(stream.WriteData(data.data(), 20, 4, 32));
    std::vector<uint8_t> received(20);
    ASSERT_TRUE(stream.ReadData(received.data(), received.size(), 4, 32));
    EXPECT_EQ(received, std::vector<uint8_t>(data.begin(), data.begin() + 20));
    // 60 rounded up to 64 equals the ring's size. The chunks of 60 and 40 bytes each need the full
    // ring, so the writer runs on its own thread while this one drains it.
    std::thread writer([&] { EXPECT_TRUE(stream.WriteData(data.data(), data.size(), 64, 60)); });
    std::vector<uint8_t> all(data.size());
    EXPECT_TRUE(stream.ReadData(all.data(), all.size(), 64, 60));
    writer.join();
    EXPECT_EQ(all, data);
}

TEST(ThreadSharedStreamTests, ReaderRefusesABlockOfAnotherLength)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 0);
    const std::vector<uint8_t> data = Pattern(40, 6);
    ASSERT_TRUE(stream.WriteData(data.data(), data.size(), 4, 16));
    stream.Reset();
    LogCapture log;
    std::vector<uint8_t> received(41);
    // The block's leading length word says 40, the caller asks for 41. The mismatch is reported as
    // a failure instead of reading past the recorded data.
    EXPECT_FALSE(stream.ReadData(received.data(), received.size(), 4, 16));
    EXPECT_EQ(log.Messages().size(), 1u);
}

// Goes through each mode, since each sets up its stream differently but must end in the same
// state: no buffer, size 0 and the read-only mode.
TEST(ThreadSharedStreamTests, DestroyReturnsToTheEmptyState)
{
    for (int32_t mode : { int32_t(StreamCommandBuffer::kModeThreaded), int32_t(StreamCommandBuffer::kModeReadOnly), int32_t(StreamCommandBuffer::kModeGrowable) })
    {
        SCOPED_TRACE(mode);
        StreamCommandBuffer stream(mode, 128);
        EXPECT_NE(stream.GetBuffer(), nullptr);
        EXPECT_EQ(stream.GetMode(), mode);
        stream.Destroy();
        EXPECT_EQ(stream.GetBuffer(), nullptr);
        EXPECT_EQ(stream.GetBufferSize(), 0u);
        EXPECT_EQ(stream.GetMode(), int32_t(StreamCommandBuffer::kModeReadOnly));
        // A ring without a buffer still owns its semaphores until it is destroyed.
        stream.Create(StreamCommandBuffer::kModeThreaded, 0);
        stream.Destroy();
        // This repeated call runs on a stream that the line above has already emptied.
        stream.Destroy();
    }
}
