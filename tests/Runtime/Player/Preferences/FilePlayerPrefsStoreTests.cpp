// The file-backed store: what one store saves the next one loads, a failed save never harms the
// saved file, and a damaged file is kept aside and reported rather than lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Runtime/Player/Preferences/FilePlayerPrefsStore.h"
#include "tests/Runtime/Player/Preferences/PlayerPrefsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs the store on real files in a temporary folder and reaches its error paths by passing it
    // a table of file calls in which one chosen step can be made to fail. Values set in one store
    // are checked by opening another store on the same path or by reading the raw bytes, so the
    // answer comes from the disk and not from memory. SaveKnownFile must run before m_Saved is
    // used; the failure tests take those bytes as their reference. A LogCapture opened shortly
    // before the call under test limits the message count to that call.
    class FilePlayerPrefsStoreTests : public ::testing::Test
    {
    protected:
        FilePlayerPrefsStoreTests() : m_Path(m_Folder.Child("PlayerPrefs.dat")) {}

        // A saved file holding one entry of each kind.
        void SaveKnownFile()
        {
            FilePlayerPrefsStore store(m_Path);
            store.SetInt("coins", 1200);
            store.SetFloat("volume", 0.75f);
            store.SetString("name", "skater");
            // A failed ASSERT leaves just this helper, not the calling test, which would go on
            // with m_Saved still empty.
            ASSERT_TRUE(store.Sync());
            m_Saved = ReadBytes(m_Path);
            ASSERT_FALSE(m_Saved.empty());
        }

        // Must stay declared before m_Path, because members are built in declaration order and
        // m_Path is made from the folder's path.
        TempFolder m_Folder;
        std::string m_Path;
        std::string m_Saved;
    };
}

TEST_F(FilePlayerPrefsStoreTests, ASecondStoreOnTheFileReadsEveryValueWithItsKind)
{
    {
        FilePlayerPrefsStore first(m_Path);
        first.SetInt("best distance", 412);
        first.SetFloat("music volume", 0.5f);
        // The length 8 counts the zero byte: 3 + 1 + 4. Without it the string would end at "red"
        // and the test would not show that embedded zeros survive.
        first.SetString("outfit", std::string("red\0blue", 8));
        first.SetInt("deleted", 1);
        // Set and deleted before the one Sync, so the file must not bring the key back.
        first.DeleteKey("deleted");
        ASSERT_TRUE(first.Sync());
    }
    LogCapture log;
    FilePlayerPrefsStore second(m_Path);
    EXPECT_EQ(412, second.GetInt("best distance", 0));
    // A value asked for as the wrong kind gives the default. A conversion would return 412 here
    // instead of -1.
    EXPECT_EQ(-1.0f, second.GetFloat("best distance", -1.0f));
    EXPECT_EQ(0.5f, second.GetFloat("music volume", 0.0f));
    EXPECT_EQ(-1, second.GetInt("music volume", -1));
    EXPECT_EQ(std::string("red\0blue", 8), second.GetString("outfit", ""));
    EXPECT_FALSE(second.HasKey("deleted"));
    EXPECT_TRUE(log.Messages().empty());

    // Only the saved file is left behind, private to the user.
    EXPECT_EQ("PlayerPrefs.dat", m_Folder.ListNames());
    struct stat info;
    ASSERT_EQ(0, ::stat(m_Path.c_str(), &info));
    // The mask keeps the permission bits and drops the file type that st_mode also carries. 0600
    // is read and write for the owner alone.
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(FilePlayerPrefsStoreTests, MissingFileIsAFreshStoreAndSyncWritesOnlyChanges)
{
    // Declared before the store, so it is destroyed after the store that uses its table.
    FaultyFileCalls calls;
    LogCapture log;
    FilePlayerPrefsStore store(m_Path, calls.Calls());
    EXPECT_FALSE(store.HasKey("anything"));
    EXPECT_TRUE(log.Messages().empty());

    // With nothing changed, Sync succeeds without writing: no rename happens and no file appears.
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(0, calls.RenameCount());
    EXPECT_FALSE(PathExists(m_Path));

    store.SetInt("a", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());
    // The previous Sync left nothing pending, so the rename count stays at 1.
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());

    // Deleting what is not there changes nothing; DeleteAll of a full store does.
    store.DeleteKey("b");
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());
    // Removing "a" is a change, so the now empty store is written and the count goes from 1 to 2.
    store.DeleteAll();
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(2, calls.RenameCount());
    EXPECT_FALSE(FilePlayerPrefsStore(m_Path).HasKey("a"));
}

TEST_F(FilePlayerPrefsStoreTests, AFailedSaveKeepsThePreviousFileAndIsRetried)
{
    SaveKnownFile();
    struct Case
    {
        FaultyFileCalls::Step step;
        int error;
        // Looked for in the log message, which shows that the failure was noticed at the step
        // where it was injected.
        const char* reason;
    };
    const Case cases[] = {
        // A crash or failure between the write and the rename.
        { FaultyFileCalls::kRename, EIO, "renaming" },
        { FaultyFileCalls::kWrite, ENOSPC, "writing" },
        { FaultyFileCalls::kFsync, EIO, "flushing" },
        { FaultyFileCalls::kClose, EDQUOT, "closing" },
        { FaultyFileCalls::kOpen, EACCES, "could not create" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        FaultyFileCalls calls;
        // Loaded while no step fails; the fault is set further down so that it meets the save
        // alone.
        FilePlayerPrefsStore store(m_Path, calls.Calls());
        ASSERT_EQ(1200, store.GetInt("coins", 0));
        store.SetInt("coins", 5);

        LogCapture log;
        calls.Fail(c.step, c.error);
        EXPECT_FALSE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        EXPECT_NE(std::string::npos, log.Messages()[0].find("Saving player preferences to '" + m_Path + "' failed")) << log.Messages()[0];
        EXPECT_NE(std::string::npos, log.Messages()[0].find(c.reason)) << log.Messages()[0];
        EXPECT_NE(std::string::npos, log.Messages()[0].find(strerror(c.error))) << log.Messages()[0];

        // Compared byte by byte: the file must still hold coins as 1200 although the store in
        // memory says 5.
        EXPECT_EQ(m_Saved, ReadBytes(m_Path));
        EXPECT_EQ("PlayerPrefs.dat", m_Folder.ListNames()) << "the temporary file is removed";
        // The change is still in memory and saved once the disk works again.
        EXPECT_EQ(5, store.GetInt("coins", 0));
        calls.Fail(FaultyFileCalls::kNone, 0);
        // No value is set again before this Sync, so the failed one must have left the change
        // pending. Otherwise this call would return true without writing, and the next line would
        // read 1200.
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(5, FilePlayerPrefsStore(m_Path).GetInt("coins", 0));

        // Back to the known file for the next case.
        WriteBytes(m_Path, m_Saved);
    }
}

TEST_F(FilePlayerPrefsStoreTests, AnUnusableFileIsSetAsideReportedAndTheStoreStartsEmpty)
{
    SaveKnownFile();
    // Cutting the end leaves the start intact, so the file is still recognised and it is the
    // checksum that gives it away.
    std::string truncated = m_Saved.substr(0, m_Saved.size() - 3);
    struct Case
    {
        const char* name;
        std::string contents;
        // Stays kNone where the contents are the damage. The unreadable case has good contents, so
        // there the read error is the one cause.
        FaultyFileCalls::Step failingStep;
        const char* problem;
    };
    const Case cases[] = {
        { "truncated", truncated, FaultyFileCalls::kNone, "checksum does not match" },
        { "garbage", "not a preferences file at all", FaultyFileCalls::kNone, "not a preferences file" },
        { "empty", "", FaultyFileCalls::kNone, "not a preferences file" },
        { "unreadable", m_Saved, FaultyFileCalls::kRead, "could not be read" },
    };
    // Counts the files already set aside, which stay in the folder for the whole loop: 0 expects
    // ".corrupt", 1 expects ".corrupt.2" and 3 expects ".corrupt.4".
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(m_Path, c.contents);
        FaultyFileCalls calls;
        // Set before the store exists because loading happens in its constructor, and cleared
        // straight after so that the later Sync can work.
        calls.Fail(c.failingStep, EIO);
        LogCapture log;
        FilePlayerPrefsStore store(m_Path, calls.Calls());
        calls.Fail(FaultyFileCalls::kNone, 0);

        // Each damaged file gets a name of its own; none overwrites an earlier one.
        const std::string aside = index == 0 ? m_Path + ".corrupt" : m_Path + ".corrupt." + std::to_string(index + 1);
        ++index;
        EXPECT_EQ(aside, store.GetSetAsidePath());
        EXPECT_EQ(c.contents, ReadBytes(aside));
        EXPECT_FALSE(PathExists(m_Path));
        // The truncated and unreadable files do contain "coins", so this also shows that no part
        // of a rejected file is taken over.
        EXPECT_FALSE(store.HasKey("coins"));

        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        const std::string message = log.Messages()[0];
        EXPECT_NE(std::string::npos, message.find("Player preferences file '" + m_Path + "' is unusable")) << message;
        EXPECT_NE(std::string::npos, message.find(c.problem)) << message;
        EXPECT_NE(std::string::npos, message.find("moved to '" + aside + "'")) << message;

        // The store saves normally afterwards.
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(1, FilePlayerPrefsStore(m_Path).GetInt("fresh", 0));
    }
}

TEST_F(FilePlayerPrefsStoreTests, AFileThatCannotBeSetAsideIsNeverSavedOver)
{
    const std::string damaged = "damaged but maybe recoverable";
    WriteBytes(m_Path, damaged);
    FaultyFileCalls calls;
    // Moving the damaged file aside needs a rename, so this makes that move fail during
    // construction.
    calls.Fail(FaultyFileCalls::kRename, EROFS);
    LogCapture log;
    FilePlayerPrefsStore store(m_Path, calls.Calls());
    // The file calls work again from here, so the refusal below comes from the store's own state
    // and not from the injected error.
    calls.Fail(FaultyFileCalls::kNone, 0);
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_NE(std::string::npos, log.Messages()[0].find("could not be moved aside")) << log.Messages()[0];
    EXPECT_EQ("", store.GetSetAsidePath());

    store.SetInt("a", 1);
    log.Clear();
    // A successful save would replace the damaged bytes, which exist nowhere else, so the store
    // must refuse.
    EXPECT_FALSE(store.Sync());
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(kLogTypeError, log.Types()[0]);
    EXPECT_NE(std::string::npos, log.Messages()[0].find("were not saved")) << log.Messages()[0];
    EXPECT_EQ(damaged, ReadBytes(m_Path));
    EXPECT_EQ(1, store.GetInt("a", 0));
}

TEST_F(FilePlayerPrefsStoreTests, WithoutAPathChangesAreKeptInMemoryAndEverySyncReportsFailure)
{
    FilePlayerPrefsStore store("");
    // Nothing has been set yet, so there is nothing to save and no failure to report.
    EXPECT_TRUE(store.Sync());
    store.SetInt("a", 1);
    EXPECT_EQ(1, store.GetInt("a", 0));
    // The second round shows that a failed Sync keeps the change pending and reports again, rather
    // than succeeding as if nothing had changed.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        LogCapture log;
        EXPECT_FALSE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_NE(std::string::npos, log.Messages()[0].find("no configuration folder")) << log.Messages()[0];
    }
}

TEST_F(FilePlayerPrefsStoreTests, AConfigurationFolderRemovedWhileRunningIsMadeAgain)
{
    // Child just joins the names and creates nothing, so this folder does not exist when the store
    // is built and Sync has to make it.
    const std::string folder = m_Folder.Child("orvix3d");
    const std::string path = folder + "/PlayerPrefs.dat";
    FilePlayerPrefsStore store(path);
    store.SetString("k", "v");
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ("v", FilePlayerPrefsStore(path).GetString("k", ""));
}

TEST_F(FilePlayerPrefsStoreTests, WritersOnSeveralThreadsLoseNothingWhileSyncsRun)
{
    FilePlayerPrefsStore store(m_Path);
    const int kThreads = 4;
    const int kKeysPerThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index t is captured by value, since the loop changes it while the threads run.
        // kKeysPerThread needs no capture because it is a constant.
        writers.emplace_back([&store, t]() {
            for (int i = 0; i < kKeysPerThread; ++i)
            {
                // Each thread has its own keys, such as "t2k7" and "t2k7s", so no other writer can
                // change the value read back below.
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
                store.SetInt(key, i);
                store.SetString(key + "s", key);
                EXPECT_EQ(i, store.GetInt(key, -1));
            }
        });
    }
    // These 20 saves overlap the writers by chance and may end before them, so the Sync after the
    // joins is the one that must cover the last changes.
    std::thread syncer([&store]() {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(store.Sync());
    });
    for (std::thread& writer : writers)
        writer.join();
    syncer.join();
    ASSERT_TRUE(store.Sync());

    // Read from the disk: 4 threads with 200 rounds of two keys make 1600 entries. A change
    // dropped while a save was running would show up here as -1 or an empty string.
    FilePlayerPrefsStore reloaded(m_Path);
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < kKeysPerThread; ++i)
        {
            const std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
            ASSERT_EQ(i, reloaded.GetInt(key, -1)) << key;
            ASSERT_EQ(key, reloaded.GetString(key + "s", "")) << key;
        }
    }
}
