// Tests of the time manager's serialization entry points: the type tree, a write/read round trip,
// and the repair of out-of-range values in loaded data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Time/TimeManagerTransfer.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs the manager's write transfer into an in-memory sink and hands back the raw stream. Only
    // the sink's first block is copied, so the stream must fit in one block; the three floats take
    // 12 bytes.
    std::vector<uint8_t> WriteFields(TimeManager& manager)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        manager.VirtualRedirectTransfer(transfer);
        // Completes the writer before the sink is measured, so that the length and the copy below
        // see the finished stream.
        writer.CompleteWriting();
        std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
        // An empty stream may have no block 0 to index, so the copy is skipped.
        if (!bytes.empty())
            std::memcpy(bytes.data(), sink.GetBlocks()[0], bytes.size());
        return bytes;
    }

    // Loads the manager from a stream the way WriteFields produced it. The input must not be
    // longer than one block, or the copy would run past the buffer.
    void ReadFields(TimeManager& manager, const std::vector<uint8_t>& bytes)
    {
        // The stream sits at the front of a full, zero-filled block, while the cacher and the
        // reader are given bytes.size() as the range, so the padding is not part of the data.
        // Being declared before the transfer, the block also outlives it.
        std::vector<uint8_t> block(BlockMemoryCacheWriter::kBlockSize, 0);
        std::memcpy(block.data(), bytes.data(), bytes.size());
        const uint8_t* blocks[1] = { block.data() };
        MemoryCacherReadBlocks cacher(blocks, bytes.size(), block.size());
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        manager.VirtualRedirectTransfer(transfer);
        reader.End();
    }

    // The stream as a file would hold it: three little-endian floats.
    std::vector<uint8_t> StoredFields(float fixedStep, float maximumStep, float timeScale)
    {
        // The order has to match the order of the type tree's fields, since the stream holds no
        // names to match values by.
        const float values[3] = { fixedStep, maximumStep, timeScale };
        std::vector<uint8_t> bytes(sizeof(values));
        std::memcpy(bytes.data(), values, sizeof(values));
        return bytes;
    }
}

TEST(TimeManagerTransferTests, TypeTreeHasTheThreeFieldsInOrder)
{
    TimeManager manager(kMemBaseObject);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &manager, sizeof(TimeManager));
    manager.VirtualRedirectTransfer(transfer);

    const TypeTree::NodeArray& nodes = tree.Nodes();
    // Node 0 is the root and the three floats follow it, which is why field i is looked up at i +
    // 1 below.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_STREQ(tree.GetString(nodes[0].m_NameStrOffset), "Base");
    EXPECT_STREQ(tree.GetString(nodes[0].m_TypeStrOffset), "TimeManager");
    const char* const names[3] = { "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        const TypeTreeNode& node = nodes[size_t(i) + 1];
        EXPECT_STREQ(tree.GetString(node.m_NameStrOffset), names[i]);
        EXPECT_STREQ(tree.GetString(node.m_TypeStrOffset), "float");
        EXPECT_EQ(node.m_Depth, 1);
        EXPECT_EQ(node.m_ByteSize, 4);
        EXPECT_EQ(node.m_MetaFlag, 2048u);
    }
}

TEST(TimeManagerTransferTests, ValuesRoundTrip)
{
    TimeManager source(kMemBaseObject);
    // The source gets its values by loading them. All three lie in the accepted ranges, so no
    // repair changes them and the written bytes must equal the loaded ones bit for bit.
    ReadFields(source, StoredFields(0.01f, 0.25f, 1.5f));
    const std::vector<uint8_t> bytes = WriteFields(source);
    EXPECT_EQ(bytes, StoredFields(0.01f, 0.25f, 1.5f));

    TimeManager copy(kMemBaseObject);
    LogCapture log;
    ReadFields(copy, bytes);
    EXPECT_FLOAT_EQ(copy.GetFixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(copy.GetMaximumDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(copy.GetTimeScale(), 1.5f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(TimeManagerTransferTests, LoadedValuesOutOfRangeAreRepaired)
{
    struct Case
    {
        float storedScale;
        float expectedScale;
        bool logged;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The limits 0 and 100 are themselves accepted without a message. Values beyond them, infinity
    // included, go to the nearer limit, while NaN has no nearer limit and becomes 1.
    const Case cases[] = {
        { 0.0f, 0.0f, false },
        { 100.0f, 100.0f, false },
        { -2.0f, 0.0f, true },
        { 250.0f, 100.0f, true },
        { std::numeric_limits<float>::infinity(), 100.0f, true },
        { nan, 1.0f, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storedScale);
        TimeManager manager(kMemBaseObject);
        LogCapture log;
        // Both steps are valid here, so a logged message can only come from the time scale.
        ReadFields(manager, StoredFields(0.02f, 0.5f, c.storedScale));
        EXPECT_EQ(manager.GetTimeScale(), c.expectedScale);
        EXPECT_EQ(log.Messages().size(), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_EQ(log.Types()[0], kLogTypeError);
        }
    }

    // Fixed-step values are clamped silently; a zero step would stall the fixed-step loop.
    TimeManager manager(kMemBaseObject);
    LogCapture log;
    // The zero step and the NaN maximum both end at 0.0001. The time scale of 1 is in range, so
    // the log has to stay empty.
    ReadFields(manager, StoredFields(0.0f, nan, 1.0f));
    EXPECT_FLOAT_EQ(manager.GetFixedDeltaTime(), 0.0001f);
    EXPECT_FLOAT_EQ(manager.GetMaximumDeltaTime(), 0.0001f);
    EXPECT_TRUE(log.Messages().empty());
}
