// Tests of the POSIX local handler: open modes, reads at the end, seeks, paths, deletion, links,
// listings, locks, copies and moves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "tests/Runtime/Files/FilesTestSupport.h"

namespace
{
    class LocalFileSystemPosixTests : public FileSystemTest
    {
    protected:
        // The handler registered with the file system, as opposed to the separate instances some
        // tests build. The pointer is not checked, so a local handler must be present.
        LocalFileSystemHandler& Local() { return *GetFileSystem()->GetLocalHandler(); }
    };

    // Cuts the base and one separator from each path, so "/t/list/sub" listed under "/t/list"
    // becomes "sub". Each path must be longer than the base, or substr throws. The order of the
    // listing is kept.
    std::vector<std::string> Names(const FileEnumerationList& list, const std::string& base)
    {
        std::vector<std::string> names;
        for (const FileEnumerationEntry& entry : list)
            names.push_back(std::string(entry.path).substr(base.size() + 1));
        return names;
    }
}

TEST(LocalFileErrorTests, ErrnoMapsToFileErrors)
{
    struct Case
    {
        int error;
        FileError expected;
    };
    // EXDEV is what a rename across two mounted file systems reports, hence a value of its own.
    // EIO stands here for codes without a closer match, which end up as OtherError.
    const Case cases[] = {
        { 0, FileError::None }, { EPERM, FileError::AccessDenied }, { EACCES, FileError::AccessDenied },
        { ENOENT, FileError::NotFound }, { EXDEV, FileError::OtherHandler }, { EIO, FileError::OtherError },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorFromErrno(c.error), c.expected) << c.error;
}

TEST_F(LocalFileSystemPosixTests, OpenModesCreateTruncateAppendAndReportMissingFiles)
{
    const std::string path = m_Temp.Child("modes");
    FileAccessor accessor;
    // Read does not create the file, so the accessor's entry carries the reason for the failure.
    EXPECT_FALSE(accessor.Open(path.c_str(), FileOpenMode::Read, 0));
    EXPECT_EQ(accessor.GetEntry().lastError, FileError::NotFound);
    accessor.Close();

    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::ReadWrite, 0)) << "ReadWrite creates a missing file";
    EXPECT_EQ(accessor.GetEntry().lastError, FileError::None);
    EXPECT_TRUE(PathExists(path));
    uint64_t count = 0;
    EXPECT_TRUE(accessor.Write(5, "hello", &count));
    accessor.Close();

    // Append starts behind the five bytes already there, giving eleven in all.
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::Append, 0));
    EXPECT_TRUE(accessor.Write(6, " world", &count));
    accessor.Close();
    EXPECT_EQ(ReadBytes(path), "hello world");

    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::ReadWrite, 0));
    // Overwrites just the first byte, so the other ten show that opening did not truncate.
    EXPECT_TRUE(accessor.WriteAt(0, 1, "J", &count));
    accessor.Close();
    EXPECT_EQ(ReadBytes(path), "Jello world") << "ReadWrite keeps an existing file";

    // Nothing is written here: opening in Write mode alone empties the file.
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::Write, 0));
    accessor.Close();
    EXPECT_EQ(ReadBytes(path), "");
    // A value outside the enumeration is refused, not treated as one of the known modes.
    EXPECT_FALSE(accessor.Open(path.c_str(), FileOpenMode(7), 0));
}

TEST_F(LocalFileSystemPosixTests, WhatIsNotARegularFileIsRefusedAtOnceInEveryMode)
{
    // Nobody opens the pipe's other end: a blocking open would never return.
    const std::string pipe = m_Temp.Child("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = m_Temp.Child("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Plain system calls would open "/dev/null" in each of these modes and a folder for reading,
    // so success of the open is not enough: the handler has to look at the kind of file.
    for (const std::string& path : { pipe, folder, std::string("/dev/null") })
        for (FileOpenMode mode : { FileOpenMode::Read, FileOpenMode::Write, FileOpenMode::ReadWrite, FileOpenMode::Append })
        {
            SCOPED_TRACE(path + " mode " + std::to_string(int(mode)));
            FileAccessor accessor;
            EXPECT_FALSE(accessor.Open(path.c_str(), mode, 0));
            // The exact error is left open, since it may differ with the kind of file and the
            // mode.
            EXPECT_NE(accessor.GetEntry().lastError, FileError::None);
            accessor.Close();
        }
    struct stat info;
    // Checks that the opens for writing did not replace the pipe with a regular file. lstat looks
    // at the name itself.
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // A link to a regular file is the file.
    const std::string target = m_Temp.Child("target");
    WriteBytes(target, "linked");
    const std::string link = m_Temp.Child("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    FileAccessor accessor;
    // The check for a regular file applies to what the link points to, not to the link.
    ASSERT_TRUE(accessor.Open(link.c_str(), FileOpenMode::Read, 0));
    char text[6] = {};
    uint64_t count = 0;
    EXPECT_TRUE(accessor.Read(6, text, &count));
    // The six bytes fill the array with no terminator, so the length has to be given.
    EXPECT_EQ(std::string(text, 6), "linked");
}

TEST_F(LocalFileSystemPosixTests, ReadAtTheEndFailsButReadAtBeyondItDoesNot)
{
    const std::string path = m_Temp.Child("short");
    WriteBytes(path, "abc");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::Read, 0));
    char buffer[8] = {};
    // A value no call here should return, so a count that is left unset is noticed.
    uint64_t count = 99;
    // A short read is a success: eight bytes are asked for and three arrive, which leaves the
    // position at the end.
    EXPECT_TRUE(accessor.Read(8, buffer, &count));
    EXPECT_EQ(count, 3u);
    // Sequential reading reports the end by failing, so a read loop can stop on the result alone.
    EXPECT_FALSE(accessor.Read(8, buffer, &count));
    EXPECT_EQ(count, 0u);
    // A positioned read past the end succeeds with a count of 0. Callers of ReadAt therefore have
    // to look at the count to notice the end.
    EXPECT_TRUE(accessor.ReadAt(100, 8, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(accessor.ReadAt(1, 8, buffer, &count));
    EXPECT_EQ(count, 2u);
}

// A positioned read sees bytes still buffered from a write, and the sequential calls after it go
// on from where it ended.
TEST_F(LocalFileSystemPosixTests, ReadAtSeesBufferedWritesAndMovesThePosition)
{
    const std::string path = m_Temp.Child("mixed");
    WriteBytes(path, "0123456789");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::ReadWrite, 0));
    uint64_t count = 0;
    // The file now reads "01abc56789", but the three new bytes may still be in the buffer when the
    // next call reads across them.
    ASSERT_TRUE(accessor.WriteAt(2, 3, "abc", &count));
    char buffer[8] = {};
    ASSERT_TRUE(accessor.ReadAt(1, 5, buffer, &count));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 5), "1abc5");
    // The positioned read began at 1 and took five bytes, so it ends at 6 and the next Read
    // returns "67".
    EXPECT_EQ(accessor.GetPosition(), 6u);
    ASSERT_TRUE(accessor.Read(2, buffer, &count));
    EXPECT_EQ(std::string(buffer, 2), "67");
    // A write directly after a read, with no seek in between. It lands at position 8 and replaces
    // the "8".
    ASSERT_TRUE(accessor.Write(1, "X", &count));
    // Covers bytes 0 to 7 only, so the "X" at 8 shows up in the check of the closed file and not
    // in this buffer.
    ASSERT_TRUE(accessor.ReadAt(0, 8, buffer, &count));
    accessor.Close();
    EXPECT_EQ(std::string(buffer, 8), "01abc567");
    EXPECT_EQ(ReadBytes(path), "01abc567X9");
}

// Positioned reads leave the stream where the last of them ended for whichever sequential call
// comes next, even when an earlier buffered read left the stream holding other bytes.
TEST_F(LocalFileSystemPosixTests, SequentialCallsAfterPositionedReadsStartWhereTheLastEnded)
{
    const std::string path = m_Temp.Child("positioned");
    WriteBytes(path, "0123456789");
    struct Case
    {
        const char* name;
        // What follows two positioned reads ending at 4 and then 7.
        std::function<void(FileAccessor&)> next;
        // What a read of up to three bytes returns after the step. It is shorter when the file
        // ends first, as in the write case: the "X" goes to 7, the position becomes 8, and only
        // "89" is left.
        const char* expectedRead;
        // The content after closing, which shows whether a write went to the right place.
        const char* expectedFile;
    };
    const Case cases[] = {
        { "read", [](FileAccessor&) {}, "789", "0123456789" },
        { "seek from the current position", [](FileAccessor& a) { EXPECT_TRUE(a.Seek(-3, SeekOrigin::Current)); }, "456", "0123456789" },
        { "seek from the start", [](FileAccessor& a) { EXPECT_TRUE(a.Seek(1, SeekOrigin::Begin)); }, "123", "0123456789" },
        { "write", [](FileAccessor& a) { uint64_t n = 0; EXPECT_TRUE(a.Write(1, "X", &n)); }, "89", "0123456X89" },
        { "write at", [](FileAccessor& a) { uint64_t n = 0; EXPECT_TRUE(a.WriteAt(0, 1, "Y", &n)); }, "123", "Y123456789" },
    };
    for (const Case& c : cases)
    {
        // Earlier cases may have changed the file, so each one starts from the same ten digits.
        WriteBytes(path, "0123456789");
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::ReadWrite, 0)) << c.name;
        char buffer[8] = {};
        uint64_t count = 0;
        // A buffered read first, so the stream holds bytes from the start of the file.
        ASSERT_TRUE(accessor.Read(1, buffer, &count)) << c.name;
        ASSERT_TRUE(accessor.ReadAt(2, 2, buffer, &count)) << c.name;
        ASSERT_TRUE(accessor.ReadAt(5, 2, buffer, &count)) << c.name;
        // The second positioned read began at 5 and took two bytes. The sequential read before it,
        // which ended at 1, no longer matters.
        EXPECT_EQ(accessor.GetPosition(), 7u) << c.name;
        c.next(accessor);
        // Clears the bytes of the earlier reads. At most three of the eight are filled next, so
        // the text is always terminated for the string comparison.
        std::memset(buffer, 0, sizeof(buffer));
        accessor.Read(3, buffer, &count);
        EXPECT_STREQ(buffer, c.expectedRead) << c.name;
        // Closing comes first, so that a buffered write has reached the file when it is read back
        // by path.
        accessor.Close();
        EXPECT_EQ(ReadBytes(path), c.expectedFile) << c.name;
    }
}

TEST_F(LocalFileSystemPosixTests, SeekOriginsMoveThePosition)
{
    const std::string path = m_Temp.Child("seek");
    WriteBytes(path, "0123456789");
    struct Case
    {
        int64_t offset;
        SeekOrigin origin;
        // Counted from the start of the ten-byte file, whatever the origin: -3 from the end gives
        // 7, and 0 from the end gives 10, just past the last byte. The unknown origin 9 with
        // offset 5 gives 5, so it counts from the start; from the current position it would give
        // 9.
        uint64_t expected;
    };
    // Each case starts from position 4.
    const Case cases[] = {
        { 2, SeekOrigin::Begin, 2 }, { 3, SeekOrigin::Current, 7 }, { -1, SeekOrigin::Current, 3 },
        { -3, SeekOrigin::End, 7 }, { 0, SeekOrigin::End, 10 }, { 5, SeekOrigin(9), 5 },
    };
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::Read, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // Puts each case back at 4, so the relative seeks do not depend on the case before.
        ASSERT_TRUE(accessor.Seek(4, SeekOrigin::Begin));
        EXPECT_TRUE(accessor.Seek(c.offset, c.origin));
        EXPECT_EQ(accessor.GetPosition(), c.expected);
    }
    // A target before the start of the file is refused.
    EXPECT_FALSE(accessor.Seek(-20, SeekOrigin::Begin));
}

TEST_F(LocalFileSystemPosixTests, ParentPathsAndLastComponents)
{
    struct Case
    {
        const char* path;
        // Tells "no parent" from "a parent with an empty name": "/a" has a parent whose text is
        // empty, while "abc" and "///" have none.
        bool found;
        const char* parent;
    };
    // A trailing slash does not count as a level, so "a/b/" and "a/b" have the same parent.
    // Backslashes are taken as separators and come back as slashes.
    const Case cases[] = {
        { "a/b/", true, "a" }, { "a/b", true, "a" }, { "abc", false, "" }, { "\\x\\y", true, "/x" },
        { "/a", true, "" }, { "///", false, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The starting text makes the "/a" case meaningful: its empty parent has to be written,
        // not merely left over.
        std::string parent = "unchanged";
        EXPECT_EQ(Local().GetParentPath(c.path, parent), c.found);
        // Without a parent, the test sets no rule for what the string holds.
        if (c.found)
        {
            EXPECT_EQ(parent, c.parent);
        }
    }
    EXPECT_STREQ(Local().GetLastPathComponent("a/b/c.txt"), "c.txt");
    EXPECT_STREQ(Local().GetLastPathComponent("a\\b"), "b");
    // With no separator the whole text is the last component.
    EXPECT_STREQ(Local().GetLastPathComponent("plain"), "plain");
}

TEST_F(LocalFileSystemPosixTests, AbsolutePathsUseHomeAndCurrentDirectory)
{
    // A handler of its own, so the home folder is looked up under the test's HOME.
    LocalFileSystemPosix handler;
    const std::string home = m_Temp.Child("home");
    EXPECT_EQ(handler.ToAbsolutePath("~/x"), home + "/x");
    EXPECT_EQ(handler.ToAbsolutePath("/abs/x"), "/abs/x");
    // Relative names are joined to the directory set here, while "~" paths and absolute ones do
    // not use it.
    FileSystem::SetCurrentDirectory("/data");
    EXPECT_EQ(handler.ToAbsolutePath("name"), "/data/name");
    EXPECT_FALSE(handler.IsAbsolutePath("name"));
    // A null path is answered with false, like a relative one.
    EXPECT_FALSE(handler.IsAbsolutePath(nullptr));
    // Even a path with a foreign prefix is accepted, so this handler can serve as the fallback
    // when no other one claims the path.
    EXPECT_TRUE(handler.HandlesPath("anything:/at/all"));
    EXPECT_STREQ(handler.GetName(), "Local");
}

TEST_F(LocalFileSystemPosixTests, DeletingFoldersNeedsRecursionAndLinksAreNotFollowed)
{
    const std::string folder = m_Temp.Child("full");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteBytes(folder + "/inner", "x");
    FileEntry entry(folder.c_str());
    // A refused deletion must leave the contents whole, so the file inside is checked as well.
    EXPECT_FALSE(entry.Delete(false));
    EXPECT_TRUE(PathExists(folder + "/inner"));
    EXPECT_TRUE(entry.Delete(true));
    EXPECT_FALSE(PathExists(folder));

    const std::string target = m_Temp.Child("target");
    const std::string link = m_Temp.Child("link");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    WriteBytes(target + "/keep", "x");
    // The link points to a folder with a file in it. A recursive delete that walked through the
    // link would empty that folder.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    FileEntry linkEntry(link.c_str());
    EXPECT_TRUE(linkEntry.handler->IsSymbolicLink(linkEntry));
    EXPECT_TRUE(linkEntry.Delete(true));
    // The target folder still exists, so this can only be false if the link itself is gone.
    EXPECT_FALSE(PathExists(link));
    EXPECT_TRUE(PathExists(target + "/keep")) << "deleting a link must leave its target alone";
}

TEST_F(LocalFileSystemPosixTests, ListingFiltersAndRecursesDepthFirst)
{
    const std::string root = m_Temp.Child("list");
    // Makes "list", "sub" and "deep" in one call, whereas the mkdir below needs its parent to
    // exist.
    ASSERT_TRUE(GetFileSystem()->CreateDirectories((root + "/sub/deep").c_str()));
    ASSERT_EQ(::mkdir((root + "/.hiddenDir").c_str(), 0755), 0);
    WriteBytes(root + "/file", "x");
    WriteBytes(root + "/.hiddenFile", "x");
    WriteBytes(root + "/sub/inner", "x");
    WriteBytes(root + "/.hiddenDir/secret", "x");

    struct Case
    {
        uint32_t flags;
        // Skipping hidden files drops only ".hiddenFile", because "secret" has no hidden name of
        // its own, so 6 remain. Skipped folders are not entered: without hidden folders "secret"
        // goes too, leaving 5, and without visible ones "sub" takes "deep" and "inner" along,
        // leaving 4. Skipping dot names drops both dot entries and "secret".
        size_t count;
    };
    // Everything recursive: file, .hiddenFile, sub, sub/deep, sub/inner, .hiddenDir, .hiddenDir/secret.
    const Case cases[] = {
        { kFileEnumerateAll, 7 },
        { kFileSkipHiddenFiles, 6 },
        { kFileSkipHiddenFolders, 5 },
        { kFileSkipVisibleFiles, 4 },
        { kFileSkipVisibleFolders, 4 },
        { kFileSkipDotNames, 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        FileEntry entry(root.c_str());
        FileEnumerationList list;
        EXPECT_TRUE(Local().Enumerate(entry, list, true, c.flags));
        EXPECT_EQ(list.size(), c.count);
    }

    FileEntry entry(root.c_str());
    FileEnumerationList list;
    ASSERT_TRUE(Local().Enumerate(entry, list, true, kFileEnumerateAll));
    // The order of siblings is up to the directory, so the checks look for names and not for fixed
    // positions.
    const std::vector<std::string> names = Names(list, root);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // A folder's records follow right after the folder's own record.
        if (names[i] == "sub")
        {
            // Guards the two lookups below. Just "deep" and "inner" lie under "sub", in either
            // order, so both records must come directly after it.
            ASSERT_LT(i + 2, names.size());
            EXPECT_EQ(names[i + 1].substr(0, 4), "sub/");
            EXPECT_EQ(names[i + 2].substr(0, 4), "sub/");
            EXPECT_TRUE(list[i].isDirectory);
        }
        if (names[i] == ".hiddenFile")
        {
            EXPECT_TRUE(list[i].isHidden);
        }
    }

    FileEnumerationList missing;
    FileEntry absent(m_Temp.Child("absent").c_str());
    // A missing folder is a failure, not an empty listing.
    EXPECT_FALSE(Local().Enumerate(absent, missing, false, 0));
}

TEST_F(LocalFileSystemPosixTests, RecursiveListingDoesNotFollowLinkCycles)
{
    const std::string root = m_Temp.Child("cycle");
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    // The link leads back to the folder that holds it. Following it would list "self", "self/self"
    // and so on.
    ASSERT_EQ(::symlink(root.c_str(), (root + "/self").c_str()), 0);
    FileEntry entry(root.c_str());
    FileEnumerationList list;
    EXPECT_TRUE(Local().Enumerate(entry, list, true, kFileEnumerateAll));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isSymbolicLink);
    // A link to a folder is reported as a folder as well as a link. Code that descends by itself
    // has to test isSymbolicLink first, or it can run in circles.
    EXPECT_TRUE(list[0].isDirectory);
}

TEST_F(LocalFileSystemPosixTests, LocksHeldElsewhereAreSeenOnFilesAndTheirFolders)
{
    const std::string folder = m_Temp.Child("locks");
    ASSERT_TRUE(GetFileSystem()->CreateDirectories((folder + "/deeper").c_str()));
    const std::string file = folder + "/deeper/held";
    WriteBytes(file, "x");
    WriteBytes(folder + "/free", "x");

    EXPECT_FALSE(GetFileSystem()->IsLocked(file.c_str()));
    EXPECT_FALSE(GetFileSystem()->IsLocked(folder.c_str()));
    // A flock lock belongs to the open file, not to the process. A lock taken through this
    // separate descriptor therefore conflicts with the handler's own attempt, as one from another
    // program would.
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
    EXPECT_TRUE(GetFileSystem()->IsLocked(file.c_str()));
    // The held file lies two levels down, so the query on a folder has to search the whole tree
    // below it.
    EXPECT_TRUE(GetFileSystem()->IsLocked(folder.c_str()));
    EXPECT_FALSE(GetFileSystem()->IsLocked((folder + "/free").c_str()));
    ::close(descriptor);
    // Closing the only descriptor released the lock, with no explicit unlock.
    EXPECT_FALSE(GetFileSystem()->IsLocked(file.c_str()));
    // A missing file counts as not locked.
    EXPECT_FALSE(GetFileSystem()->IsLocked(m_Temp.Child("nothing").c_str()));
}

TEST_F(LocalFileSystemPosixTests, LinksResolveBesideThemselves)
{
    const std::string folder = m_Temp.Child("links");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteBytes(folder + "/real", "x");
    // The link stores just the text "real". It has to be read relative to the link's own folder,
    // not to the working directory of the process.
    ASSERT_EQ(::symlink("real", (folder + "/relative").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/real").c_str(), (folder + "/absolute").c_str()), 0);

    struct Case
    {
        std::string link;
        // The third case is no link at all: it resolves to itself and still counts as a success.
        std::string expected;
    };
    const Case cases[] = {
        { folder + "/relative", folder + "/real" },
        { folder + "/absolute", folder + "/real" },
        { folder + "/real", folder + "/real" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        FileEntry link(c.link.c_str());
        // Starts empty; ResolveLink has to fill it well enough for Exists to work on it.
        FileEntry target;
        ASSERT_TRUE(Local().ResolveLink(link, target));
        EXPECT_EQ(std::string(target.path), c.expected);
        EXPECT_TRUE(target.Exists());
    }

    // The system stores a link's text without looking up the target, so such a link can be made.
    // Resolving it has to fail instead of returning a shortened path.
    const std::string longTarget(1100, 'l');
    ASSERT_EQ(::symlink(longTarget.c_str(), (folder + "/long").c_str()), 0);
    FileEntry longLink((folder + "/long").c_str());
    FileEntry target;
    EXPECT_FALSE(Local().ResolveLink(longLink, target));
}

TEST_F(LocalFileSystemPosixTests, SizeAndLengthSeeBytesStillBuffered)
{
    const std::string path = m_Temp.Child("buffered");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), FileOpenMode::Write, 0));
    uint64_t count = 0;
    ASSERT_TRUE(accessor.Write(100, std::string(100, 'b').data(), &count));
    // Asked without closing first, so the size has to include bytes that may not have reached the
    // file yet.
    EXPECT_EQ(accessor.Size(), 100u);
    // Buffered bytes have to be written out or dropped before the cut. If all 100 were written
    // only at Close, the file would grow back from 40.
    EXPECT_TRUE(accessor.SetLength(40));
    accessor.Close();
    EXPECT_EQ(ReadBytes(path), std::string(40, 'b')) << "buffered bytes must not reappear after truncating";
}

TEST_F(LocalFileSystemPosixTests, CopiesFilesOfAnySizeAndMovesWithErrors)
{
    // Large enough that a copy through a small buffer takes many rounds, with a last one that may
    // be partly filled.
    const std::vector<uint8_t> bytes = PatternBytes(200000);
    const std::string source = m_Temp.Child("source");
    WriteBytes(source, std::string(bytes.begin(), bytes.end()));
    WriteBytes(m_Temp.Child("empty"), "");

    FileEntry from(source.c_str());
    FileEntry to(m_Temp.Child("copy").c_str());
    EXPECT_TRUE(Local().CopyFile(from, to));
    EXPECT_EQ(ReadBytes(m_Temp.Child("copy")), std::string(bytes.begin(), bytes.end()));

    FileEntry emptySource(m_Temp.Child("empty").c_str());
    FileEntry emptyCopy(m_Temp.Child("emptyCopy").c_str());
    // A copy of nothing must still create the target file.
    EXPECT_TRUE(Local().CopyFile(emptySource, emptyCopy));
    EXPECT_TRUE(PathExists(m_Temp.Child("emptyCopy")));

    FileEntry missing(m_Temp.Child("missing").c_str());
    EXPECT_FALSE(Local().CopyFile(missing, to));

    FileEntry moved(m_Temp.Child("moved").c_str());
    EXPECT_TRUE(Local().Move(from, moved));
    // The source entry carries the outcome of a move: None after this one, and NotFound when the
    // source is missing.
    EXPECT_EQ(from.lastError, FileError::None);
    EXPECT_FALSE(PathExists(source));
    EXPECT_FALSE(Local().Move(missing, moved));
    EXPECT_EQ(missing.lastError, FileError::NotFound);
}

TEST_F(LocalFileSystemPosixTests, FileAndFolderCreationAndQueries)
{
    const std::string file = m_Temp.Child("created");
    FileEntry entry(file.c_str());
    EXPECT_FALSE(entry.Exists());
    EXPECT_TRUE(Local().CreateFile(entry));
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_GT(Local().GetModificationTime(entry), 0);
    EXPECT_TRUE(Local().SetFlags(entry, 9, 9)) << "flags are accepted and ignored on plain POSIX";

    FileEntry folder(m_Temp.Child("newFolder").c_str());
    EXPECT_TRUE(folder.CreateDirectory());
    EXPECT_TRUE(folder.IsExistingDirectory());
    // A folder that already exists makes CreateDirectory fail, so false does not mean that the
    // folder is absent.
    EXPECT_FALSE(folder.CreateDirectory());
    FileEntry missing(m_Temp.Child("none").c_str());
    // Zero stands for "no time to report", while an existing file gives a value above zero.
    EXPECT_EQ(Local().GetModificationTime(missing), 0);
}
