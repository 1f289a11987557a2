// Tests of the read thread's open-file cache: five slots, least recently used replaced first.
#include <gtest/gtest.h>

#include <string>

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
