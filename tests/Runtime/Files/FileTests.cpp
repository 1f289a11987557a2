// Tests of File: positioned reads and writes, 64-bit offsets, retries and closing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // An empty fixture gives these tests a suite name of their own. Everything they use, the
    // temporary folder and a fresh file system for each test, comes from the base.
    class FileTests : public FileSystemTest
    {
    };
}

TEST_F(FileTests, PositionFollowsTheLastReadOrWrite)
{
    const std::string path = m_Temp.Child("data.bin");
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), FileOpenMode::ReadWrite));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_STREQ(file.GetPath(), path.c_str());

    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 10u);
    // Overwrites two bytes in the middle and moves the position to 2 + 2 = 4, not back to the end.
    // The content is now "01ab456789".
    EXPECT_TRUE(file.WriteAt(2, "ab", 2));
    EXPECT_EQ(file.GetPosition(), 4u);

    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(1, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "1ab4");
    EXPECT_EQ(file.GetPosition(), 5u);
    // Read continues at 5, where ReadAt stopped. Of the 16 bytes asked for, 5 are left, and the
    // shorter count is the normal answer at the end of the file.
    EXPECT_EQ(file.Read(buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "56789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.ReadAt(8, buffer, 16), 2u) << "a read past the end gives what is there";
    // The position moves by the bytes delivered, not by those asked for: 8 + 2 = 10, not 24.
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetSize(), 10u);

    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // A closed file answers with 0 bytes or false, so using it after Close is a plain failure.
    EXPECT_EQ(file.ReadAt(0, buffer, 1), 0u);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(ReadBytes(path), "01ab456789");
}

TEST_F(FileTests, OffsetsBeyondFourGigabytesReachTheirBytes)
{
    // This is 5368709137. Cut to 32 bits it would become 1073741841, a valid but different offset,
    // so a lost upper half shows up in the position and the size.
    const uint64_t farOffset = (uint64_t(5) << 30) + 17;
    struct Case
    {
        const char* name;
        std::string path;
    };
    GetFileSystem()->MountMemoryFileSystem();
    const Case cases[] = { { "local", m_Temp.Child("sparse.bin") }, { "memory", "mem:/sparse.bin" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        File file;
        ASSERT_TRUE(file.Open(c.path.c_str(), FileOpenMode::ReadWrite));
        // Only four bytes are written. Everything before them is a gap that the file system has to
        // present as zeros.
        ASSERT_TRUE(file.WriteAt(farOffset, "edge", 4));
        EXPECT_EQ(file.GetPosition(), farOffset + 4);
        EXPECT_EQ(file.GetSize(), farOffset + 4);
        char buffer[4] = {};
        ASSERT_EQ(file.ReadAt(farOffset, buffer, 4), 4u);
        EXPECT_EQ(std::string(buffer, 4), "edge");
        // Reads the last two bytes of the gap. The buffer still holds "ed" from the read before,
        // so the zeros must come from the file.
        EXPECT_EQ(file.ReadAt(farOffset - 2, buffer, 2), 2u);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], 0);
        file.Close();
        // Asks again by path after closing, since this size takes another route than the one of
        // the open file.
        EXPECT_EQ(GetFileSystem()->GetFileSize(c.path.c_str()), farOffset + 4);
        GetFileSystem()->Delete(c.path.c_str());
    }
}

TEST_F(FileTests, RetryFlagMakesFiveAttemptsWithSleepsBetween)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.refuseOpen = true;
    GetFileSystem()->Mount(&scripted);

    File file;
    EXPECT_FALSE(file.Open("scr:/locked", FileOpenMode::Read));
    // Without the flag a refused open is final after one attempt.
    EXPECT_EQ(scripted.openCount.load(), 1);

    scripted.openCount = 0;
    // A steady clock is used because it cannot be set back or forward during the wait.
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("scr:/locked", FileOpenMode::Read, kFileOpenFlagRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(scripted.openCount.load(), 5);
    // Four sleeps of 0.2 make 0.8 seconds; the lower bound leaves a little room for timing. There
    // is no upper bound, since a busy machine may take longer.
    EXPECT_GE(seconds, 0.75) << "four sleeps of 0.2 seconds separate the attempts";
    EXPECT_FALSE(file.IsOpen());
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(FileTests, CloseFailureIsLoggedAndStillReleases)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    GetFileSystem()->Mount(&scripted);
    LogCapture log;
    {
        File file;
        ASSERT_TRUE(file.Open("scr:/a", FileOpenMode::Read));
        // Set only after the open has succeeded, so that the close is the one step that fails.
        scripted.refuseClose = true;
        EXPECT_FALSE(file.Close());
        // The refusal is reported once, through the result and the log, but the object lets go of
        // the file all the same and does not stay open for another try.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(log.Contains("Closing file scr:/a"));
    }

    // A failed open is cleared silently: nothing was open, so a close refusal is no error.
    log.Clear();
    GetFileSystem()->MountMemoryFileSystem();
    File missing;
    EXPECT_FALSE(missing.Open("mem:/absent", FileOpenMode::Read));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(log.Messages().empty());
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(FileTests, OpeningAgainDropsTheEarlierFile)
{
    const std::string first = m_Temp.Child("first");
    const std::string second = m_Temp.Child("second");
    WriteBytes(first, "1111");
    WriteBytes(second, "22");
    File file;
    ASSERT_TRUE(file.Open(first.c_str(), FileOpenMode::Read));
    char buffer[4] = {};
    // Moves the position to 4, so that the 0 expected after the second open shows a reset and not
    // a position that never moved.
    file.ReadAt(3, buffer, 1);
    ASSERT_TRUE(file.Open(second.c_str(), FileOpenMode::Read));
    EXPECT_EQ(file.GetPosition(), 0u);
    // The size is that of the second file, 2 and not 4, so nothing of the first one is carried
    // over.
    EXPECT_EQ(file.GetSize(), 2u);
    EXPECT_STREQ(file.GetPath(), second.c_str());
}

TEST_F(FileTests, TheExclusiveLockFlagHoldsALockUntilTheFileCloses)
{
    const std::string folder = m_Temp.Child("locked");
    ASSERT_TRUE(GetFileSystem()->CreateDirectory(folder.c_str()));
    const std::string path = folder + "/__lock";
    File holder;
    ASSERT_TRUE(holder.Open(path.c_str(), FileOpenMode::Write, kFileOpenFlagExclusiveLock));
    EXPECT_TRUE(GetFileSystem()->IsLocked(path.c_str()));
    // The folder reports itself locked while the "__lock" file inside it is held, so callers can
    // ask about the folder without knowing that name.
    EXPECT_TRUE(GetFileSystem()->IsLocked(folder.c_str()));
    // A second holder is refused; a plain open is not.
    File second;
    EXPECT_FALSE(second.Open(path.c_str(), FileOpenMode::ReadWrite, kFileOpenFlagExclusiveLock));
    EXPECT_TRUE(second.Open(path.c_str(), FileOpenMode::Read));
    second.Close();

    holder.Close();
    // The test deletes nothing here: closing the holder is enough to end the lock for the folder.
    EXPECT_FALSE(GetFileSystem()->IsLocked(folder.c_str()));
    // Files in memory have no such locks: the flag changes nothing there.
    GetFileSystem()->MountMemoryFileSystem();
    File memory;
    EXPECT_TRUE(memory.Open("mem:/lockless", FileOpenMode::Write, kFileOpenFlagExclusiveLock));
}

// The size taken when the file was opened belongs to the file that was opened: a path replaced
// afterwards does not change it, and a closed file has none.
TEST_F(FileTests, TheSizeWhenOpenedIsThatOfTheOpenedFile)
{
    const std::string path = m_Temp.Child("sized.bin");
    const std::string replacement = m_Temp.Child("replacement.bin");
    WriteBytes(path, "0123456789");
    WriteBytes(replacement, "abc");
    File file;
    uint64_t size = 0;
    // Before any open there is no size to give, and the result says so; a size of 0 would look
    // like an empty file.
    EXPECT_FALSE(file.GetSizeWhenOpened(size));
    ASSERT_TRUE(file.Open(path.c_str(), FileOpenMode::Read));
    // The rename puts the 3-byte file under the path, while the open file keeps the 10 bytes it
    // was opened with. A size looked up by path would now be 3.
    ASSERT_EQ(::rename(replacement.c_str(), path.c_str()), 0);
    ASSERT_TRUE(file.GetSizeWhenOpened(size));
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 10u) << "the bytes are the opened file's too";
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.GetSizeWhenOpened(size));
}
