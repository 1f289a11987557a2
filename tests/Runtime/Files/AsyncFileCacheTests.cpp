// Tests of the read thread's open-file cache: five slots, least recently used replaced first.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "Runtime/Files/AsyncFileCache.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class AsyncFileCacheTests : public FileSystemTest
    {
    protected:
        std::string MakeFile(int index)
        {
            const std::string path = m_Temp.Child("file" + std::to_string(index));
            WriteBytes(path, std::string(size_t(index + 1), char('a' + index)));
            return path;
        }
    };
}

TEST_F(AsyncFileCacheTests, KeepsFiveFilesAndReplacesTheLeastRecentlyUsed)
{
    AsyncFileCache cache;
    std::string paths[7];
    for (int i = 0; i < 7; ++i)
        paths[i] = MakeFile(i);

    for (int i = 0; i < 5; ++i)
        ASSERT_NE(cache.GetFile(paths[i]), nullptr);
    EXPECT_EQ(cache.GetOpenFileCount(), 5);

    // Using file 0 again makes file 1 the oldest.
    File* again = cache.GetFile(paths[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSize(), 1u);
    ASSERT_NE(cache.GetFile(paths[5]), nullptr);
    EXPECT_EQ(cache.GetOpenFileCount(), 5);
    EXPECT_TRUE(cache.IsOpen(paths[0]));
    EXPECT_FALSE(cache.IsOpen(paths[1]));
    EXPECT_TRUE(cache.IsOpen(paths[5]));

    ASSERT_NE(cache.GetFile(paths[6]), nullptr);
    EXPECT_FALSE(cache.IsOpen(paths[2]));

    cache.CloseFile(paths[6]);
    EXPECT_FALSE(cache.IsOpen(paths[6]));
    EXPECT_EQ(cache.GetOpenFileCount(), 4);
    cache.CloseFile(m_Temp.Child("never opened"));
    EXPECT_EQ(cache.GetOpenFileCount(), 4);
    cache.CloseAllFiles();
    EXPECT_EQ(cache.GetOpenFileCount(), 0);
}

TEST_F(AsyncFileCacheTests, AFileThatCannotBeOpenedIsLoggedEachTime)
{
    AsyncFileCache cache;
    const std::string missing = m_Temp.Child("missing");
    LogCapture log;
    EXPECT_EQ(cache.GetFile(missing), nullptr);
    EXPECT_EQ(cache.GetFile(missing), nullptr);
    int count = 0;
    for (const std::string& message : log.Messages())
        count += message == "Could not open file " + missing + " for read" ? 1 : 0;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(cache.GetOpenFileCount(), 0);
}

// A file the caller opened already takes a slot as it is: the path is not opened again, so a file
// removed since still reads. When the path is open already, the caller's file is closed instead.
TEST_F(AsyncFileCacheTests, AFileOpenedByTheCallerIsTakenInsteadOfReopened)
{
    AsyncFileCache cache;
    const std::string path = MakeFile(3);
    File opened;
    ASSERT_TRUE(opened.Open(path.c_str(), FileOpenMode::Read));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    {
        LogCapture log;
        File* file = cache.GetFile(path, opened);
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(opened.IsOpen());
        char bytes[4] = {};
        EXPECT_EQ(file->ReadAt(0, bytes, 4), 4u);
        EXPECT_EQ(std::string(bytes, 4), "dddd");
        EXPECT_TRUE(log.Messages().empty()) << testing::PrintToString(log.Messages());
    }
    EXPECT_TRUE(cache.IsOpen(path));
    EXPECT_EQ(cache.GetOpenFileCount(), 1);

    const std::string other = MakeFile(4);
    File* cached = cache.GetFile(other);
    ASSERT_NE(cached, nullptr);
    File second;
    ASSERT_TRUE(second.Open(other.c_str(), FileOpenMode::Read));
    EXPECT_EQ(cache.GetFile(other, second), cached);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(cache.GetOpenFileCount(), 2);

    // A closed file hands over nothing: the path is opened as usual, and a missing one is logged.
    const std::string missing = m_Temp.Child("missing");
    File closed;
    LogCapture log;
    EXPECT_EQ(cache.GetFile(missing, closed), nullptr);
    EXPECT_TRUE(log.Contains("Could not open file " + missing + " for read"));
}
