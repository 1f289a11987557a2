// Tests of the serialized file reader: files made by the data writer in every layout and byte order
// read back to equal objects (and written again to the same bytes), the version answers, damaged
// headers and tables, the engine version check, script extraction and class-ID patching, and the
// size checks of object reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TransferFixture.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestObjectClass.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // A number no live object has: references to it stand for an object in another file.
    const int32_t kExternalInstanceID = 999998;
    // Arbitrary but outside the range of path IDs the fixtures get (1 to 3), so a reference
    // resolved to the wrong file would not find a match by accident.
    const int64_t kExternalPathID = 77;

    // The bytes in blocks, opened as a SerializedFile through a block cacher the file owns.
    class OpenedFile
    {
    public:
        // The defaults give 96-byte blocks, an offset of 0 and an end of -1, the value used when
        // the caller sets no end of its own. The block size is small so that even these short
        // files cross block borders. OpenFromCacher's answer is kept in m_Result instead of being
        // asserted, because many tests expect a refusal.
        explicit OpenedFile(const Bytes& bytes, uint32_t options = 0, size_t blockSize = 96, uint64_t readOffset = 0, int64_t readEnd = -1)
        {
            // Empty input runs this loop zero times, leaving no blocks and no pointers, with a
            // cacher told that its size is 0. The "empty" case of the damaged-file test opens
            // exactly that.
            for (size_t at = 0; at < bytes.size(); at += blockSize)
            {
                // Each block is allocated at full size and the unused tail of the last one stays
                // 0xCD. With 200 bytes and 96-byte blocks, the third block holds 8 valid bytes and
                // 88 filler bytes, so a read past the end picks up recognisable garbage.
                Bytes block(blockSize, 0xCD);
                std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + blockSize)), block.begin());
                m_Storage.push_back(std::move(block));
            }
            // The pointers are collected once m_Storage has stopped growing. The cacher is handed
            // the pointer array, not the bytes, so neither vector may change after this point.
            for (const Bytes& block : m_Storage)
                m_Pointers.push_back(block.data());
            // The file is made with ORVIX_NEW and given back through Release, so it is held by
            // pointer and not as a member. The cacher below comes from the same memory label and
            // passes into the file's ownership when it opens.
            m_File = ORVIX_NEW(SerializedFile, kMemSerialization)();
            CacheReaderBase* cacher = ORVIX_NEW(MemoryCacherReadBlocks, kMemSerialization)(m_Pointers.data(), bytes.size(), blockSize);
            m_Result = m_File->OpenFromCacher(cacher, ResourceImageGroup(), options, readOffset, readEnd);
        }
        // The destructor body runs before the members are destroyed, so the file and its cacher
        // are gone while the blocks they point into still exist. Copying is disabled because two
        // copies would release the same file.
        ~OpenedFile() { m_File->Release(); }
        OpenedFile(const OpenedFile&) = delete;
        OpenedFile& operator=(const OpenedFile&) = delete;

        int Result() const { return m_Result; }
        SerializedFile& File() { return *m_File; }

    private:
        std::vector<Bytes> m_Storage;
        std::vector<const uint8_t*> m_Pointers;
        SerializedFile* m_File = nullptr;
        // Starts as a failure, so an object whose constructor did not reach the open would not
        // pass for a successful one.
        int m_Result = SerializedFile::kOpenFailed;
    };

    // While alive, references read from a file resolve through this table of (file ID, path ID).
    class ScopedReadReferences
    {
    public:
        // Copies the hooks in force and replaces just the one that turns a file ID and path ID
        // into an instance ID, so the other hooks keep working during the test. Keep one of these
        // alive at a time: the constructor takes over s_Active and the destructor clears it.
        ScopedReadReferences() : m_Previous(GetPersistentObjectHooks())
        {
            s_Active = this;
            PersistentObjectHooks hooks = m_Previous;
            hooks.persistentIDToInstanceID = &Resolve;
            SetPersistentObjectHooks(hooks);
        }
        ~ScopedReadReferences()
        {
            // The hook is put back before s_Active is cleared, so Resolve is no longer installed
            // by the time its table goes away.
            SetPersistentObjectHooks(m_Previous);
            s_Active = nullptr;
        }
        // File ID 0 stands for the file being read and 1 for its first external. Mapping the same
        // pair twice keeps the later instance ID.
        void Map(int32_t fileID, int64_t pathID, int32_t instanceID) { m_Table[{ fileID, pathID }] = instanceID; }

    private:
        // The hook is a plain function pointer with no context argument, so it reaches the table
        // through s_Active. A pair that was not mapped answers 0, the null reference; tests that
        // don't compare references can therefore use an empty table.
        static int32_t Resolve(int32_t fileID, int64_t pathID)
        {
            if (s_Active == nullptr)
                return 0;
            auto found = s_Active->m_Table.find({ fileID, pathID });
            return found != s_Active->m_Table.end() ? found->second : 0;
        }

        static inline ScopedReadReferences* s_Active = nullptr;
        PersistentObjectHooks m_Previous;
        std::map<std::pair<int32_t, int64_t>, int32_t> m_Table;
    };

    // Registers the class first, since Produce looks it up by class ID. The cast holds because
    // T::kClassID names T itself. The result belongs to the caller, who ends it with
    // DestroySingleObject.
    template<class T>
    T* Make()
    {
        EnsureSerializeTestClassRegistered<T>();
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    // Objects made on the stack for classes that must not enter the process-wide registry (the
    // behaviour and script stand-ins share their class IDs with other tests' stand-ins).
    template<class T>
    struct Unregistered
    {
        // The object still needs an instance ID, because the writer and the references between
        // objects identify it by that number. The destructor withdraws the ID before the member
        // itself is destroyed.
        Unregistered() : object(kMemBaseObject) { object.AllocateAndAssignInstanceID(); }
        ~Unregistered() { object.UnregisterInstance(); }
        T object;
    };

    // Fields that fill the file with every kind the layouts must keep, and references between them.
    struct FixtureSet
    {
        // Gives all three objects the same sample values, then makes them differ where the tests
        // look. They are all created before the first reference is set, because the references
        // form a cycle: object 0 points to 1 and 2, and object 2 points back to 0.
        FixtureSet()
        {
            for (TransferFixture*& object : objects)
            {
                object = Make<TransferFixture>();
                object->FillWithSampleValues();
            }
            objects[0]->m_Reference = PPtr<Object>(objects[1]);
            // One list holds the three kinds of reference a file must tell apart: to an object in
            // the same file, null, and to an object in another file.
            objects[0]->m_References = { PPtr<Object>(objects[2]), PPtr<Object>(), PPtr<Object>(kExternalInstanceID) };
            objects[1]->m_Reference = PPtr<Object>(kExternalInstanceID);
            // A reference to the object itself, which can resolve on reading only if the object's
            // own path ID is mapped before its data is read.
            objects[1]->m_References = { PPtr<Object>(objects[1]) };
            objects[1]->m_Name = "second";
            objects[2]->m_Reference = PPtr<Object>(objects[0]);
            // Emptied arrays make the third object cover a stored count of zero, and give it a
            // different byte size from the other two.
            objects[2]->m_Ints.clear();
            objects[2]->m_References.clear();
        }
        // Destroys the produced objects one by one. They refer to each other, but as the
        // references are held by instance ID, the order does not matter here.
        ~FixtureSet()
        {
            for (TransferFixture* object : objects)
                DestroySingleObject(object);
        }
        TransferFixture* objects[3] = { nullptr, nullptr, nullptr };
    };

    // The two GUID words have four different bytes each, so a word read in the wrong byte order
    // would compare unequal. The layout test checks these same values after reading.
    ExternalReference SharedAssets()
    {
        ExternalReference external;
        external.pathName = "sharedassets0.assets";
        external.type = 3;
        external.guid[0] = 0x01020304;
        external.guid[3] = 0xA0B0C0D0;
        return external;
    }

    // Adds the three objects without choosing path IDs, so they get 1, 2 and 3 in the order of the
    // set. The failures are reported with EXPECT because ASSERT can't be used in a function that
    // returns a value; a caller that depends on the bytes has to check them itself.
    Bytes WriteFixtures(FixtureSet& set, const SerializedFileWriteSettings& settings)
    {
        SerializedFileWriter writer(settings);
        for (TransferFixture* object : set.objects)
            EXPECT_TRUE(writer.AddObject(object));
        const int32_t shared = writer.AddExternal(SharedAssets());
        // From here on a reference to kExternalInstanceID is written as the external's index and
        // path ID 77. The mapping must be in place before WriteToMemory, which turns the instance
        // IDs into stored references.
        writer.MapExternalObject(kExternalInstanceID, shared, kExternalPathID);
        Bytes bytes;
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        return bytes;
    }

    // Leaves every other setting at its default, which is where the engine version and build
    // target that the layout test expects come from.
    SerializedFileWriteSettings Settings(uint32_t version, bool bigEndian, bool typeTrees)
    {
        SerializedFileWriteSettings settings;
        settings.version = version;
        settings.bigEndian = bigEndian;
        settings.typeTrees = typeTrees;
        return settings;
    }

    // Reads a header field, stored big-endian whatever the byte order of the rest of the file. The
    // casts come before the shifts because a uint8_t would be promoted to int, and a byte of 0x80
    // or more shifted by 24 would overflow it. The caller makes sure that four bytes exist at the
    // offset.
    uint32_t GetBig32(const Bytes& bytes, size_t at)
    {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    }

    // The counterpart of GetBig32, used to damage one header field in place. Writing 16 stores 00
    // 00 00 10; the vector keeps its size.
    void PutBig32(Bytes& bytes, size_t at, uint32_t value)
    {
        bytes[at] = uint8_t(value >> 24);
        bytes[at + 1] = uint8_t(value >> 16);
        bytes[at + 2] = uint8_t(value >> 8);
        bytes[at + 3] = uint8_t(value);
    }

    // Offset of the only occurrence of the pattern; fails the test when it is absent or repeated.
    size_t FindOnce(const Bytes& bytes, const Bytes& pattern)
    {
        // Tests patch files at places found by content instead of by fixed offsets, so the search
        // must be unambiguous. A missing pattern answers 0 after the failure is recorded, since
        // the iterator can't be turned into a usable offset then.
        auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
        EXPECT_NE(at, bytes.end());
        if (at == bytes.end())
            return 0;
        // The second search starts one byte after the first hit, not after its end, so overlapping
        // repeats count as well.
        EXPECT_EQ(std::search(at + 1, bytes.end(), pattern.begin(), pattern.end()), bytes.end());
        return static_cast<size_t>(at - bytes.begin());
    }

    // ---------------------------------------------------------------------------------------------
    // Every layout and byte order the writer makes, read back.

    struct LayoutCase
    {
        uint32_t version;
        bool bigEndian;
        bool typeTrees;
    };

    // Test names must be unique and made of letters, digits and underscores. Version 11,
    // big-endian, without type trees becomes "V11BigNoTrees".
    std::string LayoutName(const testing::TestParamInfo<LayoutCase>& info)
    {
        return "V" + std::to_string(info.param.version) + (info.param.bigEndian ? "Big" : "Little") + (info.param.typeTrees ? "Trees" : "NoTrees");
    }

    // Adds nothing to the base class; it exists so that TEST_P and the instantiation below have a
    // suite to share.
    class SerializedFileLayouts : public testing::TestWithParam<LayoutCase>
    {
    };

    // Runs a full circle for one layout: write the fixtures, read them into new objects, compare
    // the fields, then write the read objects and compare the bytes. The second write catches what
    // the field comparison would miss, such as padding or a table order that changed.
    TEST_P(SerializedFileLayouts, ObjectsReadBackEqualAndWriteAgainToTheSameBytes)
    {
        const LayoutCase layout = GetParam();
        FixtureSet set;
        const Bytes first = WriteFixtures(set, Settings(layout.version, layout.bigEndian, layout.typeTrees));
        ASSERT_FALSE(first.empty());
        // The version sits at offset 8 of the header in both the old and the new layout, and is
        // big-endian even when the objects are little-endian.
        EXPECT_EQ(GetBig32(first, 8), layout.version);

        OpenedFile opened(first);
        ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
        SerializedFile& file = opened.File();
        EXPECT_EQ(file.GetVersion(), layout.version);
        // The test's expected value is the layout's big-endian flag itself, which makes it valid
        // on a little-endian machine, where big-endian data is what needs swapping.
        EXPECT_EQ(file.ShouldSwapEndian(), layout.bigEndian);
        EXPECT_EQ(file.HasTypeTrees(), layout.typeTrees);
        EXPECT_EQ(file.GetBuildTarget(), 9);
        EXPECT_EQ(file.GetEngineVersion(), "7.2.3p3");
        ASSERT_EQ(file.GetObjects().size(), 3u);
        // Three objects added without path IDs are numbered from 1, so the highest ID equals the
        // count.
        EXPECT_EQ(file.GetHighestID(), 3);
        ASSERT_EQ(file.GetExternals().size(), 1u);
        EXPECT_EQ(file.GetExternals()[0].pathName, "sharedassets0.assets");
        EXPECT_EQ(file.GetExternals()[0].type, 3);
        EXPECT_EQ(file.GetExternals()[0].guid[0], 0x01020304u);
        EXPECT_EQ(file.GetExternals()[0].guid[3], 0xA0B0C0D0u);
        SerializedFile::PathIDArray pathIDs;
        file.GetAllFileIDs(pathIDs);
        EXPECT_EQ(pathIDs, (SerializedFile::PathIDArray{ 1, 2, 3 }));

        // Produce every object first so that references between them resolve during the reads.
        ScopedReadReferences references;
        references.Map(1, kExternalPathID, kExternalInstanceID);
        TransferFixture* read[3] = {};
        // Translates the new objects' instance IDs back to those of the source objects. Null and
        // the external ID map to themselves and must be listed, because a lookup with operator[]
        // of an ID that is absent would quietly answer 0 and turn the reference into null.
        std::map<int32_t, int32_t> readToOriginal = { { kExternalInstanceID, kExternalInstanceID }, { 0, 0 } };
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(file.GetClassID(i + 1), TransferFixture::kClassID);
            read[i] = Make<TransferFixture>();
            // Path IDs start at 1 while the array starts at 0, so element i stands for path ID i +
            // 1 of file 0.
            references.Map(0, i + 1, read[i]->GetInstanceID());
            readToOriginal[read[i]->GetInstanceID()] = set.objects[i]->GetInstanceID();
        }
        for (int i = 0; i < 3; ++i)
        {
            // Starts as a non-null value that is not a real address and is not dereferenced. For a
            // file without type trees the read must set it to null, which a null start could not
            // show. The converted flag starts as true for the same reason.
            const TypeTree* storedTree = reinterpret_cast<const TypeTree*>(1);
            bool converted = true;
            LogCapture log;
            EXPECT_TRUE(file.ReadObject(i + 1, 1, true, &storedTree, &converted, *read[i])) << i;
            // A correct read is silent, so a warning counts as a failure even when the fields come
            // out right. The conditional keeps the failure text from indexing an empty list.
            EXPECT_TRUE(log.Messages().empty()) << (log.Messages().empty() ? "" : log.Messages()[0]);
            EXPECT_FALSE(converted) << "the layout is the code's own";
            EXPECT_EQ(storedTree != nullptr, layout.typeTrees);
            EXPECT_TRUE(read[i]->IsPersistent());
        }

        // References come back as the instance IDs the table gave; mapped back, every field equals.
        EXPECT_EQ(read[0]->m_Reference.GetInstanceID(), read[1]->GetInstanceID());
        EXPECT_EQ(read[1]->m_Reference.GetInstanceID(), kExternalInstanceID);
        for (int i = 0; i < 3; ++i)
        {
            // The references are rewritten before the comparison, because the read objects point
            // to each other and not to the originals. For example, read[0] refers to read[1] and
            // must be made to refer to objects[1] before the fields can be equal.
            read[i]->m_Reference = PPtr<Object>(readToOriginal[read[i]->m_Reference.GetInstanceID()]);
            for (PPtr<Object>& reference : read[i]->m_References)
                reference = PPtr<Object>(readToOriginal[reference.GetInstanceID()]);
            ExpectSameFields(*set.objects[i], *read[i]);
        }

        // Written again, under the same path IDs, the file is the same byte for byte.
        SerializedFileWriter again(Settings(layout.version, layout.bigEndian, layout.typeTrees));
        for (int i = 0; i < 3; ++i)
        {
            // The path ID is given explicitly, so the second file's table does not depend on how
            // the writer numbers new objects.
            ASSERT_TRUE(again.AddObject(read[i], i + 1));
            // The references were mapped back to the original objects' IDs above.
            again.MapExternalObject(set.objects[i]->GetInstanceID(), 0, i + 1);
        }
        // AddExternal runs first, as an argument, and its index goes straight into the mapping. It
        // is given the entry read from the file, so the byte comparison also covers how the
        // external's name, type and GUID survive a read.
        again.MapExternalObject(kExternalInstanceID, again.AddExternal(file.GetExternals()[0]), kExternalPathID);
        Bytes second;
        ASSERT_TRUE(again.WriteToMemory(second));
        EXPECT_EQ(second, first);
        for (TransferFixture* object : read)
            DestroySingleObject(object);
    }

    // Versions 8 to 11 and 15 are covered with type trees in both byte orders. Version 15 is the
    // one listed with all four combinations of byte order and type trees; versions 8 and 11 each
    // have one case without type trees, and versions 9 and 10 have none.
    INSTANTIATE_TEST_SUITE_P(EveryWrittenLayout, SerializedFileLayouts,
                             testing::Values(LayoutCase{ 8, false, true }, LayoutCase{ 8, true, true }, LayoutCase{ 8, false, false },
                                             LayoutCase{ 9, false, true }, LayoutCase{ 9, true, true }, LayoutCase{ 10, false, true },
                                             LayoutCase{ 10, true, true }, LayoutCase{ 11, false, true }, LayoutCase{ 11, true, false },
                                             LayoutCase{ 11, true, true }, LayoutCase{ 15, false, true }, LayoutCase{ 15, true, true },
                                             LayoutCase{ 15, false, false }, LayoutCase{ 15, true, false }),
                             LayoutName);

    // The layout facts the other files rely on: where the metadata is, where objects start.
    TEST(SerializedFile, HeaderAndMetadataPlacementFollowTheVersion)
    {
        // One set serves all four files, since writing does not change the objects. Version 8
        // stands for the layout with metadata at the end and version 15 for the one with metadata
        // right after the header.
        FixtureSet set;
        for (uint32_t version : { 8u, 15u })
        {
            for (bool big : { false, true })
            {
                const Bytes bytes = WriteFixtures(set, Settings(version, big, true));
                const uint32_t metadataSize = GetBig32(bytes, 0);
                // The second header field counts the whole file, header included.
                EXPECT_EQ(GetBig32(bytes, 4), bytes.size());
                if (version >= 9)
                {
                    // In the newer layout the header takes 20 bytes: four 32-bit fields, the
                    // endianness byte at 16 and three more bytes. The metadata starts at 20 with
                    // the engine version text, and the data offset at 12 must not fall inside the
                    // metadata.
                    EXPECT_EQ(bytes[16], big ? 1 : 0);
                    EXPECT_GE(GetBig32(bytes, 12), 20u + metadataSize);
                    // Building the string from a pointer stops at the first zero byte, so this
                    // also checks that the text is stored with its terminator.
                    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])), "7.2.3p3");
                }
                else
                {
                    // The endianness byte opens the metadata at the end of the file.
                    const size_t metaStart = bytes.size() - metadataSize;
                    EXPECT_EQ(bytes[metaStart], big ? 1 : 0);
                    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[metaStart + 1])), "7.2.3p3");
                }
                OpenedFile opened(bytes);
                ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
                const SerializedFile::ObjectEntry* entry = opened.File().FindObject(1);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->classID, TransferFixture::kClassID);
                // -1 means that the object has no script; valid script type indices start at 0.
                EXPECT_EQ(entry->scriptTypeIndex, -1);
                EXPECT_EQ(entry->stripped, 0);
                if (version >= 9)
                {
                    // Path ID 1 is the first object in the data, so its position is the data
                    // offset itself. The entry that FindObject answers therefore holds a position
                    // within the file, with the offset already added.
                    EXPECT_EQ(entry->byteStart, GetBig32(bytes, 12)) << "byte start counts from the data offset";
                }
            }
        }
    }

    // A serialized file inside a larger one is read from its offset, up to the given end.
    TEST(SerializedFile, OpensAByteRangeOfALargerSource)
    {
        FixtureSet set;
        const Bytes inner = WriteFixtures(set, Settings(15, false, true));
        // There are 64 bytes of filler before the file and 40 after it, so with 128-byte blocks
        // the inner file starts in the middle of a block. The filler is not zero, which makes a
        // read that ignores the offset fail on the header instead of finding plausible values.
        Bytes outer(64 + inner.size() + 40, 0xEE);
        std::copy(inner.begin(), inner.end(), outer.begin() + 64);
        // The end is a position in the larger source, not a length, and is exclusive: 64 plus the
        // inner size is the first byte that no longer belongs to the file.
        OpenedFile opened(outer, 0, 128, 64, static_cast<int64_t>(64 + inner.size()));
        ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
        // The table stays empty, so every reference of the object reads as null. That is enough
        // here, as only the name is compared.
        ScopedReadReferences references;
        TransferFixture* read = Make<TransferFixture>();
        EXPECT_TRUE(opened.File().ReadObject(2, 1, true, nullptr, nullptr, *read));
        EXPECT_EQ(read->m_Name, "second");
        DestroySingleObject(read);

        // An end before the file's own size is inconsistent.
        OpenedFile cut(outer, 0, 128, 64, static_cast<int64_t>(64 + inner.size() - 1));
        EXPECT_EQ(cut.Result(), SerializedFile::kOpenFailed);
    }

    TEST(SerializedFile, OpensThroughTheMemoryFileSystem)
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        // The order matters: the file system must exist before a memory file system can be mounted
        // in it, and both managers must exist before a file is opened by path. The inner scope
        // makes every file and fixture go away before they are destroyed in reverse order.
        GetFileSystem()->MountMemoryFileSystem();
        {
            FixtureSet set;
            SerializedFileWriter writer(Settings(15, true, true));
            for (TransferFixture* object : set.objects)
                writer.AddObject(object);
            writer.MapExternalObject(kExternalInstanceID, writer.AddExternal(SharedAssets()), kExternalPathID);
            ASSERT_TRUE(writer.WriteToFile("mem:/fixture.assets"));

            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            // 7168 is the cache block size; the tests further down pass 128 and 64 in the same
            // place to force reads across blocks.
            ASSERT_EQ(file->Open("mem:/fixture.assets", ResourceImageGroup(), 7168, 0), SerializedFile::kOpenSucceeded);
            EXPECT_STREQ(file->GetPathName(), "mem:/fixture.assets");
            ScopedReadReferences references;
            TransferFixture* read = Make<TransferFixture>();
            EXPECT_TRUE(file->ReadObject(3, 1, true, nullptr, nullptr, *read));
            EXPECT_EQ(read->m_Records, set.objects[2]->m_Records);
            EXPECT_EQ(read->m_Curve.GetKeyCount(), set.objects[2]->m_Curve.GetKeyCount());
            DestroySingleObject(read);
            // A new file starts with one reference. Retain makes it two and the first Release
            // brings it back to one, leaving the file usable; the last Release gives it up, and
            // only then is the path deleted.
            file->Retain();
            file->Release();
            EXPECT_EQ(file->GetReferenceCount(), 1);
            file->Release();
            GetFileSystem()->Delete("mem:/fixture.assets");

            // A failed open still leaves an object that the caller must release. The log must hold
            // exactly this one line, so the comparison is of the whole list.
            SerializedFile* missing = ORVIX_NEW(SerializedFile, kMemSerialization)();
            LogCapture log;
            EXPECT_EQ(missing->Open("mem:/nothing.assets", ResourceImageGroup(), 7168, 0), SerializedFile::kOpenFailed);
            EXPECT_EQ(log.Messages(), std::vector<std::string>{ "The serialized file 'mem:/nothing.assets' could not be opened." });
            missing->Release();
        }
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // A named pipe where a file should be is refused at once as what it is, not read as a file too
    // short for its header (and the open does not wait for a writer).
    TEST(SerializedFile, ANamedPipeInAFilesPlaceIsReportedAsNoRegularFile)
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        {
            TempFolder folder;
            const std::string path = folder.Child("mainData");
            // Opening a pipe for reading normally blocks until something opens it for writing.
            // Nothing does so here, so an open that waited would hang this test instead of failing
            // it.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            LogCapture log;
            EXPECT_EQ(file->Open(path.c_str(), ResourceImageGroup(), 7168, 0), SerializedFile::kOpenFailed);
            EXPECT_TRUE(log.Contains("'" + path + "' is not a regular file")) << testing::PrintToString(log.Messages());
            EXPECT_TRUE(log.Contains("The serialized file '" + path + "' could not be opened."));
            // Guards against the misleading report: an empty pipe treated as a file would look
            // like one of 0 bytes and be called damaged.
            EXPECT_FALSE(log.Contains("is damaged")) << testing::PrintToString(log.Messages());
            file->Release();
        }
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // An object table many cache blocks long comes in through the file cacher whole, and lookups in
    // any order (the next entry, the same again, backwards, gaps, IDs that are not there) find the
    // entry of their path ID.
    TEST(SerializedFile, LargeObjectTableOpensAndAnswersLookupsInAnyOrder)
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        GetFileSystem()->MountMemoryFileSystem();
        {
            const int kCount = 64;
            // The vector is created at its final size, so the objects stay where they are and
            // their addresses can be handed to the writer.
            std::vector<Unregistered<TransferFixture>> objects(kCount);
            SerializedFileWriter writer(Settings(15, false, true));
            for (int i = 0; i < kCount; ++i)
            {
                objects[static_cast<size_t>(i)].object.m_Int = i;
                // The path IDs are even, from 10 to 136 (10 + 2 * 63), which leaves a gap after
                // each for lookups that must find nothing.
                writer.AddObject(&objects[static_cast<size_t>(i)].object, 10 + 2 * i);
            }
            ASSERT_TRUE(writer.WriteToFile("mem:/table.assets"));

            const size_t kBlockSize = 128;
            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->Open("mem:/table.assets", ResourceImageGroup(), kBlockSize, 0), SerializedFile::kOpenSucceeded);
            ASSERT_EQ(file->GetObjects().size(), static_cast<size_t>(kCount));
            // The first object's data lies after the table, so its position shows how far the
            // header and metadata reach: more than 384 bytes with 128-byte blocks.
            ASSERT_GT(file->GetObjects().front().byteStart, 3 * kBlockSize) << "the table must span several blocks";

            // The sequence mixes neighbours (10, 12), a repeat (12, 12), a jump back (14, 10), the
            // last two entries in reverse (136, 134), a gap (11), and IDs just below, just above
            // and far above the table (9, 137, 200). A lookup that starts from the previous hit
            // must not be misled by a miss before it.
            const int64_t lookups[] = { 10, 12, 12, 14, 10, 136, 134, 11, 16, 9, 137, 200, 18, 80, 20, 20, 22 };
            for (int64_t pathID : lookups)
            {
                const SerializedFile::ObjectEntry* entry = file->FindObject(pathID);
                // Computes the expected answer from the numbering rule instead of asking the file.
                // 137 passes the range test, which ends at 138, but fails as odd.
                const bool present = pathID >= 10 && pathID < 10 + 2 * kCount && pathID % 2 == 0;
                ASSERT_EQ(entry != nullptr, present) << "path ID " << pathID;
                if (entry != nullptr)
                {
                    EXPECT_EQ(entry->pathID, pathID);
                }
            }
            // Reads ten objects from the end to the start: i is 63, 56 and so on down to 0. For i
            // = 63 the path ID is 136 and the stored value is 63, so an entry mixed up with its
            // neighbour would show in m_Int.
            for (int i = kCount - 1; i >= 0; i -= 7)
            {
                Unregistered<TransferFixture> read;
                ASSERT_TRUE(file->ReadObject(10 + 2 * i, 1, true, nullptr, nullptr, read.object));
                EXPECT_EQ(read.object.m_Int, i);
            }
            file->Release();
            GetFileSystem()->Delete("mem:/table.assets");
        }
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // ---------------------------------------------------------------------------------------------
    // Versions and damaged files.

    // Every refusal of a header or a metadata table logs one line that names the field and its
    // value with the file's size (the caller adds its own after it). Only a version above the
    // newest is answered as too new; random bytes are damage, not a newer file.
    TEST(SerializedFile, DamagedHeadersAndTablesAreRefusedWithTheirReason)
    {
        FixtureSet set;
        const Bytes good = WriteFixtures(set, Settings(15, false, true));
        const Bytes old = WriteFixtures(set, Settings(8, false, true));
        const std::string size = std::to_string(good.size());
        const std::string oldSize = std::to_string(old.size());
        // Repeatable noise from a linear congruential generator with a fixed seed. The top byte is
        // used because the low bits of such a generator repeat after short cycles. Unsigned
        // arithmetic wraps, which the generator relies on.
        Bytes random(200);
        uint32_t state = 12345;
        for (uint8_t& byte : random)
        {
            state = state * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        struct Case
        {
            const char* what;
            Bytes bytes;
            int expected;
            std::string message;
        };
        // Works on a copy, so the cases do not affect each other. The damage is a plain function
        // pointer, which a lambda converts to only if it captures nothing; that is why the lambdas
        // read sizes from the header bytes instead of using good.size().
        const auto damaged = [](const Bytes& from, void (*damage)(Bytes&)) {
            Bytes bytes = from;
            damage(bytes);
            return bytes;
        };
        // Most cases change one field and leave the others valid, so that the check for that field
        // is the one that answers. Version 16 is one above the newest, and 0 and 1 lie below the
        // oldest. The engine text takes offsets 20 to 27, so offset 28 is the low byte of the
        // build target. A metadata size of 30 leaves 13 bytes for the first type, after 17 for the
        // text, build target, flag and type count.
        const Case cases[] = {
            { "empty", Bytes(), SerializedFile::kOpenFailed, "(0 bytes) is damaged: it is shorter than the 20-byte header." },
            { "shorter than a header", Bytes(good.begin(), good.begin() + 19), SerializedFile::kOpenFailed,
              "(19 bytes) is damaged: it is shorter than the 20-byte header." },
            { "random bytes", random, SerializedFile::kOpenFailed, "(200 bytes) is damaged: its header's file size " },
            { "metadata size all ones", damaged(good, [](Bytes& b) { PutBig32(b, 0, 0xFFFFFFFFu); }), SerializedFile::kOpenFailed,
              "its header's metadata size is 0xFFFFFFFF" },
            { "version 0", damaged(good, [](Bytes& b) { PutBig32(b, 8, 0); }), SerializedFile::kOpenFailed,
              "(" + size + " bytes) is damaged: its header's format version 0 is not one that can be read (2 to 15 are)." },
            { "version 1", damaged(good, [](Bytes& b) { PutBig32(b, 8, 1); }), SerializedFile::kOpenFailed, "its header's format version 1 is not one that can be read" },
            { "version 16", damaged(good, [](Bytes& b) { PutBig32(b, 8, 16); }), SerializedFile::kOpenVersionTooNew,
              "(" + size + " bytes) has format version 16; the newest this build reads is 15." },
            { "version all ones", damaged(good, [](Bytes& b) { PutBig32(b, 8, 0xFFFFFFFFu); }), SerializedFile::kOpenVersionTooNew,
              "has format version 4294967295; the newest" },
            { "data offset past the file", damaged(good, [](Bytes& b) { PutBig32(b, 12, GetBig32(b, 4) + 1); }), SerializedFile::kOpenFailed,
              "its header's data offset " + std::to_string(good.size() + 1) + " lies past its file size " + size + "." },
            { "file size past the range", damaged(good, [](Bytes& b) { PutBig32(b, 4, GetBig32(b, 4) + 1); }), SerializedFile::kOpenFailed,
              "(" + size + " bytes) is damaged: its header's file size " + std::to_string(good.size() + 1) + " is larger than the file." },
            { "file size below a header", damaged(good, [](Bytes& b) { PutBig32(b, 4, 19); }), SerializedFile::kOpenFailed,
              "its header's file size 19 is smaller than the 20-byte header." },
            { "metadata past the file", damaged(good, [](Bytes& b) { PutBig32(b, 0, GetBig32(b, 4)); }), SerializedFile::kOpenFailed,
              "its header's metadata size " + size + " does not fit after the header in its file size " + size + "." },
            { "endianness 2", damaged(good, [](Bytes& b) { b[16] = 2; }), SerializedFile::kOpenFailed, "its endianness byte is 2 (0 is little-endian, 1 big-endian)." },
            { "build target 8", damaged(good, [](Bytes& b) { b[28] = 8; }), SerializedFile::kOpenFailed, "File's Build target is: 8\n" },
            { "last object one byte past the file",
              damaged(good,
                      [](Bytes& b) {
                          // Removing the last byte alone would trip the earlier check that the
                          // header's file size fits the file. Lowering that field by one as well
                          // lets the header pass, so the object that ends one byte too far is what
                          // gets reported.
                          b.pop_back();
                          PutBig32(b, 4, GetBig32(b, 4) - 1);
                      }),
              SerializedFile::kOpenFailed, "end past the " + std::to_string(good.size() - 1) + " bytes that hold object data." },
            { "metadata cut inside a type tree", damaged(good, [](Bytes& b) { PutBig32(b, 0, 60); }), SerializedFile::kOpenFailed,
              "(1 of 1) cannot be read: it declares " },
            { "metadata cut inside the type list", damaged(good, [](Bytes& b) { PutBig32(b, 0, 30); }), SerializedFile::kOpenFailed,
              "is damaged: its 30 bytes of metadata end inside type 1 of 1." },
            // The little-endian type count follows the engine version, the build target and the
            // has-type-trees byte.
            { "type count past the metadata",
              damaged(good,
                      [](Bytes& b) {
                          // The metadata starts at 20 with 8 bytes of version text, 4 of build
                          // target and 1 flag, which puts the count at 33. 0xE8 and 0x03 make
                          // 0x03E8, or 1000; at 12 bytes for each type, that needs the 12000 bytes
                          // the message names.
                          b[33] = 0xE8;
                          b[34] = 0x03;
                      }),
              SerializedFile::kOpenFailed, "is damaged: its type count 1000 needs at least 12000 bytes, but " },
            { "old layout: metadata size 0", damaged(old, [](Bytes& b) { PutBig32(b, 0, 0); }), SerializedFile::kOpenFailed,
              "(" + oldSize + " bytes) is damaged: its header's metadata size 0 does not fit between the header and the end of its file size " + oldSize + "." },
            { "old layout: metadata larger than the file", damaged(old, [](Bytes& b) { PutBig32(b, 0, GetBig32(b, 4) + 5); }), SerializedFile::kOpenFailed,
              "its header's metadata size " + std::to_string(old.size() + 5) + " does not fit" },
            { "old layout: endianness byte 7", damaged(old, [](Bytes& b) { b[b.size() - GetBig32(b, 0)] = 7; }), SerializedFile::kOpenFailed,
              "its endianness byte is 7" },
        };
        for (const Case& c : cases)
        {
            LogCapture log;
            OpenedFile opened(c.bytes);
            EXPECT_EQ(opened.Result(), c.expected) << c.what;
            // Exactly one line is required: none would leave the refusal unexplained, and a second
            // would mean that checking went on after the first fault. This is an ASSERT because
            // the next lines use the first message.
            ASSERT_EQ(log.Messages().size(), 1u) << c.what << ": " << testing::PrintToString(log.Messages());
            EXPECT_NE(log.Messages()[0].find(c.message), std::string::npos) << c.what << ": " << log.Messages()[0];
            // Only a newer version is reported as one.
            if (c.expected == SerializedFile::kOpenFailed)
            {
                // The damage messages also mention a version, but as "its header's format
                // version"; the words "has format version" belong to the report of a newer file.
                EXPECT_EQ(log.Messages()[0].find("has format version"), std::string::npos) << c.what;
            }
        }

        // Before version 9 objects must end where the metadata starts: one byte more is refused.
        OpenedFile intact(old);
        ASSERT_EQ(intact.Result(), SerializedFile::kOpenSucceeded);
        const SerializedFile::ObjectEntry* last = intact.File().FindObject(3);
        ASSERT_NE(last, nullptr);
        // Rebuilds the table entry of object 3 as the old layout stores it: a 32-bit path ID, then
        // the byte start and byte size, all little-endian. These twelve bytes are what FindOnce
        // looks for, so the test needs no fixed table offset.
        Bytes entry = { 3, 0, 0, 0 };
        for (uint32_t value : { last->byteStart, last->byteSize })
            for (int shift = 0; shift < 32; shift += 8)
                entry.push_back(static_cast<uint8_t>(value >> shift));
        const size_t metaStart = old.size() - GetBig32(old, 0);
        // Confirms the starting point: the last object fills the data right up to the metadata, so
        // a single extra byte overlaps it.
        EXPECT_EQ(last->byteStart + last->byteSize, metaStart);
        Bytes overlapping = old;
        const size_t at = FindOnce(overlapping, entry);
        // Offset 8 of the entry, after the path ID and the byte start, is the low byte of the byte
        // size. Adding one makes the object end one byte inside the metadata.
        overlapping[at + 8] = static_cast<uint8_t>(overlapping[at + 8] + 1);
        OpenedFile refused(overlapping);
        EXPECT_EQ(refused.Result(), SerializedFile::kOpenFailed);
    }

    // Every prefix of a file, and every single corrupted byte of its metadata, is refused or read
    // without leaving the bytes.
    // Found by fuzzing: a header whose metadata is cut off where its version text begins read that
    // text from a block with no storage. The file is refused, reading nothing.
    TEST(SerializedFile, AVersionTextPastTheMetadataIsReadAsEmpty)
    {
        const Bytes bytes = {
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6f, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x40, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x10, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x10, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        };
        // The messages are captured but not compared; the refusal is all this test asks for.
        LogCapture log;
        OpenedFile opened(bytes);
        EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed);
    }

    TEST(SerializedFile, EveryTruncationAndMetadataByteFlipIsSafe)
    {
#if defined(ORVIX_TSAN)
        // Thousands of opens on one thread: the other configurations run it in a fraction of the
        // time, and the reads' thread hand-offs have tests of their own here.
        GTEST_SKIP() << "exhaustive single-threaded check, left to the other configurations";
#endif
        FixtureSet set;
        // Covers the old layout with its metadata at the end, and two newer versions. Version 11
        // is written big-endian, so the swapping paths see damaged input as well.
        for (uint32_t version : { 8u, 11u, 15u })
        {
            const Bytes good = WriteFixtures(set, Settings(version, version == 11, true));
            // Tries lengths 0, 7, 14 and so on, all below the full size. The header still states
            // the full size, or is itself cut short, so each of them must be refused.
            for (size_t size = 0; size < good.size(); size += 7)
            {
                Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
                LogCapture log;
                OpenedFile opened(bytes, 0, 64, 0, -1);
                EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed) << version << " " << size;
            }
            const uint32_t metadataSize = GetBig32(good, 0);
            // The metadata follows the 20-byte header from version 9 on, and before that it is the
            // last metadataSize bytes of the file.
            const size_t metaStart = version >= 9 ? 20 : good.size() - metadataSize;
            for (size_t at = metaStart; at < metaStart + metadataSize; ++at)
            {
                Bytes bytes = good;
                // XOR with 0xA5 flips four bits, so the byte is sure to change whatever it was.
                bytes[at] ^= 0xA5;
                LogCapture log;
                OpenedFile opened(bytes);
                // The result is not asserted, because some changed bytes still give a readable
                // file. When the file opens, reading its objects is the next place where a wrong
                // offset or size could lead outside the bytes.
                if (opened.Result() != SerializedFile::kOpenSucceeded)
                    continue;
                ScopedReadReferences references;
                // One object takes all the reads in turn, and their results are ignored: a refusal
                // is as good as a success here. The damage shows as a crash or a sanitizer report.
                TransferFixture* read = Make<TransferFixture>();
                for (const SerializedFile::ObjectEntry& entry : opened.File().GetObjects())
                    opened.File().ReadObject(entry.pathID, 1, true, nullptr, nullptr, *read);
                DestroySingleObject(read);
            }
        }
    }

    TEST(SerializedFile, UnsortedObjectTableIsRefused)
    {
        Unregistered<TransferFixture> a;
        Unregistered<TransferFixture> b;
        SerializedFileWriter writer(Settings(15, false, true));
        // Each ID is one byte repeated four times, so it looks the same in either byte order and
        // is easy to find and overwrite.
        writer.AddObject(&a.object, 0x11111111);
        writer.AddObject(&b.object, 0x22222222);
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        const size_t first = FindOnce(bytes, { 0x11, 0x11, 0x11, 0x11, 0, 0, 0, 0 });
        // Both places are found before either is changed. After the first overwrite the file holds
        // the second ID twice, and FindOnce would fail.
        const size_t second = FindOnce(bytes, { 0x22, 0x22, 0x22, 0x22, 0, 0, 0, 0 });
        // Swaps the two IDs, so that the table lists 0x22222222 before 0x11111111. Only the four
        // low bytes are written, as the upper half of each 64-bit ID is zero anyway.
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.begin() + static_cast<std::ptrdiff_t>(first) + 4, 0x22);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(second), bytes.begin() + static_cast<std::ptrdiff_t>(second) + 4, 0x11);
        LogCapture log;
        OpenedFile opened(bytes);
        EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed);
        EXPECT_TRUE(log.Contains("not sorted by path ID"));
    }

    // A fault in the middle of the object table, in either byte order, is reported for the entry
    // that has it, after the entries before it were taken as they are.
    TEST(SerializedFile, AFaultInsideTheObjectTableNamesItsEntry)
    {
        // Path IDs whose bytes occur nowhere else in the file.
        const int64_t kPathIDs[3] = { 0x0A0B0C0D01, 0x0A0B0C0D02, 0x0A0B0C0D03 };
        // Where the path ID of entry `index` (0 to 2) lies.
        static const auto entryAt = [](const Bytes& bytes, int index, bool bigEndian) {
            // The three IDs differ only in their lowest byte, which is index + 1. It comes first
            // in a little-endian file and last in a big-endian one. The helper is static so that
            // the lambdas below can call it without capturing it and still convert to function
            // pointers.
            const uint8_t low = static_cast<uint8_t>(index + 1);
            return FindOnce(bytes, bigEndian ? Bytes{ 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D, low } : Bytes{ low, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0 });
        };
        struct Case
        {
            const char* name;
            void (*damage)(Bytes& bytes, bool bigEndian);
            std::string message;
        };
        // An entry holds an 8-byte path ID, then the byte start, the byte size at offset 12, a
        // type ID, a class ID, a script index and, at offset 24, the stripped byte. It is thus 25
        // bytes long before padding. The first case ends the metadata after 24 of them; the
        // subtraction of 20 is there because the metadata size counts from the end of the header.
        const Case cases[] = {
            // The count's check leaves room for three entries without their padding; the block
            // ends one byte before the third entry's end.
            { "cut inside the third entry",
              [](Bytes& b, bool bigEndian) { PutBig32(b, 0, static_cast<uint32_t>(entryAt(b, 2, bigEndian) + 24 - 20)); },
              "bytes of metadata end inside object 3 of 3." },
            { "second entry's bytes past the data",
              [](Bytes& b, bool bigEndian) {
                  // Overwrites the byte size with 0xFFFFFF00, which is the 4294967040 in the
                  // message. The zero byte is the lowest one, so it goes first in little-endian
                  // and last in big-endian. Path ID 0x0A0B0C0D02 is 43135012098 in decimal.
                  const size_t second = entryAt(b, 1, bigEndian);
                  for (size_t i = 0; i < 4; ++i)
                      b[second + 12 + i] = bigEndian ? (i == 3 ? 0x00 : 0xFF) : (i == 0 ? 0x00 : 0xFF);
              },
              "object 43135012098's 4294967040 bytes at offset " },
            { "third entry not after the second",
              [](Bytes& b, bool bigEndian) {
                  // The third path ID lowered to the second's.
                  b[entryAt(b, 2, bigEndian) + (bigEndian ? 7 : 0)] = 2;
              },
              "its object table is not sorted by path ID (43135012098 after 43135012098)." },
        };
        for (const bool bigEndian : { false, true })
        {
            Unregistered<TransferFixture> a;
            Unregistered<TransferFixture> b;
            Unregistered<TransferFixture> c;
            SerializedFileWriter writer(Settings(15, bigEndian, true));
            writer.AddObject(&a.object, kPathIDs[0]);
            writer.AddObject(&b.object, kPathIDs[1]);
            writer.AddObject(&c.object, kPathIDs[2]);
            Bytes good;
            ASSERT_TRUE(writer.WriteToMemory(good));
            {
                // The undamaged file is opened first in each byte order, so that a refusal below
                // can be put down to the damage.
                OpenedFile opened(good);
                ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded) << bigEndian;
                ASSERT_EQ(opened.File().GetObjects().size(), 3u);
            }
            for (const Case& entry : cases)
            {
                Bytes bytes = good;
                entry.damage(bytes, bigEndian);
                LogCapture log;
                OpenedFile opened(bytes);
                EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed) << entry.name << (bigEndian ? " big" : " little");
                EXPECT_TRUE(log.Contains(entry.message)) << entry.name << (bigEndian ? " big: " : " little: ") << testing::PrintToString(log.Messages());
            }
        }
    }

    // ---------------------------------------------------------------------------------------------
    // The engine version check of files without type trees.

    TEST(SerializedFile, EngineVersionIsCheckedOnlyWithoutTypeTrees)
    {
        struct Case
        {
            const char* version;
            bool typeTrees;
            uint32_t options;
            bool accepted;
        };
        // Without type trees the data can be read only by the same layout, so the version must
        // match. The second pair shows that when the text has a line break, the number after it
        // decides and not the text before it: "anything at all" with 2 is accepted, while the
        // exact version with 3 is refused. Type trees or the built-in resources option lift the
        // check.
        const Case cases[] = {
            { "7.2.3p3", false, 0, true },
            { "7.2.3p4", false, 0, false },
            { "anything at all\n2", false, 0, true },
            { "7.2.3p3\n3", false, 0, false },
            { "7.2.3p4", true, 0, true },
            { "7.2.3p4", false, kBuiltinResourcesFile, true },
        };
        for (const Case& c : cases)
        {
            Unregistered<TransferFixture> object;
            SerializedFileWriteSettings settings = Settings(15, false, c.typeTrees);
            settings.engineVersion = c.version;
            SerializedFileWriter writer(settings);
            writer.AddObject(&object.object);
            Bytes bytes;
            ASSERT_TRUE(writer.WriteToMemory(bytes));
            LogCapture log;
            OpenedFile opened(bytes, c.options);
            EXPECT_EQ(opened.Result(), c.accepted ? SerializedFile::kOpenSucceeded : SerializedFile::kOpenFailed) << c.version;
            const std::string expected = std::string("Invalid serialized file version. File: \"none\". Expected version: 7.2.3p3. Actual version: ") + c.version + ".";
            // The message must appear exactly when the file is refused, so the accepted cases also
            // prove that nothing was reported.
            EXPECT_EQ(log.Contains(expected), !c.accepted) << c.version;
            if (opened.Result() != SerializedFile::kOpenSucceeded)
                continue;
            TransferFixture read(kMemBaseObject);
            EXPECT_TRUE(opened.File().ReadObject(1, 1, true, nullptr, nullptr, read));
            // Objects read with the built-in resources option get all six of these flag bits; a
            // normal read leaves the flags at 0.
            EXPECT_EQ(read.GetHideFlags(), c.options != 0 ? 0x3Fu : 0u) << c.version;
        }
    }

    // A file without objects has nothing whose layout could be wrong.
    TEST(SerializedFile, EmptyFileOpensWhateverItsVersionText)
    {
        SerializedFileWriteSettings settings = Settings(15, false, false);
        settings.engineVersion = "1.0";
        SerializedFileWriter writer(settings);
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        OpenedFile opened(bytes);
        EXPECT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
        EXPECT_EQ(opened.File().GetHighestID(), 0);
        TransferFixture read(kMemBaseObject);
        // A value unlike the reads' result is planted here, so a failed read that reset or partly
        // filled the object would be noticed.
        read.m_Int = 5;
        EXPECT_FALSE(opened.File().IsAvailable(1));
        EXPECT_FALSE(opened.File().ReadObject(1, 1, true, nullptr, nullptr, read));
        EXPECT_EQ(read.m_Int, 5) << "an unknown path ID leaves the object alone";
        // Each lookup of an absent path ID has its own way of saying so: false from IsAvailable,
        // ReadObject and GetProduceData, and null from GetObjectTypeTree. A file with no objects
        // must give these answers without touching an entry.
        int32_t classID = 0;
        ScriptReference script;
        MemLabelId label = kMemDefault;
        EXPECT_FALSE(opened.File().GetProduceData(1, classID, script, label));
        EXPECT_EQ(opened.File().GetObjectTypeTree(1), nullptr);
    }

    // ---------------------------------------------------------------------------------------------
    // Object reads whose data does not match.

    // Reads one field less, or one more, than it writes, when asked to.
    class LopsidedFixture : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(LopsidedFixture, Object, 316, "LopsidedFixture")
        void ResetToDefaults() override { m_Extra = 55; }

        // -1 reads one int less than written, +1 one more; 2 describes an extra field everywhere.
        static inline int s_Shape = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_A, "m_A");
            // The extra field goes between m_A and m_B and not at the end, so that reading by
            // position would put wrong values into m_B and m_C. Only a read by name gets them
            // right.
            if (s_Shape == 2)
                transfer.Transfer(m_Extra, "m_Extra");
            transfer.Transfer(m_B, "m_B");
            if (!(transfer.IsReading() && s_Shape == -1))
                transfer.Transfer(m_C, "m_C");
            if (transfer.IsReading() && s_Shape == 1)
                transfer.Transfer(m_Extra, "m_Extra");
        }

        int32_t m_A = 1;
        int32_t m_B = 2;
        int32_t m_C = 3;
        int32_t m_Extra = 55;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LopsidedFixture)

    Bytes WriteLopsided(bool typeTrees)
    {
        // Sets the plain shape before writing, so the stored object has three ints, or 12 bytes,
        // whatever an earlier test left behind.
        LopsidedFixture::s_Shape = 0;
        Unregistered<LopsidedFixture> object;
        object.object.m_A = 10;
        object.object.m_B = 20;
        object.object.m_C = 30;
        SerializedFileWriter writer(Settings(15, false, typeTrees));
        writer.AddObject(&object.object);
        Bytes bytes;
        EXPECT_TRUE(writer.WriteToMemory(bytes));
        return bytes;
    }

    TEST(SerializedFile, ObjectReadOfAnotherSizeFailsToLoad)
    {
        EnsureSerializeTestClassRegistered<LopsidedFixture>();
        const Bytes bytes = WriteLopsided(false);
        struct Case
        {
            int shape;
            const char* message;
        };
        // With 12 bytes stored, leaving out one int reads 8 and adding one reads 16. Both
        // directions must fail: reading too little would otherwise pass with correct-looking
        // fields.
        const Case cases[] = {
            { -1, "Mismatched serialization in the builtin class 'LopsidedFixture'. (Read 8 bytes but expected 12 bytes)" },
            { 1, "Mismatched serialization in the builtin class 'LopsidedFixture'. (Read 16 bytes but expected 12 bytes)" },
        };
        for (const Case& c : cases)
        {
            OpenedFile opened(bytes);
            ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
            LopsidedFixture::s_Shape = c.shape;
            LopsidedFixture read(kMemBaseObject);
            LogCapture log;
            EXPECT_FALSE(opened.File().ReadObject(1, 1, true, nullptr, nullptr, read)) << c.shape;
            EXPECT_TRUE(log.Contains(c.message)) << c.shape << ": " << (log.Messages().empty() ? "" : log.Messages().back());
            // The shape is reset inside the loop, after the read it was meant for, so that it does
            // not leak into the next open or another test.
            LopsidedFixture::s_Shape = 0;
        }
    }

    // A class that gained a field since the file was written reads by name; the new field keeps its
    // default, and the comparison is made once per type.
    TEST(SerializedFile, ChangedLayoutIsReadWithConversion)
    {
        EnsureSerializeTestClassRegistered<LopsidedFixture>();
        const Bytes bytes = WriteLopsided(true);
        OpenedFile opened(bytes);
        ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded);
        LopsidedFixture::s_Shape = 2;
        // The first pass compares the stored type tree with the code's; the second finds
        // layoutState already decided. Both must convert and give the same fields.
        for (int pass = 0; pass < 2; ++pass)
        {
            LopsidedFixture read(kMemBaseObject);
            // 99 is neither the stored data nor the default. Finding 55 afterwards shows that the
            // object was reset to its defaults before the stored fields were applied.
            read.m_Extra = 99;
            bool converted = false;
            const TypeTree* stored = nullptr;
            LogCapture log;
            EXPECT_TRUE(opened.File().ReadObject(1, 1, true, &stored, &converted, read));
            EXPECT_TRUE(converted);
            EXPECT_NE(stored, nullptr);
            EXPECT_EQ(read.m_A, 10);
            EXPECT_EQ(read.m_B, 20);
            EXPECT_EQ(read.m_C, 30);
            EXPECT_EQ(read.m_Extra, 55) << "absent fields keep their defaults";
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_EQ(opened.File().GetTypes().at(LopsidedFixture::kClassID).layoutState, SerializedFile::SerializedType::kLayoutDifferent);
        }
        LopsidedFixture::s_Shape = 0;

        // The same file read by the unchanged class takes the streamed read.
        OpenedFile again(bytes);
        LopsidedFixture read(kMemBaseObject);
        bool converted = true;
        EXPECT_TRUE(again.File().ReadObject(1, 1, true, nullptr, &converted, read));
        EXPECT_FALSE(converted);
        EXPECT_EQ(again.File().GetTypes().at(LopsidedFixture::kClassID).layoutState, SerializedFile::SerializedType::kLayoutEqual);
    }

    // Two fields; when asked, it reads another object of its file between them, as a transfer that
    // loads what it references would.
    class NestingFixture : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(NestingFixture, Object, 320, "NestingFixture")

        struct Nested
        {
            SerializedFile* file = nullptr;
            int64_t pathID = 0;
            bool read = false;
            int32_t a = 0;
            int32_t b = 0;
        };
        static inline Nested* s_Nested = nullptr;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_A, "m_A");
            if (transfer.IsReading() && s_Nested != nullptr)
            {
                Nested& nested = *s_Nested;
                // Cleared before the inner read starts. The inner object has the same class and
                // runs this same Transfer, so it would otherwise start another read of itself,
                // without end.
                s_Nested = nullptr;
                // The inner read happens after m_A has been read and before m_B. If it moved the
                // shared read position or replaced the block without restoring it, the outer m_B
                // would come from the wrong place.
                NestingFixture inner(kMemBaseObject);
                nested.read = nested.file->ReadObject(nested.pathID, 1, true, nullptr, nullptr, inner);
                nested.a = inner.m_A;
                nested.b = inner.m_B;
            }
            transfer.Transfer(m_B, "m_B");
        }

        int32_t m_A = 0;
        int32_t m_B = 0;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(NestingFixture)

    // Objects read one after another share one streamed read that keeps its last block: reads in any
    // order, converted reads of objects in the same blocks, a read that fails and a read made from
    // inside another object's read must each still see their own object's bytes, through the file
    // cacher's two slots and their read-ahead.
    TEST(SerializedFile, SuccessiveReadsInAnyOrderEachSeeTheirOwnObject)
    {
        EnsureSerializeTestClassRegistered<LopsidedFixture>();
        EnsureSerializeTestClassRegistered<NestingFixture>();
        CreateFileSystem();
        CreateAsyncReadManager();
        GetFileSystem()->MountMemoryFileSystem();
        {
            // Odd path IDs are streamed objects, even ones converted (their class changed since).
            const int kCount = 40;
            // The objects are written in the plain shape and read in shape 2, set further down.
            // That difference is what makes the even path IDs take the converting read.
            LopsidedFixture::s_Shape = 0;
            std::vector<Unregistered<NestingFixture>> streamed(kCount / 2);
            std::vector<Unregistered<LopsidedFixture>> converted(kCount / 2);
            SerializedFileWriter writer(Settings(15, false, true));
            for (int i = 1; i <= kCount; ++i)
            {
                // Two successive path IDs share a slot, one in each vector: 1 and 2 use slot 0, 3
                // and 4 use slot 1, and 39 and 40 use slot 19.
                const size_t slot = static_cast<size_t>((i - 1) / 2);
                if (i % 2 != 0)
                {
                    streamed[slot].object.m_A = i;
                    // The values are built from the path ID: object 7 holds 7 and 1007. A read
                    // that returns another object's bytes is therefore visible at once, and the
                    // number tells whose they were.
                    streamed[slot].object.m_B = 1000 + i;
                    writer.AddObject(&streamed[slot].object, i);
                }
                else
                {
                    converted[slot].object.m_A = i;
                    converted[slot].object.m_B = 1000 + i;
                    converted[slot].object.m_C = 2000 + i;
                    writer.AddObject(&converted[slot].object, i);
                }
            }
            ASSERT_TRUE(writer.WriteToFile("mem:/successive.assets"));

            const size_t kBlockSize = 64;
            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->Open("mem:/successive.assets", ResourceImageGroup(), kBlockSize, 0), SerializedFile::kOpenSucceeded);
            // Requires more than 256 bytes between the first and the last object, so that the
            // jumps below really leave the cached blocks.
            ASSERT_GT(file->GetObjects().back().byteStart - file->GetObjects().front().byteStart, 4 * kBlockSize) << "objects must span several blocks";

            // Chooses the class by the parity of the path ID, as the writing loop did, and checks
            // the kind of read as well as the values. The flag starts with the opposite of the
            // expected answer. A failed ASSERT leaves this lambda only, so the remaining path IDs
            // are still tried.
            auto check = [&](int64_t pathID) {
                if (pathID % 2 != 0)
                {
                    NestingFixture read(kMemBaseObject);
                    bool converted = true;
                    ASSERT_TRUE(file->ReadObject(pathID, 1, true, nullptr, &converted, read)) << pathID;
                    EXPECT_FALSE(converted);
                    EXPECT_EQ(read.m_A, pathID);
                    EXPECT_EQ(read.m_B, 1000 + pathID);
                }
                else
                {
                    LopsidedFixture read(kMemBaseObject);
                    bool converted = false;
                    ASSERT_TRUE(file->ReadObject(pathID, 1, true, nullptr, &converted, read)) << pathID;
                    EXPECT_TRUE(converted);
                    EXPECT_EQ(read.m_A, pathID);
                    EXPECT_EQ(read.m_B, 1000 + pathID);
                    EXPECT_EQ(read.m_C, 2000 + pathID);
                }
            };
            LopsidedFixture::s_Shape = 2;
            // In order, backwards, alternating between the two ends of the file, and a streamed read
            // that goes back to its block after converted reads of that block and of a distant one.
            std::vector<int64_t> order;
            for (int i = 1; i <= kCount; ++i)
                order.push_back(i);
            for (int i = kCount; i >= 1; --i)
                order.push_back(i);
            // Gives 1, 40, 2, 39 and so on up to 20, 21, so nearly every step changes to a distant
            // block and back.
            for (int i = 1; i <= kCount / 2; ++i)
            {
                order.push_back(i);
                order.push_back(kCount + 1 - i);
            }
            // For i = 1 the order is 1, 2, 40, 3: a streamed read, a converted one beside it, a
            // converted one at the far end, and a streamed one near the first. The step of 4 keeps
            // i odd, which makes i and i + 2 streamed objects.
            for (int i = 1; i + 2 <= kCount; i += 4)
            {
                order.push_back(i);
                order.push_back(i + 1);
                order.push_back(kCount + 1 - i);
                order.push_back(i + 2);
            }
            {
                LogCapture log;
                for (int64_t pathID : order)
                    check(pathID);
                // The message after the check is evaluated only when the check fails, and then the
                // list has at least one entry, so front() is valid.
                EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
            }

            // A read from inside another's, of an object in a distant block and of one beside it.
            for (int64_t inner : { int64_t(kCount - 1), int64_t(5) })
            {
                // Reads object 3 once beforehand, so the outer read starts with its block already
                // held; the inner read then has something to displace.
                check(3);
                NestingFixture::Nested nested;
                nested.file = file;
                nested.pathID = inner;
                NestingFixture::s_Nested = &nested;
                NestingFixture outer(kMemBaseObject);
                EXPECT_TRUE(file->ReadObject(3, 1, true, nullptr, nullptr, outer)) << inner;
                EXPECT_TRUE(nested.read) << inner;
                EXPECT_EQ(nested.a, inner);
                EXPECT_EQ(nested.b, 1000 + inner);
                EXPECT_EQ(outer.m_A, 3);
                EXPECT_EQ(outer.m_B, 1003) << "the outer read must go on where it was (inner " << inner << ")";
                check(7);
            }

            // A streamed object whose class reads more than was stored: refused, and the next reads
            // of the same block are unaffected.
            {
                LogCapture log;
                // Object 11 was written as a NestingFixture with two ints, but is read here into a
                // class with other fields. The read must answer false, and the correct reads of 11
                // and 13 that follow show that it left no trace in the shared state.
                LopsidedFixture wrongClass(kMemBaseObject);
                check(9);
                EXPECT_FALSE(file->ReadObject(11, 1, true, nullptr, nullptr, wrongClass)) << "a converted read of the wrong class";
                check(11);
                check(13);
            }
            LopsidedFixture::s_Shape = 0;
            file->Release();
            GetFileSystem()->Delete("mem:/successive.assets");
        }
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // ---------------------------------------------------------------------------------------------
    // Script behaviours: script references from the table or extracted from old data, and the
    // renumbering of built-in scripts.

    class BehaviourFixture : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BehaviourFixture, Object, 114, "TarmicBehaviour")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_GameObject, "m_GameObject");
            transfer.Transfer(m_Enabled, "m_Enabled");
            // The enabled flag takes one byte, so three bytes of padding follow and the script
            // reference starts on a multiple of four. Finding m_Script in raw data has to account
            // for this.
            transfer.Align();
            transfer.Transfer(m_Script, "m_Script");
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_Speed, "m_Speed");
        }

        PPtr<Object> m_GameObject;
        uint8_t m_Enabled = 1;
        PPtr<Object> m_Script;
        std::string m_Name = "Mover";
        float m_Speed = 2.5f;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BehaviourFixture)

    class ScriptFixture : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(ScriptFixture, Object, 115, "TarmicScript")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        }

        std::string m_Name = "Mover";
        int32_t m_ExecutionOrder = 0;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ScriptFixture)

    const int32_t kDefaultResourcesInstanceID = 999990;
    // These three numbers, like kExternalInstanceID, belong to no live object. They are
    // placeholders that the writer maps to an external file and path ID.
    const int32_t kGuidResourcesInstanceID = 999992;
    const int32_t kOtherScriptInstanceID = 999994;

    // Four behaviours and one script that together cover where a script can be: in the same file,
    // in the built-in resources known by path, in the same resources known by GUID, and in an
    // ordinary other file.
    struct BehaviourSet
    {
        Unregistered<BehaviourFixture> local;
        Unregistered<BehaviourFixture> builtinByPath;
        Unregistered<BehaviourFixture> builtinByGuid;
        Unregistered<BehaviourFixture> external;
        Unregistered<ScriptFixture> script;

        Bytes Write(uint32_t version, bool big, int64_t externalScriptPathID = 12000)
        {
            // The references are set on each call, so Write can be used again with another version
            // or byte order.
            local.object.m_Script = PPtr<Object>(&script.object);
            builtinByPath.object.m_Script = PPtr<Object>(kDefaultResourcesInstanceID);
            builtinByGuid.object.m_Script = PPtr<Object>(kGuidResourcesInstanceID);
            external.object.m_Script = PPtr<Object>(kOtherScriptInstanceID);
            SerializedFileWriter writer(Settings(version, big, true));
            // Added before its script: the writer still gives the script the lower path ID.
            writer.AddObject(&local.object);
            writer.AddObject(&builtinByPath.object);
            writer.AddObject(&builtinByGuid.object);
            writer.AddObject(&external.object);
            writer.AddObject(&script.object);
            ExternalReference defaults;
            defaults.pathName = "library/orvix default resources";
            ExternalReference byGuid;
            // The path name is deliberately unrelated, so the GUID is the one thing that can
            // identify this external as the built-in resources.
            byGuid.pathName = "somewhere else";
            byGuid.guid[2] = 14;
            ExternalReference other;
            other.pathName = "sharedassets1.assets";
            writer.MapExternalObject(kDefaultResourcesInstanceID, writer.AddExternal(defaults), 12000);
            writer.MapExternalObject(kGuidResourcesInstanceID, writer.AddExternal(byGuid), 12000);
            // By default this uses path ID 12000 like the two built-in scripts, which shows that
            // the number alone does not make a script built-in. The externals are numbered from 1
            // in the order they are added, so this one has index 3.
            writer.MapExternalObject(kOtherScriptInstanceID, writer.AddExternal(other), externalScriptPathID);
            // Checked here because the expected tables in the tests depend on it: the script gets
            // 1, and the behaviours get 2 to 5 in the order they were added.
            EXPECT_EQ(writer.GetPathID(&script.object), 1);
            Bytes bytes;
            EXPECT_TRUE(writer.WriteToMemory(bytes));
            return bytes;
        }
    };

    TEST(SerializedFile, BehaviourScriptsComeFromTheTableOrFromTheirData)
    {
        for (uint32_t version : { 8u, 9u, 10u, 11u, 15u })
        {
            for (bool big : { false, true })
            {
                BehaviourSet set;
                const Bytes bytes = set.Write(version, big);
                LogCapture log;
                OpenedFile opened(bytes);
                ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded) << version << big;
                SerializedFile& file = opened.File();
                struct Expected
                {
                    int64_t pathID;
                    int32_t classID;
                    ScriptReference script;
                };
                // Objects 3 and 4 refer to built-in scripts, so their class ID changes from 114 to
                // 218 and their script reference is dropped, shown as -1 and 0. Object 2 keeps its
                // local script, file 0 and path ID 1. Object 5 keeps its script in external 3.
                // Object 1 is the script itself and has none.
                const Expected expected[] = {
                    { 1, 115, { -1, 0 } },
                    { 2, 114, { 0, 1 } },
                    { 3, 218, { -1, 0 } },
                    { 4, 218, { -1, 0 } },
                    { 5, 114, { 3, 12000 } },
                };
                for (const Expected& e : expected)
                {
                    int32_t classID = 0;
                    ScriptReference script;
                    // Starts as a label other than the expected one, so the check below proves
                    // that GetProduceData sets it.
                    MemLabelId label = kMemDefault;
                    ASSERT_TRUE(file.GetProduceData(e.pathID, classID, script, label)) << version << big << e.pathID;
                    EXPECT_EQ(classID, e.classID) << version << big << e.pathID;
                    EXPECT_EQ(script.fileIndex, e.script.fileIndex) << version << big << e.pathID;
                    EXPECT_EQ(script.pathID, e.script.pathID) << version << big << e.pathID;
                    EXPECT_EQ(label, kMemBaseObject);
                }
                // One entry per distinct script, whether read from the table or extracted.
                EXPECT_EQ(file.GetScriptReferences().size(), 4u);

                ScopedReadReferences references;
                references.Map(0, 1, set.script.object.GetInstanceID());
                BehaviourFixture read(kMemBaseObject);
                EXPECT_TRUE(file.ReadObject(2, 1, true, nullptr, nullptr, read));
                EXPECT_EQ(read.m_Script.GetInstanceID(), set.script.object.GetInstanceID());
                EXPECT_EQ(read.m_Speed, 2.5f);
                EXPECT_TRUE(log.Messages().empty()) << (log.Messages().empty() ? "" : log.Messages()[0]);
            }
        }
    }

    TEST(SerializedFile, ScriptExtractionNeedsTheBehavioursTypeTree)
    {
        Unregistered<BehaviourFixture> behaviour;
        // In version 10 a behaviour's script has to be taken from the object's data. Without a
        // type tree nothing tells where m_Script lies in it, so the open itself must fail.
        SerializedFileWriter writer(Settings(10, false, false));
        writer.AddObject(&behaviour.object);
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        LogCapture log;
        OpenedFile opened(bytes);
        EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed);
        EXPECT_TRUE(log.Contains("Script extraction failure"));
    }

    // A version-10 file keeps 32-bit path IDs in its tables: a script path ID beyond them would
    // alias another object once narrowed, so the file is refused.
    TEST(SerializedFile, ExtractedScriptPathIDMustFitThirtyTwoBits)
    {
        for (bool big : { false, true })
        {
            BehaviourSet set;
            Bytes bytes = set.Write(10, big, 0x5A5A5A);
            // A stored reference is a 32-bit file index followed by a 64-bit path ID. The pattern
            // is file 3 with path ID 0x5A5A5A, a number chosen to occur in one place only.
            Bytes pattern = big ? Bytes{ 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x5A, 0x5A, 0x5A } : Bytes{ 3, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0, 0, 0, 0, 0 };
            const size_t at = FindOnce(bytes, pattern);
            // Sets the path ID's byte worth 2^32, the fifth byte in little-endian and the fourth
            // in big-endian. 0x5A5A5A becomes 0x1005A5A5A, or 4300888666. Cut to 32 bits, it would
            // be 0x5A5A5A again.
            bytes[at + (big ? 7 : 8)] = 1;
            LogCapture log;
            OpenedFile opened(bytes);
            EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed) << big;
            EXPECT_TRUE(log.Contains("references script path ID 4300888666")) << big << (log.Messages().empty() ? "" : log.Messages()[0]);
        }
    }

    // Classes renamed since a file was written get their current IDs when it opens; the others keep
    // theirs. The file holds one object and no behaviour.
    TEST(SerializedFile, RenamedClassIDsAreReplacedOnOpen)
    {
        EnsureSerializeTestClassRegistered<LopsidedFixture>();
        // Each pair is the stored class ID and the one expected after opening. The last pair is
        // the control: 115 was not renamed and must come out as it went in. The stored side has 16
        // bits because the table entry keeps the class ID in two bytes.
        const std::pair<uint16_t, int32_t> renames[] = { { 241, 240 }, { 245, 272 }, { 243, 273 }, { 1012, 1011 }, { 115, 115 } };
        for (const std::pair<uint16_t, int32_t>& rename : renames)
        {
            Bytes bytes = WriteLopsided(true);
            // The entry's class ID 316, no script, not stripped, then no script references.
            const size_t at = FindOnce(bytes, Bytes{ 0x3C, 0x01, 0xFF, 0xFF, 0, 0, 0, 0, 0 });
            bytes[at] = static_cast<uint8_t>(rename.first & 0xFF);
            // Writes the high byte too, as 1012 is 0x03F4 and does not fit in one byte.
            bytes[at + 1] = static_cast<uint8_t>(rename.first >> 8);
            OpenedFile opened(bytes);
            ASSERT_EQ(opened.Result(), SerializedFile::kOpenSucceeded) << rename.first;
            EXPECT_EQ(opened.File().GetClassID(1), rename.second) << rename.first;
        }
    }

    // A script type index outside the file's script references refuses the file, naming the first
    // entry that has one.
    TEST(SerializedFile, ScriptTypeIndexOutsideTheReferencesIsRefused)
    {
        struct Case
        {
            uint8_t low;
            uint8_t high;
            bool alsoEarlierEntry;
            const char* message;
        };
        // With four references the valid indices are 0 to 3, so 4 is the first one past the end.
        // 0xFE 0xFF is -2 as a signed 16-bit number; -1 would be accepted as "no script", so -2 is
        // the nearest bad value below. In the last case objects 4 and 5 are both wrong, and the
        // message must name object 4.
        const Case cases[] = {
            { 4, 0, false, "object 5 names script reference 4 of 4." },
            { 0xFE, 0xFF, false, "object 5 names script reference -2 of 4." },
            { 9, 0, true, "object 4 names script reference 7 of 4." },
        };
        for (const Case& c : cases)
        {
            BehaviourSet set;
            Bytes bytes = set.Write(15, false);
            // The end of the last table entry (the behaviour with path ID 5), from its class ID on:
            // class 114, script type index 3, not stripped, then the count of 4 script references.
            const size_t at = FindOnce(bytes, Bytes{ 114, 0, 3, 0, 0, 4, 0, 0, 0 });
            // The index is 16 bits wide and starts two bytes into the pattern, after the class ID,
            // with its low byte first.
            bytes[at + 2] = c.low;
            bytes[at + 3] = c.high;
            if (c.alsoEarlierEntry)
            {
                // The entry before it: path ID 4, script type index 2.
                const size_t earlier = FindOnce(bytes, Bytes{ 114, 0, 2, 0, 0 });
                // The high byte of this index is already 0, so changing the low byte is enough to
                // make it 7.
                bytes[earlier + 2] = 7;
            }
            LogCapture log;
            OpenedFile opened(bytes);
            EXPECT_EQ(opened.Result(), SerializedFile::kOpenFailed) << c.message;
            EXPECT_TRUE(log.Contains(c.message)) << (log.Messages().empty() ? "" : log.Messages()[0]);
        }
    }
}
