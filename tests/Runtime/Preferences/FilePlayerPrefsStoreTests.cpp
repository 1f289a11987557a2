// The file-backed store: what one store saves the next one loads, a failed save never harms the
// saved file, every save keeps the file it replaces, a damaged file is kept aside and the last good
// copy loaded in its place, a file that could not be read is never saved over, and saves killed at
// any step leave a whole set of values and nothing else behind after the next start.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefsEntries.h"
#include "Runtime/Preferences/PlayerPrefsFileFormat.h"
#include "tests/Runtime/Preferences/PlayerPrefsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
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
            ASSERT_TRUE(store.Sync());
            m_Saved = ReadBytes(m_Path);
            ASSERT_FALSE(m_Saved.empty());
        }

        TempFolder m_Folder;
        std::string m_Path;
        std::string m_Saved;
    };

    // The child's exit status, or -1 when it did not exit normally.
    int WaitForExit(pid_t child)
    {
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // One whole set of values, all of them carrying its tag, with a string large enough that a
    // save takes several writes.
    const int kSetKeys = 40;
    const size_t kSetTextSize = 256 * 1024;

    template <typename Store>
    void WriteSet(Store& store, int tag)
    {
        store.SetInt("coins", tag);
        store.SetFloat("volume", static_cast<float>(tag) * 0.5f);
        store.SetString("outfit", std::string(kSetTextSize, static_cast<char>('a' + tag % 26)));
        for (int i = 0; i < kSetKeys; ++i)
            store.SetInt("key" + std::to_string(i), tag * 1000 + i);
    }

    // The tag of the set the entries hold, or -1 when they are not exactly one whole set.
    template <typename Store>
    int TagOfSet(const Store& store)
    {
        const int tag = store.GetInt("coins", -1);
        if (tag < 0 || store.GetFloat("volume", -1.0f) != static_cast<float>(tag) * 0.5f ||
            store.GetString("outfit", "") != std::string(kSetTextSize, static_cast<char>('a' + tag % 26)))
            return -1;
        for (int i = 0; i < kSetKeys; ++i)
            if (store.GetInt("key" + std::to_string(i), -1) != tag * 1000 + i)
                return -1;
        return tag;
    }

    // The tag of the set a file holds, read without a store; -1 when it is not one whole set.
    int TagOfFile(const std::string& path)
    {
        const std::string bytes = ReadBytes(path);
        PlayerPrefsEntries entries;
        std::string error;
        if (!DecodePlayerPrefsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries, error) ||
            entries.Count() != static_cast<size_t>(kSetKeys) + 3)
            return -1;
        return TagOfSet(entries);
    }

    // The pid of a process that has already exited and been reaped, so no process has it.
    pid_t DeadPid()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        EXPECT_EQ(0, WaitForExit(child));
        return child;
    }
}

TEST_F(FilePlayerPrefsStoreTests, ASecondStoreOnTheFileReadsEveryValueWithItsKind)
{
    {
        FilePlayerPrefsStore first(m_Path);
        first.SetInt("best distance", 412);
        first.SetFloat("music volume", 0.5f);
        first.SetString("outfit", std::string("red\0blue", 8));
        first.SetInt("deleted", 1);
        first.DeleteKey("deleted");
        ASSERT_TRUE(first.Sync());
    }
    LogCapture log;
    FilePlayerPrefsStore second(m_Path);
    EXPECT_EQ(412, second.GetInt("best distance", 0));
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
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(FilePlayerPrefsStoreTests, MissingFileIsAFreshStoreAndSyncWritesOnlyChanges)
{
    FaultyFileCalls calls;
    LogCapture log;
    FilePlayerPrefsStore store(m_Path, calls.Calls());
    EXPECT_FALSE(store.HasKey("anything"));
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(0, calls.RenameCount());
    EXPECT_FALSE(PathExists(m_Path));

    store.SetInt("a", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());

    // Deleting what is not there changes nothing; DeleteAll of a full store does.
    store.DeleteKey("b");
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(1, calls.RenameCount());
    // A save over a saved file renames twice: the copy it keeps, then the new file.
    store.DeleteAll();
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(3, calls.RenameCount());
    EXPECT_FALSE(FilePlayerPrefsStore(m_Path).HasKey("a"));
}

TEST_F(FilePlayerPrefsStoreTests, AFailedSaveKeepsThePreviousFileAndIsRetried)
{
    SaveKnownFile();
    struct Case
    {
        FaultyFileCalls::Step step;
        int error;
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
        FilePlayerPrefsStore store(m_Path, calls.Calls());
        ASSERT_EQ(1200, store.GetInt("coins", 0));
        store.SetInt("coins", 5);

        const std::string namesBefore = m_Folder.ListNames();
        LogCapture log;
        calls.Fail(c.step, c.error);
        EXPECT_FALSE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        EXPECT_NE(std::string::npos, log.Messages()[0].find("Saving player preferences to '" + m_Path + "' failed")) << log.Messages()[0];
        EXPECT_NE(std::string::npos, log.Messages()[0].find(c.reason)) << log.Messages()[0];
        EXPECT_NE(std::string::npos, log.Messages()[0].find(strerror(c.error))) << log.Messages()[0];

        EXPECT_EQ(m_Saved, ReadBytes(m_Path));
        EXPECT_EQ(namesBefore, m_Folder.ListNames()) << "the temporary files are removed";
        // The change is still in memory and saved once the disk works again, keeping the file it
        // replaces.
        EXPECT_EQ(5, store.GetInt("coins", 0));
        calls.Fail(FaultyFileCalls::kNone, 0);
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(5, FilePlayerPrefsStore(m_Path).GetInt("coins", 0));
        EXPECT_EQ(m_Saved, ReadBytes(GetPlayerPrefsBackupPath(m_Path)));

        // Back to the known file for the next case.
        WriteBytes(m_Path, m_Saved);
    }
}

TEST_F(FilePlayerPrefsStoreTests, AnUnusableFileIsSetAsideReportedAndTheStoreStartsEmpty)
{
    SaveKnownFile();
    std::string truncated = m_Saved.substr(0, m_Saved.size() - 3);
    struct Case
    {
        const char* name;
        std::string contents;
        const char* problem;
    };
    const Case cases[] = {
        { "truncated", truncated, "checksum does not match" },
        { "garbage", "not a preferences file at all", "not a preferences file" },
        { "empty", "", "not a preferences file" },
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(m_Path, c.contents);
        LogCapture log;
        FilePlayerPrefsStore store(m_Path);

        // Each damaged file gets a name of its own; none overwrites an earlier one.
        const std::string aside = index == 0 ? m_Path + ".corrupt" : m_Path + ".corrupt." + std::to_string(index + 1);
        ++index;
        EXPECT_EQ(aside, store.GetSetAsidePath());
        EXPECT_EQ(c.contents, ReadBytes(aside));
        EXPECT_FALSE(PathExists(m_Path));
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

TEST_F(FilePlayerPrefsStoreTests, AFileThatCouldNotBeReadStaysInPlaceAndIsNeverSavedOver)
{
    SaveKnownFile();
    struct Case
    {
        const char* name;
        FaultyFileCalls::Step step;
        int error;
        // A real folder or named pipe where the file should be, instead of an injected error.
        char inPlace;
    };
    const Case cases[] = {
        { "too many open files", FaultyFileCalls::kOpen, EMFILE, 0 },
        { "no permission", FaultyFileCalls::kOpen, EACCES, 0 },
        { "I/O error while reading", FaultyFileCalls::kRead, EIO, 0 },
        { "a folder where the file should be", FaultyFileCalls::kNone, 0, 'd' },
        // No writer ever opens it: a blocking open would wait for ever.
        { "a named pipe where the file should be", FaultyFileCalls::kNone, 0, 'p' },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.inPlace != 0)
        {
            ASSERT_EQ(0, ::unlink(m_Path.c_str()));
        }
        if (c.inPlace == 'd')
        {
            ASSERT_EQ(0, ::mkdir(m_Path.c_str(), 0700));
            WriteBytes(m_Path + "/inside", "kept");
        }
        if (c.inPlace == 'p')
        {
            ASSERT_EQ(0, ::mkfifo(m_Path.c_str(), 0600));
        }
        FaultyFileCalls calls;
        calls.Fail(c.step, c.error);
        LogCapture log;
        FilePlayerPrefsStore store(m_Path, calls.Calls());
        calls.Fail(FaultyFileCalls::kNone, 0);

        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        const std::string message = log.Messages()[0];
        EXPECT_NE(std::string::npos, message.find("Player preferences file '" + m_Path + "' could not be read")) << message;
        EXPECT_NE(std::string::npos, message.find(c.inPlace != 0 ? "it is not a regular file" : strerror(c.error))) << message;
        EXPECT_NE(std::string::npos, message.find("left as it is")) << message;
        EXPECT_EQ("", store.GetSetAsidePath());
        EXPECT_FALSE(store.HasKey("coins")) << "the run starts from the defaults";

        // Saving would replace the healthy file with this run's defaults: refused, said once.
        store.SetInt("coins", 5);
        log.Clear();
        EXPECT_FALSE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        EXPECT_NE(std::string::npos, log.Messages()[0].find("were not saved: '" + m_Path + "' could not be read")) << log.Messages()[0];
        store.SetInt("coins", 6);
        EXPECT_FALSE(store.Sync());
        EXPECT_EQ(1u, log.Messages().size()) << "later refusals are silent";
        EXPECT_EQ(6, store.GetInt("coins", 0));
        EXPECT_EQ(0, calls.RenameCount());

        if (c.inPlace == 'd')
        {
            EXPECT_EQ("PlayerPrefs.dat", m_Folder.ListNames());
            EXPECT_EQ("kept", ReadBytes(m_Path + "/inside"));
            ASSERT_EQ(0, ::unlink((m_Path + "/inside").c_str()));
            ASSERT_EQ(0, ::rmdir(m_Path.c_str()));
            WriteBytes(m_Path, m_Saved);
        }
        else if (c.inPlace == 'p')
        {
            struct stat info;
            EXPECT_EQ("PlayerPrefs.dat", m_Folder.ListNames());
            ASSERT_EQ(0, ::lstat(m_Path.c_str(), &info));
            EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left as it is";
            ASSERT_EQ(0, ::unlink(m_Path.c_str()));
            WriteBytes(m_Path, m_Saved);
        }
        else
        {
            // Nothing moved, nothing written: the next run reads every old value.
            EXPECT_EQ("PlayerPrefs.dat", m_Folder.ListNames());
            EXPECT_EQ(m_Saved, ReadBytes(m_Path));
            LogCapture nextRunLog;
            FilePlayerPrefsStore nextRun(m_Path);
            EXPECT_EQ(1200, nextRun.GetInt("coins", 0));
            EXPECT_EQ(0.75f, nextRun.GetFloat("volume", 0.0f));
            EXPECT_EQ("skater", nextRun.GetString("name", ""));
            EXPECT_TRUE(nextRunLog.Messages().empty());
        }
    }
}

TEST_F(FilePlayerPrefsStoreTests, AFileThatCannotBeSetAsideIsNeverSavedOver)
{
    const std::string damaged = "damaged but maybe recoverable";
    WriteBytes(m_Path, damaged);
    FaultyFileCalls calls;
    calls.Fail(FaultyFileCalls::kRename, EROFS);
    LogCapture log;
    FilePlayerPrefsStore store(m_Path, calls.Calls());
    calls.Fail(FaultyFileCalls::kNone, 0);
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_NE(std::string::npos, log.Messages()[0].find("could not be moved aside")) << log.Messages()[0];
    EXPECT_EQ("", store.GetSetAsidePath());

    store.SetInt("a", 1);
    log.Clear();
    EXPECT_FALSE(store.Sync());
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(kLogTypeError, log.Types()[0]);
    EXPECT_NE(std::string::npos, log.Messages()[0].find("were not saved")) << log.Messages()[0];
    EXPECT_FALSE(store.Sync());
    EXPECT_EQ(1u, log.Messages().size()) << "later refusals are silent";
    EXPECT_EQ(damaged, ReadBytes(m_Path));
    EXPECT_EQ(1, store.GetInt("a", 0));
}

TEST_F(FilePlayerPrefsStoreTests, TemporaryFilesOfKilledSavesAreRemovedAtTheNextStartAndNothingElse)
{
    SaveKnownFile();
    // A save killed between writing its temporary file and renaming it over the saved one.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0)
    {
        PlayerPrefsFileCalls dying = GetSystemPlayerPrefsFileCalls();
        dying.rename = [](const char*, const char*) -> int { ::_exit(0); };
        FilePlayerPrefsStore store(m_Path, &dying);
        store.SetInt("coins", 5);
        store.Sync();
        ::_exit(1);
    }
    ASSERT_EQ(0, WaitForExit(killed));
    const std::string leftOver = GetPlayerPrefsTempFilePath(m_Path, killed);
    ASSERT_TRUE(PathExists(leftOver));
    EXPECT_EQ(m_Saved, ReadBytes(m_Path));

    const pid_t dead = DeadPid();
    const std::string deadName = std::to_string(dead);
    const std::string stale = GetPlayerPrefsTempFilePath(m_Path, dead);
    WriteBytes(stale, "stale");
    // Saves that may be running, and names that only look alike.
    const std::vector<std::string> kept = {
        GetPlayerPrefsTempFilePath(m_Path, ::getppid()),
        GetPlayerPrefsTempFilePath(m_Path, ::getpid()),
        m_Folder.Child("Other.dat." + deadName + ".tmp"),
        m_Path + "." + deadName + ".tmp.bak",
        m_Path + ".0" + deadName + ".tmp",
        m_Path + ".-" + deadName + ".tmp",
        m_Path + ".x" + deadName + ".tmp",
        m_Path + "..tmp",
        m_Path + ".99999999999.tmp",
        m_Path + ".corrupt",
    };
    for (const std::string& name : kept)
        WriteBytes(name, "keep");
    // A folder or a link under a stale name is no save's.
    const std::string folder = GetPlayerPrefsTempFilePath(m_Path, DeadPid());
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    const std::string link = GetPlayerPrefsTempFilePath(m_Path, DeadPid());
    ASSERT_EQ(0, ::symlink((m_Path + ".corrupt").c_str(), link.c_str()));

    LogCapture log;
    FilePlayerPrefsStore store(m_Path);
    EXPECT_EQ(1200, store.GetInt("coins", 0));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(PathExists(leftOver));
    EXPECT_FALSE(PathExists(stale));
    for (const std::string& name : kept)
        EXPECT_EQ("keep", ReadBytes(name)) << name;
    struct stat info;
    EXPECT_TRUE(::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    EXPECT_TRUE(::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode));
}

TEST_F(FilePlayerPrefsStoreTests, WithoutAPathChangesAreKeptInMemoryAndEverySyncReportsFailure)
{
    FilePlayerPrefsStore store("");
    EXPECT_TRUE(store.Sync());
    store.SetInt("a", 1);
    EXPECT_EQ(1, store.GetInt("a", 0));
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
    const std::string folder = m_Folder.Child("orvix3d");
    const std::string path = folder + "/PlayerPrefs.dat";
    FilePlayerPrefsStore store(path);
    store.SetString("k", "v");
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ("v", FilePlayerPrefsStore(path).GetString("k", ""));
}

TEST_F(FilePlayerPrefsStoreTests, AConfigurationFolderThatCannotBeMadeIsNamedWithItsError)
{
    struct Case
    {
        const char* name;
        std::string path;
        std::string reason;
        // What clears the way afterwards.
        std::string fileToRemove;
        std::vector<std::string> foldersToMake;
    };
    // A file in place of the folder: no preferences file can be there, so it is a fresh store.
    WriteBytes(m_Folder.Child("orvix3d"), "a file");
    // A link to nowhere in place of the folder's parent: the folder cannot be made below it.
    ASSERT_EQ(0, ::symlink(m_Folder.Child("gone/deeper").c_str(), m_Folder.Child("config").c_str()));
    const Case cases[] = {
        { "a file where the folder should be", m_Folder.Child("orvix3d/PlayerPrefs.dat"),
            "could not create '" + m_Folder.Child("orvix3d/PlayerPrefs.dat.") + std::to_string(::getpid()) + ".tmp': Not a directory",
            m_Folder.Child("orvix3d"), {} },
        { "a dangling link above it", m_Folder.Child("config/orvix3d/PlayerPrefs.dat"),
            "could not create the folder '" + m_Folder.Child("config/orvix3d") + "': No such file or directory",
            "", { m_Folder.Child("gone"), m_Folder.Child("gone/deeper") } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        FilePlayerPrefsStore store(c.path);
        EXPECT_TRUE(log.Messages().empty());
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_NE(std::string::npos, log.Messages()[0].find(c.reason)) << log.Messages()[0];

        // Nothing was there to protect, so the store is not barred: the next Sync saves.
        if (!c.fileToRemove.empty())
        {
            ASSERT_EQ(0, ::unlink(c.fileToRemove.c_str()));
        }
        for (const std::string& folder : c.foldersToMake)
        {
            ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        }
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(1, FilePlayerPrefsStore(c.path).GetInt("a", 0));
    }
}

TEST_F(FilePlayerPrefsStoreTests, WritersOnSeveralThreadsLoseNothingWhileSyncsRun)
{
    FilePlayerPrefsStore store(m_Path);
    const int kThreads = 4;
    const int kKeysPerThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back([&store, t]() {
            for (int i = 0; i < kKeysPerThread; ++i)
            {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
                store.SetInt(key, i);
                store.SetString(key + "s", key);
                EXPECT_EQ(i, store.GetInt(key, -1));
            }
        });
    }
    std::thread syncer([&store]() {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(store.Sync());
    });
    for (std::thread& writer : writers)
        writer.join();
    syncer.join();
    ASSERT_TRUE(store.Sync());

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

TEST_F(FilePlayerPrefsStoreTests, EverySaveKeepsTheFileItReplacesBesideIt)
{
    const std::string copy = GetPlayerPrefsBackupPath(m_Path);
    EXPECT_EQ(m_Path + ".bak", copy);
    FaultyFileCalls calls;
    FilePlayerPrefsStore store(m_Path, calls.Calls());
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Sync());
    EXPECT_FALSE(PathExists(copy)) << "the first save has nothing to keep";
    const std::string first = ReadBytes(m_Path);

    store.SetInt("coins", 2);
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(first, ReadBytes(copy));
    const std::string second = ReadBytes(m_Path);
    EXPECT_NE(first, second);
    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(second, ReadBytes(copy));
    EXPECT_EQ("PlayerPrefs.dat PlayerPrefs.dat.bak", m_Folder.ListNames());
    // The copy is the replaced file itself, as private as it was.
    struct stat info;
    ASSERT_EQ(0, ::stat(copy.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    // A copy that cannot be made does not stop the save: the older copy stays, with a warning.
    calls.Fail(FaultyFileCalls::kLink, EPERM);
    store.SetInt("coins", 4);
    {
        LogCapture log;
        EXPECT_TRUE(store.Sync());
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeWarning, log.Types()[0]);
        EXPECT_NE(std::string::npos, log.Messages()[0].find("could not be kept as '" + copy + "'")) << log.Messages()[0];
    }
    EXPECT_EQ(second, ReadBytes(copy));
    EXPECT_EQ(4, FilePlayerPrefsStore(m_Path).GetInt("coins", 0));
    EXPECT_EQ("PlayerPrefs.dat PlayerPrefs.dat.bak", m_Folder.ListNames());
    calls.Fail(FaultyFileCalls::kNone, 0);
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(4, FilePlayerPrefsStore(copy).GetInt("coins", 0));
}

TEST_F(FilePlayerPrefsStoreTests, ADamagedFileFallsBackToTheLastGoodCopySayingSoOnce)
{
    const std::string copy = GetPlayerPrefsBackupPath(m_Path);
    std::string good;
    std::string newest;
    {
        FilePlayerPrefsStore store(m_Path);
        WriteSet(store, 1);
        ASSERT_TRUE(store.Sync());
        good = ReadBytes(m_Path);
        WriteSet(store, 2);
        ASSERT_TRUE(store.Sync());
        newest = ReadBytes(m_Path);
    }
    ASSERT_EQ(good, ReadBytes(copy));

    auto flipped = [&newest](size_t offset) {
        std::string bytes = newest;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x10);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string contents;
        const char* problem;
    };
    const Case cases[] = {
        { "a flipped byte in a value", flipped(newest.size() / 2), "checksum does not match" },
        { "a flipped byte in the entry count", flipped(12), "checksum does not match" },
        { "a flipped byte in the magic", flipped(0), "not a preferences file" },
        { "a bad checksum", flipped(newest.size() - 1), "checksum does not match" },
        { "a truncation by one byte", newest.substr(0, newest.size() - 1), "checksum does not match" },
        { "a truncation to half", newest.substr(0, newest.size() / 2), "checksum does not match" },
        { "a truncation inside the header", newest.substr(0, 14), "truncated" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two files; earlier set-aside copies are cleared.
        RemoveFolderTree(m_Folder.Path());
        ASSERT_EQ(0, ::mkdir(m_Folder.Path().c_str(), 0700));
        WriteBytes(m_Path, c.contents);
        WriteBytes(copy, good);

        LogCapture log;
        FilePlayerPrefsStore store(m_Path);
        ASSERT_EQ(1u, log.Messages().size()) << "said once";
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        const std::string message = log.Messages()[0];
        EXPECT_NE(std::string::npos, message.find("Player preferences file '" + m_Path + "' is unusable")) << message;
        EXPECT_NE(std::string::npos, message.find(c.problem)) << message;
        EXPECT_NE(std::string::npos, message.find("moved to '" + m_Path + ".corrupt'")) << message;
        EXPECT_NE(std::string::npos, message.find("kept in '" + copy + "', are used")) << message;
        EXPECT_EQ(1, TagOfSet(store)) << "the older set, whole";
        EXPECT_EQ(c.contents, ReadBytes(m_Path + ".corrupt"));

        // The copy is written back as the file at the first Sync, without a change of the game's;
        // the next run loads it silently, and the copy is still the good one.
        EXPECT_TRUE(store.Sync());
        LogCapture nextLog;
        FilePlayerPrefsStore nextRun(m_Path);
        EXPECT_TRUE(nextLog.Messages().empty());
        EXPECT_EQ(1, TagOfSet(nextRun));
        EXPECT_EQ(good, ReadBytes(copy));
    }

    // Both damaged: both kept aside, the store starts empty, still one message.
    RemoveFolderTree(m_Folder.Path());
    ASSERT_EQ(0, ::mkdir(m_Folder.Path().c_str(), 0700));
    WriteBytes(m_Path, newest.substr(0, 100));
    WriteBytes(copy, good.substr(0, 100));
    {
        LogCapture log;
        FilePlayerPrefsStore store(m_Path);
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_NE(std::string::npos, log.Messages()[0].find("'" + copy + "', is unusable too")) << log.Messages()[0];
        EXPECT_NE(std::string::npos, log.Messages()[0].find("start empty")) << log.Messages()[0];
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(good.substr(0, 100), ReadBytes(copy + ".corrupt"));
        EXPECT_EQ(newest.substr(0, 100), ReadBytes(m_Path + ".corrupt"));
    }

    // The file gone but the copy there (a run that fell back was killed before it saved): the copy
    // is loaded, with a warning.
    RemoveFolderTree(m_Folder.Path());
    ASSERT_EQ(0, ::mkdir(m_Folder.Path().c_str(), 0700));
    WriteBytes(copy, good);
    {
        LogCapture log;
        FilePlayerPrefsStore store(m_Path);
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeWarning, log.Types()[0]);
        EXPECT_NE(std::string::npos, log.Messages()[0].find("is missing")) << log.Messages()[0];
        EXPECT_EQ(1, TagOfSet(store));
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(1, TagOfFile(m_Path));
    }
}

namespace
{
    // File calls that kill the process with SIGKILL at the chosen call of a save, and write only
    // part of what they are given, so a save takes several writes and can die between them.
    int s_CallsBeforeKill = -1;

    void CountCall()
    {
        if (s_CallsBeforeKill > 0 && --s_CallsBeforeKill == 0)
            ::raise(SIGKILL);
    }

    PlayerPrefsFileCalls MakeKillingCalls()
    {
        PlayerPrefsFileCalls calls = GetSystemPlayerPrefsFileCalls();
        calls.open = [](const char* path, int flags, mode_t mode) { CountCall(); return GetSystemPlayerPrefsFileCalls().open(path, flags, mode); };
        calls.write = [](int fd, const void* data, size_t size) {
            CountCall();
            return GetSystemPlayerPrefsFileCalls().write(fd, data, size > 4096 ? size / 3 : size);
        };
        calls.fsync = [](int fd) { CountCall(); return GetSystemPlayerPrefsFileCalls().fsync(fd); };
        calls.close = [](int fd) { CountCall(); return GetSystemPlayerPrefsFileCalls().close(fd); };
        calls.rename = [](const char* from, const char* to) { CountCall(); return GetSystemPlayerPrefsFileCalls().rename(from, to); };
        calls.link = [](const char* from, const char* to) { CountCall(); return GetSystemPlayerPrefsFileCalls().link(from, to); };
        calls.unlink = [](const char* path) { CountCall(); return GetSystemPlayerPrefsFileCalls().unlink(path); };
        return calls;
    }

    // True when the child was killed by SIGKILL; false when it exited 0; a failure otherwise.
    bool WaitForKill(pid_t child, bool& exitedCleanly)
    {
        int status = 0;
        exitedCleanly = false;
        if (::waitpid(child, &status, 0) != child)
            return false;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return true;
        exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return false;
    }
}

TEST_F(FilePlayerPrefsStoreTests, ASaveKilledAtAnyStepLeavesTheOldOrTheNewSetWhole)
{
    const std::string copy = GetPlayerPrefsBackupPath(m_Path);
    std::string olderBytes;
    std::string oldBytes;
    {
        FilePlayerPrefsStore store(m_Path);
        WriteSet(store, 1);
        ASSERT_TRUE(store.Sync());
        WriteSet(store, 2);
        ASSERT_TRUE(store.Sync());
        olderBytes = ReadBytes(copy);
        oldBytes = ReadBytes(m_Path);
    }
    ASSERT_EQ(1, TagOfFile(copy));
    ASSERT_EQ(2, TagOfFile(m_Path));

    // Killed before the first call of the save, then before the second, and so on until a save
    // runs to its end.
    bool completed = false;
    int killedAt = 0;
    for (int callsBeforeKill = 1; callsBeforeKill <= 100 && !completed; ++callsBeforeKill)
    {
        SCOPED_TRACE("killed at call " + std::to_string(callsBeforeKill));
        WriteBytes(m_Path, oldBytes);
        WriteBytes(copy, olderBytes);
        fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            static const PlayerPrefsFileCalls kKilling = MakeKillingCalls();
            FilePlayerPrefsStore store(m_Path, &kKilling);
            WriteSet(store, 3);
            s_CallsBeforeKill = callsBeforeKill;
            ::_exit(store.Sync() ? 0 : 1);
        }
        bool exitedCleanly = false;
        if (!WaitForKill(child, exitedCleanly))
        {
            ASSERT_TRUE(exitedCleanly) << "the save failed instead of being killed or finishing";
            completed = true;
        }
        else
            killedAt = callsBeforeKill;

        // Whatever step died, the file holds one whole set and the copy another; the next start
        // loads the file's without a word and leaves nothing but the two behind.
        const int fileTag = TagOfFile(m_Path);
        EXPECT_TRUE(fileTag == 2 || fileTag == 3) << fileTag;
        const int copyTag = TagOfFile(copy);
        EXPECT_TRUE(copyTag == 1 || copyTag == 2) << copyTag;
        LogCapture log;
        FilePlayerPrefsStore nextRun(m_Path);
        EXPECT_TRUE(log.Messages().empty()) << (log.Messages().empty() ? "" : log.Messages()[0]);
        EXPECT_EQ(fileTag, TagOfSet(nextRun));
        EXPECT_EQ("PlayerPrefs.dat PlayerPrefs.dat.bak", m_Folder.ListNames());
        if (completed)
        {
            EXPECT_EQ(3, fileTag);
            EXPECT_EQ(2, copyTag);
        }
    }
    EXPECT_TRUE(completed);
    // A save of a quarter megabyte in thirds makes a dozen writes besides its other steps.
    EXPECT_GT(killedAt, 12);
}

TEST_F(FilePlayerPrefsStoreTests, SavesKilledFromOutsideAtRandomTimesLeaveAWholeSet)
{
    {
        FilePlayerPrefsStore store(m_Path);
        WriteSet(store, 0);
        ASSERT_TRUE(store.Sync());
        WriteSet(store, 0);
        ASSERT_TRUE(store.Sync());
    }
    // Each child saves set after set until it is killed; the parent waits a little longer each round.
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        fflush(nullptr);
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            FilePlayerPrefsStore store(m_Path);
            const char started = 1;
            if (::write(ready[1], &started, 1) != 1)
                ::_exit(2);
            for (int tag = 1; tag < 100000; ++tag)
            {
                WriteSet(store, tag);
                store.Sync();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char started = 0;
        ASSERT_EQ(1, ::read(ready[0], &started, 1));
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ASSERT_EQ(0, ::kill(child, SIGKILL));
        bool exitedCleanly = false;
        ASSERT_TRUE(WaitForKill(child, exitedCleanly));

        EXPECT_GE(TagOfFile(m_Path), 0);
        EXPECT_GE(TagOfFile(GetPlayerPrefsBackupPath(m_Path)), 0);
        LogCapture log;
        FilePlayerPrefsStore nextRun(m_Path);
        EXPECT_TRUE(log.Messages().empty()) << (log.Messages().empty() ? "" : log.Messages()[0]);
        EXPECT_EQ(TagOfFile(m_Path), TagOfSet(nextRun));
        EXPECT_EQ("PlayerPrefs.dat PlayerPrefs.dat.bak", m_Folder.ListNames());
    }
}
