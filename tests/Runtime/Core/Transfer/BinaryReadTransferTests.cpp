// Round trips through the streamed write and both streamed reads, the exact byte layout in both byte
// orders, and what truncated and damaged streams do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/TransferFixture.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    const char* const kCorrupted = "is corrupted! Remove it and launch orvix again!";

    size_t CountMessages(const LogCapture& log, const char* text)
    {
        size_t count = 0;
        for (const std::string& message : log.Messages())
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    class RoundTripTest : public testing::TestWithParam<size_t>
    {
    protected:
        void SetUp() override
        {
            RegisterAllConverters();
            m_Original.FillWithSampleValues();
            m_Little = WriteObjectBytes(m_Original);
            DescribeObject(m_Original, m_Tree);
            m_Big = SwapStreamByTypeTree(m_Tree, m_Little);
        }

        TransferFixture m_Original{ kMemBaseObject };
        TypeTree m_Tree;
        std::vector<uint8_t> m_Little;
        std::vector<uint8_t> m_Big;
    };

    // Every field kind, through every read kind and both byte orders, over blocks of several sizes
    // (so values straddle block ends). The reads must end exactly at the end of the data.
    TEST_P(RoundTripTest, EveryReadKindRestoresEveryField)
    {
        const size_t blockSize = GetParam();
        ASSERT_NE(m_Little, m_Big);
        LogCapture log;
        {
            TransferFixture copy(kMemBaseObject);
            const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(copy, m_Little, blockSize);
            EXPECT_FALSE(outcome.outOfBounds);
            EXPECT_EQ(outcome.endPosition, m_Little.size());
            ExpectSameFields(m_Original, copy);
        }
        {
            TransferFixture copy(kMemBaseObject);
            const ReadOutcome outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(copy, m_Big, blockSize);
            EXPECT_FALSE(outcome.outOfBounds);
            EXPECT_EQ(outcome.endPosition, m_Big.size());
            ExpectSameFields(m_Original, copy);
        }
        {
            TransferFixture copy(kMemBaseObject);
            EXPECT_FALSE(ConvertObjectBytes(copy, m_Tree, m_Little, 0, blockSize).outOfBounds);
            ExpectSameFields(m_Original, copy);
        }
        {
            TransferFixture copy(kMemBaseObject);
            EXPECT_FALSE(ConvertObjectBytes(copy, m_Tree, m_Big, kSwapEndianess, blockSize).outOfBounds);
            ExpectSameFields(m_Original, copy);
        }
        EXPECT_TRUE(log.Messages().empty());
    }

    INSTANTIATE_TEST_SUITE_P(BlockSizes, RoundTripTest, testing::Values(4, 13, 256, 7168));

    // Every prefix of a valid stream: each read reports once, never reads outside the bytes (the
    // sanitizer builds check that), and the fields past the cut read as zeros.
    TEST_F(RoundTripTest, TruncatedStreamsGiveOneErrorAndZeros)
    {
        for (size_t length = 0; length < m_Little.size(); ++length)
        {
            LogCapture log;
            const std::vector<uint8_t> little(m_Little.begin(), m_Little.begin() + static_cast<ptrdiff_t>(length));
            const std::vector<uint8_t> big(m_Big.begin(), m_Big.begin() + static_cast<ptrdiff_t>(length));
            TransferFixture fromLittle(kMemBaseObject);
            TransferFixture fromBig(kMemBaseObject);
            EXPECT_TRUE(ReadObjectBytes<BinaryReadTransfer>(fromLittle, little, 16).outOfBounds) << length;
            EXPECT_TRUE(ReadObjectBytes<SwappedBinaryReadTransfer>(fromBig, big, 16).outOfBounds) << length;
            EXPECT_EQ(fromLittle.m_Last, 0) << length;
            EXPECT_EQ(fromBig.m_Last, 0) << length;
            EXPECT_EQ(CountMessages(log, kCorrupted), 2u) << length;
        }
    }

    // A small class whose bytes are written out by hand below.
    class LayoutProbe : public Object
    {
    public:
        static constexpr const char* kClassName = "LayoutProbe";
        explicit LayoutProbe(MemLabelId label) : Object(label) {}
        ORVIX_DECLARE_OBJECT_TRANSFERS()

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Flag, "m_Flag");
            transfer.Align();
            transfer.Transfer(m_Short, "m_Short");
            transfer.Transfer(m_Text, "m_Text");
            transfer.Transfer(m_Shorts, "m_Shorts");
            transfer.Align();
            transfer.Transfer(m_Long, "m_Long");
            transfer.Transfer(m_Ref, "m_Ref");
        }

        bool m_Flag = false;
        int16_t m_Short = 0;
        std::string m_Text;
        std::vector<int16_t> m_Shorts;
        int64_t m_Long = 0;
        PPtr<Object> m_Ref;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LayoutProbe)

    TEST(StreamedTransfer, LayoutIsCountsValuesAndPaddingInBothByteOrders)
    {
        const std::vector<uint8_t> little = {
            0x01, 0, 0, 0,                                  // m_Flag, padded
            0x34, 0x12,                                     // m_Short
            0x02, 0, 0, 0, 'a', 'b',                        // m_Text, already at a multiple of 4
            0x02, 0, 0, 0, 0x01, 0x00, 0xFE, 0xFF,          // m_Shorts
            0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // m_Long
            0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // m_Ref: instance ID, then 8 zero bytes
        };
        const std::vector<uint8_t> big = {
            0x01, 0, 0, 0,
            0x12, 0x34,
            0, 0, 0, 0x02, 'a', 'b',
            0, 0, 0, 0x02, 0x00, 0x01, 0xFF, 0xFE,
            0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
            0, 0, 0, 0x07, 0, 0, 0, 0, 0, 0, 0, 0,
        };
        LayoutProbe probe(kMemBaseObject);
        probe.m_Flag = true;
        probe.m_Short = 0x1234;
        probe.m_Text = "ab";
        probe.m_Shorts = { 1, -2 };
        probe.m_Long = 0x0102030405060708LL;
        probe.m_Ref = PPtr<Object>(7);
        EXPECT_EQ(WriteObjectBytes(probe), little);

        TypeTree tree;
        DescribeObject(probe, tree);
        EXPECT_EQ(SwapStreamByTypeTree(tree, little), big);

        LayoutProbe fromBig(kMemBaseObject);
        ReadObjectBytes<SwappedBinaryReadTransfer>(fromBig, big, 8);
        EXPECT_TRUE(fromBig.m_Flag);
        EXPECT_EQ(fromBig.m_Short, 0x1234);
        EXPECT_EQ(fromBig.m_Text, "ab");
        EXPECT_EQ(fromBig.m_Shorts, (std::vector<int16_t>{ 1, -2 }));
        EXPECT_EQ(fromBig.m_Long, 0x0102030405060708LL);
        EXPECT_EQ(fromBig.m_Ref.GetInstanceID(), 7);

        // Any non-zero byte reads as true, without making an invalid bool.
        std::vector<uint8_t> odd = little;
        odd[0] = 0x5C;
        LayoutProbe fromOdd(kMemBaseObject);
        ReadObjectBytes<BinaryReadTransfer>(fromOdd, odd);
        EXPECT_TRUE(fromOdd.m_Flag);
    }

    // Counts and lengths that promise more than the stream holds are refused before anything is
    // allocated for them, whatever their value.
    TEST(StreamedTransfer, DamagedCountsAreRefusedBeforeAllocating)
    {
        LayoutProbe probe(kMemBaseObject);
        probe.m_Text = "ab";
        probe.m_Shorts = { 1, -2 };
        const std::vector<uint8_t> valid = WriteObjectBytes(probe);
        struct Case
        {
            size_t offset;
            uint32_t count;
        };
        // The string length at 6 and the vector count at 12: huge, negative, and one too many.
        const Case cases[] = { { 6, 0x7FFFFFFF }, { 6, 0xFFFFFFFF }, { 6, 35 }, { 12, 0x40000000 }, { 12, 0x80000000 }, { 12, 13 } };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> bytes = valid;
            std::memcpy(bytes.data() + c.offset, &c.count, 4);
            LogCapture log;
            LayoutProbe damaged(kMemBaseObject);
            damaged.m_Shorts = { 9 };
            EXPECT_TRUE(ReadObjectBytes<BinaryReadTransfer>(damaged, bytes).outOfBounds) << c.offset << " " << c.count;
            EXPECT_TRUE(damaged.m_Shorts.empty());
            EXPECT_EQ(damaged.m_Long, 0);
            EXPECT_EQ(CountMessages(log, kCorrupted), 1u);
        }
    }

    // Objects share blocks: a count the block's bytes could hold but the object's own range cannot
    // is refused all the same, whether the object starts a block or follows another in the block
    // its reader kept. A count whose elements end exactly at the range's end is taken (the fields
    // after it then run out).
    TEST(StreamedTransfer, CountsAreCheckedAgainstTheObjectNotItsBlock)
    {
        LayoutProbe probe(kMemBaseObject);
        probe.m_Text = "ab";
        probe.m_Shorts = { 1, -2 };
        const std::vector<uint8_t> object = WriteObjectBytes(probe);
        ASSERT_EQ(object.size(), 40u);
        // m_Shorts' count sits at 12; the 24 bytes after it hold at most 12 elements.
        struct Case
        {
            uint32_t count;
            size_t elements;
            bool outOfBounds;
        };
        const Case cases[] = { { 2, 2, false }, { 12, 12, true }, { 13, 0, true }, { 40, 0, true } };
        for (const Case& c : cases)
        {
            for (const bool second : { false, true })
            {
                std::vector<uint8_t> damaged = object;
                std::memcpy(damaged.data() + 12, &c.count, 4);
                // Optionally an object before it in the block, and filler after it that keeps the
                // block's bytes going well past its range.
                std::vector<uint8_t> bytes;
                if (second)
                    bytes = object;
                const uint64_t start = bytes.size();
                bytes.insert(bytes.end(), damaged.begin(), damaged.end());
                bytes.insert(bytes.end(), 256, 0x01);
                ByteBlocks blocks(bytes, 1024);

                LogCapture log;
                BinaryReadTransfer transfer;
                CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
                if (second)
                {
                    LayoutProbe first(kMemBaseObject);
                    reader.InitRead(blocks.Cacher(), 0, object.size());
                    first.VirtualRedirectTransfer(transfer);
                    EXPECT_EQ(reader.EndKeepingBlock(), object.size());
                }
                LayoutProbe read(kMemBaseObject);
                reader.InitRead(blocks.Cacher(), start, object.size());
                read.VirtualRedirectTransfer(transfer);
                EXPECT_EQ(reader.IsOutOfBounds(), c.outOfBounds) << c.count << " " << second;
                reader.End();
                EXPECT_EQ(read.m_Shorts.size(), c.elements) << c.count << " " << second;
                if (c.elements >= 2)
                {
                    EXPECT_EQ(read.m_Shorts[1], -2) << c.count << " " << second;
                }
                EXPECT_EQ(CountMessages(log, kCorrupted), c.outOfBounds ? 1u : 0u) << c.count << " " << second;
            }
        }
    }
}

TEST(StreamedReadSwapped, ValuesAreReversedAndAlsoReturned)
{
    // Big-endian 0x01020304, -2, 0x0102030405060708 and 1.5f, across a block boundary at 3 bytes.
    const std::vector<uint8_t> bytes = { 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0xC0, 0, 0 };
    ByteBlocks blocks(bytes, 3);
    SwappedBinaryReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, bytes.size());
    uint32_t u = 0;
    int32_t i = 0;
    int64_t wide = 0;
    float f = 0.0f;
    EXPECT_EQ(transfer.TransferUInt32Swapped(u), 0x01020304u);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(transfer.TransferInt32Swapped(i), -2);
    EXPECT_EQ(transfer.TransferInt64Swapped(wide), 0x0102030405060708);
    EXPECT_EQ(wide, 0x0102030405060708);
    EXPECT_EQ(transfer.TransferFloatSwapped(f), 1.5f);
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(reader.End(), bytes.size());
}
