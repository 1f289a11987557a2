// Tests of the serialized-file writer: local path IDs and their order, what each format version can
// store, the exact bytes of a small file, writing through the file system, and the byte swapper.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestObjectClass.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // The plain stored object of these tests. In version 15 it takes 16 bytes: four for the value,
    // then four for the file ID and eight for the path ID of the reference.
    class PlainObject : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(PlainObject, Object, 301, "PlainObject")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Value, "m_Value");
            transfer.Transfer(m_Other, "m_Other");
        }

        // Four different bytes, so a wrong byte order shows in the exact-layout test.
        int32_t m_Value = 0x11223344;
        PPtr<Object> m_Other;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(PlainObject)

    // A class with no transfer of its own.
    class UnstoredObject : public Object
    {
    public:
        // The macro without the transfer declarations is what leaves this class with no stored
        // form.
        ORVIX_TEST_OBJECT_CLASS(UnstoredObject, Object, 302, "UnstoredObject")
    };

    // A behaviour whose stored layout depends on the instance, as a scripted one's does. The
    // writer has to follow m_Script both for ordering and for telling layouts apart.
    class BehaviourObject : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BehaviourObject, Object, 114, "TarmicBehaviour")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_GameObject, "m_GameObject");
            transfer.Transfer(m_Enabled, "m_Enabled");
            // m_Enabled is a single byte, so the stream is padded here before the reference that
            // follows.
            transfer.Align();
            transfer.Transfer(m_Script, "m_Script");
            // Stands for the fields a script adds: behaviours of two scripts differ in layout.
            if (m_HasSpeed)
                transfer.Transfer(m_Speed, "m_Speed");
        }

        PPtr<Object> m_GameObject;
        uint8_t m_Enabled = 1;
        PPtr<Object> m_Script;
        // Not stored itself; it only decides whether m_Speed becomes part of the layout.
        bool m_HasSpeed = false;
        float m_Speed = 2.5f;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BehaviourObject)

    class ScriptObject : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(ScriptObject, Object, 115, "TarmicScript")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        }

        int32_t m_ExecutionOrder = 0;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ScriptObject)

    // An object with an instance ID that stays out of the class registry.
    template<class T>
    struct Live
    {
        // The ID is what references and the writer know the object by; AddObject refuses an object
        // without one.
        Live() : object(kMemBaseObject) { object.AllocateAndAssignInstanceID(); }
        // Runs before the member itself is destroyed, so the ID stops leading to the object while
        // the object is still whole.
        ~Live() { object.UnregisterInstance(); }
        T object;
    };

    SerializedFileWriteSettings Settings(uint32_t version, bool typeTrees = true)
    {
        SerializedFileWriteSettings settings;
        settings.version = version;
        settings.typeTrees = typeTrees;
        return settings;
    }

    TEST(SerializedFileWriter, ScriptsGetTheFirstPathIDsThenObjectsInOrder)
    {
        Live<PlainObject> first;
        Live<BehaviourObject> behaviour;
        Live<ScriptObject> script;
        Live<PlainObject> last;
        // Links the behaviour to a script that is added after it, so plain insertion order would
        // put them the wrong way round.
        behaviour.object.m_Script = PPtr<Object>(&script.object);
        SerializedFileWriter writer;
        EXPECT_TRUE(writer.AddObject(&first.object));
        EXPECT_TRUE(writer.AddObject(&behaviour.object));
        EXPECT_TRUE(writer.AddObject(&script.object));
        EXPECT_TRUE(writer.AddObject(&last.object));
        // The script was added third but takes ID 1, which moves the others up by one: first 2,
        // behaviour 3, last 4. The IDs are asked for once all the objects are in, since a later
        // script would still shift them.
        EXPECT_EQ(writer.GetPathID(&script.object), 1);
        EXPECT_EQ(writer.GetPathID(&first.object), 2);
        EXPECT_EQ(writer.GetPathID(&behaviour.object), 3);
        EXPECT_EQ(writer.GetPathID(&last.object), 4);
        Bytes bytes;
        EXPECT_TRUE(writer.WriteToMemory(bytes));
    }

    TEST(SerializedFileWriter, ChosenPathIDsAreKeptAndTheNextOnesFollow)
    {
        Live<PlainObject> chosen;
        Live<PlainObject> automatic;
        Live<PlainObject> outsider;
        SerializedFileWriter writer;
        EXPECT_TRUE(writer.AddObject(&chosen.object, 10));
        EXPECT_TRUE(writer.AddObject(&automatic.object));
        EXPECT_EQ(writer.GetPathID(&chosen.object), 10);
        // Automatic numbering goes on from the chosen 10 instead of filling the free numbers below
        // it.
        EXPECT_EQ(writer.GetPathID(&automatic.object), 11);
        // Zero means the object is not in the file; it is never a real path ID.
        EXPECT_EQ(writer.GetPathID(&outsider.object), 0);

        LogCapture log;
        EXPECT_FALSE(writer.AddObject(&chosen.object)) << "an object is in the file once";
        EXPECT_FALSE(writer.AddObject(&outsider.object, 10)) << "a path ID names one object";
        // Built directly and not through Live, so it has no instance ID.
        PlainObject unidentified(kMemBaseObject);
        EXPECT_FALSE(writer.AddObject(&unidentified));
        EXPECT_FALSE(writer.AddObject(nullptr));
        // One message for each of the four refusals, and none from the calls before the capture
        // began.
        EXPECT_EQ(log.Messages().size(), 4u);
    }

    // Loading produces objects in path ID order; a behaviour ahead of its script would lose it.
    TEST(SerializedFileWriter, BehaviourBeforeItsScriptIsRefused)
    {
        Live<BehaviourObject> behaviour;
        Live<ScriptObject> script;
        behaviour.object.m_Script = PPtr<Object>(&script.object);
        SerializedFileWriter writer;
        // Explicit IDs force the wrong order; with automatic ones the script would have been
        // placed first.
        writer.AddObject(&behaviour.object, 1);
        writer.AddObject(&script.object, 2);
        Bytes bytes;
        LogCapture log;
        EXPECT_FALSE(writer.WriteToMemory(bytes));
        EXPECT_TRUE(log.Contains("would be loaded before its script"));
        // A refused write leaves no partial output behind.
        EXPECT_TRUE(bytes.empty());
    }

    // Before version 14 path IDs are 32-bit: wider ones, of objects or of references, would alias.
    TEST(SerializedFileWriter, PathIDsBeyondThirtyTwoBitsNeedVersionFourteen)
    {
        // The low 32 bits of 1 << 33 are all zero, so a truncated ID would read as the null
        // reference.
        const int64_t wide = int64_t(1) << 33;
        struct Case
        {
            uint32_t version;
            bool wideObject;
            bool accepted;
        };
        // The versions on both sides of the limit, each with a wide object ID and with a wide
        // reference somewhere in the list. Each case has one wide ID: where the object takes it
        // the reference points to 5, and otherwise the object is 1.
        const Case cases[] = { { 11, true, false }, { 13, false, false }, { 14, true, true }, { 15, false, true }, { 13, true, false } };
        for (const Case& c : cases)
        {
            Live<PlainObject> object;
            object.object.m_Other = PPtr<Object>(424242);
            SerializedFileWriter writer(Settings(c.version));
            writer.AddObject(&object.object, c.wideObject ? wide : 1);
            // No live object has instance ID 424242. The mapping tells the writer which external
            // file and path ID to store for it.
            writer.MapExternalObject(424242, writer.AddExternal(ExternalReference()), c.wideObject ? 5 : wide);
            Bytes bytes;
            LogCapture log;
            EXPECT_EQ(writer.WriteToMemory(bytes), c.accepted) << c.version << c.wideObject;
            EXPECT_EQ(log.Contains("does not fit the 32-bit path IDs"), !c.accepted) << c.version << c.wideObject;
        }
    }

    // A type stored without a tree makes the reader refuse the whole file, so such an object must
    // be refused when it is written.
    TEST(SerializedFileWriter, ObjectWithoutAStoredFormIsRefused)
    {
        Live<UnstoredObject> unstored;
        Live<PlainObject> object;
        SerializedFileWriter writer;
        // The storable object is added as well, to show that one bad object refuses the whole file
        // instead of being left out.
        writer.AddObject(&object.object);
        writer.AddObject(&unstored.object);
        Bytes bytes;
        LogCapture log;
        EXPECT_FALSE(writer.WriteToMemory(bytes));
        EXPECT_TRUE(log.Contains("have no stored form"));
    }

    TEST(SerializedFileWriter, UnmappedReferenceAndUnknownVersionsAreRefused)
    {
        Live<PlainObject> object;
        // An instance ID that is neither in the file nor mapped to an external one, so there is no
        // path ID to store for it.
        object.object.m_Other = PPtr<Object>(31337);
        SerializedFileWriter writer;
        writer.AddObject(&object.object);
        Bytes bytes;
        {
            LogCapture log;
            EXPECT_FALSE(writer.WriteToMemory(bytes));
            EXPECT_TRUE(log.Contains("references object 31337"));
        }
        // A null reference needs no mapping. The same writer now succeeds, which shows that it
        // reads the objects when it writes and that a refusal does not spoil it.
        object.object.m_Other = PPtr<Object>();
        EXPECT_TRUE(writer.WriteToMemory(bytes));

        // 7 and 16 lie just outside the accepted range, and 1 far below it.
        for (uint32_t version : { 1u, 7u, 16u })
        {
            SerializedFileWriter other(Settings(version));
            LogCapture log;
            EXPECT_FALSE(other.WriteToMemory(bytes)) << version;
            EXPECT_TRUE(log.Contains("can be written in format versions 8 to 15")) << version;
        }
    }

    // The whole of a small version-15 file without type trees, byte by byte.
    TEST(SerializedFileWriter, VersionFifteenLayoutIsExact)
    {
        Live<PlainObject> object;
        Live<PlainObject> target;
        object.object.m_Other = PPtr<Object>(&target.object);
        SerializedFileWriter writer(Settings(15, false));
        // All eight bytes of the path ID differ, so both its width and its byte order are visible
        // in the expected bytes.
        writer.AddObject(&object.object, 0x0102030405060708);
        writer.AddObject(&target.object, 0x0102030405060709);
        ExternalReference external;
        external.pathName = "ab";
        external.type = 2;
        // Sets the second 32-bit word, which places 0x55 at byte 4 of the sixteen GUID bytes.
        external.guid[1] = 0x55;
        writer.AddExternal(external);
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));

        // Multi-byte numbers in the metadata are little-endian, unlike those of the header built
        // below. The padding keeps each object entry on a multiple of four; this holds in the file
        // too, because the 20-byte header is one.
        const Bytes metadata = {
            '7', '.', '2', '.', '3', 'p', '3', 0, // engine version
            9, 0, 0, 0,                           // build target
            0,                                    // no type trees
            1, 0, 0, 0,                           // one type
            0x2D, 1, 0, 0,                        // type ID 301
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // type hash
            2, 0, 0, 0,                           // two objects
            0, 0, 0,                              // padding to 4
            8, 7, 6, 5, 4, 3, 2, 1,               // path ID
            0, 0, 0, 0,                           // byte start
            16, 0, 0, 0,                          // byte size
            0x2D, 1, 0, 0,                        // type ID
            0x2D, 1,                              // class ID
            0xFF, 0xFF,                           // no script
            0,                                    // not stripped
            0, 0, 0,                              // padding to 4
            9, 7, 6, 5, 4, 3, 2, 1,
            16, 0, 0, 0,
            16, 0, 0, 0,
            0x2D, 1, 0, 0,
            0x2D, 1,
            0xFF, 0xFF,
            0,
            0, 0, 0, 0,                           // no script references
            1, 0, 0, 0,                           // one external
            0,                                    // ignored string
            0, 0, 0, 0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // GUID words
            2, 0, 0, 0,                           // type
            'a', 'b', 0,                          // path name
            0,                                    // trailing string
        };
        // The header and metadata are rounded up to 16: 20 + 130 = 150 becomes 160, so the object
        // data starts there.
        const uint32_t dataOffset = (20 + static_cast<uint32_t>(metadata.size()) + 15) / 16 * 16;
        // The value, then file ID 0 for an object of the same file, then the target's path ID
        // ending in 09.
        const Bytes firstObject = { 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 9, 7, 6, 5, 4, 3, 2, 1 };
        // The target refers to nothing, so both halves of its reference are zero.
        const Bytes secondObject = { 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        // Header numbers are big-endian. Each of these sizes is below 256 (metadata 130, file 160
        // + 32 = 192, data offset 160), so the last byte alone holds it; a larger sample would
        // need the other bytes filled in.
        Bytes expected = {
            0, 0, 0, static_cast<uint8_t>(metadata.size()),
            0, 0, 0, static_cast<uint8_t>(dataOffset + 32),
            0, 0, 0, 15,
            0, 0, 0, static_cast<uint8_t>(dataOffset),
            0, 0, 0, 0,
        };
        expected.insert(expected.end(), metadata.begin(), metadata.end());
        // Zero-fills the ten bytes between the end of the metadata and the data offset.
        expected.resize(dataOffset, 0);
        expected.insert(expected.end(), firstObject.begin(), firstObject.end());
        expected.insert(expected.end(), secondObject.begin(), secondObject.end());
        EXPECT_EQ(bytes, expected);
    }

    TEST(SerializedFileWriter, WritesThroughTheFileSystem)
    {
        CreateFileSystem();
        GetFileSystem()->MountMemoryFileSystem();
        {
            Live<PlainObject> object;
            SerializedFileWriter writer;
            writer.AddObject(&object.object);
            Bytes inMemory;
            // Writing the same writer twice also shows that a write does not change what the next
            // one produces.
            ASSERT_TRUE(writer.WriteToMemory(inMemory));
            ASSERT_TRUE(writer.WriteToFile("mem:/written.assets"));
            File file;
            ASSERT_TRUE(file.Open("mem:/written.assets", FileOpenMode::Read));
            Bytes onDisk(static_cast<size_t>(file.GetSize()));
            EXPECT_EQ(file.Read(onDisk.data(), onDisk.size()), onDisk.size());
            // The file is closed before it is deleted and before the file system goes away.
            file.Close();
            EXPECT_EQ(onDisk, inMemory);
            GetFileSystem()->Delete("mem:/written.assets");
        }
        DestroyFileSystem();
    }

    // The names of the root's fields in a stored type tree.
    std::vector<std::string> FieldNames(const TypeTree* tree)
    {
        // A null tree gives an empty list, so a failed lookup shows up as a readable list
        // difference.
        std::vector<std::string> names;
        if (tree == nullptr)
            return names;
        // Walks the root's direct children only; the parts inside a reference are not listed.
        for (TypeTreeIterator child = tree->Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
            names.push_back(child.Name());
        return names;
    }

    // Each script has a layout of its own: behaviours of two scripts keep two type trees, under the
    // scripts' negative type IDs, and behaviours of one script share its tree, in every format.
    TEST(SerializedFileWriter, BehavioursOfTwoScriptsKeepATypeTreeEach)
    {
        CreateFileSystem();
        GetFileSystem()->MountMemoryFileSystem();
        // Comes after the file system and is destroyed before it, so reads do not outlive what
        // they read from.
        CreateAsyncReadManager();
        for (uint32_t version : { 9u, 11u, 15u })
        {
            SCOPED_TRACE(version);
            Live<ScriptObject> plainScript;
            Live<ScriptObject> fastScript;
            Live<BehaviourObject> plain;
            Live<BehaviourObject> fast;
            Live<BehaviourObject> secondPlain;
            plain.object.m_Script = PPtr<Object>(&plainScript.object);
            secondPlain.object.m_Script = PPtr<Object>(&plainScript.object);
            fast.object.m_Script = PPtr<Object>(&fastScript.object);
            // The one difference in layout between the behaviours: this one also stores m_Speed.
            fast.object.m_HasSpeed = true;
            SerializedFileWriter writer(Settings(version));
            // Scripts take the lowest IDs, as a behaviour must come after its script.
            ASSERT_TRUE(writer.AddObject(&plainScript.object, 1));
            ASSERT_TRUE(writer.AddObject(&fastScript.object, 2));
            ASSERT_TRUE(writer.AddObject(&plain.object, 3));
            ASSERT_TRUE(writer.AddObject(&fast.object, 4));
            // Returns to the first script after another layout has come between, so sharing a tree
            // cannot depend on the two being neighbours.
            ASSERT_TRUE(writer.AddObject(&secondPlain.object, 5));
            // A path for each version keeps the rounds from reading each other's file.
            const std::string path = "mem:/scripts" + std::to_string(version) + ".assets";
            ASSERT_TRUE(writer.WriteToFile(path.c_str()));

            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->Open(path.c_str(), ResourceImageGroup(), 7168, 0), SerializedFile::kOpenSucceeded);
            const std::vector<std::string> plainFields = { "m_GameObject", "m_Enabled", "m_Script" };
            const std::vector<std::string> fastFields = { "m_GameObject", "m_Enabled", "m_Script", "m_Speed" };
            EXPECT_EQ(FieldNames(file->GetObjectTypeTree(3)), plainFields);
            EXPECT_EQ(FieldNames(file->GetObjectTypeTree(4)), fastFields);
            EXPECT_EQ(FieldNames(file->GetObjectTypeTree(5)), plainFields);
            // Stops the test before the lookups below are dereferenced.
            ASSERT_NE(file->FindObject(4), nullptr);
            // Type IDs count down from -1 in the order the scripts' behaviours appear. Path IDs 3
            // and 5 share -1 and the second script gets -2, while the class ID stays 114 for them;
            // an object that is not a behaviour keeps its class ID as type ID.
            EXPECT_EQ(file->FindObject(3)->typeID, -1);
            EXPECT_EQ(file->FindObject(4)->typeID, -2);
            EXPECT_EQ(file->FindObject(5)->typeID, -1);
            EXPECT_EQ(file->FindObject(4)->classID, 114);
            EXPECT_EQ(file->FindObject(1)->typeID, 115);
            // The file gives up its reference here and is not deleted directly.
            file->Release();
        }
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // Covers the cases a swapper must tell apart: a short with padding after it, an array whose
    // count and elements are swapped, and a string whose count is swapped but whose characters are
    // not. Its ID 302 is also UnstoredObject's; each test uses just one of the two and registers
    // neither.
    class Holder : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(Holder, Object, 302, "Holder")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Short, "m_Short");
            transfer.Align();
            transfer.Transfer(m_Values, "m_Values");
            transfer.Transfer(m_Text, "m_Text");
        }

        int16_t m_Short = 0x0102;
        std::vector<int32_t> m_Values = { 0x0A0B0C0D, 7 };
        std::string m_Text = "xy";
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Holder)

    TEST(TypeTreeByteSwap, SwapsLeavesAndCountsAndRefusesMismatchedStreams)
    {
        // Needs no instance ID, because it serves only to generate a type tree.
        Holder holder(kMemBaseObject);
        TypeTree tree;
        GenerateTypeTree(holder, tree, 0);
        // 24 bytes: the short and two of padding, count 2 and two integers, then count 2, the
        // characters and two of padding.
        const Bytes little = { 0x02, 0x01, 0, 0, 2, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 7, 0, 0, 0, 2, 0, 0, 0, 'x', 'y', 0, 0 };
        const Bytes big = { 0x01, 0x02, 0, 0, 0, 0, 0, 2, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 7, 0, 0, 0, 2, 'x', 'y', 0, 0 };
        EXPECT_EQ(SwapStreamByTypeTree(tree, little), big);
        Bytes back = big;
        // The flag is false for this big-endian input and true for the little-endian ones below.
        // It matters because a count has to be understood in its own byte order before the walk
        // can step over the elements.
        EXPECT_TRUE(SwapStreamInPlace(tree, back, false));
        EXPECT_EQ(back, little);

        // Fourteen bytes end in the middle of the second array element, which starts at byte 12.
        Bytes truncated(little.begin(), little.begin() + 14);
        EXPECT_FALSE(SwapStreamInPlace(tree, truncated, true));
        Bytes hugeCount = little;
        // The low byte of the array count turns 2 into 255 elements, 1020 bytes, where only 16
        // remain in the stream.
        hugeCount[4] = 0xFF;
        EXPECT_FALSE(SwapStreamInPlace(tree, hugeCount, true));
    }
}
