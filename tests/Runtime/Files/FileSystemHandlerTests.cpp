// Tests of what a file handler inherits: a read-only handler that writes only the required slots
// refuses every write and folder operation with one logged line, and answers the queries plainly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Files/FileEntry.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"
#include "tests/Support/LogCapture.h"

// Each operation runs against one scripted handler through a table of lambdas, and the loop
// demands the same result of every row: a false return, AccessDenied on the entry and exactly one
// log line. The byte count of Write and a null count pointer are checked apart from the table. The
// queries come last, because they must leave the error set by the earlier refusals as it is.
TEST(FileSystemHandlerDefaults, WriteAndFolderOperationsAreRefusedAndLogged)
{
    ScriptedFileHandler handler("scr:", "Scripted");
    FileEntry entry;
    std::strncpy(entry.path, "scr:/data/level1", sizeof(entry.path) - 1);
    FileEntry other;
    std::strncpy(other.path, "scr:/data/level2", sizeof(other.path) - 1);
    // Seven is a value no refused write should leave behind, so a count that is reset to 0 can be
    // told from one that was never touched.
    uint64_t written = 7;

    struct Case
    {
        const char* operation;
        std::function<bool()> call;
    };
    const Case cases[] = {
        { "writing", [&] { return handler.Write(entry, 4, "data", &written); } },
        { "writing", [&] { return handler.WriteAt(entry, 2, 4, "data", &written); } },
        { "setting a file's length", [&] { return handler.SetLength(entry, 0); } },
        { "file flags", [&] { return handler.SetFlags(entry, 1, 1); } },
        { "creating files", [&] { return handler.CreateFile(entry); } },
        { "creating folders", [&] { return handler.CreateDirectory(entry); } },
        { "deleting", [&] { return handler.Delete(entry, false); } },
        { "deleting", [&] { return handler.DeleteRecursive(entry); } },
        { "copying", [&] { return handler.CopyFile(entry, other); } },
        { "moving", [&] { return handler.Move(entry, other); } },
        { "listing folders", [&] {
             FileEnumerationList list;
             return handler.Enumerate(entry, list, true, 0) || !list.empty();
         } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // The error and the count are set back for each row, so a refusal that forgets to set the
        // error cannot pass on the value left by the row before it.
        entry.lastError = FileError::None;
        written = 7;
        LogCapture log;
        EXPECT_FALSE(c.call());
        EXPECT_EQ(entry.lastError, FileError::AccessDenied);
        // Comparing the whole list, not searching it, also catches a second line. The path is that
        // of the first entry, even for copying and moving.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{ std::string("The Scripted file handler does not support ") + c.operation + " ('scr:/data/level1')" });
        // With two entries, only the source carries the error.
        EXPECT_EQ(other.lastError, FileError::None);
    }
    EXPECT_EQ(written, 7u) << "the last cases do not write";
    handler.Write(entry, 4, "data", &written);
    EXPECT_EQ(written, 0u);
    {
        LogCapture log;
        // The count pointer is optional: null must give the same refusal and the same single line.
        EXPECT_FALSE(handler.Write(entry, 4, "data", nullptr));
        EXPECT_EQ(log.Messages().size(), 1u);
    }

    // The queries answer as for a handler without folders, links, times or locks, without a word.
    LogCapture log;
    EXPECT_FALSE(handler.IsDirectory(entry));
    EXPECT_FALSE(handler.IsSymbolicLink(entry));
    EXPECT_EQ(handler.GetModificationTime(entry), 0);
    EXPECT_FALSE(handler.IsLocked(entry));
    std::string parent;
    EXPECT_FALSE(handler.GetParentPath(entry.path, parent));
    EXPECT_EQ(handler.GetLastPathComponent(entry.path), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(entry.lastError, FileError::AccessDenied) << "the queries leave the last error alone";
}
