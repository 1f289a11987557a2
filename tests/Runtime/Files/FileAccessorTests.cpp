// Tests of FileAccessor: the opened flag, reopening and the answers without a handler.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"

namespace
{
    class FileAccessorTests : public FileSystemTest
    {
    };

    // Counts directory entries, so "." and ".." and the descriptor opendir itself holds are
    // included: with descriptors 0, 1 and 2 open the result is 6. The surplus is the same on each
    // call, which makes two results comparable although neither is the exact number. Gives -1 when
    // the folder cannot be opened.
    int OpenDescriptorCount()
    {
        int count = 0;
        DIR* folder = ::opendir("/proc/self/fd");
        if (folder == nullptr)
            return -1;
        while (::readdir(folder) != nullptr)
            ++count;
        ::closedir(folder);
        return count;
    }
}

TEST_F(FileAccessorTests, CloseReachesTheHandlerEvenAfterAFailedOpen)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.refuseOpen = true;
    GetFileSystem()->Mount(&scripted);
    FileAccessor accessor;
    EXPECT_TRUE(accessor.Close()) << "never opened";
    EXPECT_FALSE(accessor.Open("scr:/x", FileOpenMode::Read, 0));
    // A refused Open still sets the flag. That is what makes the next Close go to the handler, and
    // that Close clears the flag although the handler answers false.
    EXPECT_TRUE(accessor.IsOpened());
    // The scripted handler answers false for an entry without a handle, so false proves it was asked.
    EXPECT_FALSE(accessor.Close());
    EXPECT_FALSE(accessor.IsOpened());
    EXPECT_TRUE(accessor.Close());
    // The handler is a local object mounted by pointer, so it has to be taken out before it goes
    // out of scope.
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(FileAccessorTests, ReopeningClosesTheEarlierStream)
{
    WriteBytes(m_Temp.Child("a"), "aaaa");
    WriteBytes(m_Temp.Child("b"), "bb");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(m_Temp.Child("a").c_str(), FileOpenMode::Read, 0));
    // Taken while the first stream is open. Closing one and opening one keeps the number equal; a
    // leaked first stream would make it one higher.
    const int before = OpenDescriptorCount();
    ASSERT_TRUE(accessor.Open(m_Temp.Child("b").c_str(), FileOpenMode::Read, 0));
    EXPECT_EQ(OpenDescriptorCount(), before) << "the first stream must not leak";
    // The files differ in length, 4 and 2 bytes, so the size already tells which of them is open.
    EXPECT_EQ(accessor.Size(), 2u);
    char buffer[2] = {};
    uint64_t bytesRead = 0;
    EXPECT_TRUE(accessor.Read(2, buffer, &bytesRead));
    EXPECT_EQ(std::string(buffer, 2), "bb");
}

TEST_F(FileAccessorTests, AnEntryWithoutHandlerAnswersFalseAndZero)
{
    // Default construction binds no handler, unlike construction from a path.
    FileEntry unbound;
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(unbound, FileOpenMode::Read, 0));
    char buffer[1];
    uint64_t count = 7;
    EXPECT_FALSE(accessor.Read(1, buffer, &count));
    EXPECT_FALSE(accessor.Write(1, buffer, &count));
    EXPECT_FALSE(accessor.Seek(0, SeekOrigin::Begin));
    EXPECT_EQ(accessor.Size(), 0u);
    EXPECT_EQ(accessor.GetPosition(), 0u);
}
