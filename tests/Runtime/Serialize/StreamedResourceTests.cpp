// Tests of the streamed-resource reference: equality, its stored layout and type tree, both byte
// orders, and converting reads of trees that lack a field or store it with another type.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // Checks how a streamed-resource reference compares, how it is laid out in bytes and in its
    // type tree, and how it reads back. Make builds the values, WriteObjectBytes gives the stream
    // and DescribeObject the tree that the byte swap and the converting reads follow. The two
    // extra structs describe other layouts under the same type name, so their bytes and trees can
    // be converted into a current StreamedResource. The tests with a converting read register the
    // converters first.
    StreamedResource Make(const char* source, uint64_t offset, uint64_t size)
    {
        StreamedResource resource;
        resource.m_Source = source;
        resource.m_Offset = offset;
        resource.m_Size = size;
        return resource;
    }

    // Earlier layouts of the same type, as stored trees of older data describe them.
    struct WithoutSize
    {
        std::string m_Source;
        uint64_t m_Offset = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Source, "m_Source");
            transfer.Transfer(m_Offset, "m_Offset");
        }
        static const char* GetTypeString() { return "StreamedResource"; }
    };

    struct NarrowNumbers
    {
        std::string m_Source;
        uint32_t m_Offset = 0;
        uint32_t m_Size = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Source, "m_Source");
            transfer.Transfer(m_Offset, "m_Offset");
            transfer.Transfer(m_Size, "m_Size");
        }
        static const char* GetTypeString() { return "StreamedResource"; }
    };
}

TEST(StreamedResource, EqualOnlyWhenAllThreeFieldsAre)
{
    const StreamedResource base = Make("archive:/CAB-1/CAB-1.resS", 4096, 1000);
    // Each unequal case changes one field. The path cases show that letter case counts and that a
    // path which is only the beginning of the other is not equal to it.
    const struct
    {
        StreamedResource other;
        bool equal;
    } cases[] = {
        { Make("archive:/CAB-1/CAB-1.resS", 4096, 1000), true },
        { Make("archive:/CAB-1/CAB-1.resS", 4096, 1001), false },
        { Make("archive:/CAB-1/CAB-1.resS", 4097, 1000), false },
        { Make("archive:/CAB-1/cab-1.resS", 4096, 1000), false },
        { Make("archive:/CAB-1/CAB-1.res", 4096, 1000), false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(base == c.other, c.equal) << c.other.m_Source << " " << c.other.m_Offset << " " << c.other.m_Size;
        EXPECT_EQ(base != c.other, !c.equal);
    }
}

TEST(StreamedResource, StoredAsAlignedStringThenTwoEightByteNumbers)
{
    StreamedResource resource = Make("abc", 0x0102030405060708ull, 0x1122334455667788ull);
    const std::vector<uint8_t> bytes = WriteObjectBytes(resource);
    // The length 3 takes four bytes, then come the letters and one zero to reach a multiple of
    // four, 4 + 3 + 1 = 8. The two numbers follow, lowest byte first, for 24 bytes in all.
    const std::vector<uint8_t> expected = { 3, 0, 0, 0, 'a', 'b', 'c', 0, 8, 7, 6, 5, 4, 3, 2, 1,
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11 };
    EXPECT_EQ(bytes, expected);

    TypeTree tree;
    DescribeObject(resource, tree);
    TypeTreeIterator source = tree.Root().FirstChild();
    EXPECT_STREQ(source.Name(), "m_Source");
    EXPECT_STREQ(source.Type(), "string");
    EXPECT_STREQ(source.FirstChild().Name(), "Array");
    EXPECT_STREQ(source.FirstChild().FirstChild().NextSibling().Name(), "data");
    EXPECT_STREQ(source.FirstChild().FirstChild().NextSibling().Type(), "char");
    EXPECT_EQ(source.GetNode().m_ByteSize, -1);
    // The flag on the Array node is what describes the padding byte after "abc".
    EXPECT_NE(source.FirstChild().GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
    const TypeTreeIterator offset = source.NextSibling();
    const TypeTreeIterator size = offset.NextSibling();
    EXPECT_STREQ(offset.Name(), "m_Offset");
    EXPECT_STREQ(size.Name(), "m_Size");
    for (const TypeTreeIterator& number : { offset, size })
    {
        EXPECT_STREQ(number.Type(), "UInt64");
        EXPECT_EQ(number.GetNode().m_ByteSize, 8);
    }
    EXPECT_TRUE(size.NextSibling().IsNull());
}

TEST(StreamedResource, ReadsBackInBothByteOrders)
{
    RegisterAllConverters();
    // The offset uses its upper 32 bits, so a read that kept only the lower half would return 16.
    StreamedResource stored = Make("archive:/CAB-2/audio.resource", 0xFFFFFFFF00000010ull, 5u << 30);
    const std::vector<uint8_t> little = WriteObjectBytes(stored);
    TypeTree tree;
    DescribeObject(stored, tree);
    // The swap follows the tree because the bytes alone do not tell numbers from text. The check
    // after it makes sure that the two streams differ; otherwise the big-endian reads would prove
    // nothing.
    const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, little);
    ASSERT_NE(big, little);

    // The stream is 4 + 29 + 3 + 16 = 52 bytes: a block of 64 holds it whole, while blocks of 5
    // split each eight-byte number across a boundary.
    for (size_t blockSize : { size_t(5), size_t(64) })
    {
        StreamedResource fromLittle;
        ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(fromLittle, little, blockSize);
        EXPECT_EQ(fromLittle, stored);
        EXPECT_EQ(outcome.endPosition, little.size());
        StreamedResource fromBig;
        outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(fromBig, big, blockSize);
        EXPECT_EQ(fromBig, stored);
        EXPECT_FALSE(outcome.outOfBounds);
        StreamedResource converted;
        ConvertObjectBytes(converted, tree, big, kSwapEndianess, blockSize);
        EXPECT_EQ(converted, stored);
    }
}

TEST(StreamedResource, ConvertingReadKeepsAMissingFieldAndConvertsANarrowOne)
{
    RegisterAllConverters();
    WithoutSize old;
    old.m_Source = "level0.resS";
    old.m_Offset = 96;
    TypeTree oldTree;
    DescribeObject(old, oldTree);
    // All three values differ from the stored ones, so the result shows which fields were written:
    // path and offset are replaced, while 777 stays because the old tree has no m_Size.
    StreamedResource read = Make("before", 1, 777);
    ConvertObjectBytes(read, oldTree, WriteObjectBytes(old));
    EXPECT_EQ(read, Make("level0.resS", 96, 777));

    NarrowNumbers narrow;
    narrow.m_Source = "sharedassets0.resource";
    // The top bit is set, so widening this as a signed number would give 0xFFFFFFFF80000000
    // instead of 0x80000000.
    narrow.m_Offset = 0x80000000u;
    narrow.m_Size = 12;
    TypeTree narrowTree;
    DescribeObject(narrow, narrowTree);
    const std::vector<uint8_t> narrowBytes = WriteObjectBytes(narrow);
    for (bool bigEndian : { false, true })
    {
        StreamedResource converted;
        // One tree serves both orders, as it describes fields and not byte order; the flag has to
        // go with the swapped bytes.
        ConvertObjectBytes(converted, narrowTree, bigEndian ? SwapStreamByTypeTree(narrowTree, narrowBytes) : narrowBytes,
            bigEndian ? kSwapEndianess : 0u);
        EXPECT_EQ(converted, Make("sharedassets0.resource", 0x80000000u, 12)) << "big-endian " << bigEndian;
    }
}
