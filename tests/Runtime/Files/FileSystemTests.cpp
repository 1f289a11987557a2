// Tests of the file system object: routing and mounting, the current directory, absolute paths and
// the path-level operations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The print hook is a plain function without a user pointer, so the captured text has to live
    // outside the capture object. CaptureConsole appends to it, and ConsoleCapture empties it and
    // hands it out.
    std::string s_ConsoleText;

    // Adds one formatted message to the text. A message of 4096 characters or more is cut to fit
    // the buffer, and successive calls run together with nothing put between them.
    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, args);
        s_ConsoleText += buffer;
        return 0;
    }

    // Captures console output for the length of a scope. The destructor sets the hook to null, not
    // to an earlier hook, and the text is shared, so two captures must not overlap.
    class ConsoleCapture
    {
    public:
        ConsoleCapture() { s_ConsoleText.clear(); SetConsolePrintHook(CaptureConsole); }
        ~ConsoleCapture() { SetConsolePrintHook(nullptr); }
        const std::string& Text() const { return s_ConsoleText; }
    };

    class FileSystemObjectTests : public FileSystemTest
    {
    protected:
        // Fetches the file system anew on each call, so the tests use the one the fixture built
        // for the running test.
        FileSystem& Files() { return *GetFileSystem(); }
    };
}

TEST_F(FileSystemObjectTests, RoutesToNewestAcceptingHandlerElseLocal)
{
    ScriptedFileHandler older("scr:", "Older");
    ScriptedFileHandler newer("scr:", "Newer");
    ScriptedFileHandler other("other:", "Other");
    FileSystemHandler* local = Files().GetLocalHandler();

    // Without a mounted handler that accepts the path, even one with a foreign prefix goes to the
    // local handler.
    EXPECT_EQ(Files().FindHandler("scr:/a"), local);
    Files().Mount(&older);
    // Mounting null has to be harmless: the lookups below still walk the mounted handlers and find
    // the right ones.
    Files().Mount(nullptr);
    Files().Mount(&other);
    EXPECT_EQ(Files().FindHandler("scr:/a"), &older);
    Files().Mount(&newer);
    // Both handlers accept "scr:", so the order of mounting decides, and the later one hides the
    // earlier one without removing it.
    EXPECT_EQ(Files().FindHandler("scr:/a"), &newer);
    EXPECT_EQ(Files().FindHandler("other:/a"), &other);
    EXPECT_EQ(Files().FindHandler("/plain/path"), local);

    // Unmount removes every occurrence, so a handler mounted twice is gone in one call.
    Files().Mount(&newer);
    Files().Unmount(&newer);
    EXPECT_FALSE(Files().IsMounted(&newer));
    // With the newer handler gone, the older one, which stayed mounted underneath, answers again.
    EXPECT_EQ(Files().FindHandler("scr:/a"), &older);
    // The file system keeps plain pointers to these local objects, and the fixture takes it down
    // only after they have been destroyed. Unmounting them here leaves no pointer to a dead
    // handler.
    Files().Unmount(&older);
    Files().Unmount(&other);
    EXPECT_EQ(Files().FindHandler("scr:/a"), local);
}

TEST_F(FileSystemObjectTests, MemoryFileSystemIsMountedOnDemandAndLeavesWithItsLastFile)
{
    MemoryFileSystem* memory = Files().GetMemoryFileSystem();
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->GetPrefix().c_str(), "mem:");
    // The memory file system exists from the start but takes no part in routing until it is
    // mounted, so until then a "mem:" path falls through to the local handler.
    EXPECT_FALSE(Files().IsMounted(memory));
    EXPECT_EQ(Files().FindHandler("mem:/a"), Files().GetLocalHandler());

    EXPECT_EQ(Files().MountMemoryFileSystem(), memory);
    EXPECT_EQ(Files().MountMemoryFileSystem(), memory);
    Files().Unmount(memory);
    EXPECT_FALSE(Files().IsMounted(memory)) << "mounting twice must not add it twice";

    Files().MountMemoryFileSystem();
    ASSERT_TRUE(Files().WriteFile("abc", 3, "mem:/one"));
    ASSERT_TRUE(Files().WriteFile("def", 3, "mem:/two"));
    // One of two files goes, so the mount must stay. Deleting the second leaves the memory file
    // system empty, and that delete is what unmounts it.
    EXPECT_TRUE(Files().Delete("mem:/one"));
    EXPECT_TRUE(Files().IsMounted(memory)) << "a file is still there";
    EXPECT_TRUE(Files().Delete("mem:/two"));
    EXPECT_FALSE(Files().IsMounted(memory));
    // After the automatic unmount the same path is routed to the local handler, so a later user of
    // "mem:" paths has to mount again.
    EXPECT_EQ(Files().FindHandler("mem:/two"), Files().GetLocalHandler());
}

TEST_F(FileSystemObjectTests, CurrentDirectoryIsKeptAndOverlongTextsAreRefused)
{
    // The setter returns the directory it replaces. The fixture has reset the directory, so the
    // first answer is empty.
    EXPECT_EQ(FileSystem::SetCurrentDirectory("/data"), "");
    EXPECT_EQ(Files().ToAbsolutePath("level0"), "/data/level0");
    EXPECT_EQ(FileSystem::SetCurrentDirectory("/other/"), "/data");
    // The trailing slash is kept in the stored text, as the next setter call shows, but joining
    // does not double it: "/other/" and "level0" give "/other/level0".
    EXPECT_EQ(Files().ToAbsolutePath("level0"), "/other/level0");

    LogCapture log;
    // A text of kFilePathCapacity characters is refused whole. The call still returns the current
    // directory, which here is also the one that stays in force.
    const std::string tooLong(kFilePathCapacity, 'd');
    EXPECT_EQ(FileSystem::SetCurrentDirectory(tooLong.c_str()), "/other/");
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "/other/") << "a cut directory would name another folder";
    EXPECT_TRUE(log.Contains("Current directory is longer than 1039 characters"));

    // The longest text that is accepted, which pins the limit from the other side: it must come
    // back complete, with no character lost.
    const std::string longest(kFileMaxPathLength, 'e');
    FileSystem::SetCurrentDirectory(longest.c_str());
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), longest);
    FileSystem::ResetCurrentDirectory();
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "");
}

TEST_F(FileSystemObjectTests, AbsolutePathsAskMountedHandlersFirst)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    Files().Mount(&scripted);
    FileSystem::SetCurrentDirectory("/cwd");
    // This path has no leading slash. It counts as absolute because a mounted handler claims it,
    // so it comes back unchanged, without "/cwd" in front.
    EXPECT_EQ(Files().ToAbsolutePath("scr:x"), "scr:x");
    EXPECT_TRUE(Files().IsAbsolutePath("scr:x"));
    EXPECT_TRUE(Files().IsAbsolutePath("/x"));
    EXPECT_FALSE(Files().IsAbsolutePath("x"));
    // No handler claims "x" and it has no leading slash, so it is joined to the current directory.
    EXPECT_EQ(Files().ToAbsolutePath("x"), "/cwd/x");
    Files().Unmount(&scripted);
}

TEST_F(FileSystemObjectTests, FoldersAreNotFilesAndSizesComeFromTheHandler)
{
    const std::string folder = m_Temp.Child("folder");
    const std::string file = m_Temp.Child("file.bin");
    ASSERT_TRUE(Files().CreateDirectory(folder.c_str()));
    WriteBytes(file, std::string(1234, 'x'));

    // Exists answers for files only. A caller that wants to know whether a folder is there has to
    // ask IsDirectory.
    EXPECT_FALSE(Files().Exists(folder.c_str()));
    EXPECT_TRUE(Files().IsDirectory(folder.c_str()));
    EXPECT_TRUE(Files().Exists(file.c_str()));
    EXPECT_FALSE(Files().IsDirectory(file.c_str()));
    EXPECT_FALSE(Files().Exists(m_Temp.Child("missing").c_str()));
    EXPECT_EQ(Files().GetFileSize(file.c_str()), 1234u);
    // A missing file gives 0, the same answer as an empty one, so the size alone cannot tell the
    // two apart.
    EXPECT_EQ(Files().GetFileSize(m_Temp.Child("missing").c_str()), 0u);
}

// Links are followed: what counts is what they lead to, and a link leading nowhere is no file.
TEST_F(FileSystemObjectTests, ALinkExistsAsAFileOnlyWhenItLeadsToOne)
{
    const std::string folder = m_Temp.Child("target folder");
    const std::string file = m_Temp.Child("target.bin");
    ASSERT_TRUE(Files().CreateDirectory(folder.c_str()));
    WriteBytes(file, "abc");
    struct Case
    {
        const char* link;
        std::string target;
        bool exists;
    };
    const Case cases[] = {
        { "to file", file, true },
        { "to folder", folder, false },
        { "dangling", m_Temp.Child("gone"), false },
    };
    for (const Case& c : cases)
    {
        const std::string link = m_Temp.Child(c.link);
        // symlink takes the target first and does not check that it exists, which is what lets the
        // dangling case be set up.
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0) << c.link;
        EXPECT_EQ(Files().Exists(link.c_str()), c.exists) << c.link;
    }
}

TEST_F(FileSystemObjectTests, ReadsAndWritesWholeFiles)
{
    const std::string path = m_Temp.Child("text.txt");
    ASSERT_TRUE(Files().WriteFile("hello world", 11, path.c_str()));
    std::string text;
    ASSERT_TRUE(Files().ReadTextFile(text, path.c_str()));
    EXPECT_EQ(text, "hello world");

    char part[5] = {};
    // The arguments after the buffer are offset and length: 5 bytes from offset 6 of "hello world"
    // are "world". The buffer gets no terminator, so the string below is built with an explicit
    // length.
    ASSERT_TRUE(Files().ReadFromFile(path.c_str(), part, 6, 5));
    EXPECT_EQ(std::string(part, 5), "world");

    WriteBytes(m_Temp.Child("empty"), "");
    // The old text shows that reading an empty file succeeds and replaces the contents, instead of
    // returning early and leaving them.
    text = "stale";
    EXPECT_TRUE(Files().ReadTextFile(text, m_Temp.Child("empty").c_str()));
    EXPECT_EQ(text, "");

    text = "stale";
    // A failed read also empties the text, so a caller that ignores the result does not go on with
    // old contents.
    EXPECT_FALSE(Files().ReadTextFile(text, m_Temp.Child("missing").c_str()));
    EXPECT_EQ(text, "");
    // WriteFile does not create missing parent folders; it fails instead.
    EXPECT_FALSE(Files().WriteFile("x", 1, m_Temp.Child("no/such/folder/file").c_str()));
}

TEST_F(FileSystemObjectTests, EnumerateGivesSortedFullPathsOfDirectChildren)
{
    ASSERT_TRUE(Files().CreateDirectories(m_Temp.Child("root/sub/deeper").c_str()));
    WriteBytes(m_Temp.Child("root/b.txt"), "b");
    WriteBytes(m_Temp.Child("root/a.txt"), "a");
    std::set<std::string> children;
    EXPECT_TRUE(Files().Enumerate(m_Temp.Child("root").c_str(), children));
    // The folder "sub" is listed like a file, but "sub/deeper" is not, because this form stays at
    // one level.
    const std::set<std::string> expected = { m_Temp.Child("root/a.txt"), m_Temp.Child("root/b.txt"), m_Temp.Child("root/sub") };
    EXPECT_EQ(children, expected);

    FileEnumerationList all;
    EXPECT_TRUE(Files().EnumerateEntries(m_Temp.Child("root").c_str(), all, true, kFileEnumerateAll));
    // The deep listing returns the three direct children and "sub/deeper", which makes 4. The root
    // itself is not counted.
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(FileSystemObjectTests, DeleteRemovesFoldersWithTheirContents)
{
    ASSERT_TRUE(Files().CreateDirectories(m_Temp.Child("tree/a/b").c_str()));
    WriteBytes(m_Temp.Child("tree/a/b/file"), "x");
    WriteBytes(m_Temp.Child("tree/top"), "x");
    // The tree holds files at two depths, so this one call has to empty the nested folders before
    // it can remove the top one.
    EXPECT_TRUE(Files().Delete(m_Temp.Child("tree").c_str()));
    EXPECT_FALSE(PathExists(m_Temp.Child("tree")));
    // Nothing is left under that name, and deleting a missing path is reported as a failure.
    EXPECT_FALSE(Files().Delete(m_Temp.Child("tree").c_str()));
}

TEST_F(FileSystemObjectTests, CreateDirectoryAnswersForWhatIsThereAndPrintsFailures)
{
    const std::string file = m_Temp.Child("plain");
    WriteBytes(file, "x");
    const std::string folder = m_Temp.Child("made");

    // Capturing starts before the first call, so the empty text checked further down covers the
    // two successes as well as the refusal.
    ConsoleCapture console;
    EXPECT_TRUE(Files().CreateDirectory(folder.c_str()));
    EXPECT_TRUE(Files().CreateDirectory(folder.c_str())) << "an existing folder is a success";
    EXPECT_FALSE(Files().CreateDirectory(file.c_str()));
    EXPECT_EQ(console.Text(), "") << "an existing file is answered without a message";

    // CreateDirectory makes a single level, so a missing parent is a real failure, and this one is
    // printed.
    const std::string impossible = m_Temp.Child("missing/parent");
    EXPECT_FALSE(Files().CreateDirectory(impossible.c_str()));
    // Only the start of the message is compared. The reason that follows "failed: " is left open.
    EXPECT_NE(console.Text().find("CreateDirectory '" + impossible + "' failed: "), std::string::npos);
}

TEST_F(FileSystemObjectTests, CreateDirectoriesBuildsParentsAndReportsFailure)
{
    const std::string nested = m_Temp.Child("x/y/z");
    EXPECT_TRUE(Files().CreateDirectories(nested.c_str()));
    EXPECT_TRUE(Files().IsDirectory(nested.c_str()));
    // The whole chain already exists now, and that counts as success, so callers need not check
    // first.
    EXPECT_TRUE(Files().CreateDirectories(nested.c_str()));

    // A file in the way: the folder cannot exist, and saying so is the only useful answer.
    WriteBytes(m_Temp.Child("blocker"), "x");
    EXPECT_FALSE(Files().CreateDirectories(m_Temp.Child("blocker/inner").c_str()));

    // The same call has to work through another handler, so the memory file system is mounted
    // before its path is used.
    Files().MountMemoryFileSystem();
    EXPECT_TRUE(Files().CreateDirectories("mem:/p/q"));
    EXPECT_TRUE(Files().IsDirectory("mem:/p/q"));
}

TEST_F(FileSystemObjectTests, RoutingIsSafeWhileAnotherThreadMounts)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0);
    // The router thread only looks up and reads while the main thread changes the mounts and the
    // current directory. It counts wrong answers in an atomic, and the main thread checks that
    // count after the join.
    std::thread router([&]() {
        while (!stop.load())
        {
            FileSystemHandler* found = GetFileSystem()->FindHandler("scr:/x");
            // Either answer can be right, depending on whether the handler is mounted at that
            // instant. Anything else, null included, is an error.
            if (found != &scripted && found != GetFileSystem()->GetLocalHandler())
                ++wrong;
            // The result is dropped on purpose: the call is there to read the directory while the
            // other thread replaces it.
            FileSystem::GetCurrentDirectory();
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        Files().Mount(&scripted);
        // The two texts differ in length, so the stored directory keeps changing size under the
        // reader.
        FileSystem::SetCurrentDirectory(i % 2 ? "/a" : "/bb/cc");
        Files().Unmount(&scripted);
    }
    // The flag must be set before the join, since the router loops until it sees it.
    stop.store(true);
    router.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(FileSystemObjectTests, BuiltWithTheLocalAndMemoryHandlersAndNothingMounted)
{
    // A second object, separate from the fixture's, so nothing done through the global one can
    // affect what is checked here.
    FileSystem fileSystem;
    EXPECT_NE(dynamic_cast<LocalFileSystemiPhone*>(fileSystem.GetLocalHandler()), nullptr);
    ASSERT_NE(fileSystem.GetMemoryFileSystem(), nullptr);
    EXPECT_EQ(std::string(kMemoryFileSystemPrefix), "mem:/");
    // Five characters and the terminator make 6. The size also shows that the constant is an
    // array, since sizeof a pointer would not depend on the text.
    EXPECT_EQ(sizeof(kMemoryFileSystemPrefix), 6u);
    // The memory file system keeps the prefix without its trailing "/".
    EXPECT_EQ(fileSystem.GetMemoryFileSystem()->GetPrefix(), "mem:");
    // Nothing is mounted, so every path goes to the local handler, memory paths included.
    EXPECT_FALSE(fileSystem.IsMounted(fileSystem.GetMemoryFileSystem()));
    for (const char* path : { "/tmp/a", "relative/b", "mem:/c", "res:/d", "" })
        EXPECT_EQ(fileSystem.FindHandler(path), fileSystem.GetLocalHandler()) << path;
}

TEST_F(FileSystemObjectTests, StaticRegistrationHoldsOneEntryWhosePairDoesNothing)
{
    const InitCleanupTable& table = InitCleanupRegistry::GetTable();
    int32_t found = -1;
    // The scan runs through the whole table instead of stopping at the first match, because a
    // second registration of the same function has to be noticed.
    for (int32_t i = 0; i < table.count; ++i)
    {
        if (table.entries[i].init == &FileSystemStaticInitialize)
        {
            EXPECT_EQ(found, -1) << "registered twice";
            found = i;
        }
    }
    ASSERT_NE(found, -1);
    const InitCleanupEntry& entry = table.entries[found];
    EXPECT_EQ(entry.cleanup, &FileSystemStaticCleanup);
    EXPECT_EQ(entry.order, 0);
    EXPECT_EQ(entry.userData, nullptr);
    // The entry is already marked as done by the time a test runs.
    EXPECT_EQ(entry.done, 1);

    // Running the pair again neither makes nor removes the file system, nor mounts anything.
    FileSystem* before = GetFileSystem();
    LogCapture log;
    // The functions are called directly, past the table and its done mark, so their bodies really
    // run again.
    entry.init(entry.userData);
    entry.cleanup(entry.userData);
    EXPECT_EQ(GetFileSystem(), before);
    EXPECT_FALSE(Files().IsMounted(Files().GetMemoryFileSystem()));
    EXPECT_TRUE(log.Messages().empty());
}
