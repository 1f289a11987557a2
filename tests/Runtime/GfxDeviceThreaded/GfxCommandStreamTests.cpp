// The threaded device's command stream: every command written on one thread and read on another
// across many ring wraps, the size rule for copied and streamed blocks, large uploads through the
// 8 MiB ring, and the worker's handling of ids it does not know.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDeviceThreaded/GfxCommands.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Fills every field of a command: each 32-bit word of an item gets the fill word (small enough
    // that counts and sizes stay reasonable), arrays and blocks get owned bytes, counts above a
    // table's bound are cut to it.
    struct Filler
    {
        // This is also what count and size fields receive, so a count becomes 3 unless the walk
        // sets another word.
        uint32_t word = 3;
        // Goes up with each block and string, so two blocks of the same size differ and a mix-up
        // between them shows.
        uint32_t salt = 0;
        // Deques, because adding to the end leaves existing elements where they are. The commands
        // keep raw pointers into these elements, and a short string that moved would take its
        // characters along.
        std::deque<std::vector<uint8_t>> storage;
        std::deque<std::string> strings;

        // Writes whole words only, padding included. An 8-byte field gets the word twice, and a
        // tail of fewer than four bytes keeps its old value.
        template<class T>
        void Item(T& value)
        {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&value);
            for (size_t i = 0; i + 4 <= sizeof(T); i += 4)
                std::memcpy(bytes + i, &word, 4);
        }
        // The first block, with salt 0, starts 1, 32, 63 and so on.
        const uint8_t* Bytes(size_t size)
        {
            storage.emplace_back(size);
            for (size_t i = 0; i < size; ++i)
                storage.back()[i] = uint8_t(i * 31 + salt * 7 + 1);
            ++salt;
            return storage.back().data();
        }
        template<class T>
        void Array(const T*& elements, int32_t count)
        {
            ArrayBytes(elements, count, sizeof(T));
        }
        // A count or element size of zero or less gives a null pointer, which the digest skips by
        // the same test.
        template<class T>
        void ArrayBytes(const T*& elements, int32_t count, int32_t elementSize)
        {
            elements = count > 0 && elementSize > 0 ? reinterpret_cast<const T*>(Bytes(size_t(count) * size_t(elementSize))) : nullptr;
        }
        // With the fill word 0x103 a count starts as 259, and a limit of 16 cuts it to 16.
        // Returning true lets the transfer go on. The digest's version leaves the count alone and
        // reports whether it fits.
        bool Bound(int32_t& count, int32_t limit)
        {
            if (count > limit)
                count = limit;
            return true;
        }
        // Ignores the pointer-only flag: the pointer leads to owned bytes in either case.
        void Block(const void*& data, uint32_t size, bool) { data = Bytes(size); }
        void Streamed(const void*& data, uint32_t size) { data = Bytes(size); }
        // An even salt gives the empty string, an odd one a name such as "name-259", so both kinds
        // turn up in a walk.
        template<class First>
        void String(First& first, const char*& text)
        {
            Item(first);
            strings.push_back(salt++ % 2 == 0 ? std::string() : "name-" + std::to_string(word));
            text = strings.back().c_str();
        }
    };

    // Hashes what a command carries, as either side sees it: item bytes, array and block contents,
    // the pointer of a pointer block, string text.
    struct Digest
    {
        uint64_t hash = 1469598103934665603ull;

        // Each byte is mixed in by xor and then multiplied through, so the result depends on the
        // order of the bytes as well as on their values.
        void Add(const void* data, size_t size)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
        // Hashes the raw bytes, padding included. This works because the filler sets padding too
        // and both sides are expected to hold identical bytes.
        template<class T>
        void Item(const T& value) { Add(&value, sizeof(T)); }
        template<class T>
        void Array(const T* const& elements, int32_t count) { ArrayBytes(elements, count, sizeof(T)); }
        template<class T>
        void ArrayBytes(const T* const& elements, int32_t count, int32_t elementSize)
        {
            if (count > 0 && elementSize > 0)
                Add(elements, size_t(count) * size_t(elementSize));
        }
        bool Bound(int32_t& count, int32_t limit) { return count >= 0 && count <= limit; }
        // For a pointer-only block the stream carries the address and not the bytes, so the
        // address is what has to match.
        void Block(const void* const& data, uint32_t size, bool pointerOnly)
        {
            if (pointerOnly)
                Add(&data, sizeof(data));
            else if (size != 0)
                Add(data, size);
        }
        void Streamed(const void* const& data, uint32_t size)
        {
            if (size != 0)
                Add(data, size);
        }
        // Includes the terminating zero, so even an empty string adds a byte.
        template<class First>
        void String(const First& first, const char* const& text)
        {
            Item(first);
            Add(text, std::strlen(text) + 1);
        }
    };

    // One command as one side saw it; the writer and the reader each build a list of these.
    struct Written
    {
        uint32_t id;
        uint64_t digest;
    };

    // Runs the digest through the same Transfer that the filler uses, so the fields are visited in
    // the order the command itself lays down.
    template<class Command>
    uint64_t DigestOf(Command& command)
    {
        Digest digest;
        command.Transfer(digest);
        return digest.hash;
    }

    // Writes every command `rounds` times with alternating fill words on a writer thread; the
    // reader on this thread reads each one back and compares what it carries.
    void WalkEveryCommand(StreamCommandBuffer& stream, int rounds, bool threaded)
    {
        // In the threaded walk `expected` is filled by the writer and `seen` by the reader.
        // Neither needs a lock, because they are compared after the join.
        std::vector<Written> expected;
        std::vector<Written> seen;
        auto writeAll = [&](std::vector<Written>* log) {
            GfxCommandWriter writer(stream, false);
            for (int round = 0; round < rounds; ++round)
            {
                // Dies at the end of the round, when the reader may still be behind. That is
                // allowed because block contents travel through the stream, and for pointer-only
                // blocks the reader hashes just the address.
                Filler filler;
                filler.word = round % 2 == 0 ? 3u : 0x103u;
// The digest is taken from the writer's own command before it is written. Submitting after each
// command lets the reader follow while the writer goes on. As the list macro drives the writing,
// reading and counting, a command added to it is covered without a change here.
#define ORVIX_WRITE_ONE(name)                                           \
                {                                                       \
                    GfxCommands::name command;                          \
                    command.Transfer(filler);                           \
                    log->push_back({GfxCommands::name::kId, DigestOf(command)}); \
                    writer.Write(command);                              \
                    stream.WriteSubmitData();                           \
                }
                ORVIX_GFX_COMMAND_LIST(ORVIX_WRITE_ONE)
#undef ORVIX_WRITE_ONE
            }
        };
        auto readAll = [&](size_t count) {
            GfxScratchBuffers scratch;
            for (size_t i = 0; i < count; ++i)
            {
                uint32_t id = 0;
                ASSERT_TRUE(stream.ReadValueType(id));
                GfxCommandReader reader(stream, false, scratch);
                uint64_t digest = 0;
                bool known = false;
                switch (id)
                {
// The digest has to be computed straight after the read, since the command's pointers may lead
// into the stream's own memory until the release further down.
#define ORVIX_READ_ONE(name)                                            \
                case GfxCommands::name::kId:                            \
                {                                                       \
                    GfxCommands::name command;                          \
                    ASSERT_TRUE(reader.Read(command)) << "command " << id; \
                    digest = DigestOf(command);                         \
                    known = true;                                       \
                    break;                                              \
                }
                    ORVIX_GFX_COMMAND_LIST(ORVIX_READ_ONE)
#undef ORVIX_READ_ONE
                default:
                    break;
                }
                // An id outside the list can mean that the command before it was read with the
                // wrong length, which is why the message gives the position.
                ASSERT_TRUE(known) << "id " << id << " after command " << i;
                seen.push_back({id, digest});
                // Hands the space back to the writer, so nothing of this command may be touched
                // afterwards.
                stream.ReadReleaseData();
            }
        };
        // The count of commands is known up front: one round's list times rounds.
        size_t perRound = 0;
#define ORVIX_COUNT_ONE(name) ++perRound;
        ORVIX_GFX_COMMAND_LIST(ORVIX_COUNT_ONE)
#undef ORVIX_COUNT_ONE
        if (threaded)
        {
            std::thread writerThread(writeAll, &expected);
            readAll(perRound * size_t(rounds));
            // Joins before the comparison, so that the writer's list is complete and no longer
            // changing.
            writerThread.join();
        }
        else
        {
            // Writes everything before the first read, so this path needs a stream that grows; a
            // full ring would wait for a reader that has not started.
            writeAll(&expected);
            readAll(perRound * size_t(rounds));
        }
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].id, expected[i].id) << "command " << i;
            EXPECT_EQ(seen[i].digest, expected[i].digest) << "command " << i << " id " << expected[i].id;
        }
        // Equal positions show that the reader consumed exactly the bytes that were written, with
        // none left over.
        EXPECT_EQ(stream.GetPublishedReadPosition(), stream.GetPublishedWritePosition());
    }

    // The published position keeps counting across wraps, so on a stream used from its beginning
    // it is the total number of bytes written.
    size_t WrittenBytes(const StreamCommandBuffer& stream)
    {
        return size_t(stream.GetPublishedWritePosition());
    }
}

TEST(GfxCommandStream, EveryCommandReadsBackWhatWasWrittenAcrossRingWraps)
{
    // A 64 KiB ring: each round of the table passes its end several times, and the blocks of the
    // larger fill (poses of 259 bones) exceed nothing but still wrap.
    StreamCommandBuffer ring(StreamCommandBuffer::kModeThreaded, 64 * 1024);
    // Eight rounds give four of each fill word. The reader has to run alongside, as the total is
    // several times what the ring holds.
    WalkEveryCommand(ring, 8, true);
    EXPECT_GT(ring.GetPublishedWritePosition(), 4u * 64 * 1024) << "the walk must wrap the ring several times";
}

TEST(GfxCommandStream, EveryCommandRoundTripsThroughARecording)
{
    // A recording never streams: its blocks are copied while the stream grows.
    StreamCommandBuffer recording(StreamCommandBuffer::kModeGrowable, 0);
    // Two rounds, one for each fill word, written completely before they are read.
    WalkEveryCommand(recording, 2, false);
}

TEST(GfxCommandStream, ABlockOfExactlyTheCapacityIsCopiedAndOneByteMoreIsStreamed)
{
    const size_t ringSize = 64 * 1024;
    // A block may be copied in one piece up to half the ring's size.
    const size_t capacity = ringSize / 2;
    struct Case
    {
        size_t size;
        bool recording;
        size_t expectedBytes;
    };
    // Id, the 40-byte record, then the block: copied is the bytes rounded up to a word; streamed is
    // a length word and, per 4,096-byte piece, the piece and a marker word.
    const size_t streamedBytes = 4 + (capacity + 1 + 3) / 4 * 4 + 4 * ((capacity + 1 + 4095) / 4096);
    // With a capacity of 32,768 the copied block takes 44 + 32,768 = 32,812 bytes. One byte more
    // is streamed in nine pieces: 4 + 32,772 + 36, which with the 44 makes 32,856. The same block
    // in a recording is just rounded up, to 32,816. An empty block adds nothing after the record.
    const Case cases[] = {
        {capacity, false, 4 + 40 + capacity},
        {capacity + 1, false, 4 + 40 + streamedBytes},
        {capacity + 1, true, 4 + 40 + (capacity + 1 + 3) / 4 * 4},
        {0, false, 4 + 40},
    };
    for (const Case& c : cases)
    {
        StreamCommandBuffer stream(c.recording ? StreamCommandBuffer::kModeGrowable : StreamCommandBuffer::kModeThreaded,
            c.recording ? 0 : ringSize);
        std::vector<uint8_t> data(c.size);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 13 + 5);
        GfxCommands::UploadTexture2D command{};
        command.item.dataSize = int32_t(c.size);
        command.data = data.data();
        GfxCommandWriter writer(stream, c.recording);
        // No reader runs yet, which works because even the streamed block fits into the 64 KiB
        // ring. No submit follows either, so the position counted next rests on Write having
        // published its bytes.
        writer.Write(command);
        const size_t written = c.recording ? stream.GetCurrentSize() : WrittenBytes(stream);
        EXPECT_EQ(written, c.expectedBytes) << "block of " << c.size << (c.recording ? " while recording" : "");

        // A recording is replayed with the same rule from the replay side: never streamed.
        uint32_t id = 0;
        ASSERT_TRUE(stream.ReadValueType(id));
        EXPECT_EQ(id, 10062u);
        GfxScratchBuffers scratch;
        // The reader must get the same recording flag as the writer. A copied block carries no
        // mark of its own, so the reader decides from the size and this flag how the bytes are
        // laid out.
        GfxCommandReader reader(stream, c.recording, scratch);
        GfxCommands::UploadTexture2D read;
        ASSERT_TRUE(reader.Read(read));
        ASSERT_EQ(read.item.dataSize, int32_t(c.size));
        // An empty block may come with a null pointer on either side, so there is nothing to
        // compare.
        if (c.size != 0)
        {
            EXPECT_EQ(std::memcmp(read.data, data.data(), c.size), 0);
        }
        EXPECT_EQ(!scratch.empty(), c.size > capacity && !c.recording) << "only a streamed block goes through the scratch buffer";
    }
}

TEST(GfxCommandStream, FortyMegabytesOfUploadsPassTheMainRing)
{
    StreamCommandBuffer ring(StreamCommandBuffer::kModeThreaded, GfxCommands::kMainStreamSize);
    const size_t capacity = ring.GetCapacity();
    ASSERT_EQ(capacity, 4u * 1024 * 1024);
    // Alternately exactly the capacity (copied) and one byte more (streamed): 40 MiB in all.
    std::vector<size_t> sizes;
    for (int i = 0; i < 10; ++i)
        sizes.push_back(i % 2 == 0 ? capacity : capacity + 1);
    // Long enough for the larger size and shared by all the uploads. Both threads only read it
    // once the writer starts, so it needs no lock.
    std::vector<uint8_t> source(capacity + 1);
    // The byte comes from bits 13 to 20 of the product, so the pattern repeats after 2 MiB and not
    // after 256 bytes. A 4,096-byte piece that lands at a neighbouring offset therefore shows in
    // the comparison.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t((i * 2654435761u) >> 13);

    // Needs its own thread, as the ring can hold only a small part of the data at a time.
    std::thread writerThread([&] {
        GfxCommandWriter writer(ring, false);
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            GfxCommands::UploadTexture2D command{};
            // Numbers the uploads from 11, so that one lost or out of order is noticed even though
            // their contents are alike.
            command.item.texture = int32_t(11 + i);
            command.item.dataSize = int32_t(sizes[i]);
            command.data = source.data();
            writer.Write(command);
        }
    });
    GfxScratchBuffers scratch;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        uint32_t id = 0;
        ASSERT_TRUE(ring.ReadValueType(id));
        ASSERT_EQ(id, 10062u);
        GfxCommandReader reader(ring, false, scratch);
        GfxCommands::UploadTexture2D read;
        ASSERT_TRUE(reader.Read(read));
        EXPECT_EQ(read.item.texture, int32_t(11 + i));
        ASSERT_EQ(size_t(read.item.dataSize), sizes[i]);
        EXPECT_EQ(std::memcmp(read.data, source.data(), sizes[i]), 0) << "upload " << i;
        // Holds for a copied upload after a streamed one only because the scratch buffer is
        // released at the end of each round.
        EXPECT_EQ(!scratch.empty(), sizes[i] > capacity);
        // Comes after the comparison, since a copied block may still be read in place from the
        // ring.
        ring.ReadReleaseData();
        reader.ReleaseScratch();
    }
    // The thread uses the ring, the sizes and the source of this function, so it has to end before
    // they go.
    writerThread.join();
}

TEST(GfxCommandStream, AStringCarriesItsLengthWithTheTerminatingZero)
{
    const struct
    {
        // Four bytes of id, eight for the first value and the length, then the text with its zero
        // rounded up to a word: "abc" needs 4 bytes and stays at 4, while "abcd" needs 5 and takes
        // 8.
        const char* text;
        size_t bytes;
    } cases[] = {{"", 4 + 8 + 4}, {"abc", 4 + 8 + 4}, {"abcd", 4 + 8 + 8}};
    for (const auto& c : cases)
    {
        StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 0);
        GfxCommands::SetTextureName command{42, c.text};
        GfxCommandWriter writer(stream, true);
        writer.Write(command);
        stream.WriteSubmitData();
        EXPECT_EQ(stream.GetCurrentSize(), c.bytes) << "\"" << c.text << "\"";
        uint32_t id = 0;
        ASSERT_TRUE(stream.ReadValueType(id));
        GfxScratchBuffers scratch;
        GfxCommandReader reader(stream, true, scratch);
        // Zeroed first, so the 42 checked below must come from the stream.
        GfxCommands::SetTextureName read{};
        ASSERT_TRUE(reader.Read(read));
        EXPECT_EQ(read.first, 42);
        EXPECT_STREQ(read.text, c.text);
    }
}

TEST(GfxCommandStream, TableCountsAboveTheBoundFailTheRead)
{
    // A count the worker's 16-entry tables cannot hold is refused instead of overflowing them.
    StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 0);
    const uint32_t id = GfxCommands::CreateComputeConstantBuffers::kId;
    // One more than the tables hold, the smallest count that must be refused. It is written by
    // hand, field by field, to get it into the stream unchanged.
    const int32_t count = 17;
    stream.WriteValueType(id);
    stream.WriteValueType(count);
    // The stream does contain all 17 entries, so the read must fail because of the bound and not
    // for want of data.
    std::vector<uint8_t> junk(size_t(count) * sizeof(void*), 0);
    std::memcpy(stream.GetWriteDataPointer(junk.size(), 4), junk.data(), junk.size());
    stream.WriteSubmitData();
    uint32_t readId = 0;
    ASSERT_TRUE(stream.ReadValueType(readId));
    GfxScratchBuffers scratch;
    GfxCommandReader reader(stream, true, scratch);
    GfxCommands::CreateComputeConstantBuffers command;
    EXPECT_FALSE(reader.Read(command));
    // Tells a refused count apart from a stream that merely ended.
    EXPECT_TRUE(reader.BoundExceeded());
    // The count is left at zero, so code that loops over the table after a failed read does
    // nothing.
    EXPECT_EQ(command.count, 0);
}

TEST(GfxDeviceWorker, UnknownIdsAreLoggedOnceAndEndTheReplay)
{
    // One id is a gap inside the table, the other lies beyond its end.
    for (uint32_t unknown : {10002u, 10200u})
    {
        StreamCommandBuffer stream(StreamCommandBuffer::kModeGrowable, 0);
        GfxDeviceWorker worker(4, &stream);
        // The known command in the middle would need a device, so it must not be reached, and the
        // second unknown id must not be logged.
        const uint32_t ids[] = {unknown, GfxCommands::InvalidateState::kId, unknown};
        for (uint32_t id : ids)
            stream.WriteValueType(id);
        stream.WriteSubmitData();
        LogCapture log;
        // Read before the run, because the message names the command that came before the unknown
        // one. The value is static and can come from another test, so it cannot be assumed.
        const uint32_t last = GfxDeviceWorker::GetLastCommand();
        EXPECT_FALSE(worker.RunGfxCommand(stream));
        EXPECT_FALSE(worker.IsStreamValid());
        // Nothing after the unknown id is replayed (there is no device to replay on here).
        EXPECT_FALSE(worker.RunGfxCommand(stream));
        // Counts over both calls above, so a second attempt on the stopped stream must add no
        // further message.
        int count = 0;
        for (const std::string& message : log.Messages())
            count += message.find("Gfx command not handled: " + std::to_string(unknown) + " (Last command: " + std::to_string(last) + ")")
                    != std::string::npos
                ? 1
                : 0;
        EXPECT_EQ(count, 1) << unknown;
        // The unknown id itself becomes the last command, after the message has been put together
        // with the earlier one.
        EXPECT_EQ(GfxDeviceWorker::GetLastCommand(), unknown);
    }
}

TEST(GfxCommandStream, EveryTableIdIsKnownAndTheUnusedOnesAreNot)
{
    size_t known = 0;
    // Starts one below the table and runs past its end, so ids wrongly accepted on either side
    // raise the count above the expected 144.
    for (uint32_t id = 10000; id <= 10170; ++id)
        known += IsKnownGfxCommand(id) ? 1 : 0;
    // 10001 to 10163 less the 19 unused ids.
    EXPECT_EQ(known, size_t(163 - 19));
    // A sample of the gaps, together with 10164, the first id after the table.
    for (uint32_t unused : {10002u, 10093u, 10111u, 10116u, 10122u, 10130u, 10152u, 10153u, 10164u})
        EXPECT_FALSE(IsKnownGfxCommand(unused)) << unused;
}
