// Tests of the memory file system: keys and routing, open states, deletion, moves, listings and
// published buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"

namespace
{
    class MemoryFileSystemTests : public FileSystemTest
    {
    protected:
        // Mounting makes "mem:/" paths reach this handler. It runs after the base fixture's
        // constructor, which has to come first because the file system is used here.
        MemoryFileSystemTests() : m_Memory(*GetFileSystem()->MountMemoryFileSystem()) {}

        void Put(const char* path, const std::string& bytes)
        {
            // In a helper a failed assertion leaves only the helper, so the calling test goes on
            // and the path in the message tells which write failed.
            ASSERT_TRUE(GetFileSystem()->WriteFile(bytes.data(), bytes.size(), path)) << path;
        }

        // The result of the read is dropped, so a missing file shows up only as unexpected text.
        // Where existence matters, the tests ask Exists.
        std::string Get(const char* path)
        {
            std::string text;
            GetFileSystem()->ReadTextFile(text, path);
            return text;
        }

        std::vector<std::string> List(const char* path, bool recursive, uint32_t flags)
        {
            FileEntry entry(path);
            FileEnumerationList list;
            // The listing has to succeed, so folders that should fail are tested with Enumerate
            // directly.
            EXPECT_TRUE(m_Memory.Enumerate(entry, list, recursive, flags));
            std::vector<std::string> paths;
            for (const FileEnumerationEntry& item : list)
                paths.push_back(item.path);
            return paths;
        }

        // Bound once and still used after the handler was unmounted and mounted again, so the
        // object has to outlive its mount.
        MemoryFileSystem& m_Memory;
    };
}

TEST_F(MemoryFileSystemTests, KeysIgnoreCaseAfterThePrefixWhichCanBeAnywhere)
{
    struct Case
    {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        { "mem:/Folder/File.TXT", "folder/file.txt" },
        { "mem:///x/", "x" },
        { "some/where/mem:/Inner", "inner" },
        { "mem:", "" },
        { "no prefix/Here", "no prefix/here" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Memory.MakeKey(c.path), c.key) << c.path;

    EXPECT_EQ(GetFileSystem()->FindHandler("some/where/mem:/x"), &m_Memory);
    EXPECT_EQ(GetFileSystem()->FindHandler("MEM:/x"), GetFileSystem()->GetLocalHandler()) << "the prefix is matched as written";

    Put("mem:/Data/Level0", "level");
    // Written under one spelling and read under another: both give the key "data/level0".
    EXPECT_EQ(Get("mem:/data/LEVEL0"), "level");
    EXPECT_TRUE(GetFileSystem()->Exists("elsewhere/mem:/DATA/level0"));
}

TEST_F(MemoryFileSystemTests, AFileOpenForWritingCannotBeOpenedAgainUntilAllHoldersClose)
{
    Put("mem:/shared", "abc");
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/shared", FileOpenMode::Read, 0));
    FileAccessor secondReader;
    EXPECT_TRUE(secondReader.Open("mem:/shared", FileOpenMode::Read, 0));
    FileAccessor writer;
    // Readers do not keep a writer out, but from here on the file is closed to newcomers, readers
    // included.
    EXPECT_TRUE(writer.Open("mem:/shared", FileOpenMode::ReadWrite, 0)) << "writing while read is allowed";
    EXPECT_TRUE(GetFileSystem()->IsLocked("mem:/shared"));

    FileAccessor late;
    EXPECT_FALSE(late.Open("mem:/shared", FileOpenMode::Read, 0));
    EXPECT_FALSE(late.Open("mem:/shared", FileOpenMode::Append, 0));

    EXPECT_TRUE(writer.Close());
    // The write state belongs to the file, not to the accessor that caused it. It ends only when
    // the last of the three holders closes.
    EXPECT_TRUE(GetFileSystem()->IsLocked("mem:/shared")) << "two readers still hold the data";
    EXPECT_TRUE(reader.Close());
    EXPECT_TRUE(secondReader.Close());
    EXPECT_FALSE(GetFileSystem()->IsLocked("mem:/shared"));
    EXPECT_TRUE(late.Open("mem:/shared", FileOpenMode::Read, 0));

    FileAccessor folderWriter;
    GetFileSystem()->CreateDirectory("mem:/folder");
    // A folder can be opened for reading only.
    EXPECT_FALSE(folderWriter.Open("mem:/folder", FileOpenMode::Write, 0));
    FileAccessor folderReader;
    ASSERT_TRUE(folderReader.Open("mem:/folder", FileOpenMode::Read, 0)) << "a folder reads as an empty file";
    EXPECT_EQ(folderReader.Size(), 0u);
    FileEntry unopened("mem:/shared");
    // This entry was never opened itself. That "late" still has the same file open does not help
    // it.
    EXPECT_FALSE(m_Memory.Close(unopened));
}

TEST_F(MemoryFileSystemTests, WriteTruncatesAndAppendPositionsAtTheEnd)
{
    Put("mem:/log", "first");
    FileAccessor appender;
    // Appending starts at position 5, so the seven bytes bring the file to twelve.
    ASSERT_TRUE(appender.Open("mem:/log", FileOpenMode::Append, 0));
    uint64_t count = 0;
    EXPECT_TRUE(appender.Write(7, " second", &count));
    appender.Close();
    EXPECT_EQ(Get("mem:/log"), "first second");
    // Three bytes replace twelve; the size check below shows that no old tail is left.
    Put("mem:/log", "new");
    EXPECT_EQ(Get("mem:/log"), "new");
    EXPECT_EQ(GetFileSystem()->GetFileSize("mem:/log"), 3u);
}

TEST_F(MemoryFileSystemTests, DeletingAFolderTakesOnlyItsOwnDescendants)
{
    GetFileSystem()->CreateDirectory("mem:/a");
    Put("mem:/a/x", "1");
    GetFileSystem()->CreateDirectory("mem:/a/y");
    Put("mem:/a/y/z", "2");
    // These sort between "a" and "a/...", or right after them, and are not below "a".
    Put("mem:/a.txt", "3");
    // In ASCII "-" and "." come before "/", so "a-b" and "a.txt" lie between "a" and "a/x", while
    // "ab" comes after them all. Stopping at the first key that does not begin with "a/" would
    // miss the real descendants, and matching on "a" alone would take these three files too.
    Put("mem:/a-b", "4");
    Put("mem:/ab", "5");

    FileEntry folder("mem:/a");
    // Without recursion a folder that has contents is refused, and nothing in it is touched.
    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(GetFileSystem()->Exists("mem:/a/x"));
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/a"));
    EXPECT_FALSE(GetFileSystem()->Exists("mem:/a/x"));
    EXPECT_FALSE(GetFileSystem()->Exists("mem:/a/y/z"));
    EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/a/y"));
    EXPECT_EQ(Get("mem:/a.txt"), "3");
    EXPECT_EQ(Get("mem:/a-b"), "4");
    EXPECT_EQ(Get("mem:/ab"), "5");

    FileEntry root("mem:/");
    // The root cannot be deleted even with recursion, so this call is no way to empty the memory
    // file system.
    EXPECT_FALSE(root.Delete(true));
    FileEntry absent("mem:/absent");
    EXPECT_FALSE(absent.Delete(true));
}

TEST_F(MemoryFileSystemTests, MovesReplaceClosedFilesButNeverFoldersOrOpenWriters)
{
    Put("mem:/source", "payload");
    Put("mem:/target", "old");
    GetFileSystem()->CreateDirectory("mem:/dir");

    FileEntry source("mem:/source");
    FileEntry folder("mem:/dir");
    FileEntry target("mem:/target");
    EXPECT_FALSE(m_Memory.Move(source, folder));
    // A file moved onto itself is refused and has to survive, because the later move still needs
    // it.
    EXPECT_FALSE(m_Memory.Move(source, source));
    EXPECT_FALSE(m_Memory.Move(folder, target)) << "folders are not moved";

    // A reader of the old target keeps the old bytes.
    File oldReader;
    ASSERT_TRUE(oldReader.Open("mem:/target", FileOpenMode::Read));
    // A reader that has closed leaves no claim behind, unlike "held", which stays open during the
    // move.
    oldReader.Close();
    FileAccessor held;
    ASSERT_TRUE(held.Open("mem:/target", FileOpenMode::Read, 0));
    // The target is open for reading only, so it may be replaced. Its old bytes have to live on
    // until the last holder closes, while the name already leads to the new ones.
    EXPECT_TRUE(m_Memory.Move(source, target));
    EXPECT_FALSE(GetFileSystem()->Exists("mem:/source"));
    EXPECT_EQ(Get("mem:/target"), "payload");
    char buffer[3] = {};
    uint64_t count = 0;
    EXPECT_TRUE(held.ReadAt(0, 3, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "old");

    FileEntry fresh("mem:/renamed");
    EXPECT_TRUE(m_Memory.Move(target, fresh));
    EXPECT_EQ(Get("mem:/renamed"), "payload");

    Put("mem:/other", "x");
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/renamed", FileOpenMode::ReadWrite, 0));
    FileEntry other("mem:/other");
    // The refusal protects the writer, whose data would otherwise lose its name while it is still
    // being changed.
    EXPECT_FALSE(m_Memory.Move(other, fresh)) << "a file open for writing is not replaced";
}

TEST_F(MemoryFileSystemTests, ListingsFollowTheKeysAndTheFilters)
{
    GetFileSystem()->CreateDirectory("mem:/dir");
    Put("mem:/dir/inner", "1");
    Put("mem:/dir.txt", "2");
    Put("mem:/top", "3");
    Put("mem:/.dot", "4");

    // Sorted by key, with direct children only: "dir/inner" is left out, and the dot name comes
    // first because "." sorts before letters.
    EXPECT_EQ(List("mem:/", false, 0), (std::vector<std::string>{ "mem:/.dot", "mem:/dir", "mem:/dir.txt", "mem:/top" }));
    EXPECT_EQ(List("", false, 0), (std::vector<std::string>{ ".dot", "dir", "dir.txt", "top" })) << "a relative listing gives keys";
    // The four entries at the top plus "dir/inner".
    EXPECT_EQ(List("mem:/", true, 0).size(), 5u);
    EXPECT_EQ(List("mem:/dir", false, 0), (std::vector<std::string>{ "mem:/dir/inner" })) << "siblings sorting between must not end the walk";
    // The skipped folder loses its own record, but its contents are still listed. The local
    // handler differs: it does not enter a folder it skips.
    EXPECT_EQ(List("mem:/", true, kFileSkipVisibleFolders), (std::vector<std::string>{ "mem:/.dot", "mem:/dir.txt", "mem:/dir/inner", "mem:/top" }));
    EXPECT_EQ(List("mem:/", false, kFileSkipVisibleFiles), (std::vector<std::string>{ "mem:/dir" }));
    // The dot file drops out, leaving "dir", "dir.txt" and "top".
    EXPECT_EQ(List("mem:/", false, kFileSkipDotNames | kFileSkipHiddenFiles).size(), 3u);

    FileEntry missing("mem:/missing");
    FileEnumerationList list;
    // A missing folder fails, where an empty one would give an empty list.
    EXPECT_FALSE(m_Memory.Enumerate(missing, list, false, 0));
}

TEST_F(MemoryFileSystemTests, PublishedBuffersAreReadInPlaceAndWritesStopAtTheirEnd)
{
    char borrowed[8];
    std::memcpy(borrowed, "ABCDEFGH", 8);
    // With false the bytes stay the caller's: the file works directly in this array, which
    // therefore has to outlive it.
    EXPECT_TRUE(m_Memory.SetFileBuffer("mem:/borrowed", borrowed, 8, false));
    EXPECT_EQ(Get("mem:/borrowed"), "ABCDEFGH");

    File file;
    ASSERT_TRUE(file.Open("mem:/borrowed", FileOpenMode::ReadWrite));
    // Three bytes at offset 6 would end at 9, past the eight available. The call fails, yet the
    // part that fits has been written, so a failed write can still change the file.
    EXPECT_FALSE(file.WriteAt(6, "xyz", 3)) << "only two bytes fit";
    EXPECT_EQ(std::string(borrowed, 8), "ABCDEFxy");
    file.Close();

    // Opening for writing truncates; what is written next must be readable again.
    ASSERT_TRUE(file.Open("mem:/borrowed", FileOpenMode::Write));
    EXPECT_TRUE(file.Write("new", 3));
    file.Close();
    // Three bytes are read back, not eight: the length follows what was written since the
    // truncation, not the size of the buffer.
    EXPECT_EQ(Get("mem:/borrowed"), "new");
    EXPECT_TRUE(GetFileSystem()->Delete("mem:/borrowed"));
    EXPECT_EQ(std::string(borrowed, 3), "new") << "the caller's bytes outlive the file";
    // Deleting the last file unmounts the handler, so it has to be mounted again before "mem:/"
    // paths work in the second half.
    EXPECT_FALSE(GetFileSystem()->IsMounted(&m_Memory)) << "the last file is gone";
    GetFileSystem()->MountMemoryFileSystem();

    // Allocated with the engine's own macro because ownership passes to the file, which frees the
    // block later. The test must not free it.
    void* owned = ORVIX_MALLOC(kMemFile, 4);
    std::memcpy(owned, "own!", 4);
    EXPECT_TRUE(m_Memory.SetFileBuffer("mem:/owned", owned, 4, true));
    EXPECT_EQ(Get("mem:/owned"), "own!");
    // Owned bytes may be regrown and are freed with the file; a leak or double free shows under the
    // sanitizers.
    Put("mem:/owned", "grown beyond four bytes");
    // Twenty-three bytes replace four, so the block had to grow. A borrowed buffer would have
    // stopped at its end.
    EXPECT_EQ(Get("mem:/owned"), "grown beyond four bytes");
}

TEST_F(MemoryFileSystemTests, PathQueriesAnswerFromTheRecords)
{
    FileEntry file("mem:/q/file");
    EXPECT_FALSE(file.Exists());
    // Works although the folder "mem:/q" does not exist: a file needs no record of its parent. A
    // second creation of the same file fails.
    EXPECT_TRUE(m_Memory.CreateFile(file));
    EXPECT_FALSE(m_Memory.CreateFile(file));
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsDirectory());

    std::string parent;
    // The result tells whether the parent has a record, and the parent's path is filled in either
    // way.
    EXPECT_FALSE(m_Memory.GetParentPath("mem:/q/file", parent)) << "parents are not created";
    EXPECT_EQ(parent, "mem:/q");
    FileEntry folder("mem:/q");
    // The folder can be made after a file below it already exists.
    EXPECT_TRUE(m_Memory.CreateDirectory(folder));
    EXPECT_FALSE(m_Memory.CreateDirectory(folder));
    EXPECT_TRUE(m_Memory.GetParentPath("mem:/q/file", parent));
    EXPECT_TRUE(folder.IsExistingDirectory());

    EXPECT_STREQ(m_Memory.GetLastPathComponent("mem:/q/file"), "file");
    EXPECT_STREQ(m_Memory.GetLastPathComponent("a\\b"), "b");
    // A relative path is taken from the root of the memory file system, so only the prefix is
    // added.
    EXPECT_EQ(m_Memory.ToAbsolutePath("x/y"), "mem:/x/y");
    EXPECT_TRUE(m_Memory.IsAbsolutePath("mem:/x"));
    // Only a prefix at the start makes a path absolute, although FindHandler and MakeKey also
    // accept one in the middle.
    EXPECT_FALSE(m_Memory.IsAbsolutePath("x/mem:/y"));
    // No times are kept, so even an existing file answers 0 here.
    EXPECT_EQ(m_Memory.GetModificationTime(file), 0);
    // Flags are refused, where the plain POSIX handler accepts and ignores them.
    EXPECT_FALSE(m_Memory.SetFlags(file, 1, 1));
    EXPECT_FALSE(m_Memory.IsSymbolicLink(file));
    EXPECT_STREQ(m_Memory.GetName(), "Memory");
}
