// Transform's stored form: round trips with the tree references, the clone option and the type tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Core/Transform/TransformTestSupport.h"

namespace
{
    typedef std::vector<uint8_t> Bytes;
    // Used on both sides: WriteBytes takes up to this many bytes from each block of the sink, so
    // it must match the sink's own block size, and ReadBytes cuts its input into blocks of the
    // same size.
    const size_t kBlockSize = 256;

    // Returns the stored form as one flat array. The options decide which fields are written, so
    // the same value must be given to ReadBytes.
    Bytes WriteBytes(Object& object, uint32_t options)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        object.VirtualRedirectTransfer(transfer);
        // Completes the output before the sink's blocks and length are read below.
        writer.CompleteWriting();
        Bytes bytes;
        for (size_t i = 0; i < sink.GetBlockCount() && bytes.size() < sink.GetLength(); ++i)
        {
            // The last block is usually only partly filled: 300 bytes are taken as 256 and then
            // 44.
            size_t take = std::min<size_t>(kBlockSize, sink.GetLength() - bytes.size());
            bytes.insert(bytes.end(), sink.GetBlocks()[i], sink.GetBlocks()[i] + take);
        }
        return bytes;
    }

    // True only if the object consumed exactly the bytes given and never read past them, so a
    // field that is written but not read, or the reverse, fails here.
    bool ReadBytes(Object& object, const Bytes& bytes, uint32_t options)
    {
        Bytes storage(bytes);
        // Rounds up to whole blocks with at least one spare byte: 300 bytes give 512, and 256 also
        // give 512. Even empty input yields one block. The filler is not zero, so reading into it
        // does not look like default values.
        storage.resize((bytes.size() / kBlockSize + 1) * kBlockSize, 0xCD);
        // These point into storage, which must not be resized from here on.
        std::vector<const uint8_t*> pointers;
        for (size_t at = 0; at < storage.size(); at += kBlockSize)
            pointers.push_back(storage.data() + at);
        MemoryCacherReadBlocks cacher(pointers.data(), bytes.size(), kBlockSize);
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        // Noted before End is called, so it describes the read itself.
        bool inBounds = !reader.IsOutOfBounds();
        return reader.End() == bytes.size() && inBounds;
    }

    class TransformTransferTests : public TransformFixture
    {
    };

    // The second transform reads the bytes in the same process, so the stored references resolve
    // to the very parent and children that the source has.
    TEST_F(TransformTransferTests, RoundTripKeepsValuesAndTreeReferences)
    {
        Transform& parent = Make();
        Transform& source = Make(&parent);
        Transform& first = Make(&source);
        Transform& second = Make(&source);
        source.SetLocalPosition(Vector3f(1, 2, 3));
        // Already of unit length, 0.36 + 0.64 = 1, so normalising does not alter the values that
        // are compared later.
        source.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
        source.SetLocalScale(Vector3f(2, 2, 2));
        const Bytes bytes = WriteBytes(source, 0);

        Transform& copy = Make();
        ASSERT_TRUE(ReadBytes(copy, bytes, 0));
        EXPECT_EQ(copy.GetLocalPosition(), Vector3f(1, 2, 3));
        EXPECT_EQ(copy.GetLocalRotation(), source.GetLocalRotation());
        EXPECT_EQ(copy.GetLocalScale(), Vector3f(2, 2, 2));
        EXPECT_EQ(copy.GetLocalScaleClass(), 1) << "the scale class follows the stored scale at once";
        EXPECT_EQ(copy.GetParent(), &parent);
        // Two children are used so that their order is checked as well as their presence.
        EXPECT_EQ(copy.GetChildren(), (std::vector<Transform*>{ &first, &second }));
        // The loaded links point one way only until the repair pass; leave the tree as it was.
        copy.GetChildrenInternal().clear();
        // The copy was made last and TearDown destroys it first. With both links cut, that leaves
        // the real parent and children untouched.
        copy.SetParentInternal(nullptr);
    }

    TEST_F(TransformTransferTests, CloneOptionLeavesTheTreeLinksAlone)
    {
        Transform& parent = Make();
        Transform& source = Make(&parent);
        // Gives the source a child, so that its list would show up in the copy if the option
        // failed to leave it out.
        Make(&source);
        source.SetLocalPosition(Vector3f(4, 5, 6));
        const Bytes bytes = WriteBytes(source, kInMemoryCopy);
        Transform& copy = Make();
        // The copy has a child of its own, which the read must neither remove nor replace.
        Transform& ownChild = Make(&copy);
        ASSERT_TRUE(ReadBytes(copy, bytes, kInMemoryCopy));
        EXPECT_EQ(copy.GetLocalPosition(), Vector3f(4, 5, 6));
        EXPECT_EQ(copy.GetParent(), nullptr);
        EXPECT_EQ(copy.GetChildren(), (std::vector<Transform*>{ &ownChild }));
        // The shorter stream shows that the links are left out when writing, not merely ignored
        // when reading.
        EXPECT_LT(bytes.size(), WriteBytes(source, 0).size());
    }

    TEST_F(TransformTransferTests, TypeTreeNamesTheFieldsInOrder)
    {
        Transform& t = Make();
        TypeTree tree;
        GenerateTypeTree(t, tree, 0);
        std::vector<std::string> topLevel;
        for (size_t i = 0; i < tree.Nodes().size(); ++i)
        {
            TypeTreeIterator node(&tree, i);
            // Depth 0 is the object itself and depth 1 its direct fields; nested nodes such as
            // vector components are skipped.
            if (node.GetNode().m_Depth <= 1)
                topLevel.push_back(std::string(node.Name()) + " " + node.Type());
        }
        // The order is part of the stored form: rotation comes before position, and the children
        // before the father.
        EXPECT_EQ(topLevel, (std::vector<std::string>{ "Base Transform", "m_GameObject PPtr<GameObject>", "m_LocalRotation Quaternionf", "m_LocalPosition Vector3f", "m_LocalScale Vector3f", "m_Children vector", "m_Father PPtr<Transform>" }));
    }
}
