// Tests of copying and moving through the file system: streamed copies between handlers, folders,
// the copy options, the same-handler shortcuts, the move's fall-back to copy and delete with a backup
// of the destination, the rollbacks and their messages, and the replacing move the engine uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include <sys/stat.h>

#include "Runtime/Files/MoveFileOrDirectory.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The local disk below one folder, with faults a test can switch on per path.
    class FaultyLocalHandler : public LocalFileSystemPosix
    {
    public:
        // The root is a plain path prefix. It decides in HandlesPath which entries are routed
        // here.
        explicit FaultyLocalHandler(const std::string& root) : m_Root(root) {}

        // A rename from the first path onto the second fails as a rename across devices does.
        std::set<std::pair<std::string, std::string>> crossDevice;
        // Renames from these fail with access denied.
        std::set<std::string> failMoveFrom;
        // Paths are compared exactly. A refused delete returns before the base class runs, so a
        // listed folder keeps its whole content.
        std::set<std::string> failDelete;
        // The fault sits in Write, not in Open, so the destination has already been opened for
        // writing when the copy fails. This gives the roll-back something to remove.
        std::set<std::string> failWrite;
        // Called when a file is opened for writing, with its path.
        std::function<void(const std::string&)> onOpenForWrite;
        // Path, mask and value of each SetFlags call, in call order.
        std::vector<std::tuple<std::string, uint32_t, uint32_t>> flagCalls;
        // Both counters count attempts: they go up before a fault or the base class decides the
        // result.
        int copyFileCalls = 0;
        int moveCalls = 0;

        // With start position 0, rfind can match at the very beginning and nowhere else, which
        // makes it a prefix test.
        bool HandlesPath(const char* path) override { return std::string(path).rfind(m_Root, 0) == 0; }

        bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override
        {
            // Runs before the base class opens the file, so the callback sees the disk as it was
            // before this write touched the destination.
            if (mode == FileOpenMode::Write && onOpenForWrite)
                onOpenForWrite(entry.path);
            return LocalFileSystemPosix::Open(entry, mode, flags);
        }
        bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
        {
            if (failWrite.count(entry.path) != 0)
            {
                *bytesWritten = 0;
                return false;
            }
            return LocalFileSystemPosix::Write(entry, size, data, bytesWritten);
        }
        bool Move(FileEntry& source, FileEntry& destination) override
        {
            ++moveCalls;
            // OtherHandler is the error that sends the move on to copying and deleting;
            // AccessDenied below ends it. Pairs are matched on both ends, so a source listed here
            // can still be renamed to some other name, such as its ".tmp" name.
            if (crossDevice.count({ source.path, destination.path }) != 0)
            {
                source.lastError = FileError::OtherHandler;
                return false;
            }
            if (failMoveFrom.count(source.path) != 0)
            {
                source.lastError = FileError::AccessDenied;
                return false;
            }
            return LocalFileSystemPosix::Move(source, destination);
        }
        bool Delete(FileEntry& entry, bool recursive) override
        {
            if (failDelete.count(entry.path) != 0)
                return false;
            return LocalFileSystemPosix::Delete(entry, recursive);
        }
        bool CopyFile(FileEntry& source, FileEntry& destination) override
        {
            ++copyFileCalls;
            return LocalFileSystemPosix::CopyFile(source, destination);
        }
        bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override
        {
            // Records the request and reports success without changing the file on the disk.
            flagCalls.emplace_back(entry.path, mask, value);
            return true;
        }

    private:
        std::string m_Root;
    };

    // A memory file system under "rec:/" that records the size of every read and write, and can end
    // a file early: past readLimit bytes its reads succeed with nothing.
    class RecordingMemoryFileSystem : public MemoryFileSystem
    {
    public:
        RecordingMemoryFileSystem() : MemoryFileSystem("rec:/") {}

        std::vector<uint64_t> reads;
        std::vector<uint64_t> writes;
        uint64_t readLimit = UINT64_MAX;

        bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
        {
            // Records the size asked for, not the size delivered, and does so for reads past the
            // limit too.
            reads.push_back(size);
            // The total runs over all reads of this object, not per file, and is not set back.
            // With readLimit 300, a first read of 65536 is cut to 300 bytes; the next one succeeds
            // with 0.
            if (m_ReadSoFar >= readLimit)
            {
                *bytesRead = 0;
                return true;
            }
            const bool result = MemoryFileSystem::Read(entry, std::min(size, readLimit - m_ReadSoFar), buffer, bytesRead);
            m_ReadSoFar += *bytesRead;
            return result;
        }
        bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
        {
            writes.push_back(size);
            return MemoryFileSystem::Write(entry, size, data, bytesWritten);
        }

    private:
        uint64_t m_ReadSoFar = 0;
    };

    class FileSystemCopyMoveTests : public FileSystemTest
    {
    protected:
        // m_Root is declared before m_Faulty, which is built from it; the order of the members
        // must stay that way. The file system already exists here because the base class is
        // constructed first.
        FileSystemCopyMoveTests()
            : m_Root(m_Temp.Child("faulty"))
            , m_Faulty(m_Root)
        {
            ::mkdir(m_Root.c_str(), 0755);
            Files().Mount(&m_Faulty);
            Files().Mount(&m_Recording);
            Files().MountMemoryFileSystem();
        }
        // Both handlers are members and die before the base class part does. They are unmounted
        // here so that the file system is not left with pointers to destroyed objects.
        ~FileSystemCopyMoveTests() override
        {
            Files().Unmount(&m_Faulty);
            Files().Unmount(&m_Recording);
        }

        FileSystem& Files() { return *GetFileSystem(); }
        // Gives a path under the root of the faulty handler. Paths from m_Temp.Child with other
        // names lie outside it and go to the ordinary local handler.
        std::string Faulty(const std::string& name) const { return m_Root + "/" + name; }

        // Builds both entries anew for each call, so the paths alone decide which handlers take
        // part.
        bool Copy(const std::string& from, const std::string& to, uint32_t options = 0)
        {
            FileEntry source(from.c_str());
            FileEntry destination(to.c_str());
            return Files().Copy(source, destination, options);
        }
        // Asks for a backup of an existing destination, so all moves made through this helper
        // exercise that branch when something is in the way.
        bool Move(const std::string& from, const std::string& to)
        {
            FileEntry source(from.c_str());
            FileEntry destination(to.c_str());
            return Files().MoveWithBackup(source, destination, FileMoveOptions::BackupDestination);
        }
        void WriteAny(const std::string& path, const std::string& bytes)
        {
            ASSERT_TRUE(Files().WriteFile(bytes.data(), bytes.size(), path.c_str())) << path;
        }
        std::string ReadAny(const std::string& path)
        {
            // An unreadable file gives a marker text instead of an empty string, so it cannot be
            // mistaken for an empty file.
            std::string text;
            if (!Files().ReadTextFile(text, path.c_str()))
                return "<unreadable>";
            return text;
        }
        bool ExistsAny(const std::string& path)
        {
            FileEntry entry(path.c_str());
            return entry.Exists();
        }
        // a.txt, sub/b.txt and the empty folder sub/empty.
        void MakeFolder(const std::string& path)
        {
            // Creating the deepest folder also makes its parents, so both files have a place to
            // go.
            ASSERT_TRUE(Files().CreateDirectories((path + "/sub/empty").c_str()));
            WriteAny(path + "/a.txt", "alpha");
            WriteAny(path + "/sub/b.txt", "beta");
        }
        void ExpectFolder(const std::string& path)
        {
            EXPECT_EQ(ReadAny(path + "/a.txt"), "alpha") << path;
            EXPECT_EQ(ReadAny(path + "/sub/b.txt"), "beta") << path;
            EXPECT_TRUE(Files().IsDirectory((path + "/sub/empty").c_str())) << path;
        }

        std::string m_Root;
        FaultyLocalHandler m_Faulty;
        RecordingMemoryFileSystem m_Recording;
    };
}

TEST_F(FileSystemCopyMoveTests, StreamsFilesBetweenHandlersInStepsOfTheBuffer)
{
    const std::vector<uint8_t> pattern = PatternBytes(200000);
    const std::string big(pattern.begin(), pattern.end());
    // 200000 bytes are three full buffers of 65536, together 196608, and a rest of 3392.
    const std::vector<uint64_t> steps = { 65536, 65536, 65536, 3392 };
    const struct
    {
        const char* name;
        bool fromMemory;
        std::string content;
    } cases[] = {
        { "empty", false, "" },
        { "empty", true, "" },
        { "big", false, big },
        { "big", true, big },
    };
    // One side of each copy is the recording handler: its writes are watched when the copy goes
    // into memory, its reads when it comes out.
    for (const auto& c : cases)
    {
        // The two directions use different names on the disk, so the result of one case cannot
        // stand in for that of another.
        const std::string local = m_Temp.Child(std::string(c.name) + (c.fromMemory ? ".out" : ".in"));
        const std::string memory = std::string("rec:/") + c.name;
        const std::string& from = c.fromMemory ? memory : local;
        const std::string& to = c.fromMemory ? local : memory;
        WriteAny(from, c.content);
        // Preparing the source may itself have written through the recording handler; from here on
        // the lists hold just the traffic of the copy.
        m_Recording.reads.clear();
        m_Recording.writes.clear();

        EXPECT_TRUE(Copy(from, to)) << from;
        // Copied out before the checks, because ReadAny on the memory path adds reads of its own.
        const std::vector<uint64_t> recorded = c.fromMemory ? m_Recording.reads : m_Recording.writes;
        EXPECT_TRUE(ExistsAny(to)) << to;
        EXPECT_EQ(ReadAny(to).size(), c.content.size()) << to;
        // Compared inside EXPECT_TRUE so that a mismatch does not print 200000 bytes. The size
        // check before it gives the useful part of the message.
        EXPECT_TRUE(ReadAny(to) == c.content) << to;
        // An empty file moves no data, so no read and no write is expected, yet the destination
        // has to exist.
        const std::vector<uint64_t> expected = c.content.empty() ? std::vector<uint64_t>() : steps;
        // Every read asks for the whole buffer; every write passes on what was read.
        const std::vector<uint64_t> bufferReads(expected.size(), 65536);
        EXPECT_EQ(recorded, c.fromMemory ? bufferReads : expected) << from;
    }
}

TEST_F(FileSystemCopyMoveTests, CopiesFoldersChildByChildAndReplacesOnRequest)
{
    const std::string local = m_Temp.Child("folder");
    MakeFolder(local);
    // The two paths belong to different handlers, so a folder cannot be handed over in one call;
    // the empty subfolder must arrive as well as the files.
    ASSERT_TRUE(Copy(local, "mem:/copied"));
    ExpectFolder("mem:/copied");

    // Back onto the disk over an older folder: Replace removes what the old one held.
    const std::string back = m_Temp.Child("back");
    // The older folder holds the same names as the new one. The extra file added next is what
    // tells replacing from merging.
    MakeFolder(back);
    WriteAny(back + "/stale.txt", "stale");
    ASSERT_TRUE(Copy("mem:/copied", back, FileCopyOptions::Replace));
    ExpectFolder(back);
    EXPECT_FALSE(ExistsAny(back + "/stale.txt"));
    // Without Replace the folders merge.
    WriteAny(back + "/stale.txt", "stale");
    ASSERT_TRUE(Copy("mem:/copied", back));
    EXPECT_TRUE(ExistsAny(back + "/stale.txt"));
}

TEST_F(FileSystemCopyMoveTests, SkipWhenPresentLooksAtTheDestination)
{
    WriteAny(m_Temp.Child("source"), "new");
    WriteAny("mem:/present", "old");
    // Skipping counts as success, so the content has to be read to see that nothing was copied.
    EXPECT_TRUE(Copy(m_Temp.Child("source"), "mem:/present", FileCopyOptions::SkipWhenPresent));
    EXPECT_EQ(ReadAny("mem:/present"), "old");
    EXPECT_TRUE(Copy(m_Temp.Child("source"), "mem:/absent", FileCopyOptions::SkipWhenPresent));
    EXPECT_EQ(ReadAny("mem:/absent"), "new");
    // A missing source with a present destination is still nothing to do.
    EXPECT_TRUE(Copy(m_Temp.Child("missing"), "mem:/present", FileCopyOptions::SkipWhenPresent));
}

TEST_F(FileSystemCopyMoveTests, SameHandlerCopiesAndRenamesThroughTheHandler)
{
    WriteAny(Faulty("a"), "same");
    EXPECT_TRUE(Copy(Faulty("a"), Faulty("b")));
    // One call shows that the copy was handed to the shared handler.
    EXPECT_EQ(m_Faulty.copyFileCalls, 1);
    EXPECT_EQ(ReadAny(Faulty("b")), "same");

    EXPECT_TRUE(Move(Faulty("b"), Faulty("c")));
    // A single rename: nothing exists at the destination, so no backup rename comes before it.
    EXPECT_EQ(m_Faulty.moveCalls, 1);
    EXPECT_EQ(m_Faulty.copyFileCalls, 1);
    EXPECT_FALSE(ExistsAny(Faulty("b")));
    EXPECT_EQ(ReadAny(Faulty("c")), "same");

    // A rename that fails for another reason than the device is the answer.
    m_Faulty.failMoveFrom.insert(Faulty("c"));
    // The injected error is AccessDenied. The unchanged copy counter below shows that no copy was
    // tried after it.
    EXPECT_FALSE(Move(Faulty("c"), Faulty("d")));
    EXPECT_EQ(m_Faulty.copyFileCalls, 1);
    EXPECT_EQ(ReadAny(Faulty("c")), "same");
    EXPECT_FALSE(ExistsAny(Faulty("d")));
}

TEST_F(FileSystemCopyMoveTests, FailedCopiesAnswerFalse)
{
    WriteAny("rec:/short", std::string(1000, 's'));
    // The size stays 1000 while the data ends at 300. The second read then succeeds with 0 bytes,
    // which a loop waiting for the remaining 700 would repeat without end.
    m_Recording.readLimit = 300;
    {
        // The source ends before its size: the copy stops instead of waiting for the rest.
        EXPECT_FALSE(Copy("rec:/short", m_Temp.Child("short")));
    }
    WriteAny(m_Temp.Child("source"), "data");
    // Source and destination have different handlers here, so the data goes through Write, where
    // the fault is placed.
    m_Faulty.failWrite.insert(Faulty("unwritable"));
    EXPECT_FALSE(Copy(m_Temp.Child("source"), Faulty("unwritable")));
    EXPECT_FALSE(Copy(m_Temp.Child("missing"), "mem:/from-missing"));
    // Has to be in place before Copy runs, since the message is logged while the destination entry
    // is built.
    LogCapture log;
    // The slash makes the path one character longer than the constant. The destination entry is
    // refused and has no handler to copy to.
    EXPECT_FALSE(Copy(m_Temp.Child("source"), "/" + std::string(kFileMaxPathLength, 'x')));
    EXPECT_TRUE(log.Contains("File path is longer than"));
}

TEST_F(FileSystemCopyMoveTests, CrossDeviceRenameFallsBackToCopyAndDelete)
{
    WriteAny(Faulty("file"), "moved");
    // Just this one rename is made to fail. The test expects a complete copy at the new name and
    // no source left, the same outcome a plain rename would give.
    m_Faulty.crossDevice.insert({ Faulty("file"), Faulty("file.moved") });
    EXPECT_TRUE(Move(Faulty("file"), Faulty("file.moved")));
    EXPECT_EQ(ReadAny(Faulty("file.moved")), "moved");
    EXPECT_FALSE(ExistsAny(Faulty("file")));

    MakeFolder(Faulty("folder"));
    // Renaming the folder to "folder.tmp" is not listed and still works. The last check of this
    // part makes sure that this set-aside name is gone after a successful move.
    m_Faulty.crossDevice.insert({ Faulty("folder"), Faulty("folder.moved") });
    EXPECT_TRUE(Move(Faulty("folder"), Faulty("folder.moved")));
    ExpectFolder(Faulty("folder.moved"));
    EXPECT_FALSE(ExistsAny(Faulty("folder")));
    EXPECT_FALSE(ExistsAny(Faulty("folder.tmp")));

    // Between two handlers there is no rename to try.
    WriteAny(m_Temp.Child("local"), "across");
    EXPECT_TRUE(Move(m_Temp.Child("local"), "mem:/across"));
    EXPECT_EQ(ReadAny("mem:/across"), "across");
    EXPECT_FALSE(ExistsAny(m_Temp.Child("local")));
}

TEST_F(FileSystemCopyMoveTests, ExistingDestinationIsKeptAsBakUntilTheCopySucceeded)
{
    WriteAny(Faulty("source"), "new");
    WriteAny(Faulty("destination"), "old");
    // Left over from an earlier move; it must not stand in the way of this one's backup.
    WriteAny(Faulty("destination.bak"), "stale");
    // The rename from the destination to its ".bak" name is not listed, so making the backup works
    // while the move proper has to copy.
    m_Faulty.crossDevice.insert({ Faulty("source"), Faulty("destination") });
    std::string backupDuringCopy;
    // Looks at the disk in the middle of the move. Other files may be opened for writing too,
    // hence the test on the path. If the hook did not run, the string would stay empty and the
    // check for "old" would fail.
    m_Faulty.onOpenForWrite = [&](const std::string& path) {
        if (path == Faulty("destination"))
            backupDuringCopy = ReadBytes(Faulty("destination.bak"));
    };

    EXPECT_TRUE(Move(Faulty("source"), Faulty("destination")));
    EXPECT_EQ(backupDuringCopy, "old");
    EXPECT_EQ(ReadAny(Faulty("destination")), "new");
    EXPECT_FALSE(ExistsAny(Faulty("destination.bak")));
    EXPECT_FALSE(ExistsAny(Faulty("source")));
    // The flags are changed once in the whole move, and on the backup rather than on either of the
    // two named files.
    ASSERT_EQ(m_Faulty.flagCalls.size(), 1u);
    // The mask 0x0B covers bits 0, 1 and 3; the value 0x03 has bits 0 and 1 set and bit 3 clear.
    EXPECT_EQ(m_Faulty.flagCalls[0], std::make_tuple(Faulty("destination.bak"), 0x0Bu, 0x03u));
}

TEST_F(FileSystemCopyMoveTests, FailedCopyPutsTheBackupBack)
{
    WriteAny(Faulty("source"), "new");
    WriteAny(Faulty("destination"), "old");
    m_Faulty.crossDevice.insert({ Faulty("source"), Faulty("destination") });
    // By the time this write fails the old file has been renamed to ".bak". The move must remove
    // what it started at the destination before the backup can take its place again.
    m_Faulty.failWrite.insert(Faulty("destination"));
    LogCapture log;
    EXPECT_FALSE(Move(Faulty("source"), Faulty("destination")));
    EXPECT_EQ(ReadAny(Faulty("destination")), "old");
    EXPECT_FALSE(ExistsAny(Faulty("destination.bak")));
    EXPECT_EQ(ReadAny(Faulty("source")), "new");
    // A roll-back that works is silent: the caller learns of the failure from the result alone.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(FileSystemCopyMoveTests, FailedFolderMovePutsTheSourceFolderBack)
{
    MakeFolder(Faulty("folder"));
    m_Faulty.crossDevice.insert({ Faulty("folder"), Faulty("folder.moved") });
    // The set-aside folder cannot be deleted: the move is rolled back from the complete copy.
    m_Faulty.failDelete.insert(Faulty("folder.tmp"));
    LogCapture log;
    EXPECT_FALSE(Move(Faulty("folder"), Faulty("folder.moved")));
    ExpectFolder(Faulty("folder"));
    EXPECT_FALSE(ExistsAny(Faulty("folder.moved")));
    EXPECT_TRUE(log.Messages().empty());

    // With a destination to keep, the rollback also puts the backup back in its place.
    m_Faulty.failDelete.clear();
    // The first round left the set-aside folder behind. It has to go before the second round needs
    // the same name, which is why the delete fault is lifted for this line and set again after it.
    ASSERT_TRUE(Files().Delete(Faulty("folder.tmp").c_str()));
    m_Faulty.failDelete.insert(Faulty("folder.tmp"));
    MakeFolder(Faulty("kept"));
    // Source and destination hold the same files otherwise. This one exists in the kept folder
    // alone, so finding it proves that the backup returned and not the copy.
    WriteAny(Faulty("kept/only-here.txt"), "kept");
    FileEntry folder(Faulty("folder").c_str());
    FileEntry kept(Faulty("kept").c_str());
    m_Faulty.crossDevice.insert({ Faulty("folder"), Faulty("kept") });
    EXPECT_FALSE(Files().MoveWithBackup(folder, kept, FileMoveOptions::BackupDestination));
    ExpectFolder(Faulty("folder"));
    EXPECT_EQ(ReadAny(Faulty("kept/only-here.txt")), "kept");
    EXPECT_FALSE(ExistsAny(Faulty("kept.bak")));
}

// Each case breaks one step of the move and then the step meant to undo it. The table gives the
// faults by path, the result of the move and the full text of the one message expected.
TEST_F(FileSystemCopyMoveTests, FailedCleanUpsAreLoggedWithThePaths)
{
    const std::string s = Faulty("s");
    const std::string d = Faulty("d");
    const struct
    {
        const char* what;
        bool folder;
        bool destinationExists;
        std::set<std::string> failWrite;
        std::set<std::string> failDelete;
        std::set<std::string> failMoveFrom;
        // Failing to delete the backup is the one case with a true result, because the data has
        // already arrived. In the other cases the move itself has failed before the clean-up does.
        bool result;
        std::string message;
    } cases[] = {
        { "backup not restored", false, true, { d }, {}, { d + ".bak" }, false,
            "Error while rolling data back after failed file move operation from '" + s + "' to '" + d + "'. Backup is located at '" + d + ".bak'" },
        { "backup not deleted", false, true, {}, { d + ".bak" }, {}, true,
            "Unable to delete backup after file move operation from '" + s + "' to '" + d + "'." },
        { "copy not removed", false, false, { d }, { d }, {}, false,
            "Unable to cleanup copied data after failed file move operation from '" + s + "' to '" + d + "'." },
        { "source not deleted", false, false, {}, { s, d }, {}, false,
            "Unable to cleanup copied data after failed file move operation from '" + s + "' to '" + d + "'." },
        { "folder not restored", true, false, { s + "/a.txt" }, { s + ".tmp" }, {}, false,
            "Error while rolling data back after failed file move operation from '" + s + "' to '" + d + "'. Backup is located at '" + d + "'" },
    };
    // The last case shows how a folder is restored: the copy at d is complete, deleting s.tmp
    // fails, and writing s/a.txt during the restore fails as well. The message therefore names d
    // as the place where the data is.
    for (const auto& c : cases)
    {
        // Failed clean-ups leave files behind on purpose, so each case starts by removing all four
        // names. Results are ignored because some of the names do not exist.
        Files().Delete(s.c_str());
        Files().Delete(d.c_str());
        Files().Delete((s + ".tmp").c_str());
        Files().Delete((d + ".bak").c_str());
        if (c.folder)
            MakeFolder(s);
        else
            WriteAny(s, "new");
        if (c.destinationExists)
            WriteAny(d, "old");
        // The faults are switched on after the files are in place. Set earlier, the write fault on
        // s/a.txt would already hit MakeFolder.
        m_Faulty.crossDevice = { { s, d } };
        m_Faulty.failWrite = c.failWrite;
        m_Faulty.failDelete = c.failDelete;
        m_Faulty.failMoveFrom = c.failMoveFrom;

        // Created after the preparation, so that the count of exactly one message covers the move
        // and nothing before it.
        LogCapture log;
        EXPECT_EQ(Move(s, d), c.result) << c.what;
        ASSERT_EQ(log.Messages().size(), 1u) << c.what;
        EXPECT_EQ(log.Messages()[0], c.message) << c.what;
        EXPECT_EQ(log.Types()[0], kLogTypeError) << c.what;
        // The next case begins with deletes, which a fault left over from this one would refuse.
        // After "copy not removed", for example, d could not be cleared.
        m_Faulty.failWrite.clear();
        m_Faulty.failDelete.clear();
        m_Faulty.failMoveFrom.clear();
    }
}

TEST_F(FileSystemCopyMoveTests, EngineMovesGoThroughTheFileSystem)
{
    WriteAny(Faulty("from"), "data");
    m_Faulty.crossDevice.insert({ Faulty("from"), Faulty("to") });
    // The free function takes two path strings and must give the same fall-back to copying as the
    // file system's own move.
    EXPECT_TRUE(MoveFileOrDirectory(Faulty("from"), Faulty("to")));
    EXPECT_EQ(ReadAny(Faulty("to")), "data");
    EXPECT_FALSE(ExistsAny(Faulty("from")));

    // Files in memory are moved as well.
    WriteAny("mem:/folder/file", "in memory");
    // Source and destination have different handlers, so this move has to copy the data out of
    // memory.
    EXPECT_TRUE(MoveFileOrDirectory("mem:/folder/file", Faulty("from-memory")));
    EXPECT_EQ(ReadAny(Faulty("from-memory")), "in memory");

    LogCapture log;
    // The file moved at the start of the test is now the source. The error is AccessDenied, so the
    // move ends there, leaves the file in place and logs both paths.
    m_Faulty.failMoveFrom.insert(Faulty("to"));
    EXPECT_FALSE(MoveFileOrDirectory(Faulty("to"), Faulty("again")));
    EXPECT_TRUE(log.Contains("Moving '" + Faulty("to") + "' to '" + Faulty("again") + "' failed"));
    EXPECT_EQ(ReadAny(Faulty("to")), "data");
}

TEST_F(FileSystemCopyMoveTests, ReadFromFileAnswersFalseAfterAShortRead)
{
    WriteAny(m_Temp.Child("ten"), "0123456789");
    char buffer[10] = {};
    // The numbers are offset and size: 6 bytes from offset 4 end exactly at byte 10, the end of
    // the file.
    EXPECT_TRUE(Files().ReadFromFile(m_Temp.Child("ten").c_str(), buffer, 4, 6));
    EXPECT_EQ(std::string(buffer, 6), "456789");
    // One byte too many: 4 + 7 is 11, so just 6 of the 7 bytes can be read and the answer is
    // false.
    EXPECT_FALSE(Files().ReadFromFile(m_Temp.Child("ten").c_str(), buffer, 4, 7));
    // Offset 10 is the end of the file, where not even one byte is left.
    EXPECT_FALSE(Files().ReadFromFile(m_Temp.Child("ten").c_str(), buffer, 10, 1));
    WriteAny("mem:/ten", "0123456789");
    // The memory handler must follow the same rule: from offset 5 there are 5 bytes for a request
    // of 10. The full 10 bytes from offset 0 succeed.
    EXPECT_FALSE(Files().ReadFromFile("mem:/ten", buffer, 5, 10));
    EXPECT_TRUE(Files().ReadFromFile("mem:/ten", buffer, 0, 10));
}
