// Tests of the cached writer over the 256-byte memory blocks, read back through the memory cacher.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "Runtime/Core/Transfer/CachedWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Pieces of every size class: single bytes, pieces that cross one block end, and pieces longer
    // than several blocks; the bytes must come back unchanged through the writer's own blocks.
    TEST(CachedWriter, PiecesOfAnySizeReadBackThroughTheWrittenBlocks)
    {
        const std::vector<uint8_t> source = PatternBytes(3000, 5);
        // The first two pieces end exactly at 256. Then 2 goes to 258, 256 crosses the border at
        // 512 and ends at 514, and 700 runs to 1214 over the borders at 768 and 1024.
        const size_t pieces[] = { 1, 255, 2, 256, 700, 13, 1 };
        BlockMemoryCacheWriter sink(kMemSerialization);
        CachedWriter writer;
        writer.InitWrite(sink);
        size_t written = 0;
        for (size_t i = 0; written < source.size(); ++i)
        {
            const size_t piece = std::min(pieces[i % 7], source.size() - written);
            writer.Write(source.data() + written, piece);
            written += piece;
            // The position counts bytes over all blocks and does not restart at a block's
            // beginning.
            EXPECT_EQ(writer.GetPosition(), written);
        }
        EXPECT_TRUE(writer.CompleteWriting());
        // The unused tail of the last block is not part of the length: twelve blocks hold 3072
        // bytes, of which 3000 were written.
        EXPECT_EQ(sink.GetLength(), source.size());
        // 3000 / 256 is 11, plus one for the rest. The formula would also hold for an exact
        // multiple, because a write that ends at a block's end already adds the next block.
        EXPECT_EQ(sink.GetBlockCount(), source.size() / 256 + 1);

        MemoryCacherReadBlocks cacher(sink.GetBlocks(), sink.GetLength(), sink.GetBlockSize());
        CachedReader reader;
        reader.InitRead(cacher, 0, source.size());
        std::vector<uint8_t> back(source.size());
        reader.Read(back.data(), back.size());
        EXPECT_FALSE(reader.IsOutOfBounds());
        EXPECT_EQ(back, source);
    }

    TEST(CachedWriter, WriteEndingAtTheBlockEndMovesToTheNextBlock)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        CachedWriter writer;
        writer.InitWrite(sink);
        const std::vector<uint8_t> block = PatternBytes(256);
        writer.Write(block.data(), block.size());
        EXPECT_EQ(writer.GetPosition(), 256u);
        // The second block is there before any byte needs it.
        EXPECT_EQ(sink.GetBlockCount(), 2u);
        writer.WriteByte(0x5A);
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(sink.GetBlocks()[1][0], 0x5A);
        EXPECT_EQ(0, std::memcmp(sink.GetBlocks()[0], block.data(), 256));
    }

    TEST(CachedWriter, AlignWritesZerosToTheNextMultipleOfFour)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        CachedWriter writer;
        writer.InitWrite(sink);
        writer.WriteByte(0xFF);
        writer.Align();
        EXPECT_EQ(writer.GetPosition(), 4u);
        // On a multiple of four, Align writes nothing.
        writer.Align();
        EXPECT_EQ(writer.GetPosition(), 4u);
        writer.WriteByte(0xFF);
        writer.Align();
        EXPECT_EQ(writer.GetPosition(), 8u);
        // Alignment that crosses into the next block.
        const std::vector<uint8_t> filler(253 - 8, 0xFF);
        writer.Write(filler.data(), filler.size());
        writer.Align();
        EXPECT_EQ(writer.GetPosition(), 256u);
        EXPECT_TRUE(writer.CompleteWriting());
        const std::vector<uint8_t> bytes = CollectWrittenBytes(sink);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 4), std::vector<uint8_t>(3, 0));
        // Comparing up to the end also checks the total length: a byte beyond 256 would make the
        // vectors differ in size.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 253, bytes.end()), std::vector<uint8_t>(3, 0));
    }

    TEST(BlockMemoryCacheWriter, SourceIsNotOneBlockOfMemory)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        // Has to be in place before the call, which answers with null and also logs a message.
        LogCapture log;
        EXPECT_EQ(sink.GetAddressOfMemory(), nullptr);
        EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
        EXPECT_STREQ(sink.GetSourceName(), "MemoryStream");
    }
}
