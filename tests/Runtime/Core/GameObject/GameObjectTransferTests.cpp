// Tests of how game objects, components and behaviours describe themselves to the transfer kinds:
// the streamed layout, round trips with their references, the type trees, reference remapping,
// in-memory copies, file-local references and the converting read of old data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    typedef std::vector<uint8_t> Bytes;
    // Shared by both directions: WriteBytes copies up to this much from each sink block, and the
    // readers are told the same size.
    const size_t kBlockSize = 256;

    // Runs an object's own transfer into a memory sink and returns the bytes as one flat vector,
    // so tests can compare them or feed them to a reader.
    Bytes WriteBytes(Object& object, uint32_t options)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        object.VirtualRedirectTransfer(transfer);
        // Has to come before the sink is asked for its length or blocks, since the writer may
        // still hold data back until then.
        writer.CompleteWriting();
        Bytes bytes;
        for (size_t i = 0; i < sink.GetBlockCount() && bytes.size() < sink.GetLength(); ++i)
        {
            // The last block is usually not full: 300 bytes come out as 256 from the first block
            // and 44 from the second.
            size_t take = std::min<size_t>(kBlockSize, sink.GetLength() - bytes.size());
            bytes.insert(bytes.end(), sink.GetBlocks()[i], sink.GetBlocks()[i] + take);
        }
        return bytes;
    }

    // The bytes in whole blocks, as a block source needs them.
    struct Blocks
    {
        explicit Blocks(const Bytes& bytes)
            : storage(bytes)
        {
            // Rounds up to at least one block more than the full ones: 55 bytes take one block,
            // 256 bytes take two, and an empty input still gets one. The padding is not zero, so a
            // read past the data does not pass for empty fields.
            storage.resize((bytes.size() / kBlockSize + 1) * kBlockSize, 0xCD);
            // The pointers are taken after the resize, which may have moved the storage. They
            // point into this object's own vector, so a copy of the struct would still refer to
            // the original.
            for (size_t at = 0; at < storage.size(); at += kBlockSize)
                pointers.push_back(storage.data() + at);
        }
        Bytes storage;
        std::vector<const uint8_t*> pointers;
    };

    // Reads the bytes into an object with the given transfer kind. The result is true only if the
    // read stopped exactly at the end and stayed in bounds, so a field too few fails just like a
    // field too many.
    template<class Kind>
    bool ReadBytes(Object& object, const Bytes& bytes, uint32_t options)
    {
        Blocks blocks(bytes);
        MemoryCacherReadBlocks cacher(blocks.pointers.data(), bytes.size(), kBlockSize);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        bool inBounds = !reader.IsOutOfBounds();
        return reader.End() == bytes.size() && inBounds;
    }

    // Reads bytes whose layout is described by a stored type tree rather than by the current code.
    // There is no result; callers check the fields of the object afterwards.
    void ConvertBytes(Object& object, const TypeTree& stored, const Bytes& bytes)
    {
        Blocks blocks(bytes);
        MemoryCacherReadBlocks cacher(blocks.pointers.data(), bytes.size(), kBlockSize);
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(stored.Root(), 0, bytes.size(), 0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        object.VirtualRedirectTransfer(transfer);
        reader.End();
    }

    // Appends the raw bytes of a value in the machine's byte order. It adds no padding, so callers
    // write alignment bytes themselves.
    template<class T>
    void Put(Bytes& bytes, T value)
    {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

    // depth, name, type and, below the root, byte size (the root's size is the framework's sum).
    std::vector<std::string> Describe(Object& object, uint32_t options, TypeTree& tree)
    {
        // The tree belongs to the caller, who can go on to look at versions and meta flags after
        // comparing the lines.
        GenerateTypeTree(object, tree, options);
        std::vector<std::string> lines;
        for (size_t i = 0; i < tree.Nodes().size(); ++i)
        {
            TypeTreeIterator node(&tree, i);
            std::string line = std::to_string(node.GetNode().m_Depth) + " " + node.Name() + " " + node.Type();
            if (i != 0)
                line += " " + std::to_string(node.GetNode().m_ByteSize);
            lines.push_back(line);
        }
        return lines;
    }

    // Returns the flags of the first node with this name in tree order. Names such as Array and
    // size can occur several times in one tree, so it suits names whose first occurrence is the
    // wanted one.
    uint32_t MetaFlagsOf(const TypeTree& tree, const char* name)
    {
        for (size_t i = 0; i < tree.Nodes().size(); ++i)
            if (strcmp(TypeTreeIterator(&tree, i).Name(), name) == 0)
                return tree.Nodes()[i].m_MetaFlag;
        return 0xFFFFFFFFu;
    }

    // Fixture with a source game object, holding a transform and a mesh renderer on layer 9 with
    // tag 3, and a bare game object to read into. References resolve to living objects, so after a
    // read the copy lists the source's own components, which it does not own.
    class GameObjectTransferTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            m_Source = &MakeGameObject("named");
            m_Renderer = AddComponent(*m_Source, MeshRendererStandIn::kClassID, nullptr, nullptr);
            m_Source->SetLayer(9);
            m_Source->SetTag(3);
            // Produced directly and not through MakeGameObject, so it starts without any component
            // and its entries come from the reads.
            m_Copy = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateNormal));
        }
        void TearDown() override
        {
            // Hooks are global; resetting them here keeps a test that installed its own from
            // affecting the next one.
            SetPersistentObjectHooks(PersistentObjectHooks{});
            // The copy lists the source's components; it goes first and lets go of them.
            m_Copy->GetComponentContainerForLoading().clear();
            DestroySingleObject(m_Copy);
            DestroyGameObjectForTests(m_Source);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        size_t m_ObjectsBefore = 0;
        GameObject* m_Source = nullptr;
        GameObject* m_Copy = nullptr;
        Component* m_Renderer = nullptr;
    };
}

// Builds the expected bytes by hand: 4 for the count, 16 for each of two pairs, 4 for the layer,
// 12 for the name, 2 for the tag and 1 for the active flag, 55 in all with no padding at the end.
TEST_F(GameObjectTransferTests, StreamedLayoutAndRoundTripKeepReferences)
{
    Component& transform = m_Source->GetComponentAtIndex(0);
    Bytes expected;
    // The number of pairs. Each pair follows as a class ID, 4 for the transform and 23 for the
    // mesh renderer, then a reference made of a 32-bit and a 64-bit part.
    Put<int32_t>(expected, 2);
    Put<int32_t>(expected, 4);
    // Outside of a serialized file the 32-bit part carries the instance ID itself and the path ID
    // stays zero.
    Put<int32_t>(expected, transform.GetInstanceID());
    Put<int64_t>(expected, 0);
    Put<int32_t>(expected, 23);
    Put<int32_t>(expected, m_Renderer->GetInstanceID());
    Put<int64_t>(expected, 0);
    Put<uint32_t>(expected, 9);
    // A five-character name takes 4 + 5 + 3 bytes.
    Put<int32_t>(expected, 5);
    for (char c : std::string("named"))
        Put<char>(expected, c);
    for (int i = 0; i < 3; ++i)
        Put<uint8_t>(expected, 0);
    Put<uint16_t>(expected, 3);
    Put<uint8_t>(expected, 1);
    Bytes bytes = WriteBytes(*m_Source, 0);
    EXPECT_EQ(bytes, expected);

    ASSERT_TRUE(ReadBytes<BinaryReadTransfer>(*m_Copy, bytes, 0));
    ASSERT_EQ(m_Copy->GetComponentCount(), 2u);
    // The instance IDs lead back to the living components, so the pointers are compared, not just
    // the classes.
    EXPECT_EQ(m_Copy->GetComponentPtrAtIndex(0), &transform);
    EXPECT_EQ(m_Copy->GetComponentClassIDAtIndex(1), 23);
    EXPECT_EQ(m_Copy->GetComponentPtrAtIndex(1), m_Renderer);
    EXPECT_STREQ(m_Copy->GetName(), "named");
    EXPECT_EQ(m_Copy->GetLayer(), 9u);
    EXPECT_EQ(m_Copy->GetTag(), 3);
    EXPECT_TRUE(m_Copy->IsActive());

    // The component's owner link: the game object's instance ID and a zero path ID.
    Bytes componentBytes = WriteBytes(*m_Renderer, 0);
    Bytes expectedComponent;
    Put<int32_t>(expectedComponent, m_Source->GetInstanceID());
    Put<int64_t>(expectedComponent, 0);
    EXPECT_EQ(componentBytes, expectedComponent);
    // A plain component that belongs to no game object, so the owner link it ends up with can only
    // come from the bytes.
    Component* loose = static_cast<Component*>(Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_TRUE(ReadBytes<BinaryReadTransfer>(*loose, componentBytes, 0));
    EXPECT_EQ(loose->GetGameObjectPtr(), m_Source);
    // A reference to something that is not a game object reads as null.
    Bytes wrong;
    Put<int32_t>(wrong, m_Renderer->GetInstanceID());
    Put<int64_t>(wrong, 0);
    ASSERT_TRUE(ReadBytes<BinaryReadTransfer>(*loose, wrong, 0));
    EXPECT_EQ(loose->GetGameObjectPtr(), nullptr);
    // It was never entered in a component list, so nothing else would free it.
    DestroySingleObject(loose);
}

TEST_F(GameObjectTransferTests, SwappedReadTakesBigEndianData)
{
    Bytes bigEndian;
    // Unsigned, so the shifts below bring in zeros. The loop emits the highest byte first: an ID
    // of 0x01020304 becomes 01 02 03 04.
    uint32_t id = static_cast<uint32_t>(m_Source->GetInstanceID());
    for (int shift = 24; shift >= 0; shift -= 8)
        bigEndian.push_back(static_cast<uint8_t>(id >> shift));
    // The path ID is zero and reads the same in either byte order.
    bigEndian.insert(bigEndian.end(), 8, 0);
    Component* loose = static_cast<Component*>(Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_TRUE(ReadBytes<SwappedBinaryReadTransfer>(*loose, bigEndian, 0));
    EXPECT_EQ(loose->GetGameObjectPtr(), m_Source);
    DestroySingleObject(loose);
}

TEST_F(GameObjectTransferTests, InMemoryCopyLeavesTheComponentLinksOut)
{
    Bytes bytes = WriteBytes(*m_Source, kInMemoryCopy);
    // Layer, padded name, tag and active flag make 19 bytes. Compared with the 55 of the full
    // layout, the 36 bytes of the component list are gone.
    ASSERT_EQ(bytes.size(), 4u + 12u + 2u + 1u);
    // With the list left out the layer comes first, and its low byte is the 9.
    EXPECT_EQ(bytes[0], 9);
    // The owner link is the one thing a plain component writes, so without it nothing is left.
    EXPECT_TRUE(WriteBytes(*m_Renderer, kInMemoryCopy).empty());

    TypeTree tree;
    std::vector<std::string> lines = Describe(*m_Source, kInMemoryCopy, tree);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("m_Component"), std::string::npos);
    TypeTree componentTree;
    EXPECT_EQ(Describe(*m_Renderer, kInMemoryCopy, componentTree), (std::vector<std::string>{ "0 Base Component" }));

    // A marker entry: the read must leave the existing list alone, neither clearing nor extending
    // it, while the name is still taken over.
    m_Copy->GetComponentContainerForLoading().push_back(GameObject::ComponentPair{ 4, nullptr });
    ASSERT_TRUE(ReadBytes<BinaryReadTransfer>(*m_Copy, bytes, kInMemoryCopy));
    EXPECT_EQ(m_Copy->GetComponentCount(), 1u);
    EXPECT_STREQ(m_Copy->GetName(), "named");
}

TEST_F(GameObjectTransferTests, TypeTreesHaveTheDocumentedShape)
{
    TypeTree tree;
    // A size of -1 stands for data of variable length and for what contains it. Fixed sizes add
    // up: 4 for m_FileID and 8 for m_PathID give the reference 12, and with the class ID the pair
    // takes 16.
    EXPECT_EQ(Describe(*m_Source, 0, tree), (std::vector<std::string>{
        "0 Base GameObject",
        "1 m_Component vector -1",
        "2 Array Array -1",
        "3 size int 4",
        "3 data pair 16",
        "4 first int 4",
        "4 second PPtr<Component> 12",
        "5 m_FileID int 4",
        "5 m_PathID SInt64 8",
        "1 m_Layer unsigned int 4",
        "1 m_Name string -1",
        "2 Array Array -1",
        "3 size int 4",
        "3 data char 1",
        "1 m_Tag UInt16 2",
        "1 m_IsActive bool 1",
    }));
    // The current version of the layout, which the converting read below compares with an older
    // one.
    EXPECT_EQ(tree.Nodes()[0].m_Version, 4);
    // Masked, so the comparison covers these bits and lets other flags on the node change.
    EXPECT_EQ(MetaFlagsOf(tree, "m_Component") & 0x10041u, 0x10041u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_FileID") & 1u, 1u);

    Component* camera = AddComponent(*m_Source, CameraStandIn::kClassID, nullptr, nullptr);
    ASSERT_NE(camera, nullptr);
    TypeTree behaviourTree;
    EXPECT_EQ(Describe(*camera, 0, behaviourTree), (std::vector<std::string>{
        "0 Base Behaviour",
        "1 m_GameObject PPtr<GameObject> 12",
        "2 m_FileID int 4",
        "2 m_PathID SInt64 8",
        "1 m_Enabled UInt8 1",
    }));
    EXPECT_EQ(MetaFlagsOf(behaviourTree, "m_GameObject") & 0x10041u, 0x10041u);
    EXPECT_EQ(MetaFlagsOf(behaviourTree, "m_Enabled") & 0x101u, 0x101u);
    // Enabled, then padding to 4.
    Bytes behaviourBytes = WriteBytes(*camera, 0);
    // 12 bytes of owner link, one byte for the enabled flag at offset 12 and three of padding make
    // 16.
    EXPECT_EQ(behaviourBytes.size(), 16u);
    EXPECT_EQ(behaviourBytes[12], 1);
}

TEST_F(GameObjectTransferTests, RemappingVisitsEveryReferenceAndWritesBack)
{
    // Records the IDs it is asked about in order and replaces one of them. The flags field keeps
    // those of the latest call only.
    struct Swap : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
        {
            seen.push_back(instanceID);
            flags = metaFlags;
            return instanceID == from ? to : instanceID;
        }
        int32_t from = 0;
        int32_t to = 0;
        uint32_t flags = 0;
        std::vector<int32_t> seen;
    };
    Component* light = AddComponent(*m_Source, LightStandIn::kClassID, nullptr, nullptr);
    ASSERT_NE(light, nullptr);
    Swap functor;
    functor.from = m_Renderer->GetInstanceID();
    functor.to = light->GetInstanceID();
    {
        // Without write-back the functor still sees the references, but its answers are thrown
        // away: the renderer stays at index 1 below.
        RemapPPtrsTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(&functor);
        m_Source->VirtualRedirectTransfer(transfer);
    }
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{ m_Source->GetComponentAtIndex(0).GetInstanceID(), m_Renderer->GetInstanceID(), light->GetInstanceID() }));
    EXPECT_EQ(functor.flags, 0x10041u);
    EXPECT_EQ(m_Source->GetComponentPtrAtIndex(1), m_Renderer);

    // Written back on a copy of the list, so the source keeps its own.
    m_Copy->GetComponentContainerForLoading() = m_Source->GetComponentContainer();
    RemapPPtrsTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    m_Copy->VirtualRedirectTransfer(transfer);
    // The same functor with write-back turns the renderer's entry into a second one for the light.
    // This happens on the copy, whose list TearDown clears before the copy is destroyed.
    EXPECT_EQ(m_Copy->GetComponentPtrAtIndex(1), light);

    Component* loose = static_cast<Component*>(Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Its from field stays 0, the ID under which the empty owner link of the loose component is
    // visited. Null references are thus offered for remapping too, and this one becomes the
    // source.
    Swap toSource;
    toSource.to = m_Source->GetInstanceID();
    RemapPPtrsTransfer componentTransfer(0, true);
    componentTransfer.SetGenerateIDFunctor(&toSource);
    loose->VirtualRedirectTransfer(componentTransfer);
    EXPECT_EQ(loose->GetGameObjectPtr(), m_Source);
    DestroySingleObject(loose);
}

TEST_F(GameObjectTransferTests, FileLocalReferencesGoThroughThePersistentIDs)
{
    // Static because the hook lambdas capture nothing. It is assigned separately, as an
    // initializer would run just the first time through.
    static int32_t s_Known;
    s_Known = m_Renderer->GetInstanceID();
    PersistentObjectHooks hooks = {};
    // Puts every object into file 2, the renderer at path ID 77 and any other at 1. The reverse
    // hook knows only the pair 2 and 77, so the transform can be written but not found again.
    hooks.instanceIDToPersistentID = [](int32_t instanceID, int32_t& fileIndex, int64_t& pathID) {
        fileIndex = 2;
        pathID = instanceID == s_Known ? 77 : 1;
        return true;
    };
    hooks.persistentIDToInstanceID = [](int32_t fileIndex, int64_t pathID) { return fileIndex == 2 && pathID == 77 ? s_Known : 0; };
    SetPersistentObjectHooks(hooks);

    Bytes bytes = WriteBytes(*m_Source, kReadWriteFromSerializedFile);
    int32_t fileID = 0;
    int64_t pathID = 0;
    // Skips the count (4 bytes), the transform's pair (16) and the renderer's class ID (4), which
    // puts the file index at offset 24 and the path ID at 28.
    std::memcpy(&fileID, bytes.data() + 4 + 16 + 4, 4);
    std::memcpy(&pathID, bytes.data() + 4 + 16 + 8, 8);
    EXPECT_EQ(fileID, 2);
    EXPECT_EQ(pathID, 77);

    LogCapture log;
    ASSERT_TRUE(ReadBytes<BinaryReadTransfer>(*m_Copy, bytes, kReadWriteFromSerializedFile));
    // The transform's pair maps to no object: it is dropped, never kept as a null entry, and the
    // error names the missing path ID once.
    ASSERT_EQ(m_Copy->GetComponentCount(), 1u);
    EXPECT_EQ(m_Copy->GetComponentPtrAtIndex(0), m_Renderer);
    EXPECT_EQ(log.Count("in m_Component to path ID 1 in"), 1) << ::testing::PrintToString(log.Messages());
}

TEST_F(GameObjectTransferTests, OldPersistentGameObjectReadsAsActive)
{
    // The stored bytes say inactive, so a copy that comes out active got that from the conversion
    // and not from the data.
    m_Source->SetActive(false);
    TypeTree stored;
    GenerateTypeTree(*m_Source, stored, 0);
    Bytes bytes = WriteBytes(*m_Source, 0);

    struct Case
    {
        int16_t version;
        bool persistent;
        bool active;
    };
    // The stored flag is overridden only when old data meets a persistent object: version 4 keeps
    // it, and so does version 3 on an ordinary object.
    const Case cases[] = { { 4, true, false }, { 3, false, false }, { 3, true, true } };
    for (const Case& entry : cases)
    {
        // Only the version number at the root changes; the fields described by the tree still
        // match the bytes, so the other values have to arrive unchanged.
        stored.Nodes()[0].m_Version = entry.version;
        m_Copy->SetIsPersistent(entry.persistent);
        // Emptied before each read, so that the two components counted below come from this pass.
        m_Copy->GetComponentContainerForLoading().clear();
        ConvertBytes(*m_Copy, stored, bytes);
        EXPECT_EQ(m_Copy->IsActive(), entry.active) << entry.version << " " << entry.persistent;
        EXPECT_EQ(m_Copy->GetComponentCount(), 2u);
        EXPECT_EQ(m_Copy->GetLayer(), 9u);
        EXPECT_STREQ(m_Copy->GetName(), "named");
    }
    m_Copy->SetIsPersistent(false);
}
