// Tests of the persistent manager against files written by the data writer: path indices and
// instance IDs, loading on demand (also across files), the recursion guard, reload and unload,
// destroyed and unreadable objects, load errors, bulk loads with and without preallocated IDs,
// script behaviours and their scripts, external streams, a bulk load on another thread, and files in
// memory named directly and through an archive redirect.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <thread>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Expected logs are compared as whole lists, so a line too many, a missing one or a changed
    // order fails the test.
    typedef std::vector<std::string> Lines;

    // Compared whole with the captured message, so the joined literals must match it to the
    // letter, including the space that ends the first one.
    const char* const kRecursionMessage =
        "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of script classes may not load "
        "objects either; move such loading to OnEnable. See stacktrace.)";

    // Mode 3 is what loading on demand, reloading, bulk integration and the awake queue are all
    // expected to pass, so one helper serves them.
    std::string AwakeLine(int32_t instanceID)
    {
        return "Awake " + std::to_string(instanceID) + " 3";
    }

    // What PrintConsole writes while a test listens.
    std::string s_Console;
    // Ignores the log type and appends to s_Console, so several prints run together until a test
    // clears it. Text beyond 511 characters is cut in the capture, while the returned length is
    // that of the full text.
    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char text[512];
        const int length = std::vsnprintf(text, sizeof(text), format, args);
        s_Console += text;
        return length;
    }

    // The destructor removes the hook even when a failed ASSERT leaves the test early. It sets
    // null instead of the hook that was there before, so two captures must not be nested.
    class ScopedConsoleCapture
    {
    public:
        ScopedConsoleCapture()
        {
            s_Console.clear();
            SetConsolePrintHook(CaptureConsole);
        }
        ~ScopedConsoleCapture() { SetConsolePrintHook(nullptr); }
    };

    class PersistentManagerFiles : public PersistentManagerTest
    {
    protected:
        // "one.assets": path ID 1 (value 7) referring to path ID 2 (value 8).
        std::string WritePair(const SerializedFileWriteSettings& settings = SerializedFileWriteSettings())
        {
            LoadTestAsset& first = MakeSource<LoadTestAsset>();
            LoadTestAsset& second = MakeSource<LoadTestAsset>();
            first.m_Value = 7;
            second.m_Value = 8;
            // Both objects go into the same file, so the reference is stored as one within the
            // file and comes back as the ID of path ID 2.
            first.m_Reference = PPtr<Object>(&second);
            const std::string path = WriteFile("one.assets", { { &first, 1 }, { &second, 2 } }, settings);
            // Destroys every source made so far, not just these two. A test must call WritePair
            // before it makes sources that it still needs.
            DestroySources();
            return path;
        }
        // Asking is enough to map an identity: a path ID the file does not hold, such as 99, also
        // gets an instance ID. A valid ID therefore does not mean that there is an object behind
        // it.
        int32_t IDOf(const std::string& path, int64_t pathID) { return Manager().SerializedObjectIdentifierToInstanceID(path, pathID); }
        LoadTestAsset* Load(const std::string& path, int64_t pathID) { return PPtr<LoadTestAsset>(IDOf(path, pathID)).Dereference(); }
    };
}

TEST_F(PersistentManagerTest, PathSpellingsThatDifferInAsciiCaseShareOneIndex)
{
    PersistentManager& manager = Manager();
    // With true an unknown path is added, with false it is only looked up. Neither needs a file to
    // exist under that name.
    const int32_t index = manager.InsertPathName("Assets/Level.assets", true);
    ASSERT_GE(index, 0);
    EXPECT_EQ(manager.InsertPathName("assets/level.ASSETS", true), index);
    EXPECT_EQ(manager.InsertPathName("ASSETS/LEVEL.assets", false), index);
    // The first spelling is the one kept; the later ones only find it.
    EXPECT_EQ(manager.PathIDToPathName(index), "Assets/Level.assets");
    // Letters outside ASCII compare as they are: these are two files.
    EXPECT_NE(manager.InsertPathName("\xC3\x84.assets", true), manager.InsertPathName("\xC3\xA4.assets", true));

    const int32_t count = manager.GetStreamCount();
    // A lookup that fails must leave the table as it was, hence the count before and after.
    EXPECT_EQ(manager.InsertPathName("never/seen", false), -1);
    EXPECT_EQ(manager.GetStreamCount(), count);
    // An index past the end gives an empty name, not a failure.
    EXPECT_EQ(manager.PathIDToPathName(count + 3), "");
}

TEST_F(PersistentManagerTest, PersistentInstanceIDsAreEvenFromTwoAndStartPastTheGlobalManagers)
{
    PersistentManager& manager = Manager();
    // A fresh manager hands out IDs in the order identities are first asked for: path ID 1 gets 2,
    // path ID 7 gets 4, and asking for path ID 1 again gives 2. The IDs do not follow the path
    // IDs.
    EXPECT_EQ(manager.SerializedObjectIdentifierToInstanceID("a", 1), 2);
    EXPECT_EQ(manager.SerializedObjectIdentifierToInstanceID("a", 7), 4);
    EXPECT_EQ(manager.SerializedObjectIdentifierToInstanceID("a", 1), 2);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier, SerializedObjectIdentifier(manager.InsertPathName("a", false), 7));
    // 6 would be the next ID and belongs to nothing yet. The failed lookup also resets the output,
    // which still held the identity of ID 4.
    EXPECT_FALSE(manager.InstanceIDToSerializedObjectIdentifier(6, identifier));
    EXPECT_EQ(identifier, SerializedObjectIdentifier());

    // The object model's view of the same identities.
    int32_t fileIndex = -5;
    int64_t pathID = -5;
    EXPECT_TRUE(InstanceIDToPersistentID(4, fileIndex, pathID));
    EXPECT_EQ(fileIndex, manager.InsertPathName("a", false));
    EXPECT_EQ(pathID, 7);
    EXPECT_FALSE(InstanceIDToPersistentID(0, fileIndex, pathID));
    EXPECT_EQ(fileIndex, 0);
    EXPECT_EQ(pathID, 0);
    // The manager writes no files, so nothing has a local identity for writing.
    const LocalSerializedObjectIdentifier local = manager.InstanceIDToLocalSerializedObjectIdentifier(4);
    EXPECT_EQ(local.localSerializedFileIndex, 0);
    EXPECT_EQ(local.localIdentifierInFile, 0);

    // Without the reservation the next identity would get 6; with it, counting goes on at 10002.
    manager.ReserveGlobalManagerInstanceIDs();
    EXPECT_EQ(manager.SerializedObjectIdentifierToInstanceID("b", 1), 10002);
    Object* runtime = Object::Produce(LoadTestAsset::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(runtime, nullptr);
    // Run-time objects take negative IDs, and the reservation has to move that side as well, to
    // -10002 or below.
    EXPECT_LE(runtime->GetInstanceID(), -10002);
    DestroySingleObject(runtime);
}

TEST_F(PersistentManagerTest, LocalReferencesResolveOnlyThroughTheFilesReferenceTable)
{
    PersistentManager& manager = Manager();
    const int32_t index = manager.InsertPathName("a", true);
    struct Case
    {
        int32_t localFileIndex;
        int64_t pathID;
        bool resolves;
    };
    const Case cases[] = {
        { 5, 0, false }, // the null reference, whatever the file index
        { 5, 3, false }, // a file index the file does not list
        { -1, 3, false },
        { 0, 3, true }, // the file itself
    };
    for (const Case& entry : cases)
    {
        LocalSerializedObjectIdentifier local;
        local.localSerializedFileIndex = entry.localFileIndex;
        local.localIdentifierInFile = entry.pathID;
        // The expected ID is asked for by path, so in the (0, 3) case both routes have to agree on
        // one ID. The refused cases must give 0, the null reference.
        const int32_t expected = entry.resolves ? manager.SerializedObjectIdentifierToInstanceID("a", entry.pathID) : 0;
        EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(index, local), expected) << entry.localFileIndex << " " << entry.pathID;
        // Outside a read no file is being read.
        EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(local), 0);
    }
}

TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstEntryAndAnEmptyPathRemovesIt)
{
    PersistentManager& manager = Manager();
    manager.SetPathRemap("library/orvix default resources", "/real/default");
    EXPECT_EQ(manager.RemapToAbsolutePath("Library/Orvix Default Resources"), "/real/default");
    // A second target for a mapped path is dropped, so changing a remap takes a removal first.
    manager.SetPathRemap("library/orvix default resources", "/real/other");
    EXPECT_EQ(manager.RemapToAbsolutePath("library/orvix default resources"), "/real/default");
    // Removal finds its entry whatever the ASCII case of the key, just like the lookup above.
    manager.SetPathRemap("LIBRARY/orvix default resources", "");
    EXPECT_EQ(manager.RemapToAbsolutePath("/abs/file"), "/abs/file");
    EXPECT_NE(manager.RemapToAbsolutePath("library/orvix default resources"), "/real/default");
}

TEST_F(PersistentManagerFiles, ObjectsLoadOnDemandOnceAndTheirReferencesWaitForTheirOwnLoad)
{
    const std::string path = WritePair();
    const int32_t id = IDOf(path, 1);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // Both questions are answered without waking the object: after the dereference below, the log
    // holds a single line.
    EXPECT_EQ(Manager().GetSerializedClassID(id), LoadTestAsset::kClassID);
    EXPECT_TRUE(Manager().IsObjectAvailable(id));

    LoadTestAsset* first = PPtr<LoadTestAsset>(id).Dereference();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInstanceID(), id);
    EXPECT_EQ(first->m_Value, 7);
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(AwakeLog(), Lines{ AwakeLine(id) });
    EXPECT_TRUE(Manager().IsStreamLoaded(path));

    // Loaded once: the second dereference neither reads nor wakes it again.
    EXPECT_EQ(PPtr<LoadTestAsset>(id).Dereference(), first);
    // LoadObject on an object that is already there returns the same pointer and, as the log size
    // shows, does not wake it again.
    EXPECT_EQ(Manager().LoadObject(id), first);
    EXPECT_EQ(AwakeLog().size(), 1u);

    // The reference was wired to an ID, its target not read.
    const int32_t secondID = first->m_Reference.GetInstanceID();
    EXPECT_EQ(secondID, IDOf(path, 2));
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    LoadTestAsset* second = PPtr<LoadTestAsset>(secondID).Dereference();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 8);

    // Path ID 99 has an instance ID but no data: its class is -1, it is not available, and loading
    // gives null.
    EXPECT_EQ(Manager().GetSerializedClassID(IDOf(path, 99)), -1);
    EXPECT_FALSE(Manager().IsObjectAvailable(IDOf(path, 99)));
    EXPECT_EQ(Manager().LoadObject(IDOf(path, 99)), nullptr);
}

TEST_F(PersistentManagerFiles, AReferenceIntoAnotherFileLoadsThatFileOnDemand)
{
    LoadTestAsset& target = MakeSource<LoadTestAsset>();
    target.m_Value = 9;
    const std::string other = WriteFile("other.assets", { { &target, 5 } });

    LoadTestAsset& holder = MakeSource<LoadTestAsset>();
    holder.m_Value = 1;
    holder.m_Reference = PPtr<Object>(&target);
    SerializedFileWriter writer;
    ExternalReference external;
    external.pathName = other;
    const int32_t fileID = writer.AddExternal(external);
    // The target is not part of this file, so the writer is told how to store a reference to its
    // run-time ID: as entry fileID of the file's externals and path ID 5.
    writer.MapExternalObject(target.GetInstanceID(), fileID, 5);
    ASSERT_TRUE(writer.AddObject(&holder, 1));
    const std::string path = WriteFile("holder.assets", writer);
    // The target has to live until here, because its instance ID links the holder's reference to
    // the external entry.
    DestroySources();

    LoadTestAsset* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    // Naming the other file gives it an index; it is opened only when one of its objects is needed.
    EXPECT_GE(Manager().InsertPathName(other, false), 0);
    EXPECT_FALSE(Manager().IsStreamLoaded(other));
    // The stored pair of external entry and path ID 5 comes back as the ID that the other file's
    // own path gives for path ID 5.
    EXPECT_EQ(loaded->m_Reference.GetInstanceID(), IDOf(other, 5));

    LoadTestAsset* referenced = PPtr<LoadTestAsset>(loaded->m_Reference.GetInstanceID()).Dereference();
    ASSERT_NE(referenced, nullptr);
    EXPECT_EQ(referenced->m_Value, 9);
    EXPECT_TRUE(Manager().IsStreamLoaded(other));
}

namespace
{
    // These are globals because s_OnRead is a plain function pointer: a lambda assigned to it
    // cannot capture the test's locals.
    bool s_InnerLoadRan = false;
    Object* s_InnerLoadResult = nullptr;
    SerializedObjectIdentifier s_IdentityDuringLoad;
    bool s_IdentityFound = false;
}

TEST_F(PersistentManagerFiles, ALoadFromInsideAReadLogsTheRecursionAndGivesNull)
{
    const std::string path = WritePair();
    s_InnerLoadRan = false;
    // A marker that is never followed. It is not null, so a null afterwards proves that the inner
    // load gave null and not that nothing was assigned.
    s_InnerLoadResult = reinterpret_cast<Object*>(1);
    LoadTestAsset::s_OnRead = [](LoadTestAsset& self) {
        s_InnerLoadRan = true;
        // Path ID 2 has not been loaded, so following the reference would start a second load in
        // the middle of the read of path ID 1.
        s_InnerLoadResult = self.m_Reference.Dereference();
    };
    LogCapture log;
    LoadTestAsset* first = Load(path, 1);
    EXPECT_TRUE(s_InnerLoadRan);
    EXPECT_EQ(s_InnerLoadResult, nullptr);
    EXPECT_EQ(log.Messages(), Lines{ kRecursionMessage });
    // The outer read went on.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Value, 7);

    // The refusal does not mark the target as failed: once the outer read is over, it loads as
    // usual.
    LoadTestAsset* second = PPtr<LoadTestAsset>(first->m_Reference.GetInstanceID()).Dereference();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 8);
}

TEST_F(PersistentManagerFiles, ReloadReadsTheStoredDataAgainIntoTheSameObject)
{
    const std::string path = WritePair();
    LoadTestAsset* first = Load(path, 1);
    ASSERT_NE(first, nullptr);
    first->m_Value = 99;
    EXPECT_TRUE(Manager().ReloadFromDisk(*first));
    EXPECT_EQ(first->m_Value, 7);
    // A reload wakes the object again, so the same ID appears twice: once for the load and once
    // for the reload.
    EXPECT_EQ(AwakeLog(), (Lines{ AwakeLine(first->GetInstanceID()), AwakeLine(first->GetInstanceID()) }));

    LoadTestAsset& runtime = MakeSource<LoadTestAsset>();
    // The two failures differ. The run-time object has no stored identity at all, while this one
    // is produced under an ID mapped to path ID 42, for which the file has no data.
    Object* missing = Object::Produce(LoadTestAsset::kClassID, IDOf(path, 42), kMemBaseObject, kCreateNormal);
    ASSERT_NE(missing, nullptr);
    LogCapture log;
    EXPECT_FALSE(Manager().ReloadFromDisk(runtime));
    EXPECT_FALSE(Manager().ReloadFromDisk(*missing));
    EXPECT_EQ(log.Messages(), (Lines{ "Trying to reload asset from disk that is not stored on disk", "Trying to reload asset but can't find object on disk" }));
    DestroySingleObject(missing);
}

TEST_F(PersistentManagerFiles, AnUnloadedStreamReopensWhenOneOfItsObjectsIsNeeded)
{
    const std::string path = WritePair();
    LoadTestAsset* first = Load(path, 1);
    ASSERT_NE(first, nullptr);
    const int32_t secondID = first->m_Reference.GetInstanceID();
    // Closes the file but leaves loaded objects alive and the IDs mapped. So secondID, taken
    // before, still leads to path ID 2, and following it opens the file again.
    Manager().UnloadStream(path, true);
    EXPECT_FALSE(Manager().IsStreamLoaded(path));
    EXPECT_EQ(Object::IDToPointer(first->GetInstanceID()), first);

    LoadTestAsset* second = PPtr<LoadTestAsset>(secondID).Dereference();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 8);
    EXPECT_TRUE(Manager().IsStreamLoaded(path));
}

TEST_F(PersistentManagerFiles, ADestroyedObjectIsNotProducedAgainAndKeepsItsFileLoaded)
{
    ScopedConsoleCapture console;
    // The line is printed even when there is nothing to unload.
    Manager().UnloadUnusedStreams();
    EXPECT_EQ(s_Console, "Unloading 0 Unused Serialized files (Serialized files now loaded: 0)\n");

    const std::string path = WritePair();
    LoadTestAsset& lone = MakeSource<LoadTestAsset>();
    const std::string other = WriteFile("other.assets", { { &lone, 1 } });
    DestroySources();
    LoadTestAsset* first = Load(path, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Load(other, 1), nullptr);
    const int32_t oldID = first->GetInstanceID();
    // Takes path ID 1 out of the file's list as well, so that only 2 is left below.
    DestroySingleObject(first);

    std::vector<int64_t> pathIDs;
    Manager().GetAllFileIDs(path, pathIDs);
    EXPECT_EQ(pathIDs, std::vector<int64_t>{ 2 });
    // Its identity is gone: the same path ID now names a new ID, which the file will not fill.
    const int32_t newID = IDOf(path, 1);
    EXPECT_NE(newID, oldID);
    EXPECT_FALSE(Manager().IsObjectAvailable(newID));
    EXPECT_EQ(PPtr<LoadTestAsset>(newID).Dereference(), nullptr);

    // The capture still holds the line from the first call.
    s_Console.clear();
    Manager().UnloadUnusedStreams();
    // Two files are open. "other.assets", whose one object is loaded and alive, is closed;
    // "one.assets" has lost an object and stays, which gives 1 unloaded and 1 left.
    EXPECT_EQ(s_Console, "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");
    EXPECT_TRUE(Manager().IsStreamLoaded(path));
    EXPECT_FALSE(Manager().IsStreamLoaded(other));
}

TEST_F(PersistentManagerFiles, LoadErrorsNameNewerVersionsAndOtherFailures)
{
    const std::string healthy = WritePair();
    std::string bytes = ReadBytes(healthy);
    ASSERT_GT(bytes.size(), 20u);
    // Overwrites the format version, stored with its highest byte first: 0, 0, 0, 16 reads as 16,
    // one more than the newest version that can be read. The size check above keeps these indices
    // within the string.
    bytes[8] = 0;
    bytes[9] = 0;
    bytes[10] = 0;
    bytes[11] = 16;
    const std::string tooNew = m_Folder.Child("new.assets");
    WriteBytes(tooNew, bytes);
    const std::string broken = m_Folder.Child("broken.assets");
    // With every byte 0xFF the header's file size reads as 4294967295, far more than the 64 bytes
    // there are, and that is what the expected message reports.
    WriteBytes(broken, std::string(64, '\xFF'));
    const std::string missing = m_Folder.Child("missing.assets");

    struct Case
    {
        std::string path;
        // The file's own reason, logged; the manager's line is GetLoadError's answer, left to its
        // caller to report.
        std::string reason;
        std::string error;
    };
    const Case cases[] = {
        { healthy, "", "" },
        { tooNew, "The serialized file '" + tooNew + "' (" + std::to_string(bytes.size()) + " bytes) has format version 16; the newest this build reads is 15.",
          "Failed to load '" + tooNew + "' because its serialized file version is higher than what this version of Orvix supports." },
        { broken, "The serialized file '" + broken + "' (64 bytes) is damaged: its header's file size 4294967295 is larger than the file.",
          "Unknown error occurred while loading '" + broken + "'." },
        // No open is attempted, so nothing is logged either.
        { missing, "", "" },
    };
    for (const Case& entry : cases)
    {
        LogCapture log;
        // Asking opens the file if that is possible, which is why the healthy one counts as loaded
        // afterwards. An empty answer alone does not prove that: the missing file gives one too
        // and stays unloaded.
        EXPECT_EQ(Manager().GetLoadError(entry.path), entry.error) << entry.path;
        EXPECT_EQ(log.Messages(), entry.reason.empty() ? Lines() : Lines{ entry.reason }) << entry.path;
        EXPECT_EQ(Manager().IsStreamLoaded(entry.path), entry.path == healthy);
    }
    // A failed file stays closed and its objects resolve to nothing.
    EXPECT_EQ(Load(tooNew, 1), nullptr);
}

TEST_F(PersistentManagerFiles, AnObjectWhoseDataCannotBeReadIsNotLoadedAndNotRetried)
{
    SerializedFileWriteSettings settings;
    // Without type trees the file does not describe its fields, so asking for m_Extra reads past
    // the bytes stored for the object.
    settings.typeTrees = false;
    const std::string path = WritePair(settings);
    // Stays set until the file is reopened, so a second attempt at reading would fail and log
    // again.
    LoadTestAsset::s_ReadExtraField = true;
    const int32_t id = IDOf(path, 1);
    {
        LogCapture log;
        EXPECT_EQ(PPtr<LoadTestAsset>(id).Dereference(), nullptr);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_TRUE(log.Contains("could not be read and is not loaded")) << testing::PrintToString(log.Messages());
    }
    {
        LogCapture log;
        EXPECT_EQ(PPtr<LoadTestAsset>(id).Dereference(), nullptr);
        // Silence is the proof that no second read took place.
        EXPECT_TRUE(log.Messages().empty()) << testing::PrintToString(log.Messages());
    }
    EXPECT_TRUE(AwakeLog().empty());
    std::vector<int64_t> pathIDs;
    Manager().GetAllFileIDs(path, pathIDs);
    // The object that failed has left the file's list, as a destroyed one does.
    EXPECT_EQ(pathIDs, std::vector<int64_t>{ 2 });

    // A reopened file is read afresh.
    LoadTestAsset::s_ReadExtraField = false;
    // Closing the file drops the record of the failure, while the instance ID stays mapped. The
    // same ID therefore loads the object now.
    Manager().UnloadStream(path, true);
    LoadTestAsset* first = PPtr<LoadTestAsset>(id).Dereference();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Value, 7);
}

TEST_F(PersistentManagerFiles, APreallocatedBulkLoadUsesOneArithmeticRangeOfIDs)
{
    std::vector<std::pair<Object*, int64_t>> objects;
    for (int64_t pathID = 1; pathID <= 5; ++pathID)
    {
        LoadTestAsset& asset = MakeSource<LoadTestAsset>();
        asset.m_Value = static_cast<int32_t>(pathID * 10);
        objects.push_back({ &asset, pathID });
    }
    // Path ID 1 refers to path ID 3, whose ID in the range is 10008. The checks below look for
    // that number.
    static_cast<LoadTestAsset*>(objects[0].first)->m_Reference = PPtr<Object>(static_cast<LoadTestAsset*>(objects[2].first));
    const std::string path = WriteFile("level.assets", objects);
    DestroySources();

    Manager().ReserveGlobalManagerInstanceIDs();
    s_IdentityFound = false;
    // Runs at the end of the first asset's read and asks for the identity of an object in the
    // middle of the range. The lookup has to work while the load is still going on.
    LoadTestAsset::s_OnRead = [](LoadTestAsset&) { s_IdentityFound = GetPersistentManager().InstanceIDToSerializedObjectIdentifier(10008, s_IdentityDuringLoad); };
    std::atomic<float> progressValue{ 0.0f };
    LoadProgress progress;
    progress.progressOut = &progressValue;
    progress.maxProgress = 0.9f;
    static int s_Callbacks;
    // The static is initialized only once per process, so it is reset here in case the test runs
    // repeatedly. It is static so that the captureless callback can reach it.
    s_Callbacks = 0;
    progress.callbacks.push_back({ [](Object&, void*) { ++s_Callbacks; }, nullptr });

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    // The return value says whether the load failed, so false is success.
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded(path, pathIDs, instanceIDs, -1, true, &progress));
    EXPECT_EQ(pathIDs, (std::vector<int64_t>{ 1, 2, 3, 4, 5 }));
    // Each ID is 10002 + 2 * path ID: 1 gives 10004, 3 gives 10008 and 5 gives 10012. The first
    // free ID, 10002, would belong to path ID 0 and is left out.
    EXPECT_EQ(instanceIDs, (std::vector<int32_t>{ 10004, 10006, 10008, 10010, 10012 }));
    EXPECT_EQ(Manager().GetHighestMappedInstanceID(), 10012);
    EXPECT_TRUE(s_IdentityFound);
    EXPECT_EQ(s_IdentityDuringLoad, SerializedObjectIdentifier(Manager().InsertPathName(path, false), 3));
    // Progress ends at maxProgress, not at 1.
    EXPECT_FLOAT_EQ(progressValue.load(), 0.9f);
    EXPECT_EQ(s_Callbacks, 5);

    // Read, waiting for the main thread.
    EXPECT_EQ(Manager().GetActivationQueueSize(), 5u);
    // Until it is integrated, an object cannot be found by its ID in the usual way, only through
    // FindCompletedThreadedObject.
    EXPECT_EQ(Object::IDToPointer(10004), nullptr);
    LoadTestAsset* first = static_cast<LoadTestAsset*>(Manager().FindCompletedThreadedObject(10004));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Reference.GetInstanceID(), 10008);

    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_EQ(AwakeLog(), (Lines{ AwakeLine(10004), AwakeLine(10006), AwakeLine(10008), AwakeLine(10010), AwakeLine(10012) }));
    EXPECT_EQ(Object::IDToPointer(10004), first);
    // IDs from the range are not kept as stored identities: once integrated, the object is not
    // persistent, and 10008, which had an identity during the read, no longer has one.
    EXPECT_FALSE(first->IsPersistent());
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(10008, identifier));
}

TEST_F(PersistentManagerFiles, PathIDsThatDoNotFitOneRangeAreMappedOneByOne)
{
    LoadTestAsset& negative = MakeSource<LoadTestAsset>();
    LoadTestAsset& huge = MakeSource<LoadTestAsset>();
    negative.m_Value = 1;
    huge.m_Value = 2;
    // At two IDs per path ID, 2^40 alone would need an offset of 2^41, far beyond a 32-bit
    // instance ID, and -4 lies below the start of a range.
    const std::string path = WriteFile("wide.assets", { { &negative, -4 }, { &huge, int64_t(1) << 40 } });
    DestroySources();

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    LogCapture log;
    // Not fitting the range is logged but is no failure: the load goes on with the next free IDs,
    // 2 and 4, in path ID order.
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded(path, pathIDs, instanceIDs, -1, true, nullptr));
    EXPECT_TRUE(log.Contains("do not fit one range of instance IDs"));
    ASSERT_EQ(instanceIDs.size(), 2u);
    EXPECT_EQ(instanceIDs[0], 2);
    EXPECT_EQ(instanceIDs[1], 4);
    Manager().IntegrateAllThreadedObjects();
    ASSERT_NE(Object::IDToPointer(4), nullptr);
    EXPECT_EQ(static_cast<LoadTestAsset*>(Object::IDToPointer(4))->m_Value, 2);
    SerializedObjectIdentifier identifier;
    // Unlike IDs from a preallocated range, those mapped one by one keep their identity after
    // integration.
    ASSERT_TRUE(Manager().InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(identifier.localIdentifierInFile, int64_t(1) << 40);
}

TEST_F(PersistentManagerFiles, ABulkLoadWakesAssetsBeforeBehavioursAndGivesBehavioursTheirScripts)
{
    TarmicScriptStandIn& script = MakeSource<TarmicScriptStandIn>();
    script.m_ExecutionOrder = -100;
    TarmicBehaviourStandIn& behaviour = MakeSource<TarmicBehaviourStandIn>();
    behaviour.m_Script = PPtr<Object>(&script);
    LoadTestAsset& asset = MakeSource<LoadTestAsset>();
    // The behaviour gets the lower instance ID, yet wakes after the asset.
    const std::string path = WriteFile("scene.assets", { { &script, 1 }, { &behaviour, 2 }, { &asset, 3 } });
    DestroySources();

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    LogCapture log;
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded(path, pathIDs, instanceIDs, -1, false, nullptr));
    Manager().IntegrateAllThreadedObjects();
    // The script has the lower path ID in the same file and is read before the behaviour, so there
    // is nothing to report.
    EXPECT_TRUE(log.Messages().empty()) << testing::PrintToString(log.Messages());
    ASSERT_EQ(instanceIDs.size(), 3u);
    // Only two lines for three objects, because the script class does not record its after-load
    // call.
    EXPECT_EQ(AwakeLog(), (Lines{ AwakeLine(instanceIDs[2]), AwakeLine(instanceIDs[1]) }));

    TarmicBehaviourStandIn* loaded = static_cast<TarmicBehaviourStandIn*>(Object::IDToPointer(instanceIDs[1]));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_ScriptOnLoadCalled);
    EXPECT_EQ(loaded->m_ScriptOnLoad, Object::IDToPointer(instanceIDs[0]));
    EXPECT_EQ(loaded->m_Script.GetInstanceID(), instanceIDs[0]);
    // Found through both script hooks: the first goes from the behaviour to its script, the second
    // reads -100 from that script.
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(instanceIDs[1]), -100);
}

TEST_F(PersistentManagerFiles, ABehaviourLoadedBeforeItsScriptIsReported)
{
    TarmicScriptStandIn& script = MakeSource<TarmicScriptStandIn>();
    TarmicBehaviourStandIn& behaviour = MakeSource<TarmicBehaviourStandIn>();
    behaviour.m_Script = PPtr<Object>(&script);
    const std::string path = WriteFile("scene.assets", { { &script, 1 }, { &behaviour, 2 } });
    DestroySources();

    LogCapture log;
    // Loads the behaviour alone. Its script, path ID 1 of the same file, has not been read and
    // cannot be loaded during this read, unlike in a bulk load, where it comes first.
    TarmicBehaviourStandIn* loaded = PPtr<TarmicBehaviourStandIn>(IDOf(path, 2)).Dereference();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(log.Contains("refers to a script (file index 0, path ID 1) that was not loaded before it")) << testing::PrintToString(log.Messages());
    // The on-load step still runs, with a null script, so it has to cope with one.
    EXPECT_TRUE(loaded->m_ScriptOnLoadCalled);
    EXPECT_EQ(loaded->m_ScriptOnLoad, nullptr);
    // The reference itself is kept and loads the script when followed.
    EXPECT_EQ(loaded->m_Script.GetInstanceID(), IDOf(path, 1));
    EXPECT_NE(loaded->m_Script.Dereference(), nullptr);
}

TEST_F(PersistentManagerFiles, ObjectsReadOnALoadingThreadReachTheMainThreadSinglyOrThroughAnAwakeQueue)
{
    const std::string path = WritePair();
    const int32_t ids[] = { IDOf(path, 1), IDOf(path, 2) };

    // One object finished by a loading thread is integrated on its own by the on-demand load.
    Manager().LoadObjectsThreaded(ids, 1, nullptr);
    EXPECT_NE(Manager().FindCompletedThreadedObject(ids[0]), nullptr);
    // Takes the waiting object instead of reading another: there is one after-load call, and the
    // queue is empty afterwards.
    LoadTestAsset* first = PPtr<LoadTestAsset>(ids[0]).Dereference();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AwakeLog(), Lines{ AwakeLine(ids[0]) });
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);

    // Loaded objects are skipped; the rest is moved into a scene's awake queue.
    Manager().LoadObjectsThreaded(ids, 2, nullptr);
    LoadedObjectQueue queued(kMemTempAlloc);
    // Lists the waiting IDs but leaves the objects with the manager, from which
    // ExtractAwakeFromLoadQueue takes them below.
    Manager().PushActivationQueueIDs(queued);
    int32_t front = 0;
    ASSERT_TRUE(queued.Front(front));
    EXPECT_EQ(front, ids[1]);
    // One ID takes four bytes, so only ids[1] is waiting; ids[0] was already loaded and was
    // skipped.
    EXPECT_EQ(queued.GetByteCount(), 4u);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    Manager().ExtractAwakeFromLoadQueue(ids, 2, queue);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
    EXPECT_EQ(queue.GetBucketSize(1), 1u);
    // Registered before the wake-up, so that objects can be found by ID while they are being
    // woken.
    queue.RegisterObjectInstanceIDs();
    queue.AwakeAllInInstanceIDOrder();
    ASSERT_NE(Object::IDToPointer(ids[1]), nullptr);
    EXPECT_EQ(AwakeLog(), (Lines{ AwakeLine(ids[0]), AwakeLine(ids[1]) }));
}

TEST_F(PersistentManagerFiles, ExternalStreamsLoadFromARangeOfAnotherFileOnce)
{
    const std::string inner = WritePair();
    const std::string container = m_Folder.Child("bundle.bin");
    const std::string innerBytes = ReadBytes(inner);
    // The serialized file lies between 16 bytes in front and 8 behind. Offset 16 and its exact
    // length have to cut it out, or the header would be read from the filler.
    WriteBytes(container, std::string(16, 'x') + innerBytes + std::string(8, 'y'));

    const std::string name = "archive:/CAB-1/CAB-1";
    EXPECT_TRUE(Manager().LoadExternalStream(name, container, 0, 16, static_cast<int64_t>(innerBytes.size())));
    EXPECT_TRUE(Manager().IsExternalStream(name));
    {
        LogCapture log;
        // A name that is taken is refused and the first stream stays, as the load from it below
        // shows.
        EXPECT_FALSE(Manager().LoadExternalStream(name, container, 0, 16, static_cast<int64_t>(innerBytes.size())));
        EXPECT_EQ(log.Messages(), Lines{ "Tryng to load a stream which is already loaded." });
    }
    LoadTestAsset* first = Load(name, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Value, 7);

    {
        ScopedConsoleCapture console;
        Manager().UnloadUnusedStreams();
        // An external stream does not count as unused, although no object here was destroyed. It
        // takes an explicit unload to remove it.
        EXPECT_EQ(s_Console, "Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n");
    }
    Manager().UnloadStream(name, true);
    // The unload also forgets that the name was an external stream, not just the open file.
    EXPECT_FALSE(Manager().IsExternalStream(name));
    EXPECT_FALSE(Manager().IsStreamLoaded(name));
    // A container that does not exist makes the call return false.
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/missing", m_Folder.Child("absent.bin"), 0, 0, -1));
}

TEST_F(PersistentManagerFiles, ABulkLoadOnAnotherThreadRunsBesideOnDemandLoads)
{
    std::vector<std::pair<Object*, int64_t>> objects;
    LoadTestAsset* previous = nullptr;
    for (int64_t pathID = 1; pathID <= 20; ++pathID)
    {
        LoadTestAsset& asset = MakeSource<LoadTestAsset>();
        asset.m_Value = static_cast<int32_t>(pathID);
        // Chains the objects, each referring to the one before it, so the check at the end can
        // compare neighbouring IDs without knowing where the IDs start.
        if (previous != nullptr)
            asset.m_Reference = PPtr<Object>(previous);
        previous = &asset;
        objects.push_back({ &asset, pathID });
    }
    const std::string level = WriteFile("level.assets", objects);
    LoadTestAsset& lone = MakeSource<LoadTestAsset>();
    lone.m_Value = 77;
    const std::string other = WriteFile("other.assets", { { &lone, 1 } });
    DestroySources();
    const int32_t loneID = IDOf(other, 1);

    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    // Starts as true, so that only a load which finished and returned false passes the check.
    bool failed = true;
    std::thread loader([&]() { failed = GetPersistentManager().LoadFileCompletelyThreaded(level, pathIDs, instanceIDs, -1, false, nullptr); });
    // May run while the other thread is reading. That is not a nested load, so the recursion guard
    // has to let it through.
    LoadTestAsset* loaded = PPtr<LoadTestAsset>(loneID).Dereference();
    // Joined before the first ASSERT: one that returned earlier would destroy a joinable thread
    // and end the process. The join also makes the loader's writes to the lists and to failed
    // readable here.
    loader.join();

    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 77);
    EXPECT_FALSE(failed);
    Manager().IntegrateAllThreadedObjects();
    ASSERT_EQ(instanceIDs.size(), 20u);
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(Object::IDToPointer(instanceIDs[i]));
        ASSERT_NE(asset, nullptr) << i;
        EXPECT_EQ(asset->m_Value, static_cast<int32_t>(i + 1));
        // The first object refers to nothing, so its ID is 0; the object at index 5, say, must
        // hold the ID found at index 4.
        EXPECT_EQ(asset->m_Reference.GetInstanceID(), i == 0 ? 0 : instanceIDs[i - 1]);
    }
    // 20 objects from the bulk load and the one loaded on demand, each woken once.
    EXPECT_EQ(AwakeLog().size(), 21u);
}

// An asset bundle's serialized file lies in memory; the bundle names it by its archive path.
TEST_F(PersistentManagerFiles, FilesInMemoryLoadByTheirPathAndThroughAnArchiveRedirect)
{
    // Must come before the write, which goes to a path under mem:/.
    GetFileSystem()->MountMemoryFileSystem();
    LoadTestAsset& first = MakeSource<LoadTestAsset>();
    LoadTestAsset& second = MakeSource<LoadTestAsset>();
    first.m_Value = 31;
    second.m_Value = 32;
    first.m_Reference = PPtr<Object>(&second);
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(&first, 1));
    ASSERT_TRUE(writer.AddObject(&second, 2));
    const char* const memoryPath = "mem:/bundles/CAB-e2e/CAB-e2e";
    // Uses the writer directly, because the fixture's WriteFile puts its files into the temporary
    // folder.
    ASSERT_TRUE(writer.WriteToFile(memoryPath));
    DestroySources();
    ASSERT_TRUE(AssetBundleFileSystem::Get().AddRedirect("archive:/CAB-e2e/CAB-e2e", memoryPath));

    for (const char* path : { memoryPath, "archive:/CAB-e2e/CAB-e2e" })
    {
        LogCapture log;
        LoadTestAsset* loaded = Load(path, 1);
        ASSERT_NE(loaded, nullptr) << path;
        EXPECT_EQ(loaded->m_Value, 31) << path;
        LoadTestAsset* referenced = dynamic_cast<LoadTestAsset*>(loaded->m_Reference.Dereference());
        ASSERT_NE(referenced, nullptr) << path;
        EXPECT_EQ(referenced->m_Value, 32) << path;
        // A reference within the file resolves under the name its holder was loaded by, so on the
        // second pass it leads to an object of the archive name and not to the one loaded first.
        EXPECT_EQ(referenced->GetInstanceID(), IDOf(path, 2)) << path;
        EXPECT_TRUE(log.Messages().empty()) << path;
    }
    // One file under two names: each name has its own objects.
    EXPECT_NE(IDOf(memoryPath, 1), IDOf("archive:/CAB-e2e/CAB-e2e", 1));
}
