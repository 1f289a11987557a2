// Tests of file entries: the path buffer limit, separator conversion, binding and copying.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class FileEntryTests : public FileSystemTest
    {
    };
}

TEST_F(FileEntryTests, PathsThatDoNotFitAreRefusedNotCut)
{
    struct Case
    {
        size_t length;
        bool fits;
    };
    // The two middle lengths sit on both sides of the limit: 1039 characters are taken, 1040 are
    // refused.
    const Case cases[] = { { 0, true }, { 1039, true }, { 1040, false }, { 2000, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // A fresh capture for each length keeps the message of one case out of the checks of the
        // next.
        LogCapture log;
        // The slash counts towards the length: 1039 becomes "/" and 1038 times 'p'. Length 0 is
        // handled apart because 0 - 1 would wrap around in size_t.
        const std::string path = "/" + std::string(c.length == 0 ? 0 : c.length - 1, 'p');
        FileEntry entry(c.length == 0 ? "" : path.c_str());
        if (c.fits)
        {
            EXPECT_EQ(std::string(entry.path), c.length == 0 ? std::string() : path);
            // The empty path is bound to the local handler as well, so an empty path alone does
            // not mean that an entry was refused; the handler pointer tells the two apart.
            EXPECT_EQ(entry.handler, GetFileSystem()->GetLocalHandler());
            EXPECT_FALSE(log.Contains("File path is longer"));
        }
        else
        {
            // A cut path names some other file; the entry must serve nothing at all.
            EXPECT_STREQ(entry.path, "");
            EXPECT_EQ(entry.handler, nullptr);
            EXPECT_EQ(entry.accessorHandler, nullptr);
            EXPECT_FALSE(entry.Exists());
            EXPECT_FALSE(entry.CreateDirectory());
            EXPECT_FALSE(entry.Delete(true));
            EXPECT_EQ(entry.Size(), 0u);
            EXPECT_TRUE(log.Contains("File path is longer than 1039 characters"));
        }
    }
}

TEST_F(FileEntryTests, RoutingSeesThePathAsPassedAndTheHandlerSeesSlashes)
{
    // The prefix ends in a backslash, which is found in the path as passed but not in the
    // converted one. Converting before the handler is chosen would lose this match.
    ScriptedFileHandler scripted("scr\\", "Scripted");
    GetFileSystem()->Mount(&scripted);
    FileEntry entry("scr\\folder\\file");
    EXPECT_EQ(entry.handler, &scripted);
    EXPECT_EQ(scripted.lastInitPath, "scr/folder/file");
    EXPECT_STREQ(entry.path, "scr/folder/file");
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(FileEntryTests, CopiesKeepHandlersButNotTheOpenState)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    GetFileSystem()->Mount(&scripted);
    FileEntry original("scr:/a");
    // The entry's own address serves as a non-null marker; no handler opened it. It is set back to
    // null before the entry goes out of scope.
    original.handle = &original;
    original.lastError = FileError::OtherError;
    // Binding the original recorded the same path. Without clearing it, the check on the copy
    // would pass even if the copy had not been bound.
    scripted.lastInitPath.clear();

    FileEntry copy(original);
    EXPECT_STREQ(copy.path, "scr:/a");
    EXPECT_EQ(copy.handler, &scripted);
    EXPECT_EQ(copy.accessorHandler, &scripted);
    EXPECT_EQ(copy.handle, nullptr);
    EXPECT_EQ(copy.lastError, FileError::None);
    EXPECT_EQ(scripted.lastInitPath, "scr:/a") << "the copy is bound again";

    // Starts out on another path, so the check below shows that assignment replaces the handler
    // and does not just keep it.
    FileEntry assigned("/other");
    assigned = original;
    EXPECT_EQ(assigned.handler, &scripted);
    EXPECT_EQ(assigned.handle, nullptr);
    original.handle = nullptr;
    GetFileSystem()->Unmount(&scripted);
}

// Uses TEST without the fixture, so no file system is built. The first assertion guards this
// precondition. "/tmp" is a directory on the disk, yet the answer is false because no handler is
// there to ask.
TEST(FileEntryWithoutFileSystemTests, EntriesWithoutAFileSystemServeNothing)
{
    ASSERT_EQ(GetFileSystem(), nullptr);
    FileEntry entry("/tmp");
    EXPECT_STREQ(entry.path, "/tmp");
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.IsLocked());
}
