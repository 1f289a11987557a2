// Tests of reading the type trees stored in serialized files: both forms, both byte orders, and
// the limits that keep a damaged tree from running off its block or the stack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFileTypeTree.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Builds stored type trees byte by byte, reads them back through TypeTreeReadFromBuffer and
    // checks the nodes, the bytes consumed and the reason given for a refusal. TreeBytes only
    // appends, so a test has to add fields in stored order: node-form nodes depth first with
    // children right after their parent, and blobs as two counts, the node records and then the
    // string bytes. Read wraps the call; its version argument picks the form, and its swap
    // argument has to agree with the order the bytes were built in. LogCapture collects the
    // messages of refused trees.
    const char* const kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

    // Bytes of a stored tree in one byte order.
    struct TreeBytes
    {
        // False writes numbers in host order and true reverses them, so the byte checks in the
        // big-endian blob test expect a little-endian host.
        bool bigEndian = false;
        std::vector<uint8_t> bytes;

        void U32(uint32_t value)
        {
            if (bigEndian)
                value = SwapEndianBytes32(value);
            const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), at, at + 4);
        }
        void U16(uint16_t value)
        {
            if (bigEndian)
                value = SwapEndianBytes16(value);
            const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), at, at + 2);
        }
        void Byte(uint8_t value) { bytes.push_back(value); }
        void Text(const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text) + 1); }

        // One node of the node-by-node form (versions 4 to 9 and 11) without its children.
        void Node(const char* type, const char* name, int32_t byteSize, uint32_t childCount, uint32_t version = 9)
        {
            Text(type);
            Text(name);
            U32(static_cast<uint32_t>(byteSize));
            if (version == 2)
                U32(0xDEADBEEF);
            if (version != 3)
                U32(7); // index
            U32(0x100); // is-array word: only the low byte counts
            U32(0x10002); // version word: only the low 16 bits count
            if (version != 3)
                U32(0x4000);
            // The count is only a promise: the caller appends that many nodes itself, directly
            // after this one. With six words a node takes 24 bytes plus both strings, so "int" and
            // "m_A" make 24 + 4 + 4 = 32.
            U32(childCount);
        }

        // A blob node record.
        void BlobNode(int16_t version, uint8_t depth, uint32_t typeOffset, uint32_t nameOffset, int32_t byteSize)
        {
            // A record is 2 + 1 + 1 + 5 x 4 = 24 bytes however long its names are, because it
            // holds only offsets to them.
            U16(static_cast<uint16_t>(version));
            Byte(depth);
            Byte(0);
            U32(typeOffset);
            U32(nameOffset);
            U32(static_cast<uint32_t>(byteSize));
            U32(0);
            U32(0);
        }
    };

    // Passes no reason pointer, so a refusal goes to the log. consumed is set on failure too, to
    // wherever the cursor stopped.
    bool Read(TypeTree& tree, const std::vector<uint8_t>& bytes, uint32_t version, bool swap, size_t* consumed = nullptr)
    {
        const uint8_t* cursor = bytes.data();
        const bool ok = TypeTreeReadFromBuffer(tree, cursor, bytes.data() + bytes.size(), version, swap);
        if (consumed != nullptr)
            *consumed = static_cast<size_t>(cursor - bytes.data());
        return ok;
    }

    TEST(SerializedFileTypeTree, NodeFormReadsInBothByteOrders)
    {
        for (bool big : { false, true })
        {
            TreeBytes out;
            out.bigEndian = big;
            // The child counts 2, 0, 1, 0 in depth-first order make m_A and m_B children of the
            // root and m_C a child of m_B.
            out.Node("Base", "Root", -1, 2);
            out.Node("int", "m_A", 4, 0);
            out.Node("MyStruct", "m_B", 8, 1);
            out.Node("float", "m_C", 4, 0);
            TypeTree tree;
            size_t consumed = 0;
            ASSERT_TRUE(Read(tree, out.bytes, 9, big, &consumed)) << big;
            EXPECT_EQ(consumed, out.bytes.size());
            ASSERT_EQ(tree.Nodes().size(), 4u);
            const TypeTreeIterator root = tree.Root();
            EXPECT_STREQ(root.Type(), "Base");
            const TypeTreeIterator a = root.FirstChild();
            const TypeTreeIterator b = a.NextSibling();
            EXPECT_STREQ(a.Name(), "m_A");
            EXPECT_STREQ(b.Type(), "MyStruct");
            EXPECT_STREQ(b.FirstChild().Name(), "m_C");
            // The node form stores no depth, so these values come from the nesting of the child
            // counts.
            EXPECT_EQ(b.GetNode().m_Depth, 1);
            EXPECT_EQ(b.FirstChild().GetNode().m_Depth, 2);
            EXPECT_EQ(b.GetNode().m_ByteSize, 8);
            EXPECT_EQ(b.GetNode().m_Index, 7);
            EXPECT_EQ(b.GetNode().m_IsArray, 0);
            // The stored word is 0x10002. In the swapped case it has to be put in order before it
            // is cut to 16 bits, or the 2 is lost.
            EXPECT_EQ(b.GetNode().m_Version, 2);
            EXPECT_EQ(b.GetNode().m_MetaFlag, 0x4000u);
            EXPECT_TRUE(tree.ByteOffsets().empty());
        }
    }

    // Version 2 has an extra word after the byte size; version 3 has neither index nor meta flags.
    TEST(SerializedFileTypeTree, OldNodeVersionsHaveTheirOwnFields)
    {
        struct Case
        {
            uint32_t version;
            int32_t index;
            uint32_t metaFlags;
        };
        // The fixed part is 7 words in version 2, 4 in version 3 and 6 in version 4: 28, 16 and 24
        // bytes. What version 3 does not store has to come out as index -1 and flags 0.
        const Case cases[] = { { 2, 7, 0x4000 }, { 3, -1, 0 }, { 4, 7, 0x4000 } };
        for (const Case& c : cases)
        {
            TreeBytes out;
            out.Node("Base", "Root", -1, 1, c.version);
            out.Node("int", "m_A", 4, 0, c.version);
            TypeTree tree;
            size_t consumed = 0;
            ASSERT_TRUE(Read(tree, out.bytes, c.version, false, &consumed)) << c.version;
            EXPECT_EQ(consumed, out.bytes.size()) << c.version;
            const TypeTreeNode& child = tree.Root().FirstChild().GetNode();
            EXPECT_EQ(child.m_ByteSize, 4) << c.version;
            EXPECT_EQ(child.m_Index, c.index) << c.version;
            EXPECT_EQ(child.m_MetaFlag, c.metaFlags) << c.version;
        }
    }

    TEST(SerializedFileTypeTree, NodeFormNormalizesIntNamesButTheBlobKeepsThem)
    {
        TreeBytes nodes;
        nodes.Node("Base", "Root", -1, 2);
        nodes.Node("SInt32", "m_A", 4, 0);
        nodes.Node("UInt32", "m_B", 4, 0);
        TypeTree fromNodes;
        ASSERT_TRUE(Read(fromNodes, nodes.bytes, 5, false));
        EXPECT_STREQ(fromNodes.Root().FirstChild().Type(), "int");
        EXPECT_STREQ(fromNodes.Root().FirstChild().NextSibling().Type(), "unsigned int");

        // A blob keeps whatever offsets it holds: the common "SInt32" stays.
        TypeTree probe;
        // Storing a common string yields an offset marked with kCommonStringBit; the probe tree
        // serves only to obtain it.
        const uint32_t sint32 = probe.StoreString("SInt32");
        ASSERT_NE(sint32 & TypeTreeNode::kCommonStringBit, 0u);
        TreeBytes blob;
        // Two nodes and six string bytes: "R" at offset 0 and "m_A" at offset 2, the offsets used
        // by the two records.
        blob.U32(2);
        blob.U32(6);
        blob.BlobNode(1, 0, 0, 0, -1);
        blob.BlobNode(1, 1, sint32, 2, 4);
        blob.bytes.insert(blob.bytes.end(), { 'R', 0, 'm', '_', 'A', 0 });
        TypeTree fromBlob;
        ASSERT_TRUE(Read(fromBlob, blob.bytes, 12, false));
        EXPECT_STREQ(fromBlob.Root().FirstChild().Type(), "SInt32");
        EXPECT_STREQ(fromBlob.Root().FirstChild().Name(), "m_A");
        EXPECT_STREQ(fromBlob.Root().Type(), "R");
    }

    TEST(SerializedFileTypeTree, ChildCountAndDepthAreBounded)
    {
        struct Case
        {
            uint32_t children;
            uint32_t depth;
            bool accepted;
        };
        // Depth counts the root as 0: a chain of depths 0..49 is read, one more level is not.
        const Case cases[] = { { 5000, 0, true }, { 5001, 0, false }, { 0, 50, true }, { 0, 51, false } };
        for (const Case& c : cases)
        {
            TreeBytes out;
            if (c.children != 0)
            {
                // All declared children are written, so 5001 is refused for the count itself and
                // not for missing bytes.
                out.Node("Base", "Root", -1, c.children);
                for (uint32_t i = 0; i < c.children; ++i)
                    out.Node("int", "m_A", 4, 0);
            }
            else
            {
                // The last level declares no child, which ends the chain; with 51 levels that node
                // sits at depth 50.
                for (uint32_t level = 0; level < c.depth; ++level)
                    out.Node("Level", "m_Next", -1, level + 1 < c.depth ? 1 : 0);
            }
            LogCapture log;
            TypeTree tree;
            EXPECT_EQ(Read(tree, out.bytes, 9, false), c.accepted) << c.children << " " << c.depth;
            EXPECT_EQ(log.Contains(kHeaderInvalid), !c.accepted) << c.children << " " << c.depth;
        }
    }

    TEST(SerializedFileTypeTree, NodeFormCutShortFails)
    {
        TreeBytes out;
        out.Node("Base", "Root", -1, 1);
        out.Node("int", "m_A", 4, 0);
        // The tree is 34 + 32 = 66 bytes, so the cuts run 1, 6 and on to 61: up to 31 they end
        // inside the child, from 36 inside the root.
        for (size_t cut = 1; cut < out.bytes.size(); cut += 5)
        {
            std::vector<uint8_t> shorter(out.bytes.begin(), out.bytes.end() - static_cast<std::ptrdiff_t>(cut));
            LogCapture log;
            TypeTree tree;
            EXPECT_FALSE(Read(tree, shorter, 9, false)) << cut;
        }
    }

    // Counts are held against the bytes left before anything is made for them: a huge count in a
    // small block is refused with the numbers, not allocated.
    TEST(SerializedFileTypeTree, CountsLargerThanTheBytesLeftAreRefused)
    {
        TreeBytes nodes;
        // 4000 is below the limit of 5000 children, so it is the byte check that refuses this
        // node.
        nodes.Node("Base", "Root", -1, 4000);
        nodes.Node("int", "m_A", 4, 0);
        LogCapture log;
        TypeTree tree;
        EXPECT_FALSE(Read(tree, nodes.bytes, 9, false));
        // The smallest node has two empty strings of one byte each and six words, 26 bytes, and
        // 4000 x 26 = 104000. The one child written accounts for the 32 bytes left. Comparing the
        // whole list also proves that just one message was logged.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{ std::string(kHeaderInvalid) +
                                                           " node 0 declares 4000 children, which need at least 104000 bytes, but only 32 bytes are left." });

        TreeBytes blob;
        blob.U32(0xFFFFFFFFu);
        blob.U32(0xFFFFFFFFu);
        blob.BlobNode(1, 0, 0, 0, -1);
        log.Clear();
        EXPECT_FALSE(Read(tree, blob.bytes, 15, false));
        // A node needs 24 bytes and a string byte one: 4294967295 x 25 = 107374182375, which does
        // not fit in 32 bits. The 24 bytes left are the single record after the two counts.
        EXPECT_TRUE(log.Contains("it declares 4294967295 nodes and 4294967295 string bytes, which need 107374182375 bytes, but only 24 bytes are left."))
            << testing::PrintToString(log.Messages());
        EXPECT_EQ(tree.Nodes().size(), 1u);
    }

    // One type with 80,000 distinct field names (16 groups of 5,000 under the root) in the node
    // form: every name is stored once, in the order it first appears, and the read stays linear
    // (a search of the whole buffer per name took minutes on this tree).
    TEST(SerializedFileTypeTree, EightyThousandDistinctNamesAreReadAndStoredOnce)
    {
        const uint32_t kGroups = 16;
        const uint32_t kFieldsPerGroup = 5000;
        TreeBytes out;
        std::string expectedStrings;
        out.Node("HugeType", "Base", -1, kGroups);
        // "Base" and "float" are common strings and take no bytes of the tree's own.
        expectedStrings += std::string("HugeType") + '\0';
        for (uint32_t group = 0; group < kGroups; ++group)
        {
            const std::string groupName = "m_Group" + std::to_string(group);
            out.Node("GroupType", groupName.c_str(), -1, kFieldsPerGroup);
            // Within a node the type comes before the name, and it is new only in the first group,
            // so "GroupType" stands once, ahead of "m_Group0".
            if (group == 0)
                expectedStrings += std::string("GroupType") + '\0';
            expectedStrings += groupName + '\0';
            for (uint32_t field = 0; field < kFieldsPerGroup; ++field)
            {
                // Numbering runs on across the groups, so these names do not repeat: group 2
                // starts at 2 x 5000, "m_F10000".
                const std::string name = "m_F" + std::to_string(group * kFieldsPerGroup + field);
                // "m_Group0" repeats a name stored before.
                out.Node("float", field == 7 ? "m_Group0" : name.c_str(), 4, 0);
                if (field != 7)
                    expectedStrings += name + '\0';
            }
        }
        TypeTree tree;
        size_t consumed = 0;
        ASSERT_TRUE(Read(tree, out.bytes, 9, false, &consumed));
        EXPECT_EQ(consumed, out.bytes.size());
        ASSERT_EQ(tree.Nodes().size(), 1u + kGroups + kGroups * kFieldsPerGroup);
        ASSERT_EQ(tree.Strings().size(), expectedStrings.size());
        // Compared as a plain condition, so a mismatch does not print two buffers of several
        // hundred kilobytes.
        EXPECT_TRUE(std::string(tree.Strings().data(), tree.Strings().size()) == expectedStrings);
        const TypeTreeIterator lastGroup = tree.Root().FirstChild().NextSibling().NextSibling();
        EXPECT_STREQ(lastGroup.Name(), "m_Group2");
        EXPECT_STREQ(lastGroup.FirstChild().Name(), "m_F10000");
        EXPECT_STREQ(lastGroup.FirstChild().Type(), "float");
        // Nodes lie depth first: 0 is the root, 1 is group 0 and its fields start at 2, so 2 + 7
        // is the field that repeats "m_Group0" and has to share its offset.
        EXPECT_EQ(tree.Nodes()[2 + 7].m_NameStrOffset, tree.Nodes()[1].m_NameStrOffset);
    }

    // 3 nodes and a 20-byte string buffer need 8 + 72 + 20 = 100 bytes.
    TEST(SerializedFileTypeTree, BlobMustFitTheBlock)
    {
        TreeBytes blob;
        blob.U32(3);
        blob.U32(20);
        blob.BlobNode(1, 0, 0, 0, -1);
        blob.BlobNode(1, 1, 0, 0, 4);
        blob.BlobNode(1, 1, 0, 0, 4);
        // Adds the 20 string bytes as zeros, so offset 0, used by all three records, is an empty
        // string.
        blob.bytes.resize(100, 0);
        TypeTree tree;
        size_t consumed = 0;
        EXPECT_TRUE(Read(tree, blob.bytes, 15, false, &consumed));
        EXPECT_EQ(consumed, 100u);
        // The message leaves out the 8 bytes of the counts: 72 + 20 = 92 are needed and 99 - 8 =
        // 91 are left.
        std::vector<uint8_t> shorter(blob.bytes.begin(), blob.bytes.end() - 1);
        LogCapture log;
        EXPECT_FALSE(Read(tree, shorter, 15, false));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{ std::string(kHeaderInvalid) +
                                                           " it declares 3 nodes and 20 string bytes, which need 92 bytes, but only 91 bytes are left." });
        // A caller that adds its own context takes the reason instead of the log.
        LogCapture quiet;
        std::string reason;
        // Called directly because Read cannot pass a reason. The text comes without the fixed
        // prefix of the log message.
        const uint8_t* cursor = shorter.data();
        EXPECT_FALSE(TypeTreeReadFromBuffer(tree, cursor, shorter.data() + shorter.size(), 15, false, &reason));
        EXPECT_EQ(reason, "it declares 3 nodes and 20 string bytes, which need 92 bytes, but only 91 bytes are left.");
        EXPECT_TRUE(quiet.Messages().empty());
    }

    TEST(SerializedFileTypeTree, BigEndianBlobSwapsWordsButNotBytes)
    {
        TreeBytes blob;
        blob.bigEndian = true;
        blob.U32(2);
        blob.U32(4);
        blob.BlobNode(1, 0, 0, 0, -1);
        // 0x0102 has two different bytes, so an unswapped version would read as 0x0201. The depth
        // byte after it has to stay in place, which swapping the first four bytes as one word
        // would break.
        blob.BlobNode(0x0102, 1, 2, 0, 12);
        blob.bytes.insert(blob.bytes.end(), { 'a', 0, 'b', 0 });
        // The first node's version as the bytes 00 01.
        EXPECT_EQ(blob.bytes[8], 0x00);
        EXPECT_EQ(blob.bytes[9], 0x01);
        TypeTree tree;
        ASSERT_TRUE(Read(tree, blob.bytes, 10, true));
        EXPECT_EQ(tree.Nodes()[0].m_Version, 1);
        EXPECT_EQ(tree.Nodes()[1].m_Version, 0x0102);
        EXPECT_EQ(tree.Nodes()[1].m_Depth, 1);
        EXPECT_EQ(tree.Nodes()[1].m_ByteSize, 12);
        EXPECT_STREQ(tree.Root().FirstChild().Type(), "b");
    }

    // A blob is one depth-first tree under one root with names inside its buffers; anything else is
    // refused before a walk could misread it.
    TEST(SerializedFileTypeTree, MalformedBlobsAreRefused)
    {
        struct Node
        {
            uint8_t depth;
            uint32_t nameOffset;
        };
        struct Case
        {
            const char* what;
            std::vector<Node> nodes;
            bool accepted;
        };
        // The string buffer holds 4 bytes, so offset 4 is the first one outside. A depth may rise
        // by one, as from 1 to 2, or fall back, as from 2 to 1, but not return to 0.
        const Case cases[] = {
            { "well formed", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 1, 0 } }, true },
            { "no nodes", {}, false },
            { "root not at depth 0", { { 1, 0 } }, false },
            { "second root", { { 0, 0 }, { 0, 0 } }, false },
            { "depth jumps by two", { { 0, 0 }, { 2, 0 } }, false },
            { "name past the buffer", { { 0, 0 }, { 1, 4 } }, false },
            { "common name past the block", { { 0, 0 }, { 1, TypeTreeNode::kCommonStringBit | 0xFFFFu } }, false },
        };
        for (const Case& c : cases)
        {
            TreeBytes blob;
            blob.U32(static_cast<uint32_t>(c.nodes.size()));
            blob.U32(4);
            // Type offset 0 is valid in each case and the bytes match the counts, so a refusal can
            // come only from the depths, the name offset or the empty node list.
            for (const Node& node : c.nodes)
                blob.BlobNode(1, node.depth, 0, node.nameOffset, 4);
            blob.bytes.insert(blob.bytes.end(), { 'a', 0, 'b', 0 });
            LogCapture log;
            TypeTree tree;
            EXPECT_EQ(Read(tree, blob.bytes, 15, false), c.accepted) << c.what;
        }

        // A chain 50 nodes deep in the blob form is refused like the node form's.
        TreeBytes deep;
        deep.U32(51);
        deep.U32(2);
        // Depths 0 to 50 make the 51 nodes declared above; the last is one level beyond the 49
        // that the node form still reads.
        for (uint8_t depth = 0; depth <= 50; ++depth)
            deep.BlobNode(1, depth, 0, 0, -1);
        deep.bytes.insert(deep.bytes.end(), { 'a', 0 });
        LogCapture log;
        TypeTree tree;
        EXPECT_FALSE(Read(tree, deep.bytes, 15, false));
        EXPECT_TRUE(log.Contains(kHeaderInvalid));
    }

    TEST(SerializedFileTypeTree, VersionSelectsTheForm)
    {
        // Version 11 is node-by-node, 10 and 12 are blobs: the same node bytes read only as 11.
        TreeBytes nodes;
        nodes.Node("Base", "Root", -1, 0, 11);
        TypeTree tree;
        EXPECT_TRUE(Read(tree, nodes.bytes, 11, false));
        EXPECT_STREQ(tree.Root().Type(), "Base");
        LogCapture log;
        // Taken as a blob, the first four bytes, the letters of "Base", are a node count of
        // 1702060354, far more than the 26 bytes after the two counts can hold.
        EXPECT_FALSE(Read(tree, nodes.bytes, 10, false));
        EXPECT_FALSE(Read(tree, nodes.bytes, 12, false));
    }
}
